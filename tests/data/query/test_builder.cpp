// The query builders: constants, literals, quoting, dialogs, and the
// metadata that the schema-fed builder answers from its schema.
#include "tests/support/queryfixture.h"

#include "data/types/parameters.h"
#include "rtl/data/variant.h"
#include "rtl/objects/stringlist.h"
#include "rtl/text/sysutils.h"

namespace {

// Flattens what GetTables reports into one "Name|Category|PrimaryKey|kind" string per table, in
// callback order, so a single comparison checks names, metadata and ordering. Empty parts keep
// their place between the bars: a table without a category reads "CUSTOMERS||ID|table".
QStringList TableRecords(TDovQuery &Query)
{
    QStringList records;
    Query.GetTables([&](const TDovTableInfo &Info) {
        records.append(QStringList{Info.Name, Info.Category, Info.PrimaryKey,
                                   Info.IsView ? QStringLiteral("view") : QStringLiteral("table")}
                           .join(u'|'));
    });
    return records;
}

} // namespace

// The two views are added by different routes. V_BIG, made by AddView, reports an empty category,
// while OLD_VIEW, added straight to the view definitions, reports "Views". Neither has a primary
// key, and both must follow the tables.
TEST_F(QueryFixture, TablesComeFromTheSchemaViewsLast)
{
    AddView(Schema, QStringLiteral("V_BIG"), QStringLiteral("CREATE VIEW V_BIG AS SELECT 1"));
    Schema.GetViewDefs()->Add()->SetName(QStringLiteral("OLD_VIEW"));
    Table(Schema, QStringLiteral("ORDERS"))->SetCategory(QStringLiteral("Sales"));
    EXPECT_EQ(
        TableRecords(Query),
        QStringList({QStringLiteral("CUSTOMERS||ID|table"), QStringLiteral("ORDERS|Sales|ID|table"),
                     QStringLiteral("V_BIG|||view"), QStringLiteral("OLD_VIEW|Views||view")}));
    TStringList names;
    // The plain name list counts views as well: two tables and two views make 4.
    Query.GetTableNames(&names);
    EXPECT_EQ(names.Count(), 4);
}

// Table names match without regard to case, so "customers" finds CUSTOMERS, and the records carry
// the schema's spelling. An unknown name gives no columns at all, whereas an empty name gives the
// builder's constants.
TEST_F(QueryFixture, ColumnsComeFromTheFieldsAndConstantsForNoTable)
{
    // The field's description must come back as DisplayLabel, and the LookupContext property set
    // on TAGS below must come back as the column's own LookupContext.
    Field(Schema, QStringLiteral("CUSTOMERS"), QStringLiteral("NAME"))
        ->SetDescription(QStringLiteral("Customer name"));
    Field(Schema, QStringLiteral("ORDERS"), QStringLiteral("TAGS"))
        ->SetPropValue(QStringLiteral("LookupContext"), QStringLiteral("TAG_LIST"));
    TDovParameter *constant = Builder.GetConsts()->Add();
    constant->SetName(QStringLiteral("TODAY"));
    constant->SetDataType(ddtDate);
    QStringList records;
    // The callback appends to a list shared by all the calls below, so the list has to be cleared
    // before a call whose whole result is compared.
    const auto record = [&](const TDovColumnInfo &Info) {
        records.append(QStringList{Info.Name, Info.TableName, ValueTypeName(Info.ValueType),
                                   Info.LookupContext, Info.DisplayLabel,
                                   Info.Required ? QStringLiteral("required") : QString()}
                           .join(u'|'));
    };
    Query.GetColumns(QStringLiteral("customers"), record);
    EXPECT_EQ(records, QStringList({QStringLiteral("ID|CUSTOMERS|Integer|||required"),
                                    QStringLiteral("NAME|CUSTOMERS|String||Customer name|required"),
                                    QStringLiteral("KIND|CUSTOMERS|Integer|#CUSTOMER_KIND||"),
                                    QStringLiteral("BORN|CUSTOMERS|Date|||")}));
    records.clear();
    Query.GetColumns(QStringLiteral("ORDERS"), record);
    // These checks go by position: TAGS must be the last field of ORDERS, with TOTAL and PAID at
    // indexes 2 and 3. Reordering the fixture's fields breaks them.
    EXPECT_EQ(records.last(), QStringLiteral("TAGS|ORDERS|String|TAG_LIST||"));
    EXPECT_EQ(records[2], QStringLiteral("TOTAL|ORDERS|Float|||"));
    EXPECT_EQ(records[3], QStringLiteral("PAID|ORDERS|Boolean|||"));
    records.clear();
    Query.GetColumns(QStringLiteral("NOPE"), record);
    EXPECT_TRUE(records.isEmpty());
    Query.GetColumns(QString(), record);
    EXPECT_EQ(records, QStringList({QStringLiteral("TODAY||Date|||")}));
}

