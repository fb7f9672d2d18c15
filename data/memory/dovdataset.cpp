/*
 * Presents the rows of an in-memory table as dataset records, through a row set that filters,
 * orders and limits them to a master's key. Opening binds the table, then the view, then the field
 * columns; closing undoes this in a fixed order. The cursor is only FCurrentIndex, a position in
 * the view, and field access goes through RowOfBuffer, which picks the row by dataset state.
 * Filters and lookups reuse that path by planting a row with WithProbe. Changes go to the table,
 * and notices from the row set come back through HandleRowSetNotify, with SyncTo putting the
 * cursor right.
 */
#include "data/memory/dovdataset.h"

#include "data/expr/evaluator.h"
#include "data/memory/datacontainer.h"
#include "data/memory/datamessages.h"
#include "data/memory/datarecord.h"
#include "data/memory/datarow.h"
#include "data/memory/datasetcontext.h"
#include "data/memory/rowset.h"
#include "data/memory/storage/blobstream.h"
#include "data/memory/storage/compacttext.h"
#include "data/types/fieldtypemap.h"

#include "rtl/objects/scopeexit.h"
#include "rtl/objects/updateguard.h"
#include "rtl/text/sysutils.h"

#include <QUuid>

namespace {

const QString SDefaultTableName = QStringLiteral("Table");
const QString SRecordNotFound = QStringLiteral("Record not found");
const QString SFieldNotBound = QStringLiteral("Field '%1' is not bound to a column");

// The column type that holds a field type's values: exact numbers keep
// every digit as their decimal text.
TDovDataType ColumnDataType(DB::TFieldType Type)
{
    switch (Type) {
    case DB::TFieldType::ftCurrency:
    case DB::TFieldType::ftBCD:
    case DB::TFieldType::ftFMTBcd:
        return ddtBCD;
    default:
        return FieldTypeToDataType(Type);
    }
}

// A currency field's value as a currency, which its column holds as text.
TVariant AsCurrency(const TVariant &Value)
{
    // Null and empty values pass through unconverted, so a missing amount stays missing instead of
    // turning into zero.
    return VarIsNull(Value) || VarIsEmpty(Value)
               ? Value
               : TVariant::FromCurrencyScaled(Value.ToCurrencyScaled());
}

// Values of several fields: one value, or an array for several.
TVariant FieldValues(TDataSet *DataSet, const QString &FieldNames)
{
    // Names are trimmed, so "ID; Name" gives an array of two values, while "ID" gives the bare
    // value. Key columns parsed from a matching list must come in the same order.
    const QStringList names = FieldNames.split(QLatin1Char(';'));
    if (names.size() == 1)
        return DataSet->FieldByName(Trim(names.first()))->Value();
    QList<TVariant> values;
    for (const QString &name : names)
        values.append(DataSet->FieldByName(Trim(name))->Value());
    return VarArrayOf(values);
}

} // namespace

// Resolves a filter's identifiers as the dataset's fields, each found once
// and then read straight from the record being filtered.
class TDovDataSet::TFilterContext : public TDataSetContext
{
public:
    TIdentBinding BindIdent(void *ScopeObject, const QString &Name) const override
    {
        // ScopeObject is the dataset that BuildFilter hands to the evaluator. The void pointer was
        // made from a TDovDataSet pointer, so it must be cast back to exactly that type.
        const auto *dataSet = static_cast<const TDovDataSet *>(ScopeObject);
        const int index = dataSet->FieldByName(Name)->Index();
        // Both readers capture the field's index rather than a row. They go through RowOfBuffer at
        // each call, so one binding serves every record that FilterRow puts in as the probe.
        return {[dataSet, index] { return dataSet->GetFieldData(index); },
                [dataSet, index] { return dataSet->FieldText(index); }};
    }
};

const TDovDataSet::TFilterContext &TDovDataSet::FilterContext()
{
    // The context holds no data of its own, so one instance serves all datasets. Being static, it
    // outlives the evaluators that are given its address.
    static const TFilterContext context;
    return context;
}

