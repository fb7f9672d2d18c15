/*
 * Carries the load, edit and save cycle for objects defined by one SQL statement, while derived
 * pages supply the texts, the property list and the highlighting profile through pure virtual
 * methods. Loading fills the editor from the object's Definition property and a node from its
 * other properties. Saving goes the other way in a fixed order: the statement is parsed into the
 * object, the node is applied, and the resulting definition is read back into the editor. The
 * object is reached by its Qt property, so this code needs no knowledge of its concrete class.
 */
#include "app/pages/sqldefinitionpage.h"

#include "app/common/appimages.h"
#include "app/common/categories.h"
#include "app/common/editorcommon.h"
#include "app/document/document.h"
#include "app/document/editactionlist.h"
#include "app/document/fileactions.h"
#include "app/pages/pagecommon.h"
#include "app/pages/pagemessages.h"

#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"
#include "schema/ddl/ddlparser.h"
#include "schema/engine/engineprofile.h"
#include "schema/model/core/schemaitem.h"
#include "tools/sqleditor/editorinstall.h"
#include "tools/sqleditor/syntaxhighlighter.h"
#include "ui/controls/action.h"
#include "ui/editors/editor.h"
#include "ui/editors/editoractions.h"
#include "ui/grids/objectview.h"
#include "ui/grids/propitems.h"
#include "ui/props/properties.h"

#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

const QString SPageCategory = QStringLiteral("Category");

// Drops white space at the end only, so leading blanks still count as a difference. "AS" followed
// by a line break and a space has size 4; end steps back to 2 and "AS" is left. A text of blanks
// alone becomes empty.
QString TrimTrailing(const QString &Text)
{
    qsizetype end = Text.size();
    while (end > 0 && Text.at(end - 1).isSpace())
        --end;
    return Text.left(end);
}

} // namespace

// The pure virtual methods must not be called here, because the derived part does not exist yet;
// LoadFromObject is the first to use them.
TfrmSQLDefinitionPage::TfrmSQLDefinitionPage(QWidget *Parent) : TDovEditorForm(Parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(splitter);
    FEditor = new QPlainTextEdit(splitter);
    FEditor->setObjectName(QStringLiteral("edtDefinition"));
    splitter->addWidget(FEditor);
    // The page can be built without the document module; the editor then gets a default
    // environment.
    InstallSyntaxEditor(splitter, FEditor, skSQL, false,
                        dmSchema() ? dmSchema()->SyntaxEditorEnvironment()
                                   : TSyntaxEditorEnvironment());
    AddObjectFileMenu(FEditor);
    FEditor->viewport()->installEventFilter(this);
    // The status text depends on the caret, so the host is told of each move.
    connect(FEditor, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (TDovEditor *editor = GetEditor())
            editor->CaptionChanged();
    });
    FView = AddPropertyPanel(splitter, QString(), QStringLiteral("Additional"));
    splitter->addWidget(FView);
    // Spare width is shared about three to one between the editor and the view.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    // The object name is the key by which GetAction and OpenConsole find this action again, so a
    // new name has to be changed there too.
    AddAction("actOpenConsole", QStringLiteral("Open Console"), aiConsole, [this] {
        OpenConsole();
    })->setToolTip(QStringLiteral("Open in SQL Console"));
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(FEditor);
}

// FNode is a member and dies before the child widgets, which the QWidget base deletes later.
// Unbinding here keeps the view from holding a pointer to a node that is gone.
TfrmSQLDefinitionPage::~TfrmSQLDefinitionPage()
{
    FView->BindNode(nullptr, nullptr);
}

// The command is copied into the connection, so the caller's function object need not outlive this
// call. The image is set only when there is a document module to supply the list.
TDovAction *TfrmSQLDefinitionPage::AddAction(const char *Name, const QString &Caption, int Image,
                                             const std::function<void()> &Command)
{
    auto *action = new TDovAction(Caption, this);
    action->setObjectName(QString::fromLatin1(Name));
    if (dmSchema()) {
        action->SetImages(dmSchema()->Images());
        action->SetImageIndex(Image);
    }
    connect(action, &QAction::triggered, this, [this, Command] { RunCommand(this, Command); });
    FActions.append(action);
    return action;
}

// Gives the first action with that object name, or null when none has it.
QAction *TfrmSQLDefinitionPage::Action(const QString &Name) const
{
    for (TDovAction *action : FActions)
        if (action->objectName() == Name)
            return action;
    return nullptr;
}

TSchemaCollectionItem *TfrmSQLDefinitionPage::GetItem() const
{
    return qobject_cast<TSchemaCollectionItem *>(GetEditedObject());
}

// Lines are joined by single line breaks with none at the end: "SELECT 1" and "FROM T" become a
// text with one break between them. Without an item, or when the property holds no string list,
// the result is empty.
QString TfrmSQLDefinitionPage::ObjectDefinition() const
{
    const auto *lines =
        GetItem() ? qvariant_cast<TStrings *>(GetItem()->property("Definition")) : nullptr;
    return lines ? lines->ToStringList().join(QLatin1Char('\n')) : QString();
}

void TfrmSQLDefinitionPage::FillCategoryPickList()
{
    FillPickList(FView->Props()->FindItem(SPageCategory), SPageCategory);
}

