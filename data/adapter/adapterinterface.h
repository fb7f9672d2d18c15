// The adapter interface: what the program asks of a database adapter that an
// adapter library hands out, and the commands it runs on a connection.
// Connections are named by handles that the library hands out and looks up
// (never addresses); a result set crosses as a dataset object whose
// ownership passes with the data of the command.
#pragma once

#include "data/adapter/export.h"

#include "rtl/data/variant.h"

#include <QString>
#include <memory>
#include <vector>

class TDataSet;

// The command numbers of ExecuteCommand.
enum TDovAdapterCommand : int {
    adcReverseEngineer = 2, // out: the schema's .dbs bytes as a byte array
    adcGetVersion = 3,      // out: the stored version as "major.minor" text
    adcSetVersion = 4,      // in: the version text
    adcExecuteSQL = 5,      // in: the SQL text; out: DataSet, or none
    adcGetSystemTable = 6,  // out: the system table's name
    adcSetSystemTable = 7,  // in: the system table's name
    // in: the SQL text; out: DataSet, or none. The dataset may fetch its
    // rows from the connection as it moves on: it must be freed before the
    // connection closes.
    adcOpenCursor = 8,
    // in: the runs, an array whose items are arrays of statement texts;
    // out: an array of one value per run, the first value of the first row
    // of its last statement, Null when that gave none or a statement of the
    // run failed. Each statement reaches the server whole, as one statement
    // that the server's own parser reads alone (it refuses a text of more
    // than one); no client reads or splits it. The runs go in order on a
    // session of their own, opened for them and closed after, each in a
    // transaction that is rolled back at its end whatever happens: nothing
    // else is under way on that session, and nothing they do is kept. An
    // adapter that cannot send statements so for a connection raises, and
    // sends nothing.
    adcExecuteApart = 9,
};

// The data of one command, in and out: a value and, for a statement that
// returned rows, the dataset that the receiver owns from then on.
struct ORVANE_DATA_ADAPTER_EXPORT TDovCommandData
{
    TDovCommandData();
    explicit TDovCommandData(const TVariant &AValue);
    TDovCommandData(TDovCommandData &&) noexcept;
    TDovCommandData &operator=(TDovCommandData &&) noexcept;
    ~TDovCommandData();

    TVariant Value;
    std::unique_ptr<TDataSet> DataSet;
};

class ORVANE_DATA_ADAPTER_EXPORT IDovOrvaneAdapter
{
public:
    virtual ~IDovOrvaneAdapter();

    // The adapter's registered name ("IB\FB", "BDE\ODBC").
    virtual QString GetAdapterName() = 0;
    // Shows the adapter's connection dialog on ConnectionString; True when
    // the user accepted it, ConnectionString then holding the new text.
    virtual bool BuildConnectionString(QString &ConnectionString) = 0;
    // Opens a connection and returns its handle (0 means failure). Params is
    // the comma text of Name=Value pairs.
    virtual int OpenConnection(const QString &DatabaseName, const QString &AdapterName,
                               const QString &ConnectionString, const QString &Params) = 0;
    // Closes the connection of that handle; an unknown handle is ignored.
    virtual void CloseConnection(int Handle) = 0;
    // Runs a command; 0 is success, any other result a failure whose text
    // Data.Value then holds.
    virtual int ExecuteCommand(int Handle, int Command, TDovCommandData &Data) = 0;
    // The comma text of the default parameter names with empty values.
    virtual int GetDefaultParams(QString &Params) = 0;
    // Whether the adapter runs adcOpenCursor; one that does not is sent
    // adcExecuteSQL in its place.
    virtual bool OpensCursors() { return false; }
};

using TDovAdapterList = std::vector<std::shared_ptr<IDovOrvaneAdapter>>;

// The one export of an adapter library, looked up by the name
// DovDBAdaptersExport: it appends the library's adapters to Adapters.
using TGetDovDBAdapters = void (*)(TDovAdapterList &Adapters);
inline constexpr const char DovDBAdaptersExport[] = "GetDovDBAdapters";
