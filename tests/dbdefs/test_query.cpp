// Visual queries over the reference schema: the SQL that the query model
// writes runs on SQLite and on a PostgreSQL server of the test's own and
// returns the rows expected, and a query file gives back the same query.
#include "enginereference.h"

#include "adapters/bde/odbcconnection.h"
#include "data/query/filterexpression.h"
#include "data/query/query.h"
#include "data/query/querycolumns.h"
#include "data/query/queryoperand.h"
#include "data/query/querystatement.h"
#include "data/query/querytables.h"
#include "data/query/schemasqlbuilder.h"
#include "rtl/text/exceptions.h"
#include "schema/engine/engineprofile.h"
#include "schema/model/core/databaseschema.h"
#include "tests/support/pgcluster.h"
#include "tests/support/printers.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The rows of the reference tables; identifiers quoted, as PostgreSQL keeps
// the reference schema's names in capitals.
const char *const QueryRows[] = {
    R"(INSERT INTO "CUSTOMERS" ("ID", "CODE", "NAME", "CITY") VALUES (1, 'C1', 'Anna', 'Oslo'),
       (2, 'C2', 'Bert', NULL), (3, 'C3', 'Cleo', 'Rome'))",
    R"(INSERT INTO "PRODUCTS" ("ID", "TITLE", "PRICE") VALUES (1, 'Pen', 1.5), (2, 'Ink', 12.25),
       (3, 'Cap', 0.5))",
    R"(INSERT INTO "ORDERS" ("ID", "CUSTOMER_ID", "PRODUCT_ID", "ORDER_DATE", "QTY", "NOTE")
       VALUES (1, 1, 1, '2024-01-31', 3, 'rush'), (2, 1, 2, '2024-02-01', 1, NULL),
       (3, 3, 2, NULL, 7, 'gift'), (4, 3, 1, '2024-03-01', 2, NULL),
       (5, 1, 3, '2024-03-02', 9, NULL))"};

// A query over the reference schema, built as the query builder dialogs
// build one: tables joined through the schema's relationships, columns
// from the tables' metadata.
class TReferenceQuery
{
public:
    explicit TReferenceQuery(TDatabaseSchema *Schema, const TDBEngineProfile &Profile)
    {
        Builder.SetSchema(Schema);
        Builder.SetQuoteChars(Profile.EncloseNames());
        Builder.SetDelimitIdentifiers(ditTableName | ditColumnName | ditColumnAlias);
        Query.SetQueryBuilder(&Builder);
    }

    TDovQueryStatement *Statement() const { return Query.GetStatement(); }

    TDovFromTable *From(const QString &Table, const QString &Alias)
    {
        TDovFromTable *table = Statement()->GetFromTables()->Add();
        table->SetTableName(Table);
        table->SetTableAlias(Alias);
        return table;
    }

    // Joins the master table of Table's relationship named Relationship,
    // on the relationship's key fields.
    TDovTableJoin *JoinMaster(TDovFromTable *Table, const QString &Relationship,
                              const QString &Alias)
    {
        TDovRelationInfo relation;
        Query.GetRelations(Table->GetTableName(), [&](const TDovRelationInfo &Info) {
            if (Info.Name == Relationship)
                relation = Info;
        });
        EXPECT_EQ(relation.Name, Relationship);
        TDovTableJoin *join = Table->GetJoins()->Add();
        join->SetTableName(relation.MasterTable);
        join->SetTableAlias(Alias);
        TDovFilterExpression *on = join->GetOnExpressions()->Add();
        on->SetCondition(QStringLiteral("eq"));
        on->GetOperands()->GetItem(0)->SetEditText(
            QStringLiteral("[%1.%2]").arg(Alias, relation.MasterKeyFields));
        on->GetOperands()->GetItem(1)->SetEditText(
            QStringLiteral("[%1.%2]").arg(Table->GetTableAlias(), relation.DetailKeyFields));
        return join;
    }

    TDovQueryColumn *Column(const QString &TableAlias, const QString &Field, const QString &Alias)
    {
        TDovQueryColumn *column = Statement()->GetColumns()->Add();
        column->SetTableAlias(TableAlias);
        column->SetExpression(Field);
        column->SetColumnAlias(Alias);
        return column;
    }

    TDovFilterExpression *Where(const QString &Condition, const QStringList &Operands)
    {
        TDovFilterExpression *expression = Statement()->GetWhereFilters()->Add();
        expression->SetCondition(Condition);
        for (int i = 0; i < Operands.size(); ++i)
            expression->GetOperands()->GetItem(i)->SetEditText(Operands[i]);
        return expression;
    }

