/*
 * Feeds SQL scripts to the DDL parser, mostly under a small engine profile whose statement
 * templates are written in the tests, and checks what is built and reported. A test registers its
 * templates, then calls Parse, which fills the fixture's Schema and records the parser's callbacks
 * in Events; the lookups for errors, skipped statements, tables and bodies read from those two.
 * Templates must be in place before Parse runs. The later tests write a whole schema as a script,
 * read it back and compare, then parse cut and randomly damaged copies of that script to show that
 * the run reaches its end.
 */
#include "rtl/text/exceptions.h"
#include "schema/ddl/ddlparser.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/compareitem.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "tests/support/madeupengine.h"
#include "tests/support/printers.h"
#include "tests/support/schemabuilder.h"
#include "tests/support/schemadifferences.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// One call of the parser's callback, kept in the order of arrival. The progress test reads Percent
// from the pkProgress events; the error and message tests go by Kind and Text.
struct Event
{
    int Kind;
    QString Text;
    int Percent;
};

// A profile of a made-up engine "T": names in double quotes, ";" as the
// delimiter, and the statements each test adds.
class DDLParser : public TMadeUpEngineTest
{
protected:
    // These lines are the engine settings that the tests here start from. A test that clears the
    // engine properties has to give again whatever it needs, since nothing restores them
    // afterwards.
    DDLParser()
        : TMadeUpEngineTest({QStringLiteral("EngineName=T"), QStringLiteral("EncloseNames=\""),
                             QStringLiteral("ExpressionFields=Check,ComputeAs"),
                             QStringLiteral("StatementFields=Definition")})
    {}
    // Tables with fields, with INTEGER and VARCHAR types.
    void TableStatements()
    {
        // The field list is comma separated, and a bracketed group is optional: "A INTEGER" leaves
        // Required alone, while "B VARCHAR(10) NOT NULL" matches the last group and its assignment
        // sets Required to True. The DEFAULT group wants its value in parentheses, which the test
        // of the broken optional group depends on.
        Statements({QStringLiteral("table.create=CREATE TABLE <Name> (<*field|,>)<go>"),
                    QStringLiteral("field.create=<Name> <sqldatatype>[ DEFAULT "
                                   "(<DefaultExpression>)][ NOT NULL<Required=True>]"),
                    QStringLiteral("datatype.INTEGER=INTEGER<!>"),
                    QStringLiteral("datatype.VARCHAR=VARCHAR(<Size>)<!>")});
    }

    // Forgets the events of the run before but keeps the contents of Schema. A test that parses
    // several scripts therefore either calls Schema.Clear() first or gives its objects different
    // names in each script. An empty Delimiter leaves the scripts to end their statements with ";"
    // unless they switch it themselves.
    void Parse(const QString &Script, const QString &Delimiter = QString())
    {
        Events.clear();
        ParseSQLText(Script, &Schema, &Profile, Delimiter,
                     [this](TDatabaseSchema *Sender, int Kind, const QString &Text, int Percent) {
                         // Whatever the parser reports has to name the schema being filled as its
                         // sender.
                         EXPECT_EQ(Sender, &Schema);
                         Events.append({Kind, Text, Percent});
                     });
    }
    // Keeps the order in which the events came, so first() is the earliest error and last() is the
    // closing message of the run.
    QStringList Texts(int Kind) const
    {
        QStringList texts;
        for (const Event &event : Events)
            if (event.Kind == Kind)
                texts.append(event.Text);
        return texts;
    }
    QStringList Errors() const { return Texts(pkError); }
    // Skipped statements arrive as ordinary messages with a fixed prefix, not as errors. The
    // prefix is cut off so that a test can compare with the bare statement text. A statement that
    // fails with an error can appear here as well, so the two lists are checked separately.
    QStringList Skipped() const
    {
        QStringList texts;
        for (const QString &text : Texts(pkMessage))
            if (text.startsWith(SSkippedStatement))
                texts.append(text.mid(SSkippedStatement.size()));
        return texts;
    }
    // Gives null for an unknown name, which tests use to show that nothing was left behind. Views
    // are found here too, since the parser puts them among the tables.
    TTableDefinition *Table(const QString &Name) const { return Schema.FindTable(Name); }
    // The definition of a stored procedure, its lines joined by LF.
    QString Body(const QString &Name) const
    {
        // A missing procedure gives "(none)" rather than an empty string, so it cannot pass for a
        // procedure with an empty body.
        TStoredProcDefinition *procedure = Schema.GetStoredProcs()->Find(Name);
        return procedure ? procedure->GetDefinition()->ToStringList().join(u'\n').trimmed()
                         : QStringLiteral("(none)");
    }
    // Null stands for a missing table as well as for a missing field, so a test can check one
    // pointer before using it.
    TFieldDefinition *Field(const QString &TableName, const QString &FieldName) const
    {
        TTableDefinition *table = Table(TableName);
        return table ? table->GetFieldDefs()->Find(FieldName) : nullptr;
    }

    // Filled by Parse alone; it holds the events of the latest run.
    QList<Event> Events;
};

// --- statements, look-ahead and literal text ---------------------------------

TEST_F(DDLParser, TableWithTypedFieldsIsBuiltFromTheTemplates)
{
    // INTEGER has no size and no NOT NULL here, so A shows that unmatched optional parts leave the
    // defaults, while B shows both a value read inside parentheses and an assignment made by a
    // matched group.
    TableStatements();
    Parse(QStringLiteral("CREATE TABLE T (A INTEGER, B VARCHAR(10) NOT NULL);"));
    ASSERT_TRUE(Table(QStringLiteral("T")));
    ASSERT_EQ(Table(QStringLiteral("T"))->GetFieldDefs()->Count(), 2);
    TFieldDefinition *a = Field(QStringLiteral("T"), QStringLiteral("A"));
    TFieldDefinition *b = Field(QStringLiteral("T"), QStringLiteral("B"));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->GetSQLFieldType(), QStringLiteral("INTEGER"));
    EXPECT_FALSE(a->GetRequired());
    EXPECT_EQ(b->GetSQLFieldType(), QStringLiteral("VARCHAR"));
    EXPECT_EQ(b->GetSize(), 10);
    EXPECT_TRUE(b->GetRequired());
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
    EXPECT_TRUE(Skipped().isEmpty());
}

TEST_F(DDLParser, KeywordsMatchWithoutRegardToCaseAndAcrossLineBreaksAndComments)
{
    TableStatements();
    // The comment between "not" and "null" ends at its line end, so the two words still form one
    // NOT NULL and Id becomes required. The spaces in "varchar ( 20 )" do not matter either,
    // though the template writes VARCHAR(<Size>) without them.
    Parse(QStringLiteral("create\r\n  table /* the orders */ \"Orders\" (\n"
                         "  \"Id\" integer not -- required\n null,\n"
                         "  Note varchar ( 20 ))\n;"));
    ASSERT_TRUE(Table(QStringLiteral("Orders")));
    EXPECT_TRUE(Field(QStringLiteral("Orders"), QStringLiteral("Id"))->GetRequired());
    EXPECT_EQ(Field(QStringLiteral("Orders"), QStringLiteral("Note"))->GetSize(), 20);
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
}

TEST_F(DDLParser, KeywordsOfOnePhraseMayDifferInCase)
{
    // The upper case of a word of other letters may be a keyword: the
    // dotless i of "ınteger" is an I in upper case.
    struct Case
    {
        QString Script;
        QString Table;
        bool Required;
    };
    // The table names differ because Parse does not clear the schema between the rounds. T4 has no
    // NOT NULL and guards against Required being set regardless of the script.
    const Case cases[] = {
        {QStringLiteral("CREATE table T1 (A INTEGER NOT null);"), QStringLiteral("T1"), true},
        {QStringLiteral("Create TABLE T2 (A Integer not NULL);"), QStringLiteral("T2"), true},
        {QStringLiteral("CREATE TABLE T3 (A \u0131nteger NOT NULL);"), QStringLiteral("T3"), true},
        {QStringLiteral("CREATE TABLE T4 (A INTEGER);"), QStringLiteral("T4"), false},
    };
    TableStatements();
    for (const Case &test : cases) {
        SCOPED_TRACE(test.Script.toStdString());
        Parse(test.Script);
        TFieldDefinition *a = Field(test.Table, QStringLiteral("A"));
        // Stops here if the script was not read, since the next lines use the pointer.
        ASSERT_TRUE(a);
        EXPECT_EQ(a->GetSQLFieldType(), QStringLiteral("INTEGER"));
        EXPECT_EQ(a->GetRequired(), test.Required);
        EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
    }
}

TEST_F(DDLParser, UnknownStatementIsSkippedAndTheNextOneParsed)
{
    TableStatements();
    // The ";" inside 'a;b' must not end the statement. If it did, the skipped text would break off
    // after "'a" and the rest would be taken for another statement. The reported text leaves out
    // the closing ";".
    Parse(QStringLiteral("INSERT INTO X VALUES (1, 'a;b');\nCREATE TABLE T (A INTEGER);"));
    EXPECT_EQ(Skipped(), QStringList{QStringLiteral("INSERT INTO X VALUES (1, 'a;b')")});
    EXPECT_TRUE(Errors().isEmpty());
    EXPECT_TRUE(Table(QStringLiteral("T")));
}

TEST_F(DDLParser, EmptyStatementsArePassedOverSilently)
{
    TableStatements();
    // Delimiters with nothing but white space between them form empty statements: three come
    // before the table and one after it. None of them may show up as a skipped statement.
    Parse(QStringLiteral(";;\n;CREATE TABLE T (A INTEGER);;"));
    EXPECT_TRUE(Skipped().isEmpty());
    EXPECT_TRUE(Table(QStringLiteral("T")));
}

TEST_F(DDLParser, ProgressRunsFromZeroToHundredAndTheRunEndsWithItsLineCount)
{
    TableStatements();
    Parse(QStringLiteral("CREATE TABLE A (X INTEGER);\nCREATE TABLE B (X INTEGER);\n"));
    QList<int> percents;
    for (const Event &event : Events)
        if (event.Kind == pkProgress)
            percents.append(event.Percent);
    // Asks for at least one report between the opening 0 and the closing 100. Equal neighbours are
    // allowed, since the sort check below accepts repeats.
    ASSERT_GE(percents.size(), 3);
    EXPECT_EQ(percents.first(), 0);
    EXPECT_EQ(percents.last(), 100);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    // The script has two lines, each closed by a line feed, and the empty rest after the last one
    // counts too: 2 + 1 = 3.
    EXPECT_EQ(Texts(pkMessage).last(), SParsingComplete.arg(3));
}

