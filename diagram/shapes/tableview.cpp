/*
 * Implements the table box of a diagram page: its tie to a schema table, its layout, its mouse
 * handling and the labels of its rows. The box remembers a table name and item ID and looks the
 * table up when needed; once bound, field flags are worked out from it and cached until the table
 * changes. Heights, hit tests and line positions all derive from one stacking of regions, with the
 * fields on top taking the space the others leave. Changes arrive through ItemChanged, which marks
 * the flags stale and may resize the box.
 */
#include "diagram/shapes/tableview.h"

#include "diagram/document/diagram.h"
#include "diagram/document/diagramview.h"
#include "diagram/shapes/relationline.h"
#include "rtl/objects/classregistry.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"

#include <QGuiApplication>

const QString STableExistsOnPage = QStringLiteral("Table %1 already exists on this page");
const QString SProduceSQLIsOff = QStringLiteral("Produce SQL is Off");

namespace {

constexpr int rgFields = int(TDiagramTableView::TViewRegionEx::vrFields);
constexpr int rgRelations = int(TDiagramTableView::TViewRegionEx::vrRelations);
constexpr int rgIndexes = int(TDiagramTableView::TViewRegionEx::vrIndexes);
constexpr int rgTriggers = int(TDiagramTableView::TViewRegionEx::vrTriggers);
constexpr int HH = TDiagramTableView::HeaderHeight;

// The shapes of a diagram document read back from streams, and the schema
// stored inside it.
const bool Registered = [] {
    RegisterClass<TDatabaseSchema>();
    RegisterClass<TDiagramTableView>();
    RegisterClass<TDiagramRelation>();
    return true;
}();

bool AltHeld()
{
    // Asks for the present keyboard state, as GetCursor is passed no modifiers.
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
}

} // namespace

TDiagramTableView::TDiagramTableView(TComponent *AOwner) : TDiagramObject(AOwner)
{
    FWidth = 140;
    FHeight = 140;
    FColor = clWhite;
    FBorderColor = clGray;
}

TDiagramTableView::~TDiagramTableView()
{
    TDiagramPage *page = GetPage();
    TDiagram *diagram = GetDiagram();
    // A copy kept for undo has no owner and knows the page without being on
    // it: no line ends at it.
    if (!page || !Owner() || page->IsDestroying() || (diagram && diagram->IsDestroying()))
        return;
    // Goes backwards and limits the index to the present count, because freeing a line can shrink
    // the list by more than one. If the count falls from 10 to 7 at i = 9, the next index is
    // min(8, 6) = 6.
    for (int i = page->GetObjectCount() - 1; i >= 0;
         i = std::min(i - 1, page->GetObjectCount() - 1))
        if (auto *line = qobject_cast<TDiagramRelation *>(page->GetObject(i));
            line && (line->GetSrcTableView() == this || line->GetDestTableView() == this))
            line->Free();
}

TDatabaseSchema *TDiagramTableView::Schema() const
{
    TDiagram *diagram = GetDiagram();
    return diagram ? qobject_cast<TDatabaseSchema *>(diagram->GetDocument()) : nullptr;
}

QString TDiagramTableView::GetTableName() const
{
    // While bound, the table's own name wins and is copied into FTableName, so a renamed table is
    // still known by its new name once the pointer is gone.
    if (FTable)
        const_cast<TDiagramTableView *>(this)->FTableName = FTable->GetName();
    return FTableName;
}

void TDiagramTableView::SetTableName(const QString &Value)
{
    if (Value == FTableName)
        return;
    FTableName = Value;
    // During loading the box is only refiled under its new name. The table is looked up later,
    // when GetTable first needs it.
    if (IsLoading()) {
        KeyChanged();
        return;
    }
    BindByName();
    Modified(true);
}

