// The schema tester: every coded finding against a small engine profile, the
// message filters and switched-off codes, message texts and the run's events.
#include "rtl/text/exceptions.h"
#include "schema/checks/schematest.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/schemaobjects.h"
#include "tests/support/testpaths.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A schema whose own name checks are off, so that the fixtures can hold the
// empty, invalid and duplicate names the tester must find.
class TUncheckedSchema : public TDatabaseSchema
{
public:
    // Answering true here is the whole difference from TDatabaseSchema. A fixture with broken or
    // repeated names needs this class; the tests that use TDatabaseSchema itself set no such
    // names.
    bool IsVersionCheckpoint() const override { return true; }
};

// These lines have no section header, because LoadProfile puts [Engine] in front and may add more
// lines behind. The clean schema's names must stay within 12 characters and must not begin with
// BAD, or it would no longer be clean. The primary index test replaces the text
// NamedPrimaryKeys=yes literally, so that line must keep its spelling.
const QString SBaseEngine = QStringLiteral("EngineName=TESTER\n"
                                           "EncloseNames=[]\n"
                                           "MaxIdLength=12\n"
                                           "NamePatterns=BAD*\n"
                                           "NamesCaseSensitive=yes\n"
                                           "NamedPrimaryKeys=yes\n");
// The three field types are the ones AddField writes, so a field gets message 017 only when a test
// names another type, such as MONEY. The keyword tests use the names Select, SELECT and Table,
// whose words also stand in the CREATE template; look at those tests before changing it.
const QString SStatements = QStringLiteral("[Statements]\n"
                                           "TABLE.CREATE=CREATE TABLE <Name> SELECT\n"
                                           "[FieldTypes]\n"
                                           "INTEGER=ftInteger\n"
                                           "VARCHAR=ftString\n"
                                           "BLOB=ftBlob\n");

// Appends a field that gives no message by itself if its name is valid: a plain integer unless
// told otherwise. A string field needs a size above 0, since the default of 0 leads to message
// 018. The field is neither a key nor required; callers set that on the returned pointer.
TFieldDefinition *AddField(TTableDefinition *Table, const QString &Name,
                           TFieldDataType DataType = ftInteger, int Size = 0)
{
    TFieldDefinition *field = Table->GetFieldDefs()->Add();
    field->SetName(Name);
    field->SetDataType(DataType);
    field->SetSize(Size);
    // Every type but string and blob falls through to INTEGER. An ftAutoInc field therefore gets a
    // type the profile knows, and an ftUnknown field shows its missing data type (016) without a
    // second message about the SQL type.
    field->SetSQLFieldType(DataType == ftString ? QStringLiteral("VARCHAR")
                           : DataType == ftBlob ? QStringLiteral("BLOB")
                                                : QStringLiteral("INTEGER"));
    return field;
}

// Named before it joins the table, so that a duplicate name is accepted.
TIndexDefinition *AddIndex(TTableDefinition *Table, const QString &Name, const QString &Fields)
{
    auto *index = new TIndexDefinition;
    index->SetName(Name);
    index->SetCollection(Table->GetIndexDefs());
    // Several fields are separated by semicolons, as in "CODE;SERIAL". An empty string is allowed
    // and makes the index without fields that message 026 is about.
    index->SetFields(Fields);
    return index;
}

// Adds a table that can be dropped into the clean schema without a message of its own. It gets no
// primary key, so a test that links it to another table has to expect warning 012.
TTableDefinition *AddTable(TDatabaseSchema &Schema, const QString &Name, bool IsView = false)
{
    TTableDefinition *table = Schema.GetTableDefs()->Add(IsView);
    table->SetName(Name);
    // A replicated table without a primary index is warned of with 012. TableDuplicateName adds
    // its table without this call and gets that warning, while MoreNames adds BAD_T through this
    // helper and does not.
    table->SetReplicate(false);
    // One field is enough to avoid message 011, no fields defined. A view is left without fields,
    // as its content comes from its definition. Tests of message 011 clear the list again.
    if (!IsView)
        AddField(table, QStringLiteral("ID"));
    return table;
}

// Serves any collection whose Add takes no arguments. The deduced return type is the item's own
// class, so a caller can chain a setter of that class, such as SetDefinition on a trigger. The
// name is set after the item has joined, so repeated names need a schema with its name checks off.
template <class TCollectionClass> auto *AddNamed(TCollectionClass *Collection, const QString &Name)
{
    auto *item = Collection->Add();
    item->SetName(Name);
    return item;
}

// The detail side comes before the master side in both pairs: ORDERS, CUSTOMERS, then CUST_ID, ID.
// All four are strings, so a swapped pair still compiles and merely builds the opposite link. The
// relationship is returned without a name, and callers set one to keep name messages out of their
// expected lists.
TRelationship *AddLink(TDatabaseSchema &Schema, const QString &Detail, const QString &Master,
                       const QString &DetailKeys, const QString &MasterKeys)
{
    TRelationship *link = Schema.GetRelationships()->AddRelationship(Detail, Master);
    link->SetMasterKeyFields(MasterKeys);
    link->SetDetailKeyFields(DetailKeys);
    // The relation ends are brought up to date once tables and keys are both known, as in
    // BuildCleanSchema. Cases that change the keys of an existing link later do not repeat the
    // call, and the tester still judges the new key lists.
    link->UpdateRelations();
    return link;
}

// Gives each test a fresh TESTER profile, a schema without findings and a tester aimed at it. A
// test changes one thing in FSchema, or reloads the profile with other settings, and compares what
// Run returns. As the starting point reports nothing, whatever appears comes from that change.
class SchemaTesterTest : public ::testing::Test
{
protected:
    // LoadProfile uses ASSERT_TRUE, which returns from LoadProfile alone, so the constructor still
    // builds the schema after a failed write. The recorded fatal failure then keeps googletest
    // from running the test body.
    SchemaTesterTest()
    {
        LoadProfile();
        BuildCleanSchema();
        FTester.SetSchema(&FSchema);
    }
    // The body runs before the members are destroyed, so the profiles go while their owner and the
    // tester still exist. Some tests have freed the profiles already when they arrive here, so a
    // repeated call has to be accepted.
    ~SchemaTesterTest() override { FreeEngineProfiles(&FOwner); }

    // Loads the TESTER profile with extra [Engine] lines.
    void LoadProfile(const QString &ExtraEngineLines = QString())
    {
        // The file name is the same on each call and the old content is cut off, so the directory
        // holds one profile and a shorter text keeps no tail of a longer one.
        QFile file(FDir.filePath(QStringLiteral("tester.dbp")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The extra lines must come before SStatements to belong to [Engine]. Callers pass them
        // without a final newline, and the added one keeps the last of them apart from the next
        // header: "RoutineOverloads=yes", newline, "[Statements]". Without extra lines it is just
        // a blank line.
        file.write(
            (QStringLiteral("[Engine]\n") + SBaseEngine + ExtraEngineLines + u'\n' + SStatements)
                .toUtf8());
        // QFile buffers what is written, so the file must be closed before the profiles are read
        // from the directory, or the loader could find it empty or cut short.
        file.close();
        // Several tests call LoadProfile again without freeing the profiles first and expect the
        // newer settings to hold from then on.
        LoadEngineProfiles(&FOwner, FDir.path());
    }

    // CUSTOMERS and ORDERS linked by FK_ORDERS, a domain, a sequence and an
    // enumeration: nothing to report.
    void BuildCleanSchema()
    {
        FSchema.SetSchemaName(QStringLiteral("SHOP"));
        // The profile is found by its EngineName, not by the name of its file. A target without a
        // profile makes TestSchema raise, as MissingSchemaOrProfileRaises shows.
        FSchema.SetTargetDB(QStringLiteral("TESTER"));
        FCustomers = FSchema.GetTableDefs()->Add();
        FCustomers->SetName(QStringLiteral("CUSTOMERS"));
        // Marking the field as primary key also gives the table its primary index. That keeps
        // warning 012 away, covers the master key of FK_ORDERS, and is the index that the primary
        // index test fetches with FindPrimaryIndex.
        AddField(FCustomers, QStringLiteral("ID"))->SetIsPrimaryKey(true);
        AddField(FCustomers, QStringLiteral("NAME"), ftString, 40);
        FOrders = FSchema.GetTableDefs()->Add();
        FOrders->SetName(QStringLiteral("ORDERS"));
        AddField(FOrders, QStringLiteral("ID"))->SetIsPrimaryKey(true);
        AddField(FOrders, QStringLiteral("CUST_ID"));
        // Covers the detail key of FK_ORDERS, which would otherwise give warning 055. It must not
        // be unique: a unique index allows one order per customer and gives warning 062 for a link
        // of many to one.
        AddIndex(FOrders, QStringLiteral("IX_CUST"), QStringLiteral("CUST_ID"));
        // The detail table comes first: ORDERS holds the foreign key CUST_ID, which points at ID
        // in CUSTOMERS.
        FLink = FSchema.GetRelationships()->AddRelationship(QStringLiteral("ORDERS"),
                                                            QStringLiteral("CUSTOMERS"));
        FLink->SetName(QStringLiteral("FK_ORDERS"));
        FLink->SetMasterKeyFields(QStringLiteral("ID"));
        FLink->SetDetailKeyFields(QStringLiteral("CUST_ID"));
        FLink->UpdateRelations();
        // Both the data type and the SQL type are set, since a domain with neither gets messages
        // 041 and 017, as the Domains case shows.
        TDomain *domain = FSchema.GetDomains()->Add();
        domain->SetName(QStringLiteral("DCOUNT"));
        domain->SetDataType(ftInteger);
        domain->SetSQLFieldType(QStringLiteral("INTEGER"));
        FSchema.GetSequences()->Add()->SetName(QStringLiteral("GEN_ID"));
        TEnumeration *status = FSchema.GetEnumerations()->Add();
        status->SetName(QStringLiteral("STATUS"));
        status->SetIntConsts(true);
        // The prefix is part of the identifiers that are compared, so this enumeration occupies
        // stOpen and stClosed and not Open and Closed. Other enumerations may use Open without a
        // prefix, but one with prefix st and an item Open clashes.
        status->SetTypePrefix(QStringLiteral("st"));
        // An item is a line of the form value=identifier. With integer constants switched on, the
        // values left of the sign must be integers that differ as numbers.
        status->GetItems()->SetText(QStringLiteral("1=Open\n2=Closed"));
    }

    // Tests the fixture's schema and returns the display texts in the order of the findings.
    // Comparing the list therefore checks wording, severity, number and order at once, and also
    // that nothing else was reported. Results of an earlier run do not pile up, so a test may call
    // it repeatedly.
    QStringList Run()
    {
        FTester.TestSchema();
        QStringList lines;
        for (int i = 0; i < FTester.GetTestResults()->Count(); ++i)
            lines.append(FTester.GetTestResults()->GetItem(i)->GetDisplayName());
        return lines;
    }

    // Members are destroyed in reverse order: the tester goes before the schema it points to, then
    // the owner of the profiles, and last the directory with the profile file. Keep this order
    // when adding members.
    QTemporaryDir FDir;
    TComponent FOwner;
    TUncheckedSchema FSchema;
    TDBSchemaTester FTester;
    // These three point into FSchema, which owns the objects. They are shortcuts for the tests and
    // must not be used once a test has removed the object.
    TTableDefinition *FCustomers = nullptr;
    TTableDefinition *FOrders = nullptr;
    TRelationship *FLink = nullptr;
};

} // namespace

// The broken cases compare complete lists, so they rest on this one: a finding in the untouched
// schema would turn up in nearly all of them. If many fail together, look here first. The profile
// is asked for after the run and must be the one that the target name selects.
TEST_F(SchemaTesterTest, CleanSchemaGivesNoMessages)
{
    EXPECT_EQ(Run(), QStringList());
    EXPECT_EQ(FTester.ErrorCount(), 0);
    EXPECT_EQ(FTester.Profile()->GetEngineName(), "TESTER");
}

// One row of the table of broken schemas. Break gets the clean schema with its two tables and its
// link and damages it; Expected is the complete list of messages, in order. Break must not keep
// the pointers, since they die with the fixture.
struct TBrokenCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and consist of
    // letters, digits or underscores, as googletest demands.
    const char *Name;
    std::function<void(TDatabaseSchema &, TTableDefinition *Customers, TTableDefinition *Orders,
                       TRelationship *Link)>
        Break;
    QStringList Expected;
};

