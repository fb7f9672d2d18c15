/*
 * Checks how template variables read from DDL scripts become tables, fields, indexes, keys,
 * relations and triggers in an in-memory schema. The fixture wires a build state to its own schema
 * and profile, and tests feed it one variable at a time through Assign, which may create, find,
 * change or drop an object and leaves the current one in Object. Values whose owner is not yet
 * known wait in State.Pending, so the order of the Assign calls matters. Statement separates two
 * statements of one script; the schema carries over from one to the next. Later tests call the
 * name-parsing and name-building helpers directly.
 */
#include "rtl/text/exceptions.h"
#include "schema/ddl/ddlobjects.h"
#include "schema/engine/engineprofile.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

namespace {

using Kind = TDDLObjectKind;
using Action = TDDLAction;

// The builder state of a parser run over Schema, as the parser hands it on.
class DDLObjects : public ::testing::Test
{
protected:
    // The state gets the addresses of the fixture's own schema and profile, so what a test changes
    // in either of them later is seen by the next Assign.
    DDLObjects()
    {
        Profile.GetEngineProps()->Add(QStringLiteral("EncloseNames=\""));
        State.Schema = &Schema;
        State.Profile = &Profile;
        State.StatementFields = {QStringLiteral("Definition")};
        State.Position = [] { return std::make_pair(4, 7); };
    }

    // Starts a new statement, as the parser does.
    void Statement()
    {
        // Without this reset the next value would be applied to the object of the statement
        // before, or a new child would land in its table. Tests that need a known table set
        // State.CurrentTable again after this call.
        Object = nullptr;
        State.CurrentTable = nullptr;
        State.CurrentIndex = nullptr;
        State.Pending.clear();
    }
    void Assign(const QString &Variable, const QString &Value, Kind K, Action A = Action::Create)
    {
        // Object is handed over as the fixture's own pointer, and the call replaces it: it points
        // to the new or found object afterwards and is null after a drop or while values still
        // wait.
        AssignTemplateVariable(State, Object, TTemplateVariable(Variable), Value, K, A);
    }
    TTableDefinition *AddTable(const QString &Name)
    {
        // The name is set on the definition itself, without going through the name parsing of a
        // script, so quotes, case folding and schema parts play no role here.
        TTableDefinition *table = Schema.GetTableDefs()->Add();
        table->SetName(Name);
        return table;
    }

