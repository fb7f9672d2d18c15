/*
 * Keeps a filtered, sorted and range-limited list of a table's rows in step with the table.
 * Opening registers the row set with the container and builds FRows; later notices either rebuild
 * the list or move a single row in it, and then go on to OnNotify. The sort columns start with the
 * master columns, so rows of equal master values lie side by side and the visible range is just a
 * start and a count within FRows. With no sort columns and no filter in force FRows stays empty
 * and the table's own list is read instead.
 */
#include "data/memory/rowset.h"

#include "data/memory/datacontainer.h"
#include "data/memory/datamessages.h"
#include "data/memory/datarecord.h"
#include "data/memory/datarelation.h"
#include "data/memory/datarow.h"
#include "data/memory/datatable.h"

#include "rtl/text/exceptions.h"

#include <memory>
#include <utility>

namespace {

// Variant equality that also compares arrays element by element.
bool SameValues(const TVariant &A, const TVariant &B)
{
    if (VarIsArray(A) || VarIsArray(B)) {
        if (!VarIsArray(A) || !VarIsArray(B))
            return false;
        const int low = VarArrayLowBound(A, 1);
        const int high = VarArrayHighBound(A, 1);
        if (low != VarArrayLowBound(B, 1) || high != VarArrayHighBound(B, 1))
            return false;
        for (int i = low; i <= high; ++i)
            if (!SameValues(A[i], B[i]))
                return false;
        return true;
    }
    // Null equals only null, and is settled here before the values themselves are compared.
    if (VarIsNull(A) || VarIsNull(B))
        return VarIsNull(A) && VarIsNull(B);
    // Types must match as well, so an integer 1 and a string "1" count as different and
    // SetMasterRange applies the range again.
    return VarType(A) == VarType(B) && A == B;
}

} // namespace

TDovRowSet::TDovRowSet(TDovDataTable *Table, TDovDataRelation *Relation)
    : FTable(Table), FRelation(Relation), FMasterValues(Null())
{
    if (Relation)
        FMasterFields = Relation->GetChildColumnNames();
}

TDovRowSet::~TDovRowSet()
{
    // In a destructor this call reaches the SetActive of this class, not an override in a derived
    // one.
    SetActive(false);
}

void TDovRowSet::SetTable(TDovDataTable *Value)
{
    if (Value == FTable)
        return;
    // Closing an active view sets FTable to null, so the new table must be assigned after it, not
    // before.
    SetActive(false);
    FTable = Value;
}

void TDovRowSet::SetRelation(TDovDataRelation *Value)
{
    if (Value == FRelation)
        return;
    SetActive(false);
    FRelation = Value;
    if (Value)
        FMasterFields = Value->GetChildColumnNames();
}

void TDovRowSet::SetActive(bool Value)
{
    if (Value == FActive)
        return;
    if (Value) {
        if (!FTable)
            throw EDatabaseError(SDovTableNotAssigned);
        TDovDataContainer *container = FTable->Container();
        if (container) {
            container->SetActive(true);
            container->Notify(this, dnRowSetOpening);
        } else {
            FTable->Prepare();
        }
        if (FRelation) {
            // The relation must be prepared and have this table as its child, because its child
            // column names are looked up in this table's columns.
            if (!FRelation->Prepared() || FRelation->ChildTable() != FTable)
                throw EDatabaseError(SDovInvalidRelationAssigned);
            FMasterFields = FRelation->GetChildColumnNames();
        }
        ParseMasterFields();
        if (container)
            container->FRowSets.append(this);
        // Set before Rebuild, because the SetActive(false) in the handler would return at once if
        // the view still counted as inactive, leaving it in the container's list.
        FActive = true;
        try {
            Rebuild();
        } catch (...) {
            SetActive(false);
            throw;
        }
        return;
    }
    ClearRows();
    Notify(this, dnRowSetClosed);
    if (TDovDataContainer *container = FTable ? FTable->Container() : nullptr)
        container->FRowSets.removeOne(this);
    FActive = false;
    FTable = nullptr;
    FRelation = nullptr;
    ResetKeys();
}

// FOrderBy and FMasterValues are left alone; the next opening builds the sort columns from
// FOrderBy again.
void TDovRowSet::ResetKeys()
{
    FMasterColumns.clear();
    FMasterFields.clear();
    FSortColumns.clear();
    FSortOptions.clear();
}

void TDovRowSet::ParseMasterFields()
{
    FMasterColumns = FTable->Columns()->ParseColumnList(FMasterFields);
    BuildSortColumns();
}

// The flag alone does not filter: IsFiltering also needs OnFilterRow to be set.
void TDovRowSet::SetFiltered(bool Value)
{
    if (Value == FFiltered)
        return;
    FFiltered = Value;
    Refresh();
}

