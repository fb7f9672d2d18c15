/*
 * Edits one SQL script, with its definition in a plain text editor and its other properties in a
 * node shown by the object view. LoadFromObject copies the script into both and SaveToObject
 * writes both back, so typing alone never touches the script. Whether there is something to save
 * is spread over the editor's document, the view and the host editor's Modified flag, which have
 * to be kept in step. GetAction hands the host either the page's own actions or the shared file
 * actions aimed at this page's text.
 */
#include "app/pages/scriptprops.h"

#include "app/common/appimages.h"
#include "app/common/categories.h"
#include "app/common/editorcommon.h"
#include "app/document/document.h"
#include "app/document/editactionlist.h"
#include "app/document/editactions.h"
#include "app/document/fileactions.h"
#include "app/pages/pagecommon.h"

#include "data/connections/databasedescription.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/sqlscript.h"
#include "tools/querybuilder/querytool.h"
#include "tools/sqleditor/editorinstall.h"
#include "ui/editors/editor.h"
#include "ui/editors/editoractions.h"
#include "ui/grids/objectview.h"
#include "ui/props/properties.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSplitter>

namespace {

const QString SScriptProps = QStringLiteral("DovSQLScriptProps");
// Used both as the property's name in the node and the view and as the name of the pick list.
const QString SScriptCategory = QStringLiteral("Category");

} // namespace

