/*
 * Shows one generated SQL text of a table at a time and keeps what the user leaves in the editor
 * in a slot for each kind. LoadFromObject fills the target list and then, like a change of target,
 * empties the slots and calls ShowKind. ShowKind stores the outgoing text, then takes the incoming
 * one from FTexts or has PreviewSQL make it. FCurrentKind is the slot the editor's text goes to at
 * the next switch, with -1 for none, and FLoading keeps the filling of the list from starting the
 * same work twice.
 */
#include "app/pages/previewsql.h"

#include "app/common/appimages.h"
#include "app/common/editorcommon.h"
#include "app/common/fillers.h"
#include "app/common/navcolumn.h"
#include "app/document/document.h"
#include "app/document/editactionlist.h"
#include "app/document/fileactions.h"
#include "app/pages/objecteditor.h"
#include "app/pages/pagecommon.h"
#include "app/pages/pagemessages.h"

#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "schema/engine/engineprofile.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/tabledefinition.h"
#include "tools/sqleditor/editorinstall.h"
#include "tools/sqleditor/syntaxhighlighter.h"
#include "ui/controls/navpanel.h"
#include "ui/editors/editoractions.h"

#include <QActionGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

const QString SPreviewSQLCaption = QStringLiteral("Preview SQL");

struct TKindCommand
{
    const char *Name;
    const char *Caption;
};

// The position of an entry is the kind number that the constructor passes to ShowKind, which casts
// it to TPreviewKind, so the order must follow that enum: entry 2, actSQLInsert, is pkInsert. The
// mnemonic of Delete is "l" because Drop already takes "D".
const TKindCommand KindCommands[PreviewKindCount] = {
    {"actSQLCreate", "&Create SQL"}, {"actSQLDrop", "&Drop SQL"},
    {"actSQLInsert", "&Insert SQL"}, {"actSQLUpdate", "&Update SQL"},
    {"actSQLDelete", "De&lete SQL"}, {"actSQLSelect", "&Select SQL"}};

} // namespace