    // State holds pointers to Profile and Schema, so it is declared after them and thereby
    // destroyed before them.
    TDBEngineProfile Profile;
    TDatabaseSchema Schema;
    TDDLBuildState State;
    // A QPointer turns null when its object is destroyed, which lets tests check after a drop or a
    // failed create that Object no longer refers to anything.
    QPointer<TSchemaCollectionItem> Object;
};

// Names are matched without regard to case, and a name from the custom list counts as a custom
// object: "synonym" matches the entry "Synonym". An unknown or an empty name returns false with
// the kind at None.
TEST_F(DDLObjects, KindsComeFromTheFirstPartOfStatementNames)
{
    const QStringList custom = {QStringLiteral("Synonym")};
    const struct
    {
        const char *Name;
        bool Known;
        Kind Expected;
    } cases[] = {{"field", true, Kind::Field},
                 {"COMPUTEDFIELD", true, Kind::ComputedField},
                 {"IndexField", true, Kind::IndexField},
                 {"constraints", true, Kind::Constraints},
                 {"custom object", true, Kind::CustomObject},
                 {"synonym", true, Kind::CustomObject},
                 {"datatype", false, Kind::None},
                 {"", false, Kind::None}};
    for (const auto &test : cases) {
        // Starts again from None for each case, so a kind found for the previous name can't pass
        // for the result of this one.
        Kind kind = Kind::None;
        EXPECT_EQ(DDLObjectKindOfName(QLatin1String(test.Name), custom, kind), test.Known)
            << test.Name;
        EXPECT_EQ(kind, test.Expected) << test.Name;
    }
}

// The first value creates the table and makes it the current one; the second goes to that same
// object. The quotes around ORDERS are no part of the name, and the blanks around the description
// are trimmed.
TEST_F(DDLObjects, SchemaObjectIsMadeByItsFirstValue)
{
    Assign(QStringLiteral("Name"), QStringLiteral("\"ORDERS\""), Kind::Table);
    ASSERT_TRUE(Object);
    EXPECT_EQ(Object->GetName(), QStringLiteral("ORDERS"));
    EXPECT_EQ(State.CurrentTable, Schema.FindTable(QStringLiteral("ORDERS")));
    Assign(QStringLiteral("Description"), QStringLiteral("  the orders "), Kind::Table);
    EXPECT_EQ(Object->GetDescription(), QStringLiteral("the orders"));
    EXPECT_TRUE(State.Pending.isEmpty());
}

// An index can't be created before its table is known, so the name and the uniqueness are queued
// and the table's index count stays 0. TableName then resolves the owner, the index is made, and
// the two queued values are applied to it, which empties the queue.
TEST_F(DDLObjects, ValuesWaitUntilTheOwnerIsKnown)
{
    TTableDefinition *table = AddTable(QStringLiteral("T"));
    Assign(QStringLiteral("indexname"), QStringLiteral("IX"), Kind::Index);
    Assign(QStringLiteral("Unique"), QStringLiteral("True"), Kind::Index);
    EXPECT_FALSE(Object);
    EXPECT_EQ(table->GetIndexDefs()->Count(), 0);
    EXPECT_EQ(State.Pending.size(), 2);
    // The schema part "dbo" doesn't keep the table from being found under its plain name T.
    Assign(QStringLiteral("TableName"), QStringLiteral("dbo.\"T\""), Kind::Index);
    ASSERT_EQ(table->GetIndexDefs()->Count(), 1);
    TIndexDefinition *index = table->GetIndexDefs()->GetItem(0);
    EXPECT_EQ(Object, index);
    EXPECT_EQ(State.CurrentIndex, index);
    EXPECT_EQ(index->GetName(), QStringLiteral("IX"));
    EXPECT_TRUE(index->GetUnique());
    // The names that led to the index are no custom properties of it.
    EXPECT_EQ(index->GetProps()->Count(), 0);
    EXPECT_TRUE(State.Pending.isEmpty());
}

// With no current table, the qualified name alone has to supply both parts: "[Order
// Items].\"Qty\"" gives the table Order Items and the field Qty, each freed of its own kind of
// quotes. The name variable leaves no custom property on the field.
TEST_F(DDLObjects, QualifiedNamesGiveOwnerAndName)
{
    TTableDefinition *table = AddTable(QStringLiteral("Order Items"));
    Assign(QStringLiteral("fullname"), QStringLiteral("[Order Items].\"Qty\""), Kind::Field);
    ASSERT_EQ(table->GetFieldDefs()->Count(), 1);
    EXPECT_EQ(table->GetFieldDefs()->GetItem(0)->GetName(), QStringLiteral("Qty"));
    EXPECT_EQ(table->GetFieldDefs()->GetItem(0)->GetProps()->Count(), 0);

    // Without unique index names the owner comes from the qualified index name.
    Statement();
    Assign(QStringLiteral("indexname"), QStringLiteral("[Order Items].IX_QTY"), Kind::Index);
    ASSERT_EQ(table->GetIndexDefs()->Count(), 1);
    EXPECT_EQ(table->GetIndexDefs()->GetItem(0)->GetName(), QStringLiteral("IX_QTY"));
}

// A value of kind Field that arrives while a table is current must not rename the table. It
// creates a field within that table instead, and the field becomes the current object.
TEST_F(DDLObjects, ChildValueStartsAnObjectOfItsOwnKind)
{
    Assign(QStringLiteral("Name"), QStringLiteral("T"), Kind::Table);
    // Keeps hold of the table, because the next Assign moves Object on to the field.
    QPointer<TSchemaCollectionItem> table = Object;
    Assign(QStringLiteral("Name"), QStringLiteral("A"), Kind::Field);
    ASSERT_TRUE(Object);
    EXPECT_NE(Object, table);
    EXPECT_EQ(Object->GetName(), QStringLiteral("A"));
    EXPECT_EQ(table->GetName(), QStringLiteral("T"));
    EXPECT_EQ(Schema.FindTable(QStringLiteral("T"))->GetFieldDefs()->Count(), 1);
}

// Variable names reach the real properties of the field whatever their case: "SIZE" sets the same
// size as "Size". The failed conversion at the end must leave the earlier 12 in place.
TEST_F(DDLObjects, ColumnTypeAndSizeAreSetAsTheirPropertiesSay)
{
    Assign(QStringLiteral("Name"), QStringLiteral("T"), Kind::Table);
    Assign(QStringLiteral("Name"), QStringLiteral("A"), Kind::Field);
    auto *field = qobject_cast<TFieldDefinition *>(Object.data());
    ASSERT_TRUE(field);
    Assign(QStringLiteral("sqlfieldtype"), QStringLiteral("varchar"), Kind::Field);
    Assign(QStringLiteral("SIZE"), QStringLiteral("12"), Kind::Field);
    EXPECT_EQ(field->GetSQLFieldType(), QStringLiteral("varchar"));
    EXPECT_EQ(field->GetSize(), 12);
    // An empty size sets nothing; one that is no number is an error.
    Assign(QStringLiteral("Size"), QString(), Kind::Field);
    EXPECT_EQ(field->GetSize(), 12);
    EXPECT_THROW(Assign(QStringLiteral("Size"), QStringLiteral("twelve"), Kind::Field),
                 EConvertError);
    EXPECT_EQ(field->GetSize(), 12);
}

// A plain size goes to the column directly; what asks for more is left to
// AssignTemplateVariable and changes nothing.
TEST_F(DDLObjects, PlainColumnSizeIsGivenDirectly)
{
    Assign(QStringLiteral("Name"), QStringLiteral("T"), Kind::Table);
    Assign(QStringLiteral("Name"), QStringLiteral("A"), Kind::Field);
    auto *field = qobject_cast<TFieldDefinition *>(Object.data());
    ASSERT_TRUE(field);
    // The cases share one field and build on each other: the first sets 40, the next four leave it
    // at 40, and the last sets 0. An empty value returns true although it writes nothing, since
    // there is nothing left to do for it. Text that is no number, a "+" prefix and another
    // property return false.
    const struct
    {
        const char *Variable;
        const char *Value;
        bool Given;
        int Size;
    } cases[] = {
        {"Size", " 40 ", true, 40}, {"size", "", true, 40},        {"Size", "forty", false, 40},
        {"+Size", "8", false, 40},  {"Precision", "8", false, 40}, {"Size", "0", true, 0},
    };
    for (const auto &c : cases) {
        const TDDLVariable &variable =
            State.Variable(TTemplateVariable(QString::fromLatin1(c.Variable)));
        EXPECT_EQ(AssignColumnSize(field, variable, QString::fromLatin1(c.Value)), c.Given)
            << c.Variable << " " << c.Value;
        EXPECT_EQ(field->GetSize(), c.Size) << c.Variable << " " << c.Value;
    }
}

// The table exists but no index is current, so there is nothing to add the column to. The value is
// refused at once with an error and not queued for later.
TEST_F(DDLObjects, IndexFieldNeedsAnIndex)
{
    AddTable(QStringLiteral("T"));
    try {
        Assign(QStringLiteral("Name"), QStringLiteral("A"), Kind::IndexField);
        // FAIL returns from the test, so reaching this line means that no exception came. An
        // exception of another type would pass the handler below and fail the test as well.
        FAIL() << "no error";
    } catch (const EDDLParserError &error) {
        EXPECT_EQ(error.Message(),
                  QStringLiteral("Invalid index field definition near line 4 in pos 7"));
    }
}

// A primary key and a unique key are both stored as indexes of the table, told apart by their
// options. A primary key is also unique, so it carries both flags.
TEST_F(DDLObjects, KeysGetTheirOptionsAndUnnamedUniqueKeysAName)
{
    TTableDefinition *table = AddTable(QStringLiteral("T"));
    // The name given next is that of the key and says nothing about the table, so the owner has to
    // be known beforehand.
    State.CurrentTable = table;
    Assign(QStringLiteral("Name"), QStringLiteral("PK_T"), Kind::PrimaryKey);
    Statement();
    State.CurrentTable = table;
    // The unique key is created by its column list alone. It must still end up with some name, and
    // the test leaves open which one.
    Assign(QStringLiteral("Fields"), QStringLiteral("A"), Kind::Unique);
    ASSERT_EQ(table->GetIndexDefs()->Count(), 2);
    TIndexDefinition *primary = table->GetIndexDefs()->GetItem(0);
    TIndexDefinition *unique = table->GetIndexDefs()->GetItem(1);
    EXPECT_EQ(primary->GetOptions(), TIndexOptions(ixPrimary | ixUnique));
    EXPECT_EQ(unique->GetOptions(), TIndexOptions(ixUnique));
    EXPECT_FALSE(unique->GetName().isEmpty());
    EXPECT_EQ(unique->GetFields(), QStringLiteral("A"));
}

// Each foreign key creates a relation in the detail table whose relationship takes the name of the
// key. A new one starts as many-to-one, with one master record required and with errors on delete
// and update as its actions.
TEST_F(DDLObjects, ForeignKeyNameBecomesItsRelationshipName)
{
    AddTable(QStringLiteral("M"));
    TTableDefinition *detail = AddTable(QStringLiteral("D"));
    // Occupies the name FK2 in advance, so the second pass of the loop runs into a clash while the
    // first finds FK1 free.
    Schema.GetRelationships()->Add()->SetName(QStringLiteral("FK2"));
    for (const char *name : {"FK1", "FK2"}) {
        Statement();
        // Statement has just cleared the current table, and ForeignTable names only the master M,
        // so the detail side must be set here.
        State.CurrentTable = detail;
        Assign(QStringLiteral("Name"), QLatin1String(name), Kind::ForeignKey);
        Assign(QStringLiteral("ForeignTable"), QStringLiteral("M"), Kind::ForeignKey);
    }
    ASSERT_EQ(detail->GetRelations()->Count(), 2);
    auto *first = static_cast<TRelation *>(detail->GetRelations()->Items(0));
    auto *second = static_cast<TRelation *>(detail->GetRelations()->Items(1));
    EXPECT_EQ(first->GetRelationshipName(), QStringLiteral("FK1"));
    // A name that is taken is made unique.
    EXPECT_NE(second->GetRelationshipName(), QStringLiteral("FK2"));
    EXPECT_TRUE(second->GetRelationshipName().startsWith(QStringLiteral("FK2")));
    EXPECT_TRUE(first->GetRequireOneRecord());
    EXPECT_EQ(first->GetRelationType(), rtManyToOne);
    EXPECT_EQ(first->GetDeleteAction(), raError);
    EXPECT_EQ(first->GetUpdateAction(), raError);
    EXPECT_EQ(first->GetForeignTable(), QStringLiteral("M"));
}

// A variable writes the property of that name in each class it meets, and
// an enumeration takes each value the script gives it.
TEST_F(DDLObjects, PropertiesOfEachClassTakeEachValue)
{
    AddTable(QStringLiteral("M"));
    Assign(QStringLiteral("Name"), QStringLiteral("D"), Kind::Table);
    Assign(QStringLiteral("Name"), QStringLiteral("A"), Kind::Field);
    auto *field = qobject_cast<TFieldDefinition *>(Object.data());
    ASSERT_TRUE(field);
    // A field has no property of this name of its own, so the value is kept among its custom
    // properties. On the relation further down, the same variable sets a real property.
    Assign(QStringLiteral("CaseInsensitive"), QStringLiteral("True"), Kind::Field);
    EXPECT_EQ(field->GetProps()->Values(QStringLiteral("CaseInsensitive")), QStringLiteral("True"));
    Assign(QStringLiteral("Required"), QStringLiteral("True"), Kind::Field);
    EXPECT_TRUE(field->GetRequired());
    // An empty value leaves an enumeration as it is.
    Assign(QStringLiteral("Required"), QString(), Kind::Field);
    EXPECT_TRUE(field->GetRequired());
    Assign(QStringLiteral("Required"), QStringLiteral("False"), Kind::Field);
    EXPECT_FALSE(field->GetRequired());

    Statement();
    // With Alter the existing table D is found and becomes current, which gives the foreign key in
    // the next call its owner. A create would clash with the table made above.
    Assign(QStringLiteral("Name"), QStringLiteral("D"), Kind::Table, Action::Alter);
    Assign(QStringLiteral("Name"), QStringLiteral("FK"), Kind::ForeignKey);
    auto *end = qobject_cast<TRelation *>(Object.data());
    ASSERT_TRUE(end);
    Assign(QStringLiteral("CaseInsensitive"), QStringLiteral("True"), Kind::ForeignKey);
    EXPECT_TRUE(end->GetCaseInsensitive());
    // raCascade comes twice with raIgnore in between, so going back to a value that was already
    // used is checked too.
    for (const auto &[text, action] :
         {std::pair{"raCascade", raCascade}, std::pair{"raIgnore", raIgnore},
          std::pair{"raCascade", raCascade}}) {
        Assign(QStringLiteral("DeleteAction"), QLatin1String(text), Kind::ForeignKey);
        EXPECT_EQ(end->GetDeleteAction(), action) << text;
    }
    // A text that names no value of the enumeration raises an error before anything is written, so
    // the last valid action, raCascade, stays.
    EXPECT_THROW(
        Assign(QStringLiteral("DeleteAction"), QStringLiteral("raNowhere"), Kind::ForeignKey),
        EPropertyError);
    EXPECT_EQ(end->GetDeleteAction(), raCascade);
    // The relation already exists at this point, so the foreign table may follow the other options
    // and is still taken.
    Assign(QStringLiteral("ForeignTable"), QStringLiteral("M"), Kind::ForeignKey);
    EXPECT_EQ(end->GetForeignTable(), QStringLiteral("M"));
}

// Alter looks up an existing object by the name given and works on it, and Drop removes it from
// the schema. The three statements here go from a found index, through a renamed table, to a
// deleted one.
TEST_F(DDLObjects, AlterFindsTheObjectAndDropDeletesIt)
{
    TTableDefinition *table = AddTable(QStringLiteral("T"));
    TIndexDefinition *index = table->GetIndexDefs()->Add();
    index->SetName(QStringLiteral("IX"));
    index->SetFields(QStringLiteral("A;B"));
    State.CurrentTable = table;
    // An index found for an alter keeps its fields until the statement gives
    // one (a comment gives none); the fields it gives replace them.
    Assign(QStringLiteral("Name"), QStringLiteral("IX"), Kind::Index, Action::Alter);
    EXPECT_EQ(Object, index);
    EXPECT_EQ(index->GetFields(), QStringLiteral("A;B"));
    for (const QString &field : {QStringLiteral("C"), QStringLiteral("D")}) {
        // A column needs the index as the current object, so it is put back before each one. C
        // replaces the old list "A;B" and D is appended to it, which gives "C;D".
        Object = index;
        Assign(QStringLiteral("Name"), field, Kind::IndexField);
    }
    EXPECT_EQ(index->GetFields(), QStringLiteral("C;D"));

    Statement();
    // The "^" marks the name to look for, so the plain Name that follows is the new name: T is
    // found first and then becomes T2.
    Assign(QStringLiteral("^Name"), QStringLiteral("T"), Kind::Table, Action::Alter);
    Assign(QStringLiteral("Name"), QStringLiteral("T2"), Kind::Table, Action::Alter);
    EXPECT_EQ(table->GetName(), QStringLiteral("T2"));

    Statement();
    State.CurrentTable = table;
    // The drop deletes the object that table points to, so from here on the test looks only at
    // Object, the count and the state. The current table must be cleared as well, or the next
    // value would use a deleted object.
    Assign(QStringLiteral("Name"), QStringLiteral("T2"), Kind::Table, Action::Drop);
    EXPECT_FALSE(Object);
    EXPECT_EQ(Schema.GetTableDefs()->Count(), 0);
    EXPECT_FALSE(State.CurrentTable);
}

// A constraint name in a script doesn't tell what it stands for. With kind Constraints the lookup
// finds the primary key, which is an index, as well as the check, which is a table constraint.
TEST_F(DDLObjects, ConstraintNamesFindKeysRelationshipsAndChecks)
{
    TTableDefinition *master = AddTable(QStringLiteral("M"));
    TTableDefinition *detail = AddTable(QStringLiteral("D"));
    TIndexDefinition *primary = master->GetIndexDefs()->Add();
    primary->SetName(QStringLiteral("PK_M"));
    primary->SetPrimaryKey(true);
    TTableConstraint *check = master->GetConstraints()->Add();
    check->SetName(QStringLiteral("CK_M"));
    TRelationship *relationship =
        Schema.GetRelationships()->AddRelationship(QStringLiteral("D"), QStringLiteral("M"));
    // The name goes on the detail end, since the drop below searches from the detail table D for a
    // foreign key called FK_D.
    relationship->GetRelation(rsDetail)->SetName(QStringLiteral("FK_D"));
    // Adding the relationship has put an end into the detail table by itself; without that, the
    // zero count after the drop would prove nothing.
    ASSERT_EQ(detail->GetRelations()->Count(), 1);

    State.CurrentTable = master;
    Assign(QStringLiteral("Name"), QStringLiteral("PK_M"), Kind::Constraints, Action::Alter);
    EXPECT_EQ(Object, primary);
    Statement();
    State.CurrentTable = master;
    Assign(QStringLiteral("Name"), QStringLiteral("CK_M"), Kind::Constraints, Action::Drop);
    EXPECT_EQ(master->GetConstraints()->Count(), 0);
    // A relation end stands for its relationship: dropping it drops both ends.
    Statement();
    State.CurrentTable = detail;
    Assign(QStringLiteral("Name"), QStringLiteral("FK_D"), Kind::ForeignKey, Action::Drop);
    EXPECT_EQ(Schema.GetRelationships()->Count(), 0);
    EXPECT_EQ(detail->GetRelations()->Count(), 0);
    EXPECT_EQ(master->GetRelations()->Count(), 0);
}

// The create makes a new table first and then fails to give it the name, because T is taken. The
// half-made table must be removed again, so the count stays 1 and Object is null.
TEST_F(DDLObjects, ObjectThatCannotTakeItsValuesIsNotLeftBehind)
{
    AddTable(QStringLiteral("T"));
    try {
        Assign(QStringLiteral("Name"), QStringLiteral("T"), Kind::Table);
        FAIL() << "no error";
    } catch (const Exception &) {
    }
    EXPECT_FALSE(Object);
    EXPECT_EQ(Schema.GetTableDefs()->Count(), 1);
}

TEST_F(DDLObjects, PrefixesOfVariableNames)
{
    TTableDefinition *table = AddTable(QStringLiteral("T"));
    table->SetDescription(QStringLiteral("old "));
    // With the table set as current, the values below are written straight to it and no name has
    // to be looked up first.
    Object = table;
    // A "+" appends to the present value, so "old " and "and new" give "old and new". A "/" in
    // front takes the quotes off and turns a doubled one into a single one: 'It''s' becomes It's,
    // while a bare '' stays as it is. Prefix characters and a closing "/" are no part of the
    // property name, and a name starting with "__" writes nothing.
    const struct
    {
        const char *Variable;
        const char *Value;
        const char *Property;
        const char *Expected;
    } cases[] = {
        {"+Description", "and new", "Description", "old and new"},
        {"/Comment", " 'It''s' ", "Comment", "It's"},
        {"/Note", "\"unclosed", "Note", "unclose"},
        {"/Empty", "''", "Empty", "''"},
        {"~!?^Category/", " cat ", "Category", "cat"},
        {"__ignore", "x", "__ignore", ""},
    };
    for (const auto &test : cases) {
        Assign(QLatin1String(test.Variable), QLatin1String(test.Value), Kind::Table, Action::Alter);
        EXPECT_EQ(table->GetPropValue(QLatin1String(test.Property)), QLatin1String(test.Expected))
            << test.Variable;
    }
}

// The "+" works in any place among the prefix characters: "a" is set, "b" is appended, and "~^+"
// still appends "c". The function needs no build state, just the object that takes the value.
TEST_F(DDLObjects, SetTemplatePropertyAppendsWithPlus)
{
    TTableDefinition *table = AddTable(QStringLiteral("T"));
    auto set = [table](const char *Variable, const char *Value) {
        SetTemplateProperty(table, TTemplateVariable(QLatin1String(Variable)),
                            QLatin1String(Value));
    };
    set("Description", "a");
    set("+Description", "b");
    set("~^+Description", "c");
    EXPECT_EQ(table->GetDescription(), QStringLiteral("abc"));
}

TEST_F(DDLObjects, IndexesAreFoundByNameWithoutRegardToCase)
{
    TTableDefinition *table = AddTable(QStringLiteral("T"));
    // Names of ASCII characters and others meet where Qt's case folding
    // makes them the same (the Kelvin sign is a "k").
    const struct
    {
        const char16_t *Index;
        const char16_t *Sought;
    } cases[] = {{u"IX_Orders", u"ix_ORDERS"},
                 {u"ix_lower", u"IX_LOWER"},
                 {u"Gr\u00F6\u00DFe_IX", u"GR\u00D6\u00DFE_ix"},
                 {u"\u212A_IX", u"k_ix"}};
    // The indexes are all added before the first search, so each lookup has to pick its own among
    // four.
    for (const auto &test : cases)
        table->GetIndexDefs()->Add()->SetName(QString::fromUtf16(test.Index));
    for (const auto &test : cases) {
        const TIndexDefinition *found = State.FindIndex(QString::fromUtf16(test.Sought));
        ASSERT_TRUE(found) << QString::fromUtf16(test.Sought).toStdString();
        EXPECT_EQ(found->GetName(), QString::fromUtf16(test.Index));
    }
    EXPECT_FALSE(State.FindIndex(QStringLiteral("IX_Other")));
}

// Where the engine has schemas, an index lives in its table's schema: a
// qualified index name finds only an index of a table of that schema, a
// plain one only an index of the default schema, whichever table came first.
TEST_F(DDLObjects, IndexNamesFindTheIndexOfTheirSchema)
{
    // These settings hold for all cases below. Lower-case folding is what makes "\"sales\".IDX"
    // and "Sales.Idx" meet the stored name idx in the schema sales.
    for (const char *setting :
         {"DefaultSchema=public", "IndexNamesUnique=yes", "IdentifierCase=lower"})
        Profile.GetEngineProps()->Add(QLatin1String(setting));
    const struct
    {
        Action Kind;
        const char *Index;
        // The table of a create, the new name of a rename, the comment of an
        // alter without one.
        const char *Value;
        // The indexes of "sales.t", "t" and "sales" afterwards.
        const char *Expected;
    } cases[] = {
        {Action::Drop, "sales.idx", "", "sales.t[] t[idx] sales[other]"},
        {Action::Drop, "idx", "", "sales.t[idx] t[] sales[other]"},
        {Action::Drop, "\"sales\".IDX", "", "sales.t[] t[idx] sales[other]"},
        {Action::Alter, "sales.idx", "idx2", "sales.t[idx2] t[idx] sales[other]"},
        {Action::Alter, "idx", "idx2", "sales.t[idx] t[idx2] sales[other]"},
        {Action::Alter, "Sales.Idx", "'Sold'", "sales.t[idx 'Sold'] t[idx] sales[other]"},
        {Action::Alter, "idx", "'Kept'", "sales.t[idx] t[idx 'Kept'] sales[other]"},
        // No index "other" in the schema sales: the table sales of the
        // default schema is no schema.
        {Action::Drop, "sales.other", "", "sales.t[idx] t[idx] sales[other]"},
        {Action::Alter, "sales.missing", "'None'", "sales.t[idx] t[idx] sales[other]"},
        // A new index goes to the table the statement names, whatever other
        // schemas hold.
        {Action::Create, "other", "sales.t", "sales.t[idx,other] t[idx] sales[other]"},
        {Action::Create, "idx", "sales", "sales.t[idx] t[idx] sales[other,idx]"},
    };
    // Both orders of creation must give the same result; a search that simply took the first idx
    // it met would pass in just one of them.
    for (const bool salesFirst : {true, false}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.Index) + ' ' + c.Value + (salesFirst ? " sales first" : ""));
            // Cases drop and rename indexes, so each works on a fresh schema. It also needs a
            // state of its own, because the fixture's state points to the fixture's schema.
            TDatabaseSchema schema;
            const auto addTable = [&](const char *Table, const char *Index) {
                TTableDefinition *table = schema.GetTableDefs()->Add();
                table->SetName(QLatin1String(Table));
                table->GetIndexDefs()->Add()->SetName(QLatin1String(Index));
            };
            addTable(salesFirst ? "sales.t" : "t", "idx");
            addTable(salesFirst ? "t" : "sales.t", "idx");
            // A table with the same name as the schema, so that "sales.other" could be misread as
            // the index other of the table sales.
            addTable("sales", "other");

