// TDataSet and TField: the reduced dataset layer that result sets of the
// database client layers and the catalog reader share. A dataset is opened,
// read from its first record to its end with First/Next/Eof, and its current
// record is seen through its fields, one per field definition.
//
// Concrete datasets supply the field definitions (when they describe
// themselves) and the records through the protected Internal... operations;
// TMemoryDataSet (rtl/memorydataset.h) holds its records in memory. A dataset
// that can move backwards, jump to a record and change its records (the
// in-memory dataset of data/memory) also overrides the hooks for those; a
// forward-only dataset refuses them. Data links (grids, master-detail links)
// are told of scrolling, state and data changes.
#pragma once

#include "rtl/export.h"

#include "rtl/data/fieldtype.h"
#include "rtl/data/variant.h"
#include "rtl/objects/component.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

inline const QString SFieldNotFound = QStringLiteral("Field '%1' not found");
inline const QString SDataSetClosed =
    QStringLiteral("Cannot perform this operation on a closed dataset");
inline const QString SDataSetUnidirectional =
    QStringLiteral("Operation not allowed on a unidirectional dataset");
inline const QString SDataSetReadOnly = QStringLiteral("Cannot modify a read-only dataset");
inline const QString SNotEditing = QStringLiteral("Dataset not in edit or insert mode");
inline const QString SDataSetEmpty =
    QStringLiteral("Cannot perform this operation on an empty dataset");
inline const QString SFieldReadOnly = QStringLiteral("Field '%1' cannot be modified");
inline const QString SCircularDataLink = QStringLiteral("Circular DataLink");

enum class TDataSetState {
    dsInactive,
    dsBrowse,
    dsEdit,
    dsInsert,
    dsSetKey,
    dsCalcFields,
    dsFilter,
    dsNewValue,
    dsOldValue,
    dsCurValue,
    dsBlockRead,
    dsInternalCalc
};

// What a data link is told.
enum class TDataEvent {
    deFieldChange,   // a field of the current record changed
    deRecordChange,  // the current record changed in place
    deDataSetChange, // records came, went or moved: everything may differ
    deDataSetScroll, // the cursor moved
    deLayoutChange,  // the fields changed
    deUpdateState    // the state changed (opened, closed, editing)
};

enum TLocateOption { loCaseInsensitive = 0x1, loPartialKey = 0x2 };
Q_DECLARE_FLAGS(TLocateOptions, TLocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TLocateOptions)

// The description of one field: its name, type, size and precision. Size
// counts the characters of string fields, the bytes of byte fields, the
// decimals of BCD fields and what the client layer reports for blobs; other
// types have 0. Precision counts the digits of numeric fields as the client
// layer reports them, 0 when it reports none.
struct ORVANE_RTL_EXPORT TFieldDef
{
    QString Name;
    DB::TFieldType DataType = DB::TFieldType::ftUnknown;
    int Size = 0;
    int Precision = 0;
    bool Required = false;
    bool ReadOnly = false;
};

// The field definitions of a dataset, in field order. Names need not be
// unique: a query may return two columns of the same name.
class ORVANE_RTL_EXPORT TFieldDefs
{
public:
    void Add(const QString &Name, DB::TFieldType DataType, int Size = 0, bool Required = false,
             bool ReadOnly = false);
    void Add(const TFieldDef &Def) { FItems.append(Def); }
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
    int Precision() const { return FDef.Precision; }
    bool Required() const { return FDef.Required; }
    bool ReadOnly() const { return FDef.ReadOnly; }
    // Blob, memo and graphic fields.
    bool IsBlob() const;
    // The caption shown for the field; its name until set.
    QString DisplayLabel() const { return FDisplayLabel.isEmpty() ? FDef.Name : FDisplayLabel; }
    void SetDisplayLabel(const QString &Value) { FDisplayLabel = Value; }
    // The text a new record's required field starts with.
    const QString &DefaultExpression() const { return FDefaultExpression; }
    void SetDefaultExpression(const QString &Value) { FDefaultExpression = Value; }

    // Writes the value into the current record; a browsing dataset enters
    // its edit state first. Empty and Null clear the value.
    void SetValue(const TVariant &Value);
    void SetAsString(const QString &Value) { SetValue(TVariant(Value)); }
    void SetAsInteger(int Value) { SetValue(TVariant(Value)); }
    void SetAsFloat(double Value) { SetValue(TVariant(Value)); }
    void SetAsBoolean(bool Value) { SetValue(TVariant(Value)); }
    void SetAsDateTime(double Value) { SetValue(TVariant::FromDate(Value)); }
    void Clear() { SetValue(Null()); }
    // The value the record had before it was changed (Null for a new record).
    TVariant OldValue() const;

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
    QString FDisplayLabel;
    QString FDefaultExpression;
};

// A listener of a dataset: it is told of the dataset's data events while it
// is linked, and unlinked when either side goes away.
class ORVANE_RTL_EXPORT TDataLink
{
public:
    TDataLink() = default;
    TDataLink(const TDataLink &) = delete;
    TDataLink &operator=(const TDataLink &) = delete;
    virtual ~TDataLink();

    TDataSet *DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet *Value);
    // Linked to an open dataset.
    bool Active() const;

protected:
    friend class TDataSet;
    virtual void DataEvent(TDataEvent Event, TField *Field) = 0;

