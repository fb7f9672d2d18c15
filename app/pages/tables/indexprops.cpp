/*
 * Lists the indexes of one table in a read-only grid over an edit buffer and writes them back when
 * the page is applied. LoadFromObject finds the table and LoadBuffer copies each index into a row,
 * with its fields in a child collection. Adding and editing go through ShowIndexDialog, which
 * writes into the buffered row. SaveToObject checks the names, applies the buffer to the real
 * collection and loads it again, while ObjectChanged takes in indexes added or deleted elsewhere.
 * Code here reads a row's fields as child 0, so a row needs its field child before its fields are
 * loaded.
 */
#include "app/pages/tables/indexprops.h"

#include "app/common/appimages.h"
#include "app/document/document.h"
#include "app/pages/pagecommon.h"
#include "app/pages/pagemessages.h"
#include "app/pages/tables/indexdialog.h"

#include "rtl/text/exceptions.h"
#include "schema/model/core/schemamessages.h"
#include "schema/model/objects/indexdefinition.h"
#include "schema/model/objects/tabledefinition.h"
#include "ui/controls/action.h"
#include "ui/editors/editor.h"
#include "ui/editors/editoractions.h"
#include "ui/grids/collectionview.h"
#include "ui/grids/columns.h"
#include "ui/grids/gridhelpers.h"
#include "ui/grids/objectview.h"
#include "ui/grids/propitems.h"
#include "ui/props/nodecollection.h"
#include "ui/props/properties.h"

#include <QAbstractEventDispatcher>
#include <QMenu>
#include <QSet>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

const QString SIndexProps = QStringLiteral("DovIndexProps");
const QString SIndexesCaption = QStringLiteral("Indexes");

// Describes one grid column. The constructor creates the columns from Name alone, and LoadBuffer
// finds them by that name to set the rest. A Width of 0 asks for automatic width: Name gets a
// fixed 150, while DisplayFields stretches.
struct TIndexColumn
{
    const char *Name;
    const char *Caption;
    int Width;
    TDovEditType EditType;
};
// The same names stand in capitals in the list LoadBuffer passes to BindCollection, so a new
// column has to be added in both places.
const TIndexColumn IndexColumns[] = {{"Name", "Name", 150, etNone},
                                     {"DisplayFields", "Fields", 0, etDialogOnly},
                                     {"PrimaryKey", "Primary", 60, etCheck},
                                     {"Unique", "Unique", 60, etCheck}};

} // namespace

