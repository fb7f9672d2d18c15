/*
 * Edits one trigger, with its SQL definition in a text editor and its other properties in a grid
 * beside it. Loading asks the engine profile of the trigger's schema whether a definition is a
 * whole statement. FParsedDefinition keeps the answer, which decides both which properties are
 * private in the grid and where WriteDefinition takes the name from. SaveToObject writes the
 * definition first, then applies the node, then brings the editor in line with what the trigger
 * holds. Editor and grid each have a modified flag, and the two are cleared together.
 */
#include "app/pages/tables/triggerprops.h"

#include "app/common/appimages.h"
#include "app/common/editorcommon.h"
#include "app/common/editorsettings.h"
#include "app/document/document.h"
#include "app/document/editactionlist.h"
#include "app/document/fileactions.h"
#include "app/pages/pagecommon.h"
#include "app/pages/pagemessages.h"

#include "rtl/text/exceptions.h"
#include "schema/ddl/ddlparser.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/tabledefinition.h"
#include "schema/model/objects/triggerdefinition.h"
#include "tools/sqleditor/editorinstall.h"
#include "tools/sqleditor/syntaxhighlighter.h"
#include "ui/editors/editor.h"
#include "ui/editors/editoractions.h"
#include "ui/grids/objectview.h"
#include "ui/props/properties.h"
#include "ui/props/propinfo.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

const QString STriggerCaption = QStringLiteral("Trigger: %1.%2");
// The properties a whole statement gives.
const char *const ParsedProps[] = {"Name",      "TriggerType", "TriggerActive",
                                   "OnDeleted", "OnUpdated",   "OnInserted"};

// Walks back from the end over white space, so nine visible characters followed by a space and a
// newline go from length 11 to 9. A text of blanks alone gives an empty string.
QString WithoutTrailingBlanks(const QString &Text)
{
    qsizetype end = Text.size();
    while (end > 0 && Text.at(end - 1).isSpace())
        --end;
    return Text.left(end);
}

} // namespace

TfrmTriggerProps::TfrmTriggerProps(QWidget *Parent) : TDovEditorForm(Parent)
{
    setObjectName(QStringLiteral("frmTriggerProps"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    FDefinition = new QPlainTextEdit(splitter);
    FDefinition->setObjectName(QStringLiteral("edtDefinition"));
    InstallSyntaxEditor(this, FDefinition, skSQL, false, {EditorSettings(), {}});
    FView =
        AddPropertyPanel(splitter, QStringLiteral("ovTriggerProps"), QStringLiteral("Additional"));
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);
    FDefinition->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FDefinition, &QWidget::customContextMenuRequested, this, [this](const QPoint &At) {
        QMenu menu(this);
        const TEditActionList *actions = dmSchema()->EditActions();
        menu.addAction(actions->ObjFileOpen);
        menu.addAction(actions->ObjFileSave);
        menu.exec(FDefinition->mapToGlobal(At));
    });
    // A QPlainTextEdit receives its mouse events on the viewport, so a filter on the editor itself
    // would miss the double-click.
    FDefinition->viewport()->installEventFilter(this);
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(FDefinition);
}

// The grid is a child widget, which Qt destroys in the base destructor, after the FNode member is
// gone. It is detached here while both still exist.
TfrmTriggerProps::~TfrmTriggerProps()
{
    FView->SetInstance(nullptr);
}

// Compares the exact class, so a class derived from TTriggerDefinition is not accepted.
bool TfrmTriggerProps::CanEditClass(const QMetaObject *AClass)
{
    return AClass == &TTriggerDefinition::staticMetaObject;
}

int TfrmTriggerProps::GetImageIndex()
{
    return aiEditTrigger;
}

TTriggerDefinition *TfrmTriggerProps::GetTrigger() const
{
    return qobject_cast<TTriggerDefinition *>(GetEditedObject());
}

void TfrmTriggerProps::SetCaption()
{
    const TTriggerDefinition *trigger = GetTrigger();
    const TTableDefinition *table = trigger ? trigger->GetTableDef() : nullptr;
    setWindowTitle(
        STriggerCaption.arg(table ? table->GetName() : QString(), trigger->GetDisplayName()));
}

void TfrmTriggerProps::LoadFromObject()
{
    SetHelpContext(HelpTopic);
    TTriggerDefinition *trigger = GetTrigger();
    if (!trigger)
        return;
    SetCaption();
    const TDatabaseSchema *schema = trigger->GetSchema();
    // Without a schema or a known engine the profile stays null. FParsedDefinition then becomes
    // false, and the name is taken from the grid on save.
    const TEngineProfilePtr profile =
        schema ? FindEngineProfile(schema->GetTargetDB()) : TEngineProfilePtr();
    if (profile)
        SetEditorEngineProfile(FDefinition, *profile);
    FDefinition->setPlainText(trigger->GetDefinition());
    FParsedDefinition = profile && profile->Triggers();
    TDovProperties *props = PageProps(STriggerProps);
    FNode.LoadFromItem(trigger, props, QString());
    // The flag is set either way, not just turned on, so a property set marked private for one
    // engine shows these properties again for another. This happens before LoadNode, which takes
    // the same set.
    for (const char *name : ParsedProps)
        if (TDovPropInfo *info = props->FindProp(QString::fromLatin1(name)))
            info->SetFlag(pfPrivate, FParsedDefinition);
    FView->LoadNode(trigger, &FNode, props);
    FView->RefreshProps(true, false);
    FView->SetModified(false);
    SetEditorModified(FDefinition, false);
    FDefinition->setFocus();
}

