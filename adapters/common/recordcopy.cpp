/*
 * Copies values between datasets at three levels: a list of fields, one record and a whole
 * dataset. CopyDataSetRecords picks the cheapest route and hands each record to CopyRecord, which
 * fills the target through CopyFieldValues and posts it. Records are posted one by one, and no
 * transaction is started here.
 */
#include "adapters/common/recordcopy.h"

#include "rtl/data/dataset.h"
#include "rtl/objects/scopeexit.h"
#include "rtl/text/sysutils.h"

void SetFieldValues(const QList<TField *> &Fields, const TVariant &Values)
{
    if (Fields.size() == 1) {
        Fields.first()->SetValue(Values);
        return;
    }
    // The array need not start at 0: with a low bound of 1, the first field takes Values[1]. It
    // needs at least as many elements as there are fields.
    const int low = VarArrayLowBound(Values, 1);
    for (int i = 0; i < Fields.size(); ++i)
        Fields[i]->SetValue(Values[low + i]);
}

void CopyFieldValues(TDataSet *Source, TDataSet *Target, bool All)
{
    for (int i = 0; i < Target->FieldCount(); ++i) {
        TField *target = Target->Fields(i);
        // Trying the same position first spares the search by name when both datasets have the
        // same layout.
        TField *source = i < Source->FieldCount() &&
                                 SameText(Source->Fields(i)->FieldName(), target->FieldName())
                             ? Source->Fields(i)
                             : Source->FindField(target->FieldName());
        if ((!source && !All) || target->ReadOnly())
            continue;
        if (!source || source->IsNull())
            target->Clear();
        else if (source->DataType() == target->DataType())
            target->SetValue(source->Value());
        else if (source->DataType() == DB::TFieldType::ftBoolean)
            target->SetAsString(source->AsBoolean() ? QStringLiteral("1") : QStringLiteral("0"));
        else
            target->SetAsString(source->AsString());
    }
}

void CopyRecord(TDataSet *Source, TDataSet *Target)
{
    // A target already in an editing state is left in it, which is how CopyDataSetRecords gets an
    // update instead of an insert.
    const TDataSetState state = Target->State();
    if (state != TDataSetState::dsEdit && state != TDataSetState::dsInsert &&
        state != TDataSetState::dsSetKey)
        Target->Insert();
    try {
        CopyFieldValues(Source, Target, false);
        Target->Post();
    } catch (...) {
        Target->Cancel();
        throw;
    }
}

namespace {

void AppendAll(TDataSet *Source, TDataSet *Target)
{
    for (Source->First(); !Source->Eof(); Source->Next())
        CopyRecord(Source, Target);
}

void DeleteAll(TDataSet *Target)
{
    Target->First();
    while (!Target->IsEmpty())
        Target->Delete();
}

} // namespace

void CopyDataSetRecords(TDataSet *Source, TDataSet *Target)
{
    Source->DisableControls();
    Target->DisableControls();
    const QByteArray position = Source->GetBookmark();
    // The position is restored while controls are still disabled, and also when copying throws.
    const TScopeExit restore([&] {
        if (!position.isEmpty())
            Source->GotoBookmark(position);
        Target->EnableControls();
        Source->EnableControls();
    });
    if (Target->IsEmpty()) {
        AppendAll(Source, Target);
    } else if (Source->IsEmpty()) {
        DeleteAll(Target);
    } else if (Source->RecordCount() == 1 && Target->RecordCount() == 1) {
        Source->First();
        Target->First();
        Target->Edit();
        CopyRecord(Source, Target);
    } else {
        DeleteAll(Target);
        AppendAll(Source, Target);
    }
}
