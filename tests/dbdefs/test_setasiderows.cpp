// Firebird runs the statements of a table rebuild without a transaction
// around them: the rows go into a copy, the table is made anew and they come
// back. Run on a Firebird server of the test's own through the "Update
// Database" window's runner, every failing statement answered Yes (go on) as
// a user may answer it, no row is lost: the table the rows wait in is
// dropped only once they are all back, and the error names it.
#include "adapterlibraries.h"
#include "enginereference.h"
#include "oracleupdate.h"

#include "adapters/ib/ibdatabase.h"
#include "data/connections/databasedescription.h"
#include "rtl/data/dataset.h"
#include "rtl/text/exceptions.h"
#include "schema/engine/engineprofile.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/databaseupdate.h"
#include "schema/model/core/schemaroutines.h"
#include "schema/model/objects/domain.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/tabledefinition.h"
#include "tools/versions/versionupdater.h"
#include "ui/log/log.h"

#include "tests/support/firebirdserver.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// A database on the server, reached directly for its catalog and rows.
class TServedDatabase final : public TOracleDatabase
{
public:
    TServedDatabase(const QString &URL, const QString &Password) : FURL(URL), FPassword(Password)
    {
        FDatabase.CreateDatabase(URL, QStringLiteral("SYSDBA"), Password);
    }
    void Execute(const QString &SQL) override { Connected().Execute(SQL); }
    std::unique_ptr<TDataSet> OpenQuery(const QString &SQL) override
    {
        return Connected().OpenQuery(SQL);
    }
    QStringList Dump() override { return {}; }
    void Close() { FDatabase.Close(); }
    QString Value(const QString &Query)
    {
        const std::unique_ptr<TDataSet> rows = OpenQuery(Query);
        return rows->Fields(0)->AsString();
    }

private:
    TIBDatabase &Connected()
    {
        if (!FDatabase.Connected())
            FDatabase.Open(FURL, QStringLiteral("SYSDBA"), FPassword);
        return FDatabase;
    }

    QString FURL;
    QString FPassword;
    TIBDatabase FDatabase;
};

// Products whose codes follow a domain that a key and a foreign key hold.
const char Products[] =
    "CREATE DOMAIN D_CODE VARCHAR(10) NOT NULL;\n"
    "CREATE TABLE PRODUCT (CODE D_CODE PRIMARY KEY, NAME VARCHAR(20), QTY INTEGER);\n"
    "CREATE TABLE SALE (ID INTEGER NOT NULL PRIMARY KEY, CODE D_CODE REFERENCES PRODUCT, QTY "
    "INTEGER);\n"
    "INSERT INTO PRODUCT VALUES ('A-1', 'bolt', 10);\n"
    "INSERT INTO PRODUCT VALUES ('BOLT-22', 'long bolt', 5);\n"
    "INSERT INTO SALE VALUES (1, 'A-1', 3);\n"
    "INSERT INTO SALE VALUES (2, 'BOLT-22', 1);\n"
    "COMMIT;";

struct TSetAsideCase
{
    const char *Name;
    // The change of the schema read from the catalog; false when it is not
    // as the case expects.
    bool (*Change)(TDatabaseSchema &Schema);
    // A query of one value that tells every row there is after the update,
    // wherever it is kept, and what it gives.
    const char *Query;
    const char *Found;
    // What the message of the failing statement that keeps the rows tells;
    // none when every statement is to run.
    const char *Kept = nullptr;
};

void PrintTo(const TSetAsideCase &Case, std::ostream *Out)
{
    *Out << Case.Name;
}

TFieldDefinition *FieldOf(TDatabaseSchema &Schema, const char *Table, const char *Field)
{
    TTableDefinition *table = Schema.FindTable(QString::fromUtf8(Table));
    return table ? table->GetFieldDefs()->Find(QString::fromUtf8(Field)) : nullptr;
}

bool NameNarrowed(TDatabaseSchema &Schema)
{
    TFieldDefinition *name = FieldOf(Schema, "PRODUCT", "NAME");
    if (name)
        name->SetSize(4);
    return name;
}

