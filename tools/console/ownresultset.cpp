/*
 * Copies the columns and records of a result set into an in-memory dataset, which the caller then
 * owns instead of the source.
 */
#include "tools/console/ownresultset.h"

#include "data/memory/dovdataset.h"
#include "rtl/data/dataset.h"

std::unique_ptr<TDataSet> OwnResultSet(std::unique_ptr<TDataSet> Source)
{
    if (!Source || qobject_cast<TDovDataSet *>(Source.get()))
        return Source;
    if (!Source->GetActive())
        Source->Open();
    // The field definitions have to be there before Open, as the copy is then filled by field
    // index, in the order of the source.
    auto copy = std::make_unique<TDovDataSet>();
    for (int i = 0; i < Source->FieldCount(); ++i) {
        const TField *field = Source->Fields(i);
        copy->FieldDefs().Add(field->FieldName(), field->DataType(), field->Size());
    }
    copy->Open();
    copy->DisableControls();
    // A fresh result stands on its first record; a forward-only one cannot go back.
    for (; !Source->Eof(); Source->Next()) {
        copy->Append();
        for (int i = 0; i < Source->FieldCount(); ++i)
            copy->Fields(i)->SetValue(Source->Fields(i)->Value());
        copy->Post();
    }
    copy->EnableControls();
    copy->First();
    return copy;
}