TEST_F(DDLParser, OptionalGroupThatBeginsToMatchAndThenDoesNotIsASyntaxError)
{
    TableStatements();
    // DEFAULT matches the start of the optional group, but the group then wants "(" and finds 5.
    // The group may not simply be left out at that point. Counting columns from 1, the field name
    // A stands at 17 and the 5 at 35, which are the two places in the message. The failed
    // statement is also reported as skipped, and reading goes on with U.
    Parse(QStringLiteral("CREATE TABLE T (A INTEGER DEFAULT 5);\nCREATE TABLE U (B INTEGER);"));
    ASSERT_EQ(Errors().size(), 1);
    // The templates being matched follow the message, innermost first.
    // The statement stops reading at the field; the group's error follows.
    EXPECT_EQ(Errors()[0], QStringLiteral("TABLE T could not be read: Syntax error near \"A\" at "
                                          "line 1 in pos 17 (Syntax error near \"5\" at line 1 in "
                                          "pos 35)\n  table.create"));
    EXPECT_EQ(Skipped(), QStringList{QStringLiteral("CREATE TABLE T (A INTEGER DEFAULT 5)")});
    EXPECT_TRUE(Table(QStringLiteral("U")));
}

TEST_F(DDLParser, ErrorsNameLineAndColumnOfTheirCause)
{
    TableStatements();
    // The sequence template supplies an object whose second creation under the same name is
    // refused by the schema, so the test can see an error that does not come from the syntax.
    Statements({QStringLiteral("sequence.create=CREATE SEQUENCE <Name><go>"),
                QStringLiteral("constraint.create=CHECK (<Check>)")});
    const struct
    {
        // Columns count characters from 1, and a tab counts as one. In "  CREATE TABLE 'U" the
        // opening quote is the 16th character, and in the line that begins with a tab the name S
        // is the 18th. An unclosed string is thus placed at its opening quote and not at the end
        // of the input.
        QString Script;
        QString Error;
    } cases[] = {
        // An unterminated string runs to the end of the input.
        {QStringLiteral("CREATE TABLE T (A INTEGER);\n\n  CREATE TABLE 'U"),
         QStringLiteral("Unexpected end of token at line 3 in pos 16")},
        // Errors of the schema model get the place of the value.
        {QStringLiteral("CREATE SEQUENCE S;\n\tCREATE SEQUENCE S;"),
         QStringLiteral("at line 2 in pos 18")},
        {QStringLiteral("CREATE TABLE T (A\n  FLOAT);"),
         QStringLiteral("Syntax error near \"FLOAT\" at line 2 in pos 3")},
    };
    for (const auto &test : cases) {
        // Table T occurs in more than one script; without clearing, a name left from an earlier
        // round could cause an error of its own.
        Schema.Clear();
        Parse(test.Script);
        ASSERT_FALSE(Errors().isEmpty()) << test.Script.toStdString();
        // Compares a fragment, because the message also carries the object it concerns and the
        // templates that were being matched.
        EXPECT_TRUE(Errors().first().contains(test.Error))
            << Errors().first().toStdString() << " / " << test.Error.toStdString();
    }
}

TEST_F(DDLParser, AssignmentBeforeAnyLiteralTextIsAnErrorOfTheGrammar)
{
    // The assignment stands before CREATE, so it would take effect before the parser knows that
    // the statement is a table at all. The parser reports the template instead, with the place
    // where the statement begins.
    Statements({QStringLiteral("table.create=<IsView=True>CREATE TABLE <Name><go>")});
    Parse(QStringLiteral("CREATE TABLE T;"));
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_TRUE(Errors()[0].startsWith(
        QStringLiteral("TABLE T could not be read: "
                       "Invalid expression in grammar table.create. Assignment <IsView=True> is "
                       "coded prior to the final statement recognition. Occured in script near "
                       "line 1, pos 1")))
        << Errors()[0].toStdString();
    // The failed statement must not leave a table behind.
    EXPECT_FALSE(Table(QStringLiteral("T")));
}

// --- type patterns -------------------------------------------------------------

TEST_F(DDLParser, TypePatternsGiveTheirTypeUnlessTheySetItThemselves)
{
    // VARCHAR has a pattern of its own that sets no type, so field D takes the type from the
    // pattern's name. The ANY pattern reads the type from the script with <sqlfieldtype>, and what
    // it reads wins over the name ANY.
    TableStatements();
    Statements({QStringLiteral("datatype.ANY=<sqlfieldtype>[(<Size>)]")});
    // The quotes around "INTEGER" and the qualifier in dbo.MONEY are dropped from the type names.
    // FLOAT(8) matches the optional size group of the ANY pattern, while MONEY leaves the size at
    // 0.
    Parse(QStringLiteral("CREATE TABLE T (A \"INTEGER\", B FLOAT(8), C dbo.MONEY, D VARCHAR(5));"));
    const struct
    {
        const char *Field;
        const char *Type;
        int Size;
    } expected[] = {{"A", "INTEGER", 0}, {"B", "FLOAT", 8}, {"C", "MONEY", 0}, {"D", "VARCHAR", 5}};
    for (const auto &field : expected) {
        TFieldDefinition *definition = Field(QStringLiteral("T"), QLatin1String(field.Field));
        ASSERT_TRUE(definition) << field.Field;
        EXPECT_EQ(definition->GetSQLFieldType(), QLatin1String(field.Type)) << field.Field;
        EXPECT_EQ(definition->GetSize(), field.Size) << field.Field;
    }
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
}

// --- values --------------------------------------------------------------------

TEST_F(DDLParser, ExpressionRunsToTheParenthesisThatClosesIt)
{
    // Fields and constraints may follow each other in one comma-separated list, so the parser has
    // to tell from the text which template fits the next entry.
    Statements({QStringLiteral("table.create=CREATE TABLE <Name> (<*field;constraint|,>)<go>"),
                QStringLiteral("field.create=<Name> INTEGER"),
                QStringLiteral("constraint.create=CONSTRAINT <Name> CHECK (<Check>)")});
    Parse(QStringLiteral("CREATE TABLE T (A INTEGER, CONSTRAINT C1 CHECK ((A > 0) AND\r\n"
                         "(A < f(10, 2))), CONSTRAINT C2 CHECK ());"));
    TTableDefinition *table = Table(QStringLiteral("T"));
    ASSERT_TRUE(table);
    TTableConstraint *c1 =
        static_cast<TTableConstraint *>(table->GetConstraints()->Find(QStringLiteral("C1")));
    ASSERT_TRUE(c1);
    // The comma and the parentheses of f(10, 2) belong to the expression; it ends at the ")" that
    // pairs with the one after CHECK. The line break after AND comes back as a single space.
    EXPECT_EQ(c1->GetCheck(), QStringLiteral("(A > 0) AND (A < f(10, 2))"));
    // An empty expression gives nothing.
    ASSERT_EQ(table->GetConstraints()->Count(), 2);
    EXPECT_EQ(static_cast<TTableConstraint *>(table->GetConstraints()->GetItem(1))->GetCheck(),
              QString());
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
}

TEST_F(DDLParser, ExpressionNeverRunsPastItsStatement)
{
    Statements({QStringLiteral("table.create=CREATE TABLE <Name> (<*constraint|,>)<go>"),
                QStringLiteral("constraint.create=CHECK (<Check>)")});
    // The check in T opens two parentheses and closes one, so its expression would run on into the
    // next statement if ";" did not stop it. U then has to be read normally. V is cut off by the
    // end of the script instead, which gives a different cause in its message.
    Parse(QStringLiteral("CREATE TABLE T (CHECK (A > (0);\nCREATE TABLE U (CHECK (B > 0));\n"
                         "CREATE TABLE V (CHECK (C"));
    // Column 17 is the word CHECK, and column 24 is the first character of the expression: the
    // cause is placed where the value begins, not where the missing parenthesis was noticed.
    ASSERT_EQ(Errors().size(), 2);
    // The statement stops reading at the check; the cause follows.
    EXPECT_TRUE(Errors()[0].startsWith(QStringLiteral(
        "TABLE T could not be read: "
        "Syntax error near \"CHECK\" at line 1 in pos 17 (Unexpected end of statement at line 1 "
        "in pos 24)")))
        << Errors()[0].toStdString();
    EXPECT_TRUE(Errors()[1].startsWith(
        QStringLiteral("TABLE V could not be read: Syntax error near \"CHECK\" at line 3 in pos 17 "
                       "(Unexpected end of file at line 3 in "
                       "pos 24)")))
        << Errors()[1].toStdString();
    ASSERT_TRUE(Table(QStringLiteral("U")));
    // U is intact, so its own check proves that reading resumed right after the ";" of T.
    EXPECT_EQ(Table(QStringLiteral("U"))->GetConstraints()->Count(), 1);
}

TEST_F(DDLParser, ValueNamesChooseHowTheValueIsTaken)
{
    Engine({QStringLiteral("ImportObjects=table"), QStringLiteral("LiteralPrefixes=N")});
    // The three alternatives begin with different words, so each NOTE, LABEL and REMARK line picks
    // one way of taking its value.
    Statements({QStringLiteral("table.create=CREATE TABLE <Name><go>"),
                QStringLiteral("table.alter={NOTE <Name> <+Description>|LABEL <Name> "
                               "<Description/>|REMARK <Name> IS </Comment>}<go>")});
    Parse(QStringLiteral("CREATE TABLE T;\nNOTE T x;\nNOTE T y;\n"
                         "CREATE TABLE U;\nLABEL U  all (of) this line\n;\n"
                         "CREATE TABLE V;\nREMARK V IS 'It''s';\n"
                         "CREATE TABLE W;\nNOTE W N'a b' 'c';"));
    // "+" appends, "/" at the end takes the rest of the line, "/" in front
    // unquotes the value.
    EXPECT_EQ(Table(QStringLiteral("T"))->GetDescription(), QStringLiteral("xy"));
    // The two spaces before the value are dropped. The parentheses are plain text here, and the
    // ";" stands on the next line because the value takes the whole rest of its own line.
    EXPECT_EQ(Table(QStringLiteral("U"))->GetDescription(), QStringLiteral("all (of) this line"));
    // The outer quotes go and the doubled quote inside becomes one: 'It''s' gives It's.
    EXPECT_EQ(Table(QStringLiteral("V"))->GetProps()->Values(QStringLiteral("Comment")),
              QStringLiteral("It's"));
    // A prefixed string and the strings after it are one value.
    EXPECT_EQ(Table(QStringLiteral("W"))->GetDescription(), QStringLiteral("N'a b''c'"));
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
}