            TDDLBuildState state;
            state.Schema = &schema;
            state.Profile = &Profile;
            state.Position = [] { return std::make_pair(1, 1); };
            QPointer<TSchemaCollectionItem> object;
            const auto assign = [&](const char *Variable, const QString &Value, Action A) {
                AssignTemplateVariable(state, object, TTemplateVariable(QLatin1String(Variable)),
                                       Value, Kind::Index, A);
            };
            const QString value = QLatin1String(c.Value);
            try {
                if (c.Kind == Action::Alter) {
                    assign("^indexname", QLatin1String(c.Index), Action::Alter);
                    // A value in quotes is a comment, and the "/" takes its quotes off; any other
                    // value is the new name. The sought name came with "^" just before, so Name
                    // here renames the index.
                    assign(value.startsWith(u'\'') ? "/Description" : "Name", value, Action::Alter);
                } else {
                    assign("indexname", QLatin1String(c.Index), c.Kind);
                    // A new index waits for its table, which has to follow as a second value,
                    // while a drop is complete with the name alone. For "other" and "sales.t" the
                    // index is created with the second call.
                    if (c.Kind == Action::Create)
                        assign("TableName", value, Action::Create);
                }
            } catch (const Exception &error) {
                // Records the failure and goes on with the next case. It also means that dropping
                // or altering an index that isn't found must pass without an error.
                ADD_FAILURE() << error.what();
            }

