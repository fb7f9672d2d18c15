/*
 * Implements the parts of a dataset that do not depend on where its records live: opening and
 * closing, cursor flags, the editing state machine and notification of links. Public operations
 * check state, run the Before event, call an Internal hook that a concrete dataset supplies, then
 * update the flags, tell the links and run the After event. Fields hold no values; they pass reads
 * and writes back to the dataset by index. Navigation and editing need an open dataset, and moving
 * the cursor first posts or cancels a pending edit.
 */
#include "rtl/data/dataset.h"

#include "rtl/text/sysutils.h"

// --- field definitions ---

void TFieldDefs::Add(const QString &Name, DB::TFieldType DataType, int Size, bool Required,
                     bool ReadOnly)
{
    // Precision is not among the arguments and stays 0; a definition that needs one goes through
    // the TFieldDef overload.
    Add(TFieldDef{.Name = Name,
                  .DataType = DataType,
                  .Size = Size,
                  .Required = Required,
                  .ReadOnly = ReadOnly});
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
    // The missing record counts only while browsing: an insert into an empty dataset may have
    // FHasRecord still false, yet its field values must be readable.
    if (!FDataSet->FHasRecord && FDataSet->FState == TDataSetState::dsBrowse)
        return Null();
    return FDataSet->GetFieldData(FIndex);
}

void TField::SetValue(const TVariant &Value)
{
    FDataSet->SetFieldValue(this, Value);
}

TVariant TField::OldValue() const
{
    FDataSet->CheckActive();
    if (!FDataSet->FHasRecord || FDataSet->FState == TDataSetState::dsInsert)
        return Null();
    return FDataSet->GetOldFieldData(FIndex);
}

bool TField::IsBlob() const
{
    using DB::TFieldType;
    // A type not listed here counts as no blob, so a new blob type has to be added.
    switch (FDef.DataType) {
    case TFieldType::ftBlob:
    case TFieldType::ftMemo:
    case TFieldType::ftGraphic:
    case TFieldType::ftFmtMemo:
    case TFieldType::ftOraBlob:
    case TFieldType::ftOraClob:
        return true;
    default:
        return false;
    }
}

// --- data links ---

TDataLink::~TDataLink()
{
    SetDataSet(nullptr);
}

void TDataLink::SetDataSet(TDataSet *Value)
{
    // Linking twice to the same dataset would append a second entry: the link would be told twice,
    // and the single removeOne on unlinking would leave a pointer behind.
    if (Value == FDataSet)
        return;
    if (FDataSet)
        FDataSet->FDataLinks.removeOne(this);
    FDataSet = Value;
    if (Value)
        Value->FDataLinks.append(this);
}

bool TDataLink::Active() const
{
    return FDataSet && FDataSet->GetActive();
}

QString TField::AsString() const
{
    const TVariant value = Value();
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
    // NULL gives 0, which is also the valid date 1899-12-30 at midnight; callers that must tell
    // them apart ask IsNull.
    const TVariant value = Value();
    return VarIsNull(value) ? 0 : value.ToDate();
}

// --- datasets ---

TDataSet::TDataSet(TComponent *AOwner) : TComponent(AOwner) {}

TDataSet::~TDataSet()
{
    // Clears the pointer directly, because SetDataSet would remove entries from FDataLinks while
    // this loop walks it.
    for (TDataLink *link : std::as_const(FDataLinks))
        link->FDataSet = nullptr;
}

void TDataSet::Run(const TDataSetNotifyEvent &Event)
{
    // Calling an empty std::function throws, so unassigned events are skipped here.
    if (Event)
        Event(this);
}

void TDataSet::SetActive(bool Value)
{
    if (Value == FActive)
        return;
    // Closing drops a pending edit through InternalCancel, without posting it and without the
    // Cancel events. Field pointers obtained earlier become invalid once FFields is cleared. Links
    // are told last, when the flags already describe a closed dataset.
    if (!Value) {
        Run(BeforeClose);
        if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert)
            InternalCancel();
        InternalClose();
        FFields.clear();
        FActive = false;
        FState = TDataSetState::dsInactive;
        FBof = FEof = true;
        FHasRecord = false;
        FModified = false;
        DataEvent(TDataEvent::deUpdateState);
        Run(AfterClose);
        return;
    }
    Run(BeforeOpen);
    InternalOpen();
    // Runs after InternalOpen, which may have filled FFieldDefs. Until FActive is set below, an
    // exception leaves the dataset inactive.
    for (int i = 0; i < FFieldDefs.Count(); ++i)
        FFields.push_back(std::make_unique<TField>(this, i, FFieldDefs.Items(i)));
    FActive = true;
    FState = TDataSetState::dsBrowse;
    try {
        // First calls CheckActive, so FActive and dsBrowse must be set before this. If either call
        // raises, the dataset is closed again, close events included, and the exception goes on to
        // the caller.
        FieldsCreated();
        First();
    } catch (...) {
        SetActive(false);
        throw;
    }
    DataEvent(TDataEvent::deUpdateState);
    Run(AfterOpen);
}