    // The SQL text with the parameters' values in place of their references.
    QString RunnableSQL()
    {
        QString sql = Query.StatementSQL();
        for (int i = 0; i < Query.GetParameters()->Count(); ++i) {
            const TDovQueryOperand *parameter = Query.GetParameters()->GetItem(i);
            sql.replace(u'{' + parameter->GetName() + u'}', parameter->SQLText());
        }
        return sql;
    }

    TDovSchemaSQLBuilder Builder;
    TDovQuery Query;
};

// Quantities per customer of the orders of at least {MIN_QTY} items of
// products that cost more than 1.0, the largest first.
void BuildQuantitiesQuery(TReferenceQuery &Q)
{
    TDovFromTable *orders = Q.From(QStringLiteral("ORDERS"), QStringLiteral("O"));
    Q.JoinMaster(orders, QStringLiteral("FK_ORDERS_CUSTOMERS"), QStringLiteral("C"));
    Q.JoinMaster(orders, QStringLiteral("FK_ORDERS_PRODUCTS"), QStringLiteral("P"))
        ->SetJoinType(jtLeftOuterJoin);
    Q.Column(QStringLiteral("C"), QStringLiteral("NAME"), QStringLiteral("CUSTOMER"));
    TDovQueryColumn *quantity =
        Q.Column(QStringLiteral("O"), QStringLiteral("QTY"), QStringLiteral("QUANTITY"));
    quantity->SetAggregateFunction(QStringLiteral("SUM"));
    quantity->SetOrderByIndex(0);
    quantity->SetDescending(true);
    Q.Statement()->SetQueryType(qtGrouped);
    TDovFilterExpression *least = Q.Where(QStringLiteral("gte"), {QStringLiteral("[O.QTY]")});
    least->GetOperands()->GetItem(1)->SetEditText(QStringLiteral("{MIN_QTY}"));
    Q.Query.GetParameters()->FindOperand(QStringLiteral("MIN_QTY"))->SetValue(QStringLiteral("2"));
    Q.Where(QStringLiteral("gt"), {QStringLiteral("[P.PRICE]"), QStringLiteral("1.0")});
}

// The names of the customers, in order, whose ID is not in the first
// column of a sub-select over ORDERS O, which is returned without columns.
TDovQueryStatement *BuildNotInOrdersQuery(TReferenceQuery &Q)
{
    Q.From(QStringLiteral("CUSTOMERS"), QStringLiteral("C"));
    Q.Column(QStringLiteral("C"), QStringLiteral("NAME"), QStringLiteral("NAME"))
        ->SetOrderByIndex(0);
    TDovFilterExpression *notIn = Q.Where(QStringLiteral("notinsel"), {QStringLiteral("[C.ID]")});
    TDovQueryStatement *subSelect = notIn->GetOperands()->GetItem(1)->GetOperandStatement();
    TDovFromTable *orders = subSelect->GetFromTables()->Add();
    orders->SetTableName(QStringLiteral("ORDERS"));
    orders->SetTableAlias(QStringLiteral("O"));
    return subSelect;
}

TDovQueryColumn *AddOrdersColumn(TDovQueryStatement *SubSelect, const QString &Field)
{
    TDovQueryColumn *column = SubSelect->GetColumns()->Add();
    column->SetTableAlias(QStringLiteral("O"));
    column->SetExpression(Field);
    return column;
}

// The customers without orders, through "not in select".
void BuildIdleCustomersQuery(TReferenceQuery &Q)
{
    AddOrdersColumn(BuildNotInOrdersQuery(Q), QStringLiteral("CUSTOMER_ID"))
        ->SetColumnAlias(QStringLiteral("CUSTOMER_ID"));
}

// The customers who are not the first buyer (the smallest ID) of any
// product: a grouped sub-select whose column is an aggregate without alias.
void BuildLaterBuyersQuery(TReferenceQuery &Q)
{
    TDovQueryStatement *subSelect = BuildNotInOrdersQuery(Q);
    subSelect->SetQueryType(qtGrouped);
    AddOrdersColumn(subSelect, QStringLiteral("CUSTOMER_ID"))
        ->SetAggregateFunction(QStringLiteral("MIN"));
    AddOrdersColumn(subSelect, QStringLiteral("PRODUCT_ID"));
}

