// Documentation templates: the input is a template file, read and run over a small schema
// into a folder of its own on memory that is removed afterwards. Report expressions run
// in an engine with only its own members bound, as in fuzz_script.
#include "fuzzsupport.h"

#include "app/reports/reportcontent.h"
#include "diagram/document/diagram.h"
#include "schema/model/core/databaseschema.h"
#include "script/engine/script.h"
#include "script/reports/schemareport.h"
#include "tests/support/shopschema.h"

#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    // A report may show the diagram, measured and drawn in its fonts.
    FuzzWidgets();
    static TDatabaseSchema *const schema = [] {
        auto *shop = new TDatabaseSchema;
        shop->SetSchemaName(QStringLiteral("Shop"));
        BuildShop(*shop);
        return shop;
    }();
    static TDiagram diagram;
    diagram.SetDocument(schema);

    const QString file = FuzzFile(QByteArray(reinterpret_cast<const char *>(Data), qsizetype(Size)),
                                  QStringLiteral("html"));
    QTemporaryDir folder(FuzzMemoryFolder() + QStringLiteral("/orvane-report-XXXXXX"));
    if (!folder.isValid())
        qFatal("cannot make a report folder");
    TDovScript script;
    TReportContent content(schema, &diagram, &script);
    TDovSchemaReport report;
    content.Attach(&report);
    report.OutputDir = folder.path() + u'/';
    report.ReportTitle = QStringLiteral("Shop");
    content.ReportDir = report.OutputDir;
    Guarded([&] {
        report.LoadTemplate(file);
        report.SetRootObject(QStringLiteral("Schema"), schema);
        content.BeginRun();
        report.Generate();
    });
    return 0;
}
