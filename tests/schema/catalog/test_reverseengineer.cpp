// Reverse engineering from catalog queries (schema/reverseengineer.h), with
// the catalog's answers given as in-memory datasets.
#include "rtl/data/memorydataset.h"
#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"
#include "schema/catalog/infoschemacolumns.h"
#include "schema/catalog/reverseengineer.h"
#include "schema/engine/engineprofile.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "tests/support/printers.h"

#include <QMap>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace {

using DB::TFieldType;

// One column of a catalog answer, as Query hands it to the dataset's field definitions. The
// defaults let a test write just {"Name"} for a string column of 31; a test that depends on type
// or length gives all three values, such as {"Source", ftString, 129}.
struct TColumn
{
    QString Name;
    TFieldType Type = TFieldType::ftString;
    int Size = 31;
};

TColumn IntegerColumn(const QString &Name)
{
    return {Name, TFieldType::ftInteger, 0};
}

// Meant for DDL statements and routine bodies, which would not fit the default column of 31. The
// parsing tests also count on such a column being picked as the text of a statement, so changing
// its type or size can change which column is parsed.
TColumn TextColumn(const QString &Name)
{
    return {Name, TFieldType::ftMemo, 8192};
}

// The answer of the catalog to one query.
struct TResult
{
    // The values of each row stand in the order of these columns, because AddRecord gets them by
    // position and without names.
    QList<TColumn> Columns;
    QList<QList<TVariant>> Rows;
};

// A profile of a made-up engine "T" whose catalog answers the queries the
// test gives; the progress lines, the errors handed to the application and
// the queries sent are recorded.
class ReverseEngineer : public testing::Test
{
protected:
    // Every list is filled with Name=Value lines. The synonyms serve two lookups: a type name the
    // engine lacks (INT4 gives INTEGER) and a numeric type code (37 gives VARCHAR). No catalog
    // query is added here: each test brings its own, and the refusal test depends on there being
    // none.
    ReverseEngineer()
    {
        Add(Profile.GetEngineProps(), {"EngineName=T"});
        Add(Profile.GetFieldTypeMap(),
            {"INTEGER=ftInteger", "VARCHAR=ftString", "BLOB=ftBlob", "NUMERIC=ftBCD"});
        Add(Profile.GetSynonyms(),
            {"INT4=INTEGER", "7=SMALLINT", "8=INTEGER", "16=NUMERIC", "37=VARCHAR", "261=BLOB"});
        // The context keeps references to these two members, so it is set up in the constructor
        // body, when both lists exist. They are declared before Context and so outlive it.
        Context = Recording(Lines, Errors);
    }

    // A context that records the progress lines and the errors of a run.
    static TReverseEngineerContext Recording(QStringList &Lines, QStringList &Errors)
    {
        // Both callbacks capture by reference, so the lists handed in must live as long as the
        // returned context. A line is stored as kind and text, for example "1: Importing
        // Tables...". The kinds the tests see are 1 for a start, 2 for a completion and -1 for an
        // error.
        return {[&Lines](int Kind, const QString &Text) {
                    Lines.append(QString::number(Kind) + QStringLiteral(": ") + Text);
                },
                [&Errors](const Exception &Error) { Errors.append(Error.Message()); }};
    }

    static void Add(TStrings *List, const QStringList &Lines)
    {
        for (const QString &line : Lines)
            List->Add(line);
    }
    // An entry is a path and its SQL, with an optional mark in front. No mark places rows by the
    // path, * lists names, + lists and adds them, - runs once per remembered name, ? parses texts,
    // $ parses texts per name, & fills in for texts that were not read, and ! reports objects that
    // have no place. The lines are appended, so one path may occur several times and their order
    // is the order of the run.
    void Entries(const QStringList &Lines) { Add(Profile.GetInfoSchemaSQL(), Lines); }

    // The catalog answers SQL with Result (or with no dataset for nullopt);
    // any other query fails.
    void Answer(const QString &SQL, const std::optional<TResult> &Result) { Answers[SQL] = Result; }

    // Plays the part of the database. The SQL must match a key of Answers character for character,
    // so a wrongly built query shows up as an error. Each call builds a new dataset that the
    // caller owns, which lets a test run the same entries twice.
    std::unique_ptr<TDataSet> Query(const QString &SQL)
    {
        // Recorded before the lookup, so that queries that fail or return no dataset appear in
        // Sent as well.
        Sent.append(SQL);
        const auto answer = Answers.constFind(SQL);
        // A query nobody registered differs from one registered with nullopt: the first raises,
        // the second returns a null dataset, which a run must treat as nothing read.
        if (answer == Answers.cend())
            throw EDatabaseError(QStringLiteral("no such query: ") + SQL);
        if (!*answer)
            return nullptr;
        auto dataSet = std::make_unique<TMemoryDataSet>();
        for (const TColumn &column : (*answer)->Columns)
            dataSet->FieldDefs().Add(column.Name, column.Type, column.Size);
        for (const QList<TVariant> &row : (*answer)->Rows)
            dataSet->AddRecord(row);
        dataSet->Open();
        return dataSet;
    }

    // Drops the count of unread objects that ReverseEngineerSchema returns. Tests that check this
    // number call the function directly.
    void Run(const TReverseEngineerContext &RunContext)
    {
        ReverseEngineerSchema(
            Profile, &Schema, [this](const QString &SQL) { return Query(SQL); }, RunContext);
    }
    void Run() { Run(Context); }

    // Puts a table into the schema before a run, as if it had been there already. Tests that only
    // read fields or triggers need it, because rows under a table the schema does not hold are
    // skipped. The schema's collection owns the returned pointer.
    TTableDefinition *Table(const QString &Name, const QStringList &Fields = {})
    {
        TTableDefinition *table = Schema.GetTableDefs()->Add();
        table->SetName(Name);
        for (const QString &field : Fields)
            table->GetFieldDefs()->Add()->SetName(field);
        return table;
    }

    // Keeps the order of the collection, so comparing this list checks the order of creation as
    // well as the names.
    QStringList TableNames() const
    {
        QStringList names;
        for (int i = 0; i < Schema.GetTableDefs()->Count(); ++i)
            names.append(Schema.GetTableDefs()->GetItem(i)->GetName());
        return names;
    }

    // A table that is not there gives null just like a field that is not there, so a test can
    // compare with nullptr to show that nothing was created.
    TFieldDefinition *Field(const QString &Table, const QString &Name) const
    {
        TTableDefinition *table = Schema.GetTableDefs()->Find(Table);
        return table ? table->GetFieldDefs()->Find(Name) : nullptr;
    }

    // The message of the exception of type E that Action raises.
    template <typename E> static QString ErrorOf(const std::function<void()> &Action)
    {
        // Only exceptions of type E or derived from it are caught. One of another type leaves the
        // function and fails the test through the framework, instead of being compared as a
        // message.
        try {
            Action();
        } catch (const E &Error) {
            return Error.Message();
        }
        // Reached only when Action returned normally. The failure is recorded without ending the
        // test, and the empty text then also fails the comparison at the caller.
        ADD_FAILURE() << "nothing raised";
        return {};
    }

    TDBEngineProfile Profile;
    TDatabaseSchema Schema;
    // Three states matter: a dataset to return, nullopt for a query without a dataset, and no key
    // at all for a query that raises.
    QMap<QString, std::optional<TResult>> Answers;
    QStringList Sent;
    QStringList Lines;
    QStringList Errors;
    TReverseEngineerContext Context;
};