void TDiagramTableView::SetShowFields(TViewFields Value)
{
    if (Value == FShowFields)
        return;
    FShowFields = Value;
    // Passing the box's own table makes ItemChanged treat the new filter like a change of the
    // fields: the flags go stale and a box already measured is fitted again.
    ItemChanged(FTable);
}

TPersistent *TDiagramTableView::GetMapItem() const
{
    return GetTable();
}

TTableDefinition *TDiagramTableView::GetTable() const
{
    // Binds on demand, so a getter can change the box: FindSchemaTable may fill in FItemID, and
    // the page is told to refile the shape. While the diagram is updating no lookup is made, and
    // an unbound box returns null.
    if (!FTable) {
        TDiagram *diagram = GetDiagram();
        if (TDatabaseSchema *schema = Schema(); schema && diagram && !diagram->IsUpdating()) {
            FTable = FindSchemaTable(schema, FItemID, FTableName);
            if (FTable)
                KeyChanged();
        }
    }
    return FTable;
}

void TDiagramTableView::UpdateFieldFlags() const
{
    FFieldFlags.clear();
    FVisibleFields = 0;
    // Cleared before the early return, so a box without a table counts as up to date with no flags
    // and no visible fields.
    FFieldFlagsStale = false;
    TTableDefinition *table = FTable;
    if (!table)
        return;
    TFieldDefinitions *fields = table->GetFieldDefs();
    FFieldFlags.reserve(fields->Count());
    for (int i = 0; i < fields->Count(); ++i) {
        TFieldDefinition *field = fields->GetItem(i);
        const int keys = field->GetKeyFlags();
        TViewFields flags;
        flags.setFlag(vfPK, keys & TFieldDefinition::kfPrimaryKey);
        flags.setFlag(vfFK, keys & TFieldDefinition::kfForeignKey);
        flags.setFlag(vfIndex, keys & TFieldDefinition::kfIndexed);
        flags.setFlag(vfNotNull, field->GetRequired());
        FFieldFlags.push_back(flags);
        if (PassesFilter(flags))
            ++FVisibleFields;
    }
    // A negative value means the height was not measured yet. The first measurement becomes the
    // baseline for FollowFields, and it has to come after the loop because PreferredHeight reads
    // FVisibleFields.
    if (FKnownPreferredHeight < 0)
        FKnownPreferredHeight = PreferredHeight();
}

bool TDiagramTableView::PassesFilter(TViewFields Flags) const
{
    // An empty filter lets every field through. Otherwise one common flag is enough: with vfPK and
    // vfFK set, a field that is only a foreign key passes.
    return !FShowFields || (Flags & FShowFields);
}

TDiagramTableView::TViewFields TDiagramTableView::FieldFlags(int Index) const
{
    // Called for its side effect of refreshing FFieldFlags. An index outside the list then gives
    // an empty set.
    GetVisibleFieldCount();
    return Index >= 0 && Index < int(FFieldFlags.size()) ? FFieldFlags.at(Index) : TViewFields();
}

int TDiagramTableView::GetVisibleFieldCount() const
{
    const int count = FTable ? FTable->GetFieldDefs()->Count() : 0;
    // Comparing the counts catches fields added or removed without a notice. A changed flag in a
    // list of the same length is noticed only through the stale mark.
    if (FFieldFlagsStale || count != int(FFieldFlags.size()))
        UpdateFieldFlags();
    return FVisibleFields;
}

int TDiagramTableView::RegionItemCount(int Region) const
{
    if (!FTable)
        return 0;
    switch (Region) {
    case rgFields:
        return FTable->GetFieldDefs()->Count();
    case rgRelations:
        return FTable->GetRelations()->Count();
    case rgIndexes:
        return FTable->GetIndexDefs()->Count();
    case rgTriggers:
        return FTable->GetTriggers()->Count();
    default:
        return 0;
    }
}