void TDovRowSet::Refresh()
{
    if (FActive)
        Rebuild();
}

bool TDovRowSet::IsTableOrder() const
{
    return !IsSorted() && !IsFiltering();
}

// Index counts within the visible range, not within FRows: with FRangeStart 4, index 1 reads FRows
// entry 5. An index outside the range gives null.
TDovDataRow *TDovRowSet::GetRow(int Index) const
{
    if (IsTableOrder()) {
        if (!FTable || Index < 0 || Index >= FTable->RowCount())
            return nullptr;
        return FTable->Row(Index);
    }
    if (Index < 0 || Index >= FRangeCount)
        return nullptr;
    return FRows.at(FRangeStart + Index);
}

int TDovRowSet::GetRowCount() const
{
    if (!FTable)
        return 0;
    return IsTableOrder() ? FTable->RowCount() : FRangeCount;
}

int TDovRowSet::IndexOf(const TDovDataRow *Row) const
{
    if (!Row || !FTable)
        return -1;
    if (IsTableOrder()) {
        const int index = Row->Index();
        return index < FTable->RowCount() ? index : -1;
    }
    int start = 0;
    if (IsSorted() && !Row->State().testFlag(drsDeleted)) {
        // Equal keys form one run: search it from its first row.
        bool found = false;
        // The result is a hint for where to start scanning, as other rows may share the key.
        start = FindSortPosition(Row, found);
    }
    for (int i = start; i < FRangeCount; ++i)
        if (FRows.at(FRangeStart + i) == Row)
            return i;
    // The row can also stand before the start, either among equal keys or because its values have
    // changed since it was placed, so the skipped part is searched too.
    if (start > 0)
        for (int i = 0; i < start; ++i)
            if (FRows.at(FRangeStart + i) == Row)
                return i;
    return -1;
}

// Fills a temporary row with the key values and compares it with each visible row in turn, so the
// time grows with the size of the view. The same Options apply to every key column.
TDovDataRow *TDovRowSet::Locate(const QString &KeyFields, const TVariant &KeyValues,
                                TDovCompareOptions Options) const
{
    if (!FActive || GetRowCount() == 0)
        return nullptr;
    const TDovColumnArray columns = FTable->Columns()->ParseColumnList(KeyFields);
    const std::unique_ptr<TDovDataRow> key(FTable->CreateRow());
    key->SetValues(columns, KeyValues);
    const TDovCompareOptionsArray options(columns.size(), Options);
    const int count = GetRowCount();
    for (int i = 0; i < count; ++i) {
        TDovDataRow *row = GetRow(i);
        if (CompareRows(key.get(), row, columns, options, columns) == 0)
            return row;
    }
    return nullptr;
}

// Calls OnFilterRow whether or not the view is filtered, so it can step through matches while all
// rows stay visible. From itself is skipped: going forward from 4 the search starts at 5, going
// backward at 3.
TDovDataRow *TDovRowSet::FindRow(bool Restart, bool Forward, int From) const
{
    if (!OnFilterRow)
        return nullptr;
    const int count = GetRowCount();
    int index = Restart ? (Forward ? 0 : count - 1) : (Forward ? From + 1 : From - 1);
    for (; index >= 0 && index < count; index += Forward ? 1 : -1) {
        TDovDataRow *row = GetRow(index);
        bool accept = true;
        OnFilterRow(row, accept);
        if (accept)
            return row;
    }
    return nullptr;
}

bool TDovRowSet::SetMasterRange(const QString &MasterFields, const TVariant &MasterValues)
{
    if (!FTable || !FTable->IsActive())
        throw EDatabaseError(SDovErrorOpeningTable);
    if (MasterFields != FMasterFields) {
        // Parsed into a local first, so that an exception here leaves the old fields, values and
        // columns matching each other.
        const TDovColumnArray columns = FTable->Columns()->ParseColumnList(MasterFields);
        FMasterFields = MasterFields;
        FMasterValues = MasterValues;
        FMasterColumns = columns;
        BuildSortColumns();
        Refresh();
        return true;
    }
    if (SameValues(MasterValues, FMasterValues))
        return false;
    FMasterValues = MasterValues;
    // New values for the same columns leave the sort order as it is, so only the range moves. An
    // inactive view just keeps the values for its next opening.
    if (FActive)
        ApplyRange();
    return true;
}

void TDovRowSet::SetOrderBy(const TDovOrderByColumns &Columns)
{
    // The old list goes before the sort columns change, so that no binary search runs on rows
    // standing in another order.
    ClearRows();
    FOrderBy = Columns;
    BuildSortColumns();
    Refresh();
}

