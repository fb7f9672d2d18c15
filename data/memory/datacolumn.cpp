/*
 * Defines the columns of a table and guards their changes against open records. A change of type,
 * length or name is refused while the table is active, whereas Assign, adding, removing and
 * destroying a column close the container instead. Setters that change a value report it through
 * NotifyChanged to the table, which passes for the sender's side of the notice chain. The column
 * list also turns name lists in text into columns and raises an error for an unknown name.
 */
#include "data/memory/datacolumn.h"

#include "data/memory/datacontainer.h"
#include "data/memory/datamessages.h"
#include "data/memory/datatable.h"

#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"

namespace {

constexpr quint16 DefaultStringLength = 20;
const QString ReferencePrefix = QStringLiteral("->");

bool IsStringType(TDovDataType Type)
{
    return Type == ddtString || Type == ddtWideString;
}

} // namespace

TDovDataColumn::TDovDataColumn(TCollection *Collection) : TDovDataCollectionItem(Collection) {}

// A column deleted while its table is open closes the container while the
// column is still whole (the collection tells of the removal only later).
TDovDataColumn::~TDovDataColumn()
{
    // Both lookups can give null: a column may stand outside a collection, and a table outside a
    // container.
    if (TDovDataTable *table = Table(); table && table->IsActive())
        if (TDovDataContainer *container = table->Container())
            container->SetActive(false);
}

TDovDataTable *TDovDataColumn::Table() const
{
    auto *columns = qobject_cast<TDovDataColumns *>(Collection());
    return columns ? columns->Table() : nullptr;
}

TDovDataContainer *TDovDataColumn::Container() const
{
    TDovDataTable *table = Table();
    return table ? table->Container() : nullptr;
}

void TDovDataColumn::CheckInactive() const
{
    TDovDataTable *table = Table();
    if (table && table->IsActive())
        throw EDatabaseError(SDovTableActive);
}

void TDovDataColumn::NotifyChanged()
{
    if (TDovDataTable *table = Table())
        table->DataChanged(this, dnColumnChanged);
}

void TDovDataColumn::SetDataType(TDovDataType Value)
{
    if (Value == FDataType)
        return;
    CheckInactive();
    FDataType = Value;
    // Switching to a string type resets the length, even from the other string type: a ddtString
    // of 50 becomes a ddtWideString of 20. Set the type first and the length after it.
    if (IsStringType(Value))
        FDataLength = DefaultStringLength;
    NotifyChanged();
}

quint16 TDovDataColumn::GetDataLength() const
{
    // FDataLength counts for string types only; for the others the length follows from the type,
    // whatever the field still holds.
    return IsStringType(FDataType) ? FDataLength : quint16(DataTypeStorageSize(FDataType));
}

void TDovDataColumn::SetDataLength(quint16 Value)
{
    // A length given to a column that is not a string is dropped without an error.
    if (!IsStringType(FDataType) || Value == FDataLength)
        return;
    CheckInactive();
    FDataLength = Value;
    NotifyChanged();
}

void TDovDataColumn::SetName(const QString &Value)
{
    if (Value == FName)
        return;
    const QString trimmed = Trim(Value);
    if (trimmed.isEmpty())
        throw EDatabaseError(SDovColumnNameEmpty);
    // The column itself does not count as a duplicate, so a change of case passes. The checks all
    // come before the assignment, so a refused name leaves the old one in place.
    if (auto *columns = qobject_cast<TDovDataColumns *>(Collection());
        columns && !columns->IsUniqueName(trimmed, this))
        throw EDatabaseError(SDovDuplicateColumnName.arg(trimmed));
    CheckInactive();
    FName = Value;
    NotifyChanged();
}

void TDovDataColumn::SetFlag(quint8 Flag, bool Value)
{
    // Clearing 0x04 in 0x05 leaves 0x01. Unlike type and name, flags may change while the table is
    // active.
    const quint8 flags = Value ? (FFlags | Flag) : (FFlags & ~Flag);
    if (flags == FFlags)
        return;
    FFlags = flags;
    NotifyChanged();
}