TEST_F(ReverseEngineer, AProfileWithoutCatalogQueriesIsRefused)
{
    // The profile has no entry yet, so the run must raise before it sends anything; the check of
    // Sent at the end covers this call too.
    EXPECT_EQ(ErrorOf<EDatabaseError>([this] { Run(); }),
              QStringLiteral("Reverse Engineering from Info Schema views is not supported"));
    // Without a schema or a query callback nothing happens at all.
    ReverseEngineerSchema(Profile, nullptr, [this](const QString &SQL) { return Query(SQL); });
    // The profile still has no queries at this point. That both calls return without raising shows
    // that the tests for a null schema and an empty callback come before the refusal.
    ReverseEngineerSchema(Profile, &Schema, TInfoSchemaQueryEvent());
    EXPECT_TRUE(Sent.isEmpty());
}

// Each kind starts once, before its first entry, and completes once, after
// its last, with what all its entries read; a kind that read nothing has no
// completion line.
TEST_F(ReverseEngineer, EntriesRunInOrderWithOneStartAndCompletionLinePerKind)
{
    // Three of these lines never reach the database: the one starting with a semicolon is a
    // comment, "Domains=" has no SQL and "=SELECT 1" has no path. Domains therefore does not even
    // get a start line.
    Entries({"; TableDefs=SELECT 'a comment'", "TableDefs=SELECT NAME FROM TABLES",
             "Domains=", "=SELECT 1", "Sequences=SELECT NAME FROM SEQUENCES",
             "TableDefs=SELECT NAME FROM VIEWS"});
    Answer("SELECT NAME FROM TABLES", TResult{{{"Name"}}, {{"A"}, {"B"}}});
    // With no dataset the sequences read nothing. Their start line is written, but no completion
    // line follows, as no error was reported either.
    Answer("SELECT NAME FROM SEQUENCES", std::nullopt);
    Answer("SELECT NAME FROM VIEWS", TResult{{{"Name"}}, {{"V"}}});
    Run();
    EXPECT_EQ(Sent, QStringList({"SELECT NAME FROM TABLES", "SELECT NAME FROM SEQUENCES",
                                 "SELECT NAME FROM VIEWS"}));
    // The two table entries share one count, 2 rows plus 1 row making 3. The completion waits for
    // the view entry, the last of its kind, which is why it comes after the start line of the
    // sequences.
    EXPECT_EQ(Lines, QStringList({"1: Importing Tables...", "1: Importing Sequences...",
                                  "2: Importing Tables complete. 3 object(s) imported."}));
    EXPECT_EQ(TableNames(), QStringList({"A", "B", "V"}));
    // The run has to close the update it opens on the schema, or the schema would stay in its
    // updating state. The tests that end in an exception check the same.
    EXPECT_FALSE(Schema.IsUpdating());
}

// A * entry remembers only the names that the schema does not hold yet, and the - entry puts each
// of them in place of %s. OLD is known and is not asked for; NEW is. An answer for OLD is
// registered all the same, so that a wrong query would change its description instead of just
// failing.
TEST_F(ReverseEngineer, ListedNamesOfExistingTablesAreNotRemembered)
{
    Table("OLD")->SetDescription(QStringLiteral("kept"));
    Entries({"*TableDefs=SELECT NAME FROM TABLES",
             "-TableDefs=SELECT REMARK AS Description FROM TABLES WHERE NAME = '%s'"});
    Answer("SELECT NAME FROM TABLES", TResult{{{"NAME"}}, {{"OLD"}, {"NEW"}}});
    Answer("SELECT REMARK AS Description FROM TABLES WHERE NAME = 'OLD'",
           TResult{{{"Description"}}, {{"changed"}}});
    Answer("SELECT REMARK AS Description FROM TABLES WHERE NAME = 'NEW'",
           TResult{{{"Description"}}, {{"fresh"}}});
    Run();
    EXPECT_EQ(Sent, QStringList({"SELECT NAME FROM TABLES",
                                 "SELECT REMARK AS Description FROM TABLES WHERE NAME = 'NEW'"}));
    EXPECT_EQ(Schema.GetTableDefs()->Find(QStringLiteral("OLD"))->GetDescription(),
              QStringLiteral("kept"));
    // Listing adds nothing, so the new name finds no table to set.
    EXPECT_EQ(TableNames(), QStringList({"OLD"}));
    // There is no completion line, because listing names does not count as importing and the row
    // for NEW found nothing to change.
    EXPECT_EQ(Lines, QStringList({"1: Importing Tables..."}));
}

// A plain entry between the listing and the per-name entry clears the remembered names. NEW is
// forgotten once the sequences have run, so the last entry has no name to work on and sends
// nothing. Per-name entries must therefore follow their listing without a plain entry in between.
TEST_F(ReverseEngineer, AnEntryThatRunsOnceEmptiesTheNameList)
{
    Entries({"*TableDefs=SELECT NAME FROM TABLES", "Sequences=SELECT NAME FROM SEQUENCES",
             "-TableDefs=SELECT REMARK AS Description FROM TABLES WHERE NAME = '%s'"});
    Answer("SELECT NAME FROM TABLES", TResult{{{"NAME"}}, {{"NEW"}}});
    Answer("SELECT NAME FROM SEQUENCES", TResult{{{"Name"}}, {}});
    Run();
    EXPECT_EQ(Sent, QStringList({"SELECT NAME FROM TABLES", "SELECT NAME FROM SEQUENCES"}));
    EXPECT_EQ(Lines, QStringList({"1: Importing Tables...", "1: Importing Sequences..."}));
}

// The + mark also creates an object for each new name. " D_CODE " is trimmed before it is used,
// both as the name of the domain and in the next query. Columns whose alias is a property, here
// SQLFieldType and Size, set that property of the object the name stands for.
TEST_F(ReverseEngineer, AddedDomainsTakeTheirPropertiesByName)
{
    TDomain *existing = Schema.GetDomains()->Add();
    existing->SetName(QStringLiteral("D_OLD"));
    Entries({"+Domains=SELECT NAME FROM DOMAINS",
             "-Domains=SELECT TYPE AS SQLFieldType, LEN AS \"Size\" FROM DOMAINS WHERE NAME = "
             "'%s'"});
    Answer("SELECT NAME FROM DOMAINS", TResult{{{"NAME"}}, {{"D_OLD"}, {" D_CODE "}, {Null()}}});
    Answer("SELECT TYPE AS SQLFieldType, LEN AS \"Size\" FROM DOMAINS WHERE NAME = 'D_CODE'",
           TResult{{{"SQLFieldType"}, IntegerColumn("Size")}, {{"VARCHAR", 12}}});
    Run();
    // Two domains: the one from before and D_CODE. D_OLD is neither added again nor queried, so
    // its type stays empty.
    ASSERT_EQ(Schema.GetDomains()->Count(), 2);
    TDomain *added = Schema.GetDomains()->Find(QStringLiteral("D_CODE"));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetSQLFieldType(), QStringLiteral("VARCHAR"));
    EXPECT_EQ(added->GetSize(), 12);
    EXPECT_TRUE(existing->GetSQLFieldType().isEmpty());
    // The NULL name is no domain, and is said so.
    EXPECT_EQ(
        Lines.mid(1),
        QStringList({"-1: Importing Domains hase error:", "-1: A row without a name was skipped",
                     "2: Importing Domains complete. 1 object(s) imported, 1 "
                     "object(s) not read."}));
}

