/*
 * Checks the exact SQL text that an engine profile writes for a schema or a single object, and for
 * the difference between two schemas. A test fills Schema with objects, adds settings through
 * Engine and templates through Statements, then compares the whole result, line breaks included.
 * One rule runs through the templates: a group in square brackets, and a statement as a whole,
 * gives text when something inside marks a change, and otherwise vanishes. Update tests compare
 * Schema with a copy of it, so the moment of copying decides what counts as changed. GoogleTest
 * builds a new fixture for each test, so no setting carries over.
 */
#include "rtl/text/sysutils.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/scriptgenerator.h"
#include "schema/model/core/compareitem.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "tests/support/madeupengine.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

// A profile of a made-up engine "T": names in [], ";" terminator, and the
// statements each test adds.
class ScriptGenerator : public TMadeUpEngineTest
{
protected:
    // With EncloseNames set, names come out as [NAME] by default; a test that wants bare names
    // passes false as the last argument of the script call. Schema, Profile, Engine and Statements
    // come from the base fixture.
    ScriptGenerator()
        : TMadeUpEngineTest({QStringLiteral("EngineName=T"), QStringLiteral("EncloseNames=[]")})
    {}

    // Adds a table to In with one field for each pair of name and size. Size 0 stands for an
    // INTEGER field and any other size for a VARCHAR, so {"ID", 0}, {"NOTE", 20} gives ID INTEGER
    // and NOTE VARCHAR with Size 20. The table stays in the schema's list; the returned pointer is
    // for further setup and is not the test's to free.
    TTableDefinition *Table(TDatabaseSchema &In, const QString &Name,
                            const QList<std::pair<QString, int>> &Fields)
    {
        TTableDefinition *table = In.GetTableDefs()->Add();
        table->SetName(Name);
        for (const auto &[name, size] : Fields) {
            TFieldDefinition *field = table->GetFieldDefs()->Add();
            field->SetName(name);
            field->SetDataType(size ? ftString : ftInteger);
            field->SetSQLFieldType(size ? QStringLiteral("VARCHAR") : QStringLiteral("INTEGER"));
            field->SetSize(size);
        }
        return table;
    }

    // A copy of Schema with the same SchemaGUID, so objects match by ItemID.
    std::unique_ptr<TDatabaseSchema> Copy()
    {
        // The copy holds Schema as it is at this call: what a test sets earlier is on both sides,
        // and what it sets later on one side is a difference. Moving a setter across the call
        // therefore changes what the test proves.
        auto copy = std::make_unique<TDatabaseSchema>();
        copy->Assign(&Schema);
        return copy;
    }
};

TEST_F(ScriptGenerator, HeaderLineNamesEngineDelimiterAndUnusualCommentMarkers)
{
    // The header names a setting only where there is something to tell: here a Delimiter part for
    // ^ and no Comments part.
    Engine({QStringLiteral("OutputTerm=^")});
    EXPECT_EQ(Profile.GetScriptHeader(), QStringLiteral("-- ## TargetDB: T; Delimiter: \"^\";"));

    // A separate profile, so the ^ terminator set above does not reach it; its header has a
    // Comments part and no Delimiter part.
    TDBEngineProfile other;
    other.GetEngineProps()->Add(QStringLiteral("EngineName=X"));
    other.GetEngineProps()->Add(QStringLiteral("SupportsScripts=yes"));
    other.GetEngineProps()->Add(QStringLiteral("CommentChars=--;#"));
    EXPECT_EQ(other.GetScriptHeader(), QStringLiteral("-- ## TargetDB: X; Comments: \"--;#\";"));
}

TEST_F(ScriptGenerator, StatementTerminatorStandsOnItsOwnLineUnlessSemicolon)
{
    // No OutputTerm is set yet, so the default semicolon applies. It follows the statement on the
    // same line and ends that line, while a word such as GO gets a line break on both sides.
    EXPECT_EQ(Profile.GetStatementTerm(), QStringLiteral(";\r\n"));
    Engine({QStringLiteral("OutputTerm=GO")});
    EXPECT_EQ(Profile.GetStatementTerm(), QStringLiteral("\r\nGO\r\n"));
}

TEST_F(ScriptGenerator, CreateScriptListsFieldsThenIndexesSeparatedByComma)
{
    // The field and index kinds share one list with one separator, so the comma also stands
    // between the last field and the first index. There is no datatype.INTEGER statement: that
    // type is written by its bare name.
    Statements({QStringLiteral("schema.create=<*table|>"),
                QStringLiteral("table.create=CREATE TABLE <Name> (<*field;index|,>)<go>"),
                QStringLiteral("field.create=<tab><Name> <sqldatatype>"),
                QStringLiteral("datatype.VARCHAR=VARCHAR(<Size>)"),
                QStringLiteral("index.create=<tab>INDEX <indexname> (<Fields>)")});
    TTableDefinition *orders =
        Table(Schema, QStringLiteral("ORDERS"), {{QStringLiteral("ID"), 0}, {"NOTE", 20}});
    TIndexDefinition *index = orders->GetIndexDefs()->Add();
    index->SetName(QStringLiteral("IX_DATE"));
    // The field list of an index is written as it is stored, so NOTE stays without brackets even
    // where the other names have them.
    index->SetFields(QStringLiteral("NOTE"));

    // Each item that a list writes starts with a line break: the one at the very start comes from
    // the table list in schema.create, the ones inside the parentheses from the field and index
    // list.
    EXPECT_EQ(Profile.GetCreateSchemaSQL(&Schema),
              QStringLiteral("\r\nCREATE TABLE [ORDERS] (\r\n  [ID] INTEGER,\r\n  [NOTE] "
                             "VARCHAR(20),\r\n  INDEX [ORDERS].[IX_DATE] (NOTE))"
                             ";\r\n"));
    // Without quoting the names stand bare; with unique index names the
    // table name is left out.
    Profile.GetEngineProps()->Add(QStringLiteral("IndexNamesUnique=yes"));
    // The object is expanded by itself and not through the schema's list, so this script does not
    // begin with a line break.
    EXPECT_EQ(Profile.GetCreateObjectSQL(orders, false),
              QStringLiteral("CREATE TABLE ORDERS (\r\n  ID INTEGER,\r\n  NOTE VARCHAR(20),\r\n"
                             "  INDEX IX_DATE (NOTE));\r\n"));
}