// A character set reads as none where the profile says so: the database's
// default (DefaultCharacterSet) and those of NoCharacterSets; any other set
// stays, the NONE of another engine's profile too.
TEST_F(DDLParser, CharacterSetsReadAsNoneWhereTheProfileSaysSo)
{
    // An example from the first case: NoCharacterSets is empty, so NONE and RAW stay as written,
    // but latin1 still reads as none because it equals DefaultCharacterSet when case is ignored.
    // The second case also shows that the list may have a space after its comma.
    const struct
    {
        const char *NoCharacterSets;
        const char *A, *B, *C;
    } cases[] = {{"", "NONE", "", "RAW"}, {"RAW, NONE", "", "", ""}, {"RAW", "NONE", "", ""}};
    Statements({QStringLiteral("table.create=CREATE TABLE <Name> (<*field|,>)<go>"),
                QStringLiteral("field.create=<Name> VARCHAR(<Size>)[ CHARACTER SET "
                               "<CharacterSet>]")});
    for (const auto &c : cases) {
        // Removes the settings of the round before, and with them those from the fixture's
        // constructor. The engine name and the default set are therefore given again in each
        // round.
        Profile.GetEngineProps()->Clear();
        Engine({QStringLiteral("EngineName=T"), QStringLiteral("DefaultCharacterSet=LATIN1"),
                QStringLiteral("NoCharacterSets=") + QLatin1String(c.NoCharacterSets)});
        // Each round creates the same table T, so the one before it has to go first.
        Schema.Clear();
        Parse(QStringLiteral("CREATE TABLE T (A VARCHAR(5) CHARACTER SET NONE, B VARCHAR(5) "
                             "CHARACTER SET latin1, C VARCHAR(5) CHARACTER SET RAW, D VARCHAR(5) "
                             "CHARACTER SET WIN1252);"));
        ASSERT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
        // A missing field gives "?", since an empty string is one of the expected results and
        // would hide the failure.
        const auto set = [this](const char *Name) {
            TFieldDefinition *field = Field(QStringLiteral("T"), QLatin1String(Name));
            return field ? field->PropsValue(QStringLiteral("CharacterSet")) : QStringLiteral("?");
        };
        EXPECT_EQ(set("A"), QLatin1String(c.A)) << c.NoCharacterSets;
        EXPECT_EQ(set("B"), QLatin1String(c.B)) << c.NoCharacterSets;
        EXPECT_EQ(set("C"), QLatin1String(c.C)) << c.NoCharacterSets;
        // WIN1252 is neither the default nor in one of the lists, so it has to survive in the
        // three cases alike.
        EXPECT_EQ(set("D"), QStringLiteral("WIN1252")) << c.NoCharacterSets;
    }
}

TEST_F(DDLParser, IdentifierValuesAreReducedToTheirUnqualifiedNames)
{
    Engine({QStringLiteral("ImportObjects=table,field")});
    TableStatements();
    // The fields inside CREATE TABLE are read by field.create, whereas this pattern reads a whole
    // statement that adds one field to a table which already exists. <TableName> only finds that
    // table.
    Statements({QStringLiteral(
        "field.import.create=ALTER TABLE <TableName> ADD <Name> <sqldatatype><go>")});
    // dbo."Orders" has to lead to the table Orders, and [sales]."Note" has to name the field Note.
    // Square brackets are accepted as quotes although the profile encloses names in double quotes.
    Parse(QStringLiteral("CREATE TABLE \"Orders\" (Id INTEGER);\n"
                         "ALTER TABLE dbo.\"Orders\" ADD [sales].\"Note\" VARCHAR(9);"));
    TFieldDefinition *note = Field(QStringLiteral("Orders"), QStringLiteral("Note"));
    ASSERT_TRUE(note);
    EXPECT_EQ(note->GetSize(), 9);
    // Values that only lead to the object do not become custom properties.
    EXPECT_EQ(note->GetProps()->Count(), 0);
}

TEST_F(DDLParser, QuotedNamesKeepTheirDoubledQuotes)
{
    TableStatements();
    // A doubled quote inside a quoted name stands for one quote: "A""B" is the name A"B, and the
    // three quotes that end "x""" are one doubled quote followed by the closing one.
    Parse(QStringLiteral("CREATE TABLE \"A\"\"B\" (\"x\"\"\" INTEGER);"));
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
    EXPECT_TRUE(Field(QStringLiteral("A\"B"), QStringLiteral("x\"")));
    // Guards against reading "A""B" as two quoted names in a row.
    EXPECT_FALSE(Table(QStringLiteral("B")));
}

// --- alternatives and candidates -----------------------------------------------

TEST_F(DDLParser, AlternativeThatFailsIsUndoneAndTheLastOneTried)
{
    // The first and the last alternative both begin with X, so X alone does not decide between
    // them. For table B the first one reads "two" as the description and then misses Y. That
    // reading is taken back, Z does not fit, and the last one reads "two" as the category.
    Statements({QStringLiteral("table.create=CREATE TABLE <Name> {X <Description> Y|Z|X "
                               "<Category>} END<go>")});
    Parse(QStringLiteral("CREATE TABLE A X one Y END;\nCREATE TABLE B X two END;\n"
                         "CREATE TABLE C Z END;"));
    EXPECT_EQ(Table(QStringLiteral("A"))->GetDescription(), QStringLiteral("one"));
    EXPECT_EQ(Table(QStringLiteral("B"))->GetCategory(), QStringLiteral("two"));
    EXPECT_TRUE(Table(QStringLiteral("C")));
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
}

TEST_F(DDLParser, SyntaxErrorCarriesTheErrorOfAFailedAlternative)
{
    // Here no later alternative begins with X, so the failure is final. The outer place is column
    // 16, where the group of alternatives starts, and the inner one is column 20, where the first
    // alternative wanted Y and found Q. Without the inner part a reader would learn only that
    // something after the name was wrong.
    Statements({QStringLiteral("table.create=CREATE TABLE <Name> {X <Description> Y|Z} END<go>")});
    Parse(QStringLiteral("CREATE TABLE T X D Q END;"));
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_TRUE(Errors()[0].startsWith(
        QStringLiteral("TABLE T could not be read: "
                       "Syntax error near \"X\" at line 1 in pos 16 (Syntax error near \"Q\" at "
                       "line 1 in pos 20)")))
        << Errors()[0].toStdString();
}

TEST_F(DDLParser, TemplateThatMatchedOnlyItsFirstTextGivesWayToOneThatBeginsAlike)
{
    // Both profiles make the two patterns share the word MAKE. A match of that first word alone
    // must not commit the parser to the table pattern, or "MAKE SEQUENCE S STEP 5" would end in a
    // syntax error. The profiles differ in whether the shared word stands in the pattern itself or
    // in an included one.
    const QStringList profiles[] = {
        {QStringLiteral("table.create=MAKE <Name> (<*field|,>)<go>"),
         QStringLiteral("sequence.create=MAKE <$sequence.body>"),
         QStringLiteral("sequence.body=SEQUENCE <Name>[ STEP <Increment>]<go>")},
        // The first text may stand in an included template.
        {QStringLiteral("maker=MAKE "),
         QStringLiteral("table.create=<$maker><Name> (<*field|,>)<go>"),
         QStringLiteral("sequence.create=<$maker>SEQUENCE <Name>[ STEP <Increment>]<go>")},
    };
    for (const QStringList &statements : profiles) {
        // The second profile must not find the patterns of the first, such as sequence.body.
        Profile.GetStatements()->Clear();
        Schema.Clear();
        Engine({QStringLiteral("ImportObjects=table,sequence")});
        Statements(statements);
        Statements({QStringLiteral("field.create=<Name> INTEGER")});
        Parse(QStringLiteral("MAKE T (A INTEGER);\nMAKE SEQUENCE S STEP 5;"));
        ASSERT_TRUE(Table(QStringLiteral("T")));
        TSequence *sequence = Schema.GetSequences()->Find(QStringLiteral("S"));
        ASSERT_TRUE(sequence) << Errors().join(u'\n').toStdString();
        // The step shows that the sequence pattern was followed to its end and not just far enough
        // to get the name.
        EXPECT_EQ(sequence->GetIncrement(), 5);
        EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
    }
}

TEST_F(DDLParser, ChildThatMatchesWithoutReadingAnythingEndsItsList)
{
    // <Check> also matches an empty expression, and the list has no separator, so nothing in the
    // text would stop the parser from matching one constraint after another in the same place. A
    // child that read nothing therefore ends the list and is not kept: "()" gives 0 constraints
    // and "(A > 0)" gives 1.
    Statements({QStringLiteral("table.create=CREATE TABLE <Name> (<*constraint|>)<go>"),
                QStringLiteral("constraint.create=<Check>")});
    Parse(QStringLiteral("CREATE TABLE T ();\nCREATE TABLE U (A > 0);"));
    ASSERT_TRUE(Table(QStringLiteral("T")));
    EXPECT_EQ(Table(QStringLiteral("T"))->GetConstraints()->Count(), 0);
    ASSERT_TRUE(Table(QStringLiteral("U")));
    EXPECT_EQ(Table(QStringLiteral("U"))->GetConstraints()->Count(), 1);
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
}

TEST_F(DDLParser, TemplateThatIncludesItselfWithoutReadingIsAnError)
{
    // The loop template includes itself before reading a single word, so following it would never
    // come to an end. The parser reports the chain of templates, which ends with the repeated
    // name.
    Statements({QStringLiteral("table.create=CREATE TABLE <Name> <$loop><go>"),
                QStringLiteral("loop=<$loop>")});
    Parse(QStringLiteral("CREATE TABLE T;"));
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_TRUE(
        Errors()[0].startsWith(QStringLiteral("TABLE T could not be read: "
                                              "Template recursion: table.create -> loop -> loop")))
        << Errors()[0].toStdString();
}

TEST_F(DDLParser, ValuesOfAStatementWithoutObjectDoNotReachTheNextStatement)
{
    Engine({QStringLiteral("ImportObjects=table,field")});
    TableStatements();
    // The table named by <TableName> does not exist in this test, so the field has nothing to
    // belong to.
    Statements({QStringLiteral(
        "field.import.create=ALTER TABLE <TableName> ADD <Name> <sqldatatype><go>")});
    // X and VARCHAR(5) have been read by the time the statement turns out to have no table. These
    // values have to be dropped: T must come out with its own name, one field and no leftover
    // properties.
    Parse(QStringLiteral("ALTER TABLE MISSING ADD X VARCHAR(5);\nCREATE TABLE T (A INTEGER);"));
    TTableDefinition *table = Table(QStringLiteral("T"));
    ASSERT_TRUE(table);
    EXPECT_FALSE(Table(QStringLiteral("X")));
    EXPECT_EQ(table->GetFieldDefs()->Count(), 1);
    EXPECT_EQ(table->GetProps()->Count(), 0);
}