TfrmIndicesProps::TfrmIndicesProps(QWidget *Parent)
    : TDovEditorForm(Parent),
      FBuffer(std::make_unique<TANodeCollection>(QStringLiteral("Indices"), nullptr, nullptr))
{
    setObjectName(QStringLiteral("frmIndicesProps"));
    setWindowTitle(QStringLiteral("Indices"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    FGrid = new TDovCollectionView(splitter);
    FGrid->setObjectName(QStringLiteral("edtIndices"));
    FGrid->SetCaption(QStringLiteral("Indices:"));
    SetListGridOptions(FGrid);
    FGrid->SetNumberedRow(nrAscending);
    // The grid adds no rows by itself; a new index comes from AddIndex, which can take the row
    // back when the dialog is cancelled.
    FGrid->SetAutoAddRow(arNone);
    FGrid->SetReadOnly(true);
    for (const TIndexColumn &column : IndexColumns)
        FGrid->Columns()->Add()->SetName(QString::fromLatin1(column.Name));
    // Gives each row the grid creates its field child. Rows loaded from the table get theirs in
    // LoadBuffer instead.
    FGrid->OnNewCollectionItem = [](QObject *Item) {
        if (auto *row = qobject_cast<TANodeCollectionItem *>(Item))
            AddFieldBuffer(row);
    };
    FGrid->OnDrawMarker = [this](TDovCollectionView *, QPainter &Canvas, int ARow,
                                 const QRect &Rect) {
        const auto *row = qobject_cast<TANodeCollectionItem *>(FGrid->GetItem(ARow));
        if (row)
            DrawSchemaIcon(Canvas, Rect,
                           IsTrueText(row->GetNode().GetValue(SPropPrimaryKey)) ? PrimaryIndexImage
                                                                                : IndexImage);
    };
    // The dialog writes straight into the row, so the cell text passed in is left untouched and
    // false is returned.
    FGrid->OnExecDialog = [this](TDovCollectionView *, int, int, QString &) {
        EditIndex();
        return false;
    };
    OnGridDoubleClick(FGrid, [this] { EditIndex(); });
    FView = new TDovObjectView(splitter);
    FView->setObjectName(QStringLiteral("ovIndexProps"));
    FView->SetCaption(QStringLiteral("Index Field Properties"));
    FView->SetShowOptions(FView->ShowOptions() | soCaption);
    // Both values already show as check columns in the grid.
    FView->SetHiddenProps(QStringLiteral("PRIMARYKEY;UNIQUE;"));
    FGrid->SetObjectView(FView);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);

    auto *popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("popIndices"));
    popup->addAction(AddPageAction(
        this, "actAddIndex", QStringLiteral("Add Index"), QStringLiteral("Add a Index"), aiNewIndex,
        QKeySequence(Qt::CTRL | Qt::Key_Insert), [this] { AddIndex(); }));
    popup->addAction(AddPageAction(
        this, "actEditIndex", QStringLiteral("Edit Index"), QStringLiteral("Edit Selected Index"),
        aiEditIndex, QKeySequence(Qt::CTRL | Qt::Key_Return), [this] { EditIndex(); }));
    popup->addAction(AddPageAction(this, "actDelIndex", QStringLiteral("Delete Index"),
                                   QStringLiteral("Delete Selected Index"), aiDeleteItem,
                                   QKeySequence(Qt::CTRL | Qt::Key_Delete),
                                   [this] { DeleteIndex(); }));
    FGrid->SetPopupMenu(popup);
    FGrid->OnConfirm = AskYesNo;
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(FGrid);
    // The signal comes whenever the event loop is about to wait, so the actions follow the row
    // count without any command having to refresh them. UpdateActions therefore runs very often
    // and must stay cheap.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &TfrmIndicesProps::UpdateActions);
}

TfrmIndicesProps::~TfrmIndicesProps()
{
    // The buffer, a member, goes before the child widgets do, so both are detached from it here.
    FGrid->SetObjectView(nullptr);
    FView->SetInstance(nullptr);
    FGrid->SetCollection(nullptr);
}

bool TfrmIndicesProps::CanEditClass(const QMetaObject *AClass)
{
    // The page opens for the whole collection or for a single index. The comparison is exact, so a
    // class derived from either would not match.
    return AClass == &TIndexDefinitions::staticMetaObject ||
           AClass == &TIndexDefinition::staticMetaObject;
}

int TfrmIndicesProps::GetImageIndex()
{
    return aiTable;
}

QAction *TfrmIndicesProps::Action(const QString &Name) const
{
    return FindPageAction(this, Name);
}

TIndexDefinitions *TfrmIndicesProps::GetIndexes() const
{
    // Gives null unless the edited object is the collection itself, which is why LoadFromObject
    // replaces a single index by its collection before calling this.
    return qobject_cast<TIndexDefinitions *>(GetEditedObject());
}

void TfrmIndicesProps::AddFieldBuffer(TANodeCollectionItem *Row)
{
    // Adds a child without looking for an existing one, so it is meant to be called once per row.
    Row->AddChildCollection(SPropIndexFields, PageProps(SIndexFieldPropsSet));
}

void TfrmIndicesProps::SetCaption()
{
    setWindowTitle(STableCaption.arg(FTable->GetDisplayName()) + QStringLiteral(" - ") +
                   SIndexesCaption);
}

