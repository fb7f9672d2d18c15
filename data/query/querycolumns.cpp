/*
 * Keeps the result columns of a query, their aliases and the order in which they sort. A column's
 * FOrderByIndex is its place in the sort order, and a negative one means that it is not sorted on.
 * The collection's FOrderBy list is derived from these indexes: UpdateOrderBy rebuilds it and
 * renumbers the columns from 0, but waits while an update is open. Aliases are compared without
 * regard to case; SetColumnAlias refuses a duplicate, whereas MakeUniqueAlias adds a number to it.
 */
#include "data/query/querycolumns.h"

#include "rtl/text/sysutils.h"

#include <algorithm>
#include <limits>

TDovQueryColumn::TDovQueryColumn(TCollection *Collection) : TDovQueryCollectionItem(Collection) {}

TDovQueryColumn::~TDovQueryColumn()
{
    // Leaves the collection while this is still a whole TDovQueryColumn, since the collection
    // casts its items to this class. In the base destructor the fields here would already be gone.
    SetCollection(nullptr);
}

TDovQueryColumns *TDovQueryColumn::Columns() const
{
    return static_cast<TDovQueryColumns *>(Collection());
}

QString TDovQueryColumn::GetDisplayExpression() const
{
    return FTableAlias.isEmpty() ? FExpression : FTableAlias + u'.' + FExpression;
}

void TDovQueryColumn::SetDisplayExpression(const QString &Value)
{
    // Writing back the shown text must keep the split into alias and expression. Other text is not
    // parsed: setting "c.Id" stores all of it as the expression and leaves the table alias empty.
    if (Value == GetDisplayExpression())
        return;
    FExpression = Value;
    FTableAlias.clear();
}

