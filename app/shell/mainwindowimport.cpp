// The main window's import commands: the import and reverse-engineering
// window, the data import window and the relationship wizard.
#include "app/shell/mainwindow.h"

#include "app/shell/connectioncommands.h"

#include "app/document/diagrameditor.h"
#include "app/document/document.h"
#include "app/document/fileactions.h"
#include "diagram/document/diagram.h"
#include "diagram/document/diagrampage.h"
#include "tools/import/dataimportwindow.h"
#include "tools/import/importwindow.h"
#include "tools/import/relationsbuilder.h"
#include "tools/versions/checkpoints.h"
#include "ui/controls/docking/dockhelper.h"
#include "ui/editors/editor.h"
#include "ui/editors/editorformclass.h"
#include "ui/editors/editorlist.h"

#include "app/common/appimages.h"
#include "app/common/editorcommon.h"
#include "app/common/helpfile.h"
#include "app/common/objectkinds.h"
#include "app/common/objecttext.h"
#include "app/connections/databasesform.h"
#include "app/connections/editdatabase.h"
#include "data/connections/databasedescription.h"
#include "schema/model/core/schemaobjects.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QPointer>

namespace {

// Fills the import form's host with callbacks. They ask Module for the schema and the diagram at
// each call instead of keeping the objects, so they follow the module when its document changes.
// OpenToolForm runs this on each opening and simply overwrites the callbacks. Module is captured
// as a plain pointer and must outlive the form; Window may be null.
void SetUpImportHost(TfrmImport *Form, TdmSchema *Module, TfrmSchemaEditor *Window)
{
    TImportHost &Host = Form->Host;
    Host.Schema = [Module] { return Module->DatabaseSchema(); };
    Host.Diagram = [Module] { return Module->Diagram(); };
    Host.CloseEditors = [Module] { Module->ObjectEditors()->CloseAll(true); };
    Host.SetTargetDB = [Module](const QString &Engine) { Module->SetTargetDB(Engine); };
    Host.NotifyRefresh = [Module] { Module->RefreshSchemaEditors(); };
    Host.Ask = [Module](QMessageBox::Icon Icon, const QString &Text,
                        QMessageBox::StandardButtons Buttons) {
        return Module->Ask(Icon, Text, Buttons);
    };
    // The page is created first and then opened in an editor. The tables are added only if that
    // editor's form is a TfrmDiagram; with no editor the cast gets null and yields null, and the
    // page is left without them.
    Host.LayoutDiagram = [Module] {
        TDiagramPage *Page = Module->CreateDiagramPage(QString());
        TDovEditor *Editor = Module->DocumentEditors()->OpenEditor(Page, true);
        if (auto *Diagram = qobject_cast<TfrmDiagram *>(Editor ? Editor->GetForm() : nullptr))
            Diagram->AddAllTables();
    };
    Host.AddAutoCheckpoint = [Module] { AddAutoCheckpoint(Module->Diagram()); };
    Host.PropertySet = [Module](QObject *Object) { return Module->ObjectPropertySet(Object); };
    TImportSourceHooks &Source = Host.SourceDialog;
    Source.RefreshClientDatabases = [Module] { Module->RefreshClientDatabases(); };
    // The QPointer turns null when the window is destroyed, so this callback may outlive it. The
    // new entry is returned either way; without a window just the ConnectionsChanged call is left
    // out.
    Source.NewConnection = [Window = QPointer<TfrmSchemaEditor>(Window)](QWidget *Parent) {
        TDovDatabaseDescription *Entry = CreateDatabaseConnection(Parent);
        if (Entry && Window)
            ConnectionsChanged(Window);
        return Entry;
    };
    Source.ShowHelp = [](QWidget *Parent) { RunCommand(Parent, ShowHelpFile); };
    // NewDocument passes the result of a qobject_cast, which is null when the parent is not the
    // main window. The form then gets no pane host here.
    if (Window)
        Form->SetPaneHost(Window->BottomDock()->Tabset());
}

// The SQL pane's open and save commands, which share the window's last file.
void AddSqlFileCommands(TfrmImport *Form)
{
    // Both actions get the form as their last argument. OpenImportWindow later looks for a
    // TDovseFileOpen below the form to tell whether this function has already run.
    auto *Open = new TDovseFileOpen(QStringLiteral("Open SQL Script..."), QString(), Form);
    auto *Save = new TDovseFileSave(QStringLiteral("Save SQL Script..."), QString(), Form);
    Open->setObjectName(QStringLiteral("actImpFileOpen"));
    Save->setObjectName(QStringLiteral("actImpFileSave"));
    Open->Filter = SSQLFileFilter;
    Open->DefaultExt = QStringLiteral(".sql");
    for (TDovseFileAction *Action :
         {static_cast<TDovseFileAction *>(Open), static_cast<TDovseFileAction *>(Save)}) {
        Action->SetTargetControl(Form->SqlEditor());
        Action->OnRun = [Form](const std::function<void()> &Command) { RunCommand(Form, Command); };
        // The name goes into the action before it runs and comes back afterwards. If Open ends
        // with a.sql in FileName, LastScriptFile becomes a.sql and the next Save starts from that
        // name.
        Action->BeforeExecute = [Form](TDovseFileAction *Sender) {
            Sender->FileName = Form->LastScriptFile;
        };
        Action->AfterExecute = [Form](TDovseFileAction *Sender) {
            Form->LastScriptFile = Sender->FileName;
        };
    }
    Form->AddSqlFileActions(Open, Save);
    // Saving is offered while the pane holds text.
    QObject::connect(Form->SqlEditor(), &QPlainTextEdit::textChanged, Save,
                     &TDovseEditAction::Update);
    // The signal reports later edits only, so the first state has to be set by hand.
    Save->Update();
}

// Opens the tool window of that class, set up before it comes in front.
template <class TForm>
TForm *OpenToolForm(TdmSchema *Module, const std::function<void(TForm *)> &SetUp = {})
{
    TDovEditorList *Documents = Module->DocumentEditors();
    // This function runs on each opening, so the class is registered only if the list does not
    // have it yet.
    if (!Documents->GetFormClasses().contains(EditorFormClass<TForm>()))
        Documents->RegisterEditor(EditorFormClass<TForm>(), false);
    TDovEditor *Editor = Documents->OpenFormEditor(EditorFormClass<TForm>(), false);
    // Null when no editor was opened or its form is of another class. Callers must test the result
    // before using the form.
    auto *Form = Editor ? qobject_cast<TForm *>(Editor->GetForm()) : nullptr;
    if (!Form)
        return nullptr;
    // An empty std::function tests as false, which is the default for callers without a setup
    // step. A given SetUp runs on each call, so it must bear being repeated on the same form.
    if (SetUp)
        SetUp(Form);
    Documents->ActivateEditor(Editor);
    return Form;
}

// The generated script as a new SQL text in a script editor tab, which frees
// it with the tab.
void OpenScriptText(TdmSchema *Module, const QString &Script)
{
    Module->DocumentEditors()->OpenEditor(new TObjectText(TObjectText::tkSQL, Script, Module),
                                          true);
}

} // namespace