bool CodeDomainNarrowed(TDatabaseSchema &Schema)
{
    TDomain *code = Schema.GetDomains()->Find(QStringLiteral("D_CODE"));
    if (code)
        code->SetSize(3);
    return code;
}

bool TableRenamed(TDatabaseSchema &Schema)
{
    TTableDefinition *product = Schema.FindTable(QStringLiteral("PRODUCT"));
    if (product)
        product->SetName(QStringLiteral("ITEM"));
    return product;
}

// Every row of the queries Products and Sales.
#define ROWS_IN(PRODUCTS, SALES)                                                                   \
    "SELECT (SELECT LIST(CODE || ':' || NAME || ':' || QTY) FROM (" PRODUCTS " ORDER BY 1)) "      \
    "|| ';' || (SELECT LIST(ID || ':' || CODE || ':' || QTY) FROM (" SALES " ORDER BY 1)) "        \
    "FROM RDB$DATABASE"
// The rows of a table and of the table they wait in.
#define ROWS_OF(TABLE, KEPT, COLUMNS)                                                              \
    "SELECT " COLUMNS " FROM " TABLE " UNION ALL SELECT " COLUMNS " FROM " KEPT
#define PRODUCTS "CODE, NAME, QTY"
#define SALES "ID, CODE, QTY"
#define ALL_ROWS "A-1:bolt:10,BOLT-22:long bolt:5;1:A-1:3,2:BOLT-22:1"

const TSetAsideCase SetAsideCases[] = {
    {.Name = "ColumnNarrowedBelowAValue",
     .Change = NameNarrowed,
     .Query =
         ROWS_IN(ROWS_OF("PRODUCT", "\"temp_PRODUCT\"", PRODUCTS), "SELECT " SALES " FROM SALE"),
     .Found = ALL_ROWS,
     .Kept = "temp_PRODUCT is kept: its rows did not all reach PRODUCT"},
    // The sales follow the domain too, and their copy back fails as well.
    {.Name = "DomainOfAKeyNarrowedBelowAValue",
     .Change = CodeDomainNarrowed,
     .Query = ROWS_IN(ROWS_OF("PRODUCT", "\"temp_PRODUCT\"", PRODUCTS),
                      ROWS_OF("SALE", "\"temp_SALE\"", SALES)),
     .Found = ALL_ROWS,
     .Kept = "temp_PRODUCT is kept: its rows did not all reach PRODUCT"},
    {.Name = "TableRenamedAndColumnNarrowedBelowAValue",
     .Change = [](TDatabaseSchema &S) { return NameNarrowed(S) && TableRenamed(S); },
     .Query = ROWS_IN(ROWS_OF("ITEM", "PRODUCT", PRODUCTS), "SELECT " SALES " FROM SALE"),
     .Found = ALL_ROWS,
     .Kept = "PRODUCT is kept: its rows did not all reach ITEM"},
    // Values that fit: every statement runs and the copies go.
    {.Name = "DomainOfAKeyNarrowedAndRenamed",
     .Change =
         [](TDatabaseSchema &S) {
             TDomain *code = S.GetDomains()->Find(QStringLiteral("D_CODE"));
             if (code) {
                 code->SetSize(8);
                 code->SetName(QStringLiteral("D_PRODUCT"));
             }
             return code != nullptr;
         },
     .Query = ROWS_IN("SELECT " PRODUCTS " FROM PRODUCT", "SELECT " SALES " FROM SALE"),
     .Found = ALL_ROWS},
};

class SetAsideRows : public testing::TestWithParam<TSetAsideCase>
{
protected:
    static void SetUpTestSuite() { Server = TFirebirdServer::StartNew(&StartError); }
    static void TearDownTestSuite() { Server.reset(); }

    void SetUp() override
    {
        SKIP_WITHOUT_FIREBIRD_SERVER(Server, StartError);
        Profile = DbdefsProfile(QStringLiteral("Firebird"));
        ASSERT_TRUE(Profile);
    }
    void TearDown() override { DatabaseDescriptions().Clear(); }

