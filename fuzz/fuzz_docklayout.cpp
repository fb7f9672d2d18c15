// Dock layout streams: read into a dock panel of a window with three
// dockable forms, as the program restores its layout from its settings.
#include "fuzzsupport.h"

#include "ui/controls/alignlayout.h"
#include "ui/controls/docking/dockableform.h"
#include "ui/controls/docking/dockpanel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    FuzzWidgets();
    QWidget window;
    window.setObjectName(QStringLiteral("frmSchemaEditor"));
    new TDovAlignLayout(&window);
    auto *panel = new TDovDockPanel(&window);
    panel->setObjectName(QStringLiteral("pnlLeft"));
    panel->SetAlign(alLeft);
    panel->SetDockSite(true);
    for (const char *name : {"frmSchemaTree", "frmConnections", "frmVersions"}) {
        auto *form = new TDovDockableForm(&window);
        form->setObjectName(QString::fromLatin1(name));
        panel->DockClient(form);
    }
    Guarded([&] {
        panel->LoadLayout(
            EncodeLayoutText(QByteArray(reinterpret_cast<const char *>(Data), qsizetype(Size))));
    });
    return 0;
}
