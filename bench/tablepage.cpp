// The fields page of a 200-field table in the real main window: opening it
// (loading the buffer, binding the grid and filling the pick lists) and
// applying a change to one field.
#include "app/document/document.h"
#include "app/pages/tables/fieldprops.h"
#include "app/pages/objecteditor.h"
#include "app/shell/mainwindow.h"
#include "benchprogram.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/tabledefinition.h"
#include "ui/editors/editor.h"
#include "ui/editors/editorlist.h"
#include "ui/grids/collectionview.h"
#include "ui/props/nodecollection.h"
#include "ui/props/properties.h"
#include "ui/settings/appprofile.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int Fields = 200;

// The program's window over a new document with two tables of 200 fields,
// both on the diagram page.
struct TTablePageBench
{
    TBenchProgram Program;
    TdmSchema *Module = Program.Module.get();
    TTableDefinition *Tables[2] = {};

    TTablePageBench()
    {
        Program.Show();
        for (int t = 0; t < 2; ++t) {
            TTableDefinition *table = Module->DatabaseSchema()->GetTableDefs()->Add();
            table->SetName(QStringLiteral("WIDE%1").arg(t));
            for (int i = 0; i < Fields; ++i) {
                TFieldDefinition *field = table->GetFieldDefs()->Add();
                field->SetName(QStringLiteral("FIELD%1").arg(i));
                field->SetSQLFieldType(QStringLiteral("VARCHAR"));
                field->SetSize(20);
            }
            Module->AddToActiveDiagram(table);
            Tables[t] = table;
        }
        QApplication::processEvents();
    }
    TfrmFieldProps *Page() const
    {
        TDovEditor *editor = Module->ObjectEditors()->GetActiveEditor();
        return editor ? qobject_cast<TfrmFieldProps *>(editor->GetForm()) : nullptr;
    }
};

void BM_OpenFieldsPage(benchmark::State &State)
{
    TTablePageBench bench;
    int next = 0;
    for (auto _ : State) {
        // Each round opens the other table: the page loads it afresh.
        bench.Module->EditObject(bench.Tables[next]->GetFieldDefs(), true);
        next = 1 - next;
        QApplication::processEvents();
    }
    if (!bench.Page() || bench.Page()->Grid()->GetRowCount() != Fields)
        State.SkipWithError("the page did not show the fields");
}

void BM_ApplyOneField(benchmark::State &State)
{
    TTablePageBench bench;
    bench.Module->EditObject(bench.Tables[0]->GetFieldDefs(), true);
    TfrmFieldProps *page = bench.Page();
    TDovEditor *editor = bench.Module->ObjectEditors()->GetActiveEditor();
    int size = 20;
    for (auto _ : State) {
        size = size == 20 ? 30 : 20;
        page->Buffer()
            ->GetItem(Fields / 2)
            ->GetNode()
            .SetValue(QStringLiteral("Size"), QString::number(size));
        page->Grid()->SetModified(true);
        editor->Save();
        QApplication::processEvents();
    }
    const auto *field =
        static_cast<TFieldDefinition *>(bench.Tables[0]->GetFieldDefs()->Items(Fields / 2));
    if (field->GetSize() != size)
        State.SkipWithError("the change was not applied");
}

} // namespace

BENCHMARK(BM_OpenFieldsPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyOneField)->Unit(benchmark::kMillisecond);