TEST_F(ScriptGenerator, PrefixesAreRecognisedInAnyOrder)
{
    // The question mark reads a value without writing it and the tilde reads it without marking a
    // change; both orders of the prefixes must give the same result. Plain letters mark nothing
    // either, so table.create needs the closing exclamation mark to be written at all, and then
    // yields just ABC.
    Statements({QStringLiteral("table.create=A<?~^Name>B<~?^Name>C<!>"),
                QStringLiteral("table.alter=<~?^Name>"),
                QStringLiteral("table.drop=[<?~^Name>x]")});
    TTableDefinition *table = Table(Schema, QStringLiteral("T1"), {});
    EXPECT_EQ(Profile.GetCreateObjectSQL(table), QStringLiteral("ABC"));
    // An untracked silent read marks nothing: the group vanishes.
    EXPECT_EQ(Profile.GetDropObjectSQL(table), QString());
}

TEST_F(ScriptGenerator, ConditionsMarkChangesAndGiveNoText)
{
    // The spelling of True differs on purpose. For the view, "IsView=true" holds and
    // "IsView!=True" does not, which is possible only if the comparison ignores case. A condition
    // that holds marks its group and adds no text, so "is " and "not " come out with nothing after
    // them.
    Statements({QStringLiteral("table.create=[is <IsView=True>][not <IsView!=TRUE>]"),
                QStringLiteral("view.create=[is <IsView=true>][not <IsView!=True>]")});
    TTableDefinition *table = Table(Schema, QStringLiteral("T1"), {});
    // The true argument makes the new entry a view: it sits in the same list as the tables but is
    // written with the view.create statement.
    TTableDefinition *view = Schema.GetTableDefs()->Add(true);
    view->SetName(QStringLiteral("V1"));
    EXPECT_EQ(Profile.GetCreateObjectSQL(table), QStringLiteral("not "));
    EXPECT_EQ(Profile.GetCreateObjectSQL(view), QStringLiteral("is "));
}

TEST_F(ScriptGenerator, TableOnlyInDestinationIsAddedInUpdateScriptsAndCreatedInCreateScripts)
{
    // Both schema statements hold the same list. What differs is the statement chosen for each
    // table: B has no partner in an update and takes table.add, while a create script takes
    // table.create for A and B alike.
    Statements({QStringLiteral("schema.create=<*table|>"), QStringLiteral("schema.alter=<*table|>"),
                QStringLiteral("table.create=create <Name><go>"),
                QStringLiteral("table.add=add <Name><go>")});
    Table(Schema, QStringLiteral("A"), {});
    std::unique_ptr<TDatabaseSchema> next = Copy();
    Table(*next, QStringLiteral("B"), {});
    // The first argument is the old state and the second the wanted one. A is the same on both
    // sides and leaves no text, not even a line break.
    EXPECT_EQ(Profile.GetUpdateSchemaSQL(&Schema, next.get()), QStringLiteral("\r\nadd [B];\r\n"));
    EXPECT_EQ(Profile.GetCreateSchemaSQL(next.get()),
              QStringLiteral("\r\ncreate [A];\r\n\r\ncreate [B];\r\n"));
}

// An object that one side could not read is left as it is: the update
// script names it in a comment, drops nothing and makes nothing again.
TEST_F(ScriptGenerator, UpdateScriptNamesWhatOneSideCouldNotReadAndLeavesIt)
{
    Statements({QStringLiteral("schema.alter=<*table|>"),
                QStringLiteral("table.add=add <Name><go>"),
                QStringLiteral("table.drop=drop <Name><go>")});
    // A is present and readable on both sides and serves as the control: it appears neither in a
    // statement nor in a comment.
    Table(Schema, QStringLiteral("A"), {});
    Table(Schema, QStringLiteral("GONE"), {});
    std::unique_ptr<TDatabaseSchema> next = Copy();
    // With GONE missing from the new side and B missing from the old one, a plain comparison would
    // write "drop [GONE]" and "add [B]". The two notes below turn each of these into a comment.
    delete next->FindTable(QStringLiteral("GONE"));
    Table(*next, QStringLiteral("B"), {});
    // The name is noted in lower case and still matches the table GONE; the comment shows the name
    // as the table spells it.
    next->AddObjectNotRead(QStringLiteral("gone"));
    Schema.AddObjectNotRead(QStringLiteral("B"));
    EXPECT_EQ(Profile.GetUpdateSchemaSQL(&Schema, next.get()),
              QStringLiteral("-- GONE was not compared: one side could not read it\r\n"
                             "-- B was not compared: one side could not read it\r\n"));
}

TEST_F(ScriptGenerator, TypeAlterIsWrittenWhenTypeOrSizeChanged)
{
    // The type sits in a group of its own, so it is written when the type marks a change. The
    // exclamation mark at the end of the datatype patterns does not by itself make a field count
    // as altered: C uses the VARCHAR pattern too and must stay out.
    Statements({QStringLiteral("table.alter=<*field|>"),
                QStringLiteral("field.alter=ALTER <Name>[ TYPE <sqldatatype>]<go>"),
                QStringLiteral("datatype.VARCHAR=VARCHAR(<Size>)<!>"),
                QStringLiteral("datatype.CHAR=CHAR(<Size>)<!>")});
    // The three fields cover a new size, a new type name with the same size, and a change that
    // field.alter does not read.
    TTableDefinition *table = Table(Schema, QStringLiteral("T1"), {{"A", 10}, {"B", 10}, {"C", 5}});
    table->GetFieldDefs()->GetItem(2)->SetDescription(QStringLiteral("old"));
    std::unique_ptr<TDatabaseSchema> next = Copy();
    TFieldDefinitions *fields = next->GetTableDefs()->GetItem(0)->GetFieldDefs();
    fields->GetItem(0)->SetSize(20);                             // size changed
    fields->GetItem(1)->SetSQLFieldType(QStringLiteral("CHAR")); // type changed
    fields->GetItem(2)->SetDescription(QStringLiteral("new"));   // nothing the template shows
    // A goes from VARCHAR(10) to VARCHAR(20) and B from VARCHAR(10) to CHAR(10). The name is equal
    // on both sides and marks nothing, so for C no part of the statement is marked and the whole
    // of it drops out.
    EXPECT_EQ(Profile.GetUpdateObjectSQL(table, next->GetTableDefs()->GetItem(0)),
              QStringLiteral("\r\nALTER [A] TYPE VARCHAR(20);\r\n\r\nALTER [B] TYPE CHAR(10);"
                             "\r\n"));
}

