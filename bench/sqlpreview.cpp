// The SQL preview of a 200-field table, per engine profile: the six texts
// the page offers, and the page in the real main window making the create
// script again for a newly chosen profile and showing it in its editor.
#include "app/document/document.h"
#include "app/pages/objecteditor.h"
#include "app/pages/previewsql.h"
#include "app/pages/previewstatements.h"
#include "app/shell/mainwindow.h"
#include "benchprogram.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/tabledefinition.h"
#include "ui/controls/tabcontrol.h"
#include "ui/editors/editor.h"
#include "ui/editors/editorlist.h"
#include "ui/settings/appprofile.h"

#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int Fields = 200;
const char *const Engines[] = {"Firebird", "PostgreSQL", "SQLite"};

// The program's window over a new document with one keyed table of 200 fields.
struct TPreviewBench
{
    TBenchProgram Program;
    TdmSchema *Module = Program.Module.get();
    TTableDefinition *Table = nullptr;

    TPreviewBench()
    {
        Program.Show();
        Table = Module->DatabaseSchema()->GetTableDefs()->Add();
        Table->SetName(QStringLiteral("WIDE"));
        for (int i = 0; i < Fields; ++i) {
            TFieldDefinition *field = Table->GetFieldDefs()->Add();
            field->SetName(QStringLiteral("FIELD%1").arg(i));
            field->SetSQLFieldType(i == 0 ? QStringLiteral("INTEGER") : QStringLiteral("VARCHAR"));
            field->SetSize(20);
            field->SetRequired(i % 3 == 0);
            if (i % 5 == 0)
                field->SetDefaultExpression(QStringLiteral("'x'"));
        }
        Table->GetFieldDefs()->GetItem(0)->SetIsPrimaryKey(true);
        QApplication::processEvents();
    }
};

void BM_PreviewTexts(benchmark::State &State)
{
    TPreviewBench bench;
    const TEngineProfilePtr profile =
        FindEngineProfile(QString::fromLatin1(Engines[State.range(0)]));
    State.SetLabel(profile->GetEngineName().toStdString());
    qsizetype size = 0;
    for (auto _ : State)
        for (int kind = 0; kind < PreviewKindCount; ++kind)
            size += PreviewSQL(*profile, bench.Table, TPreviewKind(kind), true).size();
    if (size == 0)
        State.SkipWithError("no text was made");
}

void BM_PreviewPage(benchmark::State &State)
{
    TPreviewBench bench;
    bench.Module->EditObject(bench.Table->GetAggregateLinks(), true);
    QApplication::processEvents();
    TDovEditor *editor = bench.Module->ObjectEditors()->GetActiveEditor();
    auto *page = editor ? qobject_cast<TfrmPreviewSQL *>(editor->GetForm()) : nullptr;
    if (!page) {
        State.SkipWithError("the page did not open");
        return;
    }
    const TEngineProfilePtr profile =
        FindEngineProfile(QString::fromLatin1(Engines[State.range(0)]));
    State.SetLabel(profile->GetEngineName().toStdString());
    QComboBox *targets = page->TargetList();
    const int chosen = targets->findText(profile->GetDisplayName());
    const int other = (chosen + 1) % targets->count();
    for (auto _ : State) {
        // Each round the page makes the create script for the profile
        // afresh: another profile is chosen first, outside the timing.
        State.PauseTiming();
        targets->setCurrentIndex(other);
        QApplication::processEvents();
        State.ResumeTiming();
        targets->setCurrentIndex(chosen);
        QApplication::processEvents();
    }
    if (!page->Editor()->toPlainText().contains(QLatin1String("FIELD199")))
        State.SkipWithError("the create script was not shown");
}

} // namespace

BENCHMARK(BM_PreviewTexts)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewPage)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
