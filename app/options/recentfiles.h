// The recent-files list: file names, newest first, at most MaxCount, kept in
// the profile section "MRU" as key names.
#pragma once

#include "app/options/export.h"

#include <QStringList>

#include <functional>

class QMenu;
class TDovAppProfile;

class ORVANE_APP_OPTIONS_EXPORT TRecentFiles
{
public:
    static constexpr int MaxCount = 20;

    const QStringList &Files() const { return FFiles; }
    // Moves the name to the top (adding it when new), then drops the oldest
    // names beyond MaxCount.
    void Add(const QString &FileName);

    void Load(TDovAppProfile *Profile);
    void Save(TDovAppProfile *Profile) const;

    // Refills a menu: "&<index> <name>" for each entry except Current (case
    // ignored), each running Open with its name; a disabled "(None)" when no
    // entry is listed.
    void FillMenu(QMenu *Menu, const QString &Current,
                  const std::function<void(const QString &)> &Open) const;

private:
    QStringList FFiles;
};
