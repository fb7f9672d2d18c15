/*
 * Finds named bitmaps as files of one folder and keeps them as masked pixmaps under their
 * upper-case names, so a later GetBitmap need not load them again.
 */
#include "ui/controls/resimages.h"

#include "ui/controls/imagelist.h"

#include <QFile>
#include <QImage>

TDovResImages::TDovResImages(const QString &Module, const QStringList &Names)
    : FModule(Module.isEmpty() ? QString::fromLatin1(ProgramModule) : Module)
{
    for (const QString &name : Names)
        LoadBitmap(name);
}

TDovResImages::~TDovResImages() = default;

const QPixmap *TDovResImages::GetBitmap(const QString &Name)
{
    const auto found = FBitmaps.constFind(Name.toUpper());
    return found != FBitmaps.constEnd() ? found->get() : LoadBitmap(Name);
}

const QPixmap *TDovResImages::LoadBitmap(const QString &Name)
{
    const QString name = Name.toUpper();
    // Names are plain resource names: no path may lead out of the folder.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\'))
        return nullptr;
    // A file that exists but cannot be read as an image does not end the search: the next
    // extension is tried.
    for (const char *extension : {".bmp", ".png", ""}) {
        const QString path = FModule + u'/' + name + QLatin1String(extension);
        if (!QFile::exists(path))
            continue;
        const QImage image(path);
        if (image.isNull())
            continue;
        auto bitmap = std::make_shared<QPixmap>(
            TDovImageList::Masked(image, image.pixel(0, image.height() - 1)));
        // Loading a name again replaces its entry and frees the old pixmap, so pointers to it
        // handed out earlier become invalid.
        FBitmaps.insert(name, bitmap);
        return bitmap.get();
    }
    return nullptr;
}
