/*
 * Lists a table's triggers in a read-only grid bound directly to the table's own trigger
 * collection, so the page holds no copy that would need saving. The popup menu and the actions
 * given out by GetAction share the same New, Edit and Delete commands, which pass the work on to
 * dmSchema(). The page opens on a collection or on a single trigger; LoadFromObject turns the
 * second case into the first and selects that trigger. FTable is set on loading and reset by
 * ClearEditor, and while it is null ObjectChanged ignores notifications.
 */
#include "app/pages/tables/triggers.h"

#include "app/common/appimages.h"
#include "app/document/document.h"
#include "app/pages/pagecommon.h"
#include "app/pages/pagemessages.h"
#include "app/pages/tables/triggerprops.h"

#include "diagram/document/diagram.h"
#include "rtl/text/exceptions.h"
#include "schema/model/objects/tabledefinition.h"
#include "schema/model/objects/triggerdefinition.h"
#include "ui/controls/action.h"
#include "ui/editors/editoractions.h"
#include "ui/grids/collectionview.h"
#include "ui/grids/columns.h"
#include "ui/props/properties.h"

#include <QAbstractEventDispatcher>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString STriggersCaption = QStringLiteral("Triggers");

struct TTriggerColumn
{
    const char *Name;
    const char *Caption;
    int Width;
};
// LoadFromObject looks up the TriggerType column by the name given here, so the two must stay the
// same.
const TTriggerColumn TriggerColumns[] = {
    {"Name", "Name", 160}, {"TriggerWhen", "When", 200}, {"TriggerType", "Type", 120}};

} // namespace