// A relation is found through its detail table only. ORDERS holds the foreign key and lists it;
// CUSTOMERS is merely the master of the same relation and lists nothing.
TEST_F(QueryFixture, RelationsAreListedForTheDetailTable)
{
    QStringList records;
    const auto record = [&](const TDovRelationInfo &Info) {
        records.append(QStringList{
            Info.Name, Info.DetailTable, Info.DetailKeyFields, Info.MasterTable,
            Info.MasterKeyFields, Info.OneToOne ? QStringLiteral("1:1") : QStringLiteral("n:1"),
            Info.MasterOptional ? QStringLiteral("optional") : QStringLiteral("required")}
                           .join(u'|'));
    };
    Query.GetRelations(QStringLiteral("orders"), record);
    EXPECT_EQ(records, QStringList({QStringLiteral(
                           "FK_ORDERS_CUSTOMERS|ORDERS|CUSTOMER_ID|CUSTOMERS|ID|n:1|optional")}));
    records.clear();
    Query.GetRelations(QStringLiteral("CUSTOMERS"), record);
    EXPECT_TRUE(records.isEmpty());
}

TEST_F(QueryFixture, EnumerationsAreLookupLists)
{
    // Each entry is written "value=text", so the stored value 1 stands before its caption Private.
    TStringList values;
    Query.GetLookupValues(QStringLiteral("CUSTOMER_KIND"), &values);
    EXPECT_EQ(values.ToStringList(),
              QStringList({QStringLiteral("1=Private"), QStringLiteral("2=Business")}));
    QString value;
    // The text is matched without regard to case and replaced by its value: "BUSINESS" gives "2".
    // A text that is not in the list, or a list that does not exist, gives the text back
    // unchanged.
    Query.GetLookupText(QStringLiteral("CUSTOMER_KIND"), QStringLiteral("BUSINESS"), value);
    EXPECT_EQ(value, QStringLiteral("2"));
    Query.GetLookupText(QStringLiteral("CUSTOMER_KIND"), QStringLiteral("Other"), value);
    EXPECT_EQ(value, QStringLiteral("Other"));
    Query.GetLookupText(QStringLiteral("NONE"), QStringLiteral("Private"), value);
    EXPECT_EQ(value, QStringLiteral("Private"));
}

// The test owns the schema and the builder only refers to it. Destroying the schema must reset the
// builder's pointer, after which the query reports no tables instead of reaching into freed
// memory.
TEST(SchemaSQLBuilder, ASchemaThatGoesAwayLeavesNoMetadata)
{
    auto schema = std::make_unique<TDatabaseSchema>();
    AddKeyedTable(*schema, QStringLiteral("T"));
    TDovSchemaSQLBuilder builder;
    builder.SetSchema(schema.get());
    TDovQuery query;
    query.SetQueryBuilder(&builder);
    TStringList names;
    query.GetTableNames(&names);
    EXPECT_EQ(names.Count(), 1);
    schema.reset();
    EXPECT_EQ(builder.GetSchema(), nullptr);
    // Emptying the list by hand makes sure that the name from the first call cannot be counted as
    // a result of the second.
    names.Clear();
    query.GetTableNames(&names);
    EXPECT_EQ(names.Count(), 0);
    QString value;
    // With no schema to look in, the text still passes through unchanged.
    builder.GetLookupText(QStringLiteral("X"), QStringLiteral("a"), value);
    EXPECT_EQ(value, QStringLiteral("a"));
}

// The builder lives in an inner block, so it is destroyed while the query is still alive. The
// query must then drop its pointer, as it does not own the builder.
TEST(SchemaSQLBuilder, ABuilderThatGoesAwayLeavesTheQueryWithoutOne)
{
    TDovQuery query;
    {
        TDovSchemaSQLBuilder builder;
        query.SetQueryBuilder(&builder);
    }
    EXPECT_EQ(query.GetQueryBuilder(), nullptr);
}

