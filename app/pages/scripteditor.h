// TfrmScriptEditor: a document tab for a free-standing text (TObjectText):
// the generated create and drop scripts and Pascal declarations of the open
// schema, and texts that other tools hand over. The text can be saved and
// opened as a file, generated again, sent to the SQL console of a
// connection, or replaced by a query built in the query builder.
#pragma once

#include "app/pages/export.h"

#include "ui/editors/editorform.h"

#include <functional>

class QAction;
class QMenu;
class QPlainTextEdit;
class QToolButton;
class TDovDatabaseDescription;
class TDovQueryTool;
class TDovseFileAction;
class TDovseFileSave;
class TObjectText;

inline const QString SScriptChanged =
    QStringLiteral("Current script has been changed. Override it ?");

class ORVANE_APP_PAGES_EXPORT TfrmScriptEditor : public TDovEditorForm
{
    Q_OBJECT
public:
    static constexpr int ImageIndex = 139;

    Q_INVOKABLE explicit TfrmScriptEditor(QWidget *Parent = nullptr);
    ~TfrmScriptEditor() override;

    static bool CanEditClass(const QMetaObject *AClass);
    static bool IsSharedForm() { return false; }
    static bool FreeWithEditor() { return true; }

    void LoadFromObject() override;
    bool SaveToObject() override;
    bool GetModified() override;
    QString GetStatusText() override;
    int GetImageIndex() override;

    TObjectText *GetText() const;
    QPlainTextEdit *Editor() const { return FEditor; }
    TDovseFileAction *OpenAction() const { return FOpenScript; }
    TDovseFileSave *SaveAction() const { return FSaveScript; }
    QAction *RefreshAction() const { return FRefresh; }
    QAction *OpenBuilderAction() const { return FOpenBuilder; }
    QAction *InsertHeaderAction() const { return FInsertHeader; }
    QToolButton *ConsoleButton() const { return FConsoleButton; }
    // The tool bar's place of the console button.
    QAction *ConsoleAction() const { return FConsoleAction; }
    const QString &LastFileName() const { return FLastFileName; }

    // Generates one of the three global texts again into its document;
    // the document module's script generation is connected here.
    std::function<void(TObjectText *Text)> OnGenerate;
    // Opens the SQL console of a connection with the given text; false when
    // no console opened (the main window connects its connections window).
    std::function<bool(TDovDatabaseDescription *Database, const QString &Text)> OnOpenConsole;

    // Shows and hides the commands as the shown text allows.
    void UpdateActions();
    void Refresh();
    // After a switch of the schema's target engine, a create or drop script
    // is the new engine's, generated again unless it was edited, and the
    // next save asks for a file rather than write over the old engine's.
    void FollowTargetDB();
    // FollowTargetDB once the command running now is done, and the question
    // it may ask (whether to convert the data types) answered.
    void FollowTargetDBLater();
    void InsertScriptHeader();
    // Opens the text in the console of a connection (by id; -1 does nothing).
    void OpenConsole(int ConnectionId);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    bool IsGlobalText() const;
    // The create or drop script, which is written for one engine.
    bool IsEngineScript() const;
    // Generates the global text again into the editor.
    void Generate();
    void BeforeFileAction(TDovseFileAction *Action);
    void AfterFileAction(TDovseFileAction *Action);

    QPlainTextEdit *FEditor;
    TDovseFileAction *FOpenScript;
    TDovseFileSave *FSaveScript;
    QAction *FRefresh;
    QAction *FOpenBuilder;
    QAction *FInsertHeader;
    QToolButton *FConsoleButton;
    QAction *FConsoleAction;
    QMenu *FConnections;
    TDovQueryTool *FQueryTool;
    QString FLastFileName;
    // The target engine the shown script was generated for.
    QString FEngine;
    bool FInstalled = false;
};