// Tells the detail dataset when the master's record or state changes.
class TDovDataSet::TMasterLink : public TDataLink
{
public:
    explicit TMasterLink(TDovDataSet *Detail) : FDetail(Detail) {}

protected:
    void DataEvent(TDataEvent Event, TField *) override
    {
        // A closed detail has no view to move. It reads the master's values itself when it opens,
        // in OpenCursor.
        if (!FDetail->GetActive())
            return;
        // A state change matters only when the master closes or is back in browse. While it is in
        // another state, such as edit or insert, the detail keeps its present range.
        if (Event == TDataEvent::deUpdateState) {
            if (!Active())
                FDetail->MasterDisabled();
            else if (DataSet()->State() == TDataSetState::dsBrowse)
                FDetail->MasterChanged();
            return;
        }
        if (Event == TDataEvent::deDataSetChange || Event == TDataEvent::deDataSetScroll ||
            Event == TDataEvent::deRecordChange)
            FDetail->MasterChanged();
    }

private:
    TDovDataSet *FDetail;
};

TDovDataSet::TDovDataSet(TComponent *AOwner)
    : TDataSet(AOwner), FRowSet(std::make_unique<TDovRowSet>()),
      FMasterLink(std::make_unique<TMasterLink>(this))
{}

TDovDataSet::~TDovDataSet()
{
    // Closing has to happen here, while the overrides of this class can still be reached; the base
    // destructor could no longer call InternalClose. The link goes next, and the container's
    // notification is withdrawn last.
    SetActive(false);
    FMasterLink.reset();
    SetDataContainer(nullptr);
}

// --- properties ---

void TDovDataSet::SetDataContainer(TDovDataContainer *Value)
{
    // DataContainer() hides a private container, so passing null while one is in use changes
    // nothing and leaves the dataset open.
    if (Value == DataContainer())
        return;
    // Closing comes before the pointer is replaced: CloseCursor deletes a private container and
    // must still find it in FContainer.
    SetActive(false);
    if (TDovDataContainer *old = DataContainer())
        old->RemoveFreeNotification(this);
    FContainer = Value;
    FOwnsContainer = false;
    if (Value)
        Value->FreeNotification(this);
}

// Reacts to the destruction of a shared container, which SetDataContainer asked to be told about.
// The dataset closes while FContainer is still set, because closing detaches the row set from that
// container's table, and only then is the pointer dropped.
void TDovDataSet::Notification(TComponent *AComponent, TOperation Operation)
{
    TDataSet::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FContainer && !FOwnsContainer) {
        SetActive(false);
        FContainer = nullptr;
    }
}

void TDovDataSet::SetDataTableName(const QString &Value)
{
    if (Value == FDataTableName)
        return;
    SetActive(false);
    FDataTableName = Value;
}

void TDovDataSet::SetMasterFields(const QString &Value)
{
    FMasterFields = Value;
    if (GetActive())
        MasterChanged();
}

void TDovDataSet::SetDetailFields(const QString &Value)
{
    FDetailFields = Trim(Value);
    if (GetActive())
        MasterChanged();
}

TDataSet *TDovDataSet::MasterSource() const
{
    // The link is already gone during the last part of the destructor, so null is answered instead
    // of reading through it.
    return FMasterLink ? FMasterLink->DataSet() : nullptr;
}

void TDovDataSet::SetMasterSource(TDataSet *Value)
{
    // Walks up the chain of masters. If A follows B, then making B follow A starts at A, goes on
    // to B and is refused; a dataset given as its own master is refused at the first step. Null
    // skips the loop and just detaches.
    for (TDataSet *master = Value; master; master = master->GetDataSource())
        if (master == this)
            DatabaseError(SCircularDataLink);
    FMasterLink->SetDataSet(Value);
    if (GetActive())
        MasterChanged();
}

void TDovDataSet::SetOrderBy(const QString &Value)
{
    FOrderBy = Value;
    if (GetActive())
        ApplyOrderBy();
}

// --- opening and closing ---

void TDovDataSet::CheckActive() const
{
    // Using a closed dataset opens it on demand, which is why the const is cast away. The base
    // check then still has the last word if opening did not take effect.
    if (!GetActive())
        const_cast<TDovDataSet *>(this)->Open();
    TDataSet::CheckActive();
}

void TDovDataSet::InternalOpen()
{
    try {
        OpenCursor();
    } catch (...) {
        // Opening can fail at any step, for example on a missing table, so CloseCursor has to cope
        // with a half-built cursor. It also deletes the private container, which would otherwise
        // pass for a shared one.
        CloseCursor();
        throw;
    }
}