TEST_F(QueryFixture, DialogsAnswerCancelledUntilAWindowFillsThem)
{
    QString table = QStringLiteral("ORDERS");
    TDovQueryFilter filter;
    // With no handler assigned, each call returns false, the same answer as a dialog the user
    // cancelled.
    EXPECT_FALSE(Builder.SelectTable(&Query, table));
    EXPECT_FALSE(Builder.SelectColumns(&Query, Statement(), QStringLiteral("O")));
    EXPECT_FALSE(Builder.EditStatement(&Query, nullptr));
    EXPECT_FALSE(Builder.EditFilter(&filter));
    QStringList calls;
    // The name is passed by reference: the handler sees the current table, ORDERS, and what it
    // assigns reaches the caller's variable.
    Builder.Dialogs.SelectQueryTable = [&](TDovQuery *, QString &Name) {
        calls.append(QStringLiteral("table ") + Name);
        Name = QStringLiteral("CUSTOMERS");
        return true;
    };
    Builder.Dialogs.SelectQueryColumns = [&](TDovQuery *, TDovQueryStatement *,
                                             const QString &Alias) {
        calls.append(QStringLiteral("columns ") + Alias);
        return true;
    };
    // A null statement stands for the whole query, any other for a sub-select. The parameter hides
    // the fixture's Statement() inside the lambda. The call below passes a statement, so
    // "sub-select" is recorded.
    Builder.Dialogs.ShowQueryBuilder = [&](TDovQuery *, TDovQueryStatement *Statement) {
        calls.append(Statement ? QStringLiteral("sub-select") : QStringLiteral("query"));
        return true;
    };
    Builder.Dialogs.EditQueryFilter = [&](TDovQueryFilter *) {
        calls.append(QStringLiteral("filter"));
        return true;
    };
    EXPECT_TRUE(Builder.SelectTable(&Query, table));
    EXPECT_EQ(table, QStringLiteral("CUSTOMERS"));
    EXPECT_TRUE(Builder.SelectColumns(&Query, Statement(), QStringLiteral("O")));
    EXPECT_TRUE(Builder.EditStatement(&Query, Statement()));
    EXPECT_TRUE(Builder.EditFilter(&filter));
    EXPECT_EQ(calls, QStringList({QStringLiteral("table ORDERS"), QStringLiteral("columns O"),
                                  QStringLiteral("sub-select"), QStringLiteral("filter")}));
}

// For a real table the result has all its fields, whether or not the query uses them. A field the
// query does use brings its settings along: NAME was made invisible in the statement, so it is
// invisible here, while the unused ID is visible.
TEST_F(QueryFixture, TableColumnsOfATableAndOfASubSelect)
{
    TDovFromTable *customers = AddTable(QStringLiteral("CUSTOMERS"), QStringLiteral("C"));
    AddColumn(QStringLiteral("C"), QStringLiteral("NAME"))->SetVisible(false);
    TDovQueryColumns columns(nullptr);
    Query.GetTableColumns(customers, &columns);
    ASSERT_EQ(columns.Count(), 4);
    EXPECT_EQ(columns.GetItem(2)->GetDisplayExpression(), QStringLiteral("C.KIND"));
    EXPECT_EQ(columns.GetItem(2)->GetColumnAlias(), QStringLiteral("KIND"));
    EXPECT_EQ(columns.GetItem(2)->GetLookupContext(), QStringLiteral("#CUSTOMER_KIND"));
    EXPECT_FALSE(columns.GetItem(1)->GetVisible());
    EXPECT_TRUE(columns.GetItem(0)->GetVisible());

    // A sub-select has no schema fields, so its own result columns are listed. The inner alias B
    // is qualified with the outer alias S and becomes S.B, and its label "Bee" is kept.
    TDovFromTable *sub = Statement()->GetFromTables()->Add();
    sub->SetIsSubSelect(true);
    sub->SetTableAlias(QStringLiteral("S"));
    TDovQueryColumns *inner = sub->GetSubSelect()->GetColumns();
    inner->Add()->SetColumnAlias(QStringLiteral("A"));
    inner->Add()->SetColumnAlias(QStringLiteral("B"));
    inner->GetItem(1)->SetDisplayLabel(QStringLiteral("Bee"));
    // The same collection is passed again and ends with 2 columns, not 6, so the call replaces
    // earlier contents.
    Query.GetTableColumns(sub, &columns);
    ASSERT_EQ(columns.Count(), 2);
    EXPECT_EQ(columns.GetItem(1)->GetDisplayExpression(), QStringLiteral("S.B"));
    EXPECT_EQ(columns.GetItem(1)->GetDisplayLabel(), QStringLiteral("Bee"));
}

