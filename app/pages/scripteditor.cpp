/*
 * Runs the tab that holds a create or drop script, the Delphi declarations or a text handed over
 * by another tool. LoadFromObject moves the text into the editor and empties the object if it is
 * one of the three global texts. Refresh and a change of the target engine go through Generate,
 * which has OnGenerate fill the object again and then empties it the same way. FEngine remembers
 * the engine of the script for FollowTargetDB, and the file actions share FLastFileName and the
 * document's modified flag through their before and after hooks.
 */
#include "app/pages/scripteditor.h"

#include "app/common/editorcommon.h"
#include "app/common/fillers.h"
#include "app/common/objecttext.h"
#include "app/document/document.h"
#include "app/document/fileactions.h"
#include "app/pages/pagemessages.h"
#include "app/pages/scriptprops.h"

#include "rtl/text/exceptions.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "tools/querybuilder/querytool.h"
#include "tools/sqleditor/editorinstall.h"
#include "ui/editors/editor.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString SPascalFileFilter =
    QStringLiteral("Pascal Files (*.pas)|*.pas|Text Files (*.txt)|*.txt|All Files (*.*)|*.*");

// The schema's engine profile; "Database profile not found" without one.
TEngineProfilePtr SchemaProfile()
{
    TDatabaseSchema *schema = dmSchema()->DatabaseSchema();
    TEngineProfilePtr profile = FindEngineProfile(schema->GetTargetDB());
    if (!profile)
        throw Exception(SProfileNotFound.arg(schema->GetTargetDB()));
    return profile;
}

} // namespace

