// The randomized round trip: schemas made as the windows make them, created
// on new databases of each engine, compared, changed, updated and compared
// again. A schema that leaves a difference is shrunk to a small one that
// still does and saved as a document.
//
//   roundtrip [--engine sqlite|postgresql|firebird|all] [--seed N] [--count N]
//             [--output FOLDER] [--rows] [--no-shrink]
//   roundtrip --document FILE [--changed FILE] [--rows]
//
// Prints one line per failing schema, then per engine "N schemas, D with
// differences"; exits with 1 when any schema differed, 2 on bad arguments or
// a server that did not start. With --document, the round trip of a saved
// document on its engine instead (a shrunk schema kept as a test), changed
// into the --changed one when given.
#include "randomschema.h"
#include "roundtrip.h"
#include "shrink.h"

#include "app/document/document.h"
#include "data/connections/passwordstore.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/engine/typedschema.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/databaseupdate.h"
#include "ui/settings/appprofile.h"

#include "tests/support/testpaths.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

namespace {

struct TOptions
{
    QStringList Engines;
    unsigned Seed = 1;
    int Count = 20;
    QString Output = QStringLiteral("roundtrip-failures");
    bool Rows = false;
    // Failing schemas reported as they are, neither shrunk nor saved: for
    // long runs that count.
    bool Shrink = true;
    QString Document;
    QString Changed;
};

bool ParseOptions(const QStringList &Arguments, TOptions &Options)
{
    const QMap<QString, QString> engines = {
        {"sqlite", "SQLite"}, {"postgresql", "PostgreSQL"}, {"firebird", "Firebird"}};
    Options.Engines = engines.values();
    for (int i = 1; i < Arguments.size(); ++i) {
        const QString option = Arguments.at(i);
        if (option == QLatin1String("--rows")) {
            Options.Rows = true;
            continue;
        }
        if (option == QLatin1String("--no-shrink")) {
            Options.Shrink = false;
            continue;
        }
        if (i + 1 >= Arguments.size())
            return false;
        const QString value = Arguments.at(++i);
        bool number = true;
        if (option == QLatin1String("--engine")) {
            if (value != QLatin1String("all") && !engines.contains(value))
                return false;
            Options.Engines = value == QLatin1String("all") ? engines.values()
                                                            : QStringList{engines.value(value)};
        } else if (option == QLatin1String("--seed")) {
            Options.Seed = value.toUInt(&number);
        } else if (option == QLatin1String("--count")) {
            Options.Count = value.toInt(&number);
        } else if (option == QLatin1String("--output")) {
            Options.Output = value;
        } else if (option == QLatin1String("--document")) {
            Options.Document = value;
        } else if (option == QLatin1String("--changed")) {
            Options.Changed = value;
        } else {
            return false;
        }
        if (!number)
            return false;
    }
    return true;
}

void Print(const QString &Line)
{
    std::fputs(qPrintable(Line + u'\n'), stdout);
    std::fflush(stdout);
}

void PrintFailure(const QString &Head, const TRoundTripFailure &Failure, const QString &File,
                  bool Rows)
{
    Print(QStringLiteral("%1: %2: %3%4%5")
              .arg(Head, Failure.Stage, Failure.Rows.first().left(300),
                   Failure.Rows.size() > 1
                       ? QStringLiteral(" (and %1 more)").arg(Failure.Rows.size() - 1)
                       : QString(),
                   File.isEmpty() ? QString()
                                  : QStringLiteral(" -> ") + QDir::toNativeSeparators(File)));
    if (Rows)
        for (const QString &row : Failure.Rows)
            Print(QStringLiteral("    ") + row);
}

// The round trip of a saved document on its engine, changed into the second
// one when given; the exit code.
int RunDocument(TdmSchema &Module, TDovAppProfile &Profile, const TOptions &Options)
{
    // Both documents read before the connections are set up.
    Module.OpenSchema(Options.Document);
    TdmSchema changed(&Profile);
    std::function<void()> change;
    if (!Options.Changed.isEmpty()) {
        changed.OpenSchema(Options.Changed);
        change = [&Module, &changed] {
            // The version updates made so far stay with the document.
            TDatabaseSchema *schema = Module.DatabaseSchema();
            TDatabaseSchema kept;
            kept.GetUpdates()->Assign(schema->GetUpdates());
            schema->Assign(changed.DatabaseSchema());
            schema->GetUpdates()->Assign(kept.GetUpdates());
        };
    }
    const QString engine = Module.DatabaseSchema()->GetTargetDB();
    TRoundTrip trip(engine);
    QString problem;
    if (!trip.Start(&problem)) {
        std::fputs(qPrintable(engine + QStringLiteral(": ") + problem + u'\n'), stderr);
        return 2;
    }
    const TRoundTripFailure failure = trip.Run(Module, change);
    if (failure.Failed())
        PrintFailure(Options.Document, failure, QString(), Options.Rows);
    Print(QStringLiteral("%1: 1 schemas, %2 with differences")
              .arg(engine)
              .arg(failure.Failed() ? 1 : 0));
    return failure.Failed() ? 1 : 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    TOptions options;
    if (!ParseOptions(application.arguments(), options)) {
        std::fputs("usage: roundtrip [--engine sqlite|postgresql|firebird|all] [--seed N] "
                   "[--count N] [--output FOLDER] [--rows] [--no-shrink]\n",
                   stderr);
        return 2;
    }
    LoadEngineProfiles(nullptr, TestPaths::Dbdefs());
    QTemporaryDir folder;
    TDovAppProfile profile;
    profile.SetRegIniPath(QStringLiteral("OrvaneRoundTrip"));
    profile.SetUserFolder(folder.path());
    profile.SetMachineFolders({});
    TdmSchema module(&profile,
                     std::make_unique<TDovFilePasswordStore>(
                         TDovFilePasswordStore::FileNameBeside(profile.GetIniFileName())));
    // Every question of the object commands is answered as a user who goes on.
    module.OnAsk = [](QMessageBox::Icon, const QString &, QMessageBox::StandardButtons Buttons) {
        return Buttons & QMessageBox::Yes ? QMessageBox::Yes : QMessageBox::Ok;
    };
    module.NewSchema();
    // Data types follow the SQL types typed, as in the main window.
    module.DatabaseSchema()->SQLFieldTypeHook = ProfileSQLFieldTypeHook();
    if (!options.Document.isEmpty())
        return RunDocument(module, profile, options);

    bool differed = false;
    for (const QString &engine : options.Engines) {
        TRoundTrip trip(engine);
        QString problem;
        if (!trip.Start(&problem)) {
            std::fputs(qPrintable(engine + QStringLiteral(": ") + problem + u'\n'), stderr);
            return 2;
        }
        int failed = 0;
        for (int i = 0; i < options.Count; ++i) {
            const unsigned seed = options.Seed + unsigned(i);
            TShrinker shrinker(module, trip, engine, seed);
            const TRoundTripFailure failure = shrinker.Check();
            if (!failure.Failed())
                continue;
            ++failed;
            const TRoundTripFailure small = options.Shrink ? shrinker.Shrink(failure) : failure;
            const QString file = options.Shrink ? shrinker.Save(options.Output) : QString();
            PrintFailure(QStringLiteral("%1 seed %2").arg(engine).arg(seed), small, file,
                         options.Rows);
        }
        Print(QStringLiteral("%1: %2 schemas, %3 with differences")
                  .arg(engine)
                  .arg(options.Count)
                  .arg(failed));
        differed = differed || failed > 0;
    }
    return differed ? 1 : 0;
}
