// The schema manager over the 5,000-table schema in the real main window:
// "*ID*" searched in every property of every object, the list filled; and
// "ID" in every property, which most fields hold.
#include "app/document/document.h"
#include "app/schematools/manageschema.h"
#include "app/shell/mainwindow.h"
#include "largeschema.h"
#include "schema/engine/engineprofileregistry.h"
#include "ui/grids/collectionview.h"
#include "ui/settings/appprofile.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QApplication *Application()
{
    static int argc = 1;
    static char name[] = "DovOrvane";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Left to the end of the process: Qt tears its devices down first.
    static auto *application = new QApplication(argc, argv);
    return application;
}

void SearchEverywhere(benchmark::State &State, const QString &Text)
{
    Application();
    SetEngineProfileFolder(QStringLiteral(ORVANE_DBDEFS));
    QTemporaryDir folder;
    TDovAppProfile profile;
    profile.SetRegIniPath(QStringLiteral("Orvane3"));
    profile.SetUserFolder(folder.path());
    profile.SetMachineFolders({});
    auto module = std::make_unique<TdmSchema>(&profile);
    auto window =
        std::make_unique<TfrmSchemaEditor>(module.get(), QStringList{QStringLiteral("DovOrvane")});
    window->resize(1600, 1000);
    window->show();
    BuildLargeSchema(*module->DatabaseSchema(), 5000);
    TfrmManageSchema *form = ShowSchemaManager();
    QApplication::processEvents();
    form->ObjectTypeCombo()->setCurrentIndex(0);
    form->PropertyCombo()->setCurrentIndex(0);
    form->WildcardBox()->setChecked(true);
    form->FindTextCombo()->setEditText(Text);
    for (auto _ : State) {
        form->Search();
        form->Grid()->viewport()->repaint();
    }
    // Only the first "*" is a wildcard: the hits are the values holding "ID*".
    State.counters["hits"] = double(form->Results()->Count());
    module->OnAsk = [](QMessageBox::Icon, const QString &, QMessageBox::StandardButtons) {
        return QMessageBox::No;
    };
    window->close();
}

} // namespace

BENCHMARK_CAPTURE(SearchEverywhere, Wildcard, QStringLiteral("*ID*"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(SearchEverywhere, Plain, QStringLiteral("ID"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