// --- delimiters and statement bodies ---------------------------------------------

TEST_F(DDLParser, ProcedureBodiesAreReadWholeUpToTheEndOfTheirOutermostBlock)
{
    TableStatements();
    // No <go> follows <Definition>, so the body itself decides where the statement ends. In "BEGIN
    // BEGIN X; END; Y; END;" the first END closes the inner block, which leaves the outer one
    // open. The ";" after it and the one after Y are part of the body, and only the ";" after the
    // last END ends it.
    Statements({QStringLiteral("storedproc.create=CREATE PROCEDURE <Name> <Definition>")});
    const struct
    {
        QString Text;
        QString Body;
    } cases[] = {
        // The opening BEGIN as the first or the second word of the body.
        {QStringLiteral("CREATE PROCEDURE P BEGIN BEGIN X; END; Y; END;"),
         QStringLiteral("BEGIN BEGIN X; END; Y; END")},
        {QStringLiteral("CREATE PROCEDURE P AS BEGIN IF (A) THEN BEGIN X; END; WHILE (B) DO "
                        "BEGIN Y; END; END;"),
         QStringLiteral("AS BEGIN IF (A) THEN BEGIN X; END; WHILE (B) DO BEGIN Y; END; END")},
        // END followed by another word closes nothing.
        {QStringLiteral("CREATE PROCEDURE P AS\nbegin\n  if a then x; end if;\n  loop y; end "
                        "loop;\nend\n;"),
         QStringLiteral("AS\nbegin\n  if a then x; end if;\n  loop y; end loop;\nend")},
        // The procedure's name after END closes every block.
        {QStringLiteral("CREATE PROCEDURE P IS BEGIN BEGIN X; END; END P;"),
         QStringLiteral("IS BEGIN BEGIN X; END; END P")},
        // Comments and line ends between END and ";".
        {QStringLiteral("CREATE PROCEDURE P AS BEGIN X; END -- done\n;"),
         QStringLiteral("AS BEGIN X; END -- done")},
    };
    for (const auto &test : cases) {
        // P and T are made again in each round.
        Schema.Clear();
        // The table after the procedure checks the other side of the boundary: a body that ran on
        // too far would swallow it, and one that stopped too early would leave a rest in front of
        // it.
        Parse(test.Text + QStringLiteral("\nCREATE TABLE T (A INTEGER);"));
        EXPECT_EQ(Body(QStringLiteral("P")), test.Body) << test.Text.toStdString();
        EXPECT_TRUE(Table(QStringLiteral("T"))) << test.Text.toStdString();
        EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
    }
}

TEST_F(DDLParser, UnclosedBlockIsAnError)
{
    Statements({QStringLiteral("storedproc.create=CREATE PROCEDURE <Name> <Definition>")});
    Parse(QStringLiteral("CREATE PROCEDURE P\n  AS BEGIN X;"));
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_TRUE(Errors()[0].startsWith(
        QStringLiteral("PROCEDURE P could not be read: Unexpected end of file at line 2 in pos 3")))
        << Errors()[0].toStdString();
}

TEST_F(DDLParser, SetTermSwitchesTheDelimiterForTheFollowingStatements)
{
    TableStatements();
    // This procedure pattern ends with <go>, so the current delimiter closes the statement.
    Statements({QStringLiteral("storedproc.create=CREATE PROCEDURE <Name> <Definition><go>"),
                QStringLiteral("setterm=SET TERM <setterm> <go>")});
    // A SET TERM line is itself ended by the delimiter that was valid before it: "SET TERM ^ ;"
    // ends with ";" and "SET TERM ; ^" ends with "^". After the second one the CREATE TABLE can
    // use ";" again.
    Parse(QStringLiteral("SET TERM ^ ;\nCREATE PROCEDURE P AS BEGIN X; END^\n"
                         "CREATE PROCEDURE Q AS Y; Z^\nSET TERM ; ^\nCREATE TABLE T (A INTEGER);"));
    EXPECT_EQ(Body(QStringLiteral("P")), QStringLiteral("AS BEGIN X; END"));
    // Q has no BEGIN to hold it together, so "AS Y; Z" stays whole only because ";" is no
    // delimiter at that point.
    EXPECT_EQ(Body(QStringLiteral("Q")), QStringLiteral("AS Y; Z"));
    EXPECT_TRUE(Table(QStringLiteral("T")));
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
    // The SET TERM lines are matched by their template and must not be reported as unknown
    // statements.
    EXPECT_TRUE(Skipped().isEmpty()) << Skipped().join(u'\n').toStdString();
}

// The SET TERM lines of a script are read as every script runner of the
// program reads them: one that names no terminator, or one that could never
// end a statement, is reported with its place, and nothing after it is lost.
TEST_F(DDLParser, SetTermLinesWithoutAUsableTerminatorAreReportedAndLoseNothing)
{
    // Each script makes procedure P<n> and table T<n>.
    const struct
    {
        // In the first two scripts the faulty line leaves ";" in force, so the procedure and the
        // table after it are still read. In the last one the two objects stand before the unclosed
        // quote and have to survive it.
        QString Script;
        QString Error; // empty: none
        QString Body;
    } cases[] = {
        {QStringLiteral(
             "SET TERM\nCREATE PROCEDURE P0 AS BEGIN END;\nCREATE TABLE T0 (A INTEGER);"),
         QStringLiteral("SET TERM without a new terminator: statements still end with \";\" at "
                        "line 1 in pos 1"),
         QStringLiteral("AS BEGIN END")},
        {QStringLiteral("SET TERM 'x' ;\nCREATE PROCEDURE P1 AS BEGIN END;\n"
                        "CREATE TABLE T1 (A INTEGER);"),
         QStringLiteral("SET TERM 'x': a script reads 'x' as a quoted text or a comment, never as "
                        "the end of a statement; statements still end with \";\" at line 1 in "
                        "pos 1"),
         QStringLiteral("AS BEGIN END")},
        {QStringLiteral("CREATE TABLE T2 (A INTEGER);\nSET TERM $$ ;\n"
                        "CREATE PROCEDURE P2 AS BEGIN X; END$$\nSET TERM ; $$"),
         QString(), QStringLiteral("AS BEGIN X; END")},
        // An unclosed quote right after the line has its own place.
        {QStringLiteral("CREATE PROCEDURE P3 AS BEGIN END;\nCREATE TABLE T3 (A INTEGER);\n"
                        "SET TERM ^ ;\n  'U"),
         QStringLiteral("Unexpected end of token at line 4 in pos 3"),
         QStringLiteral("AS BEGIN END")},
    };
    TableStatements();
    Statements({QStringLiteral("storedproc.create=CREATE PROCEDURE <Name> <Definition><go>"),
                QStringLiteral("setterm=SET TERM <setterm> <go>")});
    // The number of the case forms the names P0, T0 and so on. It has to advance in step with the
    // table above, because the schema is not cleared between the rounds and an object from an
    // earlier case must not satisfy a later one.
    int n = 0;
    for (const auto &c : cases) {
        Parse(c.Script);
        // Compares the full list, so a second error caused by the first one would fail the test as
        // well.
        EXPECT_EQ(Errors(), c.Error.isEmpty() ? QStringList() : QStringList({c.Error}))
            << c.Script.toStdString();
        EXPECT_EQ(Body(QStringLiteral("P%1").arg(n)), c.Body) << c.Script.toStdString();
        EXPECT_TRUE(Table(QStringLiteral("T%1").arg(n))) << c.Script.toStdString();
        ++n;
    }
}

TEST_F(DDLParser, DirectiveCommentsAndGoCommentsEndStatements)
{
    TableStatements();
    Statements({QStringLiteral("storedproc.create=CREATE PROCEDURE <Name> <Definition><go>")});
    // No "^^" follows the first directive, so the procedure has to end at the comments without its
    // delimiter. The second directive then puts ";" back for the table.
    Parse(QStringLiteral("-- ## Delimiter: \"^^\";\nCREATE PROCEDURE P AS $$ BEGIN X; END; $$;\n"
                         "-- GO\n-- ## Delimiter: \";\";\nCREATE TABLE T (A INTEGER);"));
    // The ";" before the end of the statement terminates it.
    EXPECT_EQ(Body(QStringLiteral("P")), QStringLiteral("AS $$ BEGIN X; END; $$"));
    EXPECT_TRUE(Table(QStringLiteral("T")));
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
}

TEST_F(DDLParser, BodyWithCaretBeginsWithTheStatement)
{
    Engine({QStringLiteral("ImportObjects=view,storedproc")});
    // The caret decides where the text begins. The view keeps its statement from CREATE on, while
    // the procedure, whose template has no caret, keeps only what follows its name.
    Statements({QStringLiteral("view.create=CREATE VIEW <Name> <^Definition><go>"),
                QStringLiteral("storedproc.create=CREATE PROCEDURE <Name> <Definition>")});
    Parse(QStringLiteral("CREATE VIEW V AS\n  SELECT 1;\nCREATE PROCEDURE P AS BEGIN END;"));
    ASSERT_TRUE(Table(QStringLiteral("V")));
    EXPECT_EQ(Table(QStringLiteral("V"))->GetDefinition()->ToStringList().join(u'\n'),
              QStringLiteral("CREATE VIEW V AS\n  SELECT 1"));
    EXPECT_EQ(Body(QStringLiteral("P")), QStringLiteral("AS BEGIN END"));
}

TEST_F(DDLParser, BlockBodiesEndWhereTheirStatementEnds)
{
    TableStatements();
    // As in the test of nested blocks, no <go> closes the pattern; these cases cover bodies whose
    // end cannot be found by pairing BEGIN with END alone.
    Statements({QStringLiteral("storedproc.create=CREATE PROCEDURE <Name> <Definition>")});
    const struct
    {
        // In the last case the END after "THEN 1" belongs to CASE. If CASE were not counted, that
        // END would close the BEGIN and the body would lose its final "END". In the case with the
        // $body$ tag, the '$$' inside does not close the text, since only the same tag does, and
        // the words after the closing tag still belong to the body.
        QString Text;
        QString Body;
    } cases[] = {
        // No block: the ";" ends the body.
        {QStringLiteral("CREATE PROCEDURE P EXECUTE F();"), QStringLiteral("EXECUTE F()")},
        // Declarations before the block keep it going.
        {QStringLiteral("CREATE PROCEDURE P AS DECLARE X INT; BEGIN X = 1; END;"),
         QStringLiteral("AS DECLARE X INT; BEGIN X = 1; END")},
        // Dollar-quoted text is passed over whole.
        {QStringLiteral("CREATE PROCEDURE P AS $$ BEGIN X; END; $$;"),
         QStringLiteral("AS $$ BEGIN X; END; $$")},
        {QStringLiteral("CREATE PROCEDURE P AS $body$\nBEGIN RETURN '$$'; END\n$body$ LANGUAGE x;"),
         QStringLiteral("AS $body$\nBEGIN RETURN '$$'; END\n$body$ LANGUAGE x")},
        // CASE ... END is a block of its own.
        {QStringLiteral("CREATE PROCEDURE P BEGIN X = CASE WHEN A THEN 1 END; END;"),
         QStringLiteral("BEGIN X = CASE WHEN A THEN 1 END; END")},
    };
    for (const auto &test : cases) {
        Schema.Clear();
        // The following table shows that the body gave up the script at the right ";".
        Parse(test.Text + QStringLiteral("\nCREATE TABLE T (A INTEGER);"));
        EXPECT_EQ(Body(QStringLiteral("P")), test.Body) << test.Text.toStdString();
        EXPECT_TRUE(Table(QStringLiteral("T"))) << test.Text.toStdString();
        EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
    }
}