// With the path TableDefs.FieldDefs the first column finds the table and the second the field; the
// table must exist, but a field that does not is added. A name matches without regard to case or
// outer blanks, so "customer " reaches CUSTOMER.
TEST_F(ReverseEngineer, FieldRowsCreateMissingFieldsAndUpdateExistingOnes)
{
    Table("CUSTOMER", {"ID"});
    Entries({"TableDefs.FieldDefs=SELECT * FROM COLUMNS"});
    Answer("SELECT * FROM COLUMNS", TResult{{{"_Table"}, {"Name"}, {"SQLFieldType"}},
                                            {{"CUSTOMER", "ID", "INTEGER"},
                                             {"CUSTOMER", "NAME", "VARCHAR"},
                                             {"GHOST", "X", "INTEGER"},
                                             {"customer ", "id", "INT4"}}});
    Run();
    TTableDefinition *customer = Schema.GetTableDefs()->Find(QStringLiteral("CUSTOMER"));
    ASSERT_EQ(customer->GetFieldDefs()->Count(), 2);
    // The last row matched the field ID by "id" and then assigned its Name column, so the field
    // ends up with the spelling of the latest row. INT4 from the same row became INTEGER through
    // the synonyms.
    EXPECT_EQ(customer->GetFieldDefs()->GetItem(0)->GetName(), QStringLiteral("id"));
    EXPECT_EQ(customer->GetFieldDefs()->GetItem(0)->GetSQLFieldType(), QStringLiteral("INTEGER"));
    EXPECT_EQ(customer->GetFieldDefs()->GetItem(1)->GetName(), QStringLiteral("NAME"));
    EXPECT_EQ(customer->GetFieldDefs()->GetItem(1)->GetSQLFieldType(), QStringLiteral("VARCHAR"));
    EXPECT_EQ(TableNames(), QStringList({"CUSTOMER"}));
    // NAME is the only object counted. The two rows for ID changed a field that was already there,
    // and the row under GHOST is reported without creating a table for it.
    EXPECT_EQ(Lines.mid(1), QStringList({"-1: Importing Fields hase error:",
                                         "-1: X was skipped: it belongs to GHOST, which was not "
                                         "read",
                                         "2: Importing Fields complete. 1 object(s) imported, 1 "
                                         "object(s) not read."}));
}

// An integer column selects an item by its zero-based index instead of by name. Positions 1 and 0
// find B and A, whatever the order of the rows. An index beyond the end, a negative one or NULL
// matches nothing, so the row adds a field, provided it has a name.
TEST_F(ReverseEngineer, IntegerColumnsSelectItemsByPosition)
{
    Table("T", {"A", "B"});
    Entries({"TableDefs.FieldDefs=SELECT * FROM POSITIONS"});
    Answer("SELECT * FROM POSITIONS",
           TResult{{{"_Table"}, IntegerColumn("_Position"), {"Name"}, {"Description"}},
                   {{"T", 1, Null(), "second"},
                    {"T", 0, Null(), "first"},
                    {"T", 2, "C", "added"},
                    {"T", -1, "D", "added too"},
                    {"T", Null(), "E", "added as well"},
                    {"T", 7, Null(), "added without a name"}}});
    Run();
    TFieldDefinitions *fields = Schema.GetTableDefs()->Find(QStringLiteral("T"))->GetFieldDefs();
    // A and B were there, and C, D and E were added. The row with position 7 matches nothing and
    // has no name, so it is skipped and reported instead of becoming a sixth field.
    ASSERT_EQ(fields->Count(), 5);
    EXPECT_EQ(fields->GetItem(0)->GetDescription(), QStringLiteral("first"));
    EXPECT_EQ(fields->GetItem(1)->GetDescription(), QStringLiteral("second"));
    EXPECT_EQ(fields->GetItem(2)->GetDescription(), QStringLiteral("added"));
    EXPECT_EQ(fields->GetItem(3)->GetDescription(), QStringLiteral("added too"));
    EXPECT_EQ(fields->GetItem(4)->GetDescription(), QStringLiteral("added as well"));
    EXPECT_EQ(fields->GetItem(4)->GetName(), QStringLiteral("E"));
    EXPECT_TRUE(Lines.contains(QStringLiteral("-1: A row without a name was skipped")));
}

TEST_F(ReverseEngineer, PlacingNeedsACollectionAndAColumnPerStep)
{
    Table("T", {"A"});
    Entries({"TableDefs.FieldDefs=SELECT ONE_COLUMN", "TableDefs.Description=SELECT DESCRIBED"});
    // One column selects the table; no column is left for the field: the row
    // would add a table, to the collection of the last step taken, but one
    // without a name, which is skipped.
    Answer("SELECT ONE_COLUMN", TResult{{{"_Table"}}, {{"T"}}});
    // A property that holds no collection ends the path the same way.
    Answer("SELECT DESCRIBED", TResult{{{"_Table"}, {"Name"}}, {{"T", "U"}}});
    Run();
    // U comes from the second query. Its first column finds T, but Description is a text and holds
    // no items, so the next column is applied to the tables, the last collection reached, and adds
    // a table named U.
    EXPECT_EQ(TableNames(), QStringList({"T", "U"}));
    EXPECT_TRUE(Lines.contains(QStringLiteral("-1: A row without a name was skipped")));
    EXPECT_EQ(Schema.GetTableDefs()->Find(QStringLiteral("T"))->GetFieldDefs()->Count(), 1);
}

// A catalog row that would make an object without a name, or one under an
// object that was not read, is skipped with an error line; the rows beside
// it are read, and a row given twice makes one object.
TEST_F(ReverseEngineer, RowsWithoutANameOrOwnerAreSkippedAndReported)
{
    Table("T", {"A"});
    Entries({"TableDefs=SELECT * FROM TABLES", "TableDefs.FieldDefs=SELECT * FROM COLUMNS",
             "TableDefs.IndexDefs=SELECT * FROM INDEXES",
             "TableDefs.Triggers=SELECT * FROM TRIGGERS"});
    // An empty text, one of blanks and tabs, and NULL all count as no name. U is given twice: the
    // first row creates the table, the second finds it and replaces the description.
    Answer("SELECT * FROM TABLES", TResult{{{"Name"}, {"Description"}},
                                           {{"", "empty"},
                                            {" \t ", "blank"},
                                            {Null(), "null"},
                                            {"U", "read"},
                                            {"U", "read twice"}}});
    // Two rows fail for want of a field name, one for an unknown table and one for a NULL table
    // name. The repeated row for B finds the field the first one made, so T has A and B, and one
    // object counts as imported.
    Answer("SELECT * FROM COLUMNS", TResult{{{"_Table"}, {"Name"}, {"SQLFieldType"}},
                                            {{"T", "  ", "INTEGER"},
                                             {"GHOST", "X", "INTEGER"},
                                             {Null(), "Y", "INTEGER"},
                                             {"T", "B", "INTEGER"},
                                             {"T", "B", "INTEGER"},
                                             {"U", Null(), Null()}}});
    // Here the row without a name under T is kept, unlike in the other collections, but its table
    // must still be found. When both owner and name are blank the message cannot name anything and
    // says only that a row was skipped.
    Answer(
        "SELECT * FROM INDEXES",
        TResult{
            {{"_Table"}, {"Name"}},
            {{"GHOST", "IX"}, {"T", "IX_T"}, {"T", Null()}, {" \t ", "IX_BLANK"}, {" ", Null()}}});
    Answer("SELECT * FROM TRIGGERS",
           TResult{{{"_Table"}, {"Name"}}, {{"ghost", "TR"}, {"  ", "TR2"}, {"U", "TR_U"}}});
    Run();
    EXPECT_EQ(TableNames(), QStringList({"T", "U"}));
    TTableDefinition *t = Schema.GetTableDefs()->Find(QStringLiteral("T"));
    TTableDefinition *u = Schema.GetTableDefs()->Find(QStringLiteral("U"));
    EXPECT_EQ(u->GetDescription(), QStringLiteral("read twice"));
    ASSERT_EQ(t->GetFieldDefs()->Count(), 2);
    EXPECT_EQ(t->GetFieldDefs()->GetItem(1)->GetName(), QStringLiteral("B"));
    EXPECT_EQ(u->GetFieldDefs()->Count(), 0);
    // A key or index may be unnamed: the engine names it.
    ASSERT_EQ(t->GetIndexDefs()->Count(), 2);
    EXPECT_EQ(t->GetIndexDefs()->GetItem(0)->GetName(), QStringLiteral("IX_T"));
    ASSERT_EQ(u->GetTriggers()->Count(), 1);
    EXPECT_EQ(u->GetTriggers()->GetItem(0)->GetName(), QStringLiteral("TR_U"));
    // The heading line of the errors appears once per kind, ahead of its first error. Each kind
    // completes before the next starts, because no kind has a later entry. The owner is quoted as
    // the catalog spells it, hence GHOST in one message and ghost in another.
    EXPECT_EQ(Lines,
              QStringList({
                  "1: Importing Tables...",
                  "-1: Importing Tables hase error:",
                  "-1: A row without a name was skipped",
                  "-1: A row without a name was skipped",
                  "-1: A row without a name was skipped",
                  "2: Importing Tables complete. 1 object(s) imported, 3 object(s) not read.",
                  "1: Importing Fields...",
                  "-1: Importing Fields hase error:",
                  "-1: A row without a name was skipped",
                  "-1: X was skipped: it belongs to GHOST, which was not read",
                  "-1: Y was skipped: the object it belongs to has no name",
                  "-1: A row without a name was skipped",
                  "2: Importing Fields complete. 1 object(s) imported, 4 object(s) not read.",
                  "1: Importing Indices...",
                  "-1: Importing Indices hase error:",
                  "-1: IX was skipped: it belongs to GHOST, which was not read",
                  "-1: IX_BLANK was skipped: the object it belongs to has no name",
                  "-1: A row was skipped: the object it belongs to has no name",
                  "2: Importing Indices complete. 2 object(s) imported, 3 object(s) not read.",
                  "1: Importing Triggers...",
                  "-1: Importing Triggers hase error:",
                  "-1: TR was skipped: it belongs to ghost, which was not read",
                  "-1: TR2 was skipped: the object it belongs to has no name",
                  "2: Importing Triggers complete. 1 object(s) imported, 2 object(s) not read.",
              }));
    // Skipped rows are progress lines of kind -1. The application's error handler is not called
    // for them.
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
}