    // The database Name of the products on the server, its catalog read as
    // Before, with the update of the case's change in Update; closed here,
    // so that the update's drops find none of its tables in use.
    std::unique_ptr<TServedDatabase> Changed(const QString &Name, QString &Update)
    {
        auto database = std::make_unique<TServedDatabase>(
            Server->DatabaseURL(Name + QStringLiteral(".fdb")), Server->Password());
        QString problem;
        TOracleEngine *engine = OracleEngine(QStringLiteral("Firebird"), problem);
        if (!engine) {
            ADD_FAILURE() << problem.toStdString();
            return nullptr;
        }
        for (const QString &statement : ShellStatements(*engine, QString::fromUtf8(Products)))
            database->Execute(statement);
        ReadCatalog(*database, Profile, Before, Errors);
        EXPECT_EQ(Errors, QStringList());
        // The schema changed as the model is, its objects the same items.
        After.Assign(&Before);
        if (!GetParam().Change(After)) {
            ADD_FAILURE() << "The catalog does not read as the case expects";
            return nullptr;
        }
        Update = Profile->GetUpdateSchemaSQL(&Before, &After);
        database->Close();
        return database;
    }

    // Runs Update as version 1.1 of After in the update window's runner,
    // every question on a failing statement answered Yes and the version
    // marked; returns the messages of the questions.
    QStringList RunAnsweringYes(const QString &Name, const QString &Update)
    {
        UseAdapterLibraries();
        auto *entry = DatabaseDescriptions().Add(std::make_unique<TDovDatabaseDescription>());
        entry->DatabaseName = Name;
        entry->AdapterName = QStringLiteral("IB\\FB");
        entry->TargetDB = QStringLiteral("Firebird");
        entry->ConnectionString = Server->DatabaseURL(Name + QStringLiteral(".fdb"));
        entry->Params()->SetText(QStringLiteral("User_Name=SYSDBA\r\nPassword=") +
                                 Server->Password());
        TDatabaseUpdate *version = After.GetUpdates()->Add();
        version->SetVersion(MakeVersion(1, 1));
        version->SetSQLScript(Profile->GetScriptHeader() + QStringLiteral("\r\n\r\n") + Update);
        TDovLog log;
        TVersionUpdater updater(&After, &log);
        QStringList questions;
        updater.OnStatementError = [&](const QString &Message) {
            questions << Message;
            return TVersionUpdater::eaYes;
        };
        updater.OnMarkQuestion = [](const QString &) { return true; };
        updater.SetDatabase(entry);
        EXPECT_NO_THROW(updater.ExecuteFirst());
        DatabaseDescriptions().Clear();
        return questions;
    }

    static inline std::unique_ptr<TFirebirdServer> Server;
    static inline QString StartError;
    TEngineProfilePtr Profile;
    TDatabaseSchema Before;
    TDatabaseSchema After;
    QStringList Errors;
};

TEST_P(SetAsideRows, StayWhenTheCopyBackFailsAndTheRunGoesOn)
{
    const TSetAsideCase &c = GetParam();
    const QString name = QString::fromUtf8(c.Name).toLower();
    QString update;
    const std::unique_ptr<TServedDatabase> database = Changed(name, update);
    ASSERT_TRUE(database);

    const QStringList questions = RunAnsweringYes(name, update);
    if (c.Kept) {
        const QString kept = QString::fromUtf8(c.Kept);
        EXPECT_TRUE(std::any_of(questions.cbegin(), questions.cend(),
                                [&](const QString &Question) { return Question.contains(kept); }))
            << questions.join(u'\n').toStdString() << '\n'
            << update.toStdString();
    } else {
        EXPECT_EQ(questions, QStringList()) << update.toStdString();
        EXPECT_EQ(database->Value(QStringLiteral(
                      "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME STARTING "
                      "WITH 'temp_'")),
                  QStringLiteral("0"));
    }
    EXPECT_EQ(database->Value(QString::fromUtf8(c.Query)), QString::fromUtf8(c.Found))
        << questions.join(u'\n').toStdString() << '\n'
        << update.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Firebird, SetAsideRows, testing::ValuesIn(SetAsideCases),
                         [](const testing::TestParamInfo<TSetAsideCase> &Info) {
                             return std::string(Info.param.Name);
                         });

} // namespace
