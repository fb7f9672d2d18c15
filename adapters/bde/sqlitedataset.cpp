/*
 * Turns a prepared statement's rows into a dataset, either copied at once into memory or fetched
 * one by one through a callback. Both take the fields from Columns and call Next before ReadRow,
 * which reads only the row last stepped to.
 */
#include "adapters/bde/sqlitedataset.h"

#include "adapters/bde/odbcdataset.h"
#include "adapters/bde/sqlitestatement.h"

#include "rtl/data/memorydataset.h"

std::unique_ptr<TDataSet> ReadSQLiteDataSet(TSQLiteStatement &Statement)
{
    auto dataSet = std::make_unique<TMemoryDataSet>();
    AddODBCFieldDefs(*dataSet, Statement.Columns());
    // Each row's values replace the last ones in place.
    QList<TVariant> values;
    while (Statement.Next()) {
        Statement.ReadRow(values);
        dataSet->AddRecord(values);
    }
    dataSet->Open();
    return dataSet;
}

std::unique_ptr<TDataSet> OpenSQLiteCursor(std::unique_ptr<TSQLiteStatement> Statement)
{
    const QList<TODBCColumn> columns = Statement->Columns();
    // A lambda holding a unique_ptr cannot be copied; the shared pointer keeps the statement alive
    // as long as some copy of the callback.
    std::shared_ptr<TSQLiteStatement> statement = std::move(Statement);
    return OpenForwardDataSet(columns, [statement](QList<TVariant> &Values) {
        if (!statement->Next())
            return false;
        statement->ReadRow(Values);
        return true;
    });
}
