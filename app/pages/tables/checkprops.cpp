/*
 * Edits the check constraints of a table on a copy. Loading fills FBuffer from the real
 * collection, the grid and the property panel both work on the buffer's rows, and saving checks
 * the names and then applies the buffer to the collection. LoadFromObject has to run first,
 * because it sets FTable and binds the views; ClearEditor takes both away again. A constraint
 * added or deleted elsewhere reaches the page through ObjectChanged, which adjusts the matching
 * row and leaves the other rows alone.
 */
#include "app/pages/tables/checkprops.h"

#include "app/common/appimages.h"
#include "app/document/document.h"
#include "app/pages/pagecommon.h"
#include "app/pages/pagemessages.h"

#include "diagram/document/diagram.h"
#include "rtl/text/exceptions.h"
#include "schema/model/core/schemamessages.h"
#include "schema/model/objects/relationship.h"
#include "schema/model/objects/tabledefinition.h"
#include "ui/controls/action.h"
#include "ui/editors/editoractions.h"
#include "ui/grids/collectionview.h"
#include "ui/grids/columns.h"
#include "ui/grids/gridhelpers.h"
#include "ui/grids/objectview.h"
#include "ui/props/nodecollection.h"
#include "ui/props/properties.h"

#include <QAbstractEventDispatcher>
#include <QMenu>
#include <QSet>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

const QString SCheckProps = QStringLiteral("DovCheckProps");
const QString SCheck = QStringLiteral("Check");
const QString SChecksCaption = QStringLiteral("Check constraints");

} // namespace

// The buffer starts without a property list; LoadFromObject supplies one before it loads any rows.
// The views are built and wired here but bound to the buffer there.
TfrmCheckProps::TfrmCheckProps(QWidget *Parent)
    : TDovEditorForm(Parent),
      FBuffer(std::make_unique<TANodeCollection>(QStringLiteral("Checks"), nullptr, nullptr))
{
    setObjectName(QStringLiteral("frmCheckProps"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    FGrid = new TDovCollectionView(splitter);
    FGrid->setObjectName(QStringLiteral("edtChecks"));
    FGrid->SetCaption(QStringLiteral("Check constraints:"));
    SetListGridOptions(FGrid);
    FGrid->SetShowOptions(FGrid->ShowOptions() | soAlwaysShowEditor);
    FGrid->SetNumberedRow(nrAscending);
    FGrid->SetAutoAddRow(arFirst);
    // Only the names are set here. LoadFromObject finds the columns again by these names to give
    // them captions, widths and the edit type.
    for (const QString &name : {SPropName, SCheck})
        FGrid->Columns()->Add()->SetName(name);
    FGrid->OnNewCollectionItem = [this](QObject *Item) { NewRow(Item); };
    FGrid->OnDrawMarker = [](TDovCollectionView *, QPainter &Canvas, int, const QRect &Rect) {
        DrawSchemaIcon(Canvas, Rect, CheckImage);
    };
    FGrid->OnChanged = [this](TDovGridView *, int, int) { GridChanged(); };
    FGrid->OnConfirm = AskYesNo;
    FView = new TDovObjectView(splitter);
    FView->setObjectName(QStringLiteral("ovCheckProps"));
    FView->SetCaption(QStringLiteral("Constraint Properties"));
    FView->SetShowOptions(FView->ShowOptions() | soCaption);
    // Both properties already have a grid column, so the panel leaves them out.
    FView->SetHiddenProps(QStringLiteral("NAME;CHECK;"));
    FGrid->SetObjectView(FView);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);

    auto *popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("popChecks"));
    popup->addAction(AddPageAction(
        this, "actNewCheck", QStringLiteral("New Check"), QStringLiteral("Add a Check constraint"),
        aiNewCheck, QKeySequence(Qt::CTRL | Qt::Key_Insert), [this] { NewCheck(); }));
    popup->addAction(AddPageAction(this, "actDeleteCheck", QStringLiteral("Delete Check"),
                                   QStringLiteral("Delete Selected Check constraint"), aiDeleteItem,
                                   QKeySequence(Qt::CTRL | Qt::Key_Delete),
                                   [this] { DeleteCheck(); }));
    FGrid->SetPopupMenu(popup);
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(FGrid);
    // The dispatcher emits this whenever the event loop is about to wait, so the action state
    // follows the row count without each operation having to update it.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &TfrmCheckProps::UpdateActions);
}

