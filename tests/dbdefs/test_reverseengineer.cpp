// Reverse engineering of real databases: the reference schema is created on
// each engine by its profile's create script, read back through the catalog
// queries of the same profile, and compared with the original. What remains
// different is what the engine's catalog does not hold; each engine's test
// lists it exactly.
#include "enginereference.h"

#include "adapters/bde/odbcconnection.h"
#include "adapters/common/scriptstatements.h"
#include "adapters/ib/ibdatabase.h"
#include "rtl/data/dataset.h"
#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"
#include "schema/catalog/infoschemacolumns.h"
#include "schema/catalog/reverseengineer.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/compareitem.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "tests/support/pgcluster.h"
#include "tests/support/printers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// A property value as a difference line shows it: texts of several lines
// are only named.
QString Shown(const QString &Value)
{
    return Value.contains(u'\n') ? QStringLiteral("(text)") : u'[' + Value + u']';
}

void AddDifferences(TCompareItem *Node, QStringList &Lines)
{
    if (!Node->Items())
        return;
    for (TCompareItem *child : *Node->Items()) {
        auto *pair = static_cast<TCompareSchemaItem *>(child);
        TSchemaCollectionItem *original = pair->GetSource();
        TSchemaCollectionItem *found = pair->GetDest();
        const TSchemaCollectionItem *item = pair->GetItem();
        const QString object = item->GetSchemaClassName() + u' ' + item->GetFullName();
        if (!found) {
            Lines.append(object + QStringLiteral(": only in the original"));
        } else if (!original) {
            Lines.append(object + QStringLiteral(": only in the database"));
        } else if (!child->Equal()) {
            TStringList names;
            names.SetDuplicates(dupIgnore);
            names.SetSorted(true);
            GetStoredPropNames(original, &names);
            GetStoredPropNames(found, &names);
            for (int i = 0; i < names.Count(); ++i) {
                const QString before = original->GetPropValue(names[i]);
                const QString after = found->GetPropValue(names[i]);
                if (before != after)
                    Lines.append(object + QStringLiteral(": ") + names[i] + u' ' + Shown(before) +
                                 QStringLiteral(" -> ") + Shown(after));
            }
        }
        AddDifferences(child, Lines);
    }
}

// Every difference between the original schema and the one read from the
// database, sorted: objects found on one side only, and each stored property
// whose text differs, as "Kind Owner.Name: Property [original] -> [database]".
QString Differences(TDatabaseSchema &Original, TDatabaseSchema &Database)
{
    TCompareSchema comparison(&Original, &Database);
    QStringList lines;
    AddDifferences(&comparison, lines);
    lines.sort();
    return lines.join(u'\n');
}

// Expected difference lines, sorted as Differences gives them.
QString Expected(QStringList Lines)
{
    Lines.sort();
    return Lines.join(u'\n');
}

// The reference schema gives every column of ALL_TYPES the size 20; a
// catalog keeps a size only for the types that take one.
QStringList SizesNotKept(std::initializer_list<int> Columns)
{
    QStringList lines;
    for (const int column : Columns)
        lines.append(QStringLiteral("Field ALL_TYPES.C%1: Size [20] -> [0]").arg(column));
    return lines;
}

// The first line of every statement of a script of the profile, one per line.
QString FirstLines(const TDBEngineProfile &Profile, const QString &Script)
{
    QStringList lines;
    for (const QString &statement : SplitSQLScript(Script, {}, {}, Profile.SetTermPhrase()))
        lines.append(statement.trimmed().section(u'\n', 0, 0).trimmed());
    return lines.join(u'\n');
}

// The program keeps texts with CR LF line breaks, as the catalog import
// makes them; the reference texts are written with LF.
void UseCrLfInTriggers(TDatabaseSchema &Schema)
{
    for (int t = 0; t < Schema.GetTableDefs()->Count(); ++t) {
        TTriggerDefinitions *triggers = Schema.GetTableDefs()->GetItem(t)->GetTriggers();
        for (int i = 0; i < triggers->Count(); ++i)
            triggers->GetItem(i)->SetDefinition(
                UniformLineBreaks(triggers->GetItem(i)->GetDefinition()));
    }
}

