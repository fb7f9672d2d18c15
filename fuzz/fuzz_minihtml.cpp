// Mini-HTML texts: laid out with word wrap at a fixed width and without,
// painted and hit at their far corner.
#include "fuzzsupport.h"

#include "ui/html/htmltext.h"

#include <QImage>
#include <QPainter>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    FuzzWidgets();
    const QString html = QString::fromUtf8(reinterpret_cast<const char *>(Data), qsizetype(Size));
    QImage image(64, 64, QImage::Format_RGB32);
    QPainter painter(&image);
    for (const int width : {-1, 200}) {
        THtmlText text(html);
        text.SetWidth(width);
        text.SetWordWrap(width > 0);
        Guarded([&] {
            text.CalcLayout(&painter);
            text.DrawAt(&painter, 0, 0);
            text.GetBlockAt(text.Extent() - QPoint(1, 1));
        });
    }
    return 0;
}
