// Starting the program with the 5,000-table schema named on the command
// line: from creating the document module to the first painted main window.
#include "largeschema.h"

#include "app/document/document.h"
#include "app/shell/mainwindow.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/tabledefinition.h"
#include "ui/settings/appprofile.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int Tables = 5000;

// Tells when a widget of the window has painted.
class TPaintWatch : public QObject
{
public:
    bool Painted = false;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Paint)
            Painted = true;
        return QObject::eventFilter(Watched, Event);
    }
};

QApplication *Application()
{
    static int argc = 1;
    static char name[] = "DovOrvane";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(argc, argv);
    return &application;
}

void BM_StartWithLargeSchema(benchmark::State &state)
{
    Application();
    SetEngineProfileFolder(QStringLiteral(ORVANE_DBDEFS));
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Large.dbs"));
    {
        TDatabaseSchema schema;
        BuildLargeSchema(schema, Tables);
        schema.SetTargetDB(QStringLiteral("SQLite"));
        schema.SaveToFile(file);
    }
    for (auto _ : state) {
        TDovAppProfile profile;
        profile.SetRegIniPath(QStringLiteral("Orvane3"));
        profile.SetUserFolder(folder.path());
        profile.SetMachineFolders({});
        auto module = std::make_unique<TdmSchema>(&profile);
        auto window = std::make_unique<TfrmSchemaEditor>(
            module.get(), QStringList{QStringLiteral("DovOrvane"), file});
        TPaintWatch watch;
        QApplication::instance()->installEventFilter(&watch);
        window->show();
        while (!watch.Painted)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.PauseTiming();
        QApplication::instance()->removeEventFilter(&watch);
        if (module->DatabaseSchema()->GetTableDefs()->Count() != Tables)
            state.SkipWithError("the schema did not open");
        window.reset();
        module.reset();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_StartWithLargeSchema)->Unit(benchmark::kMillisecond)->Iterations(3);