void TDovDataSet::OpenCursor()
{
    // Without a container the field definitions shape the table; with a shared one the table
    // shapes the field definitions. The flag decides this for the whole time the dataset is open.
    // The private case also overwrites FDataTableName, and that name remains after closing.
    FOwnsContainer = !FContainer;
    if (FOwnsContainer) {
        FContainer = new TDovDataContainer;
        FDataTableName = SDefaultTableName;
        FContainer->Tables()->Add(FDataTableName);
        CreateTableFromFields();
    }
    FContainer->SetActive(true);
    FTable = FContainer->Tables()->FindTable(FDataTableName);
    if (!FTable)
        DatabaseError(SDovTableNotFound.arg(FDataTableName));
    FRowSet->SetTable(FTable);
    FRowSet->SetRelation(nullptr);
    FRowSet->OnNotify = [this](void *Sender, TDovDataNotification Code) {
        HandleRowSetNotify(Sender, Code);
    };
    FRowSet->OnFilterRow = [this](TDovDataRow *Row, bool &Accept) { FilterRow(Row, Accept); };
    // The filter reads fields: it is switched on once they exist (FieldsCreated).
    BuildFilter();
    FRowSet->SetFiltered(false);
    if (FAutoFillDataTable && FContainer->DataAdapter() && FTable->RowCount() == 0)
        FTable->FillFromAdapter();
    if (!FOwnsContainer)
        InitFieldDefsFromTable();
    FRowSet->SetActive(true);
    // The range starts at Null and gets the master's key only if the master is active and its
    // fields are named. MasterValues reads through the linked dataset, so it must not be called
    // without one.
    if (!FDetailFields.isEmpty()) {
        FRowSet->SetMasterRange(FDetailFields, Null());
        if (FMasterLink->Active() && !FMasterFields.isEmpty())
            FRowSet->SetMasterRange(FDetailFields, MasterValues());
    }
    FRowSet->SetOrderBy(FTable->Columns()->ParseOrderBy(FOrderBy));
    // No record is current yet; the cursor gets its first position from a navigation call such as
    // InternalFirst.
    FCurrentIndex = -1;
}

void TDovDataSet::InternalClose()
{
    CloseCursor();
}

// Undoes OpenCursor, whole or half done. The pending row belongs to no table yet, so it is deleted
// here, while its table still exists.
void TDovDataSet::CloseCursor()
{
    if (FPendingRow) {
        delete FPendingRow;
        FPendingRow = nullptr;
    }
    // The handlers are detached before the row set is deactivated, so that its dnDeactivated
    // notice cannot call Close again from within the closing.
    FRowSet->OnNotify = nullptr;
    FRowSet->OnFilterRow = nullptr;
    FRowSet->SetActive(false);
    FRowSet->SetTable(nullptr);
    FTable = nullptr;
    FEvaluator.reset();
    FFieldColumns.clear();
    FCurrentIndex = -1;
    // The private container goes last, once the row set and FTable no longer refer to its table.
    if (FOwnsContainer) {
        delete FContainer;
        FContainer = nullptr;
        FOwnsContainer = false;
    }
}

void TDovDataSet::InitFieldDefsFromTable()
{
    FieldDefs().Clear();
    const TDovDataColumns *columns = FTable->Columns();
    for (int i = 0; i < columns->Count(); ++i) {
        const TDovDataColumn *column = columns->Items(i);
        // A column with no matching field type gets no field. Field and column positions can
        // therefore differ in a shared table, and FieldsCreated binds those by name.
        const auto fieldType = DataTypeToFieldType(column->GetDataType());
        if (!fieldType)
            continue;
        int size = 0;
        if (column->GetDataType() == ddtString || column->GetDataType() == ddtWideString)
            size = qMax(1, int(column->GetDataLength()));
        else if (column->GetDataType() == ddtBlob || column->GetDataType() == ddtMemo)
            size = 4;
        FieldDefs().Add(column->GetName(), *fieldType, size, column->GetRequired(),
                        column->GetReadOnly());
    }
}

void TDovDataSet::CreateTableFromFields()
{
    TDovDataColumns *columns = FContainer->Tables()->FindTable(FDataTableName)->Columns();
    for (int i = 0; i < FieldDefs().Count(); ++i) {
        const TFieldDef &def = FieldDefs().Items(i);
        TDovDataColumn *column = columns->Add();
        // A query may return two columns of one name: the table keeps them apart.
        column->SetName(columns->MakeUniqueName(def.Name, 0));
        column->SetDataType(ColumnDataType(def.DataType));
        // The length is clamped before it is narrowed to 16 bits: 70000 becomes 65535 and -1
        // becomes 0, where a plain cast would wrap around.
        column->SetDataLength(quint16(qBound(0, def.Size, 0xFFFF)));
        column->SetRequired(def.Required);
        column->SetReadOnly(def.ReadOnly);
    }
}