// A value that the type's pattern leaves out, such as the scale of a NUMERIC
// without a precision, is not in the column: the type alters only where the
// written text does.
TEST_F(ScriptGenerator, TypeAltersOnlyWhereItsWrittenTextDiffers)
{
    // The outer group depends on the precision alone. With precision 0 and size 2 the inner
    // condition "Size!=0" holds, yet the text is plain NUMERIC: the inner group, opened with a
    // tilde, does not carry its mark outwards. Precision 10 and size 2 give NUMERIC(10, 2).
    Statements({QStringLiteral("table.alter=<*field|>"),
                QStringLiteral("field.alter=ALTER <Name>[ TYPE <sqldatatype>]<go>"),
                QStringLiteral("datatype.NUMERIC=NUMERIC[(<~Precision>[~, <~Size><Size!=0>])"
                               "<Precision!=0>]<?Precision><?Size><!>")});
    TTableDefinition *table = Table(Schema, QStringLiteral("T1"), {{"A", 0}, {"B", 0}, {"C", 0}});
    for (int i = 0; i < 3; ++i) {
        TFieldDefinition *field = table->GetFieldDefs()->GetItem(i);
        field->SetSQLFieldType(QStringLiteral("NUMERIC"));
        // A starts as NUMERIC with an unused scale of 2; B and C start as NUMERIC(10, 2).
        field->SetPrecision(i == 0 ? 0 : 10);
        field->SetSize(2);
    }
    std::unique_ptr<TDatabaseSchema> next = Copy();
    TFieldDefinitions *fields = next->GetTableDefs()->GetItem(0)->GetFieldDefs();
    fields->GetItem(0)->SetSize(0);      // "NUMERIC" both ways
    fields->GetItem(1)->SetSize(3);      // the written scale changed
    fields->GetItem(2)->SetPrecision(0); // the precision and scale are left out
    // A differs in its stored size, 2 against 0, but both sides are written as NUMERIC, so it is
    // absent. C keeps its size of 2 and is still altered, since losing the precision changes the
    // text from NUMERIC(10, 2) to NUMERIC.
    EXPECT_EQ(Profile.GetUpdateObjectSQL(table, next->GetTableDefs()->GetItem(0)),
              QStringLiteral("\r\nALTER [B] TYPE NUMERIC(10, 3);\r\n\r\nALTER [C] TYPE NUMERIC;"
                             "\r\n"));
}

// An engine that gives every identity column one type keeps an identity
// column of another type as that one: the two are no change.
TEST_F(ScriptGenerator, TypesAnEngineKeepsAlikeAreNoChange)
{
    // The setting names the one type that identity columns have in this engine.
    Engine({QStringLiteral("IdentityType=INTEGER")});
    Statements({QStringLiteral("table.alter=<*field|>"),
                QStringLiteral("field.alter=ALTER <Name>[ TYPE <sqldatatype>]<go>")});
    TTableDefinition *table = Table(Schema, QStringLiteral("T1"), {{"A", 0}, {"B", 0}});
    for (int i = 0; i < 2; ++i)
        table->GetFieldDefs()->GetItem(i)->SetSQLFieldType(QStringLiteral("BIGINT"));
    // Set before the copy is made, so A is an identity column on both sides and the type name is
    // its only difference.
    table->GetFieldDefs()->GetItem(0)->SetIdentity(true);
    std::unique_ptr<TDatabaseSchema> next = Copy();
    TFieldDefinitions *fields = next->GetTableDefs()->GetItem(0)->GetFieldDefs();
    for (int i = 0; i < 2; ++i)
        fields->GetItem(i)->SetSQLFieldType(QStringLiteral("INTEGER"));
    // Both fields go from BIGINT to INTEGER. For the identity column A the two count as the same
    // type; B is an ordinary column, where the same step is a real change.
    EXPECT_EQ(Profile.GetUpdateObjectSQL(table, next->GetTableDefs()->GetItem(0)),
              QStringLiteral("\r\nALTER [B] TYPE INTEGER;\r\n"));
}

// A generator reads each property of an object once while it writes that
// object, and again for its next script or value: a change made in between
// shows, even for the same comparison node.
TEST_F(ScriptGenerator, OneGeneratorWritesTheObjectAsItIsAtEachScript)
{
    // The braces hold alternatives split by a bar: the first is taken when its condition marks it,
    // otherwise the next. SERIAL is thus written by name only when the type is SERIAL, and other
    // types go through their datatype pattern.
    Statements({QStringLiteral("field.create=<Name> {SERIAL<SQLFieldType=SERIAL>|<sqldatatype>}"
                               "[ NOT NULL<Required=True>]"),
                QStringLiteral("datatype.VARCHAR=VARCHAR[(<~Size>)<Size!=0>]<?Size><!>")});
    TFieldDefinition *field =
        Table(Schema, QStringLiteral("T1"), {{"A", 10}})->GetFieldDefs()->GetItem(0);
    // With no old side the node stands for a new object. The same node and the same generator
    // serve all calls below, so a value kept from one call to the next would show up as stale
    // text.
    TCompareSchemaItem node(nullptr, field);
    TScriptGenerator generator(Profile);
    const TTemplateVariable size(QStringLiteral("~Size"));
    EXPECT_EQ(generator.Expand(QStringLiteral("field.create"), &node),
              QStringLiteral("[A] VARCHAR(10)"));
    // This read comes between two scripts on purpose: it fetches the size once more outside a
    // script, just before the field changes.
    EXPECT_EQ(generator.GetTemplateValue(&node, size), QStringLiteral("10"));
    field->SetSize(20);
    field->SetRequired(true);
    // The value is asked for before the next script runs, so it has to see the 20 by itself and
    // cannot rely on a script having refreshed it.
    EXPECT_EQ(generator.GetTemplateValue(&node, size), QStringLiteral("20"));
    EXPECT_EQ(generator.Expand(QStringLiteral("field.create"), &node),
              QStringLiteral("[A] VARCHAR(20) NOT NULL"));
    // The size is still 20, but the first alternative now applies and the VARCHAR pattern is not
    // used. NOT NULL stays, since Required is still true.
    field->SetSQLFieldType(QStringLiteral("SERIAL"));
    EXPECT_EQ(generator.Expand(QStringLiteral("field.create"), &node),
              QStringLiteral("[A] SERIAL NOT NULL"));
}

