// The main window's import commands: the import and reverse-engineering
// window, the data import window and the relationship wizard.
#include "app/shell/mainwindow.h"

#include "app/document/diagrameditor.h"
#include "app/document/document.h"
#include "diagram/document/diagram.h"
#include "diagram/document/diagrampage.h"
#include "tools/import/dataimportwindow.h"
#include "tools/import/importwindow.h"
#include "tools/import/relationsbuilder.h"
#include "ui/editors/editor.h"
#include "ui/editors/editorformclass.h"
#include "ui/editors/editorlist.h"

#include "app/common/objecttext.h"
#include "ui/editors/editormessages.h"

#include <QAction>
#include <QDialog>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

QAction *Command(TfrmSchemaEditor *Window, const char *Name, const QString &Caption,
                 const QKeySequence &Key, const std::function<void()> &Run)
{
    auto *Action = new QAction(Caption, Window);
    Action->setObjectName(QString::fromLatin1(Name));
    Action->setShortcut(Key);
    QObject::connect(Action, &QAction::triggered, Window, Run);
    Window->RegisterCommand(Action);
    return Action;
}

void SetUpImportHost(TfrmImport *Form, TdmSchema *Module)
{
    TImportHost &Host = Form->Host;
    Host.Schema = [Module] { return Module->DatabaseSchema(); };
    Host.Diagram = [Module] { return Module->Diagram(); };
    Host.CloseEditors = [Module] { return Module->ObjectEditors()->CloseAll(true); };
    Host.SetTargetDB = [Module](const QString &Engine) { Module->SetTargetDB(Engine); };
    Host.NotifyRefresh = [Module] { Module->RefreshSchemaEditors(); };
    Host.Ask = [Module](QMessageBox::Icon Icon, const QString &Text,
                        QMessageBox::StandardButtons Buttons) {
        return Module->Ask(Icon, Text, Buttons);
    };
    Host.LayoutDiagram = [Module] {
        TDiagramPage *Page = Module->CreateDiagramPage(QString());
        TDovEditor *Editor = Module->DocumentEditors()->OpenEditor(Page, true);
        if (auto *Diagram = qobject_cast<TfrmDiagram *>(Editor ? Editor->GetForm() : nullptr))
            Diagram->AddAllTables();
    };
}

template <class TForm> TForm *OpenToolForm(TdmSchema *Module)
{
    TDovEditorList *Documents = Module->DocumentEditors();
    if (!Documents->GetFormClasses().contains(EditorFormClass<TForm>()))
        Documents->RegisterEditor(EditorFormClass<TForm>(), false);
    TDovEditor *Editor = Documents->OpenFormEditor(EditorFormClass<TForm>(), true);
    return Editor ? qobject_cast<TForm *>(Editor->GetForm()) : nullptr;
}

// The generated script as a new SQL text in the script editor; shown in a
// window of its own while no editor takes SQL texts.
void OpenScriptText(TdmSchema *Module, QWidget *Parent, const QString &Script)
{
    auto *Text = new TObjectText(TObjectText::tkSQL, Script, Module);
    try {
        Module->DocumentEditors()->OpenEditor(Text, true);
        return;
    } catch (const EEditorError &) {
        delete Text;
    }
    auto *Dialog = new QDialog(Parent);
    Dialog->setAttribute(Qt::WA_DeleteOnClose);
    Dialog->setWindowTitle(QStringLiteral("SQL Script"));
    auto *Layout = new QVBoxLayout(Dialog);
    auto *Edit = new QPlainTextEdit(Script, Dialog);
    Edit->setReadOnly(true);
    Layout->addWidget(Edit);
    Dialog->resize(700, 500);
    Dialog->show();
}

} // namespace

TfrmImport *OpenImportWindow(TdmSchema *Module)
{
    TfrmImport *Form = OpenToolForm<TfrmImport>(Module);
    if (Form)
        SetUpImportHost(Form, Module);
    return Form;
}

void AddImportCommands(TfrmSchemaEditor *Window, TdmSchema *Module)
{
    Command(Window, "actToolImport", QStringLiteral("Import && Reverse Engineering"),
            QKeySequence(QStringLiteral("Ctrl+I")), [Module] { OpenImportWindow(Module); });
    Command(Window, "actDataImport", QStringLiteral("Data Import"),
            QKeySequence(QStringLiteral("Ctrl+D")), [Module] {
                if (TfrmDataImport *Form = OpenToolForm<TfrmDataImport>(Module)) {
                    Form->Host.Schema = [Module] { return Module->DatabaseSchema(); };
                    Form->Host.Ask = [Module](QMessageBox::Icon Icon, const QString &Text,
                                              QMessageBox::StandardButtons Buttons) {
                        return Module->Ask(Icon, Text, Buttons);
                    };
                    Form->Host.OpenScript = [Module, Form](const QString &Script) {
                        OpenScriptText(Module, Form, Script);
                    };
                }
            });
    Command(Window, "actRelationshipWizard", QStringLiteral("Relationship &Wizard..."),
            QKeySequence(), [Module, Window] {
                if (ExecuteRelationsBuilder(Module->DatabaseSchema(), false, nullptr, Window))
                    Module->RefreshSchemaEditors();
            });
}
