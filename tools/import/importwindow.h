// The "Import & Reverse Engineer" window: loads a schema or diagram file, a
// DDL script or a database's catalog into its own import schema, shows the
// found objects in a tree with check boxes, and copies the checked ones into
// the open schema and diagram.
#pragma once

#include "tools/import/export.h"
#include "tools/import/importengine.h"
#include "tools/import/importsourcedialog.h"

#include "ui/editors/editorform.h"

#include <QMessageBox>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class TDovCombobox;
class TFormHelperTabset;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QToolBar;
class QWidget;
class TDovLog;
class TDovObjectView;
class TDovProperties;

// What the window needs of the program around it.
struct ORVANE_TOOLS_IMPORT_EXPORT TImportHost
{
    std::function<TDatabaseSchema *()> Schema;
    std::function<TDiagram *()> Diagram;
    // Asks the object editors to close; the import goes on whatever they
    // answer.
    std::function<void()> CloseEditors;
    std::function<void(const QString &Engine)> SetTargetDB;
    // An automatic checkpoint of the open document (the version mark).
    std::function<void()> AddAutoCheckpoint;
    // A new diagram page with every table of the open schema on it.
    std::function<void()> LayoutDiagram;
    // The open schema changed as a whole: the editors refresh.
    std::function<void()> NotifyRefresh;
    // A question or message; the standard button chosen.
    std::function<QMessageBox::StandardButton(QMessageBox::Icon, const QString &,
                                              QMessageBox::StandardButtons)>
        Ask;
    // The source dialog; false when cancelled. Without it the window shows
    // its own with the hooks below.
    std::function<bool(int Kind, QString &Engine, QString &DatabaseName, QString &FileName,
                       bool &IntoCurrent)>
        ChooseSource;
    // The source dialog's hooks; its help also answers the window's Help.
    TImportSourceHooks SourceDialog;
    // The property set that shows an object of the tree; null for none.
    std::function<TDovProperties *(QObject *Object)> PropertySet;
};

class ORVANE_TOOLS_IMPORT_EXPORT TfrmImport : public TDovEditorForm
{
    Q_OBJECT
public:
    enum TImportKind : int { ikSchemaFile = 0, ikScriptFile = 1, ikDatabase = 2 };

    explicit TfrmImport(QWidget *Parent = nullptr);
    ~TfrmImport() override;

    static bool CanEditClass(const QMetaObject *) { return false; }
    static bool FreeWithEditor() { return true; }
    int GetImageIndex() override { return 124; }
    QString GetStatusText() override;
    // Active, the window lends its SQL and log panes to the main window's
    // pane tabs; left, it takes them back.
    void ActiveChanged(bool Active) override;
    // The main window's pane tabs, which show the panes from now on.
    void SetPaneHost(TFormHelperTabset *Value);

    // Asks for the source, loads it; true when the dialog was confirmed.
    bool RunImport(int Kind, const QString &Engine, const QString &DatabaseName, bool MarkVersion);
    // Copies the checked objects into the open schema.
    void ImportSelectedObjects();
    // Parses SQL text into the import schema (the SQL pane, a drop).
    void ImportSQLText(const QString &Text);
    void BuildRelationships();
    void ClearImportResult();
    void RebuildTree();

    TImportHost Host;
    QString Engine;
    QString FileName;
    QString DatabaseName;
    // The file last opened into or saved from the SQL pane.
    QString LastScriptFile;
    bool IntoCurrent = false;
    bool MarkVersion = false;

    TDatabaseSchema *ImportSchema() const { return FSchema.get(); }
    TDiagram *ImportDiagram() const { return FDiagram.get(); }
    QTreeWidget *Tree() const { return vTree; }
    TDovLog *Log() const { return FLog.get(); }
    QPlainTextEdit *LogMemo() const { return edtLog; }
    QPlainTextEdit *SqlEditor() const { return edtSQL; }
    QWidget *SqlPane() const { return FSqlPane; }
    TDovObjectView *PropertyView() const { return ovProps; }
    QToolBar *SqlToolBar() const { return FSqlBar; }
    // Puts the open and save commands of SQL files on the SQL pane, ahead of
    // its other commands; they share LastScriptFile.
    void AddSqlFileActions(QAction *Open, QAction *Save);
    void ShowSqlPane(bool Show);
    void ShowLogPane(bool Show);
    bool SqlPaneShown() const { return FSqlPaneShown; }
    bool LogPaneShown() const { return FLogPaneShown; }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    // Runs a command of the window; what it raises is shown as an error.
    void Run(const std::function<void()> &Command);
    // The source link of that kind: asks for the source and loads it.
    void RunSource(int Kind);
    QMessageBox::StandardButton Ask(QMessageBox::Icon Icon, const QString &Text,
                                    QMessageBox::StandardButtons Buttons);
    void LoadSource(int Kind);
    // Without an engine of its own the window takes the open schema's.
    void TakeOpenSchemasEngine();
    // Shows or hides a pane: among the pane tabs while the window is active
    // there, else in the window's own splitter.
    void ShowPane(QWidget *Pane, const QString &Caption, int ImageIndex, bool Show);
    // The engine's words in the SQL pane and its statement terminator.
    void UseEngineProfile();
    void ParseProgress(int Kind, const QString &Text);
    void StepProgress();
    void TreeItemChanged(QTreeWidgetItem *Item);
    QTreeWidgetItem *RelationshipNode() const;
    void CheckRelationshipEnds();
    void UpdateActions();
    void ShowProperties(QTreeWidgetItem *Node);

    std::unique_ptr<TDatabaseSchema> FSchema;
    std::unique_ptr<TDiagram> FDiagram;
    std::unique_ptr<TDovLog> FLog;
    int FKind = 0;
    bool FCoupling = false;
    bool FActive = false;
    bool FSqlPaneShown = false;
    bool FLogPaneShown = false;
    QPointer<TFormHelperTabset> FPaneHost;
    QTreeWidget *vTree;
    QPlainTextEdit *edtLog;
    QPlainTextEdit *edtSQL;
    TDovCombobox *cbxTargetDB;
    QComboBox *cbDelimiter;
    TDovObjectView *ovProps;
    QToolBar *FSqlBar;
    QAction *FParseAction;
    QWidget *FSqlPane;
    QWidget *FProgressPanel;
    QProgressBar *FProgressBar;
    QLabel *FProgressText;
    QPushButton *FImportSelected;
    QPushButton *FViewLog;
};
