// One named database connection: the adapter and connection string that
// reach it, its target engine, parameters and connection scripts, and while
// connected the adapter's handle and a cached reverse-engineered schema.
#pragma once

#include "data/connections/export.h"

#include "data/adapter/adapterinterface.h"
#include "schema/catalog/reverseengineer.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>

class QObject;
class TDataSet;
class TDovFetchDataSet;
class TDatabaseSchema;
class TStringList;

inline const QString SUnableToOpenConnection =
    QStringLiteral("Unable to open connection to database: %s");
inline const QString SDataAdapterError = QStringLiteral("Data Adapter Error: ");
inline const QString SConnectionScriptError =
    QStringLiteral("Error executing %s connection script with message:\r\n%s\r\n"
                   "Check autorun SQL scripts in connection properties.");
inline const QString SPragmaFailed = QStringLiteral("Pragma (%s) failed: %s");
inline const QString SAssertionFailed = QStringLiteral("Assertion failed: %s");
inline const QString SConnectionBusy =
    QStringLiteral("The connection %s is running a command; try again when it has finished");
inline const QString SApartNotSupported =
    QStringLiteral("The connection %s cannot run statements on a session of their own");
inline const QString SDefaultAdapterName = QStringLiteral("BDE\\ODBC");

class ORVANE_DATA_CONNECTIONS_EXPORT TDovDatabaseDescription
{
public:
    explicit TDovDatabaseDescription(bool IsExternal = false);
    ~TDovDatabaseDescription();
    TDovDatabaseDescription(const TDovDatabaseDescription &) = delete;
    TDovDatabaseDescription &operator=(const TDovDatabaseDescription &) = delete;

    QString ConnectionString;
    QString DatabaseName;
    QString TargetDB;
    QString AdapterName = SDefaultAdapterName;
    int Handle = 0;
    int Version = 0;

    bool IsExternal() const { return FIsExternal; }
    TStringList *Params() const { return FParams.get(); }
    bool Connected() const { return FConnected; }
    const std::shared_ptr<IDovOrvaneAdapter> &Adapter() const { return FAdapter; }
    TDatabaseSchema *CachedSchema() const { return FSchema.get(); }
    const QString &AfterOpenScript() const { return FAfterOpenScript; }
    void SetAfterOpenScript(const QString &Value) { FAfterOpenScript = Value.trimmed(); }
    const QString &BeforeCloseScript() const { return FBeforeCloseScript; }
    void SetBeforeCloseScript(const QString &Value) { FBeforeCloseScript = Value.trimmed(); }
    // Whether a command of this entry is under way (it cannot be closed or
    // freed meanwhile).
    bool Busy() const { return FBusy > 0; }

    std::function<void(TDovDatabaseDescription *Sender)> OnDestroy;
    std::function<void(TDovDatabaseDescription *Sender)> OnConnectionChange;

    int GetID();
    int ID() const { return FID; }
    void SetIDText(const QString &Text);
    // The profile line "DatabaseName=value" of the entry, and its value back.
    QString GetProfileString();
    void SetProfileString(const QString &Value);
    // Reads the name and value of a profile line; false (the fields left as
    // they were) when the line is damaged.
    bool SetProfileLine(const QString &Name, const QString &Value);
    void Assign(const TDovDatabaseDescription *Source);
    QString GetDisplayText() const;

    void SetConnected(bool Value);
    int ExecuteCommand(int Command, TDovCommandData &Data);
    // Runs SQL; with ResultSet, a dataset the statement returned is handed
    // to the caller through it (left as the caller set it otherwise).
    void ExecuteSQL(const QString &SQL, std::unique_ptr<TDataSet> *ResultSet = nullptr);
    // Runs SQL for a result the caller keeps: a dataset the statement
    // returned comes back as the program's own in-memory dataset holding its
    // first FirstRecords records, which fetches the others from the
    // connection as it is asked to (TDovFetchDataSet); none when the
    // statement returned no rows. Before the connection closes, such a
    // dataset that is still fetching copies all its records left, so that
    // nothing of it belongs to the connection or its adapter library after.
    void OpenResult(const QString &SQL, std::unique_ptr<TDataSet> &ResultSet,
                    int FirstRecords = 1000);
    // Runs each of Runs (its statements in order, each sent whole) in a
    // transaction of its own that is rolled back whatever happens, on a
    // session of their own (adcExecuteApart): one text per run, the first
    // value of its last statement, null where it gave none or failed.
    // Raises when the adapter cannot send them so, having sent nothing; an
    // entry of the automation client refuses it.
    QStringList ExecuteApart(const QList<QStringList> &Runs);
    int ReadSchemaVersion();
    int ReadSchemaVersionFrom(const QString &SystemTableName);
    void WriteSchemaVersion(int AVersion);
    // Reads the catalog into the schema; returns how many objects could not
    // be read (reported through the context when it has a progress event).
    int ReverseEngineer(TDatabaseSchema *Schema, bool DropSystemTable,
                        const TReverseEngineerContext &Context = {});
    // The cached schema, read from the catalog on first use (ReadSchema).
    TDatabaseSchema *GetSchema();
    // Reads the catalog anew into the cached schema, which it replaces, as
    // the database is now; on failure the cache stays as it was.
    TDatabaseSchema *ReadSchema();
    void RunConnectionScript(bool AfterOpen);
    // The pragma event of the SQL lexer: handles "ASSERT: query".
    void HandlePragma(QObject *Sender, const QString &PragmaText);

private:
    // Runs a command through the adapter, or for an external entry through
    // the automation client's database verb.
    void RunCommand(int Command, TDovCommandData &Data);
    void CheckNotBusy() const;
    // Runs SQL, handing a returned dataset to ResultSet when one is given;
    // with Cursor by adcOpenCursor when the adapter runs it (never for an
    // external entry, whose automation client knows no cursors).
    void RunSQL(const QString &SQL, bool Cursor, std::unique_ptr<TDataSet> *ResultSet);
    // The results of OpenResult still fetching copy their records left; a
    // result whose copy fails keeps what it has.
    void FinishOpenResults();
    // Names the system table to the adapter (external entries send none).
    void SendSystemTable(const QString &Name);
    // Marks the entry busy while one command runs (events processed meanwhile
    // can neither close it nor run another command on it).
    class TBusyGuard
    {
    public:
        explicit TBusyGuard(int &Count) : FCount(&Count) { ++*FCount; }
        TBusyGuard(TBusyGuard &&Other) noexcept : FCount(std::exchange(Other.FCount, nullptr)) {}
        ~TBusyGuard()
        {
            if (FCount)
                --*FCount;
        }

    private:
        int *FCount;
    };
    // Connects (when not yet) and marks the entry busy.
    TBusyGuard EnterCommand();

    bool FIsExternal;
    bool FConnected = false;
    int FID = 0;
    int FBusy = 0;
    std::unique_ptr<TStringList> FParams;
    std::shared_ptr<IDovOrvaneAdapter> FAdapter;
    std::unique_ptr<TDatabaseSchema> FSchema;
    QString FAfterOpenScript;
    QString FBeforeCloseScript;
    QList<QPointer<TDovFetchDataSet>> FOpenResults;
};