            QStringList found;
            // A fixed order of the tables, independent of the order in which they were created, so
            // one expected text serves both passes. A comment is shown behind its index, as in
            // "sales.t[idx 'Sold']".
            for (const char *name : {"sales.t", "t", "sales"}) {
                QStringList indexes;
                TIndexDefinitions *defs = schema.FindTable(QLatin1String(name))->GetIndexDefs();
                for (int i = 0; i < defs->Count(); ++i) {
                    const TIndexDefinition *index = defs->GetItem(i);
                    const QString comment = index->GetDescription();
                    indexes.append(comment.isEmpty()
                                       ? index->GetName()
                                       : QStringLiteral("%1 '%2'").arg(index->GetName(), comment));
                }
                found.append(QLatin1String(name) + u'[' + indexes.join(u',') + u']');
            }
            EXPECT_EQ(found.join(u' '), QString::fromLatin1(c.Expected));
        }
    }
}

// The trigger's name alone doesn't tell its table, so nothing is created until the definition
// arrives. The table is read out of that text, which is itself stored unchanged, leading blanks
// included.
TEST_F(DDLObjects, TriggerBelongsToTheTableItsDefinitionNames)
{
    AddTable(QStringLiteral("Order Items"));
    Assign(QStringLiteral("Name"), QStringLiteral("TR"), Kind::Trigger);
    EXPECT_FALSE(Object);
    const QString definition = QStringLiteral("  FOR [Order Items] AFTER INSERT AS BEGIN END");
    Assign(QStringLiteral("Definition"), definition, Kind::Trigger);
    ASSERT_TRUE(Object);
    auto *trigger = qobject_cast<TTriggerDefinition *>(Object);
    ASSERT_TRUE(trigger);
    EXPECT_EQ(trigger->GetName(), QStringLiteral("TR"));
    EXPECT_EQ(trigger->GetTableName(), QStringLiteral("Order Items"));
    EXPECT_EQ(trigger->GetDefinition(), definition);

    Statement();
    try {
        // A definition that names an unknown table is an error rather than a reason to wait. The
        // message quotes the name as written and adds the position.
        Assign(QStringLiteral("Definition"), QStringLiteral("ON MISSING BEGIN END"), Kind::Trigger);
        FAIL() << "no error";
    } catch (const EDDLParserError &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Table not found: MISSING near line 4 in pos 7"));
    }
}