// The buffer is a member and dies right after this body, while the grid and the panel are child
// widgets that live until the base destructor. They must drop their pointers to it here.
TfrmCheckProps::~TfrmCheckProps()
{
    FGrid->SetObjectView(nullptr);
    FView->SetInstance(nullptr);
    FGrid->SetCollection(nullptr);
}

// The match is on the exact class, so a class derived from either one is not accepted.
bool TfrmCheckProps::CanEditClass(const QMetaObject *AClass)
{
    return AClass == &TTableConstraint::staticMetaObject ||
           AClass == &TTableConstraints::staticMetaObject;
}

int TfrmCheckProps::GetImageIndex()
{
    return aiTable;
}

QAction *TfrmCheckProps::Action(const QString &Name) const
{
    return FindPageAction(this, Name);
}

// Gives null while a single constraint is still the edited object; LoadFromObject swaps in its
// collection before it calls this.
TTableConstraints *TfrmCheckProps::GetChecks() const
{
    return qobject_cast<TTableConstraints *>(GetEditedObject());
}

// Takes either the whole collection or one constraint. For one constraint it keeps the index,
// makes the collection the edited object and selects that row at the end: an index of 2 selects
// buffer item 2. Without an edited object it stops before touching the buffer.
void TfrmCheckProps::LoadFromObject()
{
    SetHelpContext(HelpTopic);
    QObject *edited = GetEditedObject();
    if (!edited)
        return;
    int current = -1;
    if (auto *check = qobject_cast<TTableConstraint *>(edited)) {
        current = check->Index();
        SetEditedObject(check->Collection());
    }
    TTableConstraints *checks = GetChecks();
    FTable = checks ? checks->GetTableDef() : nullptr;
    if (!FTable)
        throw Exception(STableNotExists);
    setWindowTitle(STableCaption.arg(FTable->GetDisplayName()) + QStringLiteral(" - ") +
                   SChecksCaption);
    TDovProperties *props = PageProps(SCheckProps);
    // The grid lets go of the buffer while its rows are replaced, and is bound again once they are
    // loaded.
    FGrid->SetCollection(nullptr);
    FBuffer->SetProps(props);
    FBuffer->LoadFromCollection(checks, QString());
    FBuffer->OnApplyError = ApplyErrorReporter(this);
    FView->LoadProperties(nullptr, props);
    FGrid->BindCollection(FBuffer.get(), props, QStringLiteral("NAME;CHECK;"));
    // The casts are unchecked, so both columns named in the constructor must still exist under
    // those names.
    auto *name = static_cast<TDovColumn *>(FindGridItem(FGrid->Columns(), SPropName));
    name->SetCaption(QStringLiteral("Name"));
    name->SetWidthQuietly(150);
    auto *check = static_cast<TDovColumn *>(FindGridItem(FGrid->Columns(), SCheck));
    check->SetCaption(QStringLiteral("Check"));
    check->SetEditType(etDialog);
    check->SetAutoWidth(true);
    FGrid->LayoutChanged();
    // The index is still -1 when the collection itself was opened, and then no row is picked.
    if (current >= 0)
        FGrid->SelectItem(FBuffer->GetItem(current));
    // Cleared last, so that nothing done while filling the views makes a freshly loaded page count
    // as changed.
    FGrid->SetModified(false);
    FView->SetModified(false);
}

// Stops at the first duplicate by throwing. Names are compared trimmed and without regard to case,
// so "ck_a " and "CK_A" clash. Empty names are skipped, so several constraints may go unnamed.
void TfrmCheckProps::Validate() const
{
    QSet<QString> names;
    for (int i = 0; i < FBuffer->Count(); ++i) {
        const QString name = FBuffer->GetItem(i)->GetNode().GetValue(SPropName).trimmed();
        if (name.isEmpty())
            continue;
        if (names.contains(name.toUpper()))
            throw EDatabaseError(SDuplicateName.arg(QStringLiteral("Constraint"), name));
        names.insert(name.toUpper());
    }
}

// The order matters: pending cell edits go into the buffer first so that Validate sees them, and
// Validate runs before the apply so that a duplicate name leaves the real collection untouched.
bool TfrmCheckProps::SaveToObject()
{
    ApplyCellEdits(this);
    TTableConstraints *checks = GetChecks();
    if (!FTable || !checks)
        throw Exception(STableNotExists);
    Validate();
    const bool applied = FBuffer->ApplyToCollection(checks, nullptr);
    NotifyChange(checks, nkRefresh, QString());
    FGrid->ReloadRows();
    FGrid->SetModified(false);
    FView->SetModified(false);
    return applied;
}