void TDataSet::SetState(TDataSetState Value)
{
    if (Value == FState)
        return;
    FState = Value;
    DataEvent(TDataEvent::deUpdateState);
}

void TDataSet::DataEvent(TDataEvent Event, TField *Field)
{
    if (FDisableCount > 0)
        return;
    // A listener may unlink or destroy links while being told. The loop therefore walks a copy and
    // checks that a link is still registered before calling it; links added meanwhile miss this
    // event.
    const QList<TDataLink *> links = FDataLinks;
    for (TDataLink *link : links)
        if (FDataLinks.contains(link))
            link->DataEvent(Event, Field);
}

void TDataSet::EnableControls()
{
    // Events raised while disabled are dropped, not queued; one deDataSetChange stands in for them
    // when the count returns to 0. With two Disable calls, the second Enable sends it. Surplus
    // Enable calls are ignored.
    if (FDisableCount > 0 && --FDisableCount == 0)
        DataEvent(TDataEvent::deDataSetChange);
}

void TDataSet::Scrolled()
{
    DataEvent(TDataEvent::deDataSetScroll);
    Run(AfterScroll);
}

void TDataSet::Resync(bool HasRecord)
{
    FHasRecord = HasRecord;
    FBof = FEof = !HasRecord;
    DataEvent(TDataEvent::deDataSetChange);
}

void TDataSet::First()
{
    CheckActive();
    CheckBrowseMode();
    Run(BeforeScroll);
    // With records, Bof is true and Eof false; on an empty dataset both are true.
    FHasRecord = InternalFirst();
    FBof = true;
    FEof = !FHasRecord;
    Scrolled();
}

void TDataSet::Next()
{
    CheckActive();
    CheckBrowseMode();
    if (FEof)
        return;
    Run(BeforeScroll);
    // On the last record InternalNext returns false: the record stays current and just Eof
    // changes. AfterScroll still runs, so it does not prove that the cursor moved.
    if (InternalNext())
        FBof = false;
    else
        FEof = true;
    Scrolled();
}

void TDataSet::Prior()
{
    CheckActive();
    CheckBrowseMode();
    if (FBof)
        return;
    Run(BeforeScroll);
    if (InternalPrior())
        FEof = false;
    else
        FBof = true;
    Scrolled();
}

void TDataSet::Last()
{
    CheckActive();
    CheckBrowseMode();
    Run(BeforeScroll);
    FHasRecord = InternalLast();
    FEof = true;
    FBof = !FHasRecord;
    Scrolled();
}

int TDataSet::MoveBy(int Distance)
{
    // A step that merely hits the end is not counted. On the first of three records, MoveBy(5)
    // steps to the second and third, sets Eof on the third call and returns 2.
    int moved = 0;
    for (; Distance > 0 && !FEof; --Distance) {
        Next();
        if (!FEof)
            ++moved;
    }
    for (; Distance < 0 && !FBof; ++Distance) {
        Prior();
        if (!FBof)
            --moved;
    }
    return moved;
}

bool TDataSet::IsEmpty() const
{
    CheckActive();
    // A new record being inserted counts as content, even when the dataset had none before.
    return !FHasRecord && FState != TDataSetState::dsInsert;
}

int TDataSet::RecordCount() const
{
    CheckActive();
    return InternalRecordCount();
}

int TDataSet::RecNo() const
{
    CheckActive();
    return InternalRecNo();
}

void TDataSet::SetRecNo(int Value)
{
    CheckActive();
    CheckBrowseMode();
    Run(BeforeScroll);
    // Both flags are cleared even if the target is the first or last record: after SetRecNo(1),
    // Bof becomes true once Prior fails to move. When the hook returns false the flags keep their
    // values.
    if (InternalSetRecNo(Value)) {
        FHasRecord = true;
        FBof = FEof = false;
    }
    Scrolled();
}

QByteArray TDataSet::GetBookmark() const
{
    CheckActive();
    return FHasRecord ? InternalGetBookmark() : QByteArray();
}

void TDataSet::GotoBookmark(const QByteArray &Bookmark)
{
    CheckActive();
    CheckBrowseMode();
    Run(BeforeScroll);
    if (InternalGotoBookmark(Bookmark)) {
        FHasRecord = true;
        FBof = FEof = false;
    }
    Scrolled();
}

bool TDataSet::InternalPrior()
{
    // DatabaseError does not return, so no result is needed here or in the refusals below.
    DatabaseError(SDataSetUnidirectional);
}

bool TDataSet::InternalLast()
{
    DatabaseError(SDataSetUnidirectional);
}

bool TDataSet::InternalSetRecNo(int)
{
    DatabaseError(SDataSetUnidirectional);
}

bool TDataSet::InternalGotoBookmark(const QByteArray &)
{
    DatabaseError(SDataSetUnidirectional);
}

// --- editing ---

void TDataSet::InternalEdit()
{
    DatabaseError(SDataSetReadOnly);
}

void TDataSet::InternalInsert(bool)
{
    DatabaseError(SDataSetReadOnly);
}

void TDataSet::InternalPost()
{
    DatabaseError(SDataSetReadOnly);
}

