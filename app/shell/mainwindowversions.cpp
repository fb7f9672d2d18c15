/*
 * Connects the version tools to the main window and its document. A host object answers the tools'
 * requests by passing them to the document module or the window, and AddVersionCommands installs
 * it, registers the editor classes and adds the commands. Control runs both ways: commands open
 * tool windows, some of them through the host, and the tools call back through the host to read or
 * change the document. Tool window 2 must exist before AddVersionCommands is called, because the
 * list of updates is built inside it.
 */
#include "app/shell/mainwindowversions.h"

#include "app/shell/mainwindow.h"

#include "app/common/appimages.h"
#include "app/common/editorcommon.h"
#include "app/common/helpfile.h"
#include "app/common/objectkinds.h"
#include "app/common/objecttext.h"
#include "app/connections/databasesform.h"
#include "app/document/document.h"
#include "app/document/editactionlist.h"
#include "app/document/fileactions.h"
#include "app/options/options.h"
#include "app/tree/schematree.h"
#include "diagram/document/diagram.h"
#include "schema/checks/schematest.h"
#include "schema/model/core/databaseschema.h"
#include "tools/compare/compareschema.h"
#include "tools/console/sqlconsole.h"
#include "tools/sqleditor/editorinstall.h"
#include "tools/versions/applyupdates.h"
#include "tools/versions/checkpointdialog.h"
#include "tools/versions/schemaversions.h"
#include "tools/versions/versionshost.h"
#include "tools/versions/versionupdateprops.h"
#include "tools/versions/versionupdates.h"
#include "ui/controls/docking/dockform.h"
#include "ui/controls/docking/dockhelper.h"
#include "ui/editors/editor.h"
#include "ui/editors/editoractions.h"
#include "ui/editors/editorformclass.h"
#include "ui/editors/editorlist.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QIcon>
#include <QPlainTextEdit>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Keeps plain pointers to the window and the module and owns neither, so both must outlive it.
// Most methods just forward; the others add cursor handling, ownership or dialog work.
class TMainVersionsHost final : public TVersionsHost
{
public:
    TMainVersionsHost(TfrmSchemaEditor *Window, TdmSchema *Module)
        : FWindow(Window), FModule(Module)
    {}