class SchemaTesterBrokenTest : public SchemaTesterTest,
                               public ::testing::WithParamInterface<TBrokenCase>
{
};

// Each row runs on a fixture of its own, so damage done by one row cannot reach the next. The
// lists must be equal as a whole: a missing message, an extra one and a changed order all count as
// failures.
TEST_P(SchemaTesterBrokenTest, GivesExactlyTheExpectedMessages)
{
    GetParam().Break(FSchema, FCustomers, FOrders, FLink);
    EXPECT_EQ(Run(), GetParam().Expected);
}

namespace {

// Builds an enumeration without a type prefix, so its identifiers are compared exactly as written.
// Values are read as text unless IntConsts is set, which is why items such as "a=b" are accepted
// by default.
TEnumeration *AddEnumeration(TDatabaseSchema &Schema, const QString &Name, const QString &Items,
                             bool IntConsts = false)
{
    TEnumeration *enumeration = Schema.GetEnumerations()->Add();
    enumeration->SetName(Name);
    enumeration->SetIntConsts(IntConsts);
    enumeration->GetItems()->SetText(Items);
    return enumeration;
}

using S = TDatabaseSchema;
using T = TTableDefinition;
using R = TRelationship;

// The lists show the order of a run: domains come before sequences, sequences before tables, and
// tables before relationships; inside a collection the items keep their own order. Top-level
// duplicates are reported for both objects, not just for the later one, so a new row with a
// repeated name usually expects two lines.
const TBrokenCase BrokenCases[] = {
    {"SchemaNameMissing",
     [](S &s, T *, T *, R *) { s.SetSchemaName(QString()); },
     {"[Error] 001 Schema name is missing"}},
    {"SchemaNameKeyword",
     [](S &s, T *, T *, R *) {
         // Keywords matter only while names are written without quotes, so the flag has to be off
         // here. The finding shares code 001 with the missing name, but it is a warning and gives
         // the name as context. Case plays no part: Select is recognised.
         s.SetEncloseIdentifiersInQuotes(false);
         s.SetSchemaName(QStringLiteral("Select"));
     },
     {"[Warning] 001 Schema name is missing ('Select')"}},
    {"EnumInvalidName",
     [](S &s, T *, T *, R *) { AddEnumeration(s, QStringLiteral("E]"), QStringLiteral("a=b")); },
     {"[Error] 002 Invalid enumeration name"}},
    {"EnumEmpty",
     [](S &s, T *, T *, R *) { AddEnumeration(s, QStringLiteral("E"), QString()); },
     {"[Warning] 003 Enumeration \"E\" is empty"}},
    {"EnumItemWithoutValue",
     [](S &s, T *, T *, R *) { AddEnumeration(s, QStringLiteral("E"), QStringLiteral("Open")); },
     {"[Error] 004 Invalid item in enumeration \"E\" ('Open')"}},
    {"EnumItemInvalidIdentifier",
     [](S &s, T *, T *, R *) { AddEnumeration(s, QStringLiteral("E"), QStringLiteral("1=a[b")); },
     {"[Error] 004 Invalid item in enumeration \"E\" ('1=a[b')"}},
    {"EnumDuplicateIdentifier",
     [](S &s, T *, T *, R *) {
         // A repeated identifier is reported once, at its second item, unlike a repeated table
         // name. STATUS also has an item Open, but its prefix makes that stOpen, so it adds no
         // message here.
         AddEnumeration(s, QStringLiteral("E"), QStringLiteral("1=Open\n2=Open\n3=Shut"));
     },
     {"[Error] 005 Duplicate identifier in enumeration \"E\" ('Open')"}},
    {"EnumIdentifierOfAnotherPrefixedEnumeration",
     [](S &s, T *, T *, R *) {
         // Prefix and item join to stOpen, which STATUS already has from its item 1=Open.
         // Identifiers are compared across enumerations, while the value 1 that both contain is no
         // conflict.
         AddEnumeration(s, QStringLiteral("E"), QStringLiteral("1=Open"))
             ->SetTypePrefix(QStringLiteral("st"));
     },
     {"[Error] 005 Duplicate identifier in enumeration \"E\" ('stOpen')"}},
    {"EnumIntConstValues",
     [](S &s, T *, T *, R *) {
         // With integer constants the values are compared as numbers: 1 is accepted, 01 is again 1
         // and gives 007, and x is no number and gives 006. The messages follow the items, so 007
         // comes first.
         AddEnumeration(s, QStringLiteral("E"), QStringLiteral("1=A\n01=B\nx=C"), true);
     },
     {"[Error] 007 Duplicate value (all values must be unique!) in enumeration \"E\" ('01')",
      "[Error] 006 Invalid Integer value in enumeration \"E\" ('x')"}},
    {"EnumTextValues",
     [](S &s, T *, T *, R *) {
         // As text, 01 and 1 are two different values, but case is ignored, so A repeats a. The
         // one message names the later item's value, 'A'.
         AddEnumeration(s, QStringLiteral("E"), QStringLiteral("a=A\nA=B\n01=C\n1=D"));
     },
     {"[Error] 007 Duplicate value (all values must be unique!) in enumeration \"E\" ('A')"}},
    // The end of the relationship named after the table follows its name.
    {"TableInvalidName",
     [](S &, T *c, T *, R *) { c->SetName(QStringLiteral("CUST[OMERS")); },
     {"[Error] 008 Invalid or empty table name",
      "[Error] 027 Invalid or empty relation name in table \"ORDERS\""}},
    {"TableDuplicateName",
     [](S &s, T *, T *, R *) {
         // The table is added without AddTable so that its replication setting stays at the
         // default, which brings warning 012 into the list. The name differs from CUSTOMERS in
         // case alone and still counts as the same. Both tables get 009, but 010 is given just for
         // the later one.
         T *table = s.GetTableDefs()->Add();
         table->SetName(QStringLiteral("customers"));
         AddField(table, QStringLiteral("ID"));
     },
     {"[Error] 009 Duplicate table name \"CUSTOMERS\"",
      "[Error] 009 Duplicate table name \"customers\"",
      "[Error] 010 Duplicate identifier in table \"customers\" ('customers')",
      "[Warning] 012 No primary index defined for table \"customers\""}},
    {"TableDuplicateIdentifierOfAnEnumeration",
     [](S &s, T *, T *, R *) {
         // Table names and the identifiers of enumerations must differ from each other, so an item
         // called CUSTOMERS is enough to give the table message 010.
         AddEnumeration(s, QStringLiteral("E"), QStringLiteral("1=CUSTOMERS"));
     },
     {"[Error] 010 Duplicate identifier in table \"CUSTOMERS\" ('CUSTOMERS')"}},
    {"TableWithoutFieldsOrPrimaryIndex",
     [](S &s, T *, T *, R *) {
         // The table gets no field at all, which AddTable would not allow directly, and
         // replication is switched on so that the missing primary index is reported as well.
         T *table = s.GetTableDefs()->Add();
         table->SetName(QStringLiteral("EMPTY"));
         table->SetReplicate(true);
     },
     {"[Error] 011 No fields defined for table \"EMPTY\"",
      "[Warning] 012 No primary index defined for table \"EMPTY\""}},
    {"FieldInvalidAndDuplicateName",
     [](S &, T *c, T *, R *) {
         // The brackets are the profile's quote characters, so a name that contains one is
         // invalid. The messages follow the order of the fields: NAME, then a]b, then name. That
         // is why the duplicate error for the old field comes before the error for the field added
         // first.
         AddField(c, QStringLiteral("a]b"));
         AddField(c, QStringLiteral("name"), ftString, 5);
     },
     {"[Error] 014 Duplicate field name \"CUSTOMERS\".\"NAME\"",
      "[Error] 013 Invalid or empty field name \"CUSTOMERS\"",
      "[Error] 014 Duplicate field name \"CUSTOMERS\".\"name\""}},
    {"FieldDomainAndEnumeration",
     [](S &, T *c, T *, R *) {
         // An unknown domain is an error, an unknown enumeration a warning. The name dcount does
         // find DCOUNT, and just the difference in case is reported, so B gets 063 and not 015.
         AddField(c, QStringLiteral("A"))->SetDomain(QStringLiteral("NODOMAIN"));
         AddField(c, QStringLiteral("B"))->SetDomain(QStringLiteral("dcount"));
         AddField(c, QStringLiteral("C"))->SetEnumeration(QStringLiteral("NOENUM"));
     },
     {"[Error] 015 Domain \"NODOMAIN\" not found in \"CUSTOMERS\".\"A\"",
      "[Error] 063 Domain name \"dcount\" does not match case of the referred domain",
      "[Warning] 081 Enumeration \"NOENUM\" not found in \"CUSTOMERS\".\"C\""}},
    {"FieldTypes",
     [](S &, T *c, T *, R *) {
         // Each field lacks one thing: A has no data type, B has an SQL type that the profile does
         // not list, and C is a string of size 0. The rest of each field is valid, so each gives
         // one message.
         AddField(c, QStringLiteral("A"), ftUnknown)->SetSQLFieldType(QStringLiteral("INTEGER"));
         AddField(c, QStringLiteral("B"))->SetSQLFieldType(QStringLiteral("MONEY"));
         AddField(c, QStringLiteral("C"), ftString, 0);
     },
     {"[Error] 016 Field type undefined \"CUSTOMERS\".\"A\"",
      "[Error] 017 Data type not supported by database engine \"CUSTOMERS.B\" ('MONEY')",
      "[Error] 018 Invalid field size \"CUSTOMERS\".\"C\" ('0')"}},
    {"FieldAggregates",
     [](S &, T *c, T *, R *) {
         // The field has neither an expression nor a known relation, and both faults are reported.
         // A sum needs an expression; the count in RelationEnds has none either and gets no 019.
         TFieldDefinition *sum = AddField(c, QStringLiteral("TOTAL"));
         sum->SetAggregateType(aSum);
         sum->SetRelationName(QStringLiteral("NOREL"));
     },
     {"[Error] 019 Aggregate expression must not be empty \"CUSTOMERS\".\"TOTAL\"",
      "[Error] 020 Aggregate relation not found \"CUSTOMERS\".\"TOTAL\" ('NOREL')"}},
    {"IndexFields",
     [](S &, T *c, T *, R *) {
         // IX_A is judged field by field in the order of its list: NOFIELD does not exist, MEMO is
         // a blob and cannot be indexed, and name finds NAME with another case. Each gives its own
         // message, so one bad field does not end the check. IX_B has nothing to judge and gets
         // 026.
         AddField(c, QStringLiteral("MEMO"), ftBlob);
         AddIndex(c, QStringLiteral("IX_A"), QStringLiteral("NOFIELD;MEMO;name"));
         AddIndex(c, QStringLiteral("IX_B"), QString());
     },
     {"[Error] 022 Field not found in index \"IX_A\" in table \"CUSTOMERS\" ('NOFIELD')",
      "[Error] 023 Field in index \"IX_A\" in table \"CUSTOMERS\" cannot be indexed ('MEMO: "
      "BLOB')",
      "[Error] 064 Field in index \"IX_A\" in table \"CUSTOMERS\" does not match case of the "
      "referred field ('name')",
      "[Error] 026 No fields or expression defined for index \"IX_B\" in table "
      "\"CUSTOMERS\""}},
    {"IndexNames",
     [](S &, T *c, T *, R *) {
         // All four indexes use the valid field NAME, so that just their names are at fault. The
         // two spellings of ix_n clash although they differ in case, and BAD_IX meets the
         // profile's pattern BAD*.
         AddIndex(c, QStringLiteral("IX]"), QStringLiteral("NAME"));
         AddIndex(c, QStringLiteral("ix_n"), QStringLiteral("NAME"));
         AddIndex(c, QStringLiteral("IX_N"), QStringLiteral("NAME"));
         AddIndex(c, QStringLiteral("BAD_IX"), QStringLiteral("NAME"));
     },
     {"[Error] 024 Invalid or empty index name in table \"CUSTOMERS\"",
      "[Error] 025 Duplicate index \"ix_n\" in table \"CUSTOMERS\"",
      "[Error] 025 Duplicate index \"IX_N\" in table \"CUSTOMERS\"",
      "[Warning] 069 Index name \"BAD_IX\" in table \"CUSTOMERS\" contains characters or "
      "patterns not allowed by database engine"}},
    {"Triggers",
     [](S &, T *c, T *o, R *) {
         // The first trigger has a body so that only its name is reported. The second has a valid
         // name and a body of two blanks, which counts as empty. CUSTOMERS is tested before
         // ORDERS, which gives the order of the messages.
         TTriggerDefinition *trigger = c->GetTriggers()->Add();
         trigger->SetName(QStringLiteral("TR]"));
         trigger->SetDefinition(QStringLiteral("BEGIN END"));
         TTriggerDefinition *empty = o->GetTriggers()->Add();
         empty->SetName(QStringLiteral("TR_EMPTY"));
         empty->SetDefinition(QStringLiteral("  "));
     },
     {"[Error] 029 Invalid or empty trigger name in table \"CUSTOMERS\"",
      "[Error] 032 Definition is empty for trigger \"TR_EMPTY\""}},
    {"UponCommitTriggerWithoutPrimaryIndex",
     [](S &s, T *, T *, R *) {
         T *table = s.GetTableDefs()->Add();
         table->SetName(QStringLiteral("LOG"));
         // With replication on, warning 012 would come for the missing primary index too. Switched
         // off, the one message left is the error that the upon-commit trigger causes.
         table->SetReplicate(false);
         AddField(table, QStringLiteral("ID"));
         TTriggerDefinition *trigger = table->GetTriggers()->Add();
         trigger->SetName(QStringLiteral("TR_LOG"));
         trigger->SetTriggerType(ttUponCommit);
         trigger->SetDefinition(QStringLiteral("BEGIN END"));
     },
     {"[Error] 031 Primary index for table \"LOG\" must exist if upon-commit trigger \"TR_LOG\" "
      "is defined"}},
    {"LegacyViewsAndProcedures",
     [](S &s, T *, T *, R *) {
         // Neither object gets a definition, so each has two findings. For the stored procedure,
         // the empty definition is reported before the warning about the name's pattern.
         s.GetViewDefs()->Add()->SetName(QStringLiteral("V]"));
         s.GetStoredProcs()->Add()->SetName(QStringLiteral("BAD_SP"));
     },
     {"[Error] 033 Invalid or empty view name \"V]\"",
      "[Error] 035 Definition is empty for view \"V]\"",
      "[Error] 038 Definition is empty for stored procedure \"BAD_SP\"",
      "[Warning] 074 Procedure name \"BAD_SP\" contains characters or patterns not allowed by "
      "database engine"}},
    {"Domains",
     [](S &s, T *, T *, R *) {
         // DUNKNOWN has no type at all, which gives both 041 and 017. BAD_TEXT has a supported
         // type but no size, so a string domain is held to a size just as a string field is.
         s.GetDomains()->Add()->SetName(QStringLiteral("DUNKNOWN"));
         TDomain *text = s.GetDomains()->Add();
         text->SetName(QStringLiteral("BAD_TEXT"));
         text->SetDataType(ftString);
         text->SetSQLFieldType(QStringLiteral("VARCHAR"));
     },
     {"[Error] 041 Domain type undefined \"DUNKNOWN\"",
      "[Error] 017 Data type not supported by database engine \"DUNKNOWN\"",
      "[Warning] 068 Domain name \"BAD_TEXT\" contains characters or patterns not allowed by "
      "database engine",
      "[Error] 042 Invalid data size in domain \"BAD_TEXT\""}},
    {"Sequences",
     [](S &s, T *, T *, R *) { s.GetSequences()->Add()->SetName(QStringLiteral("gen_id")); },
     {"[Error] 044 Duplicate sequence name \"GEN_ID\"",
      "[Error] 044 Duplicate sequence name \"gen_id\""}},
    {"CheckConstraints",
     [](S &, T *c, T *, R *) {
         // No check text is set, so the constraint is reported twice: once for the pattern BAD* in
         // its name and once for its empty definition.
         TTableConstraint *check = c->GetConstraints()->Add();
         check->SetName(QStringLiteral("BAD_CHK"));
     },
     {"[Warning] 070 Constraint name \"BAD_CHK\" in table \"CUSTOMERS\" contains characters or "
      "patterns not allowed by database engine",
      "[Error] 048 Definition is empty for table check constraint \"BAD_CHK\" in table "
      "\"CUSTOMERS\""}},
    // An exclusion constraint has its elements for a definition.
    {"ExclusionConstraints",
     [](S &, T *c, T *, R *) {
         TTableConstraint *exclude = c->GetConstraints()->Add();
         exclude->SetName(QStringLiteral("BAD_EXCL"));
         // The property is set by its name. Its text takes the place of a check expression, so
         // message 048 does not come. The name is chosen to meet BAD*, and that warning proves
         // that the constraint was tested and not just skipped.
         exclude->SetPropValue(QStringLiteral("Exclude"), QStringLiteral("during WITH &&"));
     },
     {"[Warning] 070 Constraint name \"BAD_EXCL\" in table \"CUSTOMERS\" contains characters or "
      "patterns not allowed by database engine"}},
    {"CustomObjects",
     [](S &s, T *, T *, R *) {
         // The objects get a name and nothing else; no message asks for a definition of them,
         // unlike views and stored procedures.
         s.GetCustomObjects()->Add()->SetName(QStringLiteral("ROLE]"));
         s.GetCustomObjects()->Add()->SetName(QStringLiteral("BAD_ROLE"));
     },
     {"[Error] 078 Invalid or empty object name \"ROLE]\"",
      "[Warning] 079 Object name \"BAD_ROLE\" contains characters or patterns not allowed by "
      "database engine"}},
    {"RelationshipTables",
     [](S &, T *, T *, R *l) {
         // The missing master also brings message 057, although both key lists still name one
         // field each. Expect the pair together whenever a table of a link cannot be found.
         l->SetName(QStringLiteral("BAD_FK"));
         l->SetMasterTableName(QStringLiteral("NOTABLE"));
     },
     {"[Warning] 075 Foreign key name \"BAD_FK\" contains characters or patterns not allowed by "
      "database engine",
      "[Error] 052 Master table not found in relationship \"BAD_FK\"",
      "[Error] 057 Different number of master and detail key fields defined for relationship "
      "\"BAD_FK\""}},
    {"RelationshipKeys",
     [](S &, T *, T *, R *l) {
         // Both lists have two entries, so their number is no fault. In the master list id differs
         // from ID in case, and NOFIELD is unknown in ORDERS. The primary index covers ID and
         // IX_CUST covers CUST_ID, but neither covers the whole pair, hence 054 and 055 with the
         // complete lists as context.
         l->SetMasterKeyFields(QStringLiteral("id;NAME"));
         l->SetDetailKeyFields(QStringLiteral("CUST_ID;NOFIELD"));
     },
     {"[Warning] 065 Master key field name does not match referred field in relationship "
      "\"FK_ORDERS\" ('id')",
      "[Error] 051 One of key fields not found in relationship \"FK_ORDERS\" ('NOFIELD')",
      "[Warning] 054 Master key fields not indexed  in relationship \"FK_ORDERS\" ('id;NAME')",
      "[Warning] 055 Detail key fields not indexed  in relationship \"FK_ORDERS\" "
      "('CUST_ID;NOFIELD')"}},
    {"RelationshipCardinality",
     [](S &, T *, T *o, R *l) {
         // A required CUST_ID can never be empty, so an order without a customer, which the link
         // allows, cannot be stored: 059. The link is then made one to one, which needs a unique
         // index, and IX_CUST is not unique: 061.
         o->GetFieldDefs()->Find(QStringLiteral("CUST_ID"))->SetRequired(true);
         l->SetDetailCardinality(dcOne);
     },
     {"[Warning] 059 Cannot enforce \"master record optional\" condition due to \"not null\" "
      "constraint in relationship \"FK_ORDERS\"",
      "[Warning] 061 Cannot enforce 0..1:1 condition due to lack of \"unique\" constraint or "
      "index in relationship \"FK_ORDERS\""}},
    {"MoreNames",
     [](S &s, T *c, T *, R *) {
         // Collects name faults not covered by the rows above. The triggers are added before the
         // constraints, but the constraint messages come first: the list follows the tester's
         // order of work, not the order of these calls.
         AddField(c, QStringLiteral("BAD_F"));
         AddTable(s, QStringLiteral("BAD_T"));
         // Nine letters of CUSTOMERS and the four characters of _ALL make 13, one more than the
         // profile's limit of 12.
         AddTable(s, QStringLiteral("CUSTOMERS_ALL"));
         // The short bodies and check texts here and below are filler: they keep the messages
         // about empty definitions (032 and 048) out of a case about names.
         AddNamed(c->GetTriggers(), QStringLiteral("TR_A"))->SetDefinition(QStringLiteral("X"));
         AddNamed(c->GetTriggers(), QStringLiteral("tr_a"))->SetDefinition(QStringLiteral("X"));
         AddNamed(c->GetTriggers(), QStringLiteral("BAD_TR"))->SetDefinition(QStringLiteral("X"));
         AddNamed(c->GetConstraints(), QStringLiteral("C]"))->SetCheck(QStringLiteral("ID > 0"));
         AddNamed(c->GetConstraints(), QStringLiteral("C1"))->SetCheck(QStringLiteral("ID > 0"));
         AddNamed(c->GetConstraints(), QStringLiteral("c1"))->SetCheck(QStringLiteral("ID > 0"));
     },
     {"[Warning] 067 Field name \"CUSTOMERS\".\"BAD_F\" contains characters or patterns not "
      "allowed by database engine",
      "[Error] 046 Invalid or empty table check constraint name \"C]\" in table \"CUSTOMERS\"",
      "[Error] 047 Duplicate table check constraint name \"C1\" in table \"CUSTOMERS\"",
      "[Error] 047 Duplicate table check constraint name \"c1\" in table \"CUSTOMERS\"",
      "[Error] 030 Duplicate trigger name \"TR_A\" in table \"CUSTOMERS\"",
      "[Error] 030 Duplicate trigger name \"tr_a\" in table \"CUSTOMERS\"",
      "[Warning] 071 Trigger name \"BAD_TR\" for table \"CUSTOMERS\" contains characters or "
      "patterns not allowed by database engine",
      "[Warning] 072 Table name \"BAD_T\" contains characters or patterns not allowed by database "
      "engine",
      "[Error] 080 Identifier exceeds maximum allowed length for this database "
      "('CUSTOMERS_ALL')"}},
    {"MoreTopLevelNames",
     [](S &s, T *, T *, R *) {
         // Setting the SQL type alone is enough for a domain to count as typed, so 041 and 017
         // stay away. DCOUNT from the clean schema is first in its collection, which puts its
         // duplicate message before the one for D].
         AddNamed(s.GetDomains(), QStringLiteral("D]"))->SetSQLFieldType(QStringLiteral("INTEGER"));
         AddNamed(s.GetDomains(), QStringLiteral("dcount"))
             ->SetSQLFieldType(QStringLiteral("INTEGER"));
         AddNamed(s.GetSequences(), QStringLiteral("G]"));
         AddNamed(s.GetSequences(), QStringLiteral("BAD_GEN"));
         // Views and procedures get a minimal definition so that 035 and 038 do not join the list.
         // V1 and v1 clash in spite of their case, as do SP1 and sp1 below.
         AddNamed(s.GetViewDefs(), QStringLiteral("V1"))->GetDefinition()->SetText("SELECT 1");
         AddNamed(s.GetViewDefs(), QStringLiteral("v1"))->GetDefinition()->SetText("SELECT 1");
         AddNamed(s.GetViewDefs(), QStringLiteral("BAD_V"))->GetDefinition()->SetText("SELECT 1");
         AddNamed(s.GetStoredProcs(), QStringLiteral("SP]"))->GetDefinition()->SetText("BEGIN");
         AddNamed(s.GetStoredProcs(), QStringLiteral("SP1"))->GetDefinition()->SetText("BEGIN");
         AddNamed(s.GetStoredProcs(), QStringLiteral("sp1"))->GetDefinition()->SetText("BEGIN");
         AddNamed(s.GetCustomObjects(), QStringLiteral("ROLE"));
         AddNamed(s.GetCustomObjects(), QStringLiteral("role"));
     },
     {"[Error] 040 Duplicate domain name \"DCOUNT\"",
      "[Error] 039 Invalid or empty domain name \"D]\"",
      "[Error] 040 Duplicate domain name \"dcount\"",
      "[Error] 043 Invalid or empty sequence name \"G]\"",
      "[Warning] 076 Sequence name \"BAD_GEN\" contains characters or patterns not allowed by "
      "database engine",
      "[Error] 034 Duplicate view name \"V1\"", "[Error] 034 Duplicate view name \"v1\"",
      "[Warning] 073 View name \"BAD_V\" contains characters or patterns not allowed by "
      "database engine",
      "[Error] 036 Invalid or empty stored procedure name \"SP]\"",
      "[Error] 037 Duplicate stored procedure name \"SP1\"",
      "[Error] 037 Duplicate stored procedure name \"sp1\"",
      "[Error] 077 Duplicate object name \"ROLE\"", "[Error] 077 Duplicate object name \"role\""}},
    {"RelationshipNames",
     [](S &s, T *, T *, R *l) {
         // A name can be invalid and repeated at the same time, and both are then reported for
         // each of the two links. The second link has the same tables and keys as the first, which
         // gives no message of its own.
         l->SetName(QStringLiteral("FK]"));
         AddLink(s, QStringLiteral("ORDERS"), QStringLiteral("CUSTOMERS"),
                 QStringLiteral("CUST_ID"), QStringLiteral("ID"))
             ->SetName(QStringLiteral("fk]"));
     },
     {"[Error] 049 Invalid or empty relationship name",
      "[Error] 050 Duplicate relationship name \"FK]\"",
      "[Error] 049 Invalid or empty relationship name",
      "[Error] 050 Duplicate relationship name \"fk]\""}},
    {"RelationEnds",
     [](S &, T *, T *o, R *l) {
         // The end of the link seen from ORDERS leads to one customer, so there is nothing to
         // count over it and the aggregate gets 021. The relation is found although its name is
         // invalid, which is reported separately, after the fields.
         l->SetDetailRelationName(QStringLiteral("R]"));
         TFieldDefinition *count = AddField(o, QStringLiteral("N"));
         count->SetAggregateType(aCount);
         count->SetRelationName(QStringLiteral("R]"));
     },
     {"[Error] 021 Aggregate relation type if invalid \"ORDERS\".\"N\". Must be One-To-Many or "
      "One-To-One. ('R]')",
      "[Error] 027 Invalid or empty relation name in table \"ORDERS\""}},
    {"RelationEndDuplicateName",
     [](S &s, T *, T *, R *l) {
         l->SetDetailRelationName(QStringLiteral("R_CUST"));
         // The second link joins the same tables by the same keys but gets its own name, so that
         // just the two relation names in ORDERS clash. They differ in case alone.
         TRelationship *second = AddLink(s, QStringLiteral("ORDERS"), QStringLiteral("CUSTOMERS"),
                                         QStringLiteral("CUST_ID"), QStringLiteral("ID"));
         second->SetName(QStringLiteral("FK_AGAIN"));
         second->SetDetailRelationName(QStringLiteral("r_cust"));
     },
     {"[Error] 028 Duplicate relation \"R_CUST\" in table \"ORDERS\"",
      "[Error] 028 Duplicate relation \"r_cust\" in table \"ORDERS\""}},
    {"RelatedTableWithoutPrimaryIndex",
     [](S &s, T *, T *, R *) {
         // AddTable switches replication off, which would silence 012, but a table that takes part
         // in a relationship needs a primary index all the same. The table has no index on CUST_ID
         // either, which gives 055 for the link.
         AddField(AddTable(s, QStringLiteral("NOTES")), QStringLiteral("CUST_ID"));
         AddLink(s, QStringLiteral("NOTES"), QStringLiteral("CUSTOMERS"), QStringLiteral("CUST_ID"),
                 QStringLiteral("ID"))
             ->SetName(QStringLiteral("FK_NOTES"));
     },
     {"[Warning] 012 No primary index defined for table \"NOTES\"",
      "[Warning] 055 Detail key fields not indexed  in relationship \"FK_NOTES\" ('CUST_ID')"}},
    {"RelationshipDetailTableMissing",
     [](S &, T *, T *, R *l) { l->SetDetailTableName(QStringLiteral("NOTABLE")); },
     {"[Error] 053 Detail table not found in relationship \"FK_ORDERS\"",
      "[Error] 057 Different number of master and detail key fields defined for relationship "
      "\"FK_ORDERS\""}},
    {"RelationshipWithoutKeys",
     [](S &, T *, T *, R *l) {
         // Both lists are empty and so of equal length, which is why 057 is missing here. The
         // index warnings still come, without any field names as context.
         l->SetMasterKeyFields(QString());
         l->SetDetailKeyFields(QString());
     },
     {"[Error] 058 No key fields defined for relationship \"FK_ORDERS\"",
      "[Warning] 054 Master key fields not indexed  in relationship \"FK_ORDERS\"",
      "[Warning] 055 Detail key fields not indexed  in relationship \"FK_ORDERS\""}},
    {"RelationshipKeyTypesAndCase",
     [](S &s, T *c, T *, R *) {
         // CODE has 10 characters in the master and 20 in the detail table, which gives 056.
         // SERIAL is an auto-increment field on one side and a plain integer on the other, and
         // this pair is accepted.
         AddField(c, QStringLiteral("CODE"), ftString, 10);
         AddField(c, QStringLiteral("SERIAL"), ftAutoInc);
         AddIndex(c, QStringLiteral("IX_CODE"), QStringLiteral("CODE;SERIAL"));
         T *notes = AddTable(s, QStringLiteral("NOTES"));
         AddField(notes, QStringLiteral("CODE"), ftString, 20);
         AddField(notes, QStringLiteral("SERIAL"));
         // With an index over the key pair in each table, 054 and 055 stay away. The detail keys
         // are written "CODE;serial", and the index is found in spite of the case; the spelling is
         // reported once, as 066.
         AddIndex(notes, QStringLiteral("IX_NOTES"), QStringLiteral("CODE;SERIAL"));
         AddLink(s, QStringLiteral("NOTES"), QStringLiteral("CUSTOMERS"),
                 QStringLiteral("CODE;serial"), QStringLiteral("CODE;SERIAL"))
             ->SetName(QStringLiteral("FK_NOTES"));
     },
     {"[Warning] 012 No primary index defined for table \"NOTES\"",
      "[Warning] 056 Master and detail key fields have different types or sizes in relationship "
      "\"FK_NOTES\" ('CODE')",
      "[Warning] 066 Detail key field name does not match referred field in relationship "
      "\"FK_NOTES\" ('serial')"}},
    {"RelationshipMasterRecordRequired",
     [](S &, T *, T *, R *l) { l->SetMasterRecordOptional(false); },
     {"[Warning] 060 Cannot enforce \"master record NOT optional\" condition due to lack of \"not "
      "null\" constraint in relationship \"FK_ORDERS\""}},
    {"RelationshipUniqueDetailKeys",
     [](S &, T *, T *o, R *) {
         // With a unique index a customer can have one order at most, while the link still
         // promises any number of them.
         o->GetIndexDefs()->Find(QStringLiteral("IX_CUST"))->SetUnique(true);
     },
     {"[Warning] 062 Cannot enforce 0..N:1 condition due to \"unique\" constraint in "
      "relationship \"FK_ORDERS\""}},
    {"LogicalRelationshipIsNotEnforced",
     [](S &, T *, T *o, R *l) {
         // These two changes lead to 059 in RelationshipCardinality and to 062 in
         // RelationshipUniqueDetailKeys. With the logical cardinality the database does not
         // enforce the link, so the same contradictions are no findings and the list is empty.
         o->GetFieldDefs()->Find(QStringLiteral("CUST_ID"))->SetRequired(true);
         o->GetIndexDefs()->Find(QStringLiteral("IX_CUST"))->SetUnique(true);
         l->SetDetailCardinality(dcLogical);
     },
     {}},
};

} // namespace