bool TDiagramTableView::RegionPresent(int Region) const
{
    TDiagramPage *page = GetPage();
    if (!FTable || !page)
        return false;
    // Stays true for the fields, which have no text setting on the page. The other regions vanish
    // when their text is switched off or when they have no items.
    bool textShown = true;
    if (Region == rgRelations)
        textShown = page->GetRelationText() != TDiagramPage::rtNone;
    else if (Region == rgIndexes)
        textShown = page->GetIndexText() != TDiagramPage::itNone;
    else if (Region == rgTriggers)
        textShown = page->GetTriggerText() != TDiagramPage::ttNone;
    return textShown && RegionItemCount(Region) > 0;
}

int TDiagramTableView::GetRegionHeight(int Region, QPoint Size) const
{
    if (!FTable)
        return 0;
    if (Region == rgFields) {
        // The fields get what is left after the regions below. The recursion ends after one step,
        // since the loop starts past rgFields.
        int others = 0;
        for (int r = rgRelations; r < RegionCount; ++r)
            others += GetRegionHeight(r, Size);
        return Size.y() - others;
    }
    if (!RegionPresent(Region))
        return 0;
    // A closed region keeps its header, so that it can be opened again. An open one with three
    // items and a row height of 18 takes HH + 54.
    return HH + (FShowRegions & RegionBit(Region) ? RegionItemCount(Region) * FRowHeight : 0);
}

int TDiagramTableView::GetRegionsHeight(unsigned Regions, QPoint Size) const
{
    int height = 0;
    for (int r = 0; r < RegionCount; ++r)
        if (Regions & (1u << r))
            height += GetRegionHeight(r, Size);
    return height;
}

TRect TDiagramTableView::GetRegionRect(int Region, QPoint Size) const
{
    // Regions are stacked against the bottom edge, so the top is the box height less this region
    // and all after it. In a box 200 high with relations of 60, indexes of 40 and no triggers, the
    // indexes start at 160, the relations at 100 and the fields at 0. An absent region gets a
    // rectangle of no height.
    unsigned fromRegion = 0;
    for (int r = Region; r < RegionCount; ++r)
        fromRegion |= 1u << r;
    const int top = Size.y() - GetRegionsHeight(fromRegion, Size);
    return {1, top, Size.x() - 1, top + GetRegionHeight(Region, Size)};
}

int TDiagramTableView::GetRelationY(int Index, QPoint Size) const
{
    const int top = RelationsTop(Size);
    // An open region gives each relation the middle of its own row: with a row height of 18, index
    // 2 lies 36 + 9 = 45 below the region header. In a closed one all lines meet at the middle of
    // the header.
    if (FShowRegions & vrRelations)
        return top + HH + Index * FRowHeight + FRowHeight / 2;
    return top + HH / 2;
}

int TDiagramTableView::RelationsTop(QPoint Size) const
{
    TDiagramPage *page = GetPage();
    const quint64 pass = page ? page->GetLayoutPass() : 0;
    // Pass 0 means that no cached value may be used. Within a numbered pass the top is kept for
    // the same page and size, so item counts and open regions must not change during the pass, or
    // the lines would be placed by the old layout.
    if (pass == 0)
        return GetRegionRect(rgRelations, Size).Top;
    TRelationsTop &top = FRelationsTop;
    if (top.Page != page || top.Pass != pass || top.Size != Size) {
        top.Page = page;
        top.Pass = pass;
        top.Size = Size;
        top.Top = GetRegionRect(rgRelations, Size).Top;
    }
    return top.Top;
}

namespace {
// The heights of these regions do not depend on the size passed in, so the minimum and preferred
// heights built on them do not feed back on the current height.
constexpr unsigned NonFieldRegions = (1u << rgRelations) | (1u << rgIndexes) | (1u << rgTriggers);
}

QPoint TDiagramTableView::GetMinSize() const
{
    // Leaves room for the box header, one field row and the other regions as they are now, open or
    // closed.
    return {60, HH + FRowHeight + GetRegionsHeight(NonFieldRegions, {FWidth, FHeight})};
}