TEST(GetTriggerTableName, NameAfterOnOrFor)
{
    // The keyword counts in any case but only as a whole word: BEFORE contains the letters FOR and
    // still gives no table. A single name loses its quotes, while a qualified one keeps them for
    // later parsing. With nothing after the keyword the result is empty, and an unclosed bracket
    // runs to the end of the text.
    const struct
    {
        const char *Definition;
        const char *Table;
    } cases[] = {
        {"CREATE TRIGGER TR FOR [Order Items] AFTER INSERT", "Order Items"},
        {"CREATE TRIGGER TR FOR \"Order Items\" AFTER INSERT", "Order Items"},
        {"CREATE TRIGGER TR for `Order Items` AFTER INSERT", "Order Items"},
        {"create trigger tr\r\nafter insert On orders\r\nbegin end", "orders"},
        {"CREATE TRIGGER TR ON dbo.[Orders] AFTER INSERT", "dbo.[Orders]"},
        {"CREATE TRIGGER TR ON \"dbo\".\"Orders\" AFTER INSERT", "\"dbo\".\"Orders\""},
        {"CREATE TRIGGER TR BEFORE INSERT", ""},
        {"CREATE TRIGGER TR FOR", ""},
        {"CREATE TRIGGER TR FOR [unclosed", "unclosed"},
    };
    for (const auto &test : cases)
        EXPECT_EQ(GetTriggerTableName(QLatin1String(test.Definition)), QLatin1String(test.Table))
            << test.Definition;
}

} // namespace