// A wrong path is an error of the profile, not of the data, so the exception reaches the caller.
// The path is only followed when there is a row to place, so this entry's query has been sent, but
// the one for the sequences has not.
TEST_F(ReverseEngineer, APathPartThatIsNoPropertyEndsTheRun)
{
    Table("T");
    Entries({"TableDefs.Columns=SELECT BAD", "Sequences=SELECT NAME FROM SEQUENCES"});
    Answer("SELECT BAD", TResult{{{"_Table"}, {"Name"}}, {{"T", "A"}}});
    Answer("SELECT NAME FROM SEQUENCES", TResult{{{"Name"}}, {{"S"}}});
    EXPECT_EQ(ErrorOf<EPropertyError>([this] { Run(); }),
              QStringLiteral("Property Columns does not exist"));
    EXPECT_EQ(Sent, QStringList({"SELECT BAD"}));
    // The update is closed on the way out of an exception too.
    EXPECT_FALSE(Schema.IsUpdating());
}

// An exception from the query callback costs only its own entry. It becomes a heading and a
// message line, and the run goes on with the sequences.
TEST_F(ReverseEngineer, AFailingQueryIsReportedAndTheNextEntryRuns)
{
    Table("T");
    Entries({"TableDefs.FieldDefs=SELECT * FROM MISSING", "Sequences=SELECT NAME FROM SEQUENCES"});
    Answer("SELECT NAME FROM SEQUENCES", TResult{{{"Name"}}, {{"S"}}});
    Run();
    EXPECT_EQ(Lines, QStringList({"1: Importing Fields...", "-1: Importing Fields hase error:",
                                  "-1: no such query: SELECT * FROM MISSING",
                                  "2: Importing Fields complete. 0 object(s) imported.",
                                  "1: Importing Sequences...",
                                  "2: Importing Sequences complete. 1 object(s) imported."}));
    EXPECT_NE(Schema.GetSequences()->Find(QStringLiteral("S")), nullptr);
}

// The query for A has no registered answer and raises, yet B is still asked for and gets its
// description. The error is caught per name, not around the whole list.
TEST_F(ReverseEngineer, AFailingQueryOfOneNameLeavesTheOtherNames)
{
    Entries({"+TableDefs=SELECT NAME FROM TABLES",
             "-TableDefs=SELECT REMARK AS Description FROM T WHERE N = '%s'"});
    Answer("SELECT NAME FROM TABLES", TResult{{{"NAME"}}, {{"A"}, {"B"}}});
    Answer("SELECT REMARK AS Description FROM T WHERE N = 'B'",
           TResult{{{"Description"}}, {{"b"}}});
    Run();
    EXPECT_EQ(Schema.GetTableDefs()->Find(QStringLiteral("B"))->GetDescription(),
              QStringLiteral("b"));
    EXPECT_TRUE(Lines.contains(QStringLiteral("-1: Importing Tables hase error:")));
    EXPECT_EQ(Lines.last(), QStringLiteral("2: Importing Tables complete. 1 object(s) imported."));
}

TEST_F(ReverseEngineer, FieldMapAndValueMapTranslateColumnsAndValues)
{
    Table("T", {"A", "B"});
    // A key is the path followed by the column as the catalog names it; the value is the column
    // name the rest of the import works with, whether a property or a placing column such as
    // _Table.
    Add(Profile.GetInfoSchemaFieldMap(),
        {"TableDefs.FieldDefs.NULL_FLAG=Required", "TableDefs.FieldDefs.TABLE_NAME=_Table",
         "TableDefs.FieldDefs.FIELD_NAME=Name"});
    // A key here is the path, the property and the value read. The property is the name after the
    // field map was applied, so it is Required and not NULL_FLAG.
    Add(Profile.GetInfoSchemaValueMap(), {"TableDefs.FieldDefs.Required.1=True",
                                          "TableDefs.FieldDefs.SQLFieldType.INTEGER=VARCHAR"});
    Entries({"TableDefs.FieldDefs=SELECT * FROM COLUMNS"});
    // A has 1, which becomes True through the value map. B has NULL, which sets nothing and leaves
    // Required at false.
    Answer("SELECT * FROM COLUMNS",
           TResult{{{"TABLE_NAME"}, {"FIELD_NAME"}, IntegerColumn("NULL_FLAG"), {"SQLFieldType"}},
                   {{"T", "A", 1, "INTEGER"}, {"T", "B", Null(), "INT4"}}});
    Run();
    EXPECT_TRUE(Field("T", "A")->GetRequired());
    EXPECT_FALSE(Field("T", "B")->GetRequired());
    // A supported type goes through the value map; an unsupported one is
    // replaced by its synonym, the value map left out.
    EXPECT_EQ(Field("T", "A")->GetSQLFieldType(), QStringLiteral("VARCHAR"));
    // INT4 turns into INTEGER and stays so. If the value map were applied after the synonym as
    // well, this would be VARCHAR.
    EXPECT_EQ(Field("T", "B")->GetSQLFieldType(), QStringLiteral("INTEGER"));
    // A column that was renamed must not also be kept under its catalog name among the extra
    // properties.
    EXPECT_TRUE(Field("T", "A")->GetProps()->Values(QStringLiteral("NULL_FLAG")).isEmpty());
}