QPoint TDiagramTableView::GetPreferredSize() const
{
    // Refreshes FVisibleFields, which PreferredHeight reads without checking whether it is stale.
    GetVisibleFieldCount();
    return {FWidth, PreferredHeight()};
}

int TDiagramTableView::PreferredHeight() const
{
    return HH + FVisibleFields * FRowHeight + GetRegionsHeight(NonFieldRegions, {FWidth, FHeight});
}

void TDiagramTableView::FollowFields()
{
    // The old height is taken before the flags are rebuilt, because UpdateFieldFlags sets a
    // baseline where none existed and the test below must still see that as a first measurement.
    const int before = FKnownPreferredHeight;
    UpdateFieldFlags();
    const int after = PreferredHeight();
    FKnownPreferredHeight = after;
    // A box that showed all its fields shows them still: it grows when it
    // no longer holds them, and one that fitted them exactly keeps fitting.
    if (before < 0 || after == before || FHeight < before)
        return;
    // With a preferred height going from 200 to 218, boxes 200 and 210 high grow to 218 and one
    // 300 high stays. Going down to 182, the box of 200 shrinks along and the one of 210 stays. A
    // box of 150 already hid fields and is left alone by the test above.
    if (after > FHeight || FHeight == before)
        ApplyHeight(after, false);
}

void TDiagramTableView::SetExpanded(bool Value)
{
    if (!Value) {
        SetHeight(GetMinSize().y());
        return;
    }
    // Expanding widens the box to its content where needed but does not make it narrower. The top
    // left corner stays in place.
    SetBoundsRect({GetLeft(), GetTop(), GetLeft() + std::max(FWidth, GetContentWidth()),
                   GetTop() + GetPreferredSize().y()});
}

void TDiagramTableView::ZoomChanged()
{
    // The handler is taken off while the size is set, since SetSize would otherwise call back into
    // this method. It is put back before the row height is worked out.
    FFont.OnChange = nullptr;
    FFont.SetSize(std::clamp(FFont.GetSize(), 8, 10));
    FFont.OnChange = [this] { ZoomChanged(); };
    // Converts the font height to pixels at 96 per inch and adds 5 of spacing. A height of -13 at
    // 96 and one of -26 at 192 both give 13 + 5 = 18. Font height can be negative, hence the
    // absolute value.
    FRowHeight = MulDiv(std::abs(FFont.GetHeight()), 96, FFont.GetPixelsPerInch()) + 5;
    TDiagramObject::ZoomChanged();
}

// Answers -3 for the box header or no region, -1 for a spot that reacts to a plain click, and
// otherwise a row number from 0. The row is not checked against the number of items; RowItem
// returns null for one past the end.
int TDiagramTableView::RowAt(int X, int Y, int &Region) const
{
    const QPoint size(FWidth, FHeight);
    // Searches from the bottom up, so a point on the border shared by two regions belongs to the
    // lower one.
    for (int r = rgTriggers; r >= rgFields; --r) {
        const TRect rect = GetRegionRect(r, size);
        if (Y < rect.Top || Y > rect.Bottom)
            continue;
        Region = r;
        if (r != rgFields) {
            if (Y < rect.Top + HH)
                return -1;
            return (Y - rect.Top - HH) / FRowHeight;
        }
        if (Y <= HH)
            return -3;
        // When rows are cut off, the bottom right corner of the fields acts as a button to show
        // them all. With room for 5 rows and 8 visible fields the corner answers -1; with 5 fields
        // it is an ordinary part of a row.
        const int fitting = (rect.Height() - HH) / FRowHeight;
        if (fitting < GetVisibleFieldCount() && Y >= rect.Bottom - HH && X > FWidth - FRowHeight)
            return -1;
        return (Y - HH) / FRowHeight;
    }
    Region = rgFields;
    return -3;
}