TEST_F(DDLObjects, UnquotedNamesFoldAsTheEngineFoldsThem)
{
    // Only the last part of a qualified name is returned, and quotes decide on folding part by
    // part: with "lower", Sales.Foo gives foo but sales.\"Foo\" gives Foo. A doubled quote inside
    // quotes stands for one, and with "none" or an empty setting the case stays as written.
    const struct
    {
        const char *Case;
        const char *Text;
        const char *Expected;
    } cases[] = {
        {"", "Foo", "Foo"},
        {"none", "Foo", "Foo"},
        {"lower", "Foo", "foo"},
        {"lower", "\"Foo\"", "Foo"},
        {"lower", "Sales.Foo", "foo"},
        {"lower", "sales.\"Foo\"", "Foo"},
        {"upper", "foo", "FOO"},
        {"upper", "\"foo\"", "foo"},
        {"lower", " Foo ", "foo"},
        {"lower", "[Foo]", "Foo"},
        {"lower", "`Foo`", "Foo"},
        {"lower", "\"Fo\"\"o\"", "Fo\"o"},
        {"lower", "\"\"", ""},
        {"lower", "\"Sales\".\"Foo\"", "Foo"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Case) + ' ' + c.Text);
        // SetValue replaces the previous setting, and the same profile must give the new folding
        // on the very next call.
        Profile.GetEngineProps()->SetValue(QStringLiteral("IdentifierCase"),
                                           QString::fromLatin1(c.Case));
        EXPECT_EQ(ParsedName(Profile, QString::fromLatin1(c.Text)), QLatin1String(c.Expected));
    }
}

