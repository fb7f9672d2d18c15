// A query bound to a schema-fed builder over a small shop schema:
// CUSTOMERS (ID, NAME, KIND of enumeration CUSTOMER_KIND, BORN date),
// ORDERS (ID, CUSTOMER_ID -> CUSTOMERS, TOTAL float, PAID boolean, TAGS).
#pragma once

#include "data/query/filterexpression.h"
#include "data/query/query.h"
#include "data/query/querycolumns.h"
#include "data/query/queryoperand.h"
#include "data/query/querystatement.h"
#include "data/query/querytables.h"
#include "data/query/schemasqlbuilder.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "tests/support/printers.h"
#include "tests/support/schemabuilder.h"

#include <gtest/gtest.h>

#include <memory>

// Gives each test its own schema, SQL builder and query, joined by pointers in the constructor.
// The helpers fill the one statement of Query, and SQL() then gives the text for whatever the test
// has put into it. GoogleTest makes a new fixture object for every test, so nothing added by one
// test reaches the next.
class QueryFixture : public testing::Test
{
protected:
    QueryFixture()
    {
        TTableDefinition *customers = AddKeyedTable(Schema, QStringLiteral("CUSTOMERS"));
        AddField(customers, QStringLiteral("NAME"), ftString, 40)->SetRequired(true);
        // KIND refers to its enumeration by name only; the enumeration of that name is added
        // further down, so the two texts must stay the same.
        AddField(customers, QStringLiteral("KIND"), ftInteger)
            ->SetEnumeration(QStringLiteral("CUSTOMER_KIND"));
        AddField(customers, QStringLiteral("BORN"), ftDate);
        TTableDefinition *orders = AddKeyedTable(Schema, QStringLiteral("ORDERS"));
        AddField(orders, QStringLiteral("CUSTOMER_ID"), ftInteger);
        AddField(orders, QStringLiteral("TOTAL"), ftFloat);
        AddField(orders, QStringLiteral("PAID"), ftBoolean);
        AddField(orders, QStringLiteral("TAGS"), ftString, 100);
        // Comes after both tables and the CUSTOMER_ID field are in the schema, because the link
        // refers to all of them by name.
        AddForeignKey(Schema, QStringLiteral("FK_ORDERS_CUSTOMERS"), QStringLiteral("ORDERS"),
                      QStringLiteral("CUSTOMERS"), QStringLiteral("CUSTOMER_ID"));
        TEnumeration *kinds = Schema.GetEnumerations()->Add();
        kinds->SetName(QStringLiteral("CUSTOMER_KIND"));
        // One value=caption pair per line: a KIND of 1 stands for Private and 2 for Business.
        kinds->GetItems()->SetText(QStringLiteral("1=Private\r\n2=Business"));
        Builder.SetSchema(&Schema);
        Query.SetQueryBuilder(&Builder);
    }

    TDovQueryStatement *Statement() const { return Query.GetStatement(); }

    // A FROM table of the query's statement.
    TDovFromTable *AddTable(const QString &Name, const QString &Alias = QString())
    {
        // This member hides the AddTable functions of schemabuilder.h within the fixture and its
        // tests; to add a table to Schema there, write ::AddTable.
        TDovFromTable *table = Statement()->GetFromTables()->Add();
        table->SetTableName(Name);
        // Without an alias the setter is not called, so the table keeps the alias state that Add
        // gave it.
        if (!Alias.isEmpty())
            table->SetTableAlias(Alias);
        return table;
    }

    // A column of the query's statement.
    TDovQueryColumn *AddColumn(const QString &TableAlias, const QString &Expression,
                               const QString &Alias = QString())
    {
        TDovQueryColumn *column = Statement()->GetColumns()->Add();
        column->SetTableAlias(TableAlias);
        column->SetExpression(Expression);
        if (!Alias.isEmpty())
            column->SetColumnAlias(Alias);
        return column;
    }

    // An expression with a condition and its operands' edit texts.
    static TDovFilterExpression *AddExpression(TDovFilterExpressions *Root,
                                               const QString &Condition,
                                               const QStringList &Operands)
    {
        TDovFilterExpression *expression = Root->Add();
        expression->SetCondition(Condition);
        // No operands are added here: they are fetched by position once the condition is set, so
        // keep that order. The texts {"A", "5"} go to operands 0 and 1, and operands beyond the
        // list stay as they were.
        for (int i = 0; i < Operands.size(); ++i)
            expression->GetOperands()->GetItem(i)->SetEditText(Operands[i]);
        return expression;
    }

    TDovFilterExpression *AddWhere(const QString &Condition, const QStringList &Operands)
    {
        return AddExpression(Statement()->GetWhereFilters(), Condition, Operands);
    }

    QString SQL() { return Query.StatementSQL(); }

    // The order of these members matters: Builder holds a pointer to Schema and Query one to
    // Builder, and members are destroyed in reverse, so each goes before the one it points to.
    TDatabaseSchema Schema;
    TDovSchemaSQLBuilder Builder;
    TDovQuery Query;
};
