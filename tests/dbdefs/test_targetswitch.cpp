// A schema designed for one engine and switched to another, its types
// converted as the schema page converts them: every type of the first
// engine's list, as a field and as a domain, makes its column and domain on
// the other engine from the create script. A field of a type that can be
// indexed is its table's key, which the schema test still takes on the other
// engine.
#include "enginereference.h"
#include "oracleupdate.h"

#include "rtl/objects/stringlist.h"
#include "schema/checks/schematest.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/typedschema.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "tests/support/schemabuilder.h"

#include <gtest/gtest.h>

namespace {

const char *const Engines[] = {"Firebird", "SQLite", "PostgreSQL"};

// One table of each type of the Source engine's list, named after the
// engine and the type's place in it, with a field of the type (the key when
// it can be indexed), and one domain of each type where the engine has
// domains. Sizes, precisions and scales are left as a new field or domain
// has them, but for the length of a CHAR or VARCHAR domain, which the schema
// test asks for (the page offers no length for other types).
void DesignFor(TDatabaseSchema &Schema, const QString &Source)
{
    const TEngineProfilePtr profile = DbdefsProfile(Source);
    Schema.SetTargetDB(Source);
    TStringList types;
    profile->GetSQLFieldTypes(&types, true);
    for (int i = 0; i < types.Count(); ++i) {
        const QString name = QStringLiteral("%1_%2").arg(Source.left(2)).arg(i);
        TTableDefinition *table = AddKeyedTable(Schema, QStringLiteral("T") + name);
        TFieldDefinition *field = AddField(table, QStringLiteral("F"), ftUnknown, 0);
        field->SetSQLFieldType(types.Strings(i));
        if (CanBeIndexed(field->GetDataType())) {
            table->GetFieldDefs()->GetItem(0)->SetIsPrimaryKey(false);
            field->SetIsPrimaryKey(true);
        }
        if (!profile->Domains())
            continue;
        TDomain *domain = AddDomain(Schema, QStringLiteral("D") + name, ftUnknown);
        domain->SetSQLFieldType(types.Strings(i));
        if (QStringList{QStringLiteral("CHAR"), QStringLiteral("VARCHAR")}.contains(
                types.Strings(i)))
            domain->SetSize(20);
    }
}

// What the schema test says of the keys.
QStringList KeyMessages(TDatabaseSchema &Schema)
{
    TDBSchemaTester tester;
    tester.TestSchema(&Schema);
    QStringList lines;
    for (int i = 0; i < tester.GetTestResults()->Count(); ++i)
        if (tester.GetTestResults()->GetItem(i)->GetCode() == smcIndexInvalidFieldType)
            lines.append(tester.GetTestResults()->GetItem(i)->GetDisplayName());
    return lines;
}

class TargetSwitch : public testing::TestWithParam<const char *>
{
};

TEST_P(TargetSwitch, EveryTypeOfAnotherEngineMakesItsColumnAndDomain)
{
    const QString target = QString::fromUtf8(GetParam());
    QString problem;
    TOracleEngine *engine = OracleEngine(target, problem);
    ASSERT_TRUE(engine) << problem.toStdString();
    const TEngineProfilePtr profile = DbdefsProfile(target);
    ASSERT_TRUE(profile);
    std::unique_ptr<TOracleDatabase> database =
        engine->NewDatabase(QStringLiteral("switched_") + target.toLower());
    for (const char *name : Engines) {
        const QString source = QString::fromUtf8(name);
        if (source == target)
            continue;
        const std::unique_ptr<TDatabaseSchema> schema = NewTypedSchema();
        DesignFor(*schema, source);
        // The switch, its question answered Yes.
        schema->SetTargetDB(target);
        profile->UpdateSQLFieldTypes(schema.get());
        if (profile->HasUnsupportedTypes(schema.get()))
            profile->ConvertUnsupportedTypes(schema.get());
        EXPECT_EQ(KeyMessages(*schema), QStringList()) << "from " << source.toStdString();
        const QString create = profile->GetScriptHeader() + QStringLiteral("\r\n") +
                               profile->GetCreateSchemaSQL(schema.get());
        for (const QString &statement : ShellStatements(*engine, create))
            EXPECT_NO_THROW(database->Execute(statement))
                << "from " << source.toStdString() << ": " << statement.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, TargetSwitch, testing::ValuesIn(Engines),
                         [](const testing::TestParamInfo<const char *> &Info) {
                             return std::string(Info.param);
                         });

} // namespace
