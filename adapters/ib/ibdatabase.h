// TIBDatabase: a connection to a Firebird database through the client
// library. A plain file path opens the database inside the process (the
// embedded engine); "host:path" goes through a server. Text, file names
// included, is exchanged in UTF-8; the engine converts a file name to the
// process locale's encoding, which it reads on its first call, so a name
// with other than ASCII characters needs a UTF-8 locale by then (a Qt
// application object sets one).
#pragma once

#include "adapters/ib/export.h"

#include "adapters/ib/ibcharset.h"

#include "adapters/common/boundvalues.h"
#include "adapters/common/scriptstatements.h"

#include <QString>

#include <functional>
#include <memory>
#include <type_traits>

class TDataSet;
class TIBStatement;
class TIBTransaction;

// The client library's handle type (FB_API_HANDLE), without its header.
using TIBHandle = std::conditional_t<sizeof(void *) == 8, unsigned int, void *>;

inline const QString SDatabaseClosed =
    QStringLiteral("Cannot perform this operation on a closed database");
inline const QString SIBInTransaction = QStringLiteral("Transaction is already active");
inline const QString SIBNotInTransaction = QStringLiteral("Transaction is not active");

class ORVANE_ADAPTERS_IB_EXPORT TIBDatabase
{
public:
    TIBDatabase();
    // Closes the connection; errors are dropped.
    ~TIBDatabase();
    TIBDatabase(const TIBDatabase &) = delete;
    TIBDatabase &operator=(const TIBDatabase &) = delete;

    // Creates the database file Path (SQL dialect 3, CharSet being the
    // default character set of its text columns) and stays connected to it.
    // A connection already open is closed first.
    void CreateDatabase(const QString &Path, const QString &User = QStringLiteral("SYSDBA"),
                        const QString &Password = {}, int PageSize = 8192,
                        const QString &CharSet = QStringLiteral("UTF8"));
    // Connects to Database with the connection character set CharSet, in
    // which text is exchanged (ibcharset.h). A connection already open is
    // closed first.
    void Open(const QString &Database, const QString &User = QStringLiteral("SYSDBA"),
              const QString &Password = {}, const QString &CharSet = QStringLiteral("UTF8"));
    // Disconnects, rolling back a transaction still open; nothing to do
    // when not connected. A connection whose server went away during a call
    // has been closed already.
    void Close();
    bool Connected() const { return FHandle != TIBHandle{}; }
    // Deletes the connected database, which ends the connection.
    void DropDatabase();

    // A transaction that the statements share until Commit or Rollback;
    // without one each statement runs in a transaction of its own.
    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const { return FTransaction != nullptr; }

    // Runs one statement in a transaction of its own and commits it. On
    // failure the transaction is rolled back and EDatabaseError carries the
    // engine's message and, on a line of its own, the statement.
    // Params go to the statement's "?" markers in order.
    // Returns the rows it inserted, changed or deleted.
    qint64 Execute(const QString &SQL, const TDovBoundValues &Params = {});
    // Runs a select (or a statement returning one row, such as EXECUTE
    // PROCEDURE) in a read-only transaction of its own; the values follow
    // IBColumnValue. Errors and Params as with Execute.
    TQueryRows Query(const QString &SQL, const TDovBoundValues &Params = {});
    // Runs a select as Query does and returns its rows in an open dataset
    // whose field types and sizes follow the output columns (ibdataset.h).
    std::unique_ptr<TDataSet> OpenQuery(const QString &SQL);
    // Runs one statement in a transaction of its own: the rows of a select
    // in an open dataset, else none; with AnyRow also the row of a statement
    // that returns one (EXECUTE PROCEDURE, RETURNING). Params as with Execute.
    std::unique_ptr<TDataSet> ExecSQL(const QString &SQL, bool AnyRow = false,
                                      const TDovBoundValues &Params = {});
    // Runs the statements of Script in order with Execute, as SplitSQLScript
    // cuts them (directive comments and SET TERM change the delimiter); stops
    // at the first failing statement.
    void ExecuteScript(const QString &Script);

private:
    void CheckConnected() const;
    // Runs SQL in a read-only transaction of its own: Describe gets the
    // prepared statement, Row the values of each row it returns.
    void ReadQuery(const QString &SQL, const std::function<void(const TIBStatement &)> &Describe,
                   const std::function<void(const QVariantList &)> &Row, bool Write = false,
                   const TDovBoundValues &Params = {});
    // Runs Action in the shared transaction, or in one of its own that is
    // committed when Action succeeds.
    void RunInTransaction(bool Write, const std::function<void(TIBTransaction &)> &Action);
    // Runs Action; when it finds the link to the server gone, the connection
    // is dropped (it counts as closed, and the next Open connects afresh) and
    // the error says so.
    void DroppingLostLink(const std::function<void()> &Action);

    TIBHandle FHandle{};
    std::unique_ptr<TIBTransaction> FTransaction;
    TIBCharSet FCharSet;
};