TPersistent *TDiagramTableView::RowItem(int Region, int Row) const
{
    if (!FTable || Row < 0)
        return nullptr;
    switch (Region) {
    case rgFields: {
        // Brings FFieldFlags to the length of the field list, which the indexing in the loop
        // relies on.
        GetVisibleFieldCount();
        TFieldDefinitions *fields = FTable->GetFieldDefs();
        // Rows count only the fields that pass the filter, as visible goes up for those alone. If
        // fields 0, 2 and 5 pass, row 1 is field 2.
        for (int i = 0, visible = 0; i < fields->Count(); ++i)
            if (PassesFilter(FFieldFlags.at(i)) && visible++ == Row)
                return fields->GetItem(i);
        return nullptr;
    }
    case rgRelations:
        return Row < FTable->GetRelations()->Count() ? FTable->GetRelations()->GetItem(Row)
                                                     : nullptr;
    case rgIndexes:
        return Row < FTable->GetIndexDefs()->Count() ? FTable->GetIndexDefs()->Items(Row) : nullptr;
    case rgTriggers:
        return Row < FTable->GetTriggers()->Count() ? FTable->GetTriggers()->Items(Row) : nullptr;
    default:
        return nullptr;
    }
}

void TDiagramTableView::ApplyHeight(int Target, bool RegionToggled)
{
    const int minHeight = GetMinSize().y();
    TDiagramPage *page = GetPage();
    // The second test catches a region just opened: the target is then the present height, but the
    // minimum may have grown beyond it.
    if (Target != FHeight || Target < minHeight) {
        IDiagramView *view = GetDiagramControl();
        if (view)
            view->BeginUpdate();
        // The view's update bracket spans the resize, the selection change and the page layout, so
        // BeginUpdate and EndUpdate must stay paired around all three.
        SetHeight(std::max(Target, minHeight));
        if (view)
            view->SelectionChanged();
        if (page)
            page->UpdateLayout(this);
        if (view)
            view->EndUpdate();
    } else if (RegionToggled && page) {
        // The box kept its size, but its regions moved inside it and the relation lines end at
        // other heights, so the page is laid out all the same.
        page->UpdateLayout(nullptr);
    }
    // Takes the new layout as the baseline. Otherwise FollowFields would later mistake an opened
    // or closed region for a change in the fields.
    FKnownPreferredHeight = PreferredHeight();
    Invalidate();
}

void TDiagramTableView::ClickAt(Qt::KeyboardModifiers Shift, int X, int Y)
{
    int region = rgFields;
    const int row = RowAt(X, Y, region);
    if (row == -1) {
        int target = FHeight;
        // A region header flips that region's bit and keeps the height as target, while the button
        // in the fields region asks for the full preferred height.
        if (region != rgFields)
            FShowRegions ^= RegionBit(region);
        else
            target = GetPreferredSize().y();
        ApplyHeight(target, region != rgFields);
    } else if (row >= 0 && Shift == Qt::AltModifier) {
        // Alt must be the only modifier held. RowItem may return null here, for a click below the
        // last row.
        ContainedObjectClick(RowItem(region, row));
    }
}

void TDiagramTableView::GetCursor(QPoint P, int Part, TCursor &Cursor) const
{
    TDiagramObject::GetCursor(P, Part, Cursor);
    if (Part != hpBody)
        return;
    const int x = P.x();
    const int y = P.y();
    // The right end of the header is a hot spot only while a filter is set, matching the place
    // where GetHintText lists the filter.
    if (y < HH && FShowFields && x >= FWidth - HH && x <= FWidth) {
        Cursor = crHandPoint;
        return;
    }
    int region = rgFields;
    const int row = RowAt(x, y, region);
    if (row == -1 || (row >= 0 && AltHeld()))
        Cursor = crHandPoint;
}