void TDovDataSet::FieldsCreated()
{
    // Fields of an owned table are its columns in order; otherwise by name.
    FFieldColumns.clear();
    // Binding by position matters for a private table, where a repeated field name was changed to
    // a unique column name and a search by name would find the wrong column. A field without a
    // column gets a null entry: it reads as Null, and writing to it raises an error.
    for (int i = 0; i < FieldCount(); ++i)
        FFieldColumns.append(FOwnsContainer && i < FTable->Columns()->Count()
                                 ? FTable->Columns()->Items(i)
                                 : FTable->Columns()->FindColumn(Fields(i)->FieldName()));
    if (FAutoDisplayLabels)
        ApplyDisplayLabels();
    FRowSet->SetFiltered(Filtered());
}

void TDovDataSet::ApplyDisplayLabels()
{
    for (int i = 0; i < FieldCount(); ++i) {
        TField *field = Fields(i);
        const TDovDataColumn *column = FTable->Columns()->FindColumn(field->FieldName());
        // Only a label that still equals the field name is replaced, so a label set on the field
        // itself is kept.
        if (column && !column->GetDisplayLabel().isEmpty() &&
            field->DisplayLabel() == field->FieldName())
            field->SetDisplayLabel(column->GetDisplayLabel());
    }
}

// --- navigation ---

TDovDataRow *TDovDataSet::RowAt(int Index) const
{
    return FRowSet->GetRow(Index);
}

TDovDataRow *TDovDataSet::RowOfBuffer() const
{
    // The dataset state decides which row the fields see: the unposted row while inserting, the
    // probe row while filtering or looking up, and otherwise the row under the cursor. A null
    // result is possible, and callers must check for it.
    switch (State()) {
    case TDataSetState::dsInsert:
        return FPendingRow;
    case TDataSetState::dsFilter:
    case TDataSetState::dsCalcFields:
        return FProbeRow;
    case TDataSetState::dsInactive:
        return nullptr;
    default:
        return RowAt(FCurrentIndex);
    }
}

TDovDataRow *TDovDataSet::CurrentRow() const
{
    return GetActive() ? RowOfBuffer() : nullptr;
}

bool TDovDataSet::InternalFirst()
{
    // An empty view puts the cursor at -1, which stands for no record throughout this class.
    FCurrentIndex = FRowSet->GetRowCount() > 0 ? 0 : -1;
    return FCurrentIndex == 0;
}

bool TDovDataSet::InternalNext()
{
    // At the last row the index is left alone, so the cursor stays on a real record when the end
    // is reached.
    if (FCurrentIndex + 1 >= FRowSet->GetRowCount())
        return false;
    ++FCurrentIndex;
    return true;
}

bool TDovDataSet::InternalPrior()
{
    if (FCurrentIndex < 1)
        return false;
    --FCurrentIndex;
    return true;
}

bool TDovDataSet::InternalLast()
{
    FCurrentIndex = FRowSet->GetRowCount() - 1;
    return FCurrentIndex >= 0;
}

int TDovDataSet::InternalRecNo() const
{
    return HasCurrentRecord() ? FCurrentIndex + 1 : 0;
}

bool TDovDataSet::InternalSetRecNo(int Value)
{
    // Record numbers count from 1 and the index from 0: in a view of 5 rows, 1 to 5 are accepted
    // and 5 becomes index 4. An invalid number leaves the cursor where it was.
    if (Value < 1 || Value > FRowSet->GetRowCount())
        return false;
    FCurrentIndex = Value - 1;
    return true;
}

QByteArray TDovDataSet::InternalGetBookmark() const
{
    // The bookmark is the position in the view, stored as raw bytes, and not the identity of a
    // row. It leads back to the same record only while the order, filter and contents of the view
    // stay the same.
    const qint32 index = FCurrentIndex;
    return QByteArray(reinterpret_cast<const char *>(&index), sizeof(index));
}

bool TDovDataSet::InternalGotoBookmark(const QByteArray &Bookmark)
{
    // The size is checked before the bytes are copied and the range before the cursor moves, so a
    // bookmark that is refused leaves the cursor untouched.
    if (Bookmark.size() != sizeof(qint32))
        DatabaseError(SRecordNotFound);
    qint32 index = 0;
    memcpy(&index, Bookmark.constData(), sizeof(index));
    if (index < 0 || index >= FRowSet->GetRowCount())
        DatabaseError(SRecordNotFound);
    FCurrentIndex = index;
    return true;
}