// With a parsed definition the name comes out of the text and is copied back to the grid;
// otherwise the name comes from the grid and the text is stored as it stands.
void TfrmTriggerProps::WriteDefinition(TTriggerDefinition *Trigger)
{
    const QString oldName = Trigger->GetName();
    const QString oldDefinition = Trigger->GetDefinition();
    const QString text = FDefinition->toPlainText();
    if (FParsedDefinition) {
        // The parser leaves the trigger as it was when the text is no trigger.
        ParseObjectDefinition(Trigger, text);
        FView->UpdateValue(SPropName, Trigger->GetName(), 0);
        // The node needs the parsed name too, because SaveToObject applies the node right after
        // this and would otherwise work with the name loaded earlier.
        FNode.SetValue(SPropName, Trigger->GetName());
    } else {
        const QString name = FView->GetValue(SPropName);
        if (name.trimmed().isEmpty())
            throw Exception(SEnterTriggerName);
        // An unchanged name skips validation. ValidateName runs before anything is written, so if
        // it raises, the trigger has not been touched.
        if (name != oldName) {
            Trigger->ValidateName(name);
            Trigger->SetName(name);
        }
        Trigger->SetDefinition(text);
    }
    // A parsed name is known only after parsing, so this check for a blank name has to follow the
    // write.
    if (Trigger->GetName().trimmed().isEmpty()) {
        Trigger->SetName(oldName);
        Trigger->SetDefinition(oldDefinition);
        throw Exception(SEnterTriggerName);
    }
}

// Open cell edits are applied first so that their text counts. If WriteDefinition raises, nothing
// after it runs, and the modified flags are not cleared.
bool TfrmTriggerProps::SaveToObject()
{
    ApplyCellEdits(this);
    TTriggerDefinition *trigger = GetTrigger();
    if (!trigger)
        return true;
    WriteDefinition(trigger);
    const bool applied = FNode.ApplyToItem(trigger, nullptr, ApplyErrorReporter(this));
    // Replacing the text would reset the caret and the undo history, so it is done only when the
    // trigger's definition differs by more than trailing blanks. An extra newline at the end
    // leaves the editor alone.
    if (WithoutTrailingBlanks(FDefinition->toPlainText()) !=
        WithoutTrailingBlanks(trigger->GetDefinition()))
        FDefinition->setPlainText(trigger->GetDefinition());
    FView->BindNode(trigger, &FNode);
    FView->SetModified(false);
    SetEditorModified(FDefinition, false);
    NotifyChange(trigger, nkChanged, SPropName);
    SetCaption();
    return applied;
}

void TfrmTriggerProps::ClearEditor()
{
    FView->BindNode(nullptr, nullptr);
    TDovEditorForm::ClearEditor();
}

bool TfrmTriggerProps::GetModified()
{
    return GetEditorModified(FDefinition) || FView->GetModified();
}

// The trigger's table and collection are watched as well as the trigger itself. On deletion both
// modified flags are cleared before the page closes.
bool TfrmTriggerProps::ObjectChanged(QObject *AObject, TObjectNotifyKind Kind)
{
    TTriggerDefinition *trigger = GetTrigger();
    if (!AObject || !trigger)
        return false;
    if (AObject != trigger && AObject != trigger->GetTableDef() && AObject != trigger->Collection())
        return false;
    if (Kind == nkDeleted) {
        FView->SetModified(false);
        SetEditorModified(FDefinition, false);
        CloseWithoutAsking(this);
    }
    return true;
}

// Save and Open lead to the same object file actions as the editor's context menu. The two find
// actions keep their default, and other names give null.
QAction *TfrmTriggerProps::GetAction(const QString &Name, QAction *Default)
{
    if (Name == SActionSave)
        return dmSchema()->EditActions()->ObjFileSave;
    if (Name == SActionOpen)
        return dmSchema()->EditActions()->ObjFileOpen;
    return Name == SActionFindSchema || Name == SActionFindDiagram ? Default : nullptr;
}

// The caret's y comes first, then its x, each padded to a width of four.
QString TfrmTriggerProps::GetStatusText()
{
    QPoint caret;
    GetEditorCaretXY(FDefinition, caret);
    return QString::asprintf(" %4d:%4d", caret.y(), caret.x());
}

// The filter sees the event before the editor does, when the first click has already placed the
// caret on the word. The event still goes on to the base class, so the normal double-click
// handling is kept.
bool TfrmTriggerProps::eventFilter(QObject *Watched, QEvent *Event)
{
    // Ctrl+double-click shows the object under the caret in the assistant.
    if (Watched == FDefinition->viewport() && Event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent *>(Event)->modifiers().testFlag(Qt::ControlModifier)) {
        QString word;
        GetEditorWordAtCaret(FDefinition, word);
        if (!word.isEmpty())
            RunCommand(this, [word] { dmSchema()->ShowObjectAssistant(word); });
    }
    return TDovEditorForm::eventFilter(Watched, Event);
}