// The import must not lose a type it does not know: the text is taken over, and neither a line nor
// an error is needed for it.
TEST_F(ReverseEngineer, UnsupportedTypesWithoutSynonymStayAsTheyAre)
{
    Table("T", {"A"});
    Entries({"TableDefs.FieldDefs=SELECT * FROM COLUMNS"});
    Answer("SELECT * FROM COLUMNS",
           TResult{{{"_Table"}, {"Name"}, {"SQLFieldType"}}, {{"T", "A", "GEOMETRY"}}});
    Run();
    EXPECT_EQ(Field("T", "A")->GetSQLFieldType(), QStringLiteral("GEOMETRY"));
}

// The brackets are set aside, the element type goes through the synonyms, and the brackets are put
// back, so INT4[] becomes INTEGER[]. Without this INT4[] would be looked up as a whole and stay as
// it is.
TEST_F(ReverseEngineer, ArrayTypesMapTheirElementType)
{
    Table("T", {"A", "B", "C"});
    Entries({"TableDefs.FieldDefs=SELECT * FROM COLUMNS"});
    Answer("SELECT * FROM COLUMNS",
           TResult{{{"_Table"}, {"Name"}, {"SQLFieldType"}},
                   {{"T", "A", "INT4[]"}, {"T", "B", "INTEGER[]"}, {"T", "C", "GEOMETRY[][]"}}});
    Run();
    EXPECT_EQ(Field("T", "A")->GetSQLFieldType(), QStringLiteral("INTEGER[]"));
    EXPECT_EQ(Field("T", "B")->GetSQLFieldType(), QStringLiteral("INTEGER[]"));
    EXPECT_EQ(Field("T", "C")->GetSQLFieldType(), QStringLiteral("GEOMETRY[][]"));
}

// The IBFieldType column holds a code, and the columns starting with _IB supply the parts of the
// type text. Code 37 with size 20 gives VARCHAR(20), leaving out the character set, which is
// written only for blobs. "NONE   " is trimmed before it is recognised, and a negative scale keeps
// its sign.
TEST_F(ReverseEngineer, TypeCodesBecomeTypeTexts)
{
    Table("T", {"V", "B", "N"});
    Entries({"TableDefs.FieldDefs=SELECT * FROM FIELDS"});
    Answer("SELECT * FROM FIELDS",
           TResult{{{"_Table"},
                    {"Name"},
                    IntegerColumn("IBFieldType"),
                    IntegerColumn("_IBSubType"),
                    {"_IBCharSet"},
                    IntegerColumn("_IBSegLen"),
                    IntegerColumn("_IBSize"),
                    IntegerColumn("_IBPrecision"),
                    IntegerColumn("_IBScale")},
                   {{"T", "V", 37, 0, "UTF8", Null(), 20, Null(), 0},
                    {"T", "B", 261, 1, "NONE   ", Null(), Null(), Null(), Null()},
                    {"T", "N", 16, 1, Null(), Null(), Null(), 18, -2}}});
    Run();
    EXPECT_EQ(Field("T", "V")->GetSQLFieldType(), QStringLiteral("VARCHAR(20)"));
    EXPECT_EQ(Field("T", "B")->GetSQLFieldType(), QStringLiteral("BLOB SUB_TYPE 1"));
    EXPECT_EQ(Field("T", "N")->GetSQLFieldType(), QStringLiteral("NUMERIC(18, -2)"));
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
}

// The cases fix which parts are written. A size wins over precision and scale, but a blob ignores
// it. The character set NONE is left out in any case of letters. A scale of 0 is dropped, and so
// is a precision of 0, while an empty precision with a scale of 3 leaves its place open, as in "(,
// 3)". An unknown code gives no type name, so only the size remains.
TEST_F(ReverseEngineer, TypeTextRules)
{
    const struct
    {
        QStringList Arguments; // code, sub type, character set, segment, size, precision, scale
        QString Text;
    } cases[] = {
        {{"37", "", "", "", "20", "", ""}, "VARCHAR(20)"},
        {{"37", "", "", "", "20", "9", "2"}, "VARCHAR(20)"},
        {{"261", "1", "NONE", "", "8", "", ""}, "BLOB SUB_TYPE 1"},
        {{"261", "1", "none", "80", "", "", ""}, "BLOB SUB_TYPE 1 SEGMENT SIZE 80"},
        {{"261", "", "UTF8", "", "", "", ""}, "BLOB CHARACTER SET UTF8"},
        {{"261", "0", "", "", "", "", ""}, "BLOB SUB_TYPE 0"},
        {{"16", "", "", "", "", "18", "2"}, "NUMERIC(18, 2)"},
        {{"16", "", "", "", "", "18", "0"}, "NUMERIC(18)"},
        {{"16", "", "", "", "", "0", "0"}, "NUMERIC"},
        {{"16", "", "", "", "", "", "3"}, "NUMERIC(, 3)"},
        {{"8", "", "", "", "", "", ""}, "INTEGER"},
        {{"999", "", "", "", "4", "", ""}, "(4)"},
    };
    // All cases share one check, so the trace is what tells which arguments failed.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Arguments.join(u',').toStdString());
        const QStringList &a = c.Arguments;
        EXPECT_EQ(InfoSchemaTypeText(Profile, a[0], a[1], a[2], a[3], a[4], a[5], a[6]), c.Text);
    }
}

// A type code can only be translated when all its auxiliary columns are in the dataset, even those
// that would be NULL. The answer has _IBSize but no _IBSubType, and the failed lookup ends the run
// instead of being handled like a refused value. A profile's query must therefore select the full
// set.
TEST_F(ReverseEngineer, AMissingAuxiliaryColumnEndsTheRun)
{
    Table("T", {"V"});
    Entries({"TableDefs.FieldDefs=SELECT * FROM FIELDS", "Sequences=SELECT NAME FROM SEQUENCES"});
    Answer("SELECT * FROM FIELDS",
           TResult{{{"_Table"}, {"Name"}, IntegerColumn("IBFieldType"), IntegerColumn("_IBSize")},
                   {{"T", "V", 37, 20}}});
    EXPECT_EQ(ErrorOf<EDatabaseError>([this] { Run(); }),
              QStringLiteral("Field '_IBSubType' not found"));
    EXPECT_EQ(Sent, QStringList({"SELECT * FROM FIELDS"}));
    EXPECT_FALSE(Schema.IsUpdating());
}

// The columns IBDefaultExpression and IBCheck fill the properties DefaultExpression and Check
// after their keyword is removed. For B the outer blanks, the lower-case keyword and one pair of
// parentheses go, leaving '(x)', where the inner parentheses are part of a string.
TEST_F(ReverseEngineer, DefaultsAndChecksLoseTheirKeywordAndParentheses)
{
    Table("T", {"A", "B"});
    Entries({"TableDefs.FieldDefs=SELECT * FROM DEFAULTS",
             "TableDefs.Constraints=SELECT * FROM CHECKS"});
    Answer("SELECT * FROM DEFAULTS",
           TResult{{{"_Table"}, {"Name"}, {"IBDefaultExpression"}},
                   {{"T", "A", "DEFAULT 0"}, {"T", "B", "  default ('(x)') "}}});
    Answer("SELECT * FROM CHECKS",
           TResult{{{"_Table"}, {"Name"}, {"IBCheck"}}, {{"T", "CK_A", "CHECK (A > 0)"}}});
    Run();
    EXPECT_EQ(Field("T", "A")->GetDefaultExpression(), QStringLiteral("0"));
    EXPECT_EQ(Field("T", "B")->GetDefaultExpression(), QStringLiteral("'(x)'"));
    TTableConstraint *check =
        Schema.GetTableDefs()->Find(QStringLiteral("T"))->GetConstraints()->Find("CK_A");
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->GetCheck(), QStringLiteral("A > 0"));
}