// Imports a database through the profile's catalog queries, as the import
// window does: into an empty schema of the profile's engine, with the data
// types set from the SQL types (the program's SQL type hook) and every error
// line and refused value recorded.
class ReverseEngineering : public testing::Test
{
protected:
    void SetUpProfile(const QString &EngineName)
    {
        FProfile = DbdefsProfile(EngineName);
        ASSERT_TRUE(FProfile) << DbdefsLoadErrors(EngineName).join(u'\n').toStdString();
        const auto setDataType = [this](TDatabaseSchema *, TSchemaCollectionItem *Item,
                                        const QString &Type) {
            if (!Type.isEmpty())
                Item->SetPropValue(QStringLiteral("DataType"), FProfile->SQLTypeToFieldType(Type));
        };
        Original.SQLFieldTypeHook = setDataType;
        Imported.SQLFieldTypeHook = setDataType;
        BuildEngineReferenceSchema(Original, *FProfile);
    }

    QString CreateScript()
    {
        return FProfile->GetScriptHeader() + QStringLiteral("\r\n") +
               FProfile->GetCreateSchemaSQL(&Original);
    }

    void Import(const TInfoSchemaQueryEvent &Query)
    {
        Imported.SetTargetDB(FProfile->GetEngineName());
        ReverseEngineerSchema(*FProfile, &Imported, Query, RecordingImportContext(Errors));
    }

    // The statements that would make the database like the original.
    QString UpdateStatements()
    {
        return FirstLines(*FProfile, FProfile->GetUpdateSchemaSQL(&Original, &Imported));
    }

    TEngineProfilePtr FProfile;
    TDatabaseSchema Original;
    TDatabaseSchema Imported;
    QStringList Errors;
};

TEST_F(ReverseEngineering, FirebirdCatalog)
{
    ASSERT_NO_FATAL_FAILURE(SetUpProfile(QStringLiteral("Firebird")));
    // A function too, which the reference schema leaves out.
    TStoredProcDefinition *function = Original.GetStoredProcs()->Add();
    function->SetName(QStringLiteral("F_TWICE"));
    function->SetIsFunction(true);
    function->GetDefinition()->SetText(QStringLiteral("CREATE FUNCTION F_TWICE (X INTEGER, "
                                                      "LABEL VARCHAR(10))\n"
                                                      "RETURNS NUMERIC(9,2)\n"
                                                      "AS\n"
                                                      "BEGIN\n"
                                                      "  RETURN X * 2;\n"
                                                      "END"));
    QTemporaryDir folder;
    TIBDatabase database;
    database.CreateDatabase(folder.filePath(QStringLiteral("reverse.fdb")));
    database.ExecuteScript(CreateScript());

    Import([&database](const QString &SQL) { return database.OpenQuery(SQL); });
    EXPECT_EQ(Errors, QStringList());
    UseCrLfInTriggers(Original);
    // Besides the sizes, the catalog holds 18 digits for a NUMERIC that the
    // schema leaves without a precision (the profile writes it so): the
    // same type, which the update script leaves as it is.
    EXPECT_EQ(Differences(Original, Imported),
              Expected(SizesNotKept({3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15}) +
                       QStringList{"Field ALL_TYPES.C9: Precision [0] -> [18]"}));
    EXPECT_EQ(UpdateStatements(), QString());
}

TEST_F(ReverseEngineering, SQLiteCatalog)
{
    ASSERT_NO_FATAL_FAILURE(SetUpProfile(QStringLiteral("SQLite")));
    QTemporaryDir folder;
    TODBCConnection database;
    database.Open(QStringLiteral("DRIVER=SQLite3;Database=%1;FKSupport=1")
                      .arg(folder.filePath(QStringLiteral("reverse.db"))),
                  omCreate);
    database.ExecuteScript(CreateScript());

    Import([&database](const QString &SQL) { return database.OpenQuery(SQL); });
    EXPECT_EQ(Errors, QStringList());
    UseCrLfInTriggers(Original);
    // The engine has no domains and no sequences, so the profile writes none.
    // An identity column is the INTEGER primary key written with
    // AUTOINCREMENT, which reads back as the identity. NUMERIC without
    // precision and scale keeps no size either. The sizes that no type
    // writes leave the update script empty.
    EXPECT_EQ(Differences(Original, Imported),
              Expected(SizesNotKept({1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 18, 19, 20, 21}) +
                       QStringList{"Domain D_CITY: only in the original",
                                   "Sequence SEQ_ORDERS: only in the original",
                                   "Field CUSTOMERS.CITY: Domain [D_CITY] -> []"}));
    EXPECT_EQ(UpdateStatements(), QString());
}