int TDovDataSet::InternalRecordCount() const
{
    return FRowSet->GetRowCount();
}

void TDovDataSet::SyncTo(TDovDataRow *Row)
{
    const int count = FRowSet->GetRowCount();
    const int index = Row ? FRowSet->IndexOf(Row) : -1;
    if (index >= 0)
        FCurrentIndex = index;
    else
        FCurrentIndex = qBound(count > 0 ? 0 : -1, FCurrentIndex, count - 1);
    Resync(FCurrentIndex >= 0);
}

// --- field data ---

template <class F> auto TDovDataSet::WithProbe(TDovDataRow *Row, TDataSetState State, F Func)
{
    // The earlier state and probe row are kept in locals, so calls can nest: a lookup made inside
    // a filter handler gives the filter its own row back. Func must return a value, since the
    // result is held while the state is restored.
    const TDataSetState state = SetTempState(State);
    TDovDataRow *probe = FProbeRow;
    FProbeRow = Row;
    // Restored on both paths without a scope guard: filters run this per row.
    auto restore = [&] {
        FProbeRow = probe;
        RestoreState(state);
    };
    try {
        auto result = Func();
        restore();
        return result;
    } catch (...) {
        restore();
        throw;
    }
}

TVariant TDovDataSet::FieldValueAt(int RecordIndex, int FieldIndex) const
{
    // The const is cast away because the state and probe row change for the length of the read;
    // WithProbe puts both back, so callers see no change.
    auto *self = const_cast<TDovDataSet *>(this);
    TDovDataRow *row = RowAt(RecordIndex);
    if (!row)
        return Null();
    return self->WithProbe(row, TDataSetState::dsCalcFields,
                           [&] { return GetFieldData(FieldIndex); });
}

TDovDataColumn *TDovDataSet::FieldColumn(int FieldIndex) const
{
    // The list is empty until FieldsCreated fills it, so a read before then finds no column and
    // gives Null.
    return FieldIndex < FFieldColumns.size() ? FFieldColumns.at(FieldIndex) : nullptr;
}

// The length past which a text field shows its column's texts cut, or 0
// when it shows them whole.
qsizetype TDovDataSet::ShownTextLength(int FieldIndex, const TDovDataColumn *Column) const
{
    if (Column->GetDataType() != ddtString && Column->GetDataType() != ddtWideString)
        return 0;
    const TField *field = Fields(FieldIndex);
    const bool text = field->DataType() == DB::TFieldType::ftString ||
                      field->DataType() == DB::TFieldType::ftWideString;
    // A field size of 0 also gives 0, meaning that the text is shown whole.
    return text ? qMax(0, field->Size()) : 0;
}

std::optional<QAnyStringView> TDovDataSet::FieldText(int FieldIndex) const
{
    const TDovDataRow *row = RowOfBuffer();
    const TDovDataColumn *column = FieldColumn(FieldIndex);
    if (!row || !column || !IsTextType(column->GetDataType()))
        return std::nullopt;
    const void *value = row->ValuePtr(column);
    if (!value)
        return std::nullopt;
    // Room for every field at once, so that no field's text moves when
    // another one is read.
    if (FFieldTexts.size() < size_t(FieldCount()))
        FFieldTexts.resize(size_t(FieldCount()));
    const QAnyStringView text = CompactTextView(value, FFieldTexts[size_t(FieldIndex)]);
    const qsizetype shown = ShownTextLength(FieldIndex, column);
    // A text that the field shows cut is not offered in place, so this reader cannot give a longer
    // text than GetFieldData does for the same field.
    if (shown > 0 && text.size() > shown)
        return std::nullopt;
    return text;
}

TVariant TDovDataSet::GetFieldData(int FieldIndex) const
{
    const TDovDataRow *row = RowOfBuffer();
    const TDovDataColumn *column = FieldColumn(FieldIndex);
    // The checks run in order: no row, column or value gives Null, a GUID becomes its text, an
    // overlong text is cut, and currency is converted. With a field size of 10, a text of 14
    // characters comes back as its first 10.
    if (!row || !column || !row->HasValue(column))
        return Null();
    const void *value = row->ValuePtr(column);
    if (column->GetDataType() == ddtGuid)
        return TVariant(static_cast<const QUuid *>(value)->toString());
    // A text longer than its field is cut to the field's size.
    if (const qsizetype shown = ShownTextLength(FieldIndex, column);
        shown > 0 && CompactTextLength(value) > shown)
        return TVariant(CompactTextString(value).left(shown));
    if (Fields(FieldIndex)->DataType() == DB::TFieldType::ftCurrency)
        return AsCurrency(row->GetValue(column));
    return row->GetValue(column);
}

