// Diagram shapes pasted from the clipboard, whose data any program may have
// put there: read, pasted into a page of the shop's diagram shown in a view,
// and the paste undone.
#include "fuzzsupport.h"

#include "diagram/document/diagram.h"
#include "diagram/document/diagrampage.h"
#include "diagram/view/diagramclipboard.h"
#include "diagram/view/diagramcontrol.h"
#include "schema/model/core/databaseschema.h"
#include "tests/support/shopschema.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    FuzzWidgets();
    static TDatabaseSchema *const shop = [] {
        auto *schema = new TDatabaseSchema;
        BuildShop(*schema);
        return schema;
    }();
    TDiagram diagram;
    diagram.SetDocument(shop);
    diagram.AddPage(QStringLiteral("Main"));
    TDiagramControl view;
    view.resize(200, 200);
    view.SetDiagram(&diagram);
    view.OnWarning = [](const QString &) {};
    Guarded([&] {
        TDiagramSelection::ReadFromBytes(
            QByteArray(reinterpret_cast<const char *>(Data), qsizetype(Size)))
            ->PasteDiagramSelection(&view);
        view.Undo();
    });
    view.SetDiagram(nullptr);
    return 0;
}