void TfrmIndicesProps::LoadBuffer()
{
    TIndexDefinitions *indexes = GetIndexes();
    TDovProperties *props = PageProps(SIndexProps);
    // Grid and buffer are separated while the rows are replaced; BindCollection below joins them
    // again.
    FGrid->SetCollection(nullptr);
    FBuffer->SetProps(props);
    FBuffer->LoadFromCollection(indexes, QString());
    FBuffer->OnApplyError = ApplyErrorReporter(this);
    for (int i = 0; i < FBuffer->Count(); ++i) {
        TANodeCollectionItem *row = FBuffer->GetItem(i);
        AddFieldBuffer(row);
        // Pairs buffer row and index by position, so it depends on the rows having been loaded in
        // the collection's order and on the field child being the row's first.
        row->GetChild(0)->LoadFromCollection(indexes->GetItem(i)->GetIndexFields(), QString());
    }
    FView->LoadProperties(nullptr, props);
    FGrid->BindCollection(FBuffer.get(), props,
                          QStringLiteral("NAME;DISPLAYFIELDS;PRIMARYKEY;UNIQUE;"));
    for (const TIndexColumn &layout : IndexColumns) {
        auto *column = static_cast<TDovColumn *>(
            FindGridItem(FGrid->Columns(), QString::fromLatin1(layout.Name)));
        column->SetCaption(QString::fromLatin1(layout.Caption));
        column->SetReadOnly(true);
        column->SetEditType(layout.EditType);
        column->SetAutoWidth(layout.Width == 0);
        if (layout.Width > 0)
            column->SetWidthQuietly(layout.Width);
    }
    FGrid->LayoutChanged();
    // The choices come from the current table, so they are set on each load, after LoadProperties
    // has given the view its items. The test allows for a view without that item.
    if (TDovPropItem *fields = FView->Props()->FindItem(QStringLiteral("Fields")))
        fields->SetValueList(TableFieldNames(FTable));
    FView->setVisible(FView->GetRowCount() > 0);
}

void TfrmIndicesProps::LoadFromObject()
{
    SetHelpContext(HelpTopic);
    QObject *edited = GetEditedObject();
    if (!edited)
        return;
    int current = -1;
    // Opened on a single index, the page edits the whole collection and remembers the position.
    // The index at position 2 leads to row 2 being selected once the buffer is filled.
    if (auto *index = qobject_cast<TIndexDefinition *>(edited)) {
        current = index->Index();
        SetEditedObject(index->Collection());
    }
    TIndexDefinitions *indexes = GetIndexes();
    FTable = indexes ? indexes->GetTableDef() : nullptr;
    if (!FTable)
        throw Exception(STableNotExists);
    LoadBuffer();
    if (current >= 0)
        FGrid->SelectItem(FBuffer->GetItem(current));
    SetCaption();
    // Loading and selecting are not edits, so whatever they marked is cleared.
    FGrid->SetModified(false);
    FView->SetModified(false);
}

void TfrmIndicesProps::Validate() const
{
    QSet<QString> names;
    for (int i = 0; i < FBuffer->Count(); ++i) {
        const QString name = FBuffer->GetItem(i)->GetNode().GetValue(SPropName).trimmed();
        // Rows without a name are passed over, so several of them do not count as duplicates of
        // each other.
        if (name.isEmpty())
            continue;
        // Names are compared trimmed and in upper case, so "ix_a" and " IX_A" collide.
        if (names.contains(name.toUpper()))
            throw EDatabaseError(SDuplicateName.arg(QStringLiteral("Index"), name));
        names.insert(name.toUpper());
    }
}

bool TfrmIndicesProps::SaveToObject()
{
    // Brings a cell still being edited into the buffer before it is checked and applied.
    ApplyCellEdits(this);
    TIndexDefinitions *indexes = GetIndexes();
    if (!FTable || !indexes)
        throw Exception(STableNotExists);
    // Comes before ApplyToCollection, so a duplicate name raises while the table's indexes are
    // still unchanged.
    Validate();
    // The position is kept, not the row, because LoadBuffer below rebuilds the rows. It is tested
    // against the new count, which may be smaller.
    const int current = FGrid->GetCurItem() ? FGrid->GetCurItem()->Index() : -1;
    const bool applied = FBuffer->ApplyToCollection(indexes, nullptr);
    FGrid->SetModified(false);
    FView->SetModified(false);
    NotifyChange(indexes, nkRefresh, QString());
    // The rows mirror the written indexes and their fields again.
    LoadBuffer();
    if (current >= 0 && current < FBuffer->Count())
        FGrid->SelectItem(FBuffer->GetItem(current));
    FGrid->SetModified(false);
    FView->SetModified(false);
    SetCaption();
    return applied;
}

void TfrmIndicesProps::ClearEditor()
{
    // View and grid let go of the rows before Clear removes them. With FTable null, ObjectChanged
    // ignores later notifications.
    FView->SetInstance(nullptr);
    FGrid->SetCollection(nullptr);
    FBuffer->Clear();
    FTable = nullptr;
    TDovEditorForm::ClearEditor();
}