TfrmScriptProps::TfrmScriptProps(QWidget *Parent) : TDovEditorForm(Parent)
{
    setObjectName(QStringLiteral("frmScriptProps"));
    setWindowTitle(QStringLiteral("Script Property"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(splitter);
    auto *editorHost = new QWidget(splitter);
    auto *editorLayout = new QHBoxLayout(editorHost);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    FDefinition = new QPlainTextEdit(editorHost);
    FDefinition->setObjectName(QStringLiteral("edtDefinition"));
    editorLayout->addWidget(FDefinition);
    InstallSyntaxEditor(editorHost, FDefinition, 1, true, dmSchema()->SyntaxEditorEnvironment());
    // Mouse events of a text edit arrive at its viewport, so a filter on FDefinition itself would
    // not see the double click.
    FDefinition->viewport()->installEventFilter(this);
    // With the actions policy the context menu holds just the actions added here, in place of the
    // standard edit menu. Without an action list the standard menu stays.
    if (TEditActionList *actions = dmSchema()->EditActions()) {
        FDefinition->setContextMenuPolicy(Qt::ActionsContextMenu);
        FDefinition->addActions({actions->ObjFileOpen, actions->ObjFileSave});
    }
    // The host's flag is only ever raised here. Clearing the document's mark does not lower it, so
    // SaveToObject and ObjectChanged reset it themselves.
    connect(FDefinition->document(), &QTextDocument::modificationChanged, this,
            [this](bool Changed) {
                if (Changed && GetEditor())
                    GetEditor()->Modified = true;
            });
    FView = new TDovObjectView(splitter);
    FView->setObjectName(QStringLiteral("ovScriptProps"));
    FView->SetCaption(QStringLiteral("Script Properties"));
    FView->SetByCategory(true);
    FView->SetAutoBuildCategories(true);
    // The definition has its own editor, and a second copy in the view could be applied over it.
    FView->SetHiddenProps(QStringLiteral("DEFINITION;"));
    FView->SetNameColWidth(70);
    FView->setMinimumWidth(50);
    FView->setMaximumWidth(200);
    splitter->addWidget(editorHost);
    splitter->addWidget(FView);
    // Extra width goes to the text, while the view stays between 50 and 200 pixels.
    splitter->setStretchFactor(0, 1);

    FOpenConsole = new QAction(QStringLiteral("Open Console"), this);
    FOpenConsole->setToolTip(QStringLiteral("Open in SQL Console"));
    connect(FOpenConsole, &QAction::triggered, this, [this] { OpenConsole(); });
    FOpenBuilder = new QAction(QStringLiteral("Open Query Builder"), this);
    FOpenBuilder->setToolTip(QStringLiteral("Open Query Builder Dialog"));
    connect(FOpenBuilder, &QAction::triggered, this, [this] { OpenBuilder(); });
    // The schema is looked up when the tool asks for it, not captured once at construction.
    FQueryTool = new TDovQueryTool(this, [] { return dmSchema()->DatabaseSchema(); });
    setFocusProxy(FDefinition);
}

TfrmScriptProps::~TfrmScriptProps() = default;

// Compares the class exactly, so a class derived from TSQLScript is not accepted.
bool TfrmScriptProps::CanEditClass(const QMetaObject *AClass)
{
    return AClass == &TSQLScript::staticMetaObject;
}

// Null when nothing is edited or the object is of another class; loading and saving both throw
// then.
TSQLScript *TfrmScriptProps::GetScript() const
{
    return qobject_cast<TSQLScript *>(GetEditedObject());
}

int TfrmScriptProps::GetImageIndex()
{
    return aiSQLScript;
}

// Qt counts blocks and positions from zero, so a caret at the very start shows as 1:1. A block is
// a line of the text, so a wrapped line counts once.
QString TfrmScriptProps::GetStatusText()
{
    const QTextCursor cursor = FDefinition->textCursor();
    return QString::asprintf(" %4d:%4d", cursor.blockNumber() + 1, cursor.positionInBlock() + 1);
}

void TfrmScriptProps::FillCategoryPickList()
{
    FillPickList(FView->Props()->FindItem(SScriptCategory), SScriptCategory);
}

void TfrmScriptProps::LoadFromObject()
{
    SetHelpContext(HelpTopic);
    TSQLScript *script = GetScript();
    if (!script)
        throw Exception(SScriptNotExists);
    setWindowTitle(SScriptCaption.arg(script->GetDisplayName()));
    TDatabaseSchema *schema = dmSchema()->DatabaseSchema();
    // The highlighting follows the schema's target engine. An unknown engine ends the load before
    // the text and the properties are filled.
    const TEngineProfilePtr profile = FindEngineProfile(schema->GetTargetDB());
    if (!profile)
        throw Exception(SProfileNotFound.arg(schema->GetTargetDB()));
    SetEditorEngineProfile(FDefinition, *profile);
    FDefinition->setPlainText(script->GetDefinition());
    TDovProperties *props = PageProps(SScriptProps);
    FNode.LoadFromItem(script, props, QString());
    FView->LoadNode(script, &FNode, props);
    FillCategoryPickList();
    FView->RefreshProps(true, false);
    // Both marks are cleared after the filling, so that loading does not count as an edit.
    FView->SetModified(false);
    FDefinition->document()->setModified(false);
    FDefinition->setFocus();
}

bool TfrmScriptProps::SaveToObject()
{
    // Has to come before the node is read, so that a value still open in a cell is part of what is
    // saved.
    ApplyCellEdits(this);
    TSQLScript *script = GetScript();
    if (!script)
        throw Exception(SScriptNotExists);
    script->SetDefinition(FDefinition->toPlainText());
    FDefinition->document()->setModified(false);
    // Asked before the node is applied, while its change against the script is still pending. A
    // new category joins the shared list and is offered at once.
    if (FNode.IsModified(SScriptCategory)) {
        CategoryList()->AddCategory(FNode.GetValue(SScriptCategory));
        FillCategoryPickList();
    }
    // A false result does not stop the save: the steps below still run, and the caller gets the
    // result at the end.
    const bool applied = FNode.ApplyToItem(script, nullptr, ApplyErrorReporter(this));
    if (OnExpandMacros)
        OnExpandMacros(script);
    // Macro expansion may have rewritten the definition, so the text is taken back from the
    // script. Trailing blanks do not count: "SELECT 1" and "SELECT 1" with a line break after it
    // are equal, and the editor keeps its caret and undo history, which setPlainText would reset.
    if (TrimRight(script->GetDefinition()) != TrimRight(FDefinition->toPlainText())) {
        FDefinition->setPlainText(script->GetDefinition());
        FDefinition->document()->setModified(false);
    }
    FView->BindNode(script, &FNode);
    FView->SetModified(false);
    if (GetEditor())
        GetEditor()->Modified = false;
    // Sent after the values are written and the marks cleared, so that listeners find the saved
    // state.
    NotifyChange(script, nkChanged, QStringLiteral("Name"));
    setWindowTitle(SScriptCaption.arg(script->GetDisplayName()));
    return applied;
}

// The view lets go of the script and of FNode, so it does not go on showing an object the page has
// left.
void TfrmScriptProps::ClearEditor()
{
    TDovEditorForm::ClearEditor();
    FView->BindNode(nullptr, nullptr);
}

bool TfrmScriptProps::GetModified()
{
    return FDefinition->document()->isModified() || FView->GetModified() ||
           TDovEditorForm::GetModified();
}

// True only for a change of the edited object other than its deletion; a notice about another
// object, or about null, is ignored.
bool TfrmScriptProps::ObjectChanged(QObject *AObject, TObjectNotifyKind Kind)
{
    if (!AObject || AObject != GetEditedObject())
        return false;
    if (Kind == nkDeleted) {
        // The page closes without a question.
        FDefinition->document()->setModified(false);
        FView->SetModified(false);
        if (GetEditor())
            GetEditor()->Modified = false;
        return false;
    }
    return true;
}

// The console, builder and find actions return at once. Save and open need the action list;
// without it they fall through to the base form like an unknown name.
QAction *TfrmScriptProps::GetAction(const QString &Name, QAction *Default)
{
    TEditActionList *actions = dmSchema()->EditActions();
    QAction *action = nullptr;
    if (Name == SActionSave && actions)
        action = actions->ObjFileSave;
    else if (Name == SActionOpen && actions)
        action = actions->ObjFileOpen;
    else if (Name == SActionFindSchema)
        return Default;
    else if (Name == SActionOpenConsole)
        return FOpenConsole;
    else if (Name == SActionOpenBuilder)
        return FOpenBuilder;
    else
        action = TDovEditorForm::GetAction(Name, Default);
    // The file actions are shared between pages, so they are aimed at this editor whenever the
    // host asks for them.
    if (auto *editAction = qobject_cast<TDovseEditAction *>(action))
        editAction->SetTargetControl(FDefinition);
    return action;
}

// Sends the text as it stands in the editor, saved or not.
void TfrmScriptProps::OpenConsole()
{
    RunCommand(this, [this] { SendToConsole(FOpenConsole, FDefinition->toPlainText()); });
}

void TfrmScriptProps::OpenBuilder()
{
    RunCommand(this, [this] {
        if (FQueryTool->RunOnEditor(FDefinition) && GetEditor())
            // The definition from the builder is written back on apply.
            GetEditor()->Modified = true;
    });
}

// The first click of the pair has already put the caret on the word, so the word at the caret is
// the one clicked. The event then goes on to the base filter, whether or not a word was found.
bool TfrmScriptProps::eventFilter(QObject *Watched, QEvent *Event)
{
    // A double click with Ctrl shows the word under the caret in the schema
    // tree's object assistant.
    if (Watched == FDefinition->viewport() && Event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent *>(Event)->modifiers().testFlag(Qt::ControlModifier)) {
        QString word;
        GetEditorWordAtCaret(FDefinition, word);
        if (!word.isEmpty())
            dmSchema()->ShowObjectAssistant(word);
    }
    return TDovEditorForm::eventFilter(Watched, Event);
}