void TDovDataSet::SetFieldData(int FieldIndex, const TVariant &Value)
{
    // With no row in the buffer the value is dropped silently, unlike a field without a column,
    // for which StoreFieldValue raises an error.
    if (TDovDataRow *row = RowOfBuffer())
        StoreFieldValue(row, FieldIndex, Value);
}

void TDovDataSet::StoreFieldValue(TDovDataRow *Row, int FieldIndex, const TVariant &Value)
{
    TDovDataColumn *column = FieldColumn(FieldIndex);
    if (!column)
        DatabaseError(SFieldNotBound.arg(Fields(FieldIndex)->FieldName()));
    // GetFieldData hands GUIDs out as text, so they are parsed back into binary form here. Null
    // and empty values skip this and reach SetValue as they are.
    if (column->GetDataType() == ddtGuid && !VarIsNull(Value) && !VarIsEmpty(Value)) {
        const QUuid guid(VarToStr(Value));
        Row->SetValueRaw(column, &guid);
        return;
    }
    // Currency is rounded to its four decimals, and refused out of its range.
    Row->SetValue(column, Fields(FieldIndex)->DataType() == DB::TFieldType::ftCurrency
                              ? AsCurrency(Value)
                              : Value);
}

int TDovDataSet::AppendRecords(TDataSet *Source, int Count)
{
    // This must come first: it opens a closed dataset, and FTable is null until then.
    CheckActive();
    CheckBrowseMode();
    // Fields are paired by position, not by name. With 3 fields here and 5 in Source, the first 3
    // are copied and the other 2 ignored.
    const int fields = std::min(FieldCount(), Source->FieldCount());
    int appended = 0;
    {
        // One notice for the lot: the view takes the new rows at its end.
        const TUpdateGuard update(FTable);
        for (; appended < Count && !Source->Eof(); Source->Next()) {
            // The row is owned here until AddRow takes it, so a value that cannot be stored frees
            // the unfinished row. Rows added before the error remain in the table.
            std::unique_ptr<TDovDataRow> row(FTable->NewRow());
            for (int i = 0; i < fields; ++i)
                StoreFieldValue(row.get(), i, Source->Fields(i)->Value());
            FTable->AddRow(row.release());
            ++appended;
        }
    }
    return appended;
}

TVariant TDovDataSet::GetOldFieldData(int FieldIndex) const
{
    const TDovDataRow *row = RowOfBuffer();
    const TDovDataColumn *column = FieldColumn(FieldIndex);
    // A row that was itself inserted has no earlier values to report.
    if (!row || !column || row->State().testFlag(drsInserted))
        return Null();
    return row->GetOriginalValue(column);
}

std::unique_ptr<QIODevice> TDovDataSet::CreateBlobStream(TField *Field, QIODevice::OpenMode Mode)
{
    return std::make_unique<TDovBlobStream>(Field, Mode);
}

// --- editing ---

void TDovDataSet::InternalEdit()
{
    TDovDataRow *row = RowAt(FCurrentIndex);
    if (!row)
        DatabaseError(SRecordNotFound);
    row->BeginEdit();
}

void TDovDataSet::InternalInsert(bool)
{
    // InternalCancel leaves the row of an abandoned insert in place, so it is deleted here. The
    // pointer is cleared before NewRow, or an exception there would leave it dangling and
    // CloseCursor would delete the row twice.
    delete FPendingRow;
    FPendingRow = nullptr;
    FPendingRow = FTable->NewRow();
    for (int i = 0; i < FieldCount(); ++i) {
        TField *field = Fields(i);
        TDovDataColumn *column = FieldColumn(i);
        if (!column || !field->Required())
            continue;
        const bool text = field->DataType() == DB::TFieldType::ftString ||
                          field->DataType() == DB::TFieldType::ftWideString;
        // Required fields are prefilled. A text field gets its default even when that is empty, so
        // it starts as an empty text rather than without a value; other types are set only if a
        // default is given.
        if (text || !field->DefaultExpression().isEmpty())
            FPendingRow->SetValue(column, TVariant(field->DefaultExpression()));
    }
}