void TDiagramTableView::MoveResize(const TRect &SelRect, QPoint Offset, int Part, int Stage)
{
    // The base class goes first at each stage. Feedback then only toggles the drag frame, and the
    // box changes at the commit.
    TDiagramObject::MoveResize(SelRect, Offset, Part, Stage);
    if (Stage == dsFeedback)
        ToggleDragFrame(SelRect, Offset, Part);
    else if (Stage == dsCommit)
        ApplyDrag(SelRect, Offset, Part);
}

void TDiagramTableView::ValidatePage(TDiagramPage *Page)
{
    if (!Page)
        return;
    const QString name = GetTableName();
    // Shapes of other kinds can be filed under the same name, so only another table view counts as
    // a duplicate.
    for (TDiagramObject *object : Page->FindKeyedObjects(name))
        if (object != this && qobject_cast<TDiagramTableView *>(object))
            throw Exception(STableExistsOnPage.arg(name));
}

bool TDiagramTableView::RefersToItem(TPersistent *Item) const
{
    // Compares with the pointer as it stands and does not look the table up, so an unbound box
    // refers to nothing, and a null item does not match it.
    return Item && Item == FTable;
}

void TDiagramTableView::LinkToSchema(bool Value)
{
    if (IsLoading())
        return;
    if (Value) {
        TDiagram *diagram = GetDiagram();
        // A placed box whose table left the schema goes.
        if (!Bind() && Schema() && GetVisible() && GetPage() && diagram && !diagram->IsUpdating()) {
            // The method must return at once, as the box may not be used after Free.
            Free();
            return;
        }
    } else if (FTable) {
        // The name is saved before the pointer is dropped. FItemID stays too, so a later link
        // looks the table up by ID first.
        FTableName = FTable->GetName();
        FTable = nullptr;
    }
    ItemChanged(FTable);
}

bool TDiagramTableView::Bind()
{
    // Unlike GetTable, this looks the table up even while the diagram is updating. A box already
    // bound keeps its table.
    if (!FTable) {
        FTable = FindSchemaTable(Schema(), FItemID, FTableName);
        if (FTable)
            KeyChanged();
    }
    return FTable;
}

void TDiagramTableView::BindByName(int ItemID)
{
    // Drops the old table first, since Bind does nothing while one is set. An ItemID of 0 makes
    // the lookup go by FTableName.
    FTable = nullptr;
    FItemID = ItemID;
    // The page refiles the shape once: Bind does when it finds the table.
    if (!Bind())
        KeyChanged();
    ItemChanged(FTable);
}

void TDiagramTableView::KeyChanged() const
{
    if (TDiagramPage *page = GetPage())
        page->ObjectKeyChanged(const_cast<TDiagramTableView *>(this));
}

void TDiagramTableView::ItemChanged(TPersistent *Item)
{
    // News about another item leaves the flags alone, as they depend on this table only. An
    // unbound box is marked stale on any notice, so that flags of a former table do not linger.
    if ((Item && Item == FTable) || !FTable)
        FFieldFlagsStale = true;
    // A box already shown follows its table's fields at once; one not yet
    // shown works its flags out when first asked.
    TDiagram *diagram = GetDiagram();
    if (FTable && Item == FTable && FKnownPreferredHeight >= 0 && GetPage() && !IsLoading() &&
        !(diagram && diagram->IsUpdating()))
        FollowFields();
    // Comes last, so that the base class sees the height already settled by FollowFields.
    TDiagramObject::ItemChanged(Item);
}

void TDiagramTableView::GetInsertCaption(QString &Caption) const
{
    Caption = QStringLiteral("Add Table");
}

