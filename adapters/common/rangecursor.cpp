/*
 * Holds the shared part of the range cursors: it takes over a table, looks up its key fields and
 * narrows the table to given key values. The constructor fills FKeyFields, which FilterByKey needs
 * to build its condition, so filtering comes after construction. UpdateFrom makes one cursor's
 * table match another's.
 */
#include "adapters/common/rangecursor.h"

#include "adapters/common/dovconnection.h"
#include "adapters/common/recordcopy.h"
#include "adapters/common/sqldatasets.h"
#include "adapters/common/sqlliterals.h"

#include "rtl/objects/scopeexit.h"
#include "rtl/text/exceptions.h"

namespace {

std::unique_ptr<TDovTableDataSet> CheckedTable(std::unique_ptr<TDovTableDataSet> Table)
{
    // Runs in the constructor's initializer list, so a table without a name is refused before
    // anything uses it.
    if (Table->TableName().isEmpty())
        throw EDatabaseError(SDovInvalidRangeParams);
    return Table;
}

} // namespace

TDBRangeCursor::TDBRangeCursor(std::unique_ptr<TDovTableDataSet> Table, const TDovRangeArgs &Args)
    : FTable(CheckedTable(std::move(Table)))
{
    const QStringList names = Args.KeyFields.split(u';', Qt::SkipEmptyParts);
    if (names.isEmpty())
        return;
    // The definitions are read without opening the table; they give each key field the data type
    // that BoundKeyCondition works with.
    FTable->UpdateFieldDefs();
    for (const QString &name : names) {
        const int index = FTable->FieldDefs().IndexOf(name.trimmed());
        if (index < 0)
            throw EDatabaseError(SFieldNotFound.arg(name.trimmed()));
        FKeyFields.append(FTable->FieldDefs().Items(index));
    }
}

TDBRangeCursor::~TDBRangeCursor() = default;

void TDBRangeCursor::FilterByKey(const TDovRangeArgs &Args)
{
    if (FKeyFields.isEmpty())
        return;
    // The key values are bound, never written into the statement: a server
    // setting (PostgreSQL's standard_conforming_strings) cannot make a value
    // read as SQL.
    FTable->ApplyRange(BoundKeyCondition(FKeyFields, Args.KeyValues, Args.CaseInsensitive));
    FTable->SetFilter(Args.Condition);
    FTable->SetFiltered(!Args.Condition.trimmed().isEmpty());
}

void TDBRangeCursor::UpdateFrom(TDBRangeCursor *Source)
{
    SetUpdating(true);
    // The scope exit also ends the updating state when opening or copying throws.
    const TScopeExit done([this] { SetUpdating(false); });
    if (!FTable->GetActive())
        FTable->Open();
    if (!Source->Table()->GetActive())
        Source->Table()->Open();
    CopyDataSetRecords(Source->Table(), FTable.get());
}