// The views release the rows before the buffer is emptied. With FTable null, NewRow and
// ObjectChanged return early until the next load.
void TfrmCheckProps::ClearEditor()
{
    FView->SetInstance(nullptr);
    FGrid->SetCollection(nullptr);
    FBuffer->Clear();
    FTable = nullptr;
    TDovEditorForm::ClearEditor();
}

bool TfrmCheckProps::GetModified()
{
    return FGrid->GetModified() || FView->GetModified();
}

// The test of GetChecks keeps a constraint without a collection from matching a page without one,
// as two null pointers would compare equal.
bool TfrmCheckProps::ContainsObject(QObject *AObject)
{
    const auto *check = qobject_cast<TTableConstraint *>(AObject);
    return check && GetChecks() && check->Collection() == GetChecks();
}

// When the grid names the row itself as its source, there is no schema object behind it, so the
// table is returned rather than a buffer row.
QObject *TfrmCheckProps::GetCurrentObject()
{
    if (QObject *source = FGrid->GetCurSourceItem(); source && source != FGrid->GetCurItem())
        return source;
    return FTable;
}

// Returns true for the table, its constraint collection and the constraints in it, even when
// nothing had to change, and false for other objects.
bool TfrmCheckProps::ObjectChanged(QObject *AObject, TObjectNotifyKind Kind)
{
    if (!AObject || !FTable)
        return false;
    if (AObject == FTable || AObject == GetChecks()) {
        // With the flags cleared first, GetModified no longer reports changes to a table that is
        // gone.
        if (Kind == nkDeleted) {
            FGrid->SetModified(false);
            FView->SetModified(false);
            CloseWithoutAsking(this);
        }
        return true;
    }
    auto *check = qobject_cast<TTableConstraint *>(AObject);
    if (!check || check->Collection() != GetChecks())
        return false;
    TANodeCollectionItem *row = FBuffer->FindBySource(check);
    // Looking up the row first makes repeated notices harmless: an added constraint that already
    // has a row gets no second one, and a deleted one without a row is ignored.
    if (Kind == nkDeleted && row) {
        FGrid->DeleteItem(row);
    } else if (Kind == nkAdded && !row) {
        static_cast<TANodeCollectionItem *>(FBuffer->Add())->LoadFromItem(check);
        FGrid->ReloadRows();
    }
    return true;
}

// The page's own actions replace New and Delete, the two find commands keep the default passed in,
// and other names get null.
QAction *TfrmCheckProps::GetAction(const QString &Name, QAction *Default)
{
    if (Name == SActionNew)
        return Action(QStringLiteral("actNewCheck"));
    if (Name == SActionDelete)
        return Action(QStringLiteral("actDeleteCheck"));
    return Name == SActionFindSchema || Name == SActionFindDiagram ? Default : nullptr;
}

// Called for a row the grid has just created; it gets a unique name from the constraint template,
// expanded for this table.
void TfrmCheckProps::NewRow(QObject *Item)
{
    auto *row = qobject_cast<TANodeCollectionItem *>(Item);
    if (!row || !FTable)
        return;
    row->MakeUniqueName(SPropName, dmSchema()->ExpandNameTemplate(QStringLiteral("Constraint"),
                                                                  FTable->GetName(), QString(),
                                                                  QString(), QString(), FTable));
}

void TfrmCheckProps::GridChanged()
{
    if (TDiagram *diagram = dmSchema()->Diagram())
        diagram->Refresh();
    dmSchema()->SetModified();
}

void TfrmCheckProps::NewCheck()
{
    FGrid->setFocus();
    FGrid->AddItem(false);
    GridChanged();
}

void TfrmCheckProps::DeleteCheck()
{
    if (FGrid->GetCurItem()) {
        FGrid->DeleteCurItem(SDeleteSelectedCheck);
        GridChanged();
    }
}

// Runs each time the event loop goes idle, so it has to stay cheap.
void TfrmCheckProps::UpdateActions()
{
    Action(QStringLiteral("actDeleteCheck"))->setEnabled(FBuffer->Count() > 0);
}
