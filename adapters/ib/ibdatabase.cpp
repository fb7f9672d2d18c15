#include "adapters/ib/ibdatabase.h"

#include "adapters/ib/ibdataset.h"
#include "adapters/ib/ibparamblock.h"
#include "adapters/ib/ibstatement.h"
#include "adapters/ib/ibstatus.h"
#include "adapters/ib/ibtransaction.h"

#include "adapters/common/connectionlost.h"
#include "adapters/common/loginfailed.h"

#include "rtl/data/memorydataset.h"
#include "rtl/text/exceptions.h"

#include <QByteArray>
#include <QStringList>

static_assert(std::is_same_v<TIBHandle, isc_db_handle>);

namespace {

// Parameters that every connection passes: the user and password when
// given, UTF-8 text and a UTF-8 file name.
TIBParamBlock ConnectionParams(const QString &User, const QString &Password, const QString &CharSet)
{
    TIBParamBlock params(isc_dpb_version1);
    if (!User.isEmpty())
        params.AddString(isc_dpb_user_name, User.toUtf8());
    if (!Password.isEmpty())
        params.AddString(isc_dpb_password, Password.toUtf8());
    params.AddString(isc_dpb_lc_ctype, CharSet.toUtf8());
    params.AddString(isc_dpb_utf8_filename, {});
    return params;
}

// Raises the error of a failed attach or create; a server that cannot be
// reached is a failure to connect, not a lost link; a refused login raises
// EDovLoginFailed.
void CheckConnect(const TIBStatus &Status)
{
    if (Status.LoginFailed())
        throw EDovLoginFailed(Status.Message());
    if (Status.Failed())
        throw EDatabaseError(Status.Message());
}

// Runs Action; an EDatabaseError it raises gets the statement added on a
// line of its own.
template <typename Function> auto NamingStatement(const QString &SQL, Function Action)
{
    try {
        return Action();
    } catch (EDatabaseError &error) {
        error.SetMessage(error.Message() + u'\n' + SQL);
        throw;
    }
}

} // namespace

TIBDatabase::TIBDatabase() = default;

TIBDatabase::~TIBDatabase()
{
    FTransaction.reset();
    if (Connected()) {
        TIBStatus status;
        isc_detach_database(status.Vector(), &FHandle);
    }
}

void TIBDatabase::CreateDatabase(const QString &Path, const QString &User, const QString &Password,
                                 int PageSize, const QString &CharSet)
{
    Close();
    TIBParamBlock params = ConnectionParams(User, Password, QStringLiteral("UTF8"));
    params.AddInteger(isc_dpb_page_size, PageSize);
    params.AddInteger(isc_dpb_sql_dialect, SQL_DIALECT_V6);
    params.AddString(isc_dpb_set_db_charset, CharSet.toUtf8());
    const QByteArray fileName = Path.toUtf8();
    TIBStatus status;
    isc_create_database(status.Vector(), 0, fileName.constData(), &FHandle, params.Length(),
                        params.Data(), 0);
    CheckConnect(status);
    FCharSet = TIBCharSet();
}

void TIBDatabase::Open(const QString &Database, const QString &User, const QString &Password,
                       const QString &CharSet)
{
    Close();
    TIBCharSet charSet(CharSet);
    const TIBParamBlock params = ConnectionParams(User, Password, CharSet);
    const QByteArray fileName = Database.toUtf8();
    TIBStatus status;
    isc_attach_database(status.Vector(), 0, fileName.constData(), &FHandle, params.Length(),
                        params.Data());
    CheckConnect(status);
    FCharSet = std::move(charSet);
}

void TIBDatabase::Close()
{
    if (!Connected())
        return;
    FTransaction.reset();
    TIBStatus status;
    isc_detach_database(status.Vector(), &FHandle);
    status.Check();
}

void TIBDatabase::StartTransaction()
{
    CheckConnected();
    if (FTransaction)
        throw EDatabaseError(SIBInTransaction);
    DroppingLostLink([this] {
        FTransaction = std::make_unique<TIBTransaction>(&FHandle, TIBTransaction::tmWrite);
    });
}

void TIBDatabase::Commit()
{
    if (!FTransaction)
        throw EDatabaseError(SIBNotInTransaction);
    DroppingLostLink([this] { FTransaction->Commit(); });
    FTransaction.reset();
}

void TIBDatabase::Rollback()
{
    if (!FTransaction)
        throw EDatabaseError(SIBNotInTransaction);
    FTransaction.reset();
}

void TIBDatabase::RunInTransaction(bool Write, const std::function<void(TIBTransaction &)> &Action)
{
    DroppingLostLink([&] {
        if (FTransaction) {
            Action(*FTransaction);
            return;
        }
        TIBTransaction transaction(&FHandle,
                                   Write ? TIBTransaction::tmWrite : TIBTransaction::tmRead);
        Action(transaction);
        transaction.Commit();
    });
}

