// A cache of the named bitmap resources of one resource folder (the
// program's own bitmaps unless another folder is given), loaded on demand.
#pragma once

#include "ui/controls/export.h"

#include <QMap>
#include <QPixmap>
#include <QStringList>
#include <memory>

class ORVANE_UI_CONTROLS_EXPORT TDovResImages
{
public:
    // The program's bitmaps are kept under this resource folder.
    static constexpr const char *ProgramModule = ":/bitmaps";

    // Remembers the folder (empty: the program's) and loads every given name.
    explicit TDovResImages(const QString &Module = QString(), const QStringList &Names = {});
    ~TDovResImages();
    TDovResImages(const TDovResImages &) = delete;
    TDovResImages &operator=(const TDovResImages &) = delete;

    QString Module() const { return FModule; }
    // The cached bitmap of that name (case ignored), loaded when not yet cached;
    // nil when the folder has no such bitmap. The cache keeps ownership.
    const QPixmap *GetBitmap(const QString &Name);
    // Loads and caches a bitmap, transparent on the colour of its bottom-left
    // pixel; nil, and nothing cached, when there is none of that name.
    const QPixmap *LoadBitmap(const QString &Name);
    int Count() const { return int(FBitmaps.size()); }

private:
    QString FModule;
    QMap<QString, std::shared_ptr<QPixmap>> FBitmaps;
};