// Master columns come first, with default options: master column A ordered by B gives the sort
// columns A, B. ApplyRange depends on this, since its search needs rows of equal master values to
// be adjacent.
void TDovRowSet::BuildSortColumns()
{
    FSortColumns = FMasterColumns;
    FSortOptions = TDovCompareOptionsArray(FMasterColumns.size());
    for (const TDovOrderByColumn &column : std::as_const(FOrderBy)) {
        FSortColumns.append(column.Column);
        FSortOptions.append(column.Options);
    }
}

void TDovRowSet::ClearRows()
{
    FRows.clear();
    FRangeStart = 0;
    FRangeCount = 0;
}

bool TDovRowSet::Accepts(TDovDataRow *Row) const
{
    bool accept = true;
    if (IsFiltering())
        OnFilterRow(Row, accept);
    return accept;
}

void TDovRowSet::Rebuild()
{
    ClearRows();
    if (!FTable || !FTable->IsActive())
        throw EDatabaseError(SDovErrorOpeningTable);
    const int count = FTable->RowCount();
    // In table order the list stays empty on purpose; GetRow and GetRowCount then go to the table.
    if (IsTableOrder() || count == 0)
        return;
    if (IsFiltering()) {
        auto row = FTable->Rows().begin();
        for (int i = 0; i < count; ++i, ++row)
            if (Accepts(*row))
                FRows.append(*row);
    } else {
        // Takes only the first RowCount() entries, the same bound that GetRow and IndexOf keep in
        // table order.
        FRows = FTable->Rows().mid(0, count);
    }
    FRangeStart = 0;
    FRangeCount = int(FRows.size());
    if (IsSorted())
        Sort();
    ApplyRange();
}

int TDovRowSet::CompareSorted(const TDovDataRow *A, const TDovDataRow *B) const
{
    return CompareRows(A, B, FSortColumns, FSortOptions, FSortColumns);
}

// A row to sort with the prefix of its first sort text, which decides most
// comparisons without reaching the rows.
struct TDovRowSet::TSortEntry
{
    quint64 Prefix = 0;
    bool HasPrefix = false;
    TDovDataRow *Row = nullptr;
};

// Differing prefixes settle the order at once, turned round for a descending first column: 5
// against 9 gives -1, then 1, so 9 comes first. Equal or absent prefixes decide nothing and the
// full rows are compared.
int TDovRowSet::CompareEntries(const TSortEntry &A, const TSortEntry &B) const
{
    if (A.HasPrefix && B.HasPrefix && A.Prefix != B.Prefix) {
        const int result = A.Prefix < B.Prefix ? -1 : 1;
        return FSortOptions.first().testFlag(coDescending) ? -result : result;
    }
    return CompareSorted(A.Row, B.Row);
}

void TDovRowSet::Sort()
{
    QList<TSortEntry> entries(FRows.size());
    const TDovDataColumn *first = FSortColumns.first();
    const TDovDataType type = first->GetDataType();
    // Only a text column compared without coPartialKey gets prefixes; otherwise HasPrefix stays
    // false and each comparison reads the rows.
    const bool prefixes = (type == ddtString || type == ddtWideString || type == ddtMemo) &&
                          !FSortOptions.first().testFlag(coPartialKey);
    for (qsizetype i = 0; i < FRows.size(); ++i) {
        TSortEntry &entry = entries[i];
        entry.Row = FRows.at(i);
        if (!prefixes)
            continue;
        if (const void *value = entry.Row->ValuePtr(first))
            entry.HasPrefix = CompactTextSortPrefix(value, entry.Prefix);
    }
    QuickSort(entries.data(), 0, int(entries.size()) - 1);
    for (qsizetype i = 0; i < FRows.size(); ++i)
        FRows[i] = entries.at(i).Row;
}

// Not stable: two entries with equal keys are swapped, since neither inner loop moves and left 0
// is still below right 1. Rows with equal sort keys therefore have no promised order.
void TDovRowSet::QuickSort(TSortEntry *Entries, int Low, int High) const
{
    while (Low < High) {
        int left = Low;
        int right = High;
        // A copy, because the swaps below may move the entry it was taken from.
        const TSortEntry pivot = Entries[(Low + High) / 2];
        do {
            while (CompareEntries(Entries[left], pivot) < 0)
                ++left;
            while (CompareEntries(Entries[right], pivot) > 0)
                --right;
            if (left <= right) {
                std::swap(Entries[left], Entries[right]);
                ++left;
                --right;
            }
        } while (left <= right);
        // The smaller part recursively, the larger one in the loop.
        if (right - Low < High - left) {
            // Recursing into the smaller part only keeps the depth near the base-2 logarithm of
            // the row count, even with badly chosen pivots.
            QuickSort(Entries, Low, right);
            Low = left;
        } else {
            QuickSort(Entries, left, High);
            High = right;
        }
    }
}