const QStringList QuantityRows = {QStringLiteral("Cleo|9"), QStringLiteral("Anna|3")};
const QStringList IdleRows = {QStringLiteral("Bert")};
const QStringList LaterBuyerRows = {QStringLiteral("Bert"), QStringLiteral("Cleo")};

// The reference schema of an engine, with the foreign key from ORDERS to
// PRODUCTS that the query joins through.
std::unique_ptr<TDatabaseSchema> QuerySchema(const TDBEngineProfile &Profile)
{
    auto schema = std::make_unique<TDatabaseSchema>();
    BuildEngineReferenceSchema(*schema, Profile);
    ApplyTypicalChange(*schema, TTypicalChange::AddForeignKey);
    return schema;
}

// Creates the schema's tables with their rows, then checks both queries.
void CheckQueriesOn(TODBCConnection &Db, const TDBEngineProfile &Profile)
{
    const std::unique_ptr<TDatabaseSchema> schema = QuerySchema(Profile);
    try {
        Db.ExecuteScript(Profile.GetScriptHeader() + QStringLiteral("\r\n") +
                         Profile.GetCreateSchemaSQL(schema.get()));
        for (const char *sql : QueryRows)
            Db.Execute(QString::fromUtf8(sql));
    } catch (const Exception &e) {
        FAIL() << e.Message().toStdString();
    }

    TReferenceQuery quantities(schema.get(), Profile);
    BuildQuantitiesQuery(quantities);
    const QString sql = quantities.RunnableSQL();
    EXPECT_EQ(RowLines(Db.Query(sql).Rows), QuantityRows) << sql.toStdString();

    const struct
    {
        void (*Build)(TReferenceQuery &);
        QStringList Rows;
    } notInQueries[] = {{BuildIdleCustomersQuery, IdleRows},
                        {BuildLaterBuyersQuery, LaterBuyerRows}};
    for (const auto &notIn : notInQueries) {
        TReferenceQuery query(schema.get(), Profile);
        notIn.Build(query);
        const QString text = query.RunnableSQL();
        try {
            EXPECT_EQ(RowLines(Db.Query(text).Rows), notIn.Rows) << text.toStdString();
        } catch (const Exception &e) {
            ADD_FAILURE() << e.Message().toStdString() << "\n" << text.toStdString();
        }
    }
}

} // namespace

TEST(QueryOnEngines, TheQuerySQLRunsOnSQLite)
{
    const TEngineProfilePtr profile = DbdefsProfile(QStringLiteral("SQLite"));
    ASSERT_TRUE(profile);
    QTemporaryDir folder;
    TODBCConnection db;
    db.Open(QStringLiteral("DRIVER=SQLite3;Database=%1;FKSupport=1")
                .arg(folder.filePath(QStringLiteral("query.db"))),
            omCreate);
    CheckQueriesOn(db, *profile);
}

TEST(QueryOnEngines, TheQuerySQLRunsOnPostgreSQL)
{
    const TEngineProfilePtr profile = DbdefsProfile(QStringLiteral("PostgreSQL"));
    ASSERT_TRUE(profile);
    TPostgresCluster server;
    QString error;
    ASSERT_TRUE(server.Start(&error)) << error.toStdString();
    server.CreateDatabase(QStringLiteral("query"));
    {
        TODBCConnection db;
        db.Open(server.ConnectionString(QStringLiteral("query")));
        CheckQueriesOn(db, *profile);
    }
    server.Stop();
}

TEST(QueryOnEngines, AQueryFileGivesBackTheSameSQLAndBytes)
{
    const TEngineProfilePtr profile = DbdefsProfile(QStringLiteral("PostgreSQL"));
    ASSERT_TRUE(profile);
    const std::unique_ptr<TDatabaseSchema> schema = QuerySchema(*profile);
    TReferenceQuery saved(schema.get(), *profile);
    BuildQuantitiesQuery(saved);
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("quantities.dvq"));
    saved.Query.SaveToFile(fileName);

    TReferenceQuery loaded(schema.get(), *profile);
    loaded.Query.LoadFromFile(fileName);
    EXPECT_EQ(loaded.Query.StatementSQL(), saved.Query.StatementSQL());
    EXPECT_EQ(loaded.RunnableSQL(), saved.RunnableSQL());
    const QString again = folder.filePath(QStringLiteral("again.dvq"));
    loaded.Query.SaveToFile(again);
    QFile first(fileName), second(again);
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_EQ(second.readAll(), first.readAll());
}
