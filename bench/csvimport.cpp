// Turning a CSV file of 1,000,000 rows of five columns into an SQL script
// file, against sqlite3's own ".import" of the same file into a table; and a
// file of many columns, each the Source of a field of its own, to show that
// finding the columns the Sources name grows linearly with their number.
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

// Writes the file on the first call and returns the same path afterwards, so both benchmarks of
// the big file read the same bytes. The static folder keeps it until the process exits.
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
            // Row 1000 comes out as 1000,"Name 1000",0.25,City30,"a note, quoted". The comma
            // inside the last value makes a reader honour the quotes: splitting at every comma
            // would give six columns.
            Block += QByteArray::number(I) + ",\"Name " + QByteArray::number(I) + "\"," +
                     QByteArray::number(I % 1000) + ".25,City" + QByteArray::number(I % 97) +
                     ",\"a note, quoted\"\r\n";
            // Writing out at about 1 MiB keeps the whole text from building up in memory; the rest
            // goes out after the loop.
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

// Loads the profiles once for all benchmarks. Owner is static because it is handed to the loader
// and has to outlast this call.
TEngineProfilePtr SqliteProfile()
{
    static TComponent Owner;
    static const bool Loaded = [] {
        LoadEngineProfiles(&Owner, QStringLiteral(ORVANE_DBDEFS));
        return true;
    }();
    (void)Loaded;
    return FindEngineProfile(QStringLiteral("SQLite"));
}

void CsvToScriptFile(benchmark::State &State)
{
    const TEngineProfilePtr Profile = SqliteProfile();
    TCsvScriptOptions Options;
    // Called before the timed loop, so making the file is not measured.
    Options.FileName = CsvFile();
    Options.TableName = QStringLiteral("ROWS_TABLE");
    Options.CommitAfter = 10000;
    const char *Names[] = {"ID", "NAME", "PRICE", "CITY", "NOTE"};
    const int Types[] = {ctNumeric, ctText, ctNumeric, ctGeneral, ctText};
    for (int C = 0; C < 5; ++C) {
        Options.Columns.append({Names[C], Types[C]});
        // The Source is the column's name in brackets, such as [ID]. ID and PRICE, at 0 and 2,
        // become NUMERIC, the others TEXT.
        Options.Fields.append({Names[C], C == 0 || C == 2 ? "NUMERIC" : "TEXT", "", false,
                               QStringLiteral("[%1]").arg(Names[C]), ""});
    }
    QTemporaryDir Dir;
    for (auto _ : State) {
        // WriteOnly truncates, so each run writes the script from empty.
        QFile Out(Dir.filePath(QStringLiteral("rows.sql")));
        Out.open(QIODevice::WriteOnly);
        const TCsvScriptResult Result = GenerateCsvScript(Options, *Profile, &Out, nullptr);
        // The names line is not counted as a row.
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
        // A new database for each run: .import takes the names line as column names only when the
        // table does not exist yet, and would otherwise add to the earlier rows.
        Sqlite.start(QStringLiteral("sqlite3"),
                     {Dir.filePath(QStringLiteral("rows%1.db").arg(++Run)),
                      QStringLiteral(".import --csv %1 ROWS_TABLE").arg(File)});
        // -1 waits without a time limit. The time measured includes starting the shell.
        Sqlite.waitForFinished(-1);
        if (Sqlite.exitCode() != 0)
            State.SkipWithError("sqlite3 failed");
    }
}
BENCHMARK(Sqlite3Import)->Unit(benchmark::kMillisecond)->Iterations(3);

// A names line and one row of range(0) columns, each column the Source
// "[Cn]" of a field of its own.
void CsvTemplateColumns(benchmark::State &State)
{
    const TEngineProfilePtr Profile = SqliteProfile();
    const int Columns = int(State.range(0));
    QTemporaryDir Dir;
    TCsvScriptOptions Options;
    Options.FileName = Dir.filePath(QStringLiteral("wide.csv"));
    Options.TableName = QStringLiteral("WIDE");
    QByteArray Names, Row;
    for (int C = 1; C <= Columns; ++C) {
        const QString Name = QStringLiteral("C%1").arg(C);
        Options.Columns.append({Name, ctNumeric});
        Options.Fields.append({Name, "INTEGER", "", false, u'[' + Name + u']', ""});
        // The comma goes before every column but the first: two columns give "C1,C2" and "1,2".
        Names += (C > 1 ? "," : "") + Name.toLatin1();
        Row += (C > 1 ? "," : "") + QByteArray::number(C);
    }
    QFile In(Options.FileName);
    In.open(QIODevice::WriteOnly);
    In.write(Names + "\r\n" + Row + "\r\n");
    // Closing flushes the buffered bytes, so the generator, which is given only the file's name,
    // finds both lines.
    In.close();
    for (auto _ : State) {
        QFile Out(Dir.filePath(QStringLiteral("wide.sql")));
        Out.open(QIODevice::WriteOnly);
        const TCsvScriptResult Result = GenerateCsvScript(Options, *Profile, &Out, nullptr);
        if (Result.Rows != 1)
            State.SkipWithError("row missing");
    }
}
// Four times the columns should take about four times as long if the search is linear; a quadratic
// one would take about sixteen.
BENCHMARK(CsvTemplateColumns)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

} // namespace