// The keyword goes only as a whole word at the start, in any case of letters, so DEFAULT_VALUE
// stays. Then one pair of parentheses goes, if the first one closes at the very end: ((1)) becomes
// (1), while (1) + (2) stays whole. Parentheses inside quotes are not counted, so A = ')' comes
// out complete. In "(DEFAULT)" the keyword is not at the start, so only the parentheses go.
TEST_F(ReverseEngineer, StrippingKeywordsAndParentheses)
{
    const struct
    {
        QString Value;
        QString Keyword;
        QString Result;
    } cases[] = {
        {"DEFAULT 0", "DEFAULT", "0"},
        {"default(1)", "DEFAULT", "1"},
        {"DEFAULT ( 'a' )", "DEFAULT", "'a'"},
        {"DEFAULT ((1))", "DEFAULT", "(1)"},
        {"DEFAULT (1) + (2)", "DEFAULT", "(1) + (2)"},
        {"DEFAULT ')' || (1)", "DEFAULT", "')' || (1)"},
        {"DEFAULT '('", "DEFAULT", "'('"},
        {"DEFAULT_VALUE", "DEFAULT", "DEFAULT_VALUE"},
        {"(DEFAULT)", "DEFAULT", "DEFAULT"},
        {"CHECK ((A > 0) AND (B > 0))", "CHECK", "(A > 0) AND (B > 0)"},
        {"CHECK (A = ')')", "CHECK", "A = ')'"},
        {"CHECK", "CHECK", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Value.toStdString());
        EXPECT_EQ(StripKeywordAndParentheses(c.Value, c.Keyword), c.Result);
    }
}

// Each row describes one parameter. AddParam gives the key, and the _IBParam columns are put
// together into one text that is stored under that key among the procedure's extra properties, so
// that no row overwrites another.
TEST_F(ReverseEngineer, ProcedureParametersCollectUnderTheirNumber)
{
    TStoredProcDefinition *existing = Schema.GetStoredProcs()->Add();
    existing->SetName(QStringLiteral("P"));
    Entries({"+StoredProcs=SELECT NAME FROM PROCEDURES",
             "-StoredProcs=SELECT * FROM PARAMS WHERE PROC = '%s'"});
    Answer("SELECT NAME FROM PROCEDURES", TResult{{{"NAME"}}, {{"P"}, {"Q"}}});
    Answer("SELECT * FROM PARAMS WHERE PROC = 'Q'",
           TResult{{{"AddParam"},
                    {"_IBParamName"},
                    {"_IBParamSrc"},
                    {"_IBParamCharSet"},
                    IntegerColumn("_IBParamType"),
                    IntegerColumn("_IBSubType"),
                    IntegerColumn("_IBParamSegLen"),
                    IntegerColumn("_IBParamSize"),
                    IntegerColumn("_IBParamPrecision"),
                    IntegerColumn("_IBParamScale")},
                   {{"PARAM0", "ID ", "RDB$12", Null(), 8, 0, Null(), Null(), 0, 0},
                    {"PARAM1", "CODE", "D_CODE", "UTF8", 37, 0, Null(), 10, Null(), 0},
                    {"PARAM2", "NOTE", Null(), "UTF8", 37, 0, Null(), 30, Null(), 0}}});
    Run();
    // One listing and one query for Q. P was in the schema already, so it is not remembered and
    // stays without parameters.
    EXPECT_EQ(Sent.size(), 2);
    TStoredProcDefinition *added = Schema.GetStoredProcs()->Find(QStringLiteral("Q"));
    ASSERT_NE(added, nullptr);
    // The source RDB$12 is not used as a type name; the type is built from code 8 instead. The
    // name loses its trailing blank, and the zero precision and scale add nothing.
    EXPECT_EQ(added->GetProps()->Values(QStringLiteral("PARAM0")), QStringLiteral("ID INTEGER"));
    // With a domain as source, its name stands for the type and the character set follows it. The
    // size of 10 is not written.
    EXPECT_EQ(added->GetProps()->Values(QStringLiteral("PARAM1")),
              QStringLiteral("CODE D_CODE UTF8"));
    // Without a source the text comes from the type code and size alone, and the character set is
    // left out here.
    EXPECT_EQ(added->GetProps()->Values(QStringLiteral("PARAM2")),
              QStringLiteral("NOTE VARCHAR(30)"));
    EXPECT_TRUE(existing->GetProps()->Text().isEmpty());
}

// The source of a routine keeps its leading blank, its tab and the blank after END, as trimming
// would change the code; only the line breaks are made uniform. The last line break in the
// expected text comes from reading the definition as a list of lines, where each line is ended. A
// description of blanks only, by contrast, leaves the property empty.
TEST_F(ReverseEngineer, DefinitionsKeepTheirBlanksAndGetUniformLineBreaks)
{
    Entries({"StoredProcs=SELECT * FROM PROCEDURES"});
    Answer("SELECT * FROM PROCEDURES",
           TResult{{{"Name"}, TextColumn("Definition"), {"Description"}},
                   {{"P", " CREATE PROCEDURE P\nAS\rBEGIN\tEXIT;\r\nEND ", "  "}}});
    Run();
    TStoredProcDefinition *procedure = Schema.GetStoredProcs()->Find(QStringLiteral("P"));
    ASSERT_NE(procedure, nullptr);
    EXPECT_EQ(procedure->GetDefinition()->Text(),
              QStringLiteral(" CREATE PROCEDURE P\r\nAS\r\nBEGIN\tEXIT;\r\nEND \r\n"));
    EXPECT_TRUE(procedure->GetDescription().isEmpty());
    EXPECT_TRUE(procedure->GetProps()->Text().isEmpty());
}

// A CR, an LF and a CR LF pair each make one break, but LF followed by CR makes two, which gives
// the empty line between d and e. Other control characters below the blank turn into a blank,
// apart from the tab. The character 0x7f and letters outside ASCII stay as they are.
TEST_F(ReverseEngineer, LineBreakRules)
{
    EXPECT_EQ(UniformLineBreaks(QStringLiteral("a\rb\nc\r\nd\n\re\r\r")),
              QStringLiteral("a\r\nb\r\nc\r\nd\r\n\r\ne\r\n\r\n"));
    EXPECT_EQ(UniformLineBreaks(QStringLiteral("\tx\x01y\x1f")), QStringLiteral("\tx y "));
    EXPECT_EQ(UniformLineBreaks(QStringLiteral("ä€\x7f")), QStringLiteral("ä€\x7f"));
}

// "perhaps" cannot be turned into a Boolean, so assigning it raises. That error goes to the
// handler for this one column, and Description, which comes after it in the row, is still set.
TEST_F(ReverseEngineer, ARefusedValueGoesToTheErrorHandlerAndTheNextColumnFollows)
{
    Table("T", {"A"});
    Entries({"TableDefs.FieldDefs=SELECT * FROM COLUMNS"});
    Answer("SELECT * FROM COLUMNS", TResult{{{"_Table"}, {"Name"}, {"Required"}, {"Description"}},
                                            {{"T", "A", "perhaps", "noted"}}});
    Run();
    EXPECT_EQ(Errors, QStringList({"\"perhaps\" is invalid value for property \"Required\" of "
                                   "object Field"}));
    EXPECT_EQ(Field("T", "A")->GetDescription(), QStringLiteral("noted"));
    // Without a handler the error is dropped.
    Context.ApplicationErrorHandler = nullptr;
    Run();
    // The second run meets the same bad value, but with no handler nothing is recorded and nothing
    // is raised, so the count stays at 1.
    EXPECT_EQ(Errors.size(), 1);
}