TEST_F(ScriptGenerator, AnUndefinedTypeIsWrittenOnlyWhenTheTypeChanged)
{
    Statements({QStringLiteral("table.alter=<*field|>"),
                QStringLiteral("field.alter=ALTER <Name>[ TYPE <sqldatatype>]<go>")});
    TTableDefinition *table = Table(Schema, QStringLiteral("T1"), {{"A", 10}, {"B", 10}});
    // B loses its type name before the copy, so it has none on either side; A loses it only on the
    // new side.
    table->GetFieldDefs()->GetItem(1)->SetSQLFieldType(QString());
    std::unique_ptr<TDatabaseSchema> next = Copy();
    TFieldDefinitions *fields = next->GetTableDefs()->GetItem(0)->GetFieldDefs();
    fields->GetItem(0)->SetSQLFieldType(QString()); // no type any more
    fields->GetItem(1)->SetSize(20);                // still none, which the template shows
    // A goes from VARCHAR to no type and gets the placeholder. B is {undefined} on both sides, so
    // its new size changes no written text and the field is left out.
    EXPECT_EQ(Profile.GetUpdateObjectSQL(table, next->GetTableDefs()->GetItem(0)),
              QStringLiteral("\r\nALTER [A] TYPE {undefined};\r\n"));
}

TEST_F(ScriptGenerator, TypesKeepTheirDimensionsAndWhereSoDeclaredTheirOwnNames)
{
    Statements({QStringLiteral("field.create=<Name> <sqldatatype>"),
                QStringLiteral("datatype.VARCHAR=VARCHAR(<Size>)")});
    // The synonym reads from left to right: STRING is another name for VARCHAR, the type that has
    // a pattern.
    Profile.GetSynonyms()->Add(QStringLiteral("STRING=VARCHAR"));
    TTableDefinition *table =
        Table(Schema, QStringLiteral("T1"), {{"A", 10}, {"B", 10}, {"C", 0}, {"D", 0}});
    TFieldDefinitions *fields = table->GetFieldDefs();
    // The part in brackets is not part of the type name: VARCHAR finds its pattern, and the
    // dimension is put back behind it, giving VARCHAR(10)[3].
    fields->GetItem(0)->SetSQLFieldType(QStringLiteral("VARCHAR[3]"));
    fields->GetItem(1)->SetSQLFieldType(QStringLiteral("STRING"));
    fields->GetItem(3)->SetSQLFieldType(QStringLiteral("INTEGER [2]"));
    // Writes each field anew at each call, so the same four fields can be compared before and
    // after the setting below.
    const auto scripts = [&] {
        QStringList texts;
        for (int i = 0; i < fields->Count(); ++i)
            texts.append(Profile.GetCreateObjectSQL(fields->GetItem(i), false));
        return texts;
    };
    // STRING has no pattern of its own and is written bare, without its size of 10. The blank
    // before the dimension in "INTEGER [2]" is kept.
    EXPECT_EQ(scripts(),
              QStringList({"A VARCHAR(10)[3]", "B STRING", "C INTEGER", "D INTEGER [2]"}));
    // From here on STRING borrows the VARCHAR pattern but keeps its own name, which brings in the
    // size: STRING(10). The other three fields must not change.
    Engine({QStringLiteral("TypeNamesAsWritten=yes")});
    EXPECT_EQ(scripts(),
              QStringList({"A VARCHAR(10)[3]", "B STRING(10)", "C INTEGER", "D INTEGER [2]"}));
}

TEST_F(ScriptGenerator, ForeignTypesFallBackToSynonymsThenToDataType)
{
    Statements({QStringLiteral("field.create=<Name> <sqldatatype>")});
    // The type map lists what this engine knows: INTEGER and TEXT. VARCHAR2 is not in it and is
    // reached through the synonym.
    Profile.GetFieldTypeMap()->Add(QStringLiteral("INTEGER=ftInteger"));
    Profile.GetFieldTypeMap()->Add(QStringLiteral("TEXT=ftString"));
    Profile.GetSynonyms()->Add(QStringLiteral("VARCHAR2=TEXT"));
    // A target other than the profile's own engine T makes the field types foreign, which is what
    // starts the search for a fitting type.
    Schema.SetTargetDB(QStringLiteral("Other"));
    TTableDefinition *table = Table(Schema, QStringLiteral("T1"), {{"A", 0}, {"B", 5}, {"C", 5}});
    TFieldDefinitions *fields = table->GetFieldDefs();
    fields->GetItem(1)->SetSQLFieldType(QStringLiteral("VARCHAR2"));
    // Without a type name there is nothing to look up or translate, so only DataType is left. The
    // map has no entry for ftBlob, hence the placeholder.
    fields->GetItem(2)->SetSQLFieldType(QString());
    fields->GetItem(2)->SetDataType(ftBlob);
    EXPECT_EQ(Profile.GetCreateObjectSQL(fields->GetItem(0), false), QStringLiteral("A INTEGER"));
    // VARCHAR2 becomes TEXT through the synonym. TEXT has no datatype pattern here, so the size of
    // 5 is not written.
    EXPECT_EQ(Profile.GetCreateObjectSQL(fields->GetItem(1), false), QStringLiteral("B TEXT"));
    EXPECT_EQ(Profile.GetCreateObjectSQL(fields->GetItem(2), false),
              QStringLiteral("C {undefined}"));
}