void TDiagramTableView::GetHintText(QPoint P, QString &Text) const
{
    Text.clear();
    TTableDefinition *table = GetTable();
    if (!table)
        return;
    const int x = P.x();
    const int y = P.y();
    if (y > 19) {
        Text = table->GetDescription();
        return;
    }
    if (x >= 0 && x <= HH && !table->GetProduceSQL()) {
        Text = SProduceSQLIsOff;
    } else if (x >= FWidth - HH && x <= FWidth && FShowFields) {
        Text = QStringLiteral("Table view shows:");
        static const std::pair<TViewField, const char *> names[] = {{vfPK, "PK fields"},
                                                                    {vfFK, "FK fields"},
                                                                    {vfNotNull, "Not Null fields"},
                                                                    {vfIndex, "Indexed fields"}};
        for (const auto &[flag, name] : names)
            if (FShowFields & flag)
                Text += QStringLiteral("\r\n") + QLatin1String(name);
    }
}

void TDiagramTableView::CopyFrom(TDiagramObject *Source)
{
    auto *view = qobject_cast<TDiagramTableView *>(Source);
    if (!view) {
        TDiagramObject::CopyFrom(Source);
        return;
    }
    // The copy knows the table by its item ID too, so that one kept for undo
    // finds the table again after a rename.
    CopyView(view, view->FTable ? view->FTable->GetName() : view->FTableName,
             view->FTable ? view->FTable->GetItemID() : view->FItemID);
}

void TDiagramTableView::Assign(TPersistent *Source)
{
    auto *view = qobject_cast<TDiagramTableView *>(Source);
    if (!view) {
        TDiagramObject::Assign(Source);
        return;
    }
    // The remembered name counts, not that of the table bound.
    CopyView(view, view->FTableName, 0);
}

void TDiagramTableView::CopyView(TDiagramTableView *View, const QString &TableName, int ItemID)
{
    // The filter, the open regions and the row height are copied before BindByName, because
    // binding ends in ItemChanged, which may measure the box with them.
    TDiagramObject::CopyFrom(View);
    FTableName = TableName;
    FShowRegions = View->FShowRegions;
    FShowFields = View->FShowFields;
    FRowHeight = View->FRowHeight;
    BindByName(ItemID);
}

void TDiagramTableView::CountRelationLines()
{
    CountRelationLines(ShownRelationEnds(GetPage()));
}

// Takes the set ready made, so that a caller with many boxes can walk the page once and share the
// result. The count goes by relation ends listed in the table, so a relation with both ends listed
// here adds two.
void TDiagramTableView::CountRelationLines(const QSet<const TRelation *> &ShownEnds)
{
    FLinkCount = 0;
    TTableDefinition *table = GetTable();
    if (!table)
        return;
    TRelations *relations = table->GetRelations();
    for (int i = 0; i < relations->Count(); ++i)
        if (ShownEnds.contains(relations->GetItem(i)))
            ++FLinkCount;
}

QSet<const TRelation *> ShownRelationEnds(TDiagramPage *Page)
{
    QSet<const TRelation *> shown;
    for (int i = 0; Page && i < Page->GetObjectCount(); ++i)
        if (auto *line = qobject_cast<TDiagramRelation *>(Page->GetObject(i));
            line && line->GetRelationship()) {
            shown.insert(line->GetRelation());
            shown.insert(line->GetOtherRelation());
        }
    // A line may lack one of its ends, which puts a null into the set. It is removed so that the
    // set holds real ends only.
    shown.remove(nullptr);
    return shown;
}

TDiagramTableView *FindTableView(TDiagramPage *Page, const QString &TableName)
{
    if (!Page)
        return nullptr;
    for (TDiagramObject *object : Page->FindKeyedObjects(TableName))
        if (auto *view = qobject_cast<TDiagramTableView *>(object))
            return view;
    return nullptr;
}

TDiagramTableView *FindTableViewOf(TDiagramPage *Page, TTableDefinition *Table)
{
    if (!Page || !Table)
        return nullptr;
    // The page finds candidates by the table's present name, which works only if boxes are refiled
    // through KeyChanged. A box with the right name that is not bound yet is passed over, since
    // RefersToItem does not bind it.
    for (TDiagramObject *object : Page->FindKeyedObjects(Table->GetName()))
        if (object->RefersToItem(Table))
            return qobject_cast<TDiagramTableView *>(object);
    return nullptr;
}

