// The schema documentation of the large schema with the standard template:
// one page per table, the lists of the index and diagram pages of 100
// tables each as pictures with maps (about 2,400 by 4,200 pixels). Measured
// at three sizes without diagrams to show that the time grows linearly with
// the number of tables, and with ten diagram pages. Also a template of many
// sections, to show that defining and running sections grows linearly with
// their number.
#include "script/reports/schemareport.h"
#include "app/document/diagrameditor.h"
#include "app/document/document.h"
#include "app/reports/reportcontent.h"
#include "app/shell/mainwindow.h"
#include "benchprogram.h"
#include "diagram/document/diagram.h"
#include "diagram/document/diagrampage.h"
#include "largeschema.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/tabledefinition.h"
#include "script/scripting/scripting.h"
#include "ui/editors/editor.h"
#include "ui/editors/editorlist.h"
#include "ui/settings/appprofile.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int TablesPerPage = 100;

void BM_SchemaDocumentation(benchmark::State &State)
{
    TBenchProgram program;
    TdmSchema *module = program.Module.get();
    TDatabaseSchema *schema = module->DatabaseSchema();
    BuildLargeSchema(*schema, int(State.range(0)));
    schema->SetSchemaName(QStringLiteral("Large"));
    TDiagram *diagram = module->Diagram();
    for (int p = 0; p < State.range(1); ++p) {
        TDiagramPage *page = p == 0 && diagram->PageCount() > 0
                                 ? diagram->Pages(0)
                                 : module->CreateDiagramPage(QString());
        module->DocumentEditors()->OpenEditor(page, true);
        auto *editor =
            qobject_cast<TfrmDiagram *>(module->DocumentEditors()->GetActiveEditor()->GetForm());
        // Ten rows of ten boxes, as a user arranges a page of a large schema.
        for (int t = 0; t < TablesPerPage; ++t)
            editor->AddItemToPage(schema->GetTableDefs()->GetItem(p * TablesPerPage + t),
                                  {40 + t % 10 * 240, 40 + t / 10 * 420}, false, false);
    }
    TdmScripting scripting(nullptr, QString(), QString());
    TDovSchemaReport report;
    TReportContent content(schema, diagram, scripting.DovScript);
    content.Attach(&report);
    const QString templateFile = QStringLiteral(ORVANE_REPORTS "/Standard/report.html");
    for (auto _ : State) {
        QTemporaryDir output;
        const QString dir = output.path() + u'/';
        report.LoadTemplate(templateFile);
        report.OutputDir = dir;
        report.MainFile = QStringLiteral("index.html");
        report.SetRootObject(QStringLiteral("Schema"), schema);
        report.ReportTitle = QStringLiteral("Large");
        content.ReportDir = dir;
        content.BeginRun();
        report.Generate();
        State.PauseTiming();
        State.counters["files"] = double(report.GeneratedFiles().size());
        output.remove();
        State.ResumeTiming();
    }
}
// Tables, and diagram pages of 100 tables each.
BENCHMARK(BM_SchemaDocumentation)
    ->Args({1000, 0})
    ->Args({2500, 0})
    ->Args({5000, 0})
    ->Args({5000, 10})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A template of range(0) sections of distinct names, each defined with the
// drop of any earlier one of its name; with range(1) set each is also run
// once, in the order defined.
void BM_TemplateSections(benchmark::State &State)
{
    const int sections = int(State.range(0));
    QStringList lines = {QStringLiteral("<html><head><title>Sections</title></head><body>"),
                         QStringLiteral("<!-- #END HEADER -->")};
    for (int s = 1; s <= sections; ++s)
        lines << QStringLiteral("<!-- #BEGIN S%1 -->").arg(s) << QStringLiteral("<p>%1</p>").arg(s)
              << QStringLiteral("<!-- #END -->");
    if (State.range(1))
        for (int s = 1; s <= sections; ++s)
            lines << QStringLiteral("<!-- #EXEC S%1 -->").arg(s);
    QTemporaryDir output;
    TDovSchemaReport report;
    for (auto _ : State) {
        report.SetTemplateLines(lines);
        report.OutputDir = output.path() + u'/';
        report.MainFile = QStringLiteral("index.html");
        report.Generate();
    }
}
BENCHMARK(BM_TemplateSections)
    ->Args({10000, 0})
    ->Args({40000, 0})
    ->Args({10000, 1})
    ->Args({40000, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace
