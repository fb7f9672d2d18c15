/*
 * Copies a source dataset into memory in blocks, with FSource doubling as the state: while it is
 * set, records may remain, and once it is null every further fetch copies nothing. FetchAll takes
 * the same path as FetchRows, with the largest int as its count.
 */
#include "data/memory/fetchdataset.h"

#include "rtl/objects/scopeexit.h"
#include "rtl/text/exceptions.h"

#include <climits>

TDovFetchDataSet::TDovFetchDataSet(std::unique_ptr<TDataSet> Source) : FSource(std::move(Source))
{
    for (int i = 0; i < FSource->FieldDefs().Count(); ++i)
        FieldDefs().Add(FSource->FieldDefs().Items(i));
    Open();
    if (FSource->Eof())
        FSource.reset();
}

TDovFetchDataSet::~TDovFetchDataSet() = default;

int TDovFetchDataSet::FetchRows(int Count)
{
    if (!FSource)
        return 0;
    const int before = RecordCount();
    FFetching = true;
    // Runs after the return value is computed and the source dropped, and on an error too, so
    // receivers of RowsFetched see the final state.
    const TScopeExit done([this] {
        FFetching = false;
        emit RowsFetched();
    });
    try {
        AppendRecords(FSource.get(), Count);
    } catch (const Exception &error) {
        FSource.reset();
        FIncomplete = true;
        FError = error.Message();
        throw;
    }
    if (FSource->Eof())
        FSource.reset();
    return RecordCount() - before;
}

void TDovFetchDataSet::FetchAll()
{
    FetchRows(INT_MAX);
}

void TDovFetchDataSet::CloseSource()
{
    if (!FSource)
        return;
    FSource.reset();
    FIncomplete = true;
    emit RowsFetched();
}