// The run's names read again give what ParsedName gives, whichever names
// came between.
TEST_F(DDLObjects, NamesReadAgainAreTheSame)
{
    Profile.GetEngineProps()->SetValue(QStringLiteral("IdentifierCase"), QStringLiteral("lower"));
    QStringList texts;
    // The numbers repeat after 300, and i and i + 300 are both odd or both even, so each text
    // occurs twice in a round with 299 others between. Quoted names keep their case, as in
    // Field_1, while Sales.Field_0 folds to field_0.
    for (int i = 0; i < 600; ++i)
        texts.append(i % 2 ? QStringLiteral("\"Field_%1\"").arg(i % 300)
                           : QStringLiteral("Sales.Field_%1").arg(i % 300));
    texts.append({QString(), QStringLiteral(""), QStringLiteral(" Foo "), QStringLiteral("[Foo]")});
    // The second round reads the same texts once more, after all the others have been read in
    // between.
    for (int round = 0; round < 2; ++round)
        for (const QString &text : std::as_const(texts))
            EXPECT_EQ(State.ParsedName(text), ParsedName(Profile, text)) << text.toStdString();
}

// Folding happens while the script is read, so the schema holds the folded name: Orders is stored
// as orders, while the quoted OrderNo keeps its capitals.
TEST_F(DDLObjects, ScriptsNamesFoldedWhenTheyAreRead)
{
    Profile.GetEngineProps()->SetValue(QStringLiteral("IdentifierCase"), QStringLiteral("lower"));
    Statement();
    Assign(QStringLiteral("Name"), QStringLiteral("Orders"), Kind::Table);
    Assign(QStringLiteral("Name"), QStringLiteral("\"OrderNo\""), Kind::Field);
    ASSERT_NE(Schema.FindTable(QStringLiteral("orders")), nullptr);
    EXPECT_EQ(Schema.GetTableDefs()->GetItem(0)->GetName(), QStringLiteral("orders"));
    EXPECT_EQ(Schema.GetTableDefs()->GetItem(0)->GetFieldDefs()->GetItem(0)->GetName(),
              QStringLiteral("OrderNo"));
}