TfrmScriptEditor::TfrmScriptEditor(QWidget *Parent) : TDovEditorForm(Parent)
{
    setObjectName(QStringLiteral("frmScriptEditor"));
    setWindowTitle(QStringLiteral("Script Editor"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("tbScript"));
    toolBar->setIconSize(QSize(16, 16));
    layout->addWidget(toolBar);
    FEditor = new QPlainTextEdit(this);
    FEditor->setObjectName(QStringLiteral("edtScript"));
    layout->addWidget(FEditor, 1);

    FOpenScript = new TDovseFileOpen(QStringLiteral("Open Script..."),
                                     QStringLiteral("Open|Opens an existing file"), this);
    FSaveScript = new TDovseFileSave(QStringLiteral("Save Script..."),
                                     QStringLiteral("Save as|Save as file"), this);
    for (TDovseFileAction *action :
         std::initializer_list<TDovseFileAction *>{FOpenScript, FSaveScript}) {
        action->BeforeExecute = [this](TDovseFileAction *Sender) { BeforeFileAction(Sender); };
        action->AfterExecute = [this](TDovseFileAction *Sender) { AfterFileAction(Sender); };
        // A file that cannot be read or written is reported here.
        action->OnRun = [this](const std::function<void()> &Command) { RunCommand(this, Command); };
    }
    FRefresh = new QAction(QStringLiteral("Refresh"), this);
    FRefresh->setToolTip(QStringLiteral("Refresh current script"));
    connect(FRefresh, &QAction::triggered, this,
            [this] { RunCommand(this, [this] { Refresh(); }); });
    FOpenBuilder = new QAction(QStringLiteral("Open Query Builder"), this);
    FOpenBuilder->setToolTip(QStringLiteral("Open Query Builder Dialog"));
    // The schema is passed as a function, so the tool can ask the document module for the current
    // one instead of keeping a pointer taken at construction.
    FQueryTool = new TDovQueryTool(this, [] { return dmSchema()->DatabaseSchema(); });
    connect(FOpenBuilder, &QAction::triggered, this,
            [this] { RunCommand(this, [this] { FQueryTool->RunOnEditor(FEditor); }); });
    FInsertHeader = new QAction(QStringLiteral("Insert SQL Script Header"), this);
    connect(FInsertHeader, &QAction::triggered, this,
            [this] { RunCommand(this, [this] { InsertScriptHeader(); }); });

    toolBar->addAction(FOpenScript);
    toolBar->addAction(FSaveScript);
    toolBar->addAction(FRefresh);
    toolBar->addSeparator();
    toolBar->addAction(FOpenBuilder);
    FConnections = new QMenu(this);
    FConsoleButton = new QToolButton(toolBar);
    FConsoleButton->setObjectName(QStringLiteral("tbOpenConsole"));
    FConsoleButton->setText(QStringLiteral("Open Console"));
    FConsoleButton->setToolTip(QStringLiteral("Open in SQL Console"));
    FConsoleButton->setPopupMode(QToolButton::InstantPopup);
    FConsoleButton->setMenu(FConnections);
    // The menu is filled as it opens, so it works from the default database of that moment. The
    // data of the chosen item is the connection id that OpenConsole expects.
    connect(FConnections, &QMenu::aboutToShow, this, [this] {
        BuildDatabaseMenu(FConnections, dmSchema()->GetDefaultDatabase(), false,
                          [this](QAction *Item) { OpenConsole(Item->data().toInt()); });
    });
    // A widget in a QToolBar is shown and hidden through the action that addWidget returns, so
    // UpdateActions needs this action and not the button.
    FConsoleAction = toolBar->addWidget(FConsoleButton);
    setFocusProxy(FEditor);
}

TfrmScriptEditor::~TfrmScriptEditor()
{
    // A text handed over by another tool belongs to its tab.
    TObjectText *text = GetText();
    // The three global texts are left alone, because their functions hand out the same objects
    // again.
    if (text && !IsGlobalText())
        delete text;
}

bool TfrmScriptEditor::CanEditClass(const QMetaObject *AClass)
{
    return AClass == &TObjectText::staticMetaObject;
}

TObjectText *TfrmScriptEditor::GetText() const
{
    return qobject_cast<TObjectText *>(GetEditedObject());
}

bool TfrmScriptEditor::IsGlobalText() const
{
    TObjectText *text = GetText();
    // Compares addresses, not contents: a text from another tool is not global even if it holds
    // the same script.
    return text &&
           (text == CreateScriptText() || text == DropScriptText() || text == DelphiDeclText());
}

int TfrmScriptEditor::GetImageIndex()
{
    return ImageIndex;
}

QString TfrmScriptEditor::GetStatusText()
{
    const QTextCursor cursor = FEditor->textCursor();
    // Qt counts both from 0 and the display from 1: the fifth character of the first line shows as
    // "    1:   5". Blocks are lines of the text, so wrapping does not change the number.
    return QString::asprintf(" %4d:%4d", cursor.blockNumber() + 1, cursor.positionInBlock() + 1);
}

bool TfrmScriptEditor::GetModified()
{
    return FEditor->document()->isModified();
}

void TfrmScriptEditor::LoadFromObject()
{
    TObjectText *text = GetText();
    if (!text || !GetEditor())
        return;
    // Done on the first load and not in the constructor, because the syntax depends on the kind of
    // the text. The flag keeps a reload from installing the editor, the menu actions and the event
    // filter twice.
    if (!FInstalled) {
        QWidget *host = FEditor->parentWidget();
        InstallSyntaxEditor(host, FEditor, int(text->Kind()), true,
                            dmSchema()->SyntaxEditorEnvironment());
        FInstalled = true;
        setFocusProxy(FEditor);
        FEditor->setContextMenuPolicy(Qt::ActionsContextMenu);
        FEditor->addActions({FOpenScript, FSaveScript, FRefresh, FInsertHeader});
        FEditor->viewport()->installEventFilter(this);
    }
    FOpenScript->SetTargetControl(FEditor);
    FSaveScript->SetTargetControl(FEditor);
    // Recorded at every load, so that FollowTargetDB can tell whether the schema has changed its
    // engine since.
    FEngine = dmSchema()->DatabaseSchema()->GetTargetDB();
    // Only SQL text needs a profile. If the schema's profile is not found, this throws before the
    // text is moved, and the object still holds it.
    if (text->Kind() == TObjectText::tkSQL)
        SetEditorEngineProfile(FEditor, *SchemaProfile());
    FEditor->setPlainText(text->Text());
    FEditor->document()->setModified(false);
    if (text == CreateScriptText())
        setWindowTitle(QStringLiteral("Create Database Script"));
    else if (text == DropScriptText())
        setWindowTitle(QStringLiteral("Drop Database Script"));
    else if (text == DelphiDeclText())
        setWindowTitle(QStringLiteral("Delphi Declarations"));
    // From now on the tab holds the only copy of a global text.
    if (IsGlobalText())
        text->SetText(QString());
    UpdateActions();
}

bool TfrmScriptEditor::SaveToObject()
{
    // The tab holds the only copy of its text: it is saved only once the file
    // is written (an empty text has nothing to keep).
    return FEditor->document()->isEmpty() || FSaveScript->SaveFile(FEditor);
}

// Fits the commands to the text: the console and the query builder are hidden for the Delphi
// declarations, Refresh needs a text that can be generated again, and the header belongs only to
// the create and drop scripts.
void TfrmScriptEditor::UpdateActions()
{
    TObjectText *text = GetText();
    const bool pascal = text && text == DelphiDeclText();
    FConsoleAction->setVisible(!pascal);
    FOpenBuilder->setVisible(!pascal);
    FRefresh->setVisible(IsGlobalText());
    FInsertHeader->setVisible(IsEngineScript());
}

void TfrmScriptEditor::FollowTargetDBLater()
{
    // Without a modal dialog the check runs on the next pass of the event loop; with one it is
    // repeated every 100 ms until the dialog has closed. Having this as the context object cancels
    // the timer when the tab is destroyed.
    QTimer::singleShot(QApplication::activeModalWidget() ? 100 : 0, this, [this] {
        // Tested again because a dialog may have opened, or still be open, when the timer fires.
        if (QApplication::activeModalWidget())
            FollowTargetDBLater();
        else
            RunCommand(this, [this] { FollowTargetDB(); });
    });
}

bool TfrmScriptEditor::IsEngineScript() const
{
    TObjectText *text = GetText();
    return text && (text == CreateScriptText() || text == DropScriptText());
}

void TfrmScriptEditor::FollowTargetDB()
{
    const QString engine = dmSchema()->DatabaseSchema()->GetTargetDB();
    // An empty FEngine means that no text has been loaded yet, so there is nothing to compare
    // with.
    if (!IsEngineScript() || FEngine.isEmpty() || engine == FEngine)
        return;
    // The file saved last holds the other engine's script.
    FLastFileName.clear();
    FEngine = engine;
    SetEditorEngineProfile(FEditor, *SchemaProfile());
    // A script the user has edited is not replaced; only the editor's engine profile changes, and
    // Refresh can make the new script after asking.
    if (!FEditor->document()->isModified())
        Generate();
}

void TfrmScriptEditor::BeforeFileAction(TDovseFileAction *Action)
{
    // Must come first: it may clear FLastFileName, which the next line copies into the action.
    // Otherwise the new engine's script would be offered the file name of the old one.
    FollowTargetDB();
    Action->FileName = FLastFileName;
    // Holding Ctrl when the save starts turns UseLastFileName off for this run.
    if (Action == FSaveScript)
        Action->UseLastFileName =
            !QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
    TObjectText *text = GetText();
    if (IsEngineScript()) {
        Action->Filter = SSQLFileFilter;
        Action->DefaultExt = QStringLiteral(".sql");
    } else if (text && text == DelphiDeclText()) {
        Action->Filter = SPascalFileFilter;
        Action->DefaultExt = QStringLiteral(".pas");
    }
}

// Runs for opening and saving alike: afterwards the editor matches the file, so the text counts as
// unmodified, and the name is kept for the next BeforeFileAction.
void TfrmScriptEditor::AfterFileAction(TDovseFileAction *Action)
{
    FEditor->document()->setModified(false);
    FLastFileName = Action->FileName;
}

void TfrmScriptEditor::Refresh()
{
    TObjectText *text = GetText();
    if (!text || !IsGlobalText())
        return;
    // Asks only if there are edits to lose; any answer but Yes, including closing the box, keeps
    // the text.
    if (FEditor->document()->isModified() &&
        QMessageBox::question(this, QStringLiteral("Confirmation"), SScriptChanged,
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    Generate();
}

// Needs an edited text, which both callers check before they call. The object is empty since the
// load, so OnGenerate has to put the new script into it before the editor takes it over.
void TfrmScriptEditor::Generate()
{
    TObjectText *text = GetText();
    if (OnGenerate)
        OnGenerate(text);
    FEditor->setPlainText(text->Text());
    text->SetText(QString());
    FEditor->document()->setModified(false);
}

void TfrmScriptEditor::InsertScriptHeader()
{
    const QString header = SchemaProfile()->GetScriptHeader();
    if (header.isEmpty())
        return;
    // A cursor of its own inserts the header at the start without moving the user's caret there.
    // The insertion can be undone like typing and marks the text as modified.
    QTextCursor cursor(FEditor->document());
    cursor.movePosition(QTextCursor::Start);
    cursor.insertText(header + u'\n');
}

void TfrmScriptEditor::OpenConsole(int ConnectionId)
{
    // A negative id ends the command without a message.
    if (ConnectionId < 0)
        return;
    TDovDatabaseDescription *database = dmSchema()->FindDatabaseByID(ConnectionId);
    // Tested from left to right, so the handler is called only with a database that was found. An
    // unknown id, no handler and a handler that returns false all lead to the same message.
    if (!database || !OnOpenConsole || !OnOpenConsole(database, FEditor->toPlainText()))
        QMessageBox::critical(this, QStringLiteral("Error"), SSelectValidConnection);
}

bool TfrmScriptEditor::eventFilter(QObject *Watched, QEvent *Event)
{
    // A double click shows the word under the caret in the schema tree's
    // object assistant.
    if (Watched == FEditor->viewport() && Event->type() == QEvent::MouseButtonDblClick) {
        // The first press of a double click has already set the caret, so the word under the mouse
        // is read without moving it. The event then goes on, and the editor still selects the
        // word.
        QString word;
        GetEditorWordAtCaret(FEditor, word);
        if (!word.isEmpty())
            dmSchema()->ShowObjectAssistant(word);
    }
    return TDovEditorForm::eventFilter(Watched, Event);
}
