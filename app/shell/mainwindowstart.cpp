// The main window's start commands: File > New with the new-schema dialog,
// the start page and the about box.
#include "app/shell/mainwindow.h"

#include "app/shell/aboutbox.h"
#include "app/shell/newschemadialog.h"
#include "app/shell/startpage.h"

#include "app/common/editorcommon.h"
#include "app/document/document.h"
#include "app/options/options.h"
#include "schema/model/core/databaseschema.h"
#include "tools/import/importwindow.h"
#include "ui/editors/editorformclass.h"
#include "ui/editors/editorlist.h"

#include <QAction>

void NewDocument(TdmSchema *Module, QWidget *Parent)
{
    Module->QuerySaveChanges(true);
    Module->NewSchema();
    if (!AppOptions()->FUseNewSchemaWizard)
        return;
    int importKind = TdlgNewSchema::ikEmpty;
    bool versionControl = false;
    // Cancelled, the new empty document stays as it is.
    if (!ShowNewSchemaDialog(Module, importKind, versionControl, Parent))
        return;
    Module->SetModified();
    Module->RefreshSchemaEditors();
    if (importKind < 0)
        return;
    if (TfrmImport *form = OpenImportWindow(Module))
        form->RunImport(importKind, Module->DatabaseSchema()->GetTargetDB(), QString(),
                        versionControl);
}

void AddStartCommands(TfrmSchemaEditor *Window, TdmSchema *Module)
{
    Module->DocumentEditors()->RegisterEditor(EditorFormClass<TfrmStartPage>(), false);
    const auto command = [Window](const char *Name, const QString &Caption,
                                  const std::function<void()> &Run) {
        auto *action = new QAction(Caption, Window);
        action->setObjectName(QString::fromLatin1(Name));
        QObject::connect(action, &QAction::triggered, Window,
                         [Window, Run] { RunCommand(Window, Run); });
        Window->RegisterCommand(action);
    };
    command("actToolStartPage", SStartPageCaption, [Module] {
        Module->DocumentEditors()->OpenFormEditor(EditorFormClass<TfrmStartPage>(), true);
    });
    command("actAbout", QStringLiteral("&About..."), [Window] { ShowAboutBox(Window); });
}