private:
    TDataSet *FDataSet = nullptr;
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

    TDataSetState State() const { return FState; }

    // Navigation; the dataset must be open. Next on the last record leaves
    // it current and sets Eof; Prior on the first sets Bof. Pending changes
    // are posted before the cursor moves.
    void First();
    void Next();
    void Prior();
    void Last();
    // Moves Distance records forwards (or backwards); the distance moved.
    int MoveBy(int Distance);
    bool Bof() const { return FBof; }
    bool Eof() const { return FEof; }
    // True when the open dataset has no record.
    bool IsEmpty() const;
    // Number of records, or -1 when the dataset does not know it.
    int RecordCount() const;
    // Position of the current record from 1 (0 without one, -1 when the
    // dataset does not number its records).
    int RecNo() const;
    void SetRecNo(int Value);
    // Whether records are numbered (RecNo and SetRecNo work).
    virtual bool IsSequenced() const { return false; }
    // A mark of the current record to come back to; empty without one.
    QByteArray GetBookmark() const;
    void GotoBookmark(const QByteArray &Bookmark);

    // Editing: Edit and Insert/Append start a change of the current or a new
    // record; Post keeps it, Cancel drops it. A failed Post leaves the state.
    virtual bool CanModify() const { return false; }
    void Edit();
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();
    // Posts or cancels (when nothing changed) a pending edit or insert.
    void CheckBrowseMode();
    bool Modified() const { return FModified; }
    // Reads the records again.
    void Refresh();

    // The filter text and whether the filter (or OnFilterRecord) applies.
    const QString &Filter() const { return FFilter; }
    virtual void SetFilter(const QString &Value) { FFilter = Value; }
    bool Filtered() const { return FFiltered; }
    virtual void SetFiltered(bool Value) { FFiltered = Value; }
    // The next, first ... record that OnFilterRecord accepts.
    bool FindFirst() { return FindRecord(true, true); }
    bool FindLast() { return FindRecord(true, false); }
    bool FindNext() { return FindRecord(false, true); }
    bool FindPrior() { return FindRecord(false, false); }

    // Grids and links are not told of changes until the matching Enable.
    void DisableControls() { ++FDisableCount; }
    void EnableControls();
    bool ControlsDisabled() const { return FDisableCount > 0; }
    // The master dataset this one follows, if any.
    virtual TDataSet *GetDataSource() const { return nullptr; }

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

    using TDataSetNotifyEvent = std::function<void(TDataSet *DataSet)>;
    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TDataSetNotifyEvent OnNewRecord;
    // Decides whether a record is shown while the dataset is filtered.
    std::function<void(TDataSet *DataSet, bool &Accept)> OnFilterRecord;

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
    virtual void CheckActive() const;

    // Hooks of datasets that move freely; a forward-only dataset refuses them.
    virtual bool InternalPrior();
    virtual bool InternalLast();
    virtual int InternalRecNo() const { return -1; }
    virtual bool InternalSetRecNo(int Value);
    virtual QByteArray InternalGetBookmark() const { return QByteArray(); }
    virtual bool InternalGotoBookmark(const QByteArray &Bookmark);
    // Hooks of datasets that change their records; the base refuses them.
    virtual void InternalEdit();
    virtual void InternalInsert(bool Append);
    virtual void InternalPost();
    virtual void InternalCancel();
    virtual void InternalDelete();
    virtual void InternalRefresh() {}
    virtual void SetFieldData(int FieldIndex, const TVariant &Value);
    // The value before the change; the current value unless overridden.
    virtual TVariant GetOldFieldData(int FieldIndex) const { return GetFieldData(FieldIndex); }
    virtual bool FindRecord(bool Restart, bool GoForward);
    virtual void DoOnNewRecord();
    // Fields are made from the definitions; a dataset may adjust them after.
    virtual void FieldsCreated() {}

    void SetState(TDataSetState Value);
    // Enters a state for a moment (filtering, lookups) without telling the
    // links; RestoreState goes back.
    TDataSetState SetTempState(TDataSetState Value)
    {
        const TDataSetState old = FState;
        FState = Value;
        return old;
    }
    void RestoreState(TDataSetState Value) { FState = Value; }
    // After the records or the cursor changed underneath: whether a record
    // is current now; links are told.
    void Resync(bool HasRecord);
    // Tells the linked listeners (unless controls are disabled).
    void DataEvent(TDataEvent Event, TField *Field = nullptr);
    void SetModified(bool Value) { FModified = Value; }
    bool HasCurrentRecord() const { return FHasRecord; }

private:
    friend class TField;
    friend class TDataLink;

    void Scrolled();
    void StartInsert(bool AtEnd);
    void CheckEditing() const;
    void SetFieldValue(TField *Field, const TVariant &Value);
    void Run(const TDataSetNotifyEvent &Event);

    TFieldDefs FFieldDefs;
    std::vector<std::unique_ptr<TField>> FFields;
    QList<TDataLink *> FDataLinks;
    TDataSetState FState = TDataSetState::dsInactive;
    QString FFilter;
    bool FFiltered = false;
    bool FModified = false;
    int FDisableCount = 0;
    bool FActive = false;
    bool FBof = true;
    bool FEof = true;
    // Whether a record is current (false for an empty dataset).
    bool FHasRecord = false;
};
