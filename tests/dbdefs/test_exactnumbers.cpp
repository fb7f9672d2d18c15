// A NUMERIC column whose precision and scale were set by name, as the field
// properties set them: each engine makes the column with that precision and
// scale from the create script of its profile.
#include "enginereference.h"

#include "adapters/bde/odbcconnection.h"
#include "adapters/ib/ibdatabase.h"
#include "schema/engine/engineprofile.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "tests/support/schemabuilder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ExactNumbers : public ::testing::Test
{
protected:
    // A table PRICES with the column PRICE NUMERIC(12,2), for the engine's
    // profile; the create script as the program saves it.
    QString PricesScript(const QString &EngineName)
    {
        const TEngineProfilePtr profile = DbdefsProfile(EngineName);
        EXPECT_TRUE(profile);
        if (!profile)
            return QString();
        FSchema.SetTargetDB(EngineName);
        TFieldDefinition *price = AddField(AddKeyedTable(FSchema, QStringLiteral("PRICES")),
                                           QStringLiteral("PRICE"), ftBCD, 0);
        price->SetSQLFieldType(QStringLiteral("NUMERIC"));
        price->SetPropValue(QStringLiteral("Precision"), QStringLiteral("12"));
        price->SetPropValue(QStringLiteral("Scale"), QStringLiteral("2"));
        profile->UpdateSQLFieldTypes(&FSchema);
        return profile->GetScriptHeader() + QStringLiteral("\r\n") +
               profile->GetCreateSchemaSQL(&FSchema);
    }
    // The first value of each row.
    static QStringList Column(const TQueryRows &Rows)
    {
        QStringList values;
        for (const QVariantList &row : Rows.Rows)
            values.append(row.value(0).toString());
        return values;
    }

    QTemporaryDir FFolder;
    TDatabaseSchema FSchema;
};

TEST_F(ExactNumbers, FirebirdMakesTheColumnWithThePrecisionAndScaleSet)
{
    const QString script = PricesScript(QStringLiteral("Firebird"));
    TIBDatabase database;
    database.CreateDatabase(FFolder.filePath(QStringLiteral("prices.fdb")));
    database.ExecuteScript(script);
    EXPECT_EQ(Column(database.Query(
                  QStringLiteral("SELECT F.RDB$FIELD_PRECISION || ',' || -F.RDB$FIELD_SCALE FROM "
                                 "RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = "
                                 "RF.RDB$FIELD_SOURCE WHERE RF.RDB$FIELD_NAME = 'PRICE'"))),
              QStringList{QStringLiteral("12,2")});
}

TEST_F(ExactNumbers, SQLiteMakesTheColumnWithThePrecisionAndScaleSet)
{
    const QString script = PricesScript(QStringLiteral("SQLite"));
    TODBCConnection database;
    database.Open(QStringLiteral("DRIVER=SQLite3;Database=%1")
                      .arg(FFolder.filePath(QStringLiteral("prices.db"))),
                  omCreate);
    database.ExecuteScript(script);
    EXPECT_EQ(Column(database.Query(QStringLiteral(
                  "SELECT type FROM pragma_table_info('PRICES') WHERE name = 'PRICE'"))),
              QStringList{QStringLiteral("NUMERIC(12,2)")});
}

} // namespace
