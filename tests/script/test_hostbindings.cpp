// Script bindings of schema items, diagrams, diagram pages and dialogs.
#include "scriptsupport.h"

#include "diagram/document/diagram.h"
#include "diagram/document/diagrampage.h"
#include "rtl/objects/stringlist.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/tabledefinition.h"
#include "script/packages/packages.h"
#include "script/scripting/schemabindings.h"
#include "tests/support/schemabuilder.h"

#include <QDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// A table and a diagram, children of the scope object: the script reaches
// them by name.
class HostBindings : public ::testing::Test
{
protected:
    // Scripts find the table and the diagram by object name among the children of FScope. The
    // table is therefore Orders to a script, while its own name in the schema stays ORDERS.
    HostBindings()
    {
        TDovPkgClasses::Register();
        RegisterSchemaScriptBindings();
        FSchema.SetSchemaName(QStringLiteral("Shop"));
        FTable = AddKeyedTable(FSchema, QStringLiteral("ORDERS"));
        FTable->SetDescription(QStringLiteral("What was bought"));
        FDiagram.AddPage(QStringLiteral("First"));
        FDiagram.AddPage(QStringLiteral("Second"));
        FDiagram.SetDocument(&FSchema);
        FTable->setObjectName(QStringLiteral("Orders"));
        FTable->setParent(&FScope);
        FDiagram.setObjectName(QStringLiteral("Diagram"));
        FDiagram.setParent(&FScope);
    }
    // FScope is declared last and so is destroyed first, and a QObject deletes its children.
    // FDiagram is a member and was not made with new, so it has to be detached before that
    // happens; the table is detached likewise.
    ~HostBindings() override
    {
        FTable->setParent(nullptr);
        FDiagram.setParent(nullptr);
    }
    TVariant Run(const QString &Text) { return RunScript(Text, true, &FScope); }

    TDatabaseSchema FSchema;
    TTableDefinition *FTable;
    TDiagram FDiagram;
    QObject FScope;
};

TEST_F(HostBindings, SchemaItemsGiveTheirPropertiesByName)
{
    EXPECT_EQ(Run(QStringLiteral("Orders.GetPropValue('Description')")),
              TVariant(QStringLiteral("What was bought")));
    TStringList expected;
    FTable->GetPropNames(&expected);
    // Without this check, two empty lists would compare equal and prove nothing.
    ASSERT_GT(expected.Count(), 0);
    // The list already holds 'stale' when it is passed in. It has to match the names read
    // directly, so the call with true must drop what was there.
    EXPECT_EQ(RunScript(QStringLiteral("function F; var l; begin l := CreateStringList; "
                                       "l.Add('stale'); Orders.GetPropNames(l, true); "
                                       "result := l.Text end;"),
                        false, &FScope),
              TVariant(expected.Text()));
    EXPECT_EQ(Run(QStringLiteral("Orders.GetPropValue('Name')")),
              TVariant(QStringLiteral("ORDERS")));
}

TEST_F(HostBindings, DiagramsGiveTheirPages)
{
    EXPECT_EQ(Run(QStringLiteral("Diagram.PageCount")), TVariant(2));
    EXPECT_EQ(Run(QStringLiteral("Diagram.Pages(1).PageName")), TVariant(QStringLiteral("Second")));
    // Pages count from 0, so with two pages 2 is the first index out of range.
    EXPECT_EQ(RunError(QStringLiteral("Diagram.Pages(2)"), true, &FScope),
              QStringLiteral("List index out of bounds (2)"));
    EXPECT_TRUE(VarToStr(Run(QStringLiteral("Diagram.Pages(0).ProducePageMap('m', 'a', 'b')")))
                    .contains(QStringLiteral("<map")));
    EXPECT_FALSE(VarToStr(Run(QStringLiteral("Diagram.Pages(0).ExportToHTM('p.png')"))).isEmpty());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("page.png"));
    Run(QStringLiteral("Diagram.Pages(0).ExportToPNGScale('%1', 40, 30)").arg(file));
    EXPECT_TRUE(QFileInfo::exists(file));
}

TEST(DialogBinding, ExecuteTakesNoArgumentsAndGivesTheAnswer)
{
    RegisterSchemaScriptBindings();
    QDialog dialog;
    // The timer fires only once an event loop runs, which is the one Execute starts, so the dialog
    // accepts itself and the call returns true.
    QTimer::singleShot(0, &dialog, &QDialog::accept);
    EXPECT_EQ(RunScript(QStringLiteral("Execute"), true, &dialog), TVariant(true));
    // No timer is pending now: the extra argument has to be refused before the dialog opens, or
    // the test would wait forever.
    EXPECT_EQ(RunError(QStringLiteral("Execute(1)"), true, &dialog),
              QStringLiteral("Too many actual parameters"));
}

} // namespace