TEST_F(ReverseEngineering, PostgreSQLCatalog)
{
    ASSERT_NO_FATAL_FAILURE(SetUpProfile(QStringLiteral("PostgreSQL")));
    TPostgresCluster server;
    QString problem;
    ASSERT_TRUE(server.Start(&problem)) << problem.toStdString();
    server.CreateDatabase(QStringLiteral("reverse"));
    TODBCConnection database;
    database.Open(server.ConnectionString(QStringLiteral("reverse")));
    database.ExecuteScript(CreateScript());

    Import([&database](const QString &SQL) { return database.OpenQuery(SQL); });
    EXPECT_EQ(Errors, QStringList());
    UseCrLfInTriggers(Original);
    QStringList kept = SizesNotKept({3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                     16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27});
    // The server keeps views, routines and checks as parsed trees and gives
    // back texts of its own making; the function is one, as its text says.
    kept << "View V_ORDERS: Definition (text) -> (text)"
         << "StoredProc P_ORDER_COUNT: Definition (text) -> (text)"
         << "StoredProc P_ORDER_COUNT: IsFunction [False] -> [True]"
         << "Constraint PRODUCTS.CHK_PRODUCTS_PRICE: Check [\"PRICE\" >= 0] -> "
            "[(\"PRICE\" >= (0)::double precision)]";
    // The trigger's function comes back as a routine of its own, which the
    // trigger runs. SERIAL, BIGSERIAL and SMALLSERIAL come back as they are.
    kept << "StoredProc TRG_ORDERS_NOTE: only in the database"
         << "Trigger ORDERS.TRG_ORDERS_NOTE: Definition (text) -> [CREATE TRIGGER "
            "\"TRG_ORDERS_NOTE\" BEFORE INSERT ON \"ORDERS\" FOR EACH ROW EXECUTE "
            "FUNCTION \"TRG_ORDERS_NOTE\"()]";
    // NUMERIC without a precision keeps no scale, and DECIMAL is NUMERIC to
    // the server.
    kept << "Field ALL_TYPES.C14: SQLFieldType [DECIMAL] -> [NUMERIC]"
         << "Field ALL_TYPES.C14: DataType [ftFMTBcd] -> [ftBCD]";
    EXPECT_EQ(Differences(Original, Imported), Expected(kept));
    // The function keeps its name, parameters and result, so it is replaced
    // in place rather than dropped. C14 writes NUMERIC either way, so its
    // column stays as it is.
    EXPECT_EQ(
        UpdateStatements(),
        QStringList({"DROP TRIGGER \"TRG_ORDERS_NOTE\" ON \"ORDERS\"",
                     "DROP FUNCTION IF EXISTS \"TRG_ORDERS_NOTE\"()", "DROP VIEW \"V_ORDERS\"",
                     "ALTER TABLE \"PRODUCTS\" DROP CONSTRAINT \"CHK_PRODUCTS_PRICE\"",
                     "ALTER TABLE \"PRODUCTS\" ADD CONSTRAINT \"CHK_PRODUCTS_PRICE\" CHECK "
                     "((\"PRICE\" >= (0)::double precision))",
                     "CREATE VIEW \"V_ORDERS\" AS",
                     "CREATE OR REPLACE FUNCTION \"TRG_ORDERS_NOTE\"()",
                     "CREATE OR REPLACE FUNCTION \"P_ORDER_COUNT\"(customer integer)",
                     "CREATE TRIGGER \"TRG_ORDERS_NOTE\" BEFORE INSERT ON \"ORDERS\" "
                     "FOR EACH ROW EXECUTE FUNCTION \"TRG_ORDERS_NOTE\"();"})
            .join(u'\n'));
}

} // namespace