TEST_F(ReverseEngineer, EachRunReportsToTheContextItWasGiven)
{
    Table("T", {"A"});
    Entries({"TableDefs.FieldDefs=SELECT * FROM COLUMNS", "Sequences=SELECT * FROM MISSING"});
    Answer("SELECT * FROM COLUMNS",
           TResult{{{"_Table"}, {"Name"}, {"Required"}}, {{"T", "A", "perhaps"}}});
    QStringList otherLines;
    QStringList otherErrors;
    // The fixture's own context is not passed here, so its lists must still be empty afterwards.
    Run(Recording(otherLines, otherErrors));
    // The fields have no completion line: the only row changes a field that was there, and a
    // refused value goes to the handler without counting as an error line. The failed query for
    // the sequences does bring one, with 0 objects.
    const QStringList lines = {
        "1: Importing Fields...", "1: Importing Sequences...",
        "-1: Importing Sequences hase error:", "-1: no such query: SELECT * FROM MISSING",
        "2: Importing Sequences complete. 0 object(s) imported."};
    const QStringList errors = {
        "\"perhaps\" is invalid value for property \"Required\" of object Field"};
    EXPECT_EQ(otherLines, lines);
    EXPECT_EQ(otherErrors, errors);
    EXPECT_TRUE(Lines.isEmpty());
    EXPECT_TRUE(Errors.isEmpty());

    // A run inside another one (a worker's import while a window imports)
    // keeps to its own context too.
    QStringList innerLines;
    QStringList innerErrors;
    // The inner schema gets the same table and field as the outer one, so both runs must give the
    // same lines and errors and can be compared with the same lists.
    TDatabaseSchema inner;
    TTableDefinition *innerTable = inner.GetTableDefs()->Add();
    innerTable->SetName(QStringLiteral("T"));
    innerTable->GetFieldDefs()->Add()->SetName(QStringLiteral("A"));
    // Starts a complete inner run while the outer one waits for its first query. If the context
    // were kept in shared state, the inner run would replace it and the outer run's later lines
    // would land in the wrong lists.
    const TInfoSchemaQueryEvent outerQuery = [&](const QString &SQL) {
        // Only this query starts the inner run, and that run uses the plain Query, so the nesting
        // happens once and goes no deeper.
        if (SQL == QLatin1String("SELECT * FROM COLUMNS"))
            ReverseEngineerSchema(
                Profile, &inner, [this](const QString &Inner) { return Query(Inner); },
                Recording(innerLines, innerErrors));
        return Query(SQL);
    };
    ReverseEngineerSchema(Profile, &Schema, outerQuery, Context);
    EXPECT_EQ(Lines, lines);
    EXPECT_EQ(Errors, errors);
    EXPECT_EQ(innerLines, lines);
    EXPECT_EQ(innerErrors, errors);
}

// Each %s in the entry is replaced, and an inserted name is not searched again, so the table named
// 50%s keeps its own %s. Other percent signs, as in "5 % 3" or 'SYS%', pass through. The
// apostrophe of O'Brien is doubled inside the query, while the table in the schema has it once.
TEST_F(ReverseEngineer, NamesAreEscapedInQueriesAndOtherPercentSignsStay)
{
    Entries({"+TableDefs=SELECT NAME FROM TABLES WHERE NAME NOT LIKE 'SYS%'",
             "-TableDefs=SELECT 100 * 5 % 3 AS Description FROM T WHERE NAME = '%s' OR ALIAS = "
             "'%s'"});
    Answer("SELECT NAME FROM TABLES WHERE NAME NOT LIKE 'SYS%'",
           TResult{{{"NAME"}}, {{"O'Brien"}, {"50%s"}}});
    Answer("SELECT 100 * 5 % 3 AS Description FROM T WHERE NAME = 'O''Brien' OR ALIAS = "
           "'O''Brien'",
           TResult{{{"Description"}}, {{"quoted"}}});
    Answer("SELECT 100 * 5 % 3 AS Description FROM T WHERE NAME = '50%s' OR ALIAS = '50%s'",
           TResult{{{"Description"}}, {{"percent"}}});
    Run();
    EXPECT_EQ(Schema.GetTableDefs()->Find(QStringLiteral("O'Brien"))->GetDescription(),
              QStringLiteral("quoted"));
    EXPECT_EQ(Schema.GetTableDefs()->Find(QStringLiteral("50%s"))->GetDescription(),
              QStringLiteral("percent"));
    // A query built differently would not be among the answers and would leave error lines, so an
    // empty filter confirms the exact texts.
    EXPECT_EQ(Lines.filter(QStringLiteral("-1:")), QStringList());

    // The profile's own quote character is the one doubled.
    Schema.Clear();
    // Both the schema and the record start afresh. With the tables still in the schema the listing
    // would find no new names, and no per-name query would be sent.
    Sent.clear();
    Add(Profile.GetEngineProps(), {"QuoteChar=\""});
    Run();
    // No answer is registered for this text, so the run merely reports it; the test looks only at
    // what was sent.
    EXPECT_TRUE(Sent.contains(QStringLiteral(
        "SELECT 100 * 5 % 3 AS Description FROM T WHERE NAME = 'O'Brien' OR ALIAS = 'O'Brien'")));
}

// The schema itself has no collection of triggers, as they belong to tables. The listing is sent,
// but without a collection no name can be judged new, so none is remembered and the per-name entry
// sends nothing.
TEST_F(ReverseEngineer, NamesWithoutCollectionAreNotRemembered)
{
    Entries({"*Triggers=SELECT NAME FROM TRIGGERS", "-Triggers=SELECT 1 WHERE '%s' = ''"});
    Answer("SELECT NAME FROM TRIGGERS", TResult{{{"NAME"}}, {{"TR"}}});
    Run();
    EXPECT_EQ(Sent, QStringList({"SELECT NAME FROM TRIGGERS"}));
}

// A profile that parses "CREATE TABLE" statements, for the entries that hand
// catalog texts to the DDL parser.
class ReverseEngineerParsing : public ReverseEngineer
{
protected:
    // The base constructor has already filled in types and synonyms; this adds just enough grammar
    // for the parser. A table is a name with a list of fields separated by commas, and <Size>
    // takes the length of a VARCHAR. Text after the closing parenthesis is not covered, which the
    // test of a text that does not parse relies on.
    ReverseEngineerParsing()
    {
        Add(Profile.GetStatements(),
            {"table.create=CREATE TABLE <Name> (<*field|,>)", "field.create=<Name> <sqldatatype>",
             "datatype.INTEGER=INTEGER", "datatype.VARCHAR=VARCHAR(<Size>)"});
    }
};

// With ? each row holds a complete statement, and the parser creates the table and its fields. The
// only column is taken as the text, whatever its name. VARCHAR(10) goes through the datatype
// pattern, so the length arrives as a Size of 10.
TEST_F(ReverseEngineerParsing, TextsOfAWholeCatalogAreParsed)
{
    Entries({"?TableDefs=SELECT DDL FROM SCRIPT"});
    Answer("SELECT DDL FROM SCRIPT", TResult{{TextColumn("DDL")},
                                             {{"CREATE TABLE A (X INTEGER, Y VARCHAR(10))"},
                                              {"CREATE TABLE B (Z INTEGER)"}}});
    Run();
    EXPECT_EQ(TableNames(), QStringList({"A", "B"}));
    EXPECT_EQ(Field("A", "Y")->GetSize(), 10);
    EXPECT_EQ(Lines.last(), QStringLiteral("2: Importing Tables complete. 2 object(s) imported."));
}