TEST_F(DDLParser, PatternThatFailsOnTheWayLeavesNothingBehind)
{
    Engine({QStringLiteral("ImportObjects=table,sequence")});
    // Both patterns read MAKE and a name before they differ, so the parser has to create an object
    // or remember a name before it can know the kind.
    Statements({QStringLiteral("table.create=MAKE <Name> TABLE<go>"),
                QStringLiteral("sequence.create=MAKE <Name> SEQUENCE<go>")});
    Parse(QStringLiteral("MAKE S SEQUENCE;\nMAKE T TABLE;"));
    // The table pattern made S before it failed: S went again.
    EXPECT_FALSE(Table(QStringLiteral("S")));
    // The statement was then read again from its start by the sequence pattern, under the same
    // name.
    EXPECT_TRUE(Schema.GetSequences()->Find(QStringLiteral("S")));
    EXPECT_TRUE(Table(QStringLiteral("T")));
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
}

TEST_F(DDLParser, TriggerOfNoKnownTableGivesWayToTheNextPattern)
{
    TableStatements();
    Engine({QStringLiteral("ImportObjects=table,trigger,storedproc")});
    // The two patterns are identical in their text; only the kind of object differs. What decides
    // is whether the definition names a table that exists: R1 does with "ON T" and becomes a
    // trigger, while R2 names none and falls to the procedure pattern.
    Statements(
        {QStringLiteral("trigger.import.create=CREATE ROUTINE <Name> <^Definition><go>"),
         QStringLiteral("storedproc.import.create=CREATE ROUTINE <Name> <^Definition><go>")});
    Parse(QStringLiteral("CREATE TABLE T (A INTEGER);\nCREATE ROUTINE R1 ON T;\n"
                         "CREATE ROUTINE R2 RETURNS 1;"));
    // R1 has to be the single trigger, so R2 left no half-made one at the table.
    ASSERT_EQ(Table(QStringLiteral("T"))->GetTriggers()->Count(), 1);
    EXPECT_EQ(Table(QStringLiteral("T"))->GetTriggers()->GetItem(0)->GetName(),
              QStringLiteral("R1"));
    EXPECT_EQ(Body(QStringLiteral("R2")), QStringLiteral("CREATE ROUTINE R2 RETURNS 1"));
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
}

TEST_F(DDLParser, EmptyImportPatternKeepsThePlainStatementFromBeingRead)
{
    Engine({QStringLiteral("ImportObjects=table")});
    // The table.alter pattern begins with a name and no keyword, so it would fit "T something" and
    // change the description. The empty table.import.alter takes its place when scripts are read,
    // and the line is reported as skipped.
    Statements({QStringLiteral("table.create=CREATE TABLE <Name><go>"),
                QStringLiteral("table.alter=<Name> <Description><go>"),
                QStringLiteral("table.import.alter=")});
    Parse(QStringLiteral("CREATE TABLE T;\nT something;"));
    EXPECT_EQ(Table(QStringLiteral("T"))->GetDescription(), QString());
    EXPECT_EQ(Skipped(), QStringList{QStringLiteral("T something")});
}

TEST_F(DDLParser, TypeIsReadByItsOwnPatternOrByAGeneralOne)
{
    Statements(
        {QStringLiteral("table.create=CREATE TABLE <Name> (<*field|,>)<go>"),
         QStringLiteral("field.create=<Name> <sqldatatype>"),
         // A pattern of another type that writes INTEGER does not
         // read it.
         QStringLiteral("datatype.SERIAL=INTEGER<!>"),
         QStringLiteral("datatype.VARCHAR=VARCHAR(<Size>)<!>"),
         QStringLiteral("datatype.import.double=DOUBLE PRECISION<sqlfieldtype=DOUBLE PRECISION>"),
         QStringLiteral("datatype.import=<sqlfieldtype>[(<Size>)]")});
    // These are the types that the profile knows. MyType is left out on purpose of the expected
    // result: it has to be read too, by the general pattern, with its spelling kept and its size
    // taken from the parentheses.
    for (const char *type : {"SERIAL", "INTEGER", "VARCHAR", "DOUBLE PRECISION"})
        Profile.GetFieldTypeMap()->Add(QLatin1String(type) + QStringLiteral("=ftString"));
    // INTEGER, DOUBLE and PRECISION are keywords here; keywords that name a
    // type of the profile are read as that type.
    Parse(QStringLiteral("CREATE TABLE T (A INTEGER, B varchar(5), C double precision, "
                         "E MyType(3));"));
    // INTEGER comes from the general pattern, not from SERIAL, whose text is also INTEGER. VARCHAR
    // uses its own pattern. The two words "double precision" give one type name, set by the
    // assignment in their pattern.
    const struct
    {
        const char *Field;
        const char *Type;
        int Size;
    } expected[] = {
        {"A", "INTEGER", 0}, {"B", "VARCHAR", 5}, {"C", "DOUBLE PRECISION", 0}, {"E", "MyType", 3}};
    for (const auto &field : expected) {
        TFieldDefinition *definition = Field(QStringLiteral("T"), QLatin1String(field.Field));
        ASSERT_TRUE(definition) << field.Field << Errors().join(u'\n').toStdString();
        EXPECT_EQ(definition->GetSQLFieldType(), QLatin1String(field.Type)) << field.Field;
        EXPECT_EQ(definition->GetSize(), field.Size) << field.Field;
    }
}

TEST_F(DDLParser, WordsOfStatementsThatAreNotReadStayNames)
{
    TableStatements();
    // The words ID and KEY occur only in this template, which is not a pattern for reading
    // scripts. If they became keywords, a field called id or key could no longer be named without
    // quotes.
    Statements({QStringLiteral("table.template=CREATE TABLE <Name> (ID INTEGER KEY)")});
    Parse(QStringLiteral("CREATE TABLE T (id INTEGER, key INTEGER);"));
    EXPECT_TRUE(Field(QStringLiteral("T"), QStringLiteral("id")));
    EXPECT_TRUE(Field(QStringLiteral("T"), QStringLiteral("key")));
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
}

// --- objects ---------------------------------------------------------------------

TEST_F(DDLParser, IndexNamedBeforeItsTableIsMadeWhenTheTableArrives)
{
    TableStatements();
    // The index name and UNIQUE are read before <TableName>, when the parser does not yet know
    // which table will hold the index. What was read has to be kept until then and given to the
    // index once it exists.
    Statements({QStringLiteral("index.create=CREATE [UNIQUE <Unique=True>]INDEX <indexname> ON "
                               "<TableName> (<*indexfield|,>)<go>"),
                QStringLiteral("indexfield.create=<Name>[ DESC<Descending=True>]")});
    Parse(QStringLiteral("CREATE TABLE T (A INTEGER, B INTEGER);\nCREATE INDEX IX ON T (A);\n"
                         "CREATE UNIQUE INDEX IX2 ON T (B DESC, A);"));
    TTableDefinition *table = Table(QStringLiteral("T"));
    ASSERT_TRUE(table);
    // Both indexes must have reached the table, in the order of the script.
    ASSERT_EQ(table->GetIndexDefs()->Count(), 2);
    TIndexDefinition *ix = table->GetIndexDefs()->GetItem(0);
    TIndexDefinition *ix2 = table->GetIndexDefs()->GetItem(1);
    EXPECT_EQ(ix->GetName(), QStringLiteral("IX"));
    EXPECT_EQ(ix->GetFields(), QStringLiteral("A"));
    EXPECT_FALSE(ix->GetUnique());
    EXPECT_EQ(ix2->GetName(), QStringLiteral("IX2"));
    EXPECT_TRUE(ix2->GetUnique());
    // Field names are joined with ";" in the order of the index. The descending ones are listed
    // again on their own, so "(B DESC, A)" gives "B;A" and "B".
    EXPECT_EQ(ix2->GetFields(), QStringLiteral("B;A"));
    EXPECT_EQ(ix2->GetDescFields(), QStringLiteral("B"));
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
}

TEST_F(DDLParser, IndexIsDroppedFromWhicheverTableHoldsIt)
{
    TableStatements();
    // The drop pattern reads nothing but <indexname>, so the table has to be found either by
    // searching for the name or from the part in front of it.
    Statements({QStringLiteral("index.create=CREATE INDEX <indexname> ON <TableName> "
                               "(<*indexfield|,>)<go>"),
                QStringLiteral("indexfield.create=<Name>"),
                QStringLiteral("index.drop=DROP INDEX <indexname><go>")});
    const QString tables =
        QStringLiteral("CREATE TABLE T (A INTEGER);\nCREATE TABLE U (A INTEGER);\n"
                       "CREATE INDEX IX ON U (A);\n");
    // With unique index names the name alone finds the index; otherwise the
    // table name goes in front.
    for (const bool unique : {true, false}) {
        // Rebuilds both tables and the index for the second round; the first one dropped the
        // index.
        Schema.Clear();
        Profile.GetEngineProps()->SetValue(QStringLiteral("IndexNamesUnique"),
                                           unique ? QStringLiteral("yes") : QStringLiteral("no"));
        Parse(tables +
              (unique ? QStringLiteral("DROP INDEX IX;") : QStringLiteral("DROP INDEX U.IX;")));
        // The index is on U while T comes first in the script, so looking at the first table alone
        // would not find it.
        ASSERT_TRUE(Table(QStringLiteral("U")));
        EXPECT_EQ(Table(QStringLiteral("U"))->GetIndexDefs()->Count(), 0) << unique;
        EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
    }
}

