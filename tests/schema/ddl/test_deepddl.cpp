// Scripts whose texts nest as deep as a file may hold them, read with each
// engine's own profile: the reader takes the nested text of a check, a
// default or a view whole, or names the statement it cannot read; it never
// ends the program.
#include "rtl/objects/component.h"
#include "schema/ddl/ddlparser.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "tests/support/testpaths.h"

#include <gtest/gtest.h>

namespace {

class DeepDDL : public testing::TestWithParam<int>
{
protected:
    static void SetUpTestSuite() { LoadEngineProfiles(&Owner(), TestPaths::Dbdefs()); }
    static TComponent &Owner()
    {
        static TComponent owner;
        return owner;
    }
    // Inside within as many pairs of parentheses as the test's depth.
    static QString Nested(const QString &Inside)
    {
        return QString(GetParam(), u'(') + Inside + QString(GetParam(), u')');
    }
    // The errors of reading Script with the profile of Engine.
    QStringList Read(const QString &Engine, const QString &Script)
    {
        const TEngineProfilePtr profile = FindEngineProfile(Engine);
        EXPECT_TRUE(profile);
        Schema.SetTargetDB(profile->GetEngineName());
        QStringList errors;
        ParseSQLText(Script, &Schema, profile.get(), QString(),
                     [&errors](TDatabaseSchema *, int Kind, const QString &Text, int) {
                         if (Kind == pkError)
                             errors.append(Text);
                     });
        return errors;
    }

    TDatabaseSchema Schema;
};

TEST_P(DeepDDL, NestedExpressionsAreReadWhole)
{
    for (const QString engine : {"PostgreSQL", "Firebird", "SQLite"}) {
        Schema.Clear();
        const QString check = Nested(QStringLiteral("a > 0"));
        const QString script =
            QStringLiteral("CREATE TABLE t (a INTEGER DEFAULT %1 CHECK %2, b INTEGER);\n"
                           "CREATE VIEW v AS SELECT %3 AS x FROM t;\n"
                           "CREATE TABLE after_them (c INTEGER);\n")
                .arg(Nested(QStringLiteral("1")), check, Nested(QStringLiteral("a + 1")));
        const QStringList errors = Read(engine, script);
        EXPECT_TRUE(errors.isEmpty())
            << engine.toStdString() << ": " << errors.join(u'\n').left(300).toStdString();
        const TTableDefinition *table = Schema.FindTable(QStringLiteral("t"));
        ASSERT_TRUE(table) << engine.toStdString();
        EXPECT_EQ(table->GetFieldDefs()->Count(), 2) << engine.toStdString();
        const TTableDefinition *view = Schema.FindTable(QStringLiteral("v"));
        ASSERT_TRUE(view) << engine.toStdString();
        EXPECT_TRUE(view->GetDefinition()->Text().contains(Nested(QStringLiteral("a + 1"))))
            << engine.toStdString();
        EXPECT_TRUE(Schema.FindTable(QStringLiteral("after_them"))) << engine.toStdString();
    }
}

// Each partition a partition of the one after it, the first table of the
// chain last: every one takes the columns of that table.
TEST_P(DeepDDL, AChainOfPartitionsIsReadWhole)
{
    QString script;
    for (int i = GetParam(); i > 0; --i)
        script += QStringLiteral("CREATE TABLE p%1 PARTITION OF p%2 FOR VALUES IN (%1) "
                                 "PARTITION BY LIST (id);\n")
                      .arg(i)
                      .arg(i - 1);
    script += QStringLiteral("CREATE TABLE p0 (id integer, day date) PARTITION BY LIST (id);\n");
    EXPECT_EQ(Read(QStringLiteral("PostgreSQL"), script), QStringList());
    const TTableDefinition *first = Schema.FindTable(QStringLiteral("p%1").arg(GetParam()));
    ASSERT_TRUE(first);
    ASSERT_EQ(first->GetFieldDefs()->Count(), 2);
    EXPECT_EQ(first->GetFieldDefs()->GetItem(1)->GetName(), QStringLiteral("day"));
}

INSTANTIATE_TEST_SUITE_P(Depths, DeepDDL, testing::Values(1000, 100000));

} // namespace
