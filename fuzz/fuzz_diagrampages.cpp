// Diagram files with their pages and shapes, each page painted as the view
// and the printer paint it.
#include "fuzzsupport.h"

#include "diagram/document/diagram.h"
#include "diagram/document/diagrampage.h"
#include "schema/model/core/databaseschema.h"

#include <QImage>
#include <QPainter>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    FuzzWidgets();
    const QString path = FuzzFile(QByteArray(reinterpret_cast<const char *>(Data), qsizetype(Size)),
                                  QStringLiteral("dsd"));
    TDatabaseSchema schema;
    TDiagram diagram;
    // The diagram is declared after the schema it is given, so it is destroyed first.
    diagram.SetDocument(&schema);
    diagram.OnReadError = [](TReader *, const QString &, bool &Handled) { Handled = true; };
    // Loading and painting share one guarded call, so an exception while loading skips the
    // painting.
    Guarded([&] {
        diagram.LoadFromFile(path);
        QImage image(64, 64, QImage::Format_RGB32);
        QPainter painter(&image);
        // Each page is painted twice, first as for the screen, then as for the printer. One
        // painter serves them all, so state left set by one pass carries into the next.
        for (int i = 0; i < diagram.PageCount(); ++i)
            for (const bool printing : {false, true})
                diagram.Pages(i)->Paint(&painter, printing);
    });
    return 0;
}