TTableDefinition *FindSchemaTable(TDatabaseSchema *Schema, int &ItemID, const QString &TableName)
{
    if (!Schema || ItemID < 0)
        return nullptr;
    // A known ID decides alone, without falling back to the name: a renamed table is still found,
    // and a new table that took over an old name is not mistaken for the former one.
    if (ItemID > 0)
        return qobject_cast<TTableDefinition *>(Schema->GetTableDefs()->FindByID(ItemID));
    // With an ID of 0 the name is used once and the ID found is handed back to the caller. If the
    // table found has ID 7, the next lookup goes by 7. A negative ID was refused above.
    TTableDefinition *table = Schema->FindTable(TableName);
    if (table)
        ItemID = table->GetItemID();
    return table;
}

QString GetIndexLabel(TIndexDefinition *Index, TDiagramPage::TIndexText Mode)
{
    if (!Index)
        return {};
    switch (Mode) {
    case TDiagramPage::itName:
        return Index->GetDisplayName();
    case TDiagramPage::itNameAndFields:
        // An index IX1 on field A reads IX1[A].
        return Index->GetDisplayName() + QLatin1Char('[') + Index->GetFields() + QLatin1Char(']');
    default:
        return {};
    }
}

QString GetTriggerLabel(TTriggerDefinition *Trigger, TDiagramPage::TTriggerText Mode)
{
    if (!Trigger)
        return {};
    switch (Mode) {
    case TDiagramPage::ttName:
        return Trigger->GetName();
    case TDiagramPage::ttNameAndType: {
        static const char *const types[] = {"Before", "After", "UponCommit"};
        // The type indexes the table of names, so it is checked against its three entries. A value
        // outside them leaves the brackets empty, as in T1[].
        const int type = int(Trigger->GetTriggerType());
        return Trigger->GetName() + QLatin1Char('[') +
               (type >= 0 && type < 3 ? QLatin1String(types[type]) : QLatin1String()) +
               QLatin1Char(']');
    }
    default:
        return {};
    }
}

QString GetRelationLabel(TRelation *RelationEnd, TDiagramPage::TRelationText Mode, bool EndForm)
{
    if (!RelationEnd || !RelationEnd->GetTableDef())
        return {};
    auto cardinality = [](TRelation *End) {
        // The cardinality is used as an index, so a value outside the label list gives an empty
        // text.
        const int index = End->GetCardinality();
        return index >= 0 && index < int(RelationCardinalityLabels.size())
                   ? QString::fromLatin1(RelationCardinalityLabels.at(index))
                   : QString();
    };
    switch (Mode) {
    case TDiagramPage::rtName:
        return RelationEnd->GetName();
    case TDiagramPage::rtMultiplicity: {
        // The end form is the end's own cardinality alone. The other form puts the peer's
        // cardinality before this end's name, and falls back to the plain name when there is no
        // peer.
        if (EndForm)
            return cardinality(RelationEnd);
        TRelation *peer = RelationEnd->GetPeerRelation();
        return peer ? cardinality(peer) + QLatin1Char(' ') + RelationEnd->GetName()
                    : RelationEnd->GetName();
    }
    case TDiagramPage::rtFields:
        // Names the table on the other side with the key fields, as in Orders (CustomerID).
        return RelationEnd->GetForeignTable() + QStringLiteral(" (") +
               RelationEnd->GetForeignKeyFields() + QLatin1Char(')');
    case TDiagramPage::rtNameAndFields:
        return RelationEnd->GetName() + QStringLiteral(" (") + RelationEnd->GetForeignKeyFields() +
               QLatin1Char(')');
    default:
        return {};
    }
}