// Does nothing instead of raising, so that Cancel and closing can finish in a dataset that has
// nothing to undo.
void TDataSet::InternalCancel() {}

void TDataSet::InternalDelete()
{
    DatabaseError(SDataSetReadOnly);
}

void TDataSet::SetFieldData(int, const TVariant &)
{
    DatabaseError(SDataSetReadOnly);
}

bool TDataSet::FindRecord(bool, bool)
{
    return false;
}

void TDataSet::DoOnNewRecord()
{
    Run(OnNewRecord);
}

void TDataSet::CheckEditing() const
{
    if (FState != TDataSetState::dsEdit && FState != TDataSetState::dsInsert)
        DatabaseError(SNotEditing);
}

void TDataSet::Edit()
{
    CheckActive();
    if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert)
        return;
    if (!CanModify())
        DatabaseError(SDataSetReadOnly);
    // With no record to change, editing turns into an insert.
    if (!FHasRecord) {
        Insert();
        return;
    }
    Run(BeforeEdit);
    // Called before the state changes: if it raises, the dataset stays in its former state.
    InternalEdit();
    FModified = false;
    SetState(TDataSetState::dsEdit);
    Run(AfterEdit);
}

void TDataSet::Insert()
{
    StartInsert(false);
}

void TDataSet::Append()
{
    StartInsert(true);
}

void TDataSet::StartInsert(bool AtEnd)
{
    CheckActive();
    CheckBrowseMode();
    if (!CanModify())
        DatabaseError(SDataSetReadOnly);
    Run(BeforeInsert);
    InternalInsert(AtEnd);
    FModified = false;
    // The insert state comes before DoOnNewRecord so that its handler can assign fields. Such
    // assignments set FModified again, and unless it is reset, CheckBrowseMode will then post the
    // record instead of cancelling it.
    SetState(TDataSetState::dsInsert);
    DoOnNewRecord();
    Run(AfterInsert);
}

void TDataSet::Post()
{
    CheckActive();
    CheckEditing();
    // The dataset is still in its editing state here, so a BeforePost handler can change fields,
    // or raise to stop the post.
    Run(BeforePost);
    InternalPost();
    FModified = false;
    SetState(TDataSetState::dsBrowse);
    Run(AfterPost);
}

void TDataSet::Cancel()
{
    if (FState != TDataSetState::dsEdit && FState != TDataSetState::dsInsert)
        return;
    Run(BeforeCancel);
    InternalCancel();
    FModified = false;
    SetState(TDataSetState::dsBrowse);
    Run(AfterCancel);
}

void TDataSet::Delete()
{
    CheckActive();
    // A record being inserted is not stored yet, so deleting it means cancelling the insert.
    if (FState == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    if (!FHasRecord)
        DatabaseError(SDataSetEmpty);
    CheckBrowseMode();
    if (!CanModify())
        DatabaseError(SDataSetReadOnly);
    Run(BeforeDelete);
    // The record flags are not touched here and links are not told; that is left to the override,
    // which has Resync for it.
    InternalDelete();
    Run(AfterDelete);
}

void TDataSet::CheckBrowseMode()
{
    if (FState != TDataSetState::dsEdit && FState != TDataSetState::dsInsert)
        return;
    // If Post raises, the exception leaves the calling operation before its cursor move.
    if (FModified)
        Post();
    else
        Cancel();
}

void TDataSet::Refresh()
{
    CheckActive();
    CheckBrowseMode();
    InternalRefresh();
}

void TDataSet::SetFieldValue(TField *Field, const TVariant &Value)
{
    CheckActive();
    // Assigning a field while browsing starts the edit, or an insert when the dataset is empty.
    // Edit raises if the dataset cannot be modified.
    if (FState == TDataSetState::dsBrowse)
        Edit();
    // The state is tested again because the edit event handlers may have returned the dataset to
    // browsing.
    if (FState == TDataSetState::dsBrowse || FState == TDataSetState::dsInactive ||
        FState == TDataSetState::dsOldValue || FState == TDataSetState::dsCurValue ||
        FState == TDataSetState::dsBlockRead)
        DatabaseError(SNotEditing);
    // Read-only fields stay writable in the two calculation states, so that computed values can be
    // stored in them.
    if (Field->ReadOnly() && FState != TDataSetState::dsCalcFields &&
        FState != TDataSetState::dsInternalCalc)
        DatabaseError(SFieldReadOnly.arg(Field->FieldName()));
    // Marks the record modified after the hook succeeds; a refused value leaves FModified and the
    // links alone.
    SetFieldData(Field->Index(), Value);
    FModified = true;
    DataEvent(TDataEvent::deFieldChange, Field);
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
    if (!field)
        DatabaseError(SFieldNotFound.arg(FieldName));
    return field;
}

void TDataSet::DatabaseError(const QString &Message) const
{
    // For a dataset named Orders, a failed FieldByName for Id reads: Orders: Field 'Id' not found.
    if (GetName().isEmpty())
        throw EDatabaseError(Message);
    throw EDatabaseError(GetName() + QStringLiteral(": ") + Message);
}

void TDataSet::CheckActive() const
{
    if (!FActive)
        DatabaseError(SDataSetClosed);
}