// Binary search over the visible range, which must be sorted. It ends at the first equal row it
// meets, not always the first of its run: for 20 in 10, 20, 20, 20, 40 it returns 2. Without a
// match it returns the place to insert: 4 for 30.
int TDovRowSet::FindSortPosition(const TDovDataRow *Row, bool &Found) const
{
    Found = false;
    int low = 0;
    int high = GetRowCount() - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const int result = CompareSorted(GetRow(middle), Row);
        if (result < 0) {
            low = middle + 1;
        } else {
            high = middle - 1;
            if (result == 0) {
                low = middle;
                Found = true;
            }
        }
    }
    return low;
}

// Finds some row with the master values by binary search, then widens to both sides. For the value
// 2 in 1, 2, 2, 2, 3 it hits index 2, widens to 1 and 3, and sets start 1 and count 3. No match
// gives an empty range; no master columns give the whole list.
void TDovRowSet::ApplyRange()
{
    FRangeStart = 0;
    FRangeCount = int(FRows.size());
    if (FMasterColumns.isEmpty())
        return;
    const std::unique_ptr<TDovDataRow> key(FTable->CreateRow());
    key->SetValues(FMasterColumns, FMasterValues);
    const TDovCompareOptionsArray options;
    auto compare = [&](int Index) {
        return CompareRows(FRows.at(Index), key.get(), FMasterColumns, options, FMasterColumns);
    };
    int low = 0;
    int high = int(FRows.size()) - 1;
    int found = -1;
    while (low <= high && found < 0) {
        const int middle = (low + high) / 2;
        const int result = compare(middle);
        if (result < 0)
            low = middle + 1;
        else if (result > 0)
            high = middle - 1;
        else
            found = middle;
    }
    if (found < 0) {
        FRangeCount = 0;
        return;
    }
    int first = found;
    while (first > 0 && compare(first - 1) == 0)
        --first;
    int last = found;
    while (last + 1 < FRows.size() && compare(last + 1) == 0)
        ++last;
    FRangeStart = first;
    FRangeCount = last - first + 1;
}

void TDovRowSet::RowChanged(TDovDataRow *Row, TDovDataNotification Code)
{
    // In table order there is no list of its own to mend.
    if ((Code != dnRowAdded && Code != dnRowChanged && Code != dnRowDeleted) || IsTableOrder())
        return;
    // Opens the range to the whole list, because FindSortPosition works on the visible range and
    // its result is used below as an index into FRows.
    FRangeStart = 0;
    FRangeCount = int(FRows.size());
    const int index = Code == dnRowAdded ? -1 : int(FRows.indexOf(Row));
    if (Code != dnRowDeleted && Accepts(Row)) {
        if (Code == dnRowAdded) {
            bool found = false;
            if (IsSorted())
                FRows.insert(FindSortPosition(Row, found), Row);
            else
                FRows.append(Row);
        } else if (IsSorted() && index >= 0 && FRows.size() > 1 && Row->KeyChanged(FSortColumns)) {
            // The changed row is parked at the end and left out of the range, so the search sees
            // only rows still in order. If 10 in 10, 20, 30 becomes 25, the list turns to 20, 30,
            // 25, the search gives 1, and the row moves there: 20, 25, 30.
            FRows.move(index, FRows.size() - 1);
            FRangeCount = int(FRows.size()) - 1;
            bool found = false;
            FRows.move(FRows.size() - 1, FindSortPosition(Row, found));
        }
    } else if (index >= 0) {
        // Reached by a deleted row and by a changed one that the filter no longer accepts.
        FRows.removeAt(index);
    }
    // Positions may have shifted and the row may have entered or left the master range, so the
    // range is worked out anew.
    ApplyRange();
}

void TDovRowSet::Notify(void *Sender, TDovDataNotification Code)
{
    switch (Code) {
    case dnDeactivated:
        // The table's rows are gone with its preparation.
        ClearRows();
        break;
    case dnTableReloaded:
        // Reloads of other tables end here and are not passed on to OnNotify either.
        if (Sender != FTable)
            return;
        [[fallthrough]];
    case dnUpdateEnded:
        if (FActive && FTable && FTable->IsActive())
            Rebuild();
        else
            ClearRows();
        break;
    case dnRowAdded:
    case dnRowChanged:
    case dnRowDeleted:
        // For these three codes the sender must be a row, as the cast is not checked.
        if (static_cast<TDovDataRow *>(Sender)->Table() != FTable)
            return;
        RowChanged(static_cast<TDovDataRow *>(Sender), Code);
        break;
    default:
        return;
    }
    // Called last, so that the callback already reads the updated view.
    if (OnNotify)
        OnNotify(Sender, Code);
}
