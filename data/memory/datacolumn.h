// TDovDataColumn and TDovDataColumns: the typed columns of an in-memory table.
#pragma once

#include "data/memory/export.h"

#include "data/memory/datacollection.h"
#include "data/memory/datadefs.h"

class TDovDataTable;
class TDovDataRelation;

// Holds a column's definition, which callers edit, and beside it the place that preparing the
// table gave it in the records. The class itself never writes the second part; its friend
// TDovDataTable has the access to do so.
class ORVANE_DATA_MEMORY_EXPORT TDovDataColumn : public TDovDataCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(DovDataTypes::TDovDataType DataType READ GetDataType WRITE SetDataType)
    Q_PROPERTY(quint16 DataLength READ GetDataLength WRITE SetDataLength)
    Q_PROPERTY(QString ColumnName READ GetName WRITE SetName STORED false)
    Q_PROPERTY(QString Name READ GetName WRITE SetName)
    Q_PROPERTY(bool Required READ GetRequired WRITE SetRequired)
    Q_PROPERTY(bool ReadOnly READ GetReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool PrimaryKey READ GetPrimaryKey WRITE SetPrimaryKey)
    Q_PROPERTY(bool Calculated READ GetCalculated WRITE SetCalculated)
    Q_PROPERTY(QString DisplayLabel READ GetDisplayLabel WRITE SetDisplayLabel)
    Q_PROPERTY(QString RelationName READ GetRelationName WRITE SetRelationName)
    Q_PROPERTY(QString DataTypeName READ GetDataTypeName WRITE SetDataTypeName STORED false)
public:
    // Bits of the flag byte.
    enum TFlag : quint8 {
        // Each flag has its own bit, so they combine: a required primary key is 0x01 | 0x04 =
        // 0x05.
        cfRequired = 0x01,
        cfReadOnly = 0x02,
        cfPrimaryKey = 0x04,
        // This flag and cfReferencedKey have no public setter, unlike the other four.
        cfForeignKey = 0x08,
        cfCalculated = 0x10,
        cfReferencedKey = 0x20
    };

    Q_INVOKABLE explicit TDovDataColumn(TCollection *Collection = nullptr);
    ~TDovDataColumn() override;

    TDovDataTable *Table() const;
    TDovDataContainer *Container() const override;

    TDovDataType GetDataType() const { return FDataType; }
    void SetDataType(TDovDataType Value);
    // The stored length for string types, else the storage size of the type.
    quint16 GetDataLength() const;
    void SetDataLength(quint16 Value);
    void SetName(const QString &Value) override;
    bool GetRequired() const { return FFlags & cfRequired; }
    void SetRequired(bool Value) { SetFlag(cfRequired, Value); }
    bool GetReadOnly() const { return FFlags & cfReadOnly; }
    void SetReadOnly(bool Value) { SetFlag(cfReadOnly, Value); }
    bool GetPrimaryKey() const { return FFlags & cfPrimaryKey; }
    void SetPrimaryKey(bool Value) { SetFlag(cfPrimaryKey, Value); }
    bool GetCalculated() const { return FFlags & cfCalculated; }
    void SetCalculated(bool Value) { SetFlag(cfCalculated, Value); }
    const QString &GetDisplayLabel() const { return FDisplayLabel; }
    // Neither this setter nor SetRelationName checks for an open table or sends a notice.
    void SetDisplayLabel(const QString &Value) { FDisplayLabel = Value; }
    const QString &GetRelationName() const { return FRelationName; }
    void SetRelationName(const QString &Value) { FRelationName = Value; }
    QString GetDataTypeName() const;
    void SetDataTypeName(const QString &Value);

    // State set while the table is prepared.
    int ColumnIndex() const { return FColumnIndex; }
    // Means something only while InRecord is true, since its default of 0 cannot be told from a
    // real offset.
    int ValueOffset() const { return FValueOffset; }
    // Whether the records of the prepared table hold the column: one added
    // since has no place in them until the table is prepared again.
    bool InRecord() const { return FColumnIndex >= 0; }
    // Null unless preparing the table has set it.
    TDovDataRelation *Relation() const { return FRelation; }
    bool IsForeignKey() const { return FFlags & cfForeignKey; }
    bool IsReferencedKey() const { return FFlags & cfReferencedKey; }
    bool CheckedOnSet() const { return FCheckedOnSet; }
    quint8 Flags() const { return FFlags; }

    void Assign(TPersistent *Source) override;

private:
    // Lets the table set the record position, the relation and the key flags directly.
    friend class TDovDataTable;
    void SetFlag(quint8 Flag, bool Value);
    // Sets a bit without a notice, unlike SetFlag, and cannot clear one.
    void MarkFlag(quint8 Flag) { FFlags |= Flag; }
    // Throws if the table is active; a column without a table passes.
    void CheckInactive() const;
    // Does nothing for a column that belongs to no table.
    void NotifyChanged();

    TDovDataType FDataType = ddtUnknown;
    // Used for string types only; GetDataLength ignores it for the rest.
    quint16 FDataLength = 0;
    quint8 FFlags = 0;
    QString FDisplayLabel;
    // Names the relation of a ddtReference column and forms the part after "->" in its type name.
    QString FRelationName;
    // -1 means that the records have no place for the column, which is what InRecord tests.
    int FColumnIndex = -1;
    int FValueOffset = 0;
    TDovDataRelation *FRelation = nullptr;
    bool FCheckedOnSet = false;
};

// The columns owned by one table. The static casts rely on two facts: the owner is the table
// passed to the constructor, and the items are made from the TDovDataColumn meta-object.
class ORVANE_DATA_MEMORY_EXPORT TDovDataColumns : public TDovDataCollection
{
    Q_OBJECT
public:
    explicit TDovDataColumns(TDovDataTable *Table);

    TDovDataTable *Table() const;
    TDovDataContainer *Container() const override;
    TDovDataColumn *Items(int Index) const
    {
        return static_cast<TDovDataColumn *>(TCollection::Items(Index));
    }
    TDovDataColumn *operator[](int Index) const { return Items(Index); }
    // The new column has no name and the type ddtUnknown until they are set.
    TDovDataColumn *Add() { return static_cast<TDovDataColumn *>(TCollection::Add()); }
    // Adds a column with a name and type.
    TDovDataColumn *Add(const QString &Name, TDovDataType DataType);
    // Null when no column has the name; ColumnByName raises an error instead.
    TDovDataColumn *FindColumn(const QString &Name) const;
    // The column, or "Column %s not found in table %s".
    TDovDataColumn *ColumnByName(const QString &Name) const;
    // ";"-separated names, each trimmed.
    TDovColumnArray ParseColumnList(const QString &Text) const;
    // ","-separated names, each ascending and case-sensitive.
    TDovOrderByColumns ParseOrderBy(const QString &Text) const;

protected:
    // Closes the container on changes to the list, except for an addition that still carries its
    // item.
    void Notify(TCollectionItem *Item, TCollectionNotification Action) override;
    // Closes the container once a new column is complete.
    void Added(TCollectionItem *Item) override;
    void Update(TCollectionItem *Item) override;
};
