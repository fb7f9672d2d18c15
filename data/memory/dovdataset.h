// TDovDataSet: a dataset over one table of a data container, read through a
// row set: browse, edit, insert, delete, filter (by an expression or an
// event), order, locate, look up, follow a master dataset, stream blobs, and
// load result packets. Without a container it owns a private one whose table
// "Table" is built from its field definitions.
#pragma once

#include "data/memory/export.h"

#include "data/memory/storage/compacttext.h"
#include "data/memory/datadefs.h"
#include "rtl/data/dataset.h"

#include <QAnyStringView>
#include <QIODevice>
#include <memory>
#include <optional>
#include <vector>

class TDovDataContainer;
class TDovDataTable;
class TDovDataColumn;
class TDovDataRow;
class TDovRowSet;
class TEvaluator;

class ORVANE_DATA_MEMORY_EXPORT TDovDataSet : public TDataSet
{
    Q_OBJECT
    Q_PROPERTY(QString DataTableName READ GetDataTableName WRITE SetDataTableName)
    Q_PROPERTY(QString MasterFields READ GetMasterFields WRITE SetMasterFields)
    Q_PROPERTY(QString DetailFields READ GetDetailFields WRITE SetDetailFields)
    Q_PROPERTY(bool AutoDisplayLabels READ GetAutoDisplayLabels WRITE SetAutoDisplayLabels)
    Q_PROPERTY(QString OrderBy READ GetOrderBy WRITE SetOrderBy)
    Q_PROPERTY(bool AutoFillDataTable READ GetAutoFillDataTable WRITE SetAutoFillDataTable)
    Q_PROPERTY(bool IgnoreFilteringForLookup READ GetIgnoreFilteringForLookup WRITE
                   SetIgnoreFilteringForLookup)
    Q_CLASSINFO("default:AutoDisplayLabels", "True")
    Q_CLASSINFO("default:AutoFillDataTable", "False")
    Q_CLASSINFO("default:IgnoreFilteringForLookup", "False")
public:
    Q_INVOKABLE explicit TDovDataSet(TComponent *AOwner = nullptr);
    ~TDovDataSet() override;

    TDovDataContainer *DataContainer() const { return FOwnsContainer ? nullptr : FContainer; }
    void SetDataContainer(TDovDataContainer *Value);
    const QString &GetDataTableName() const { return FDataTableName; }
    void SetDataTableName(const QString &Value);
    const QString &GetMasterFields() const { return FMasterFields; }
    void SetMasterFields(const QString &Value);
    const QString &GetDetailFields() const { return FDetailFields; }
    void SetDetailFields(const QString &Value);
    TDataSet *MasterSource() const;
    // Follows the current record of a master dataset; "Circular DataLink"
    // when that dataset follows this one.
    void SetMasterSource(TDataSet *Value);
    bool GetAutoDisplayLabels() const { return FAutoDisplayLabels; }
    void SetAutoDisplayLabels(bool Value) { FAutoDisplayLabels = Value; }
    const QString &GetOrderBy() const { return FOrderBy; }
    void SetOrderBy(const QString &Value);
    bool GetAutoFillDataTable() const { return FAutoFillDataTable; }
    void SetAutoFillDataTable(bool Value) { FAutoFillDataTable = Value; }
    bool GetIgnoreFilteringForLookup() const { return FIgnoreFilteringForLookup; }
    void SetIgnoreFilteringForLookup(bool Value) { FIgnoreFilteringForLookup = Value; }

    // The table and the view while open.
    TDovDataTable *Table() const { return FTable; }
    TDovRowSet *RowSet() const { return FRowSet.get(); }
    TDovDataContainer *Container() const { return FContainer; }
    // The row of the current record (the new row while inserting), or none.
    TDovDataRow *CurrentRow() const;
    // The value of a field in the record at a position of the view (from
    // 0), read without moving the cursor.
    TVariant FieldValueAt(int RecordIndex, int FieldIndex) const;

    bool CanModify() const override { return true; }
    bool IsSequenced() const override { return true; }
    void SetFiltered(bool Value) override;
    TDataSet *GetDataSource() const override { return MasterSource(); }