    TDiagram *Diagram() override { return FModule->Diagram(); }
    QMessageBox::StandardButton Ask(QMessageBox::Icon Icon, const QString &Text,
                                    QMessageBox::StandardButtons Buttons) override
    {
        return FModule->Ask(Icon, Text, Buttons);
    }
    void ReportReadError(const QString &FileName, const QString &Text) override
    {
        FModule->ReportReadError(FileName, Text);
    }
    bool Modified() override { return FModule->Modified(); }
    void SetModified() override { FModule->SetModified(); }
    // Document editors and object editors are kept in separate lists, so both have to be told. The
    // empty property name means that no single property is named.
    void NotifyRefresh(QObject *Obj) override
    {
        FModule->DocumentEditors()->BroadcastChange(Obj, nkRefresh);
        FModule->ObjectEditors()->Notify(Obj, nkRefresh, QString());
    }
    void SaveObjectEditors() override { FModule->ObjectEditors()->SaveAll(); }
    void CloseObjectEditors() override { FModule->ObjectEditors()->CloseAll(false); }
    void EditObject(QObject *Obj) override { FModule->EditObject(Obj, true); }
    bool DeleteObject(QObject *Obj, bool Confirm) override
    {
        return FModule->DeleteObject(Obj, Confirm, true, true, true);
    }
    // The document keeps its own schema object and takes over the content through Assign, so
    // Schema itself is not stored here. The editors are refreshed afterwards because they may
    // still show the earlier content.
    void ReplaceSchemaObjects(TDatabaseSchema *Schema) override
    {
        FModule->DatabaseSchema()->Assign(Schema);
        FModule->RefreshSchemaEditors();
    }
    TSQLMacroExpander MacroExpander() override { return FModule->OnExpandMacros; }
    int TestSchema() override
    {
        // Override cursors form a stack, so each set needs exactly one restore. The catch block
        // restores before passing the exception on; without it the wait cursor would stay after a
        // failed test.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // Only the errors count here.
        TDBSchemaTester tester;
        tester.SetShowWarnings(false);
        tester.SetShowHints(false);
        try {
            tester.TestSchema(FModule->DatabaseSchema());
        } catch (...) {
            QGuiApplication::restoreOverrideCursor();
            throw;
        }
        QGuiApplication::restoreOverrideCursor();
        return tester.ErrorCount();
    }
    // Runs the window's own command by its name, and does nothing if no such command has been
    // added.
    void ShowSchemaTest() override
    {
        if (QAction *test = FWindow->FindCommand(QStringLiteral("actToolSchemaTest")))
            test->trigger();
    }
    // The number is ignored; each request opens the help file in the same way.
    void ShowHelp(QWidget *Parent, int) override { RunCommand(Parent, ShowHelpFile); }
    TSyntaxEditorEnvironment SyntaxEditorEnvironment() override
    {
        return FModule->SyntaxEditorEnvironment();
    }
    // Knows the save and open names and returns null for others. The actions belong to the module
    // and are shared, so each request moves their target: after a call for a second editor, the
    // same action works on that one.
    QAction *TextFileAction(const QString &Name, QPlainTextEdit *Editor) override
    {
        TEditActionList *actions = FModule->EditActions();
        TDovseFileAction *action = Name == SActionSave   ? actions->ObjFileSave
                                   : Name == SActionOpen ? actions->ObjFileOpen
                                                         : nullptr;
        if (action)
            action->SetTargetControl(Editor);
        return action;
    }
    void OpenUpdateDatabase() override
    {
        FModule->DocumentEditors()->OpenFormEditor(EditorFormClass<TfrmApplyUpdates>(), true);
    }
    void OpenSQLConsole(TDovDatabaseDescription *Database, const QString &Lines) override
    {
        TfrmSQLConsole *console = FWindow->Connections()->OpenConsole(Database);
        // Empty Lines leave the text in the console as it is; otherwise they replace all of it.
        if (console && !Lines.isEmpty())
            console->Editor()->setPlainText(Lines);
    }
    TDovDatabaseDescription *DefaultDatabase() override { return FModule->GetDefaultDatabase(); }
    TFormHelperTabset *Panes() override { return FWindow->BottomDock()->Tabset(); }
    TDovProperties *PropertySet(QObject *Obj) override { return FModule->ObjectPropertySet(Obj); }
    bool TabKeyInGrid() override { return AppOptions()->FTabKeyInGrid; }
    // The kind is an image index, the same sort of number that SelectCompareOptions compares with
    // the tree nodes.
    int ItemKind(QObject *Obj) override { return GetItemImageIndex(Obj); }
    // List is both input and output, as pairs of a name and a kind. Its entries are checked in the
    // tree at the start, and after OK it is rebuilt from the tree. Cancel returns false and leaves
    // it untouched.
    bool SelectCompareOptions(TCompareSelection &List, bool Checked) override
    {
        QDialog dialog(FWindow);
        dialog.setObjectName(QStringLiteral("frmCompareOptions"));
        dialog.setWindowTitle(QStringLiteral("Compare Options"));
        auto *layout = new QVBoxLayout(&dialog);
        auto *view = new QTreeView(&dialog);
        view->setHeaderHidden(true);
        layout->addWidget(view);
        auto *buttons =
            new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        layout->addWidget(buttons);
        // Declared after the dialog, so it is destroyed first, while the view it was given still
        // exists.
        TSchemaTree tree(view);
        tree.BuildObjectKindTree(Checked);
        view->expandAll();
        // The nodes in tree order.
        QList<QModelIndex> nodes;
        // A std::function, because the lambda has to call itself. Each node is added before its
        // children. The stored indexes are not persistent, so rows must not be added or removed
        // while the list is in use; below, only check states change.
        std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &Parent) {
            for (int row = 0; row < tree.rowCount(Parent); ++row) {
                const QModelIndex index = tree.index(row, 0, Parent);
                nodes.append(index);
                walk(index);
            }
        };
        walk(QModelIndex());
        // Each entry checks the first node that fits. For kind 36 the caption must match as well,
        // ignoring case: {"Orders", 36} checks a node of kind 36 captioned "orders". For other
        // kinds the name plays no part, so {"", 12} checks the first node of kind 12.
        for (const auto &[name, kind] : List) {
            for (const QModelIndex &index : nodes) {
                const TSchemaTreeNode *node = tree.NodeOf(index);
                if (node->ImageIndex == kind &&
                    (kind != 36 || node->Caption.compare(name, Qt::CaseInsensitive) == 0)) {
                    tree.setData(index, Qt::Checked, Qt::CheckStateRole);
                    break;
                }
            }
        }
        if (dialog.exec() != QDialog::Accepted)
            return false;
        List.clear();
        for (const QModelIndex &index : nodes) {
            const TSchemaTreeNode *node = tree.NodeOf(index);
            // Partly checked nodes count too. The name is stored for kind 36 only, in step with
            // the matching above, so the result can be passed in again as the next starting
            // selection.
            if (index.data(Qt::CheckStateRole).toInt() != Qt::Unchecked)
                List.append({node->ImageIndex == 36 ? node->Caption : QString(), node->ImageIndex});
        }
        return true;
    }
    void OpenSQLText(const QString &Text) override
    {
        // Until OpenEditor returns, the new text is still this method's to free, hence the delete
        // when it throws. After success it must not be deleted here, as the tab is using it.
        auto *text = new TObjectText(TObjectText::tkSQL, Text, FModule);
        try {
            FModule->DocumentEditors()->OpenEditor(text, true);
        } catch (...) {
            delete text;
            throw;
        }
    }
    bool SameTextWithOptions(const QString &A, const QString &B, quint16 Options) override
    {
        // The leading colons select the global function; without them the method would call itself
        // without end.
        return ::SameTextWithOptions(A, B, Options);
    }
    bool CompareVersionWithPrevious(TSchemaVersion Version) override
    {
        // A negative index means there is no comparison for this version, and no window is opened.
        // Otherwise the window gets two neighbouring positions, the higher first: index 0 gives 2
        // and 1, index 3 gives 5 and 4.
        const int index = FindVersionComparison(FModule->Diagram()->VersionHistory(false), Version);
        if (index < 0)
            return false;
        ShowVersionComparison(OpenCompareWindow(), index + 2, index + 1);
        return true;
    }
    // Not part of the host interface: the compare command calls it through the concrete class. The
    // cast relies on the editor being opened for exactly this form class, which AddVersionCommands
    // registers.
    TfrmCompareSchema *OpenCompareWindow()
    {
        TDovEditor *editor =
            FModule->DocumentEditors()->OpenFormEditor(EditorFormClass<TfrmCompareSchema>(), true);
        return static_cast<TfrmCompareSchema *>(editor->GetForm());
    }