TfrmTriggers::TfrmTriggers(QWidget *Parent) : TDovEditorForm(Parent)
{
    setObjectName(QStringLiteral("frmTriggers"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    FGrid = new TDovCollectionView(this);
    FGrid->setObjectName(QStringLiteral("edtTriggers"));
    FGrid->SetCaption(QStringLiteral("Triggers:"));
    SetListGridOptions(FGrid);
    FGrid->SetNumberedRow(nrAscending);
    FGrid->SetAutoAddRow(arNone);
    FGrid->SetReadOnly(true);
    for (const TTriggerColumn &column : TriggerColumns) {
        TDovColumn *added = FGrid->Columns()->Add();
        added->SetName(QString::fromLatin1(column.Name));
        added->SetCaption(QString::fromLatin1(column.Caption));
        added->SetReadOnly(true);
        added->SetWidthQuietly(column.Width);
    }
    FGrid->OnDrawMarker = [](TDovCollectionView *, QPainter &Canvas, int, const QRect &Rect) {
        DrawSchemaIcon(Canvas, Rect, TriggerImage);
    };
    // The zero timer puts the refresh off until control is back in the event loop, after the grid
    // has finished its move. With the page as context object, the call is dropped if the page is
    // destroyed first.
    FGrid->OnRowMoved = [this](TDovCollectionView *, int, int, bool &) {
        QTimer::singleShot(0, this, [this] { GridChanged(); });
    };
    OnGridDoubleClick(FGrid, [this] { EditTrigger(); });
    layout->addWidget(FGrid, 1);

    auto *popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("popTriggers"));
    popup->addAction(AddPageAction(this, "actNewTrigger", QStringLiteral("New Trigger"), QString(),
                                   aiNewTrigger, QKeySequence(Qt::CTRL | Qt::Key_Insert),
                                   [this] { NewTrigger(); }));
    popup->addAction(AddPageAction(
        this, "actEditTrigger", QStringLiteral("Edit Trigger"), QString(), aiEditTrigger,
        QKeySequence(Qt::CTRL | Qt::Key_Return), [this] { EditTrigger(); }));
    popup->addAction(AddPageAction(this, "actDeleteTrigger", QStringLiteral("Delete Trigger"),
                                   QString(), aiDeleteItem, QKeySequence(Qt::CTRL | Qt::Key_Delete),
                                   [this] { DeleteTrigger(); }));
    FGrid->SetPopupMenu(popup);
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(FGrid);
    // The dispatcher emits this signal each time the event loop is about to wait, so the actions
    // are brought up to date whenever the application goes idle. It can fire before a table is
    // loaded, which is why UpdateActions has to cope with having no triggers.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &TfrmTriggers::UpdateActions);
}

// The grid is a child widget and outlives this destructor body, so it lets go of the collection
// here and not during its own destruction.
TfrmTriggers::~TfrmTriggers()
{
    FGrid->SetCollection(nullptr);
}

bool TfrmTriggers::CanEditClass(const QMetaObject *AClass)
{
    return AClass == &TTriggerDefinitions::staticMetaObject ||
           AClass == &TTriggerDefinition::staticMetaObject;
}

int TfrmTriggers::GetImageIndex()
{
    return aiTable;
}

QAction *TfrmTriggers::Action(const QString &Name) const
{
    return FindPageAction(this, Name);
}

TTriggerDefinitions *TfrmTriggers::GetTriggers() const
{
    return qobject_cast<TTriggerDefinitions *>(GetEditedObject());
}

// Null when the current row holds no trigger; the commands check for this.
TTriggerDefinition *TfrmTriggers::CurrentTrigger() const
{
    return qobject_cast<TTriggerDefinition *>(FGrid->GetCurItem());
}

void TfrmTriggers::LoadFromObject()
{
    SetHelpContext(HelpTopic);
    QObject *edited = GetEditedObject();
    if (!edited)
        return;
    // Stays null when the page was opened on the collection. For a single trigger the edited
    // object is switched to its collection, because GetTriggers casts the edited object and would
    // otherwise find nothing. The trigger is remembered for the selection below.
    auto *selected = qobject_cast<TTriggerDefinition *>(edited);
    if (selected)
        SetEditedObject(selected->Collection());
    TTriggerDefinitions *triggers = GetTriggers();
    FTable = triggers ? triggers->GetTableDef() : nullptr;
    if (!FTable)
        throw Exception(STableNotExists);
    FGrid->SetCollection(triggers);
    // The kind reads as the trigger properties name it ("ServerSide"); the
    // column keeps its caption and stays read-only.
    if (TDovProperties *props = PageProps(STriggerProps)) {
        auto *type = static_cast<TDovColumn *>(
            FindGridItem(FGrid->Columns(), QStringLiteral("TriggerType")));
        const QString caption = type->Caption();
        type->SetPropInfo(props->FindProp(QStringLiteral("TriggerType")));
        type->SetCaption(caption);
        type->SetReadOnly(true);
    }
    // Selecting has to wait until the grid has its collection, since before that there is no row
    // for the trigger.
    if (selected)
        FGrid->SelectItem(selected);
    setWindowTitle(STableCaption.arg(FTable->GetDisplayName()) + QStringLiteral(" - ") +
                   STriggersCaption);
}

void TfrmTriggers::ClearEditor()
{
    FGrid->SetCollection(nullptr);
    FTable = nullptr;
    TDovEditorForm::ClearEditor();
}

// Only deletions matter here. Losing the table or its collection closes the page, while losing one
// trigger of this collection reloads the rows. A trigger that belongs to another table gives
// false.
bool TfrmTriggers::ObjectChanged(QObject *AObject, TObjectNotifyKind Kind)
{
    if (!AObject || !FTable || Kind != nkDeleted)
        return false;
    if (AObject == FTable || AObject == GetTriggers()) {
        CloseWithoutAsking(this);
        return true;
    }
    auto *trigger = qobject_cast<TTriggerDefinition *>(AObject);
    if (!trigger || trigger->Collection() != GetTriggers())
        return false;
    FGrid->ReloadRows();
    return true;
}

// True for the listed collection itself, but not for its table or for a single trigger in it.
bool TfrmTriggers::ContainsObject(QObject *AObject)
{
    return AObject && AObject == GetTriggers();
}

QObject *TfrmTriggers::GetCurrentObject()
{
    return CurrentTrigger();
}

QAction *TfrmTriggers::GetAction(const QString &Name, QAction *Default)
{
    if (Name == SActionNew)
        return Action(QStringLiteral("actNewTrigger"));
    if (Name == SActionEdit)
        return Action(QStringLiteral("actEditTrigger"));
    if (Name == SActionDelete)
        return Action(QStringLiteral("actDeleteTrigger"));
    return Name == SActionFindSchema || Name == SActionFindDiagram ? Default : nullptr;
}

// Reached when a row has been moved. The diagram may be absent, but the document is marked as
// modified either way.
void TfrmTriggers::GridChanged()
{
    if (TDiagram *diagram = dmSchema()->Diagram())
        diagram->Refresh();
    dmSchema()->SetModified();
}

// The grid adds the item to the collection it shows, and the new trigger is then handed to the
// document. If no trigger comes back, nothing more happens.
void TfrmTriggers::NewTrigger()
{
    auto *trigger = qobject_cast<TTriggerDefinition *>(FGrid->AddItem(false));
    if (trigger)
        dmSchema()->AddNewObject(trigger, true);
}

void TfrmTriggers::EditTrigger()
{
    if (TTriggerDefinition *trigger = CurrentTrigger())
        dmSchema()->EditObject(trigger, true);
}

// The rows are reloaded only when DeleteObject reports success, so a refused deletion leaves the
// list as it is.
void TfrmTriggers::DeleteTrigger()
{
    TTriggerDefinition *trigger = CurrentTrigger();
    if (trigger && dmSchema()->DeleteObject(trigger, true, true, true, true))
        FGrid->ReloadRows();
}

// Edit and Delete depend on the number of triggers, not on the current row: with three triggers
// and no current one they are still enabled, and the commands then do nothing. New is not touched
// here.
void TfrmTriggers::UpdateActions()
{
    const bool rows = GetTriggers() && GetTriggers()->Count() > 0;
    Action(QStringLiteral("actEditTrigger"))->setEnabled(rows);
    Action(QStringLiteral("actDeleteTrigger"))->setEnabled(rows);
}