    // Moves to the first record whose KeyFields (";"-separated) equal
    // KeyValues (one value, or an array for several fields).
    bool Locate(const QString &KeyFields, const TVariant &KeyValues, TLocateOptions Options = {});
    // The ResultFields of the record found, without moving; Null for none.
    TVariant Lookup(const QString &KeyFields, const TVariant &KeyValues,
                    const QString &ResultFields);
    // Loads a result packet: a variant array [column, row] whose rows 0, 1
    // and 2 hold the field names, field type ordinals and sizes and whose
    // further rows hold the records.
    void LoadResultPacket(const TVariant &Packet, bool UseExistingFields);
    // Appends up to Count records of Source (an open dataset), field by
    // field in order, from its current record on; Source is left on the
    // record after the last one taken. Links are told once at the end. The
    // number of records appended.
    int AppendRecords(TDataSet *Source, int Count);
    void ApplyOrderBy();
    void BuildFilter();
    // A stream over a blob or memo field of the current record.
    std::unique_ptr<QIODevice> CreateBlobStream(TField *Field, QIODevice::OpenMode Mode);

protected:
    void CheckActive() const override;
    void InternalOpen() override;
    void InternalClose() override;
    void FieldsCreated() override;
    bool InternalFirst() override;
    bool InternalNext() override;
    bool InternalPrior() override;
    bool InternalLast() override;
    int InternalRecNo() const override;
    bool InternalSetRecNo(int Value) override;
    QByteArray InternalGetBookmark() const override;
    bool InternalGotoBookmark(const QByteArray &Bookmark) override;
    int InternalRecordCount() const override;
    TVariant GetFieldData(int FieldIndex) const override;
    void SetFieldData(int FieldIndex, const TVariant &Value) override;
    TVariant GetOldFieldData(int FieldIndex) const override;
    void InternalEdit() override;
    void InternalInsert(bool Append) override;
    void InternalPost() override;
    void InternalCancel() override;
    void InternalDelete() override;
    void InternalRefresh() override;
    bool FindRecord(bool Restart, bool GoForward) override;
    void DoOnNewRecord() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    class TMasterLink;
    friend class TMasterLink;
    class TFilterContext;
    static const TFilterContext &FilterContext();

    void OpenCursor();
    void CloseCursor();
    void InitFieldDefsFromTable();
    void CreateTableFromFields();
    void ApplyDisplayLabels();
    void FilterRow(TDovDataRow *Row, bool &Accept);
    void HandleRowSetNotify(void *Sender, TDovDataNotification Code);
    void MasterChanged();
    void MasterDisabled();
    TVariant MasterValues() const;
    // Puts the cursor on the row (or keeps it in the view) and tells the links.
    void SyncTo(TDovDataRow *Row);
    TDovDataRow *RowAt(int Index) const;
    TDovDataRow *RowOfBuffer() const;
    TDovDataColumn *FieldColumn(int FieldIndex) const;
    // Writes a field's value into a row of the table.
    void StoreFieldValue(TDovDataRow *Row, int FieldIndex, const TVariant &Value);
    // The field's text in the current buffer read in place (a text packed in
    // its value is unpacked into the field's own room, valid until the field
    // is read again); null for a null value, a value of another type or a
    // text its field shows cut.
    std::optional<QAnyStringView> FieldText(int FieldIndex) const;
    qsizetype ShownTextLength(int FieldIndex, const TDovDataColumn *Column) const;
    // Runs Func with Row as the record that fields read, in a passing state.
    template <class F> auto WithProbe(TDovDataRow *Row, TDataSetState State, F Func);
    void ReadResultRecords(const TVariant &Packet, bool UseExistingFields, int Columns);

    TDovDataContainer *FContainer = nullptr;
    bool FOwnsContainer = false;
    QString FDataTableName;
    QString FMasterFields;
    QString FDetailFields;
    bool FAutoDisplayLabels = true;
    QString FOrderBy;
    bool FAutoFillDataTable = false;
    bool FIgnoreFilteringForLookup = false;
    TDovDataTable *FTable = nullptr;
    std::unique_ptr<TDovRowSet> FRowSet;
    std::unique_ptr<TMasterLink> FMasterLink;
    TDovDataRow *FPendingRow = nullptr;
    int FCurrentIndex = -1;
    QList<TDovDataColumn *> FFieldColumns;
    std::unique_ptr<TEvaluator> FEvaluator;
    bool FDeleting = false;
    // The row a filter or lookup is looking at.
    TDovDataRow *FProbeRow = nullptr;
    mutable std::vector<TCompactTextBuffer> FFieldTexts;
};