TEST_F(ScriptGenerator, FieldWithDomainIsTypedByItsDomainWhenTheEngineHasDomains)
{
    Engine({QStringLiteral("Domains=yes")});
    Statements({QStringLiteral("field.create=<Name> <sqldatatype>"),
                QStringLiteral("table.alter=<*field|>"),
                QStringLiteral("field.alter=ALTER <Name>[ SIZE <Size>]<go>")});
    TDomain *domain = Schema.GetDomains()->Add();
    domain->SetName(QStringLiteral("D_NAME"));
    domain->SetSQLFieldType(QStringLiteral("VARCHAR"));
    // The domain's size differs from the field's own size of 10, so the test can tell which of the
    // two is read.
    domain->SetSize(40);
    TTableDefinition *table = Table(Schema, QStringLiteral("T1"), {{"A", 10}});
    TFieldDefinition *field = table->GetFieldDefs()->GetItem(0);
    field->SetDomain(QStringLiteral("D_NAME"));
    // The type is the domain's name, in brackets like other names, and neither VARCHAR nor a size
    // follows.
    EXPECT_EQ(Profile.GetCreateObjectSQL(field), QStringLiteral("[A] [D_NAME]"));
    // The domain supplies the size: a field that takes it over reports no
    // change of its own.
    std::unique_ptr<TDatabaseSchema> next = Copy();
    TFieldDefinition *changed = next->GetTableDefs()->GetItem(0)->GetFieldDefs()->GetItem(0);
    changed->SetSize(40);
    // The description makes the field differ, yet field.alter does not read it; an empty script
    // here shows that the step from 10 to 40 in the field's own size was not taken as a change.
    changed->SetDescription(QStringLiteral("x"));
    EXPECT_EQ(Profile.GetUpdateObjectSQL(table, next->GetTableDefs()->GetItem(0)), QString());
    // Without the domain the new field's own size counts. The old side still reads 40 from D_NAME,
    // so 30 is a change.
    changed->SetDomain(QString());
    changed->SetSize(30);
    EXPECT_EQ(Profile.GetUpdateObjectSQL(table, next->GetTableDefs()->GetItem(0)),
              QStringLiteral("\r\nALTER [A] SIZE 30;\r\n"));
}

TEST_F(ScriptGenerator, AlteredIndexUsesAlterStatementOrIsDroppedAndAdded)
{
    // The index has the same name on both sides, which marks nothing, so index.drop carries the
    // drop marker to be written when an altered index is replaced.
    Statements({QStringLiteral("table.alter=<*index|>"),
                QStringLiteral("index.drop=DROP INDEX <indexname><__drop><go>"),
                QStringLiteral("index.add=CREATE INDEX <indexname> (<Fields>)<go>")});
    TTableDefinition *table = Table(Schema, QStringLiteral("T1"), {{"A", 0}, {"B", 0}});
    TIndexDefinition *index = table->GetIndexDefs()->Add();
    index->SetName(QStringLiteral("IX"));
    index->SetFields(QStringLiteral("A"));
    std::unique_ptr<TDatabaseSchema> next = Copy();
    TTableDefinition *newTable = next->GetTableDefs()->GetItem(0);
    newTable->GetIndexDefs()->GetItem(0)->SetFields(QStringLiteral("A;B"));

    // No index.alter is defined yet, so the change takes two statements. The drop has to come
    // first, because the new index has the same name.
    EXPECT_EQ(Profile.GetUpdateObjectSQL(table, newTable),
              QStringLiteral("\r\nDROP INDEX [T1].[IX];\r\n\r\nCREATE INDEX [T1].[IX] (A;B);\r\n"));

    // Statements adds to what is there: table.alter from the first call is still in use. The caret
    // reads the value of the old side, so the text shows A before the arrow and A;B after it.
    Statements({QStringLiteral("index.alter=ALTER INDEX <indexname> (<^Fields> -> <Fields>)<go>")});
    // Once index.alter exists it takes the place of both statements, although index.drop and
    // index.add are still defined.
    EXPECT_EQ(Profile.GetUpdateObjectSQL(table, newTable),
              QStringLiteral("\r\nALTER INDEX [T1].[IX] (A -> A;B);\r\n"));
}

TEST_F(ScriptGenerator, ChangeMarkersFollowTheNodeAction)
{
    // Create and drop use the same text, so only the action can decide which of the three groups
    // survives: c for a create script and d for a drop script.
    Statements({QStringLiteral("table.create=[c<__create>][a<__alter>][d<__drop>]"),
                QStringLiteral("table.drop=[c<__create>][a<__alter>][d<__drop>]"),
                QStringLiteral("table.template=CREATE TABLE <Name> ()"),
                QStringLiteral("storedproc.template=PROC <Name>"),
                QStringLiteral("function.template=FUNC <Name>")});
    TTableDefinition *table = Table(Schema, QStringLiteral("T1"), {});
    EXPECT_EQ(Profile.GetCreateObjectSQL(table), QStringLiteral("c"));
    EXPECT_EQ(Profile.GetDropObjectSQL(table), QStringLiteral("d"));
    EXPECT_EQ(Profile.GetObjectTemplateSQL(table), QStringLiteral("CREATE TABLE [T1] ()"));

    TStoredProcDefinition *proc = Schema.GetStoredProcs()->Add();
    proc->SetName(QStringLiteral("P"));
    // A function is kept in the list of stored procedures and differs by this flag, which makes
    // function.template the first choice.
    proc->SetIsFunction(true);
    EXPECT_EQ(Profile.GetObjectTemplateSQL(proc), QStringLiteral("FUNC [P]"));
    // An empty statement counts as none, so the function falls back to storedproc.template.
    Profile.GetStatements()->SetValue(QStringLiteral("function.template"), QString());
    EXPECT_EQ(Profile.GetObjectTemplateSQL(proc), QStringLiteral("PROC [P]"));
}

TEST_F(ScriptGenerator, UntrackedListsAndExpansionsMarkNothing)
{
    // Both statements would find something to write, a field F and the table's name. The tilde
    // before the list and before the expansion keeps their marks from the outer statement, so the
    // X and Y in front are dropped as well.
    Statements({QStringLiteral("table.create=X<~*field|,>"), QStringLiteral("field.create=<Name>"),
                QStringLiteral("table.drop=Y<~$helper>"), QStringLiteral("helper=<Name>")});
    TTableDefinition *table = Table(Schema, QStringLiteral("A"), {{"F", 0}});
    EXPECT_EQ(Profile.GetCreateObjectSQL(table), QString());
    EXPECT_EQ(Profile.GetDropObjectSQL(table), QString());
}