TEST_F(DDLParser, IndexFieldOutsideAnIndexIsAnError)
{
    // The list of index fields stands directly in the table pattern, with no index or key pattern
    // around it, so there is no index for the field to join.
    Statements({QStringLiteral("table.create=CREATE TABLE <Name> KEY (<*indexfield|,>)<go>"),
                QStringLiteral("indexfield.create=<Name>")});
    // The place is that of the field name: A is the third character of the second line, after a
    // space and the parenthesis.
    Parse(QStringLiteral("CREATE TABLE T KEY\n (A);"));
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_TRUE(Errors()[0].startsWith(
        QStringLiteral("TABLE T could not be read: "
                       "Invalid index field definition near line 2 in pos 3")))
        << Errors()[0].toStdString();
}

TEST_F(DDLParser, ForeignKeyConstraintNamesItsRelationship)
{
    Statements({QStringLiteral("table.create=CREATE TABLE <Name> (<*field;foreignkey|,>)<go>"),
                QStringLiteral("field.create=<Name> INTEGER"),
                QStringLiteral("foreignkey.create=CONSTRAINT <Name> FOREIGN KEY (<KeyFields>) "
                               "REFERENCES <ForeignTable> (<ForeignKeyFields>)")});
    // The table whose definition holds the constraint is the detail side, and the one after
    // REFERENCES is the master side. M is created first, so it exists when D refers to it.
    Parse(
        QStringLiteral("CREATE TABLE M (ID INTEGER);\nCREATE TABLE D (MID INTEGER, CONSTRAINT FK1 "
                       "FOREIGN KEY (MID) REFERENCES M (ID));"));
    TRelationship *relationship = Schema.GetRelationships()->Find(QStringLiteral("FK1"));
    ASSERT_TRUE(relationship) << Errors().join(u'\n').toStdString();
    EXPECT_EQ(relationship->GetDetailTableName(), QStringLiteral("D"));
    EXPECT_EQ(relationship->GetMasterTableName(), QStringLiteral("M"));
    EXPECT_EQ(relationship->GetDetailKeyFields(), QStringLiteral("MID"));
    EXPECT_EQ(relationship->GetMasterKeyFields(), QStringLiteral("ID"));
    // Beyond the names, both ends of the relationship must be linked to their tables.
    EXPECT_TRUE(relationship->GetRelation(rsDetail));
    EXPECT_TRUE(relationship->GetRelation(rsMaster));
}

TEST_F(DDLParser, TriggerBelongsToTheTableItsDefinitionNames)
{
    TableStatements();
    // The pattern has no <TableName>; the table comes out of the words at the start of the
    // definition, after FOR or ON.
    Statements({QStringLiteral("trigger.create=CREATE TRIGGER <Name> <Definition>")});
    // [Order Items] has to match the table created as "Order Items", so the different quotes must
    // not count. For TR2 the error is placed at column 20, where its definition begins with ON,
    // and not at the missing table's name.
    Parse(
        QStringLiteral("CREATE TABLE \"Order Items\" (A INTEGER);\n"
                       "CREATE TRIGGER TR FOR [Order Items] AFTER INSERT AS BEGIN X; END;\n"
                       "CREATE TRIGGER TR2 ON MISSING AS BEGIN END;\nCREATE TABLE T (A INTEGER);"));
    TTableDefinition *table = Table(QStringLiteral("Order Items"));
    ASSERT_TRUE(table);
    ASSERT_EQ(table->GetTriggers()->Count(), 1);
    TTriggerDefinition *trigger = table->GetTriggers()->GetItem(0);
    EXPECT_EQ(trigger->GetName(), QStringLiteral("TR"));
    // Finding the table does not cut its name out of the definition, which stays complete.
    EXPECT_EQ(trigger->GetDefinition(),
              QStringLiteral("FOR [Order Items] AFTER INSERT AS BEGIN X; END"));
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_TRUE(
        Errors()[0].startsWith(QStringLiteral("TRIGGER TR2 could not be read: "
                                              "Table not found: MISSING near line 3 in pos 20")))
        << Errors()[0].toStdString();
    // The failing trigger ends at its own END, so the table behind it is still read.
    EXPECT_TRUE(Table(QStringLiteral("T")));
}

TEST_F(DDLParser, ViewsBecomeViewTables)
{
    Statements({QStringLiteral("view.create=CREATE VIEW <Name> AS <Definition><go>")});
    Parse(QStringLiteral("CREATE VIEW V AS SELECT A, B FROM T;"));
    TTableDefinition *view = Table(QStringLiteral("V"));
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->GetIsView());
    EXPECT_EQ(view->GetDefinition()->Text().trimmed(), QStringLiteral("SELECT A, B FROM T"));
    // The view is kept among the tables with its view flag set, and the separate collection of
    // views stays empty.
    EXPECT_EQ(Schema.GetViewDefs()->Count(), 0);
}

TEST_F(DDLParser, UnnamedIndexesAndChecksGetNamesAtTheEnd)
{
    // Neither the key nor the check pattern has a <Name>. The key's assignment stands before its
    // field list, so a key is already under way when the first index field is read.
    Statements(
        {QStringLiteral("table.create=CREATE TABLE <Name> (<*field;primarykey;constraint|,>)<go>"),
         QStringLiteral("field.create=<Name> INTEGER"),
         QStringLiteral("primarykey.create=PRIMARY KEY <PrimaryKey=True>(<*indexfield|,>)"),
         QStringLiteral("indexfield.create=<Name>"),
         QStringLiteral("constraint.create=CHECK <Check=>(<Check>)")});
    Parse(QStringLiteral("CREATE TABLE T (A INTEGER, PRIMARY KEY (A), CHECK (A > 0));"));
    TTableDefinition *table = Table(QStringLiteral("T"));
    ASSERT_TRUE(table);
    ASSERT_EQ(table->GetIndexDefs()->Count(), 1);
    ASSERT_EQ(table->GetConstraints()->Count(), 1);
    // The form of the generated name is not fixed here; what matters is that the object has one
    // when the run is over.
    EXPECT_FALSE(table->GetIndexDefs()->GetItem(0)->GetName().isEmpty());
    EXPECT_TRUE(table->GetIndexDefs()->GetItem(0)->GetPrimaryKey());
    EXPECT_FALSE(table->GetConstraints()->GetItem(0)->GetName().isEmpty());
    EXPECT_EQ(table->GetConstraints()->GetItem(0)->GetCheck(), QStringLiteral("A > 0"));
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
}

// --- entry points -------------------------------------------------------------------

TEST_F(DDLParser, FileIsAnnouncedAndParsedWithTheProfileOfTheSchema)
{
    TableStatements();
    // The folder and the script in it are removed when this object goes out of scope.
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("script.sql"));
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One line with its line end counts as two, as in the progress test, hence the 2 in the
    // closing message. The pair CR LF counts once.
    file.write("CREATE TABLE T (A INTEGER);\r\n");
    // Closing writes out the buffered text before the parser opens the same file.
    file.close();
    QStringList messages;
    // Without a profile in the call, the parser has to find the one that belongs to the schema's
    // target engine.
    ParseSQLFile(fileName, &Schema, nullptr,
                 [&](TDatabaseSchema *, int Kind, const QString &Text, int) {
                     if (Kind == pkMessage)
                         messages.append(Text);
                 });
    EXPECT_TRUE(Table(QStringLiteral("T")));
    // Two messages and no more: a skipped statement would show up as a third.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], SBeginParsingFile.arg(fileName));
    EXPECT_EQ(messages[1], SParsingComplete.arg(2));

    // A file that cannot be opened is an exception for the caller, not an error event of the run.
    EXPECT_THROW(ParseSQLFile(folder.filePath(QStringLiteral("missing.sql")), &Schema),
                 EFOpenError);
}

TEST_F(DDLParser, SchemaWithoutProfileCannotBeParsed)
{
    // No profile goes by this name, and the call below passes none, so the parser has nothing to
    // read the statement with.
    Schema.SetTargetDB(QStringLiteral("No such engine"));
    try {
        ParseSQLText(QStringLiteral("CREATE TABLE T (A INTEGER);"), &Schema);
        FAIL() << "no error";
    } catch (const EDatabaseError &error) {
        EXPECT_EQ(error.Message(), SEngineProfileNotFound.arg(QStringLiteral("No such engine")));
    }
    // The exception must not leave the schema in its updating state, where later changes would
    // still count as part of the failed run.
    EXPECT_FALSE(Schema.IsUpdating());
}

TEST_F(DDLParser, ObjectDefinitionGivesTheObjectItsNameAndText)
{
    // The alternative FUNCTION carries an assignment, so one pattern serves both kinds and the
    // flag tells them apart.
    Statements({QStringLiteral("storedproc.create=CREATE {PROCEDURE|FUNCTION <IsFunction=True>}"
                               "<Name> <Definition>"),
                QStringLiteral("trigger.create=CREATE TRIGGER <Name> <Definition>"),
                QStringLiteral("view.create=CREATE VIEW <Name> AS <Definition>")});
    TStoredProcDefinition *procedure = Schema.GetStoredProcs()->Add();
    procedure->SetName(QStringLiteral("P"));
    const QString function = QStringLiteral("CREATE FUNCTION F2 RETURNS INTEGER AS\nBEGIN\n"
                                            "  RETURN 1;\nEND;\nSELECT 1;");
    // The object exists before the call and is changed in place: P becomes F2 and turns into a
    // function.
    ParseObjectDefinition(procedure, function);
    EXPECT_EQ(procedure->GetName(), QStringLiteral("F2"));
    EXPECT_TRUE(procedure->GetIsFunction());
    // The whole text is kept, with its CREATE line and even the statement after the body. The
    // pattern is used only to find the name and the flag, although <Definition> alone would begin
    // at RETURNS.
    EXPECT_EQ(procedure->GetDefinition()->ToStringList().join(u'\n'), function);

    TTableDefinition *table = Schema.GetTableDefs()->Add();
    table->SetName(QStringLiteral("T"));
    TTriggerDefinition *trigger = table->GetTriggers()->Add();
    trigger->SetName(QStringLiteral("TR"));
    // The trigger already belongs to T, the table that its text names, and keeps the complete
    // statement like the procedure above.
    ParseObjectDefinition(trigger, QStringLiteral("CREATE TRIGGER TR2 FOR T AS BEGIN END"));
    EXPECT_EQ(trigger->GetName(), QStringLiteral("TR2"));
    EXPECT_EQ(trigger->GetDefinition(), QStringLiteral("CREATE TRIGGER TR2 FOR T AS BEGIN END"));

    // The argument makes the new table a view, so its text is read with view.create.
    TTableDefinition *view = Schema.GetTableDefs()->Add(true);
    view->SetName(QStringLiteral("V"));
    ParseObjectDefinition(view, QStringLiteral("CREATE VIEW V2 AS SELECT 1"));
    EXPECT_EQ(view->GetName(), QStringLiteral("V2"));
    EXPECT_EQ(view->GetDefinition()->Text().trimmed(),
              QStringLiteral("CREATE VIEW V2 AS SELECT 1"));
}

