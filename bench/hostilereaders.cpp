// The readers of outside input at 1, 10 and 100 times a large real size, to
// show that their cost grows in line with the input: settings (INI) text,
// SQL history files, mini-HTML tables (many rows, and nested ones),
// connection profile lines, expressions, the in-memory data stream, query
// files, dock layout streams and diagram documents; and a project group saved
// over its own file.
#include "app/document/projectgroup.h"
#include "app/options/sqlhistory.h"
#include "benchapplication.h"
#include "data/connections/databasedescription.h"
#include "data/expr/evaluator.h"
#include "data/memory/datacontainer.h"
#include "data/memory/datarow.h"
#include "data/query/query.h"
#include "data/query/querycolumns.h"
#include "data/query/querystatement.h"
#include "diagram/document/diagram.h"
#include "diagram/document/diagrampage.h"
#include "diagram/shapes/relationline.h"
#include "diagram/shapes/tableview.h"
#include "diagram/shapes/textbox.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "tests/support/largeschema.h"
#include "ui/controls/alignlayout.h"
#include "ui/controls/docking/dockableform.h"
#include "ui/controls/docking/dockpanel.h"
#include "ui/controls/docking/docktree.h"
#include "ui/html/htmltext.h"
#include "ui/settings/inifile.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QString WriteFile(const QTemporaryDir &Dir, const QString &Name, const QByteArray &Data)
{
    QFile file(Dir.filePath(Name));
    if (!file.open(QIODevice::WriteOnly) || file.write(Data) != Data.size())
        qFatal("cannot write %s", qPrintable(file.fileName()));
    return file.fileName();
}

// A settings file of 1,000 sections of ten entries (about 250 KB) per scale step.
void IniRead(benchmark::State &State)
{
    QString text;
    for (int s = 0; s < 1000 * State.range(0); ++s) {
        text += QStringLiteral("[Form%1]\n").arg(s);
        for (int k = 0; k < 10; ++k)
            text += QStringLiteral("Key%1=value %1 of section %2\n").arg(k).arg(s);
    }
    for (auto _ : State) {
        TMemIniFile ini{QString()};
        ini.SetText(text);
        benchmark::DoNotOptimize(
            ini.ReadString(QStringLiteral("Form7"), QStringLiteral("Key3"), {}));
    }
    State.SetBytesProcessed(State.iterations() * text.size());
}
BENCHMARK(IniRead)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// An SQL history file of 1,000 records per scale step, read up to the limit.
void HistoryRead(benchmark::State &State)
{
    QTemporaryDir dir;
    QByteArray text;
    for (int i = 0; i < 1000 * State.range(0); ++i)
        text += "##DOVBEGINHI#1#1/2/2026 10:00:00\r\nselect *\r\nfrom ORDERS where ID = " +
                QByteArray::number(i) + "\r\n##DOVRESULTHI\r\n1 row fetched\r\n##DOVENDHI\r\n";
    const QString name = WriteFile(dir, QStringLiteral("history.sql"), text);
    for (auto _ : State) {
        TDovSQLHistory history(name);
        history.LoadFromFile();
        benchmark::DoNotOptimize(history.Count());
    }
    State.SetBytesProcessed(State.iterations() * text.size());
}
BENCHMARK(HistoryRead)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void LayOut(benchmark::State &State, const QString &Html)
{
    BenchApplication();
    QImage image(800, 600, QImage::Format_RGB32);
    QPainter painter(&image);
    for (auto _ : State) {
        THtmlText text(Html);
        text.SetWidth(780);
        text.SetWordWrap(true);
        text.CalcLayout(&painter);
        text.DrawAt(&painter, 0, 0);
        benchmark::DoNotOptimize(text.Extent());
    }
    State.SetBytesProcessed(State.iterations() * Html.size());
}