TEST_F(ScriptGenerator, TemplateListJoinsNamedStatements)
{
    // The list joins statements by name instead of objects by kind. The read in b is silent and
    // untracked, so its group vanishes and b gives nothing.
    Statements({QStringLiteral("table.create=(<&a;b;c|, >)"), QStringLiteral("a=A<!>"),
                QStringLiteral("b=[<?~Name>]"), QStringLiteral("c=C<!>")});
    TTableDefinition *table = Table(Schema, QStringLiteral("T1"), {});
    // An empty item leaves neither a line nor a separator behind: there is one comma between A and
    // C, not two.
    EXPECT_EQ(Profile.GetCreateObjectSQL(table), QStringLiteral("(\r\nA, \r\nC)"));
}

TEST_F(ScriptGenerator, GeneratorsOfOneProfileRunAtOnce)
{
    Statements({QStringLiteral("schema.create=<*table|>"),
                QStringLiteral("table.create=CREATE TABLE <Name> (<*field|,>)<go>"),
                QStringLiteral("field.create=<Name> <sqldatatype>")});
    for (int i = 0; i < 50; ++i)
        Table(Schema, QStringLiteral("T%1").arg(i), {{"A", 0}, {"B", 0}});
    // Written on one thread first, as the text that the parallel runs have to reproduce.
    const QString expected = Profile.GetCreateSchemaSQL(&Schema);
    // Sized before any thread starts: each thread writes to its own element, and the vector must
    // not move its elements meanwhile.
    std::vector<QString> results(4);
    std::vector<std::thread> threads;
    std::vector<std::unique_ptr<TDatabaseSchema>> copies;
    // Each thread gets a schema of its own, so the profile is the only object of the test that
    // they share for writing scripts. All copies are made before the first thread starts, as the
    // threads reach them through a reference to the vector.
    for (size_t i = 0; i < results.size(); ++i)
        copies.push_back(Copy());
    // Threads with an even index quote names and the others do not, so a quoting choice kept in
    // the profile instead of in each run would leak between them.
    for (size_t i = 0; i < results.size(); ++i)
        threads.emplace_back(
            [&, i] { results[i] = Profile.GetCreateSchemaSQL(copies[i].get(), i % 2 == 0); });
    // The results may be read only after the threads have ended; a thread still joinable when its
    // object is destroyed would also end the program.
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(results[0], expected);
    // Names are the only text in brackets here, so removing the brackets from the quoted script
    // gives exactly the unquoted one.
    EXPECT_EQ(results[1], QString(expected).remove(u'[').remove(u']'));
    EXPECT_EQ(results[2], expected);
}

} // namespace

// Of one kind, an object that another one's text names is created before and
// dropped after it, whatever the order of the schema's lists.
TEST_F(ScriptGenerator, ObjectsFollowWhatTheirTextsNameInCreateScriptsAndGoFirstInDropScripts)
{
    Statements({QStringLiteral("schema.create=<*table|><*view|><*storedproc|>"),
                QStringLiteral("schema.drop=<*storedproc|><*view|><*table|>"),
                QStringLiteral("table.create=create <Name><go>"),
                QStringLiteral("table.drop=drop <Name><go>"),
                QStringLiteral("view.create=create view <Name><go>"),
                QStringLiteral("view.drop=drop view <Name><go>"),
                QStringLiteral("storedproc.create=create proc <Name><go>"),
                QStringLiteral("storedproc.drop=drop proc <Name><go>")});
    // ORDERS's check reads LIMITS, which comes later.
    TTableDefinition *orders = Table(Schema, QStringLiteral("ORDERS"), {{"TOTAL", 0}});
    // The order comes from the text of the check: it names LIMITS, so ORDERS has to wait although
    // it is first in the list.
    orders->GetConstraints()->Add()->SetCheck(
        QStringLiteral("TOTAL < (SELECT MAX(AMOUNT) FROM LIMITS)"));
    Table(Schema, QStringLiteral("LIMITS"), {{"AMOUNT", 0}});
    // V_TOP reads V_BASE, which comes first; V_BASE's column named LIMITS is
    // no table of its kind.
    auto view = [&](const char *Name, const char *Text) {
        TTableDefinition *added = Schema.GetTableDefs()->Add(true);
        added->SetName(QString::fromLatin1(Name));
        added->GetDefinition()->SetText(QString::fromLatin1(Text));
    };
    view("V_BASE", "CREATE VIEW V_BASE (LIMITS) AS SELECT TOTAL FROM ORDERS");
    // The name stands in double quotes here and has to be found all the same.
    view("V_TOP", "CREATE VIEW V_TOP AS SELECT * FROM \"V_BASE\"");
    // P_A calls P_B (in lower case), which comes later; P_BB is another name.
    auto procedure = [&](const char *Name, const char *Text) {
        TStoredProcDefinition *added = Schema.GetStoredProcs()->Add();
        added->SetName(QString::fromLatin1(Name));
        added->GetDefinition()->SetText(QString::fromLatin1(Text));
    };
    // List order is P_A, P_BB, P_B, but P_A needs P_B and P_B needs P_BB, so the create order is
    // P_BB, P_B, P_A. Names must match as whole words: P_BB's own text contains the letters P_B,
    // and taking that as a use would make the two depend on each other.
    procedure("P_A", "CREATE PROCEDURE P_A AS BEGIN EXECUTE PROCEDURE p_b; END");
    procedure("P_BB", "CREATE PROCEDURE P_BB AS BEGIN END");
    procedure("P_B", "CREATE PROCEDURE P_B AS BEGIN EXECUTE PROCEDURE P_BB; END");

    EXPECT_EQ(Profile.GetCreateSchemaSQL(&Schema, false),
              QStringLiteral("\r\ncreate LIMITS;\r\n\r\ncreate ORDERS;\r\n\r\ncreate view "
                             "V_BASE;\r\n\r\ncreate view V_TOP;\r\n\r\ncreate proc P_BB;\r\n\r\n"
                             "create proc P_B;\r\n\r\ncreate proc P_A;\r\n"));
    // The drop order is the create order reversed within each kind; the order of the kinds comes
    // from the schema.drop statement.
    EXPECT_EQ(Profile.GetDropSchemaSQL(&Schema, false),
              QStringLiteral("\r\ndrop proc P_A;\r\n\r\ndrop proc P_B;\r\n\r\ndrop proc "
                             "P_BB;\r\n\r\ndrop view V_TOP;\r\n\r\ndrop view V_BASE;\r\n\r\ndrop "
                             "ORDERS;\r\n\r\ndrop LIMITS;\r\n"));
    // Objects that use each other in a circle are all written.
    Schema.GetStoredProcs()
        ->Find(QStringLiteral("P_BB"))
        ->GetDefinition()
        ->SetText(QStringLiteral("CREATE PROCEDURE P_BB AS BEGIN EXECUTE PROCEDURE P_A; END"));
    // P_A, P_B and P_BB now need each other in turn, so no order suits them all. The check counts
    // three statements and leaves their order open.
    EXPECT_EQ(Profile.GetCreateSchemaSQL(&Schema, false).count(QStringLiteral("create proc")), 3);
}