TEST_F(DDLParser, ObjectDefinitionThatYieldsNoObjectChangesNothing)
{
    Statements({QStringLiteral("storedproc.create=CREATE PROCEDURE <Name> <Definition>")});
    TStoredProcDefinition *procedure = Schema.GetStoredProcs()->Add();
    procedure->SetName(QStringLiteral("P"));
    procedure->GetDefinition()->SetText(QStringLiteral("CREATE PROCEDURE P AS BEGIN END"));
    // The three texts fail in different ways: a statement that no pattern knows, a string that is
    // not closed, and no text at all. The caller gets the same message for each of them. The
    // rounds share one procedure, so damage from one would also show in the next.
    for (const QString &text :
         {QStringLiteral("SELECT 1"), QStringLiteral("CREATE PROCEDURE 'P"), QString()}) {
        try {
            ParseObjectDefinition(procedure, text);
            FAIL() << "no error for " << text.toStdString();
        } catch (const EDatabaseError &error) {
            EXPECT_EQ(error.Message(), SErrorParsingObjectDeclaration);
        }
        // Both the name and the text have to be those from before the call, so a failed edit
        // cannot leave the object half changed.
        EXPECT_EQ(procedure->GetName(), QStringLiteral("P"));
        EXPECT_EQ(procedure->GetDefinition()->Text().trimmed(),
                  QStringLiteral("CREATE PROCEDURE P AS BEGIN END"));
    }
}

// --- round trip ---------------------------------------------------------------------

// The statements of a small engine that writes scripts and reads them back.
const QStringList RoundTripStatements = {
    QStringLiteral("schema.create=<*sequence;table;table.fk;storedproc;table.trg|>"),
    QStringLiteral("sequence.create=CREATE SEQUENCE <Name>[ START WITH <InitialValue>]"
                   "[ INCREMENT BY <Increment>]<__create><go>"),
    QStringLiteral("table.create=CREATE TABLE <Name> (<*field;primarykey;constraint|,><br>)<go>"
                   "<*index|>"),
    QStringLiteral("field.create=<tab><Name> <sqldatatype>[ NOT NULL<Required=True>]"),
    QStringLiteral("datatype.INTEGER=INTEGER<!>"),
    QStringLiteral("datatype.VARCHAR=VARCHAR(<Size>)<!>"),
    QStringLiteral("primarykey.create=<tab>PRIMARY KEY <Name> (<*indexfield.key|, >)"),
    QStringLiteral("indexfield.key.create=<Name>"),
    QStringLiteral("constraint.create=<tab>CHECK <Name> (<Check>)"),
    QStringLiteral("index.create=CREATE [~UNIQUE <Unique=True>]INDEX <indexname> ON <TableName> "
                   "(<*indexfield|, >)<__create><go>"),
    QStringLiteral("indexfield.create=<Name>[ DESC<Descending=True>]"),
    QStringLiteral("table.fk.create=<*foreignkey|>"),
    QStringLiteral("foreignkey.create=ALTER TABLE <~TableName> ADD FOREIGN KEY <~RelationshipName> "
                   "(<~KeyFields>) REFERENCES <~ForeignTable> (<~ForeignKeyFields>)<!><go>"),
    QStringLiteral("storedproc.create=<Definition><go>"),
    QStringLiteral(
        "storedproc.import.create=CREATE PROCEDURE <Name> <Definition><UpdateDefinition=d>"),
    QStringLiteral("table.trg.create=<*trigger|>"),
    QStringLiteral("trigger.create=<Definition><go>"),
    QStringLiteral("trigger.import.create=CREATE TRIGGER <Name> <Definition><UpdateDefinition=d>"),
};

// The hook below is a plain function with no access to the fixture, so the profile reaches it
// through this pointer. The fixture owns the profile; the pointer is set while a fixture of the
// round trip exists and is null otherwise.
const TDBEngineProfile *TypedProfile = nullptr;

// Gives an object the data type that the profile maps its SQL type to, as
// the program does.
void SetDataTypeFromProfile(TDatabaseSchema *, TSchemaCollectionItem *Item, const QString &SQLType)
{
    // Does nothing without a profile or for an empty type, so a field whose type has not been read
    // keeps its data type.
    if (TypedProfile && !SQLType.isEmpty())
        Item->SetPropValue(QStringLiteral("DataType"), TypedProfile->SQLTypeToFieldType(SQLType));
}

// Writes the schema Source as a script and reads it back into the inherited Schema. Both schemas
// get the same type hook, since a data type set on one side alone would show up as a difference.
// The constructor sets up the profile, and a test calls BuildSource before it asks for the script.
class DDLScriptRoundTrip : public DDLParser
{
protected:
    DDLScriptRoundTrip()
    {
        Engine(
            {QStringLiteral("ImportObjects=sequence,table,index,foreignkey,storedproc,trigger")});
        // Procedures and triggers have separate patterns for writing and reading: the first puts
        // out the stored definition as it stands, and the second takes the name and the body out
        // of it. Foreign keys are written after the tables, so that both tables exist when one
        // refers to the other.
        Statements(RoundTripStatements);
        // The map lets the hook turn the SQL type of a field into its data type; both types used
        // by BuildSource need an entry.
        Profile.GetFieldTypeMap()->Add(QStringLiteral("INTEGER=ftInteger"));
        Profile.GetFieldTypeMap()->Add(QStringLiteral("VARCHAR=ftString"));
        TypedProfile = &Profile;
        Source.SQLFieldTypeHook = SetDataTypeFromProfile;
        Schema.SQLFieldTypeHook = SetDataTypeFromProfile;
        Source.SetTargetDB(QStringLiteral("T"));
    }
    // Runs before the base class part with its profile is destroyed, so the pointer does not
    // outlive what it points to.
    ~DDLScriptRoundTrip() override { TypedProfile = nullptr; }

    // A size of 0 stands for a type without one, as INTEGER has here.
    TFieldDefinition *AddField(TTableDefinition *Table, const QString &Name, const QString &Type,
                               int Size = 0, bool Required = false)
    {
        TFieldDefinition *field = Table->GetFieldDefs()->Add();
        field->SetName(Name);
        field->SetSQLFieldType(Type);
        field->SetSize(Size);
        field->SetRequired(Required);
        return field;
    }

    // Customers and their orders, with a key, a check, indexes, a foreign
    // key, a sequence, a procedure and a trigger.
    void BuildSource()
    {
        TSequence *sequence = Source.GetSequences()->Add();
        sequence->SetName(QStringLiteral("ORDER_NO"));
        // Values that fill both optional groups of the sequence pattern: START WITH 100 and
        // INCREMENT BY 5.
        sequence->SetInitialValue(100);
        sequence->SetIncrement(5);

        TTableDefinition *customers = Source.GetTableDefs()->Add();
        customers->SetName(QStringLiteral("CUSTOMERS"));
        AddField(customers, QStringLiteral("ID"), QStringLiteral("INTEGER"), 0, true);
        AddField(customers, QStringLiteral("NAME"), QStringLiteral("VARCHAR"), 40, true);
        AddIndex(customers, QStringLiteral("PK_CUSTOMERS"), QStringLiteral("ID"),
                 TIndexOptions(ixPrimary | ixUnique));
        AddIndex(customers, QStringLiteral("IX_NAME"), QStringLiteral("NAME"),
                 TIndexOptions(ixUnique));

        TTableDefinition *orders = Source.GetTableDefs()->Add();
        orders->SetName(QStringLiteral("ORDERS"));
        AddField(orders, QStringLiteral("ID"), QStringLiteral("INTEGER"), 0, true);
        AddField(orders, QStringLiteral("CUSTOMER_ID"), QStringLiteral("INTEGER"));
        AddField(orders, QStringLiteral("NOTE"), QStringLiteral("VARCHAR"), 200);
        AddIndex(orders, QStringLiteral("PK_ORDERS"), QStringLiteral("ID"),
                 TIndexOptions(ixPrimary | ixUnique));
        // The index has two fields and only the second is descending, so the script has to keep
        // both the field order and the direction of the single field.
        TIndexDefinition *byCustomer = AddIndex(orders, QStringLiteral("IX_CUSTOMER"),
                                                QStringLiteral("CUSTOMER_ID;ID"), TIndexOptions());
        byCustomer->SetDescFields(QStringLiteral("ID"));
        // The inner parentheses and quoted names make the reader find the right closing
        // parenthesis and bring the text back unchanged.
        TTableConstraint *check = orders->GetConstraints()->Add();
        check->SetName(QStringLiteral("CK_ID"));
        check->SetCheck(
            QStringLiteral("\"ID\" > 0 AND (\"CUSTOMER_ID\" IS NULL OR \"CUSTOMER_ID\" > 0)"));
        TTriggerDefinition *trigger = orders->GetTriggers()->Add();
        // The name has to agree with the one inside the definition, and the table named there with
        // the table that holds the trigger, because reading the script takes both from the text.
        // The nested BEGIN tests the search for the end of the body.
        trigger->SetName(QStringLiteral("TR_ORDERS"));
        trigger->SetDefinition(QStringLiteral("CREATE TRIGGER \"TR_ORDERS\"\r\nFOR \"ORDERS\" "
                                              "BEFORE INSERT AS\r\nBEGIN\r\n  IF (NEW.ID IS "
                                              "NULL) THEN\r\n  BEGIN\r\n    NEW.ID = 1;\r\n  "
                                              "END\r\nEND"));

        // The detail table comes first and the master second: ORDERS holds CUSTOMER_ID, which
        // points to ID in CUSTOMERS.
        TRelationship *relationship = Source.GetRelationships()->AddRelationship(
            QStringLiteral("ORDERS"), QStringLiteral("CUSTOMERS"));
        relationship->SetName(QStringLiteral("FK_ORDERS_CUSTOMERS"));
        relationship->SetDetailKeyFields(QStringLiteral("CUSTOMER_ID"));
        relationship->SetMasterKeyFields(QStringLiteral("ID"));
        // What a foreign key statement says when it names no actions.
        relationship->SetDeleteAction(raError);
        relationship->SetUpdateAction(raError);
        // Comes last, after the tables, keys and actions of the relationship have been set.
        relationship->UpdateRelations();

        // The definition repeats the procedure's name for the same reason as in the trigger, and
        // its statement inside the inner block ends with ";", which must not end the body.
        TStoredProcDefinition *procedure = Source.GetStoredProcs()->Add();
        procedure->SetName(QStringLiteral("RENUMBER"));
        procedure->GetDefinition()->SetText(
            QStringLiteral("CREATE PROCEDURE \"RENUMBER\"\r\nAS\r\nBEGIN\r\n  FOR SELECT ID "
                           "FROM ORDERS DO\r\n  BEGIN\r\n    UPDATE ORDERS SET ID = ID + 1;\r\n"
                           "  END\r\nEND"));
    }