bool TfrmIndicesProps::GetModified()
{
    if (FGrid->GetModified() || FView->GetModified())
        return true;
    // The index dialog writes to the nodes directly, even to other rows when it moves the primary
    // key, so the rows are asked as well as the grid and the view.
    for (int i = 0; i < FBuffer->Count(); ++i)
        if (FBuffer->GetItem(i)->GetNode().Modified)
            return true;
    return false;
}

bool TfrmIndicesProps::ContainsObject(QObject *AObject)
{
    const auto *index = qobject_cast<TIndexDefinition *>(AObject);
    // GetIndexes is tested first, because an index without a collection would otherwise match a
    // page that has none: null would equal null.
    return index && GetIndexes() && index->Collection() == GetIndexes();
}

QObject *TfrmIndicesProps::GetCurrentObject()
{
    // A buffer row is not handed out as the current object. Where the source is missing or is the
    // row itself, the table is returned.
    if (QObject *source = FGrid->GetCurSourceItem(); source && source != FGrid->GetCurItem())
        return source;
    return FTable;
}

bool TfrmIndicesProps::ObjectChanged(QObject *AObject, TObjectNotifyKind Kind)
{
    if (!AObject || !FTable)
        return false;
    if (AObject == FTable || AObject == GetIndexes()) {
        // For the table or its collection only deletion needs action. The flags are cleared first,
        // so no pending edits are left to hold up the closing.
        if (Kind == nkDeleted) {
            FGrid->SetModified(false);
            FView->SetModified(false);
            CloseWithoutAsking(this);
        }
        return true;
    }
    auto *index = qobject_cast<TIndexDefinition *>(AObject);
    if (!index || index->Collection() != GetIndexes())
        return false;
    // The row is looked up by the index it came from. A deletion with no row, or an addition that
    // already has one, changes nothing, so no index is listed twice.
    TANodeCollectionItem *row = FBuffer->FindBySource(index);
    if (Kind == nkDeleted && row) {
        FGrid->DeleteItem(row);
    } else if (Kind == nkAdded && !row) {
        auto *added = static_cast<TANodeCollectionItem *>(FBuffer->Add());
        added->LoadFromItem(index);
        added->GetChild(0)->LoadFromCollection(index->GetIndexFields(), QString());
        FGrid->ReloadRows();
    }
    return true;
}

QAction *TfrmIndicesProps::GetAction(const QString &Name, QAction *Default)
{
    if (Name == SActionNew)
        return Action(QStringLiteral("actAddIndex"));
    if (Name == SActionEdit)
        return Action(QStringLiteral("actEditIndex"));
    if (Name == SActionDelete)
        return Action(QStringLiteral("actDelIndex"));
    // The two find actions keep the caller's default; any other name gives null.
    return Name == SActionFindSchema || Name == SActionFindDiagram ? Default : nullptr;
}

void TfrmIndicesProps::AddIndex()
{
    // The row must exist before the dialog opens, since the dialog edits a buffered row. Cancel
    // deletes it again, and the grid is marked modified only after OK.
    auto *row = static_cast<TANodeCollectionItem *>(FGrid->AddItem(true));
    if (!row)
        return;
    FGrid->SelectItem(row);
    if (ShowIndexDialog(FTable, row)) {
        FGrid->SetModified(true);
        FGrid->ReloadRows();
    } else {
        FGrid->DeleteItem(row);
    }
}

void TfrmIndicesProps::EditIndex()
{
    auto *row = static_cast<TANodeCollectionItem *>(FGrid->GetCurItem());
    if (row && ShowIndexDialog(FTable, row)) {
        FGrid->SetModified(true);
        FGrid->ReloadRows();
        // The dialog changed the row behind the view's back, so the view has to read its values
        // again.
        FView->RefreshProps(true, true);
    }
}

void TfrmIndicesProps::DeleteIndex()
{
    if (FGrid->GetCurItem())
        FGrid->DeleteCurItem(SDeleteSelectedIndex);
}

void TfrmIndicesProps::UpdateActions()
{
    // Add Index is left out because it needs no existing row.
    const bool rows = FBuffer->Count() > 0;
    Action(QStringLiteral("actEditIndex"))->setEnabled(rows);
    Action(QStringLiteral("actDelIndex"))->setEnabled(rows);
}