// Tables and routines written together: a routine that a table's default or
// check calls is created before the table; written apart, each kind keeps
// its place.
TEST_F(ScriptGenerator, RoutinesThatTablesCallComeFirstWhereBothKindsAreWrittenTogether)
{
    // The plus sign joins two kinds in one list, which lets a routine be placed between two
    // tables.
    Statements({QStringLiteral("schema.create=<*table+storedproc|>"),
                QStringLiteral("table.create=create <Name><go>"),
                QStringLiteral("storedproc.create=create proc <Name><go>")});
    TTableDefinition *codes = Table(Schema, QStringLiteral("CODES"), {{"CODE", 10}});
    // The call is in lower case and the routine is named NEXT_CODE: case does not matter for the
    // match.
    codes->GetFieldDefs()->GetItem(0)->SetDefaultExpression(QStringLiteral("next_code()"));
    Table(Schema, QStringLiteral("PLAIN"), {{"ID", 0}});
    TTableDefinition *checked = Table(Schema, QStringLiteral("CHECKED"), {{"CODE", 10}});
    checked->GetConstraints()->Add()->SetCheck(QStringLiteral("IS_CODE(CODE)"));
    // REPORT comes first among the routines but no table calls it, so it shows where a routine
    // goes that nothing pulls forward.
    for (const char *name : {"REPORT", "IS_CODE", "NEXT_CODE"})
        Schema.GetStoredProcs()->Add()->SetName(QString::fromLatin1(name));
    // Each called routine stands right before the first table that needs it: NEXT_CODE before
    // CODES, IS_CODE before CHECKED. PLAIN keeps its place between the two, and REPORT follows
    // after all tables.
    EXPECT_EQ(Profile.GetCreateSchemaSQL(&Schema, false),
              QStringLiteral("\r\ncreate proc NEXT_CODE;\r\n\r\ncreate CODES;\r\n\r\ncreate "
                             "PLAIN;\r\n\r\ncreate proc IS_CODE;\r\n\r\ncreate CHECKED;\r\n\r\n"
                             "create proc REPORT;\r\n"));
    Profile.GetStatements()->SetValue(QStringLiteral("schema.create"),
                                      QStringLiteral("<*table|><*storedproc|>"));
    EXPECT_EQ(Profile.GetCreateSchemaSQL(&Schema, false),
              QStringLiteral("\r\ncreate CODES;\r\n\r\ncreate PLAIN;\r\n\r\ncreate CHECKED;\r\n\r\n"
                             "create proc REPORT;\r\n\r\ncreate proc IS_CODE;\r\n\r\ncreate proc "
                             "NEXT_CODE;\r\n"));
}

// One script that writes tables alone and, in another list, with routines:
// each list has its own order where routines are called, the same order
// where there are none.
TEST_F(ScriptGenerator, ListsOfTablesAloneAndWithRoutinesKeepTheirOwnOrdersInOneScript)
{
    // The second list writes the tables through table.note.create, so the same tables appear twice
    // in one script and each list's order can be read from its own words, "create" and "note".
    Statements({QStringLiteral("schema.create=<*table|><*table.note+storedproc|>"),
                QStringLiteral("table.create=create <Name><go>"),
                QStringLiteral("table.note.create=note <Name><go>"),
                QStringLiteral("storedproc.create=create proc <Name><go>")});
    // CHECKED's check reads LIMITS, which comes later.
    TTableDefinition *checked = Table(Schema, QStringLiteral("CHECKED"), {{"CODE", 10}});
    checked->GetConstraints()->Add()->SetCheck(QStringLiteral("CODE IN (SELECT CODE FROM LIMITS)"));
    Table(Schema, QStringLiteral("LIMITS"), {{"CODE", 10}});
    // Expected at the start of both scripts: the list of tables alone must not change when a
    // routine comes in.
    const QString tables = QStringLiteral("\r\ncreate LIMITS;\r\n\r\ncreate CHECKED;\r\n");
    EXPECT_EQ(Profile.GetCreateSchemaSQL(&Schema, false),
              tables + QStringLiteral("\r\nnote LIMITS;\r\n\r\nnote CHECKED;\r\n"));
    // LIMITS's default calls NEXT_CODE: only the joined list puts it first.
    Schema.FindTable(QStringLiteral("LIMITS"))
        ->GetFieldDefs()
        ->GetItem(0)
        ->SetDefaultExpression(QStringLiteral("NEXT_CODE()"));
    // The list of tables alone is worked out first in the script; its order must not be reused for
    // the joined list, which has a routine to place.
    Schema.GetStoredProcs()->Add()->SetName(QStringLiteral("NEXT_CODE"));
    EXPECT_EQ(Profile.GetCreateSchemaSQL(&Schema, false),
              tables + QStringLiteral("\r\ncreate proc NEXT_CODE;\r\n\r\nnote "
                                      "LIMITS;\r\n\r\nnote CHECKED;\r\n"));
}

