// Data commands: a table, a query or a statement run on a data provider,
// handing out its rows one at a time as a collection of field values.
#pragma once

#include "adapters/common/export.h"

#include "rtl/objects/persistent.h"

#include <memory>

class IDovDataProvider;
class TDataSet;
class TDovConnection;
class TDovParameters;

inline const QString SDovInvalidProvider = QStringLiteral("Invalid data provider object assigned");
inline const QString SDovCommandNotPrepared =
    QStringLiteral("Unable to perform this operation. Command is not prepared");
inline const QString SDovProviderNotAssigned =
    QStringLiteral("Data provider object is not assigned");

// What the command text names.
enum TDovCommandType : int {
    dctTable = 0,    // a table by name
    dctQuery = 1,    // a select
    dctStatement = 2 // a statement run for its output parameters
};

class ORVANE_ADAPTERS_COMMON_EXPORT TDovDataCommand : public TPersistent
{
    Q_OBJECT
public:
    // Provider null: "Invalid data provider object assigned".
    explicit TDovDataCommand(IDovDataProvider *Provider);
    ~TDovDataCommand() override;

    int CommandType() const { return FCommandType; }
    // A new type or text unprepares the command.
    virtual void SetCommandType(int Value);
    const QString &CommandText() const { return FCommandText; }
    virtual void SetCommandText(const QString &Value);
    // The parameters of the command, and one output parameter per result
    // column holding the current row's values.
    TDovParameters *Params() const { return FParams.get(); }
    TDovParameters *Fields() const { return FFields.get(); }
    IDovDataProvider *Provider() const { return FProvider; }
    // Null leaves the command without provider (CheckProvider refuses it).
    virtual void SetProvider(IDovDataProvider *Value);

    virtual qint64 GetRowsAffected() const { return -1; }
    bool GetPrepared() const { return FPrepared; }
    virtual void SetPrepared(bool Value) = 0;
    virtual void BeginFetch() {}
    virtual void EndFetch() {}
    // Runs the command and fetches its first row.
    virtual void Execute() = 0;
    // Fetches the next row.
    virtual void Next() = 0;
    virtual bool GetEof() const = 0;

    // "Unable to perform this operation. Command is not prepared" unless prepared.
    void CheckPrepared() const;
    // "Data provider object is not assigned" without provider; else connects it.
    void CheckProvider();

protected:
    bool FPrepared = false;

private:
    int FCommandType = dctTable;
    QString FCommandText;
    std::unique_ptr<TDovParameters> FParams;
    std::unique_ptr<TDovParameters> FFields;
    IDovDataProvider *FProvider = nullptr;
};

// A data command over a dataset of a connection: a table or query made by
// the connection, owned by the command while prepared.
class ORVANE_ADAPTERS_COMMON_EXPORT TDovDataSetCommand : public TDovDataCommand
{
    Q_OBJECT
public:
    // Provider must be a connection object of an adapter library.
    explicit TDovDataSetCommand(IDovDataProvider *Provider);
    // Unprepares first.
    ~TDovDataSetCommand() override;

    void SetProvider(IDovDataProvider *Value) override;
    void SetPrepared(bool Value) override;
    void BeginFetch() override;
    void EndFetch() override;
    void Execute() override;
    void Next() override;
    bool GetEof() const override;

    TDataSet *DataSet() const { return FDataSet.get(); }

protected:
    virtual void DoPrepare();
    virtual void DoUnprepare();

private:
    // The current row's values into Fields.
    void FetchRow();

    TDovConnection *FDatabase = nullptr;
    std::unique_ptr<TDataSet> FDataSet;
    bool FEof = true;
};