TEST_F(DDLObjects, EngineNamesOfKeysAndChecks)
{
    // The limit of 20 characters applies to the whole name, ending included. In the pattern, %s
    // takes the table and %f the columns, joined by "_".
    Profile.GetEngineProps()->Add(QStringLiteral("MaxIdLength=20"));
    Profile.GetEngineProps()->Add(QStringLiteral("UniqueNames=%s_%f_key"));
    // Stands for a schema in which no name is taken, so the first name that fits is accepted.
    const auto none = [](const QString &) { return false; };
    const QString setting = QStringLiteral("UniqueNames");
    EXPECT_EQ(EngineConstraintName(Profile, setting, QStringLiteral("t"),
                                   {QStringLiteral("a"), QStringLiteral("b")}, none),
              QStringLiteral("t_a_b_key"));
    // Without columns the "_" before them goes too.
    EXPECT_EQ(EngineConstraintName(Profile, setting, QStringLiteral("t"), {}, none),
              QStringLiteral("t_key"));
    // The longer of table and columns is shortened until the name fits (the
    // columns when both are as long).
    EXPECT_EQ(EngineConstraintName(Profile, setting, QStringLiteral("customer_address"),
                                   {QStringLiteral("id")}, none),
              QStringLiteral("customer_addr_id_key"));
    // The full name would have 8 + 1 + 10 + 4 = 23 characters, three too many. The columns are the
    // longer part and shrink to 8; now both are equal, so the columns lose one more and end at 7.
    // That gives 8 + 1 + 7 + 4 = 20.
    EXPECT_EQ(EngineConstraintName(Profile, setting, QStringLiteral("abcdefgh"),
                                   {QStringLiteral("abcdefghij")}, none),
              QStringLiteral("abcdefgh_abcdefg_key"));
    // A name taken gets a number, and still fits.
    const QStringList taken = {QStringLiteral("t_a_key"), QStringLiteral("t_a_key1")};
    EXPECT_EQ(EngineConstraintName(Profile, setting, QStringLiteral("t"), {QStringLiteral("a")},
                                   [&](const QString &Name) { return taken.contains(Name); }),
              QStringLiteral("t_a_key2"));
    // The profile has no pattern under this setting, so the result is an empty name.
    EXPECT_EQ(EngineConstraintName(Profile, QStringLiteral("CheckNames"), QStringLiteral("t"),
                                   {QStringLiteral("a")}, none),
              QString());
}

// Columns come in the order of their first appearance, and one that is repeated is listed once: "B
// < A AND a > 0" gives b, then a. A check that names no column gives an empty list.
TEST_F(DDLObjects, ColumnsACheckNames)
{
    Profile.GetEngineProps()->SetValue(QStringLiteral("IdentifierCase"), QStringLiteral("lower"));
    TTableDefinition *table = AddTable(QStringLiteral("t"));
    // The column called text is there on purpose: in "b::text" the word is a type and must not be
    // reported. Likewise 'b' in single quotes is a string and lower( a function, so neither counts
    // as a column.
    for (const char *name : {"a", "b", "text", "Mixed"})
        table->GetFieldDefs()->Add()->SetName(QString::fromLatin1(name));
    const struct
    {
        const char *Check;
        QStringList Expected;
    } cases[] = {
        {"a > 0", {"a"}},
        {"B < A AND a > 0", {"b", "a"}},
        {"lower(a) <> 'b' AND b::text <> ''", {"a", "b"}},
        {"\"Mixed\" > 0 OR mixed > 0", {"Mixed"}},
        {"now() > '2020-01-01'", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Check);
        EXPECT_EQ(CheckColumns(Profile, table, QString::fromLatin1(c.Check)), c.Expected);
    }
}