void TfrmSQLDefinitionPage::LoadFromObject()
{
    SetHelpContext(HelpTopic());
    TSchemaCollectionItem *item = GetItem();
    if (!item)
        throw Exception(MissingText());
    setWindowTitle(CaptionFormat().arg(item->GetDisplayName()));
    // Without a profile the load goes on and the editor keeps the highlighting it has.
    if (const std::shared_ptr<TDBEngineProfile> profile = EditorProfile())
        SetEditorEngineProfile(FEditor, *profile);
    FEditor->setPlainText(ObjectDefinition());
    TDovProperties *props = PageProps(PropsName());
    FNode.LoadFromItem(item, props, QString());
    FView->LoadNode(item, &FNode, props);
    FillCategoryPickList();
    FView->RefreshProps(true, false);
    // Cleared after the text and the view are filled, so that loading does not count as an edit.
    SetEditorModified(FEditor, false);
    FView->SetModified(false);
    FEditor->setFocus();
}

// Leaving an equal text alone matters because setPlainText would send the caret to the start and
// drop the undo history.
void TfrmSQLDefinitionPage::ShowObjectDefinition()
{
    const QString definition = ObjectDefinition();
    if (TrimTrailing(FEditor->toPlainText()) != TrimTrailing(definition))
        FEditor->setPlainText(definition);
}

// The statement goes first: if parsing throws, neither the category list nor the other properties
// have been touched, and the text keeps its modified mark.
bool TfrmSQLDefinitionPage::SaveToObject()
{
    ApplyCellEdits(this);
    TSchemaCollectionItem *item = GetItem();
    if (!item)
        throw Exception(MissingText());
    // A statement that does not parse leaves the object as it was.
    ParseObjectDefinition(item, FEditor->toPlainText());
    // The statement is in the object by now, so an exception in a later step leaves only the
    // properties unsaved.
    SetEditorModified(FEditor, false);
    if (FNode.IsModified(SPageCategory)) {
        CategoryList()->AddCategory(FNode.GetValue(SPageCategory));
        FillCategoryPickList();
    }
    // A false result is handed to the caller at the end; the page is still refreshed and the
    // change still announced.
    const bool applied = FNode.ApplyToItem(item, nullptr, ApplyErrorReporter(this));
    FView->BindNode(item, &FNode);
    ShowObjectDefinition();
    // Cleared a second time, since the call above may have replaced the text.
    SetEditorModified(FEditor, false);
    FView->SetModified(false);
    if (TDovEditor *editor = GetEditor())
        editor->Modified = false;
    NotifyChange(item, nkChanged, QStringLiteral("Name"));
    // The name is read again because the statement or the properties may have changed it.
    setWindowTitle(CaptionFormat().arg(item->GetDisplayName()));
    return applied;
}

// The view is unbound before the base form clears its state, so it lets go of the item and the
// node first.
void TfrmSQLDefinitionPage::ClearEditor()
{
    FView->BindNode(nullptr, nullptr);
    TDovEditorForm::ClearEditor();
}

// Only the text and the view decide; the base form is not asked.
bool TfrmSQLDefinitionPage::GetModified()
{
    return GetEditorModified(FEditor) || FView->GetModified();
}

// True only for a change of the edited object that is not its deletion. On deletion the marks are
// cleared first, and the result is still false.
bool TfrmSQLDefinitionPage::ObjectChanged(QObject *AObject, TObjectNotifyKind Kind)
{
    if (!AObject || AObject != GetEditedObject())
        return false;
    if (Kind == nkDeleted) {
        // The editor closes without a save question.
        SetEditorModified(FEditor, false);
        FView->SetModified(false);
        return false;
    }
    return true;
}

// The base form is not asked: Default comes back only for the find action, and an unknown name
// gives null. The file actions are shared, so each request aims them at this editor.
QAction *TfrmSQLDefinitionPage::GetAction(const QString &Name, QAction *Default)
{
    if (Name == SActionSave || Name == SActionOpen) {
        TEditActionList *actions = dmSchema()->EditActions();
        TDovseFileAction *action =
            Name == SActionSave ? actions->ObjFileSave : actions->ObjFileOpen;
        action->SetTargetControl(FEditor);
        return action;
    }
    if (Name == SActionFindSchema)
        return Default;
    if (Name == SActionOpenConsole)
        return Action(QStringLiteral("actOpenConsole"));
    return nullptr;
}

// The point holds the column in x and the line in y, so y is printed first.
QString TfrmSQLDefinitionPage::GetStatusText()
{
    QPoint caret;
    GetEditorCaretXY(FEditor, caret);
    return QString::asprintf(" %4d:%4d", caret.y(), caret.x());
}

// Takes the text on screen, including edits not yet saved.
void TfrmSQLDefinitionPage::OpenConsole()
{
    SendToConsole(Action(QStringLiteral("actOpenConsole")), FEditor->toPlainText());
}

// The filter runs before the editor handles the event, so the caret is first moved to the click;
// the event's position is already in viewport coordinates, as cursorForPosition expects. Returning
// true then keeps the editor from doing its own double-click selection.
bool TfrmSQLDefinitionPage::eventFilter(QObject *Watched, QEvent *Event)
{
    // Ctrl+double-click shows the object named under the caret.
    if (Watched == FEditor->viewport() && Event->type() == QEvent::MouseButtonDblClick &&
        (static_cast<QMouseEvent *>(Event)->modifiers() & Qt::ControlModifier)) {
        FEditor->setTextCursor(
            FEditor->cursorForPosition(static_cast<QMouseEvent *>(Event)->position().toPoint()));
        QString word;
        GetEditorWordAtCaret(FEditor, word);
        if (!word.isEmpty())
            dmSchema()->ShowObjectAssistant(word);
        return true;
    }
    return TDovEditorForm::eventFilter(Watched, Event);
}