// The last argument names each test after its row instead of its index, so a failure can be traced
// to the table and a single case can be run with a filter.
INSTANTIATE_TEST_SUITE_P(SchemaTester, SchemaTesterBrokenTest, ::testing::ValuesIn(BrokenCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

namespace {

// A short form for tests where the wording is not the point, such as "11/Error". The number has no
// leading zeros here, while the display text writes the same code as 011.
QStringList Codes(const TDBSchemaTester &Tester)
{
    QStringList codes;
    for (int i = 0; i < Tester.GetTestResults()->Count(); ++i) {
        const TDBSchemaMessage *message = Tester.GetTestResults()->GetItem(i);
        codes.append(QString::number(message->GetCode()) + u'/' +
                     SeverityText(message->GetSeverity()));
    }
    return codes;
}

} // namespace

TEST_F(SchemaTesterTest, DisabledMessagesSwitchCodesOffByTheirDecimalText)
{
    // AddTable has put an ID field into the table; clearing the list gives message 011. Together
    // with replication, switched on below, this makes one error and one warning to filter.
    AddTable(FSchema, QStringLiteral("EMPTY"))->GetFieldDefs()->Clear();
    FSchema.GetTableDefs()->Find(QStringLiteral("EMPTY"))->SetReplicate(true);
    // A code is matched as plain decimal text: 11 switches off code 11, while "011" in quotes does
    // not, although the display text shows 011. Blanks and commas both separate entries, and an
    // unused code such as 5 does no harm. Errors is the expected error count: an error that is
    // switched off is not counted either.
    const struct
    {
        const char *Disabled;
        QStringList Codes;
        int Errors;
    } cases[] = {
        {"", {"11/Error", "12/Warning"}, 1},
        {"11", {"12/Warning"}, 0},
        {"\"011\" 12", {"11/Error"}, 1},
        {"5, 12,11", {}, 0},
    };
    for (const auto &c : cases) {
        LoadProfile(QStringLiteral("DisabledMessages=") + QString::fromUtf8(c.Disabled));
        FTester.TestSchema();
        EXPECT_EQ(Codes(FTester), c.Codes) << c.Disabled;
        EXPECT_EQ(FTester.ErrorCount(), c.Errors) << c.Disabled;
        // Drops this row's profile so that the next one starts without the codes that were
        // switched off here.
        FreeEngineProfiles(&FOwner);
    }
}

TEST_F(SchemaTesterTest, ShowWarningsAndShowHintsFilterButErrorsAreAlwaysKeptAndCounted)
{
    AddTable(FSchema, QStringLiteral("EMPTY"))->GetFieldDefs()->Clear();
    FSchema.GetTableDefs()->Find(QStringLiteral("EMPTY"))->SetReplicate(true);
    // Hides the 012 warning of the same table, while its error 011 stays in the list and in the
    // count.
    FTester.SetShowWarnings(false);
    FTester.TestSchema();
    EXPECT_EQ(Codes(FTester), QStringList({"11/Error"}));
    EXPECT_EQ(FTester.ErrorCount(), 1);

    FTester.SetShowHints(false);
    // AddMessage returns null when the filters drop a message, so a caller must test the pointer
    // before it fills in names. Both hints and warnings are off at this point.
    EXPECT_EQ(FTester.AddMessage(smcCustomMessage, smoSchema, smsHint), nullptr);
    EXPECT_EQ(FTester.AddMessage(smcCustomMessage, smoSchema, smsWarning), nullptr);
    // No filter applies to errors, so this one is added and raises the count from 1 to 2.
    EXPECT_NE(FTester.AddMessage(smcCustomMessage, smoSchema, smsError), nullptr);
    EXPECT_EQ(FTester.ErrorCount(), 2);
    FTester.SetShowHints(true);
    // The two switches work separately: hints are accepted again although warnings are still off.
    EXPECT_NE(FTester.AddMessage(smcCustomMessage, smoSchema, smsHint), nullptr);
    // Clearing resets the error count together with the list; a caller need not do it separately.
    FTester.ClearResults();
    EXPECT_EQ(FTester.GetTestResults()->Count(), 0);
    EXPECT_EQ(FTester.ErrorCount(), 0);
}

TEST_F(SchemaTesterTest, KeywordNamesWarnOnlyWithoutEnclosedIdentifiers)
{
    // The name is a keyword in another case. While names are enclosed it is unremarkable; without
    // quotes it gets code 008 as a warning, with the name as context. A warning leaves the error
    // count at 0.
    AddTable(FSchema, QStringLiteral("Table"));
    FSchema.SetEncloseIdentifiersInQuotes(true);
    EXPECT_EQ(Run(), QStringList());
    FSchema.SetEncloseIdentifiersInQuotes(false);
    EXPECT_EQ(Run(), QStringList({"[Warning] 008 Invalid or empty table name ('Table')"}));
    EXPECT_EQ(FTester.GetTestResults()->GetItem(0)->GetObjectType(), smoTable);
    EXPECT_EQ(FTester.ErrorCount(), 0);
}

TEST_F(SchemaTesterTest, TooLongNameIsReportedButStaysValid)
{
    // Exactly 12 letters, the profile's limit, so nothing is reported. The M added below makes 13,
    // and then code 80 is the single finding: the name is too long but not invalid as well. The
    // context holds the whole name.
    AddTable(FSchema, QStringLiteral("ABCDEFGHIJKL"));
    EXPECT_EQ(Run(), QStringList());
    FSchema.GetTableDefs()->Find(QStringLiteral("ABCDEFGHIJKL"))->SetName("ABCDEFGHIJKLM");
    FTester.TestSchema();
    EXPECT_EQ(Codes(FTester), QStringList({"80/Error"}));
    EXPECT_EQ(FTester.GetTestResults()->GetItem(0)->GetContextInfo(), "ABCDEFGHIJKLM");
}

// Where the engine has schemas, the schema and the name of an object of
// another schema are each held to the length.
TEST_F(SchemaTesterTest, SchemaAndNameAreEachWithinTheLength)
{
    FreeEngineProfiles(&FOwner);
    LoadProfile(QStringLiteral("DefaultSchema=main"));
    // The complete name has 18 characters, but its parts have 5 and 12 and pass. With one more
    // letter the second part has 13, and the name is reported.
    AddTable(FSchema, QStringLiteral("SALES.ABCDEFGHIJKL"));
    EXPECT_EQ(Run(), QStringList());
    FSchema.GetTableDefs()
        ->Find(QStringLiteral("SALES.ABCDEFGHIJKL"))
        ->SetName("SALES.ABCDEFGHIJKLM");
    FTester.TestSchema();
    EXPECT_EQ(Codes(FTester), QStringList({"80/Error"}));
}

TEST_F(SchemaTesterTest, PrimaryIndexNamesAreCheckedOnlyWhenTheEngineNamesPrimaryKeys)
{
    // The constructor's profile says that primary keys are named, so the bracket in this name is
    // reported. The name stays as it is for the second half of the test, where just the profile
    // changes.
    FCustomers->FindPrimaryIndex()->SetName(QStringLiteral("PK]"));
    EXPECT_EQ(Run(), QStringList({"[Error] 024 Invalid or empty index name in table "
                                  "\"CUSTOMERS\""}));
    FreeEngineProfiles(&FOwner);
    QFile file(FDir.filePath(QStringLiteral("tester.dbp")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // LoadProfile can only add lines behind the base ones, so the file is written by hand to turn
    // the existing yes into no. SBaseEngine ends with a newline, which lets the statements follow
    // directly.
    file.write(
        QString(QStringLiteral("[Engine]\n") + SBaseEngine + SStatements)
            .replace(QStringLiteral("NamedPrimaryKeys=yes"), QStringLiteral("NamedPrimaryKeys=no"))
            .toUtf8());
    file.close();
    LoadEngineProfiles(&FOwner, FDir.path());
    EXPECT_EQ(Run(), QStringList());
}

TEST_F(SchemaTesterTest, TopLevelKindsMustHaveNamesUniqueAcrossTheSchema)
{
    LoadProfile(QStringLiteral("TopLevelObjects=Table,Sequence"));
    // Differs from the sequence GEN_ID of the clean schema in case alone. Table and Sequence are
    // both listed as top-level kinds, so each of the two is reported under its own kind's code,
    // the sequence first.
    AddTable(FSchema, QStringLiteral("gen_id"));
    // Domains are no top-level kind here: a domain of that name clashes with nothing.
    AddNamed(FSchema.GetDomains(), QStringLiteral("GEN_ID"))
        ->SetSQLFieldType(QStringLiteral("INTEGER"));
    EXPECT_EQ(Run(), QStringList({"[Error] 044 Duplicate sequence name \"GEN_ID\"",
                                  "[Error] 009 Duplicate table name \"gen_id\""}));
}

// Where the engine has overloads, routines of one name whose parameters are
// of other types are no duplicates, routines of the same parameter types
// are; where it has none, every routine of the name is a duplicate.
TEST_F(SchemaTesterTest, OverloadedRoutinesAreNoDuplicatesWhereTheEngineHasThem)
{
    // The first and third routine take an INTEGER and differ just in the parameter's name; the
    // second takes a VARCHAR. Without overloads all three are duplicates. With them the second
    // stands apart and two messages remain, so parameter names do not tell overloads apart.
    for (const char *text : {"CREATE FUNCTION SP(A INTEGER) RETURNS INTEGER AS BEGIN END",
                             "CREATE FUNCTION SP(A VARCHAR(10)) RETURNS INTEGER AS BEGIN END",
                             "CREATE FUNCTION SP(B INTEGER) RETURNS INTEGER AS BEGIN END"})
        AddNamed(FSchema.GetStoredProcs(), QStringLiteral("SP"))
            ->GetDefinition()
            ->SetText(QString::fromUtf8(text));
    const QString duplicate = QStringLiteral("[Error] 037 Duplicate stored procedure name \"SP\"");
    EXPECT_EQ(Run(), QStringList({duplicate, duplicate, duplicate}));
    FreeEngineProfiles(&FOwner);
    LoadProfile(QStringLiteral("RoutineOverloads=yes"));
    EXPECT_EQ(Run(), QStringList({duplicate, duplicate}));
}

// Whether a table takes part in the schema-wide name check follows its own
// kind, whatever the kind of the first table.
TEST_F(SchemaTesterTest, EachTableTakesPartInTheSchemaWideCheckByItsOwnKind)
{
    LoadProfile(QStringLiteral("TopLevelObjects=View,Sequence"));
    // The table is flagged as a view and so counts as kind View, which this profile lists, while
    // Table is not listed. It therefore clashes with the sequence, but the message still has the
    // code and wording for tables.
    AddTable(FSchema, QStringLiteral("GEN_ID"), true);
    EXPECT_EQ(Run(), QStringList({"[Error] 044 Duplicate sequence name \"GEN_ID\"",
                                  "[Error] 009 Duplicate table name \"GEN_ID\""}));

    // The first table is a view, the clashing one a table.
    TUncheckedSchema schema;
    schema.SetSchemaName(QStringLiteral("S"));
    schema.SetTargetDB(QStringLiteral("TESTER"));
    AddTable(schema, QStringLiteral("V_FIRST"), true);
    // A plain table behind a view, under a profile that lists Table and not View. Judged by the
    // first table's kind it would be left out; the expected pair shows that it is not.
    AddTable(schema, QStringLiteral("GEN_ID"));
    AddNamed(schema.GetSequences(), QStringLiteral("GEN_ID"));
    LoadProfile(QStringLiteral("TopLevelObjects=Table,Sequence"));
    // The schema is passed as an argument here, so the run tests it in place of the one the
    // fixture has set.
    FTester.TestSchema(&schema);
    EXPECT_EQ(Codes(FTester), QStringList({"44/Error", "9/Error"}));
}

// A script encloses the names in quotes, so that they keep their case, while
// the engine reads a name that a text of the user's writes without quotes in
// its own case: the two must agree.
TEST_F(SchemaTesterTest, TextsNameQuotedNamesInTheCaseTheEngineReadsUnquotedNamesIn)
{
    const QString message = QStringLiteral(
        "[Warning] 085 Names without quotes in \"ORDERS.CHK\" are read by the database engine "
        "in another case than the quoted names they refer to ('%1')");
    // In the first row the script creates "total", but the engine reads the unquoted total as
    // TOTAL, so they differ. Names in brackets, in the string 'total' and in the comment do not
    // count. In the row with two finds, total is read as total and not Total, and orders is not
    // ORDERS; the second spelling, TOTAL, is not listed again. With the case none nothing is
    // folded and nothing is reported.
    const struct
    {
        const char *IdentifierCase;
        const char *Column;
        const char *Check;
        bool Enclose;
        const char *Found; // the names the message gives; none: no message
    } cases[] = {
        {"upper", "total", "total > 0 AND ID > 0", true, "total"},
        {"upper", "TOTAL", "total > 0", true, nullptr},
        {"upper", "total", "[total] > 0 AND ORDERS.[total] <> 'total' -- total", true, nullptr},
        {"upper", "total", "total > 0", false, nullptr},
        {"lower", "Total", "total > 0 OR orders.TOTAL IS NULL", true, "total, orders"},
        {"lower", "total", "TOTAL > 0", true, nullptr},
        {"none", "total", "TOTAL > 0", true, nullptr},
    };
    for (const auto &c : cases) {
        LoadProfile(QStringLiteral("IdentifierCase=") + QLatin1String(c.IdentifierCase));
        TFieldDefinition *column = AddField(FOrders, QLatin1String(c.Column));
        TTableConstraint *check = AddNamed(FOrders->GetConstraints(), QStringLiteral("CHK"));
        check->SetCheck(QLatin1String(c.Check));
        FSchema.SetEncloseIdentifiersInQuotes(c.Enclose);
        // Without quotes the column's own name is named as one that needs them.
        EXPECT_EQ(Run().filter(QStringLiteral("] 085 ")),
                  c.Found ? QStringList{message.arg(QLatin1String(c.Found))} : QStringList())
            << c.IdentifierCase << ": " << c.Check;
        // Column and constraint are removed before the next row adds its own. Left in place, a
        // second CHK and a total beside TOTAL would be duplicates, and the old text would be
        // checked again.
        delete check;
        delete column;
        FreeEngineProfiles(&FOwner);
    }
}

TEST_F(SchemaTesterTest, EveryKindOfTextIsCheckedForUnquotedNames)
{
    LoadProfile(QStringLiteral("IdentifierCase=upper"));
    // A lower-case table for an engine that reads unquoted names in upper case, so every text
    // below that mentions it without quotes is off. Enclosing is not switched on here; the test
    // relies on it being the schema's default.
    TTableDefinition *sales = AddTable(FSchema, QStringLiteral("sales"));
    AddField(sales, QStringLiteral("total"));
    // Named like the view's alias, which is no column.
    AddField(sales, QStringLiteral("s"));
    AddNamed(sales->GetTriggers(), QStringLiteral("tr_sales"))
        ->SetDefinition(
            QStringLiteral("CREATE TRIGGER tr_sales FOR sales BEGIN new.total = 0; END"));
    // The same kind of text in a table flagged as a view. ID is already in upper case and agrees,
    // and s is an alias here, so neither is listed, although sales has a column s.
    AddTable(FSchema, QStringLiteral("v_sales"), true)
        ->GetDefinition()
        ->SetText(QStringLiteral("CREATE VIEW v_sales AS SELECT s.ID, s.total FROM sales s"));
    AddNamed(FSchema.GetViewDefs(), QStringLiteral("v_old"))
        ->GetDefinition()
        ->SetText(QStringLiteral("CREATE VIEW v_old AS SELECT ID FROM sales"));
    AddNamed(FSchema.GetStoredProcs(), QStringLiteral("p_sales"))
        ->GetDefinition()
        ->SetText(QStringLiteral("CREATE PROCEDURE p_sales AS BEGIN DELETE FROM sales; END"));
    const QString message = QStringLiteral(
        "[Warning] 085 Names without quotes in \"%1\" are read by the database engine in "
        "another case than the quoted names they refer to ('%2')");
    // The names in a message follow their first appearance in the text and are given once each. A
    // trigger is named with its table, a view or procedure by its own name. Triggers come with
    // their tables, before the views and procedures.
    EXPECT_EQ(Run(), QStringList({message.arg("sales.tr_sales", "tr_sales, sales, total"),
                                  message.arg("v_sales", "v_sales, total, sales"),
                                  message.arg("v_old", "v_old, sales"),
                                  message.arg("p_sales", "p_sales, sales")}));
    EXPECT_EQ(FTester.ErrorCount(), 0);
}

// While a script writes names without quotes, a name that the engine reads
// as another name or as no name at all is named; with quotes none is.
TEST_F(SchemaTesterTest, NamesThatNeedQuotesAreNamedWhileNamesAreWrittenWithoutThem)
{
    LoadProfile(QStringLiteral("IdentifierCase=upper\nReservedWords=GROUP,USER"));
    const QString message = QStringLiteral("[Warning] 086 Name \"%1\" is written without quotes, "
                                           "but the database engine reads it as written only "
                                           "in quotes");
    // The rows go through the reasons for needing quotes: a blank, an apostrophe, a reserved word,
    // a case the engine would change (Items becomes ITEMS), and a digit at the start. ITEMS_2$ has
    // a digit and a dollar sign, but not in front, and needs none. The last three rows repeat bad
    // names with quotes and expect silence.
    const struct
    {
        const char *Name;
        bool Enclose;
        bool Found;
    } cases[] = {
        {"ORDER ITEMS", false, true}, {"IT'S", false, true},  {"GROUP", false, true},
        {"Items", false, true},       {"2ND", false, true},   {"ITEMS_2$", false, false},
        {"ORDER ITEMS", true, false}, {"Items", true, false}, {"GROUP", true, false},
    };
    for (const auto &c : cases) {
        const QString name = QLatin1String(c.Name);
        TTableDefinition *table = AddTable(FSchema, name);
        FSchema.SetEncloseIdentifiersInQuotes(c.Enclose);
        EXPECT_EQ(Run(), c.Found ? QStringList{message.arg(name)} : QStringList())
            << c.Name << (c.Enclose ? " in quotes" : "");
        // Removes the row's table, because some names come twice in the list and would otherwise
        // be reported as duplicates.
        delete table;
    }
    // A field is named with its table; a keyword keeps its own warning.
    FSchema.SetEncloseIdentifiersInQuotes(false);
    // The name is both in lower case and a reserved word, but it is reported once. SELECT, added
    // next, is a keyword of the other kind and gets code 013 instead of 086, not both.
    AddField(FOrders, QStringLiteral("user"));
    AddField(FOrders, QStringLiteral("SELECT"));
    EXPECT_EQ(Run(), QStringList({message.arg(QStringLiteral("ORDERS.user")),
                                  QStringLiteral("[Warning] 013 Invalid or empty field name "
                                                 "\"ORDERS\" ('SELECT')")}));
}

// A routine or trigger whose text is not in the form of the engine's own
// (RoutineForm, TriggerForm) is named: a script for the engine cannot make
// it, and one that calls it fails.
TEST_F(SchemaTesterTest, RoutinesAndTriggersOfAnotherEngineAreNamed)
{
    // The doubled backslashes reach the file as single ones. The form asks for AS followed by
    // blanks and BEGIN. In P_OTHER the text has $$ between the two words, so it does not fit, and
    // T_OTHER has no BEGIN at all.
    LoadProfile(QStringLiteral("RoutineForm=\\bAS\\s+BEGIN\\b\n"
                               "TriggerForm=\\bAS\\s+BEGIN\\b"));
    AddNamed(FSchema.GetStoredProcs(), QStringLiteral("P_OWN"))
        ->GetDefinition()
        ->SetText(QStringLiteral("CREATE PROCEDURE P_OWN AS BEGIN EXIT; END"));
    AddNamed(FSchema.GetStoredProcs(), QStringLiteral("P_OTHER"))
        ->GetDefinition()
        ->SetText(QStringLiteral("CREATE FUNCTION P_OTHER() RETURNS trigger LANGUAGE plpgsql "
                                 "AS $$ BEGIN RETURN NEW; END $$"));
    AddNamed(FOrders->GetTriggers(), QStringLiteral("T_OWN"))
        ->SetDefinition(QStringLiteral("CREATE TRIGGER T_OWN FOR ORDERS AS BEGIN END"));
    AddNamed(FOrders->GetTriggers(), QStringLiteral("T_OTHER"))
        ->SetDefinition(QStringLiteral("CREATE TRIGGER T_OTHER BEFORE INSERT ON ORDERS FOR EACH "
                                       "ROW EXECUTE FUNCTION P_OTHER()"));
    const QString message = QStringLiteral("[Warning] 087 Definition of \"%1\" is not written in "
                                           "the language of the database engine ('TESTER')");
    // The trigger is reported with its table, before the stored procedures, although the
    // procedures were added first. Both P_OWN and T_OWN fit the form and are not mentioned.
    EXPECT_EQ(Run(), QStringList({message.arg(QStringLiteral("ORDERS.T_OTHER")),
                                  message.arg(QStringLiteral("P_OTHER"))}));
    EXPECT_EQ(FTester.ErrorCount(), 0);
}

// The schema test window runs its tester again and again: each run answers
// for the definitions as they are then, under the profile as it is then.
TEST_F(SchemaTesterTest, ARunAgainAnswersForTheDefinitionsAsTheyAreNow)
{
    // The two forms differ on purpose: the last step of this test uses one text as a routine and
    // then as a trigger, and just the trigger's form must decide about the trigger.
    LoadProfile(QStringLiteral("RoutineForm=\\bAS\\s+BEGIN\\b\n"
                               "TriggerForm=\\bEXECUTE\\s+FUNCTION\\b"));
    const QString own = QStringLiteral("CREATE PROCEDURE P_TOTAL AS BEGIN EXIT; END");
    const QString other =
        QStringLiteral("CREATE FUNCTION P_TOTAL() RETURNS int LANGUAGE sql AS $$ SELECT 1 $$");
    TStoredProcDefinition *proc = AddNamed(FSchema.GetStoredProcs(), QStringLiteral("P_TOTAL"));
    proc->GetDefinition()->SetText(own);
    const QString message = QStringLiteral("[Warning] 087 Definition of \"%1\" is not written in "
                                           "the language of the database engine ('TESTER')");
    EXPECT_EQ(Run(), QStringList());
    // The text is changed in the same object, so a result remembered from the first run would miss
    // it. The run after that repeats the question without a change and must give the same single
    // message, neither lost nor doubled.
    proc->GetDefinition()->SetText(other);
    EXPECT_EQ(Run(), QStringList({message.arg(QStringLiteral("P_TOTAL"))}));
    EXPECT_EQ(Run(), QStringList({message.arg(QStringLiteral("P_TOTAL"))}));
    // The same text under a profile whose form it has.
    LoadProfile(QStringLiteral("RoutineForm=\\bLANGUAGE\\s+sql\\b"));
    // Only the profile has changed since the last run; the text now contains the LANGUAGE sql that
    // the new form asks for, so the warning goes.
    EXPECT_EQ(Run(), QStringList());
    // A trigger with the routine's text, in the place the routine leaves,
    // is read by the trigger's form.
    FSchema.GetStoredProcs()->Delete(0);
    // The text fits the routine form but has no EXECUTE FUNCTION. The warning shows that neither
    // the routine's form nor its earlier answer is used for the trigger. The pointer proc must not
    // be used after the deletion above.
    AddNamed(FOrders->GetTriggers(), QStringLiteral("T_TOTAL"))->SetDefinition(other);
    LoadProfile(QStringLiteral("RoutineForm=\\bLANGUAGE\\s+sql\\b\n"
                               "TriggerForm=\\bEXECUTE\\s+FUNCTION\\b"));
    EXPECT_EQ(Run(), QStringList({message.arg(QStringLiteral("ORDERS.T_TOTAL"))}));
}

// Words in comments say nothing of a definition's form: a header comment
// that ends with "as" and a rule of dashes before the body leaves the
// engine's own form as it is, and a comment that shows the form does not
// make another engine's text the engine's own. Comments and strings are read
// as the engine reads them.
struct TDefinitionFormCase
{
    const char *Name;
    const char *Engine;
    // Decides where Text goes: into a trigger of ORDERS if true, into a stored procedure if false.
    bool Trigger;
    QString Text;
    // The text is written for another engine: warned of.
    bool OtherEngine = false;
    // googletest finds this function by its argument type and uses it to print the parameter.
    // Without it a failure would show the raw bytes of the struct.
    friend void PrintTo(const TDefinitionFormCase &Case, std::ostream *Out) { *Out << Case.Name; }
};

// Forty dashes begin with two, so the line is itself an SQL comment and must be skipped like the
// one above it.
const QString SDashRule = QString(40, u'-');

// Stands apart from SchemaTesterTest because its rows need the real engine profiles with their own
// forms, not the small TESTER profile.
class DefinitionFormTest : public ::testing::TestWithParam<TDefinitionFormCase>
{
};

// Puts the text into an otherwise tiny schema for the named engine and counts the warnings with
// code 087. A text in the engine's own form must give none, one for another engine exactly one.
TEST_P(DefinitionFormTest, CommentsDoNotHideTheEnginesOwnForm)
{
    const TDefinitionFormCase &c = GetParam();
    TComponent owner;
    LoadEngineProfiles(&owner, TestPaths::Dbdefs());
    TUncheckedSchema schema;
    schema.SetTargetDB(QLatin1String(c.Engine));
    TTableDefinition *orders = AddTable(schema, QStringLiteral("ORDERS"));
    if (c.Trigger)
        AddNamed(orders->GetTriggers(), QStringLiteral("T_ORDERS"))->SetDefinition(c.Text);
    else
        AddNamed(schema.GetStoredProcs(), QStringLiteral("P_TOTAL"))
            ->GetDefinition()
            ->SetText(c.Text);
    TDBSchemaTester tester;
    tester.TestSchema(&schema);
    // Just code 087 is counted, since this schema gives other messages too: it has no name, for
    // example, which is reported as 001. The blanks around the number keep it from matching inside
    // a name.
    int warnings = 0;
    for (int i = 0; i < tester.GetTestResults()->Count(); ++i)
        warnings += tester.GetTestResults()->GetItem(i)->GetDisplayName().contains(u" 087 ");
    EXPECT_EQ(warnings, c.OtherEngine ? 1 : 0);
    // Frees the profiles while their owner still exists, as it is a local object of this test.
    FreeEngineProfiles(&owner);
}

INSTANTIATE_TEST_SUITE_P(
    HeaderCommentsWithDashRules, DefinitionFormTest,
    ::testing::Values(
        TDefinitionFormCase{"FirebirdProcedure", "Firebird", false,
                            "CREATE PROCEDURE P_TOTAL RETURNS (TOTAL INTEGER)\n"
                            "-- computes the total as\n" +
                                SDashRule + "\nAS\nBEGIN\n  TOTAL = 1;\n  SUSPEND;\nEND"},
        TDefinitionFormCase{"FirebirdProcedureAfterCast", "Firebird", false,
                            "CREATE PROCEDURE P_TOTAL (A INTEGER = CAST(1 AS\n" + SDashRule +
                                "\nINTEGER))\n-- computes the total as\n" + SDashRule +
                                "\nAS\nBEGIN\n  EXIT;\nEND"},
        TDefinitionFormCase{"FirebirdTrigger", "Firebird", true,
                            "CREATE TRIGGER T_ORDERS FOR ORDERS BEFORE INSERT\n"
                            "-- computes the total as\n" +
                                SDashRule + "\nAS\nBEGIN\n  NEW.ID = 1;\nEND"},
        TDefinitionFormCase{"SQLiteTrigger", "SQLite", true,
                            "CREATE TRIGGER T_ORDERS AFTER INSERT ON ORDERS\n-- runs as\n" +
                                SDashRule +
                                "\nBEGIN\n  UPDATE ORDERS SET ID = NEW.ID WHERE ID = 0;\nEND"},
        // PostgreSQL's comments nest, and a backslash in its E'' strings
        // escapes the quote: neither hides the language that follows.
        TDefinitionFormCase{"PostgreSQLNestedComment", "PostgreSQL", false,
                            "CREATE PROCEDURE P_TOTAL AS BEGIN EXIT; END\n"
                            "/* written for /* another */ engine, not in LANGUAGE sql */",
                            true},
        TDefinitionFormCase{"PostgreSQLEscapeString", "PostgreSQL", false,
                            "CREATE FUNCTION note() RETURNS text AS E'SELECT \\'/* no comment\\''\n"
                            "LANGUAGE sql"}),
    [](const ::testing::TestParamInfo<TDefinitionFormCase> &Info) { return Info.param.Name; });

// A pattern that the pattern engine gives up on (its match limit reached)
// gives no warning; one that plainly does not match still does.
TEST_F(SchemaTesterTest, AFormThePatternEngineGivesUpOnIsPassedOver)
{
    // The nested repetition can split 40 letters A in 2^39 ways, and the C at the end makes each
    // of them fail, so the pattern engine reaches its limit and returns an error instead of an
    // answer. P_OTHER begins with C and fails at once, which is a plain mismatch and gives the
    // warning.
    LoadProfile(QStringLiteral("RoutineForm=^(A+)+$"));
    AddNamed(FSchema.GetStoredProcs(), QStringLiteral("P_LONG"))
        ->GetDefinition()
        ->SetText(QString(40, u'A') + u'C');
    AddNamed(FSchema.GetStoredProcs(), QStringLiteral("P_OTHER"))
        ->GetDefinition()
        ->SetText(QStringLiteral("CREATE FUNCTION P_OTHER"));
    EXPECT_EQ(Run(), QStringList({"[Warning] 087 Definition of \"P_OTHER\" is not written in the "
                                  "language of the database engine ('TESTER')"}));
}

TEST_F(SchemaTesterTest, MessagesCarryObjectNamesKindAndObject)
{
    // Starts with a string of size 0, the fault that the test needs. The domain set next replaces
    // the type with its own integer type, so type, size and SQL type have to be set again
    // afterwards, or message 018 would not come.
    TFieldDefinition *field = AddField(FOrders, QStringLiteral("AMOUNT"), ftString, 0);
    field->SetDomain(QStringLiteral("DCOUNT"));
    field->SetEnumeration(QStringLiteral("STATUS"));
    // Setting the domain took over its type.
    field->SetDataType(ftString);
    field->SetSize(0);
    field->SetSQLFieldType(QStringLiteral("VARCHAR"));
    QStringList seen;
    // The handler is called with the names already filled in, so a listener can show table, field,
    // domain and enumeration at once. It refers to a local list, so no further run may happen
    // after the list has gone.
    FTester.OnResultMessage = [&seen](QObject *, TDBSchemaMessage *Message) {
        seen.append(Message->GetTableName() + u'|' + Message->GetFieldName() + u'|' +
                    Message->GetDomainName() + u'|' + Message->GetEnumName());
    };
    EXPECT_EQ(Run(), QStringList({"[Error] 018 Invalid field size \"ORDERS\".\"AMOUNT\" ('0')"}));
    EXPECT_EQ(seen, QStringList({"ORDERS|AMOUNT|DCOUNT|STATUS"}));
    TDBSchemaMessage *message = FTester.GetTestResults()->GetItem(0);
    EXPECT_EQ(message->GetObjectType(), smoField);
    EXPECT_EQ(message->SchemaObject(), field);
    EXPECT_EQ(message->GetContextName(), field->GetFullName());
    EXPECT_TRUE(message->GetDisplayName().startsWith(QStringLiteral("[Error] 018")));
    // The message does not own the field and must not keep a dangling pointer: once the field is
    // deleted, it answers with null and an empty context name. The message itself stays in the
    // results.
    delete field;
    EXPECT_EQ(message->SchemaObject(), nullptr);
    EXPECT_EQ(message->GetContextName(), QString());
}

TEST_F(SchemaTesterTest, StatusAndValidateEventsFollowTheRun)
{
    // A separate schema with one object of each kind keeps the list of events short enough to
    // compare completely.
    TUncheckedSchema schema;
    schema.SetSchemaName(QStringLiteral("S"));
    schema.SetTargetDB(QStringLiteral("TESTER"));
    T *table = AddTable(schema, QStringLiteral("T"));
    AddIndex(table, QStringLiteral("IX"), QStringLiteral("ID"));
    AddNamed(schema.GetEnumerations(), QStringLiteral("E"))->GetItems()->Add("1=A");
    QStringList events;
    FTester.OnStatusMessage = [&events](QObject *, const QString &Text) { events.append(Text); };
    FTester.OnItemValidate = [&events](TDBSchemaTester *, TSchemaCollectionItem *Item,
                                       TDBSchemaMessageObject Kind) {
        // The number is the value of the message object kind: 1 for the enumeration, 2 for the
        // table, 3 for the field and 4 for the index, as the expected list shows. Inserting a kind
        // before these would change the texts.
        events.append(QStringLiteral("validate %1 %2").arg(Item->GetName()).arg(int(Kind)));
    };
    FTester.TestSchema(&schema);
    // The order is part of the test: for the enumeration the status text comes before the validate
    // event, for table, field and index after it. The status "Done." closes the run.
    EXPECT_EQ(events, QStringList({"Processing schema S", "Processing enumeration E",
                                   "validate E 1", "validate T 2", "Processing table T",
                                   "validate ID 3", "Processing field T.ID", "validate IX 4",
                                   "Processing index T.IX", "Done."}));
}

TEST_F(SchemaTesterTest, HandlerExceptionEndsTheRunAndKeepsEarlierMessages)
{
    // An empty enumeration gives a warning, the first result, and so triggers the handler that
    // throws.
    AddEnumeration(FSchema, QStringLiteral("E"), QString());
    QStringList status;
    FTester.OnStatusMessage = [&status](QObject *, const QString &Text) { status.append(Text); };
    FTester.OnResultMessage = [](QObject *, TDBSchemaMessage *) {
        throw EAbort(QStringLiteral("stop"));
    };
    EXPECT_THROW(FTester.TestSchema(), EAbort);
    // The message was stored before the handler was called, so the exception does not lose it. The
    // final status is sent all the same, which lets a window that shows the progress finish its
    // display.
    EXPECT_EQ(Codes(FTester), QStringList({"3/Warning"}));
    EXPECT_EQ(status.last(), "Done.");
}

TEST_F(SchemaTesterTest, MissingSchemaOrProfileRaises)
{
    TDBSchemaTester tester;
    try {
        // The tester has no schema yet, so it must raise before doing any work. FAIL is reached
        // only if it does not, and ends the test there.
        tester.TestSchema();
        FAIL();
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.Message(), "Schema is not assigned");
    }
    // Produces exactly one message, 011, because AddTable has switched replication off and 012
    // does not come. This result serves as the mark for the check at the end.
    AddTable(FSchema, QStringLiteral("EMPTY"))->GetFieldDefs()->Clear();
    FTester.TestSchema();
    ASSERT_EQ(FTester.GetTestResults()->Count(), 1);
    FSchema.SetTargetDB(QStringLiteral("NOENGINE"));
    try {
        FTester.TestSchema();
        FAIL();
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), "Database engine profile not found: \"NOENGINE\"");
    }
    // The profile is looked up before the old results are cleared, so a run that cannot start
    // leaves the previous list untouched.
    EXPECT_EQ(FTester.GetTestResults()->Count(), 1);
}

TEST_F(SchemaTesterTest, FreedSchemaIsForgotten)
{
    auto schema = std::make_unique<TDatabaseSchema>();
    // The tester now points to a schema that it does not own. When that schema is destroyed the
    // pointer must become null, since the owner of a schema need not tell the tester.
    FTester.SetSchema(schema.get());
    EXPECT_EQ(FTester.GetSchema(), schema.get());
    schema.reset();
    EXPECT_EQ(FTester.GetSchema(), nullptr);
}

TEST(SchemaMessage, TextMacrosContextAndDisplayName)
{
    TDBSchemaMessages messages(nullptr);
    // The number 018 in the display text comes from the code, padded to three digits, and the
    // severity stands in brackets before it. Table and field name are put into the text in quotes,
    // and the context follows in parentheses.
    TDBSchemaMessage *size = messages.AddMessage(smcFieldInvalidSize, smoField, smsError);
    size->SetTableName(QStringLiteral("T"));
    size->SetFieldName(QStringLiteral("F"));
    size->SetContextInfo(QStringLiteral("0"));
    EXPECT_EQ(size->GetMessageText(), "Invalid field size \"T\".\"F\" ('0')");
    EXPECT_EQ(size->GetDisplayName(), "[Error] 018 Invalid field size \"T\".\"F\" ('0')");

    // This code has no wording of its own: the context is the message and gets no parentheses. The
    // two blanks after 082 are part of the expected result.
    TDBSchemaMessage *prop = messages.AddMessage(smcInvalidPropValue, smoTable, smsHint);
    prop->SetContextInfo(QStringLiteral("Size must be positive"));
    EXPECT_EQ(prop->GetDisplayName(), "[Hint] 082  Size must be positive");

    // Macro values are found by property name without regard to case, and an enumeration gives the
    // name of its constant, not its number. An unknown property gives the text ERROR instead of
    // raising.
    EXPECT_EQ(prop->GetMacroValue(QStringLiteral("severity")), "smsHint");
    EXPECT_EQ(prop->GetMacroValue(QStringLiteral("Code")), "smcInvalidPropValue");
    EXPECT_EQ(prop->GetMacroValue(QStringLiteral("NoSuchProperty")), "ERROR");
    EXPECT_EQ(MessageText(smcUnknown), "Unknown");
    EXPECT_EQ(MessageText(smcCustomMessage), QString());
    EXPECT_EQ(SeverityText(smsWarning), "Warning");
}

TEST(SchemaMessage, AssignCopiesCodeSeverityKindAndNamesOnly)
{
    TDBSchemaMessages messages(nullptr);
    TDBSchemaMessage *source = messages.AddMessage(smcTableNoFieldsDefined, smoTable, smsWarning);
    source->SetTableName(QStringLiteral("T"));
    // Names are stored per object kind, so a message about a table can carry a module name as well
    // without changing its own kind.
    source->SetObjectName(smoModule, QStringLiteral("M"));
    source->SetContextInfo(QStringLiteral("context"));
    // Any object will do here; the collection is simply at hand. It shows below that the link to
    // an object is not copied.
    source->SetSchemaObject(&messages);
    auto *copy = static_cast<TDBSchemaMessage *>(messages.Add());
    copy->Assign(source);
    EXPECT_EQ(copy->GetCode(), smcTableNoFieldsDefined);
    EXPECT_EQ(copy->GetSeverity(), smsWarning);
    EXPECT_EQ(copy->GetObjectType(), smoTable);
    EXPECT_EQ(copy->GetTableName(), "T");
    EXPECT_EQ(copy->GetObjectName(smoModule), "M");
    // Context and object belong to the single finding and stay behind, so a copied message has a
    // shorter text than its source if that had a context.
    EXPECT_EQ(copy->GetContextInfo(), QString());
    EXPECT_EQ(copy->SchemaObject(), nullptr);

    TDBSchemaTester tester;
    TDBSchemaMessages results(nullptr);
    results.AddMessage(smcEnumEmpty, smoEnum, smsWarning)->SetEnumName(QStringLiteral("E"));
    // The message handed over has no context, so its code, severity and enumeration name are
    // enough for the complete text, and that text must read the same from the tester's results.
    tester.SetTestResults(&results);
    ASSERT_EQ(tester.GetTestResults()->Count(), 1);
    EXPECT_EQ(tester.GetTestResults()->GetItem(0)->GetDisplayName(),
              "[Warning] 003 Enumeration \"E\" is empty");
}

TEST(SchemaMessage, ObjectTypeOfEachKind)
{
    TDatabaseSchema schema;
    // AddTable gives the table its ID field, so the row for smoField below can take item 0.
    T *table = AddTable(schema, QStringLiteral("T"));
    // Pairs an object with the kind expected for its class. A null pointer and a collection, as
    // opposed to an item in it, both give smoUnknown. A new kind of schema object needs a row here
    // as well.
    const std::pair<QObject *, TDBSchemaMessageObject> cases[] = {
        {nullptr, smoUnknown},
        {&schema, smoSchema},
        {schema.GetEnumerations()->Add(), smoEnum},
        {schema.GetDomains()->Add(), smoDomain},
        {schema.GetSequences()->Add(), smoSequence},
        {schema.GetStoredProcs()->Add(), smoStoredProc},
        {schema.GetModules()->Add(), smoModule},
        {schema.GetViewDefs()->Add(), smoView},
        {table, smoTable},
        {schema.GetCustomObjects()->Add(), smoCustomObject},
        {table->GetFieldDefs()->GetItem(0), smoField},
        {table->GetIndexDefs()->Add(), smoIndex},
        {table->GetTriggers()->Add(), smoTrigger},
        {table->GetConstraints()->Add(), smoTableConstraint},
        {schema.GetRelationships()->Add(), smoRelationship},
        {schema.GetTableDefs(), smoUnknown},
    };
    // The text for a failure names the object's class; the first row has no object, so the null
    // pointer has to be caught before metaObject is called.
    for (const auto &[object, kind] : cases)
        EXPECT_EQ(GetSchemaMessageObjectType(object), kind)
            << (object ? object->metaObject()->className() : "none");
}