TEST(QueryBuilder, ConstantsAndVariantsAsSQL)
{
    TDovSchemaSQLBuilder builder;
    // Each row gives a constant's type, its value and the literal expected for it. True is written
    // as -1, a decimal amount keeps all its digits, dates and strings are quoted with inner quotes
    // doubled, and a blob has no literal, so its text is empty.
    const struct
    {
        const char *Name;
        TDovDataType Type;
        TVariant Value;
        const char *SQL;
    } cases[] = {
        {"FLAG", ddtBoolean, TVariant(true), "-1"},
        {"RATE", ddtFloat, TVariant(0.25), "0.25"},
        {"AMOUNT", ddtBCD, TVariant(QStringLiteral("12345678901234.5678")), "12345678901234.5678"},
        {"DAY", ddtDate, TVariant(EncodeDate(2024, 3, 5)), "'2024-03-05'"},
        {"TEXT", ddtString, TVariant(QStringLiteral("it's")), "'it''s'"},
        {"COUNT", ddtInteger, TVariant(12), "12"},
        {"BLOB", ddtBlob, TVariant(QStringLiteral("x")), ""},
    };
    for (const auto &c : cases) {
        TDovParameter *constant = builder.GetConsts()->Add();
        constant->SetName(QString::fromLatin1(c.Name));
        constant->SetDataType(c.Type);
        constant->SetValue(c.Value);
    }
    for (const auto &c : cases) {
        QString sql;
        // Asking in lower case shows that constant names ignore case.
        builder.GetConstSQL(QString::fromLatin1(c.Name).toLower(), sql);
        EXPECT_EQ(sql, QString::fromLatin1(c.SQL)) << c.Name;
    }
    // The event can replace a value at the moment it is asked for, so COUNT gives 99 although 12
    // is stored. It is assigned after the loop, which must see the stored values.
    builder.OnConstValue = [](QObject *, const QString &Name, TVariant &Value) {
        if (Name == QLatin1String("COUNT"))
            Value = TVariant(99);
    };
    QString sql;
    builder.GetConstSQL(QStringLiteral("COUNT"), sql);
    EXPECT_EQ(sql, QStringLiteral("99"));
    // The variable still holds "99" here, so the empty result shows that an unknown constant
    // clears it.
    builder.GetConstSQL(QStringLiteral("NONE"), sql);
    EXPECT_EQ(sql, QString());

    // Here no data type is declared and the literal follows the variant's own type. False is 0,
    // the counterpart of -1 above. An unassigned variant and a null one both give empty text.
    const struct
    {
        TVariant Value;
        const char *SQL;
    } variants[] = {{TVariant(qint64(-5)), "-5"},
                    {TVariant(1.5), "1.5"},
                    {TVariant(QStringLiteral("a'b")), "'a''b'"},
                    {TVariant(false), "0"},
                    {TVariant(), ""},
                    {Null(), ""}};
    for (const auto &v : variants) {
        builder.ValueToSQL(v.Value, sql);
        EXPECT_EQ(sql, QString::fromLatin1(v.SQL));
    }
    TStringList aggregates;
    builder.GetAggregateOperators(&aggregates);
    EXPECT_EQ(aggregates.CommaText(), QStringLiteral("SUM,AVG,COUNT,MAX,MIN"));
    // Related types fold into one value type: wide strings count as strings and large integers as
    // integers. A type without a counterpart gives vtUndefined.
    EXPECT_EQ(DataTypeToValueType(ddtWideString), vtString);
    EXPECT_EQ(DataTypeToValueType(ddtLargeInt), vtInteger);
    EXPECT_EQ(DataTypeToValueType(ddtReference), vtUndefined);
}

TEST(QueryBuilder, SQLDatesFollowTheBuilderFormats)
{
    TDovSchemaSQLBuilder builder;
    // The milliseconds are zero because the text stops at seconds; with any other value the round
    // trip below would not give back the same moment.
    const TDateTime moment = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0);
    QString text;
    builder.FormatSQLDateTime(vtDateTime, text, moment);
    EXPECT_EQ(text, QStringLiteral("2024-03-05 14:07:09"));
    EXPECT_EQ(builder.ParseSQLDateTime(text, vtDateTime), moment);
    builder.SetSQLDateFormat(QStringLiteral("dd.mm.yyyy"));
    // Asked for as vtDate, the moment loses its time and follows the new format: 5 March 2024
    // becomes 05.03.2024.
    builder.FormatSQLDateTime(vtDate, text, moment);
    EXPECT_EQ(text, QStringLiteral("05.03.2024"));
    // Text that is no date raises an error instead of yielding some default date.
    EXPECT_THROW(builder.ParseSQLDateTime(QStringLiteral("never"), vtDate), EConvertError);
    EXPECT_EQ(FieldTypeToValueType(ftFMTBcd), vtFloat);
    EXPECT_EQ(FieldTypeToValueType(ftTimeStamp), vtDateTime);
    EXPECT_EQ(FieldTypeToValueType(ftBlob), vtUndefined);
}