    // The schema that is written; Schema from the fixture is the one read back and starts without
    // these objects.
    TDatabaseSchema Source;
};

TEST_F(DDLScriptRoundTrip, CreateScriptReadsBackIntoAnEqualSchema)
{
    BuildSource();
    const QString script = Profile.GetCreateSchemaSQL(&Source);
    Parse(script);
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
    EXPECT_TRUE(Skipped().isEmpty()) << Skipped().join(u'\n').toStdString();
    // Lists what differs and prints the script, which makes a failure readable. The next check
    // asks the program's own comparison the same question.
    EXPECT_EQ(SchemaDifferences(&Source, &Schema), QStringList()) << script.toStdString();
    EXPECT_TRUE(TCompareSchema(&Source, &Schema).IsUnchanged());
    // Nothing is left to write between the two.
    EXPECT_EQ(Profile.GetUpdateSchemaSQL(&Source, &Schema), QString());
}

// --- malformed scripts --------------------------------------------------------------

// Parses Script into a new schema: the errors reported, and whether the run
// came to its end.
struct TRun
{
    // The text of the pkError events, in the order of their arrival.
    QStringList Errors;
    // Holds the messages with their prefix, unlike Skipped() of the fixture, which cuts it off.
    QStringList Skipped;
    // Stays false until the closing message arrives, so a run that ends early without an exception
    // can be told apart.
    bool Completed = false;
};

// Uses a schema of its own for each call, so what one damaged script leaves behind cannot affect
// the next. The schema is gone on return; only the texts in the result remain.
TRun ParseIntoNewSchema(const TDBEngineProfile &Profile, const QString &Script)
{
    TRun run;
    TDatabaseSchema schema;
    schema.SQLFieldTypeHook = SetDataTypeFromProfile;
    schema.SetTargetDB(QStringLiteral("T"));
    ParseSQLText(Script, &schema, &Profile, QString(),
                 [&](TDatabaseSchema *, int Kind, const QString &Text, int) {
                     if (Kind == pkError)
                         run.Errors.append(Text);
                     else if (Kind == pkMessage && Text.startsWith(SSkippedStatement))
                         run.Skipped.append(Text);
                     else if (Kind == pkMessage &&
                              Text.startsWith(QStringLiteral("Parsing complete")))
                         run.Completed = true;
                 });
    return run;
}

// Every error names a line of the script.
void ExpectPlacedErrors(const TRun &Run, const QString &Script)
{
    // Takes the first "line" with a number in the message. Static, so the thousands of calls
    // compile the two expressions once.
    static const QRegularExpression place(QStringLiteral("line (\\d+)"));
    // CR LF stands before the single characters so that it counts as one line end. "a\r\nb" then
    // has one match and two lines, not three.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    const int lines = int(Script.count(lineEnd)) + 1;
    for (const QString &error : Run.Errors) {
        const QRegularExpressionMatch match = place.match(error);
        // A failing ASSERT leaves only this function, not the test that called it. The callers
        // therefore look at HasFailure() after the call.
        ASSERT_TRUE(match.hasMatch()) << error.toStdString();
        const int line = match.captured(1).toInt();
        EXPECT_TRUE(line >= 1 && line <= lines) << error.toStdString();
    }
}

TEST_F(DDLScriptRoundTrip, MalformedStatementsAreReportedWithTheirPlace)
{
    const struct
    {
        // The columns show where a problem is placed. A script that is cut off is reported just
        // behind its last character: INTEGER ends at column 13, so the place is 14. In "T ("A" the
        // quote before A closes the name, and the one after A, at column 20, is the one left open.
        QString Script;
        QString Error;    // in the first error; empty: none
        // Left empty where the damage takes the rest of the script with it, since an unclosed
        // quote hides every later delimiter.
        QString Survivor; // a table parsed after the malformed statement
    } cases[] = {
        // Cut off.
        {QStringLiteral("CREATE TABLE \"T\" (\n  \"A\" INTEGER"),
         QStringLiteral("Syntax error near \"\" at line 2 in pos 14"), QString()},
        // Unbalanced quotes.
        {QStringLiteral("CREATE TABLE \"T (\"A\" INTEGER);"),
         QStringLiteral("Unexpected end of token at line 1 in pos 20"), QString()},
        {QStringLiteral(
             "CREATE TABLE \"U\" (\"A\" INTEGER);\nCREATE TABLE \"T\" (\"A\" VARCHAR('5));"),
         QStringLiteral("Unexpected end of token at line 2 in pos 31"), QStringLiteral("U")},
        // Unbalanced parentheses.
        {QStringLiteral("CREATE TABLE \"T\" (\"A\" INTEGER;\nCREATE TABLE \"U\" (\"A\" INTEGER);"),
         QStringLiteral("Syntax error near \";\" at line 1 in pos 30"), QStringLiteral("U")},
        {QStringLiteral("CREATE TABLE \"T\" (\"A\" INTEGER, CHECK \"C\" ((\"A\" > 0);\n"
                        "CREATE TABLE \"U\" (\"A\" INTEGER);"),
         QStringLiteral("Unexpected end of statement at line 1 in pos 43"), QStringLiteral("U")},
        {QStringLiteral(
             "CREATE TABLE \"T\" (\"A\" INTEGER));\nCREATE TABLE \"U\" (\"A\" INTEGER);"),
         QString(), QStringLiteral("U")},
        // Unknown statements and statements that begin like known ones.
        {QStringLiteral("GRANT ALL ON \"T\" TO PUBLIC;\nCREATE TABLE \"U\" (\"A\" INTEGER);"),
         QString(), QStringLiteral("U")},
        {QStringLiteral("CREATE\nGENERATOR G;\nCREATE TABLE \"U\" (\"A\" INTEGER);"),
         QStringLiteral("Syntax error near \"GENERATOR\" at line 2 in pos 1"), QStringLiteral("U")},
    };
    for (const auto &test : cases) {
        Schema.Clear();
        Parse(test.Script);
        // No error is expected for a statement that no pattern knows, nor for the extra ")" after
        // a complete table; both are only reported as skipped.
        if (test.Error.isEmpty()) {
            EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
        } else {
            // The check for an empty list comes first, because first() may not be called on one.
            EXPECT_TRUE(!Errors().isEmpty() && Errors().first().contains(test.Error))
                << test.Script.toStdString() << "\n"
                << Errors().join(u'\n').toStdString();
        }
        // Holds for the cases with an error and for those without: text that did not end up in the
        // schema is always named in a message.
        EXPECT_FALSE(Skipped().isEmpty()) << test.Script.toStdString();
        if (!test.Survivor.isEmpty()) {
            EXPECT_TRUE(Table(test.Survivor)) << test.Script.toStdString();
        }
        // The first 16 characters are exactly these two words; the line count that follows differs
        // from script to script.
        EXPECT_EQ(Texts(pkMessage).last().left(16), QStringLiteral("Parsing complete"));
    }
}

TEST_F(DDLScriptRoundTrip, EveryCutOfAScriptIsParsedToItsEnd)
{
    BuildSource();
    const QString script = Profile.GetCreateSchemaSQL(&Source);
    // Runs from the empty script to the complete one, both included, which gives size + 1 runs.
    // The cuts fall inside words, strings, expressions and bodies alike.
    for (qsizetype length = 0; length <= script.size(); ++length) {
        const QString cut = script.left(length);
        const TRun run = ParseIntoNewSchema(Profile, cut);
        ASSERT_TRUE(run.Completed) << length;
        ExpectPlacedErrors(run, cut);
        // Stops at the first bad cut and prints its text, instead of repeating the same failure
        // for the longer ones.
        if (HasFailure())
            FAIL() << "cut at " << length << ":\n" << cut.toStdString();
    }
}

TEST_F(DDLScriptRoundTrip, ThousandsOfDamagedScriptsAreParsedToTheirEnd)
{
    BuildSource();
    // The added lines put a change of delimiter and an unknown statement into the material, which
    // the written script does not have.
    const QString script = Profile.GetCreateSchemaSQL(&Source) +
                           QStringLiteral("SET TERM ^ ;\nGRANT ALL ON \"ORDERS\" TO PUBLIC^\n");
    // Characters that open, close or separate something in a script, plus line ends and the
    // letters of BEGIN and END. One of them in the wrong place changes how the rest is split up.
    const QString inserted = QStringLiteral("();,'\"[]`^$-/*\n\r BEGINEND x0.");
    // The fixed seed makes a build damage the script in the same way on each run, so the round
    // number in a failure leads back to the same text.
    QRandomGenerator random(20240611);
    for (int round = 0; round < 3000; ++round) {
        QString damaged = script;
        // bounded(4) gives 0 to 3, so a script gets one to four changes, one on top of the other.
        const int changes = 1 + int(random.bounded(4));
        for (int change = 0; change < changes; ++change) {
            // The position may equal the length, which means behind the last character. The length
            // is taken anew each time, because an earlier change may have shortened the text, even
            // to nothing; bounded(1) then gives 0.
            const qsizetype at = random.bounded(int(damaged.size()) + 1);
            switch (random.bounded(4)) {
            case 0:
                // Removes one to eight characters, or fewer when the end of the text is nearer.
                damaged.remove(at, 1 + random.bounded(8));
                break;
            case 1:
                damaged.insert(at, inserted.at(random.bounded(int(inserted.size()))));
                break;
            case 2:
                // Copies up to 39 characters from another place, which doubles quotes, keywords or
                // whole pieces of statements. The copy may be empty.
                damaged.insert(
                    at, damaged.mid(random.bounded(int(damaged.size()) + 1), random.bounded(40)));
                break;
            default:
                // Cuts the rest off, as the test before does, but on a text that may already be
                // damaged.
                damaged.truncate(at);
                break;
            }
        }
        const TRun run = ParseIntoNewSchema(Profile, damaged);
        // Whatever the damage, the parser has to reach its closing message; an error inside a
        // statement must not end the run.
        ASSERT_TRUE(run.Completed) << round;
        ExpectPlacedErrors(run, damaged);
        if (HasFailure())
            FAIL() << "round " << round << ":\n" << damaged.toStdString();
    }
}

} // namespace