private:
    TfrmSchemaEditor *FWindow;
    TdmSchema *FModule;
};

} // namespace

void AddVersionCommands(TfrmSchemaEditor *Window, TdmSchema *Module)
{
    // There is one host for the whole program. A further call deletes the earlier one, a null
    // pointer being harmless the first time, and installs one for the new window and module.
    static TMainVersionsHost *host = nullptr;
    delete host;
    host = new TMainVersionsHost(Window, Module);
    SetVersionsHost(host);
    Module->DocumentEditors()->RegisterEditor(EditorFormClass<TfrmApplyUpdates>(), false);
    Module->DocumentEditors()->RegisterEditor(EditorFormClass<TfrmSchemaVersions>(), false);
    Module->DocumentEditors()->RegisterEditor(EditorFormClass<TfrmCompareSchema>(), false);
    Module->ObjectEditors()->RegisterEditor(EditorFormClass<TfrmVersionUpdateProps>(), false);
    Window->AddCommand("actToolUpdateDatabase", QStringLiteral("Create/Update Database"), QString(),
                       aiUpdateDatabase, QKeySequence(Qt::Key_F6), [Module] {
                           // The window opens only if OfferVersionCheckpoint returns true.
                           if (OfferVersionCheckpoint(Module->Diagram(), MakeVersion(1, 1)))
                               VersionsHost()->OpenUpdateDatabase();
                       });
    Window->AddCommand("actToolVersionHistory", QStringLiteral("Version History"), QString(),
                       aiVersionHistory, QKeySequence(Qt::CTRL | Qt::Key_F7), [Module] {
                           Module->DocumentEditors()->OpenFormEditor(
                               EditorFormClass<TfrmSchemaVersions>(), true);
                       });
    // The list must sit below tool window 2, because RefreshToolWindows searches there for it by
    // class.
    auto *updates = new TfrmVersionUpdates(Window->ToolWindow(2));
    // A layout constructed with a widget installs itself on it, so the next statement finds one in
    // either case.
    if (!Window->ToolWindow(2)->layout())
        new QVBoxLayout(Window->ToolWindow(2));
    Window->ToolWindow(2)->layout()->addWidget(updates);
    // There is a single handler, so this assignment replaces an earlier one. It holds a plain
    // pointer to the list, which must live as long as notifications can arrive.
    Window->OnToolNotify = [updates](QObject *Object, TObjectNotifyKind Kind,
                                     const QString &PropName) {
        return updates->ObjectNotify(Object, Kind, PropName);
    };
    Window->AddCommand("actVersionUpdates", QStringLiteral("Version Updates"), QString(), aiUpdates,
                       QKeySequence(QStringLiteral("Shift+Ctrl+V")), [Window, updates] {
                           // The pane is shown first and then its list is refreshed, so each use
                           // of the command also updates the content.
                           Window->ShowToolWindow(Window->ToolWindow(2));
                           updates->RefreshList();
                       });
    // The static variable needs no capture, so the command uses whichever host is current when it
    // runs.
    Window->AddCommand("actToolCompare", QStringLiteral("Compare Schemes && Versions"), QString(),
                       aiCompare, QKeySequence(Qt::Key_F8), [] { host->OpenCompareWindow(); });
    Window->AddCommand("actCreateCheckpoint", QStringLiteral("Create New Checkpoint"), QString(),
                       -1, QKeySequence(Qt::Key_F7), [] { CreateVersionCheckpoint(); });
}