void TDovDataSet::DoOnNewRecord()
{
    // The master's key goes into the new row before the base method runs, so whatever happens
    // there already sees the link values and can still change them.
    if (FMasterLink->Active() && !FMasterFields.isEmpty() && !FDetailFields.isEmpty()) {
        const TDovColumnArray columns = FTable->Columns()->ParseColumnList(FDetailFields);
        FPendingRow->SetValues(columns, MasterValues());
    }
    TDataSet::DoOnNewRecord();
}

void TDovDataSet::InternalPost()
{
    TDovDataRow *row = nullptr;
    if (State() == TDataSetState::dsInsert) {
        // FPendingRow is cleared only after AddRow returns, so if that throws, the insert still
        // has its row. The state is still dsInsert meanwhile, so a dnRowAdded notice has no
        // effect, and SyncTo updates the view afterwards.
        FTable->AddRow(FPendingRow, -1);
        row = FPendingRow;
        FPendingRow = nullptr;
    } else {
        row = RowAt(FCurrentIndex);
        if (!row || !row->State().testFlag(drsEditing))
            DatabaseError(SNotEditing);
        row->EndEdit();
    }
    // Browse state is set before SyncTo, because in dsInsert the fields would read FPendingRow,
    // which is now null. If the posted row is not in the view, SyncTo keeps the cursor near its
    // old position.
    SetState(TDataSetState::dsBrowse);
    SyncTo(row);
}

void TDovDataSet::InternalCancel()
{
    if (State() == TDataSetState::dsEdit) {
        TDovDataRow *row = RowAt(FCurrentIndex);
        if (row && row->State().testFlag(drsEditing))
            row->CancelEdit();
    }
    SetState(TDataSetState::dsBrowse);
    SyncTo(RowAt(FCurrentIndex));
}

void TDovDataSet::InternalDelete()
{
    TDovDataRow *row = RowAt(FCurrentIndex);
    if (!row)
        DatabaseError(SRecordNotFound);
    // The flag makes HandleRowSetNotify ignore the dnRowDeleted notice of this deletion, as the
    // cursor is put right below. The scope exit clears it even if DeleteRow throws; otherwise
    // later deletions by others would be missed.
    FDeleting = true;
    const TScopeExit done([this] { FDeleting = false; });
    FTable->DeleteRow(row);
    // The index stays, so the row after the deleted one becomes current. Deleting the last of 5
    // rows leaves index 4 with a count of 4, which is bounded to 3; deleting the only row gives
    // -1.
    SyncTo(nullptr);
}

void TDovDataSet::InternalRefresh()
{
    // The row is remembered rather than its index, since the refresh may place it elsewhere in the
    // view.
    TDovDataRow *row = RowAt(FCurrentIndex);
    FRowSet->Refresh();
    SyncTo(row);
}

// --- notices of the row set ---

void TDovDataSet::HandleRowSetNotify(void *Sender, TDovDataNotification Code)
{
    switch (Code) {
    case dnDeactivated:
        Close();
        return;
    case dnUpdateEnded:
    case dnTableReloaded:
        // After a bulk change no single row can be followed, so a running edit is cancelled and
        // the cursor is only bounded to the new row count. The check skips notices that come while
        // the dataset is not open.
        if (GetActive()) {
            Cancel();
            SyncTo(nullptr);
        }
        return;
    case dnRowDeleted:
        if (FDeleting)
            return;
        Cancel();
        SyncTo(RowAt(FCurrentIndex) == Sender ? nullptr : RowAt(FCurrentIndex));
        return;
    case dnRowAdded:
    case dnRowChanged:
        // Another party changed the table: the grids show it.
        if (State() == TDataSetState::dsBrowse)
            DataEvent(TDataEvent::deDataSetChange);
        return;
    default:
        return;
    }
}

// --- filtering and searching ---

void TDovDataSet::BuildFilter()
{
    // An OnFilterRecord handler takes precedence over the filter text, and the evaluator exists
    // only when the text is in use. With neither, FilterRow accepts every row.
    FEvaluator.reset();
    if (!OnFilterRecord && !Filter().isEmpty())
        FEvaluator = std::make_unique<TEvaluator>(Filter(), &FilterContext(), this);
}

