/*
 * Opens, walks and closes a dataset and converts its current values to plain types. SetActive lets
 * the concrete dataset prepare its records, builds the fields and moves to the first record. First
 * and Next keep the position flags, and TField::Value consults FHasRecord before it asks
 * GetFieldData. The dataset owns its fields, so a TField pointer must not be used after closing.
 */
#include "rtl/dataset.h"

#include "rtl/sysutils.h"

// --- field definitions ---

void TFieldDefs::Add(const QString &Name, DB::TFieldType DataType, int Size)
{
    FItems.append(TFieldDef{Name, DataType, Size});
}

int TFieldDefs::IndexOf(const QString &Name) const
{
    for (int i = 0; i < Count(); ++i) {
        if (SameText(FItems.at(i).Name, Name))
            return i;
    }
    return -1;
}

// --- fields ---

TField::TField(TDataSet *DataSet, int Index, const TFieldDef &Def)
    : FDataSet(DataSet), FIndex(Index), FDef(Def)
{}

TVariant TField::Value() const
{
    FDataSet->CheckActive();
    if (!FDataSet->FHasRecord)
        return Null();
    return FDataSet->GetFieldData(FIndex);
}

QString TField::AsString() const
{
    const TVariant value = Value();
    // Byte arrays are decoded here and do not reach VarToStr.
    if (VarIsArray(value))
        return QString::fromUtf8(value.ToBytes());
    return VarToStr(value);
}

int TField::AsInteger() const
{
    const TVariant value = Value();
    return VarIsNull(value) ? 0 : value.ToInteger();
}

qint64 TField::AsLargeInt() const
{
    const TVariant value = Value();
    return VarIsNull(value) ? 0 : value.ToInt64();
}

double TField::AsFloat() const
{
    const TVariant value = Value();
    return VarIsNull(value) ? 0 : value.ToDouble();
}

bool TField::AsBoolean() const
{
    const TVariant value = Value();
    return !VarIsNull(value) && value.ToBoolean();
}

double TField::AsDateTime() const
{
    const TVariant value = Value();
    return VarIsNull(value) ? 0 : value.ToDate();
}

// --- datasets ---

TDataSet::TDataSet(TComponent *AOwner) : TComponent(AOwner) {}

TDataSet::~TDataSet() = default;

void TDataSet::SetActive(bool Value)
{
    if (Value == FActive)
        return;
    if (!Value) {
        InternalClose();
        FFields.clear();
        FActive = false;
        FBof = FEof = true;
        FHasRecord = false;
        return;
    }
    // InternalOpen must run before the loop because it may fill FFieldDefs. If it raises, FActive
    // is still false.
    InternalOpen();
    for (int i = 0; i < FFieldDefs.Count(); ++i)
        FFields.push_back(std::make_unique<TField>(this, i, FFieldDefs.Items(i)));
    // First calls CheckActive, so the flag must be set before it.
    FActive = true;
    First();
}

void TDataSet::First()
{
    CheckActive();
    FHasRecord = InternalFirst();
    FBof = true;
    // An empty dataset has both Bof and Eof set.
    FEof = !FHasRecord;
}

void TDataSet::Next()
{
    CheckActive();
    if (FEof)
        return;
    // At the end FHasRecord stays true, so fields still read the last record. With a single
    // record, Bof also stays true.
    if (InternalNext())
        FBof = false;
    else
        FEof = true;
}

bool TDataSet::IsEmpty() const
{
    CheckActive();
    return !FHasRecord;
}

int TDataSet::RecordCount() const
{
    CheckActive();
    return InternalRecordCount();
}

TField *TDataSet::FindField(const QString &FieldName) const
{
    for (const auto &field : FFields) {
        if (SameText(field->FieldName(), FieldName))
            return field.get();
    }
    return nullptr;
}

TField *TDataSet::FieldByName(const QString &FieldName) const
{
    TField *field = FindField(FieldName);
    // DatabaseError does not return, so the result is never null.
    if (!field)
        DatabaseError(SFieldNotFound.arg(FieldName));
    return field;
}

void TDataSet::DatabaseError(const QString &Message) const
{
    if (GetName().isEmpty())
        throw EDatabaseError(Message);
    throw EDatabaseError(GetName() + QStringLiteral(": ") + Message);
}

void TDataSet::CheckActive() const
{
    if (!FActive)
        DatabaseError(SDataSetClosed);
}