// A column outside a collection has no rivals, so no alias counts as taken.
bool TDovQueryColumn::AliasTaken(const QString &Alias, bool CountSelf) const
{
    const TDovQueryColumns *columns = Columns();
    if (!columns)
        return false;
    for (int i = 0; i < columns->Count(); ++i) {
        const TDovQueryColumn *column = columns->GetItem(i);
        if ((CountSelf || column != this) &&
            column->FColumnAlias.compare(Alias, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void TDovQueryColumn::SetColumnAlias(const QString &Value)
{
    if (Value == FColumnAlias)
        return;
    if (Value.isEmpty())
        throw EDovQueryError(SInvalidColumnAlias);
    // A change of letter case only is no duplicate of the column itself.
    if (AliasTaken(Value, false))
        throw EDovQueryError(Format(SDuplicateColumnAlias, {Value}));
    FColumnAlias = Value;
}

void TDovQueryColumn::SetOrderByIndex(int Value)
{
    if (Value == FOrderByIndex)
        return;
    // The value is only a wish: with two other columns sorted at 0 and 1, setting 5 ends as 2
    // after the renumbering.
    FOrderByIndex = Value;
    if (TDovQueryColumns *columns = Columns())
        columns->UpdateOrderBy();
}

QString TDovQueryColumn::GetDisplayName() const
{
    if (!FColumnAlias.isEmpty())
        return FColumnAlias;
    const QString expression = GetDisplayExpression();
    return expression.isEmpty() ? ClassName() : expression;
}

void TDovQueryColumn::TransferOrderBy(TDovQueryColumn *Column)
{
    if (FOrderByIndex < 0 || Column == this || !Column)
        return;
    // The update pair holds back the rebuild until both indexes are set; EndUpdate then leads to
    // UpdateOrderBy through Update. The target's former index is overwritten.
    TDovQueryColumns *columns = Columns();
    if (columns)
        columns->BeginUpdate();
    Column->FOrderByIndex = FOrderByIndex;
    FOrderByIndex = -1;
    if (columns)
        columns->EndUpdate();
}

void TDovQueryColumn::MakeUniqueAlias(const QString &Base, QString &Alias) const
{
    QString base = Base.trimmed();
    if (base.isEmpty())
        base = MakeIdentifier(FExpression);
    if (base.isEmpty())
        base = QStringLiteral("Column");
    // Alias may be this column's own alias field: it is written only at the end.
    QString candidate = base;
    // The number is appended to the base and not to the last candidate: with Name and Name1 taken,
    // the result is Name2. This column's own alias counts as taken too.
    for (int n = 1; AliasTaken(candidate, true); ++n)
        candidate = base + QString::number(n);
    Alias = candidate;
}

void TDovQueryColumn::Assign(TPersistent *Source)
{
    auto *source = qobject_cast<TDovQueryColumn *>(Source);
    if (!source) {
        TDovQueryCollectionItem::Assign(Source);
        return;
    }
    FVisible = source->FVisible;
    FDescending = source->FDescending;
    // An alias that differs only in case is left alone, because MakeUniqueAlias would count this
    // column's own alias as taken and number it.
    if (source->FColumnAlias.compare(FColumnAlias, Qt::CaseInsensitive) != 0)
        MakeUniqueAlias(source->FColumnAlias, FColumnAlias);
    FIsExpression = source->FIsExpression;
    FValueType = source->FValueType;
    FLookupContext = source->FLookupContext;
    FTableAlias = source->FTableAlias;
    FExpression = source->FExpression;
    FAggregateFunction = source->FAggregateFunction;
    FOrderByIndex = source->FOrderByIndex;
    FDisplayLabel = source->FDisplayLabel;
}

TDovQueryColumns::TDovQueryColumns(TPersistent *AOwner)
    : TDovQueryItemsCollection(AOwner, &TDovQueryColumn::staticMetaObject)
{}

TDovQueryColumn *TDovQueryColumns::FindColumn(const QString &TableAlias,
                                              const QString &Expression) const
{
    for (int i = 0; i < Count(); ++i) {
        TDovQueryColumn *column = GetItem(i);
        if (column->GetTableAlias().compare(TableAlias, Qt::CaseInsensitive) == 0 &&
            column->GetExpression().compare(Expression, Qt::CaseInsensitive) == 0)
            return column;
    }
    return nullptr;
}

// The first match in collection order wins; an empty alias finds the first column that has none.
TDovQueryColumn *TDovQueryColumns::FindColumnByAlias(const QString &Alias) const
{
    for (int i = 0; i < Count(); ++i)
        if (GetItem(i)->GetColumnAlias().compare(Alias, Qt::CaseInsensitive) == 0)
            return GetItem(i);
    return nullptr;
}

void TDovQueryColumns::AddOrderByColumn()
{
    for (int i = 0; i < Count(); ++i)
        if (GetItem(i)->GetOrderByIndex() < 0) {
            // The largest index sorts behind all others, and the renumbering then turns it into
            // the next free place, for example 2 after 0 and 1. During an open update it stays
            // this large until the update ends.
            GetItem(i)->SetOrderByIndex(std::numeric_limits<qint32>::max());
            return;
        }
}

void TDovQueryColumns::UpdateOrderBy()
{
    if (UpdateCount() > 0)
        return;
    FOrderBy.clear();
    for (int i = 0; i < Count(); ++i)
        if (GetItem(i)->FOrderByIndex >= 0)
            FOrderBy.append(GetItem(i));
    // A stable sort leaves columns with equal indexes in collection order, so the result is
    // predictable when a new index meets an existing one.
    std::stable_sort(FOrderBy.begin(), FOrderBy.end(),
                     [](const TDovQueryColumn *a, const TDovQueryColumn *b) {
                         return a->FOrderByIndex < b->FOrderByIndex;
                     });
    // Closes gaps and parts ties: 0, 3, 3 becomes 0, 1, 2. The fields are written directly, as the
    // setter would call this method again.
    for (int i = 0; i < FOrderBy.size(); ++i)
        FOrderBy[i]->FOrderByIndex = i;
}

void TDovQueryColumns::Update(TCollectionItem *Item)
{
    TDovQueryItemsCollection::Update(Item);
    // No item means that the collection changed as a whole; a change to a single item does not
    // rebuild the order.
    if (!Item)
        UpdateOrderBy();
}

void TDovQueryColumns::Notify(TCollectionItem *Item, TCollectionNotification Action)
{
    TDovQueryItemsCollection::Notify(Item, Action);
    // A leaving column is dropped at once, so that FOrderBy keeps no pointer to it even while an
    // update delays the rebuild. For an unsorted column this does nothing.
    if (Action != TCollectionNotification::cnAdded)
        FOrderBy.removeOne(static_cast<TDovQueryColumn *>(Item));
}