void TDovDataSet::FilterRow(TDovDataRow *Row, bool &Accept)
{
    Accept = true;
    if (!OnFilterRecord && !FEvaluator)
        return;
    // An error while deciding is reported, never taken for "show the row".
    const bool modified = Modified();
    Accept = WithProbe(Row, TDataSetState::dsFilter, [&] {
        bool accept = true;
        try {
            if (OnFilterRecord)
                OnFilterRecord(this, accept);
            else
                accept = FEvaluator->Evaluate().ToBoolean();
        } catch (...) {
            // Fields touched while deciding must not make the dataset look edited, so the modified
            // flag is put back on the error path as well.
            SetModified(modified);
            throw;
        }
        SetModified(modified);
        return accept;
    });
}

void TDovDataSet::SetFiltered(bool Value)
{
    // While closed only the flag is stored; FieldsCreated passes it to the row set on opening.
    if (!GetActive()) {
        TDataSet::SetFiltered(Value);
        return;
    }
    CheckBrowseMode();
    if (Value != Filtered()) {
        // The filter is rebuilt before the flag changes, so an exception thrown while building it
        // leaves the filtered state as it was.
        BuildFilter();
        TDataSet::SetFiltered(Value);
        try {
            FRowSet->SetFiltered(Value);
        } catch (...) {
            // The view goes back to unfiltered before the error is reported.
            TDataSet::SetFiltered(false);
            FRowSet->SetFiltered(false);
            First();
            throw;
        }
    }
    First();
}

bool TDovDataSet::FindRecord(bool Restart, bool GoForward)
{
    CheckBrowseMode();
    if (!OnFilterRecord)
        return true;
    TDovDataRow *row = FRowSet->FindRow(Restart, GoForward, FCurrentIndex);
    if (!row)
        return false;
    SetRecNo(FRowSet->IndexOf(row) + 1);
    return true;
}

bool TDovDataSet::Locate(const QString &KeyFields, const TVariant &KeyValues,
                         TLocateOptions Options)
{
    CheckActive();
    CheckBrowseMode();
    TDovCompareOptions options;
    if (Options.testFlag(loCaseInsensitive))
        options |= coCaseInsensitive;
    if (Options.testFlag(loPartialKey))
        options |= coPartialKey;
    // The search runs on the row set and so on the view, which lets the position found be used as
    // a record number, one higher than the index.
    TDovDataRow *row = FRowSet->Locate(KeyFields, KeyValues, options);
    if (!row)
        return false;
    SetRecNo(FRowSet->IndexOf(row) + 1);
    return true;
}

TVariant TDovDataSet::Lookup(const QString &KeyFields, const TVariant &KeyValues,
                             const QString &ResultFields)
{
    CheckActive();
    // With FIgnoreFilteringForLookup the whole table is searched, so a row hidden by the filter or
    // master range can be found. Such a row may have no position in the view, which is why it is
    // read as a probe and not by moving the cursor.
    TDovDataRow *row = FIgnoreFilteringForLookup ? FTable->FindRowByValues(KeyFields, KeyValues, {})
                                                 : FRowSet->Locate(KeyFields, KeyValues, {});
    if (!row || row->State().testFlag(drsDeleted))
        return Null();
    return WithProbe(row, TDataSetState::dsCalcFields,
                     [&] { return FieldValues(this, ResultFields); });
}

void TDovDataSet::ApplyOrderBy()
{
    // The order is parsed before anything is touched, so an error in it leaves the view as it was.
    // The dataset must be open here, as FTable is used directly.
    const TDovOrderByColumns order = FTable->Columns()->ParseOrderBy(FOrderBy);
    // The current row is remembered so that the cursor follows the record to its new position
    // instead of staying at the same index.
    TDovDataRow *row = RowAt(FCurrentIndex);
    DisableControls();
    const TScopeExit enable([this] { EnableControls(); });
    FRowSet->SetOrderBy(order);
    if (GetActive())
        SyncTo(row);
}

// --- master-detail ---

TVariant TDovDataSet::MasterValues() const
{
    return FieldValues(FMasterLink->DataSet(), FMasterFields);
}

void TDovDataSet::MasterChanged()
{
    CheckBrowseMode();
    if (!FMasterLink->Active() || FMasterFields.isEmpty() || FDetailFields.isEmpty())
        return;
    // The cursor returns to the first record only when SetMasterRange reports true, so other
    // master events leave the detail's position alone.
    if (FRowSet->SetMasterRange(FDetailFields, MasterValues()))
        First();
}

void TDovDataSet::MasterDisabled()
{
    // An empty field list is passed here, unlike in OpenCursor, where the detail fields are kept
    // and only the value is Null.
    if (FRowSet->SetMasterRange(QString(), Null()))
        First();
}
