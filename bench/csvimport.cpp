// Turning a CSV file of 1,000,000 rows of five columns into an SQL script
// file, against sqlite3's own ".import" of the same file into a table.
#include "tools/import/csvimport.h"
#include "rtl/objects/component.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int Rows = 1000000;

const QString &CsvFile()
{
    static QTemporaryDir Dir;
    static const QString Name = [] {
        const QString File = Dir.filePath(QStringLiteral("rows.csv"));
        QFile Out(File);
        Out.open(QIODevice::WriteOnly);
        Out.write("ID,NAME,PRICE,CITY,NOTE\r\n");
        QByteArray Block;
        for (int I = 1; I <= Rows; ++I) {
            Block += QByteArray::number(I) + ",\"Name " + QByteArray::number(I) + "\"," +
                     QByteArray::number(I % 1000) + ".25,City" + QByteArray::number(I % 97) +
                     ",\"a note, quoted\"\r\n";
            if (Block.size() > (1 << 20)) {
                Out.write(Block);
                Block.clear();
            }
        }
        Out.write(Block);
        return File;
    }();
    return Name;
}

void CsvToScriptFile(benchmark::State &State)
{
    static TComponent Owner;
    LoadEngineProfiles(&Owner, QStringLiteral(ORVANE_DBDEFS));
    const TEngineProfilePtr Profile = FindEngineProfile(QStringLiteral("SQLite"));
    TCsvScriptOptions Options;
    Options.FileName = CsvFile();
    Options.TableName = QStringLiteral("ROWS_TABLE");
    Options.CommitAfter = 10000;
    const char *Names[] = {"ID", "NAME", "PRICE", "CITY", "NOTE"};
    const int Types[] = {ctNumeric, ctText, ctNumeric, ctGeneral, ctText};
    for (int C = 0; C < 5; ++C) {
        Options.Columns.append({Names[C], Types[C]});
        Options.Fields.append({Names[C], C == 0 || C == 2 ? "NUMERIC" : "TEXT", "", false,
                               QStringLiteral("[%1]").arg(Names[C]), ""});
    }
    QTemporaryDir Dir;
    for (auto _ : State) {
        QFile Out(Dir.filePath(QStringLiteral("rows.sql")));
        Out.open(QIODevice::WriteOnly);
        const TCsvScriptResult Result = GenerateCsvScript(Options, *Profile, &Out, nullptr);
        if (Result.Rows != Rows)
            State.SkipWithError("rows missing");
    }
}
BENCHMARK(CsvToScriptFile)->Unit(benchmark::kMillisecond)->Iterations(3);

void Sqlite3Import(benchmark::State &State)
{
    const QString File = CsvFile();
    QTemporaryDir Dir;
    int Run = 0;
    for (auto _ : State) {
        QProcess Sqlite;
        Sqlite.start(QStringLiteral("sqlite3"),
                     {Dir.filePath(QStringLiteral("rows%1.db").arg(++Run)),
                      QStringLiteral(".import --csv %1 ROWS_TABLE").arg(File)});
        Sqlite.waitForFinished(-1);
        if (Sqlite.exitCode() != 0)
            State.SkipWithError("sqlite3 failed");
    }
}
BENCHMARK(Sqlite3Import)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