// A table of 1,000 rows of three cells per scale step.
void HtmlTableRows(benchmark::State &State)
{
    const QString row =
        QStringLiteral("<tr><td>name</td><td>VARCHAR(40)</td><td>not null</td></tr>");
    LayOut(State, QStringLiteral("<table border=1>") + row.repeated(1000 * State.range(0)) +
                      QStringLiteral("</table>"));
}
BENCHMARK(HtmlTableRows)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// 30 tables nested in each other, repeated 10 times per scale step.
void HtmlNestedTables(benchmark::State &State)
{
    const QString nested = QStringLiteral("<table><tr><td>a ").repeated(30) +
                           QStringLiteral("inner") +
                           QStringLiteral("</td></tr></table>").repeated(30);
    LayOut(State, nested.repeated(10 * State.range(0)));
}
BENCHMARK(HtmlNestedTables)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// 100 connection profile lines per scale step.
void ProfileLines(benchmark::State &State)
{
    QStringList lines;
    for (int i = 0; i < 100 * State.range(0); ++i) {
        TDovDatabaseDescription entry;
        entry.DatabaseName = QStringLiteral("Connection=%1").arg(i);
        entry.AdapterName = QStringLiteral("IB\\FB");
        entry.ConnectionString = QStringLiteral("srv:/db/sales%1.fdb").arg(i);
        entry.Params()->SetText(QStringLiteral("User Name=SYSDBA\r\nRole=R1"));
        lines.append(entry.GetProfileString());
    }
    for (auto _ : State)
        for (const QString &line : lines) {
            const qsizetype equal = line.indexOf(u'=');
            TDovDatabaseDescription entry;
            benchmark::DoNotOptimize(entry.SetProfileLine(line.left(equal), line.mid(equal + 1)));
        }
}
BENCHMARK(ProfileLines)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// A filter of 100 OR-ed comparisons per scale step, parsed and evaluated.
void Expressions(benchmark::State &State)
{
    QStringList terms;
    for (int i = 0; i < 100 * State.range(0); ++i)
        terms.append(QStringLiteral("(LENGTH('name %1') = %1 AND 'x' || 'y' LIKE 'x*')").arg(i));
    // Chains deeper than the evaluator's limit are split into groups.
    QStringList groups;
    for (qsizetype i = 0; i < terms.size(); i += 200)
        groups.append(QStringLiteral("IIF(") + terms.mid(i, 200).join(QStringLiteral(" OR ")) +
                      QStringLiteral(", 1, 0)"));
    const QString text = groups.join(QStringLiteral(" + "));
    for (auto _ : State) {
        TEvaluator evaluator(text, nullptr, nullptr);
        benchmark::DoNotOptimize(evaluator.Evaluate());
    }
    State.SetBytesProcessed(State.iterations() * text.size());
}
BENCHMARK(Expressions)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// The data stream of a table of 10,000 rows per scale step.
void DataStream(benchmark::State &State)
{
    QByteArray data;
    {
        TDovDataContainer container;
        TDovDataTable *table = container.Tables()->Add(QStringLiteral("T"));
        table->Columns()->Add(QStringLiteral("ID"), ddtInteger)->SetPrimaryKey(true);
        table->Columns()->Add(QStringLiteral("NAME"), ddtString);
        container.SetActive(true);
        for (int i = 0; i < 10000 * State.range(0); ++i) {
            TDovDataRow *row = table->NewRow();
            row->SetValue(table->Columns()->Items(0), i);
            row->SetValue(table->Columns()->Items(1), QStringLiteral("customer %1").arg(i));
            table->AddRow(row);
        }
        QBuffer out(&data);
        out.open(QIODevice::WriteOnly);
        container.WriteData(&out, true, true);
    }
    for (auto _ : State) {
        QBuffer in(&data);
        in.open(QIODevice::ReadOnly);
        TDovDataContainer container;
        container.ReadData(&in);
        benchmark::DoNotOptimize(container.Tables()->Count());
    }
    State.SetBytesProcessed(State.iterations() * data.size());
}
BENCHMARK(DataStream)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// A query file of 100 columns per scale step.
void QueryFile(benchmark::State &State)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("q.dvq"));
    {
        TDovQuery query;
        for (int i = 0; i < 100 * State.range(0); ++i) {
            TDovQueryColumn *column = query.GetStatement()->GetColumns()->Add();
            column->SetExpression(QStringLiteral("FIELD%1").arg(i));
            column->SetOrderByIndex(i % 3 ? -1 : i);
        }
        query.SaveToFile(name);
    }
    for (auto _ : State) {
        TDovQuery query;
        query.LoadFromFile(name);
        benchmark::DoNotOptimize(query.GetStatement()->GetColumns()->Count());
    }
}
BENCHMARK(QueryFile)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// A dock panel of 20 windows per scale step in two tab hosts, restored from
// the layout stream the panel wrote.
void DockLayout(benchmark::State &State)
{
    BenchApplication();
    QWidget window;
    window.setObjectName(QStringLiteral("frmSchemaEditor"));
    new TDovAlignLayout(&window);
    auto *panel = new TDovDockPanel(&window);
    panel->setObjectName(QStringLiteral("pnlLeft"));
    panel->SetAlign(alLeft);
    panel->SetDockSite(true);
    // Two zones, each a tab host that holds half of the windows.
    const int count = int(20 * State.range(0));
    TDovDockableForm *first[2] = {};
    for (int i = 0; i < count; ++i) {
        auto *form = new TDovDockableForm(&window);
        form->setObjectName(QStringLiteral("frmTool%1").arg(i));
        TDovDockableForm *&zone = first[i % 2];
        if (zone)
            zone->DockClientDropped(form, zone->rect().center(), true);
        else
            panel->DockClient(form);
        if (!zone)
            zone = form;
    }
    QString text;
    panel->SaveLayout(text);
    QByteArray data;
    DecodeLayoutText(text, data);
    for (auto _ : State) {
        QBuffer in(&data);
        in.open(QIODevice::ReadOnly);
        if (!panel->GetDockManager()->LoadFromStream(in)) {
            State.SkipWithError("the layout was refused");
            break;
        }
    }
    State.SetBytesProcessed(State.iterations() * data.size());
}
BENCHMARK(DockLayout)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// A diagram document of 250 tables with their 500 relationship lines and 25
// text boxes per scale step, all on one page, its shapes named as the
// diagram view names them.
void DiagramRead(benchmark::State &State)
{
    BenchApplication();
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("d.dsd"));
    TDatabaseSchema schema;
    BuildLargeSchema(schema, int(250 * State.range(0)));
    {
        TDiagram diagram;
        diagram.SetDocument(&schema);
        TDiagramPage *page = diagram.AddPage(QStringLiteral("all"));
        QHash<QString, TDiagramTableView *> views;
        TTableDefinitions *tables = schema.GetTableDefs();
        for (int i = 0; i < tables->Count(); ++i) {
            auto *view = new TDiagramTableView(&diagram);
            view->SetName(diagram.GetUniqueName(QStringLiteral("obj")));
            view->SetTableName(tables->GetItem(i)->GetName());
            const int left = (i % 50) * 300, top = (i / 50) * 400;
            view->SetBoundsRect({left, top, left + 200, top + 300});
            view->SetPage(page);
            views.insert(tables->GetItem(i)->GetName(), view);
            if (i % 10 == 0) {
                auto *box = new TDiagramTextBox(&diagram);
                box->SetName(diagram.GetUniqueName(QStringLiteral("obj")));
                box->SetText(QStringLiteral("<b>Note %1</b> on <i>this</i> table").arg(i));
                box->SetBoundsRect({left, top + 320, left + 200, top + 380});
                box->SetPage(page);
            }
        }
        TRelationships *relationships = schema.GetRelationships();
        for (int i = 0; i < relationships->Count(); ++i) {
            TRelationship *relationship = relationships->GetItem(i);
            auto *line = new TDiagramRelation(&diagram);
            line->SetName(diagram.GetUniqueName(QStringLiteral("obj")));
            line->SetSrcTableView(views.value(relationship->GetDetailTableName()));
            line->SetDestTableView(views.value(relationship->GetMasterTableName()));
            line->SetItemID(relationship->GetItemID());
            line->SetPage(page);
        }
        diagram.SaveToFile(name);
        diagram.Clear();
    }
    for (auto _ : State) {
        TDiagram diagram;
        diagram.SetDocument(&schema);
        diagram.LoadFromFile(name);
        benchmark::DoNotOptimize(diagram.Pages(0)->GetObjectCount());
        State.PauseTiming();
        diagram.Clear();
        State.ResumeTiming();
    }
    State.SetBytesProcessed(State.iterations() * QFileInfo(name).size());
}
BENCHMARK(DiagramRead)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// A project group of 200 schemas per scale step, saved over its own file
// (each save reads the old file and writes every section anew).
void ProjectGroupSaveOver(benchmark::State &State)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("g.dsg"));
    TDovProjectGroup group;
    for (int i = 0; i < 200 * State.range(0); ++i)
        group.AddProject()->FullPath = dir.filePath(QStringLiteral("s%1.dsd").arg(i));
    group.SaveToFile(name);
    for (auto _ : State)
        group.SaveToFile(name);
    State.SetItemsProcessed(State.iterations() * group.Count());
}
BENCHMARK(ProjectGroupSaveOver)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace
