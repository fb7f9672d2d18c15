// TDataSet and TField: the reduced dataset layer that result sets of the
// database client layers and the catalog reader share. A dataset is opened,
// read from its first record to its end with First/Next/Eof, and its current
// record is seen through its fields, one per field definition.
//
// Concrete datasets supply the field definitions (when they describe
// themselves) and the records through the protected Internal... operations;
// TMemoryDataSet (rtl/memorydataset.h) holds its records in memory.
#pragma once

#include "rtl/export.h"

#include "rtl/component.h"
#include "rtl/fieldtype.h"
#include "rtl/variant.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

inline const QString SFieldNotFound = QStringLiteral("Field '%1' not found");
inline const QString SDataSetClosed =
    QStringLiteral("Cannot perform this operation on a closed dataset");

// The description of one field: its name, type and size. Size counts the
// characters of string fields, the bytes of byte fields, the decimals of BCD
// fields and what the client layer reports for blobs; other types have 0.
struct ORVANE_RTL_EXPORT TFieldDef
{
    QString Name;
    DB::TFieldType DataType = DB::TFieldType::ftUnknown;
    int Size = 0;
};

// The field definitions of a dataset, in field order. Names need not be
// unique: a query may return two columns of the same name.
class ORVANE_RTL_EXPORT TFieldDefs
{
public:
    void Add(const QString &Name, DB::TFieldType DataType, int Size = 0);
    void Clear() { FItems.clear(); }
    int Count() const { return int(FItems.size()); }
    const TFieldDef &Items(int Index) const { return FItems.at(Index); }
    // Position of the first definition of that name (case-insensitive), or -1.
    int IndexOf(const QString &Name) const;

private:
    QList<TFieldDef> FItems;
};

class TDataSet;

// One field of an open dataset: the value of its column in the current record.
class ORVANE_RTL_EXPORT TField
{
public:
    TField(TDataSet *DataSet, int Index, const TFieldDef &Def);
    TField(const TField &) = delete;
    TField &operator=(const TField &) = delete;

    TDataSet *DataSet() const { return FDataSet; }
    // Position in the dataset's fields, from 0.
    int Index() const { return FIndex; }
    const QString &FieldName() const { return FDef.Name; }
    DB::TFieldType DataType() const { return FDef.DataType; }
    int Size() const { return FDef.Size; }

    // The value in the current record; Null when it is NULL or when the
    // dataset has no record.
    TVariant Value() const;
    bool IsNull() const { return VarIsNull(Value()); }
    // The value converted; a NULL value gives "", 0 or False. Byte values
    // read as text are decoded as UTF-8.
    QString AsString() const;
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    bool AsBoolean() const;
    // Days since 1899-12-30, the fraction being the time of day.
    double AsDateTime() const;

private:
    TDataSet *FDataSet;
    int FIndex;
    TFieldDef FDef;
};

class ORVANE_RTL_EXPORT TDataSet : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(bool Active READ GetActive WRITE SetActive)
    Q_CLASSINFO("default:Active", "False")
public:
    explicit TDataSet(TComponent *AOwner = nullptr);
    ~TDataSet() override;

    // Opening makes one field per field definition and moves to the first
    // record; closing drops the fields.
    bool GetActive() const { return FActive; }
    void SetActive(bool Value);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }

    // Navigation; the dataset must be open. Next on the last record leaves
    // it current and sets Eof.
    void First();
    void Next();
    bool Bof() const { return FBof; }
    bool Eof() const { return FEof; }
    // True when the open dataset has no record.
    bool IsEmpty() const;
    // Number of records, or -1 when the dataset does not know it.
    int RecordCount() const;

    TFieldDefs &FieldDefs() { return FFieldDefs; }
    const TFieldDefs &FieldDefs() const { return FFieldDefs; }
    // The fields of the open dataset (none while it is closed).
    int FieldCount() const { return int(FFields.size()); }
    TField *Fields(int Index) const { return FFields.at(size_t(Index)).get(); }
    // The first field of that name (case-insensitive), or none.
    TField *FindField(const QString &FieldName) const;
    // FindField; raises EDatabaseError SFieldNotFound when there is none.
    TField *FieldByName(const QString &FieldName) const;

    // Raises EDatabaseError with Message, preceded by the dataset's name and
    // ": " when it has a name.
    [[noreturn]] void DatabaseError(const QString &Message) const;

protected:
    // Prepares the records and, for a dataset that describes itself, fills
    // FieldDefs. Raising leaves the dataset closed.
    virtual void InternalOpen() = 0;
    virtual void InternalClose() {}
    // Moves to the first record; false when there is none.
    virtual bool InternalFirst() = 0;
    // Moves to the next record; false (staying put) after the last one.
    virtual bool InternalNext() = 0;
    // Value of the field at FieldIndex in the current record.
    virtual TVariant GetFieldData(int FieldIndex) const = 0;
    virtual int InternalRecordCount() const { return -1; }
    void CheckActive() const;

private:
    friend class TField;

    TFieldDefs FFieldDefs;
    std::vector<std::unique_ptr<TField>> FFields;
    bool FActive = false;
    bool FBof = true;
    bool FEof = true;
    // Whether a record is current (false for an empty dataset).
    bool FHasRecord = false;
};
