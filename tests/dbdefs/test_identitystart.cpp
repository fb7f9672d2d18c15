// The start of an identity column on the real engines: the first row a
// table of the program's create script numbers is the start the designer
// set (Firebird 3 gives the value after START WITH first, so its script
// writes one less), and the catalog import reads that start back.
#include "enginereference.h"
#include "oracleupdate.h"

#include "rtl/data/dataset.h"
#include "schema/engine/engineprofile.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "tests/support/schemabuilder.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class IdentityStart : public testing::TestWithParam<const char *>
{
};

TEST_P(IdentityStart, TheFirstRowGetsTheStartSet)
{
    QString problem;
    TOracleEngine *engine = OracleEngine(QString::fromUtf8(GetParam()), problem);
    ASSERT_TRUE(engine) << problem.toStdString();
    const TEngineProfilePtr profile = DbdefsProfile(engine->Name());
    ASSERT_TRUE(profile);
    // SQLite's AUTOINCREMENT has no start of its own: its first row is 1.
    const bool startable = profile->HasPropReading(QStringLiteral("IdentityStart"));
    const int start = startable ? 100 : 1;
    TDatabaseSchema schema;
    schema.SetTargetDB(profile->GetEngineName());
    TTableDefinition *counters =
        AddTable(schema, QStringLiteral("counters"), {QStringLiteral("id"), QStringLiteral("n")},
                 QStringLiteral("id"));
    TFieldDefinition *id = counters->GetFieldDefs()->GetItem(0);
    id->SetIdentity(true);
    if (startable)
        id->SetPropValue(QStringLiteral("IdentityStart"), QString::number(start));
    profile->UpdateSQLFieldTypes(&schema);
    std::unique_ptr<TOracleDatabase> database = engine->NewDatabase(QStringLiteral("identity"));
    const QString create =
        profile->GetScriptHeader() + QStringLiteral("\r\n") + profile->GetCreateSchemaSQL(&schema);
    for (const QString &statement : ShellStatements(*engine, create))
        ASSERT_NO_THROW(database->Execute(statement)) << statement.toStdString();
    for (int n = 1; n <= 2; ++n)
        database->Execute(QStringLiteral("INSERT INTO \"counters\" (\"n\") VALUES (%1)").arg(n));
    std::unique_ptr<TDataSet> rows =
        database->OpenQuery(QStringLiteral("SELECT \"id\" FROM \"counters\" ORDER BY \"id\""));
    QList<int> numbers;
    for (rows->First(); !rows->Eof(); rows->Next())
        numbers << rows->Fields(0)->AsInteger();
    EXPECT_EQ(numbers, (QList<int>{start, start + 1})) << create.toStdString();

    TDatabaseSchema catalog;
    QStringList errors;
    ReadCatalog(*database, profile, catalog, errors);
    EXPECT_EQ(errors, QStringList());
    const TFieldDefinition *read = Field(catalog, QStringLiteral("counters"), QStringLiteral("id"));
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->GetIdentity());
    if (startable) {
        EXPECT_EQ(read->PropsValue(QStringLiteral("IdentityStart")), QString::number(start));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, IdentityStart,
                         testing::Values("Firebird", "SQLite", "PostgreSQL"),
                         [](const testing::TestParamInfo<const char *> &Info) {
                             return std::string(Info.param);
                         });

} // namespace
