// TDovDataTable and TDovDataTables: an in-memory table with typed columns and
// its rows in one ordered list (live rows first, deleted rows after them). The
// table enforces required columns, the primary key, parent rows and the delete
// and update actions of the container's relations.
#pragma once

#include "data/memory/export.h"

#include "data/memory/datacollection.h"
#include "data/memory/datacolumn.h"
#include "data/memory/datadefs.h"
#include "data/memory/storage/rowlist.h"

#include <QStringList>

#include <memory>
#include <unordered_map>

class TDovDataRow;
class TDovRowStorage;
struct TDovRowCopies;
class TDovDataRelation;
class TDovDataAdapter;
class TVariant;

class ORVANE_DATA_MEMORY_EXPORT TDovDataTable : public TDovDataCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(TCollection *Columns READ GetColumnsCollection WRITE SetColumnsCollection)
    Q_PROPERTY(
        TCollection *DataColumns READ GetColumnsCollection WRITE SetColumnsCollection STORED false)
    Q_PROPERTY(QString Name READ GetName WRITE SetName)
public:
    // Bits of CheckFlags.
    enum TCheckFlag {
        cfHasRequired = 1,
        cfHasPrimaryKey = 2,
        cfIsChild = 4,
        cfIsParent = 8,
        cfHasCalculated = 16
    };

    Q_INVOKABLE explicit TDovDataTable(TCollection *Collection = nullptr);
    ~TDovDataTable() override;

    TDovDataColumns *Columns() { return &FColumns; }
    const TDovDataColumns *Columns() const { return &FColumns; }
    TCollection *GetColumnsCollection() { return &FColumns; }
    void SetColumnsCollection(TCollection *Value) { FColumns.Assign(Value); }
    void SetName(const QString &Value) override;

    bool IsActive() const { return FActive; }
    int RowCount() const { return int(FRows.size()) - FDeletedCount; }
    int DeletedCount() const { return FDeletedCount; }
    const TDovRowList &Rows() const { return FRows; }
    TDovDataRow *Row(int Index) const { return FRows.at(Index); }
    int RecordSize() const { return FRecordSize; }
    int CheckFlags() const { return FCheckFlags; }
    const TDovColumnArray &KeyColumns() const { return FKeyColumns; }
    TDovDataRow *NullRow() const { return FNullRow; }
    TDovDataRow *DefaultRow() const { return FDefaultRow; }

    virtual void Prepare();
    virtual void Unprepare();
    // A new row bound to this table (preparing it); not attached.
    virtual TDovDataRow *CreateRow();
    // CreateRow with the initial values of DefaultRow.
    TDovDataRow *NewRow();
    // Attaches a row (a new one when none is given) at Index (-1: the end of
    // the live rows; the key order when the table has a primary key).
    TDovDataRow *AddRow(TDovDataRow *Row = nullptr, int Index = -1);
    void DeleteRow(TDovDataRow *Row);
    void UndeleteRow(TDovDataRow *Row);
    void MoveRow(int From, int To);
    void Clear();
    void ClearAndNotify();
    // The first live row equal to KeyRow (KeyColumns of the key row against
    // Columns of the table's rows), or none.
    TDovDataRow *FindRow(const TDovDataRow *KeyRow, const TDovColumnArray &Columns,
                         TDovCompareOptions Options, const TDovColumnArray &KeyColumns) const;
    TDovDataRow *FindRowByValues(const QString &ColumnNames, const TVariant &Values,
                                 TDovCompareOptions Options);

    void BeginUpdate();
    void EndUpdate();
    bool IsUpdating() const { return FUpdateCount > 0; }
    void FillFromAdapter(TDovDataAdapter *Adapter = nullptr);

    void Assign(TPersistent *Source) override;

    // Passes a change notice to the container unless the table is updating.
    virtual void DataChanged(void *Sender, TDovDataNotification Code);
    // Checks a row for an insert, update or delete; the insert position, or
    // -1 without a primary key.
    virtual int ValidateRow(TDovDataRow *Row, TDovRowAction Action);
    virtual void CalcFields(TDovDataRow *Row);
    virtual void FetchRow(TDovDataRow *Row);

private:
    friend class TDovDataRow;
    friend class TDovDataContainer;

    int FindKeyPosition(const TDovDataRow *Row, bool &Found) const;
    bool RepositionRow(TDovDataRow *Row);
    void CheckParentRows(TDovDataRow *Row, TDovRowAction Action);
    TDovDataRelation *FindRestrictingRelation(TDovDataRow *Row, bool ForDelete) const;
    void ApplyUpdateRules(TDovDataRow *Row);
    void ApplyDeleteRules(TDovDataRow *Row);
    void RunInTransaction(TDovDataRow *Row, TDovRowAction Action);
    bool HasMatchingChild(TDovDataRelation *Relation, TDovDataRow *Parent) const;
    bool ChildMatches(TDovDataRelation *Relation, TDovDataRow *Parent, TDovDataRow *Child) const;
    void FreeRows();
    void InitDefaultRow();
    // Places the columns' values in the record and makes the storage for it.
    void LayOutRecord();

    TDovDataColumns FColumns;
    bool FActive = false;
    int FUpdateCount = 0;
    TDovRowList FRows;
    int FRecordSize = 0;
    int FDeletedCount = 0;
    TDovDataRow *FNullRow = nullptr;
    TDovDataRow *FDefaultRow = nullptr;
    int FCheckFlags = 0;
    TDovColumnArray FKeyColumns;
    // The memory of the rows while the table is prepared.
    TDovRowStorage *FStorage = nullptr;
    // The copies of the rows that have any: few rows at a time, so the rows
    // themselves do not carry room for them.
    std::unordered_map<const TDovDataRow *, std::unique_ptr<TDovRowCopies>> FRowCopies;
};

class ORVANE_DATA_MEMORY_EXPORT TDovDataTables : public TDovDataCollection
{
    Q_OBJECT
public:
    explicit TDovDataTables(TDovDataContainer *Container);

    TDovDataTable *Items(int Index) const
    {
        return static_cast<TDovDataTable *>(TCollection::Items(Index));
    }
    TDovDataTable *operator[](int Index) const { return Items(Index); }
    TDovDataTable *Add() { return static_cast<TDovDataTable *>(TCollection::Add()); }
    // Adds a table of that name.
    TDovDataTable *Add(const QString &Name);
    TDovDataTable *FindTable(const QString &Name) const;
    // The table, or "Table not found: %s".
    TDovDataTable *TableByName(const QString &Name) const;

protected:
    void Notify(TCollectionItem *Item, TCollectionNotification Action) override;
    void Added(TCollectionItem *Item) override;
    void Update(TCollectionItem *Item) override;
};

// Compares two rows column by column (Columns1 of Row1 against Columns2 of
// Row2, each pair with its options, missing options being empty).
ORVANE_DATA_MEMORY_EXPORT int CompareRows(const TDovDataRow *Row1, const TDovDataRow *Row2,
                                          const TDovColumnArray &Columns1,
                                          const TDovCompareOptionsArray &Options,
                                          const TDovColumnArray &Columns2);