// A column named _DovParse_ is used even when it is short. Otherwise a string column counts as
// text from a size of 129, and 128 is still too short, unless it is the only column. In the first
// two queries the Name value "ignored" creates no table, because the statement names it.
TEST_F(ReverseEngineerParsing, TheTextColumnIsNamedOrLongOrTheOnlyOne)
{
    Entries({"?TableDefs=SELECT NAMED", "?TableDefs=SELECT LONG", "?TableDefs=SELECT SHORT"});
    Answer("SELECT NAMED", TResult{{{"Name"}, {"_DovParse_", TFieldType::ftString, 20}},
                                   {{"ignored", "CREATE TABLE A (X INTEGER)"}}});
    Answer("SELECT LONG", TResult{{{"Name"}, {"Source", TFieldType::ftString, 129}},
                                  {{"ignored", "CREATE TABLE B (X INTEGER)"}}});
    // No text column: the rows are placed by the path instead.
    Answer("SELECT SHORT", TResult{{{"Name"}, {"Source", TFieldType::ftString, 128}},
                                   {{"C", "CREATE TABLE D (X INTEGER)"}}});
    Run();
    EXPECT_EQ(TableNames(), QStringList({"A", "B", "C"}));
    // The row was placed by its path, so the table is C and D is never created. Source is not a
    // property of a table, so its value is kept among the extra properties under the column's
    // name.
    EXPECT_EQ(Schema.GetTableDefs()->Find(QStringLiteral("C"))->GetProps()->Values("Source"),
              QStringLiteral("CREATE TABLE D (X INTEGER)"));
}

// The listing does two things here: it remembers NEW by its NAME value and parses the text beside
// it, which creates the table LISTED. The $ entry then fetches and parses the text for NEW. It
// leaves the remembered names alone, so the - entry that follows can use them again.
TEST_F(ReverseEngineerParsing, TextsOfNewNamesAreParsedOncePerName)
{
    Table("OLD");
    Entries({"*TableDefs=SELECT NAME, SOURCE AS \"_DovParse_\" FROM LISTED",
             "$TableDefs=SELECT SOURCE FROM TABLES WHERE NAME = '%s'",
             "-TableDefs=SELECT REMARK AS Description FROM TABLES WHERE NAME = '%s'"});
    Answer("SELECT NAME, SOURCE AS \"_DovParse_\" FROM LISTED",
           TResult{{{"NAME"}, TextColumn("_DovParse_")},
                   {{"OLD", Null()}, {"NEW", "CREATE TABLE LISTED (X INTEGER)"}}});
    Answer("SELECT SOURCE FROM TABLES WHERE NAME = 'NEW'",
           TResult{{TextColumn("SOURCE")}, {{"CREATE TABLE NEW (X INTEGER)"}}});
    Answer("SELECT REMARK AS Description FROM TABLES WHERE NAME = 'NEW'",
           TResult{{{"Description"}}, {{"fresh"}}});
    Run();
    // The listing, one query for the text of NEW and one for its description. None is sent for
    // OLD.
    EXPECT_EQ(Sent.size(), 3);
    EXPECT_EQ(TableNames(), QStringList({"OLD", "LISTED", "NEW"}));
    EXPECT_NE(Field("NEW", "X"), nullptr);
    EXPECT_EQ(Schema.GetTableDefs()->Find(QStringLiteral("NEW"))->GetDescription(),
              QStringLiteral("fresh"));
    EXPECT_EQ(Lines, QStringList({"1: Importing Tables...",
                                  "2: Importing Tables complete. 4 object(s) imported."}));
}

// Three entries work in turn. The ? entry parses what it can and remembers the object whose text
// failed, the plain entry makes sure that both tables exist, and the & entry places only rows for
// the failed object. Without that limit, catalog rows would be laid over a table already read from
// its text.
TEST_F(ReverseEngineerParsing, ATextThatDoesNotParseNamesItsObjectAndTheCatalogStandsIn)
{
    Entries(
        {"?TableDefs=SELECT DDL", "TableDefs=SELECT NAMES", "&TableDefs.FieldDefs=SELECT FIELDS"});
    Answer("SELECT DDL", TResult{{{"Name"}, TextColumn("_DovParse_")},
                                 {{"A", "CREATE TABLE A (X INTEGER)"},
                                  {"B", "CREATE TABLE B (X INTEGER) WITH SOMETHING UNKNOWN"}}});
    Answer("SELECT NAMES", TResult{{{"Name"}}, {{"A"}, {"B"}}});
    // Only the rows of the table whose text was not read are placed.
    Answer("SELECT FIELDS",
           TResult{{{"_Table"}, {"Name"}, {"_Object"}}, {{"A", "Y", "A"}, {"B", "X", "B"}}});
    const int notRead = ReverseEngineerSchema(
        Profile, &Schema, [this](const QString &SQL) { return Query(SQL); }, Context);
    // The returned number is the count of objects not read, here only B, whose text has words
    // after the closing parenthesis.
    EXPECT_EQ(notRead, 1);
    EXPECT_EQ(TableNames(), QStringList({"A", "B"}));
    // The row for A is ignored, because A was read from its text; X of B can only come from the
    // catalog row.
    EXPECT_EQ(Field("A", "Y"), nullptr);
    EXPECT_NE(Field("B", "X"), nullptr);
    // Ends the test here if lines are lacking, since the accesses by index below need four of
    // them.
    ASSERT_GE(Lines.size(), 4);
    EXPECT_EQ(Lines.at(1), QStringLiteral("-1: Importing Tables hase error:"));
    EXPECT_TRUE(Lines.at(2).startsWith(QStringLiteral("-1: B could not be read: ")))
        << Lines.at(2).toStdString();
    EXPECT_EQ(Lines.at(3), QStringLiteral("2: Importing Tables complete. 1 object(s) imported, "
                                          "1 object(s) not read."));
}

// An entry marked ! changes nothing in the schema. Each row describes an object that cannot be
// held, and it becomes an error line and counts as not read, so the caller learns from the result
// that the import is incomplete.
TEST_F(ReverseEngineer, ObjectsWithoutAPlaceInTheSchemaAreNamedAndCounted)
{
    Entries({"!Objects=SELECT LEFT"});
    Answer("SELECT LEFT", TResult{{{"D"}}, {{"Materialized view mv"}, {"Aggregate total"}}});
    const int notRead = ReverseEngineerSchema(
        Profile, &Schema, [this](const QString &SQL) { return Query(SQL); }, Context);
    EXPECT_EQ(notRead, 2);
    EXPECT_EQ(Lines,
              QStringList({"1: Importing Objects...", "-1: Importing Objects hase error:",
                           "-1: Materialized view mv left out: the schema has no such object",
                           "-1: Aggregate total left out: the schema has no such object",
                           "2: Importing Objects complete. 0 object(s) imported, 2 object(s) "
                           "not read."}));
}

// Known parts are matched in any case of letters, and a deeper part can share a caption, as
// IndexFields does with Indices. A dot at the end is ignored, but an empty part in the middle ends
// the search, so "TableDefs..FieldDefs" gives Tables. When the last part is unknown the path is
// returned as it is, as for "TableDefs.Other".
TEST(InfoSchemaCaption, LastPartOfThePathNamesTheObjects)
{
    const struct
    {
        QString Path;
        QString Caption;
    } cases[] = {
        {"Domains", "Domains"},
        {"sequences", "Sequences"},
        {"TableDefs", "Tables"},
        {"TableDefs.FieldDefs", "Fields"},
        {"TableDefs.IndexDefs", "Indices"},
        {"TableDefs.IndexDefs.IndexFields", "Indices"},
        {"TableDefs.Constraints", "Constraints"},
        {"TableDefs.TRIGGERS", "Triggers"},
        {"Relationships", "Relations"},
        {"ViewDefs", "Views"},
        {"StoredProcs", "Stored procedures"},
        {"CustomObjects", "Custom Objects"},
        {"TableDefs.FieldDefs.", "Fields"},
        {"TableDefs..FieldDefs", "Tables"},
        {"Modules", "Modules"},
        {"TableDefs.Other", "TableDefs.Other"},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Path.toStdString());
        EXPECT_EQ(GetInfoSchemaCaption(c.Path), c.Caption);
    }
}

} // namespace
