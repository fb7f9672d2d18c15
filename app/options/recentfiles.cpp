/*
 * Keeps a most-recently-used list of file names and shows it as a menu. Add changes only the list
 * in memory. Load and Save carry it from and to the profile, where the order of the keys is the
 * order of the list.
 */
#include "app/options/recentfiles.h"

#include "rtl/objects/stringlist.h"
#include "ui/settings/appprofile.h"

#include <QMenu>

namespace {

const QString SSection = QStringLiteral("MRU");

} // namespace

void TRecentFiles::Add(const QString &FileName)
{
    const int index = FFiles.indexOf(FileName);
    if (index != 0) {
        if (index > 0)
            FFiles.removeAt(index);
        FFiles.prepend(FileName);
    }
    while (FFiles.size() > MaxCount)
        FFiles.removeLast();
}

void TRecentFiles::Load(TDovAppProfile *Profile)
{
    TStringList names;
    Profile->ReadSection(SSection, &names);
    FFiles.clear();
    // A section longer than MaxCount loses its tail, the oldest names.
    for (int i = 0; i < names.Count() && FFiles.size() < MaxCount; ++i)
        FFiles.append(names.Strings(i));
}

void TRecentFiles::Save(TDovAppProfile *Profile) const
{
    TStringList names;
    for (const QString &name : FFiles)
        names.Add(name);
    Profile->WriteSection(SSection, &names);
}

void TRecentFiles::FillMenu(QMenu *Menu, const QString &Current,
                            const std::function<void(const QString &)> &Open) const
{
    Menu->clear();
    for (int i = 0; i < FFiles.size(); ++i) {
        const QString name = FFiles.at(i);
        if (name.compare(Current, Qt::CaseInsensitive) == 0)
            continue;
        // The number is the index in the list, so it skips Current: with files a, b, c and b open
        // the menu shows 0 and 2.
        QAction *action = Menu->addAction(QStringLiteral("&%1 %2").arg(i).arg(name));
        action->setData(i);
        QObject::connect(action, &QAction::triggered, Menu, [Open, name] { Open(name); });
    }
    if (Menu->isEmpty())
        Menu->addAction(QStringLiteral("(None)"))->setEnabled(false);
}
