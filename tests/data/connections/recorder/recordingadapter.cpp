// An adapter library for the tests: it records every call it receives and
// answers from fixed rules, so that the tests see what the program sends.
//   OpenConnection: connection string "refuse" returns 0, "raise" raises;
//     any other opens a new handle.
//   ExecuteCommand 5: SQL "fail..." returns 1 with "syntax error"; "raise..."
//     raises; "select <n>" returns a dataset of one row holding n; "packet"
//     a result packet of two rows; anything else returns nothing.
//   Command 3 returns "1.05"; command 2 the bytes of a schema of the tables
//     T1 and SysTable; command 100 returns the record of calls and clears it.
#include "data/adapter/adapterinterface.h"

#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaroutines.h"
#include "schema/model/objects/tabledefinition.h"

#include "rtl/data/memorydataset.h"
#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"

#include <QSet>
#include <QStringList>

namespace {

class TRecordingAdapter : public IDovOrvaneAdapter
{
public:
    QString GetAdapterName() override { return QStringLiteral("REC\\TEST"); }
    bool BuildConnectionString(QString &ConnectionString) override
    {
        ConnectionString += QStringLiteral(";built");
        return true;
    }
    int OpenConnection(const QString &DatabaseName, const QString &,
                       const QString &ConnectionString, const QString &Params) override
    {
        FCalls << QStringLiteral("open %1 %2 %3").arg(DatabaseName, ConnectionString, Params);
        if (ConnectionString == QStringLiteral("refuse"))
            return 0;
        if (ConnectionString == QStringLiteral("raise"))
            throw EDatabaseError(QStringLiteral("server down"));
        FOpen.insert(++FLastHandle);
        return FLastHandle;
    }
    void CloseConnection(int Handle) override
    {
        FCalls << QStringLiteral("close %1").arg(Handle);
        FOpen.remove(Handle);
    }
    int ExecuteCommand(int Handle, int Command, TDovCommandData &Data) override
    {
        if (Command == 100) {
            Data.Value = TVariant(FCalls.join(u'\n'));
            FCalls.clear();
            return 0;
        }
        const QString text = VarIsClear(Data.Value) ? QString() : VarToStr(Data.Value);
        FCalls << QStringLiteral("cmd %1 %2").arg(Command).arg(text).trimmed();
        if (!FOpen.contains(Handle))
            throw EDatabaseError(QStringLiteral("The database is not found or inactive"));
        switch (Command) {
        case adcExecuteSQL:
            return ExecuteSQL(text, Data);
        case adcGetVersion:
            Data.Value = TVariant(QStringLiteral("1.05"));
            return 0;
        case adcReverseEngineer:
            Data.Value = StrToVarArray(SchemaBytes());
            return 0;
        default:
            return 0;
        }
    }
    int GetDefaultParams(QString &Params) override
    {
        Params = QStringLiteral("\"User Name=\",Password=");
        return 0;
    }

private:
    static int ExecuteSQL(const QString &SQL, TDovCommandData &Data)
    {
        if (SQL.startsWith(QStringLiteral("fail"))) {
            Data.Value = TVariant(QStringLiteral("syntax error"));
            return 1;
        }
        if (SQL.startsWith(QStringLiteral("raise")))
            throw EDatabaseError(QStringLiteral("raised inside"));
        if (SQL == QStringLiteral("packet")) {
            // Columns N (string) and V (integer), two rows.
            TVariant packet = VarArrayCreate({0, 1, 0, 4}, varVariant);
            const QList<QList<TVariant>> cells = {
                {TVariant(QStringLiteral("N")), TVariant(int(DB::TFieldType::ftString)),
                 TVariant(10), TVariant(QStringLiteral("a")), TVariant(QStringLiteral("b"))},
                {TVariant(QStringLiteral("V")), TVariant(int(DB::TFieldType::ftInteger)),
                 TVariant(0), TVariant(1), TVariant(2)}};
            for (int c = 0; c < 2; ++c)
                for (int r = 0; r < 5; ++r)
                    packet.PutElement({c, r}, cells[c][r]);
            Data.Value = packet;
            return 0;
        }
        if (SQL.startsWith(QStringLiteral("select "))) {
            auto dataSet = std::make_unique<TMemoryDataSet>();
            dataSet->FieldDefs().Add(QStringLiteral("C"), DB::TFieldType::ftInteger);
            dataSet->AddRecord({TVariant(SQL.mid(7).toInt())});
            dataSet->Open();
            Data.DataSet = std::move(dataSet);
        }
        Data.Value = TVariant(0);
        return 0;
    }
    static QByteArray SchemaBytes()
    {
        TDatabaseSchema schema;
        for (const char *name : {"T1", "SysTable"}) {
            TTableDefinition *table = schema.GetTableDefs()->Add();
            table->SetName(QString::fromLatin1(name));
        }
        return schema.SaveToString();
    }

    QStringList FCalls;
    QSet<int> FOpen;
    int FLastHandle = 0;
};

} // namespace

extern "C" Q_DECL_EXPORT void GetDovDBAdapters(TDovAdapterList &Adapters)
{
    Adapters.push_back(std::make_shared<TRecordingAdapter>());
}