void TIBDatabase::DroppingLostLink(const std::function<void()> &Action)
{
    try {
        Action();
    } catch (EDovConnectionLost &error) {
        // The client library still holds the attachment: free it; its
        // error is that of the link already reported.
        FTransaction.reset();
        TIBStatus status;
        isc_detach_database(status.Vector(), &FHandle);
        FHandle = {};
        error.SetMessage(error.Message() + u'\n' + SDovConnectionLost);
        throw;
    }
}

void TIBDatabase::DropDatabase()
{
    CheckConnected();
    TIBStatus status;
    isc_drop_database(status.Vector(), &FHandle);
    status.Check();
}

void TIBDatabase::CheckConnected() const
{
    if (!Connected())
        throw EDatabaseError(SDatabaseClosed);
}

qint64 TIBDatabase::Execute(const QString &SQL, const TDovBoundValues &Params)
{
    CheckConnected();
    qint64 rows = 0;
    NamingStatement(SQL, [&] {
        RunInTransaction(true, [&](TIBTransaction &Transaction) {
            TIBStatement statement(&FHandle, Transaction, SQL, FCharSet);
            statement.Execute(Params);
            rows = statement.RowsAffected();
        });
    });
    return rows;
}

void TIBDatabase::ReadQuery(const QString &SQL,
                            const std::function<void(const TIBStatement &)> &Describe,
                            const std::function<void(const QVariantList &)> &Row, bool Write,
                            const TDovBoundValues &Params)
{
    CheckConnected();
    NamingStatement(SQL, [&] {
        RunInTransaction(Write, [&](TIBTransaction &Transaction) {
            TIBStatement statement(&FHandle, Transaction, SQL, FCharSet);
            Describe(statement);
            statement.Execute(Params);
            if (statement.HasCursor()) {
                while (statement.Fetch())
                    Row(statement.Row());
            } else if (statement.ColumnCount() > 0) {
                Row(statement.Row());
            }
        });
    });
}

TQueryRows TIBDatabase::Query(const QString &SQL, const TDovBoundValues &Params)
{
    TQueryRows result;
    ReadQuery(
        SQL, [&result](const TIBStatement &Statement) { result.Columns = Statement.ColumnNames(); },
        [&result](const QVariantList &Values) { result.Rows.append(Values); }, false, Params);
    return result;
}

namespace {

// A dataset with the field definitions of the statement's columns.
std::unique_ptr<TMemoryDataSet> DescribedDataSet(const TIBStatement &Statement)
{
    auto dataSet = std::make_unique<TMemoryDataSet>();
    const QStringList names = Statement.ColumnNames();
    for (int index = 0; index < Statement.ColumnCount(); ++index) {
        const XSQLVAR &column = Statement.Column(index);
        const DB::TFieldType type = IBFieldType(column);
        dataSet->FieldDefs().Add(TFieldDef{.Name = names.at(index),
                                           .DataType = type,
                                           .Size = IBFieldSize(column, type),
                                           .Precision = IBFieldPrecision(column, type)});
    }
    return dataSet;
}

} // namespace

std::unique_ptr<TDataSet> TIBDatabase::OpenQuery(const QString &SQL)
{
    std::unique_ptr<TMemoryDataSet> dataSet;
    ReadQuery(
        SQL, [&dataSet](const TIBStatement &Statement) { dataSet = DescribedDataSet(Statement); },
        [&dataSet](const QVariantList &Values) { dataSet->AddQtRecord(Values); });
    dataSet->Open();
    return dataSet;
}

std::unique_ptr<TDataSet> TIBDatabase::ExecSQL(const QString &SQL, bool AnyRow,
                                               const TDovBoundValues &Params)
{
    std::unique_ptr<TMemoryDataSet> dataSet;
    ReadQuery(
        SQL,
        [&dataSet, AnyRow](const TIBStatement &Statement) {
            if (Statement.HasCursor() || (AnyRow && Statement.ColumnCount() > 0))
                dataSet = DescribedDataSet(Statement);
        },
        [&dataSet](const QVariantList &Values) {
            if (dataSet)
                dataSet->AddQtRecord(Values);
        },
        true, Params);
    if (dataSet)
        dataSet->Open();
    return dataSet;
}

void TIBDatabase::ExecuteScript(const QString &Script)
{
    // Firebird has no dollar quotes: "SET TERM $$ ;" is read as its own
    // tool and the console read it.
    for (const QString &statement :
         SplitSQLScript(Script, {}, {}, QStringLiteral("SET TERM"), false))
        Execute(statement);
}