TfrmPreviewSQL::TfrmPreviewSQL(QWidget *Parent) : TDovEditorForm(Parent)
{
    setObjectName(QStringLiteral("frmPreviewSQL"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QWidget *column = CreateNavColumn(this, 150);
    TDovNavPanel *panel = AddNavPanel(column, QStringLiteral("SQL Profile"));
    FTargets = new QComboBox(panel);
    FTargets->setObjectName(QStringLiteral("cbxTargetDB"));
    NavPanelLayout(panel)->addWidget(FTargets);
    FKinds = new QActionGroup(this);
    FKinds->setExclusive(true);
    for (int kind = 0; kind < PreviewKindCount; ++kind) {
        // An action created with a QActionGroup as parent joins that group by itself, in creation
        // order. KindAction relies on this when it finds an action by its position.
        auto *action = new QAction(QString::fromLatin1(KindCommands[kind].Caption), FKinds);
        action->setObjectName(QString::fromLatin1(KindCommands[kind].Name));
        action->setCheckable(true);
        action->setData(kind);
        addAction(action);
        connect(action, &QAction::triggered, this,
                [this, kind] { RunCommand(this, [this, kind] { ShowKind(kind); }); });
        AddNavLink(panel, action);
    }
    FKinds->actions().constFirst()->setChecked(true);
    FOpenConsole = new QAction(QStringLiteral("Open Console"), this);
    FOpenConsole->setObjectName(QStringLiteral("actOpenConsole"));
    FOpenConsole->setToolTip(QStringLiteral("Open in SQL Console"));
    connect(FOpenConsole, &QAction::triggered, this,
            [this] { RunCommand(this, [this] { OpenConsole(); }); });
    layout->addWidget(column);
    auto *memo = new QPlainTextEdit(this);
    memo->setObjectName(QStringLiteral("edtSQL"));
    layout->addWidget(memo, 1);
    FEditor = memo;
    InstallSyntaxEditor(this, FEditor, skSQL, false, dmSchema()->SyntaxEditorEnvironment());
    // Mouse events of a QPlainTextEdit arrive at its viewport, so a filter on the editor itself
    // would not see the double click.
    FEditor->viewport()->installEventFilter(this);
    TEditActionList *files = dmSchema()->EditActions();
    auto *popup = new QMenu(FEditor);
    popup->addActions({files->ObjFileOpen, files->ObjFileSave});
    FEditor->setContextMenuPolicy(Qt::CustomContextMenu);
    // The two file actions belong to the document module, not to this page, so they are pointed at
    // this editor each time the menu opens.
    connect(FEditor, &QWidget::customContextMenuRequested, this, [this, popup](const QPoint &At) {
        TEditActionList *actions = dmSchema()->EditActions();
        actions->ObjFileOpen->SetTargetControl(FEditor);
        actions->ObjFileSave->SetTargetControl(FEditor);
        popup->popup(FEditor->mapToGlobal(At));
    });
    // currentIndexChanged is also emitted when code fills the list, hence the test of FLoading.
    connect(FTargets, &QComboBox::currentIndexChanged, this, [this] {
        if (!FLoading)
            RunCommand(this, [this] { TargetChanged(); });
    });
    setFocusProxy(FEditor);
}

TfrmPreviewSQL::~TfrmPreviewSQL() = default;

bool TfrmPreviewSQL::CanEditClass(const QMetaObject *AClass)
{
    // Compares the exact class, so a class derived from TAggregateLinks is not accepted.
    return AClass == &TAggregateLinks::staticMetaObject;
}

bool TfrmPreviewSQL::ObjectChanged(QObject *AObject, TObjectNotifyKind Kind)
{
    // Only the deletion of the very table shown here is handled; every other notification returns
    // false and leaves the page as it is.
    if (Kind != nkDeleted || !AObject || AObject != GetTable())
        return false;
    CloseWithoutAsking(this);
    return true;
}

TTableDefinition *TfrmPreviewSQL::GetTable() const
{
    // The edited object is the link collection, and the table is reached through it. The result is
    // null while nothing, or an object of another class, is being edited.
    auto *links = qobject_cast<TAggregateLinks *>(GetEditedObject());
    return links ? links->GetTableDef() : nullptr;
}

QAction *TfrmPreviewSQL::KindAction(int Kind) const
{
    return FKinds->actions().value(Kind);
}

int TfrmPreviewSQL::GetImageIndex()
{
    return aiSQLScript;
}

QString TfrmPreviewSQL::GetStatusText()
{
    QPoint caret;
    GetEditorCaretXY(FEditor, caret);
    return Format(QStringLiteral(" %4d:%4d"), {caret.y(), caret.x()});
}

// Gives the host this page's version of a command. The console command exists only while the
// object editor has a console handler, and the shared file actions are set to this editor and to
// SQL files before they are returned; for other names the result is null.
QAction *TfrmPreviewSQL::GetAction(const QString &Name, QAction *)
{
    if (Name == SActionOpenConsole)
        return frmObjectEditor() && frmObjectEditor()->OnOpenConsole ? FOpenConsole : nullptr;
    TEditActionList *files = dmSchema()->EditActions();
    TDovseFileAction *action = Name == SActionSave   ? files->ObjFileSave
                               : Name == SActionOpen ? files->ObjFileOpen
                                                     : nullptr;
    if (action) {
        action->SetTargetControl(FEditor);
        action->Filter = SSQLFileFilter;
        action->DefaultExt = QStringLiteral("sql");
    }
    return action;
}

void TfrmPreviewSQL::OpenConsole()
{
    SendToConsole(FOpenConsole, FEditor->toPlainText());
}

void TfrmPreviewSQL::LoadFromObject()
{
    SetHelpContext(HelpTopic);
    TTableDefinition *table = GetTable();
    if (!table)
        throw Exception(STableNotExists);
    dmSchema()->CheckSchemaProfile();
    setWindowTitle(STableCaption.arg(table->GetDisplayName()) + QStringLiteral(" - ") +
                   SPreviewSQLCaption);
    // Without the flag, filling the list would run TargetChanged in the middle of the load.
    FLoading = true;
    FillEngineProfileCombo(FTargets, dmSchema()->DatabaseSchema()->GetTargetDB());
    FLoading = false;
    dmSchema()->UpdateHighlighterNames();
    SetEditorSchemaNames(FEditor, *dmSchema()->DatabaseSchema());
    // Read before ClearCache sets it to -1, so that a reload stays on the kind the user was
    // viewing; a -1 becomes 0, the create script.
    const int kind = std::max(FCurrentKind, 0);
    ClearCache();
    ShowKind(kind);
}

// Drops the user's edits of all kinds along with the generated texts. The -1 tells ShowKind that
// the emptied editor holds no text to store.
void TfrmPreviewSQL::ClearCache()
{
    FEditor->clear();
    FTexts.fill(QString());
    FCurrentKind = -1;
}

void TfrmPreviewSQL::TargetChanged()
{
    const int kind = std::max(FCurrentKind, 0);
    ClearCache();
    ShowKind(kind);
}

void TfrmPreviewSQL::ShowKind(int Kind)
{
    if (Kind < 0 || Kind >= PreviewKindCount)
        return;
    // setChecked does not emit triggered, so this marks the command without calling ShowKind
    // again.
    KindAction(Kind)->setChecked(true);
    // The outgoing text must be stored before FCurrentKind changes, or the edits would land in the
    // slot of the new kind.
    if (FCurrentKind >= 0)
        FTexts[FCurrentKind] = FEditor->toPlainText();
    FCurrentKind = Kind;
    // An empty slot counts as not made yet, so a kind whose text the user deleted completely is
    // generated again when it is next chosen.
    if (!FTexts[Kind].isEmpty()) {
        FEditor->setPlainText(FTexts[Kind]);
        return;
    }
    TTableDefinition *table = GetTable();
    // The slot stays empty here, so the text is made on a later call once there is a target and a
    // table.
    if (FTargets->currentIndex() < 0 || !table) {
        FTexts[Kind].clear();
        FEditor->clear();
        return;
    }
    TDBEngineProfile *profile = GetSelectedEngineProfile(FTargets, true);
    SetEditorEngineProfile(FEditor, *profile);
    // The engine comes from the page's list, but whether names are quoted is decided by the
    // schema's own setting.
    const bool quote = dmSchema()->DatabaseSchema()->GetEncloseIdentifiersInQuotes();
    FTexts[Kind] = PreviewSQL(*profile, table, TPreviewKind(Kind), quote);
    FEditor->setPlainText(FTexts[Kind]);
}

bool TfrmPreviewSQL::eventFilter(QObject *Watched, QEvent *Event)
{
    // Ctrl+double-click shows the object named under the mouse.
    if (Watched == FEditor->viewport() && Event->type() == QEvent::MouseButtonDblClick) {
        const auto *mouse = static_cast<QMouseEvent *>(Event);
        if (mouse->modifiers() & Qt::ControlModifier) {
            // The filter runs before the editor handles the double click, so the caret is moved to
            // the mouse first; the word is then read at that caret.
            FEditor->setTextCursor(FEditor->cursorForPosition(mouse->position().toPoint()));
            QString word;
            GetEditorWordAtCaret(FEditor, word);
            if (!word.isEmpty())
                RunCommand(this, [word] { dmSchema()->ShowObjectAssistant(word); });
            // The event ends here, so the editor does not also select the word. A double click
            // without Ctrl goes on to the normal handling.
            return true;
        }
    }
    return TDovEditorForm::eventFilter(Watched, Event);
}
