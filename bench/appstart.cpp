// Starting the program with the 5,000-table schema named on the command
// line: from creating the document module to the first painted main window.
#include "benchapplication.h"
#include "largeschema.h"

#include "app/document/document.h"
#include "app/shell/mainwindow.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/tabledefinition.h"
#include "ui/settings/appprofile.h"

#include <QApplication>
#include <QMessageBox>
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

void BM_StartWithLargeSchema(benchmark::State &state)
{
    BenchApplication();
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
        // The saved schema has no diagram positions: the layout question is answered No.
        module->OnAsk = [](QMessageBox::Icon, const QString &, QMessageBox::StandardButtons) {
            return QMessageBox::No;
        };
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
