// One prepared DSQL statement of a connection, freed when the object goes.
#pragma once

#include "adapters/ib/export.h"

#include "adapters/ib/ibparams.h"
#include "adapters/ib/ibrowbuffer.h"

#include <ibase.h>

#include <QString>
#include <QStringList>
#include <QVariantList>

class TIBCharSet;
class TIBTransaction;

class ORVANE_ADAPTERS_IB_EXPORT TIBStatement
{
public:
    // Prepares SQL (dialect 3) within Transaction, which must outlive the
    // statement, and describes its "?" parameters and output columns. Text
    // goes and comes in CharSet, the connection's, which must outlive it too.
    TIBStatement(isc_db_handle *Database, TIBTransaction &Transaction, const QString &SQL,
                 const TIBCharSet &CharSet);
    TIBStatement(const TIBStatement &) = delete;
    TIBStatement &operator=(const TIBStatement &) = delete;

    // True for a select, whose rows are fetched through a cursor.
    bool HasCursor() const;
    // The output columns' alias names.
    QStringList ColumnNames() const;
    // The description of the output columns.
    int ColumnCount() const { return FOutput.Count(); }
    const XSQLVAR &Column(int Index) const { return FOutput.Column(Index); }
    // The number of "?" parameters.
    int ParamCount() const { return FInput.Count(); }
    // Runs the statement with Params bound to its parameters in order: opens
    // the cursor of a select; any other statement with output columns
    // (EXECUTE PROCEDURE, RETURNING) fills the row.
    void Execute(const TDovBoundValues &Params = {});
    // The rows the executed statement inserted, changed or deleted.
    qint64 RowsAffected();
    // Moves to the cursor's next row; false after the last one.
    bool Fetch();
    // The values of the current row (see IBColumnValue).
    QVariantList Row() const;

private:
    // The statement handle, dropped when the object goes.
    struct THandle
    {
        THandle() = default;
        THandle(const THandle &) = delete;
        THandle &operator=(const THandle &) = delete;
        ~THandle();
        isc_stmt_handle Value = 0;
    };

    int ReadStatementType();

    isc_db_handle *FDatabase;
    TIBTransaction &FTransaction;
    const TIBCharSet &FCharSet;
    THandle FHandle;
    TIBRowBuffer FInput;
    TIBParams FParams;
    TIBRowBuffer FOutput;
    int FType = 0;
};