// An update that writes tables and routines together keeps the order that a
// list of each kind gives (the dropped tables, the added ones, the altered
// ones, the added routines, the altered ones), except that a routine that a
// table's default or check calls comes before the table, and a table that a
// routine names before the routine; written apart, each kind keeps its place.
TEST_F(ScriptGenerator, UpdatesWriteRoutinesThatTablesCallFirstWhereBothKindsAreWrittenTogether)
{
    // The alter statements show just the name, which is the same on both sides, so they need the
    // exclamation mark to be written. PLAIN and KEEP do not differ and get no statement even so.
    Statements({QStringLiteral("schema.alter=<*table+storedproc|>"),
                QStringLiteral("table.add=add <Name><go>"),
                QStringLiteral("table.alter=alter <Name><!><go>"),
                QStringLiteral("table.drop=drop <Name><go>"),
                QStringLiteral("storedproc.add=add proc <Name><go>"),
                QStringLiteral("storedproc.alter=alter proc <Name><!><go>")});
    Table(Schema, QStringLiteral("GONE"), {{"ID", 0}});
    Table(Schema, QStringLiteral("PLAIN"), {{"ID", 0}});
    Table(Schema, QStringLiteral("ITEMS"), {{"ID", 0}});
    auto procedure = [](TDatabaseSchema &In, const char *Name, const char *Text) {
        TStoredProcDefinition *added = In.GetStoredProcs()->Add();
        added->SetName(QString::fromLatin1(Name));
        added->GetDefinition()->SetText(QString::fromLatin1(Text));
    };
    procedure(Schema, "KEEP", "create KEEP as select 1");
    procedure(Schema, "LABEL", "create LABEL as select 'none'");
    // Here the copy is the old side and Schema the new one. It has to be made before the edits
    // below, or there would be no difference to write.
    const std::unique_ptr<TDatabaseSchema> old = Copy();

    // The new table CODES calls NEXT_CODE in a default and IS_CODE in a
    // check; ITEMS gets a column whose default calls NEXT_TAG; TAG_COUNT
    // reads ITEMS; LABEL now reads CODES.
    delete Schema.GetTableDefs()->Find(QStringLiteral("GONE"));
    TFieldDefinition *tag = Schema.FindTable(QStringLiteral("ITEMS"))->GetFieldDefs()->Add();
    tag->SetName(QStringLiteral("TAG"));
    tag->SetDefaultExpression(QStringLiteral("next_tag()"));
    TTableDefinition *codes = Table(Schema, QStringLiteral("CODES"), {{"CODE", 10}});
    codes->GetFieldDefs()->GetItem(0)->SetDefaultExpression(QStringLiteral("next_code()"));
    codes->GetConstraints()->Add()->SetCheck(QStringLiteral("IS_CODE(CODE)"));
    Table(Schema, QStringLiteral("BOARD"), {{"ID", 0}});
    Schema.GetStoredProcs()
        ->Find(QStringLiteral("LABEL"))
        ->GetDefinition()
        ->SetText(QStringLiteral("create LABEL as select max(CODE) from CODES"));
    procedure(Schema, "TAG_COUNT", "create TAG_COUNT as select count(TAG) from ITEMS");
    procedure(Schema, "NEXT_CODE", "create NEXT_CODE as select 'C'");
    procedure(Schema, "NEXT_TAG", "create NEXT_TAG as select 'T'");
    procedure(Schema, "IS_CODE", "create IS_CODE(V) as select V like 'C%'");

    // Cuts the script at each terminator and strips the line break before each statement: "\r\nadd
    // CODES;\r\n" becomes "add CODES". The comparison is then about the order alone.
    const auto script = [&] {
        return Profile.GetUpdateSchemaSQL(old.get(), &Schema, false)
            .split(QStringLiteral(";\r\n"), Qt::SkipEmptyParts)
            .replaceInStrings(QStringLiteral("\r\n"), QString());
    };
    // CODES pulls NEXT_CODE and IS_CODE in front of it, and ITEMS pulls NEXT_TAG. TAG_COUNT and
    // LABEL read tables and so stay behind them, with the added routine before the altered one.
    EXPECT_EQ(script(), QStringList({"drop GONE", "add proc NEXT_CODE", "add proc IS_CODE",
                                     "add CODES", "add BOARD", "add proc NEXT_TAG", "alter ITEMS",
                                     "add proc TAG_COUNT", "alter proc LABEL"}));
    Profile.GetStatements()->SetValue(QStringLiteral("schema.alter"),
                                      QStringLiteral("<*table|><*storedproc|>"));
    // With two lists no routine moves ahead of a table. TAG_COUNT is now first among the added
    // routines, as in the schema's list.
    EXPECT_EQ(script(), QStringList({"drop GONE", "add CODES", "add BOARD", "alter ITEMS",
                                     "add proc TAG_COUNT", "add proc NEXT_CODE",
                                     "add proc NEXT_TAG", "add proc IS_CODE", "alter proc LABEL"}));
}

TEST_F(ScriptGenerator, ReadingTablesForTheScriptMakesNoListTheyLack)
{
    Statements({QStringLiteral("schema.create=<*table|>"),
                QStringLiteral("table.create=create <Name><go>")});
    // Neither table is given a constraint or a definition text. Two tables are used so that there
    // is an order to work out, which is where checks and texts are looked at.
    TTableDefinition *first = Table(Schema, QStringLiteral("FIRST"), {{"ID", 0}});
    TTableDefinition *second = Table(Schema, QStringLiteral("SECOND"), {{"ID", 0}});
    EXPECT_EQ(Profile.GetCreateSchemaSQL(&Schema, false),
              QStringLiteral("\r\ncreate FIRST;\r\n\r\ncreate SECOND;\r\n"));
    // ConstraintsIfMade gives null for a table that has no constraint list, so a list made in
    // passing while the script was written would fail here.
    EXPECT_EQ(first->ConstraintsIfMade(), nullptr);
    EXPECT_EQ(second->ConstraintsIfMade(), nullptr);
    EXPECT_TRUE(first->DefinitionText().isEmpty());
}