// Returns null when the form could not be opened. Besides the menu command, reverse engineering
// and NewDocument call this and then start RunImport on the result.
TfrmImport *OpenImportWindow(TdmSchema *Module, TfrmSchemaEditor *Window)
{
    return OpenToolForm<TfrmImport>(Module, [Module, Window](TfrmImport *Form) {
        SetUpImportHost(Form, Module, Window);
        // Setting the host again does no harm, but a second pair of file actions would be added to
        // the SQL pane, so they are made once for each form.
        if (!Form->findChild<TDovseFileOpen *>())
            AddSqlFileCommands(Form);
    });
}

// The connections window must exist before this call, as its callback is set directly. RunImport
// gets the engine and database name of the chosen entry; the final false stands where NewDocument
// passes its version control choice.
void AddReverseEngineering(TfrmSchemaEditor *Window, TdmSchema *Module)
{
    Window->Connections()->OnReverseEngineer = [Module, Window](TDovDatabaseDescription *Entry) {
        if (TfrmImport *Form = OpenImportWindow(Module, Window))
            Form->RunImport(TfrmImport::ikDatabase, Entry->TargetDB, Entry->DatabaseName, false);
    };
}

void AddImportCommands(TfrmSchemaEditor *Window, TdmSchema *Module)
{
    // The doubled ampersand shows as a single one; a lone one would mark a shortcut letter.
    Window->AddCommand("actToolImport", QStringLiteral("Import && Reverse Engineering"), QString(),
                       aiImport, QKeySequence(QStringLiteral("Ctrl+I")),
                       [Module, Window] { OpenImportWindow(Module, Window); });
    Window->AddCommand("actDataImport", QStringLiteral("Data Import"), QString(), aiDataImport,
                       QKeySequence(QStringLiteral("Ctrl+D")), [Module] {
                           // No SetUp is passed here, so the host is filled after the window has
                           // been activated. Code of the form that runs during its first
                           // activation can't count on these callbacks.
                           if (TfrmDataImport *Form = OpenToolForm<TfrmDataImport>(Module)) {
                               Form->Host.Schema = [Module] { return Module->DatabaseSchema(); };
                               Form->Host.Ask = [Module](QMessageBox::Icon Icon,
                                                         const QString &Text,
                                                         QMessageBox::StandardButtons Buttons) {
                                   return Module->Ask(Icon, Text, Buttons);
                               };
                               Form->Host.OpenScript = [Module](const QString &Script) {
                                   OpenScriptText(Module, Script);
                               };
                           }
                       });
    Window->AddCommand(
        "actRelationshipWizard", QStringLiteral("Relationship &Wizard..."), QString(), -1,
        QKeySequence(), [Module, Window] {
            // The editors are refreshed only when the wizard reports true.
            if (ExecuteRelationsBuilder(Module->DatabaseSchema(), false, nullptr, Window))
                Module->RefreshSchemaEditors();
        });
}