QString TDovDataColumn::GetDataTypeName() const
{
    if (FDataType == ddtReference)
        return ReferencePrefix + FRelationName;
    return DataTypeName(FDataType);
}

void TDovDataColumn::SetDataTypeName(const QString &Value)
{
    // The prefix marks a reference: "->Orders" sets the type to ddtReference and the relation name
    // to "Orders".
    if (Value.startsWith(ReferencePrefix)) {
        SetDataType(ddtReference);
        FRelationName = Value.mid(ReferencePrefix.size());
        return;
    }
    SetDataType(DataTypeFromName(Value));
}

void TDovDataColumn::Assign(TPersistent *Source)
{
    auto *source = qobject_cast<TDovDataColumn *>(Source);
    if (!source) {
        TDovDataCollectionItem::Assign(Source);
        return;
    }
    // The fields below are written directly, past the setters and their CheckInactive, so the
    // container has to be closed first.
    if (TDovDataContainer *container = Container())
        container->SetActive(false);
    if (source->FName != FName) {
        auto *columns = qobject_cast<TDovDataColumns *>(Collection());
        // A name already taken in the target collection gets a number: "Id" becomes "Id1" if that
        // is free.
        FName = columns ? columns->MakeUniqueName(source->FName, 0) : source->FName;
    }
    FDataType = source->FDataType;
    FDataLength = source->FDataLength;
    FFlags = source->FFlags;
    FDisplayLabel = source->FDisplayLabel;
    FRelationName = source->FRelationName;
    NotifyChanged();
}

TDovDataColumns::TDovDataColumns(TDovDataTable *Table)
    : TDovDataCollection(Table, &TDovDataColumn::staticMetaObject)
{}

TDovDataTable *TDovDataColumns::Table() const
{
    return static_cast<TDovDataTable *>(GetOwner());
}

TDovDataContainer *TDovDataColumns::Container() const
{
    return Table()->Container();
}

TDovDataColumn *TDovDataColumns::Add(const QString &Name, TDovDataType DataType)
{
    TDovDataColumn *column = Add();
    column->SetName(Name);
    column->SetDataType(DataType);
    return column;
}

TDovDataColumn *TDovDataColumns::FindColumn(const QString &Name) const
{
    return static_cast<TDovDataColumn *>(FindItem(Name));
}

TDovDataColumn *TDovDataColumns::ColumnByName(const QString &Name) const
{
    TDovDataColumn *column = FindColumn(Name);
    if (!column)
        throw EDatabaseError(SDovColumnNotFound.arg(Name, Table()->GetName()));
    return column;
}

TDovColumnArray TDovDataColumns::ParseColumnList(const QString &Text) const
{
    TDovColumnArray result;
    if (Text.isEmpty())
        return result;
    // "Id; Name" gives two columns in that order. An empty piece, as after a trailing ";", is
    // looked up like a name and not skipped.
    for (const QString &name : Text.split(QLatin1Char(';')))
        result.append(ColumnByName(Trim(name)));
    return result;
}

TDovOrderByColumns TDovDataColumns::ParseOrderBy(const QString &Text) const
{
    TDovOrderByColumns result;
    if (Text.isEmpty())
        return result;
    for (const QString &name : Text.split(QLatin1Char(',')))
        result.append(TDovOrderByColumn{ColumnByName(Trim(name)), {}});
    return result;
}

void TDovDataColumns::Added(TCollectionItem *)
{
    // The null item tells this call from the collection's own cnAdded, so it gets past the early
    // return in Notify and closes the container.
    Notify(nullptr, TCollectionNotification::cnAdded);
}

// Additions are told by Added, once the item is whole.
void TDovDataColumns::Notify(TCollectionItem *Item, TCollectionNotification Action)
{
    TDovDataCollection::Notify(Item, Action);
    if (Action == TCollectionNotification::cnAdded && Item)
        return;
    // Prepared records no longer match the changed column list, so the container is closed.
    if (TDovDataContainer *container = Container())
        container->SetActive(false);
}

void TDovDataColumns::Update(TCollectionItem *Item)
{
    TDovDataCollection::Update(Item);
    // The table is the sender here, whereas a single column's change names the column.
    Table()->DataChanged(Table(), dnColumnChanged);
}
