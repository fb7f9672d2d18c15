// The schema tests with each engine profile of dbdefs/: the reference schema
// is clean, and a schema that breaks each rule once gives exactly the
// expected messages.
#include "enginereference.h"

#include "schema/checks/schemamessage.h"
#include "schema/checks/schematest.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"

#include <gtest/gtest.h>

namespace {

class SchemaChecks : public ::testing::TestWithParam<const char *>
{
protected:
    SchemaChecks()
    {
        FProfile = DbdefsProfile(QString::fromLatin1(GetParam()));
        Schema.SetSchemaName(QStringLiteral("SHOP"));
        BuildReferenceSchema(Schema, *FProfile, {});
        // Key fields of a relationship are expected to be indexed.
        TIndexDefinition *index = Table("ORDERS")->GetIndexDefs()->Add();
        index->SetName(QStringLiteral("IX_ORDERS_CUSTOMER"));
        index->SetFields(QStringLiteral("CUSTOMER_ID"));
    }

    TTableDefinition *Table(const char *Name)
    {
        return qobject_cast<TTableDefinition *>(
            Schema.GetTableDefs()->Find(QString::fromLatin1(Name)));
    }
    TFieldDefinition *AddField(TTableDefinition *Table, const QString &Name, TFieldDataType Type,
                               const QString &SQLType)
    {
        TFieldDefinition *field = Table->GetFieldDefs()->Add();
        field->SetName(Name);
        field->SetDataType(Type);
        field->SetSQLFieldType(SQLType);
        return field;
    }

    QStringList Run()
    {
        TDBSchemaTester tester;
        tester.TestSchema(&Schema);
        QStringList lines;
        for (int i = 0; i < tester.GetTestResults()->Count(); ++i)
            lines.append(tester.GetTestResults()->GetItem(i)->GetDisplayName());
        return lines;
    }

    TEngineProfilePtr FProfile;
    TDatabaseSchema Schema;
};

TEST_P(SchemaChecks, ReferenceSchemaIsClean)
{
    ASSERT_TRUE(FProfile);
    EXPECT_EQ(Run(), QStringList());
}

// The messages that every engine gives for the broken schema, and where an
// engine's own name rules add one.
const QStringList CommonMessages = {
    "[Error] 001 Schema name is missing",
    "[Warning] 003 Enumeration \"E\" is empty",
    "[Error] 016 Field type undefined \"CUSTOMERS\".\"A\"",
    "[Error] 017 Data type not supported by database engine \"CUSTOMERS.B\" ('NOSUCHTYPE')",
    "[Error] 015 Domain \"NODOMAIN\" not found in \"CUSTOMERS\".\"C\"",
    "[Error] 022 Field not found in index \"IX_NOFIELD\" in table \"CUSTOMERS\" ('NOFIELD')",
    "[Error] 011 No fields defined for table \"EMPTY\"",
    "[Warning] 012 No primary index defined for table \"EMPTY\"",
    "[Warning] 055 Detail key fields not indexed  in relationship \"FK_ORDERS_CUSTOMERS\" "
    "('CUSTOMER_ID')",
};

TEST_P(SchemaChecks, EachBrokenRuleGivesItsMessage)
{
    ASSERT_TRUE(FProfile);
    Schema.SetSchemaName(QString());
    Schema.GetEnumerations()->Add()->SetName(QStringLiteral("E"));
    TTableDefinition *empty = Schema.GetTableDefs()->Add();
    empty->SetName(QStringLiteral("EMPTY"));
    TTableDefinition *customers = Table("CUSTOMERS");
    AddField(customers, QStringLiteral("A"), ftUnknown, QStringLiteral("INTEGER"));
    AddField(customers, QStringLiteral("B"), ftInteger, QStringLiteral("NOSUCHTYPE"));
    AddField(customers, QStringLiteral("C"), ftInteger, QStringLiteral("INTEGER"))
        ->SetDomain(QStringLiteral("NODOMAIN"));
    TIndexDefinition *index = customers->GetIndexDefs()->Add();
    index->SetName(QStringLiteral("IX_NOFIELD"));
    index->SetFields(QStringLiteral("NOFIELD"));
    delete Table("ORDERS")->GetIndexDefs()->Find(QStringLiteral("IX_ORDERS_CUSTOMER"));
    // Longer than Firebird's 31 characters, within the others' limits.
    Table("LOG")->SetName(QStringLiteral("A_TABLE_NAME_OF_THIRTY_FIVE_CHARS_"));
    // A name that SQLite keeps for itself.
    Table("PRODUCTS")->SetName(QStringLiteral("sqlite_products"));

    QStringList expected = CommonMessages;
    const QString engine = QString::fromLatin1(GetParam());
    if (engine == u"Firebird")
        expected.insert(6, QStringLiteral("[Error] 080 Identifier exceeds maximum allowed length "
                                          "for this database "
                                          "('A_TABLE_NAME_OF_THIRTY_FIVE_CHARS_')"));
    if (engine == u"SQLite")
        expected.insert(6, QStringLiteral("[Warning] 072 Table name \"sqlite_products\" contains "
                                          "characters or patterns not allowed by database "
                                          "engine"));
    EXPECT_EQ(Run(), expected);
}

// SQLite keeps a declared type as written: a synonym of one of its types is
// a type it has, a word sequence of its own is not.
TEST(SQLiteSchemaChecks, TypesKeptAsWrittenAreTheTypesTheyStandFor)
{
    const TEngineProfilePtr profile = DbdefsProfile(QStringLiteral("SQLite"));
    ASSERT_TRUE(profile);
    TDatabaseSchema schema;
    schema.SetSchemaName(QStringLiteral("SHOP"));
    BuildReferenceSchema(schema, *profile, {});
    TTableDefinition *log = schema.GetTableDefs()->Find(QStringLiteral("LOG"));
    for (const char *type : {"int4", "character varying", "DOUBLE PRECISION", "UNSIGNED BIG INT"}) {
        TFieldDefinition *field = log->GetFieldDefs()->Add();
        field->SetName(QString::fromLatin1(type).toUpper().replace(u' ', u'_'));
        field->SetDataType(ftInteger);
        field->SetSQLFieldType(QLatin1String(type));
    }
    TDBSchemaTester tester;
    tester.TestSchema(&schema);
    QStringList lines;
    for (int i = 0; i < tester.GetTestResults()->Count(); ++i)
        lines.append(tester.GetTestResults()->GetItem(i)->GetDisplayName());
    EXPECT_EQ(lines.filter(QStringLiteral("] 017 ")),
              QStringList{QStringLiteral("[Error] 017 Data type not supported by database "
                                         "engine \"LOG.UNSIGNED_BIG_INT\" ('UNSIGNED BIG "
                                         "INT')")});
}

INSTANTIATE_TEST_SUITE_P(Profiles, SchemaChecks,
                         ::testing::Values("Firebird", "SQLite", "PostgreSQL"),
                         [](const auto &Info) { return std::string(Info.param); });

} // namespace
