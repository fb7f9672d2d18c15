// The main window's start commands: File > New with the new-schema dialog,
// the start page and the about box.
#include "app/shell/mainwindow.h"

#include "app/shell/aboutbox.h"
#include "app/shell/newschemadialog.h"
#include "app/shell/startpage.h"

#include "app/document/document.h"
#include "app/options/options.h"
#include "schema/model/core/databaseschema.h"
#include "tools/import/importwindow.h"
#include "ui/editors/editorformclass.h"
#include "ui/editors/editorlist.h"

void NewDocument(TdmSchema *Module, QWidget *Parent)
{
    Module->QuerySaveChanges(true);
    if (!AppOptions()->FUseNewSchemaWizard) {
        Module->NewSchema();
        return;
    }
    int importKind = TdlgNewSchema::ikEmpty;
    bool versionControl = false;
    // Cancelled, the open document stays as it is.
    if (!ShowNewSchemaDialog(Module, importKind, versionControl, Parent))
        return;
    Module->SetModified();
    // The window and the tool windows show the schema by its new name.
    Module->DoChange(Module);
    Module->RefreshSchemaEditors();
    if (importKind < 0)
        return;
    if (TfrmImport *form = OpenImportWindow(Module, qobject_cast<TfrmSchemaEditor *>(Parent)))
        form->RunImport(importKind, Module->DatabaseSchema()->GetTargetDB(), QString(),
                        versionControl);
}

void AddStartCommands(TfrmSchemaEditor *Window, TdmSchema *Module)
{
    Module->DocumentEditors()->RegisterEditor(EditorFormClass<TfrmStartPage>(), false);
    Window->AddCommand(
        "actToolStartPage", SStartPageCaption, QString(), -1, QKeySequence(), [Module] {
            Module->DocumentEditors()->OpenFormEditor(EditorFormClass<TfrmStartPage>(), true);
        });
    Window->AddCommand("actAbout", QStringLiteral("&About..."), QString(), -1, QKeySequence(),
                       [Window] { ShowAboutBox(Window); });
}
