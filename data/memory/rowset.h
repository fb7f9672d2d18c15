// TDovRowSet: a live view of one table's rows: filtered by a callback,
// ordered by sort columns, narrowed to the rows whose master columns equal
// given values. It keeps itself current from the container's notices and
// passes them on to its user.
#pragma once

#include "data/memory/export.h"

#include "data/memory/datadefs.h"
#include "rtl/data/variant.h"

#include <functional>

class TDovDataTable;
class TDovDataRelation;
class TDovDataRow;

class ORVANE_DATA_MEMORY_EXPORT TDovRowSet
{
public:
    explicit TDovRowSet(TDovDataTable *Table = nullptr, TDovDataRelation *Relation = nullptr);
    virtual ~TDovRowSet();
    TDovRowSet(const TDovRowSet &) = delete;
    TDovRowSet &operator=(const TDovRowSet &) = delete;

    TDovDataTable *Table() const { return FTable; }
    void SetTable(TDovDataTable *Value);
    TDovDataRelation *Relation() const { return FRelation; }
    void SetRelation(TDovDataRelation *Value);
    bool Active() const { return FActive; }
    virtual void SetActive(bool Value);
    bool Filtered() const { return FFiltered; }
    void SetFiltered(bool Value);
    void Refresh();

    virtual TDovDataRow *GetRow(int Index) const;
    virtual int GetRowCount() const;
    // Neither sorted nor filtering: the table's own list is read.
    virtual bool IsTableOrder() const;
    // Position of the row in the view, -1 when it is not visible.
    int IndexOf(const TDovDataRow *Row) const;
    // The first row in view order equal to the key values, or none.
    TDovDataRow *Locate(const QString &KeyFields, const TVariant &KeyValues,
                        TDovCompareOptions Options) const;
    // The next row that the filter callback accepts, or none.
    TDovDataRow *FindRow(bool Restart, bool Forward, int From) const;
    // Narrows the view to the rows whose MasterFields equal MasterValues;
    // whether anything changed.
    bool SetMasterRange(const QString &MasterFields, const TVariant &MasterValues);
    const QString &MasterFields() const { return FMasterFields; }
    const TVariant &MasterValues() const { return FMasterValues; }
    const TDovOrderByColumns &OrderBy() const { return FOrderBy; }
    void SetOrderBy(const TDovOrderByColumns &Columns);
    int RangeStart() const { return FRangeStart; }
    int RangeCount() const { return FRangeCount; }

    // The container's notice entry.
    void Notify(void *Sender, TDovDataNotification Code);

    std::function<void(void *Sender, TDovDataNotification Code)> OnNotify;
    std::function<void(TDovDataRow *Row, bool &Accept)> OnFilterRow;

protected:
    virtual void RowChanged(TDovDataRow *Row, TDovDataNotification Code);
    virtual void Rebuild();
    virtual void ApplyRange();
    virtual void ClearRows();
    virtual void BuildSortColumns();

private:
    bool Accepts(TDovDataRow *Row) const;
    bool IsFiltering() const { return FFiltered && OnFilterRow; }
    bool IsSorted() const { return !FSortColumns.isEmpty(); }
    int CompareSorted(const TDovDataRow *A, const TDovDataRow *B) const;
    struct TSortEntry;
    int CompareEntries(const TSortEntry &A, const TSortEntry &B) const;
    void Sort();
    void QuickSort(TSortEntry *Entries, int Low, int High) const;
    int FindSortPosition(const TDovDataRow *Row, bool &Found) const;
    void ParseMasterFields();
    void ResetKeys();

    TDovDataTable *FTable = nullptr;
    TDovDataRelation *FRelation = nullptr;
    QList<TDovDataRow *> FRows;
    bool FActive = false;
    bool FFiltered = false;
    TVariant FMasterValues;
    QString FMasterFields;
    TDovColumnArray FMasterColumns;
    TDovOrderByColumns FOrderBy;
    TDovColumnArray FSortColumns;
    TDovCompareOptionsArray FSortOptions;
    int FRangeStart = 0;
    int FRangeCount = 0;
};
