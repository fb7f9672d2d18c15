// Domains, sequences, enumerations, version updates, SQL scripts, stored
// procedures, legacy views and modules with their columns, triggers and
// custom objects.
#include "rtl/objects/stringlist.h"
#include "rtl/objects/typinfo.h"
#include "rtl/streams/filer.h"
#include "rtl/text/exceptions.h"
#include "schema/model/core/compareitem.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "tests/support/errors.h"
#include "tests/support/schemabuilder.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Sets a SQL-field-type hook on the schema that records its calls.
class THookRecorder
{
public:
    // The hook captures this recorder's address and is not taken off again, so the recorder has to
    // stay alive for as long as types are set on the schema. A test declares it after the schema
    // and sets no type once it is gone.
    explicit THookRecorder(TDatabaseSchema &Schema)
    {
        Schema.SQLFieldTypeHook = [this](TDatabaseSchema *, TSchemaCollectionItem *Item,
                                         const QString &Type) {
            // Each entry joins the item's name and the reported type, such as "D:NVARCHAR". The
            // name is read at the moment of the report, so an item must be named before its type
            // is set if the entry is to show it.
            Calls.append(Item->GetName() + u':' + Type);
        };
    }
    // A copy would have its own Calls while the hook went on writing to the first recorder.
    THookRecorder(const THookRecorder &) = delete;
    THookRecorder &operator=(const THookRecorder &) = delete;

    // Entries in the order of the reports, one for each call of the hook, so the size also shows
    // when a type was set without a report.
    QStringList Calls;
};

// Builds the text that a refused SetName is expected to raise: for "Domain" and "dm_name" it is
// "Duplicate name for Domain object: dm_name". Both values go into one arg call, which replaces
// the places in one pass, so a percent sign in the name is not taken for a place.
QString DuplicateMessage(const QString &Kind, const QString &Name)
{
    return u"Duplicate name for %1 object: %2"_s.arg(Kind, Name);
}

// A field without a data type, of Domain when given.
TFieldDefinition *AddDomainField(TTableDefinition *Table, const QString &Name,
                                 const QString &Domain = {})
{
    TFieldDefinition *field = AddField(Table, Name, ftUnknown);
    // The domain is set once the field is already in its table, because the field takes its size
    // from the domain that it finds through the schema. With the default argument this sets an
    // empty domain.
    field->SetDomain(Domain);
    return field;
}

// Gives the base properties values away from their defaults.
void SetBaseProps(TSchemaCollectionItem *Item, const QString &Name)
{
    // The category and description are derived from the name, so each object gets values of its
    // own and a mix-up of two objects shows. Tests rely on the exact forms, for example "About
    // Status" as the display name of an enumeration.
    Item->SetName(Name);
    Item->SetCategory(u"Cat "_s + Name);
    Item->SetDescription(u"About "_s + Name);
    Item->GetProps()->Add(u"Owner=dbo"_s);
    Item->SetProduceSQL(false);
    Item->SetExternal(true);
}

// Compares every published property of two objects, collections and string
// lists by their contents.
void ExpectSameProperties(TPersistent *A, TPersistent *B, const QString &Path)
{
    // A failed ASSERT leaves this call and not the whole test, so the caller goes on with its next
    // item. The class check also has to come first, since the cast and the property list below
    // take B to be of the same class as A.
    ASSERT_EQ(A->ClassName(), B->ClassName()) << qPrintable(Path);
    if (auto *a = qobject_cast<TSchemaCollectionItem *>(A)) {
        // The item ID is compared on its own, next to the walk over the property list. The static
        // cast of B holds because the class names were found equal above.
        EXPECT_EQ(a->GetItemID(), static_cast<TSchemaCollectionItem *>(B)->GetItemID())
            << qPrintable(Path);
    }
    // The list is read from the class of A and used for both objects. The growing path, such as
    // "ORDERS.Name", tells in a failure message which property of which object differs.
    for (const TPropInfo *info : GetPropList(A->metaObject())) {
        const QString path = Path + u'.' + info->Name;
        if (info->Kind != TTypeKind::tkClass) {
            // Values that are not objects are compared in their text form, which spares a case for
            // each type of property.
            EXPECT_EQ(GetPropText(A, *info), GetPropText(B, *info)) << qPrintable(path);
            continue;
        }
        // Objects cannot be compared by pointer, as each schema owns its own. String lists are
        // compared line by line and collections item by item.
        QObject *a = GetObjectProp(A, *info);
        QObject *b = GetObjectProp(B, *info);
        if (auto *list = qobject_cast<TStrings *>(a)) {
            EXPECT_TRUE(list->Equals(qobject_cast<TStrings *>(b))) << qPrintable(path);
        } else if (auto *collection = qobject_cast<TCollection *>(a)) {
            auto *other = qobject_cast<TCollection *>(b);
            // The counts must agree before the loop, because the index runs over the first
            // collection and is used for both.
            ASSERT_EQ(collection->Count(), other->Count()) << qPrintable(path);
            // Each pair of items goes through the same comparison, so nested collections such as
            // the triggers of a table are covered to their full depth. The index is added to the
            // path, giving "[0]" for the first item.
            for (int i = 0; i < collection->Count(); ++i)
                ExpectSameProperties(collection->Items(i), other->Items(i),
                                     path + u"[%1]"_s.arg(i));
        }
    }
}

// Collects the items in the order in which the schema walks them. Two schemas with the same
// content give lists that can be paired by index, which the round trip test uses.
QList<TSchemaCollectionItem *> AllItems(TDatabaseSchema &Schema)
{
    QList<TSchemaCollectionItem *> items;
    // The callback leaves its last argument, a bool reference, untouched and just gathers the
    // pointers. The items stay owned by the schema, so the list is good only while the schema
    // keeps them.
    Schema.ForEachItem(nullptr, false, nullptr,
                       [&](TDatabaseSchema *, TSchemaCollectionItem *Item, void *, bool &) {
                           items.append(Item);
                       });
    return items;
}

// A schema holding one object of every kind of this file, every property
// away from its default.
void FillSchema(TDatabaseSchema &Schema)
{
    // Several tests read these values back, among them the numbers 5 and 100, the label "1.02" and
    // the names in capitals. A change here therefore reaches beyond the round trip test.
    Schema.SetTargetDB(u"Firebird"_s);

    TDomain *domain = Schema.GetDomains()->Add();
    SetBaseProps(domain, u"DM_NAME"_s);
    domain->SetDataType(ftString);
    domain->SetSize(40);
    domain->SetSQLFieldType(u"VARCHAR"_s);

    TSequence *sequence = Schema.GetSequences()->Add();
    SetBaseProps(sequence, u"GEN_ORDER"_s);
    sequence->SetIncrement(5);
    sequence->SetInitialValue(100);

    TEnumeration *enumeration = Schema.GetEnumerations()->Add();
    SetBaseProps(enumeration, u"Status"_s);
    // Each line is a code and its name. The descriptions below cover just the code A, so the lists
    // differ in length and a copy that mixed them up would show.
    enumeration->GetItems()->SetText(u"A=Active\r\nI=Inactive"_s);
    enumeration->GetDescriptions()->SetText(u"A=The record is active"_s);
    enumeration->GetShortDescriptions()->SetText(u"A=act\r\nI=inact"_s);
    enumeration->SetTypePrefix(u"ts"_s);
    enumeration->SetIntConsts(true);

    TDatabaseUpdate *update = Schema.GetUpdates()->Add();
    SetBaseProps(update, u"First"_s);
    update->SetSQLScript(u"ALTER TABLE X ADD Y INTEGER"_s);
    update->SetIterate(true);
    update->SetIgnoreSQLError(true);
    update->SetTableName(u"X"_s);
    // The label is written with a minor part of two digits because that is the form in which it is
    // read back; "1.2" would come back as "1.02".
    update->SetVersionLabel(u"1.02"_s);

    TSQLScript *script = Schema.GetScripts()->Add();
    SetBaseProps(script, u"Prologue"_s);
    script->SetDefinition(u"SET SQL DIALECT 3;"_s);
    script->SetIgnoreSQLError(true);
    script->SetBeforeCreate(true);
    script->SetAfterDrop(true);
    script->SetBeforeUpdates(true);

    TStoredProcDefinition *proc = Schema.GetStoredProcs()->Add();
    SetBaseProps(proc, u"GET_TOTAL"_s);
    proc->GetDefinition()->SetText(u"RETURNS (T INTEGER)\r\nAS BEGIN T = 1; END"_s);
    proc->SetIsFunction(true);

    TModuleDefinition *module = Schema.GetModules()->Add();
    SetBaseProps(module, u"Helpers"_s);
    module->GetDefinition()->SetText(u"DECLARE EXTERNAL FUNCTION F"_s);
    TColumnDef *column = module->GetColumnDefs()->Add();
    SetBaseProps(column, u"C1"_s);
    column->SetSourceTable(u"ORDERS"_s);
    column->SetSourceField(u"ID"_s);
    // The type is given by hand because the table ORDERS is not there yet when the source table
    // and field are set, so they have no field to take a type from.
    column->SetDataType(ftInteger);

    TTableDefinition *table = AddTable(Schema, u"ORDERS"_s);
    TTriggerDefinition *trigger = table->GetTriggers()->Add();
    SetBaseProps(trigger, u"TR_ORDERS"_s);
    // The events are a set of flags. Two are joined here so that a stream that kept just one of
    // them would be caught.
    trigger->SetTriggerWhen(ctInserted | ctModifiedContent);
    trigger->SetTriggerType(ttBefore);
    trigger->SetTriggerActive(taNever);
    trigger->SetDefinition(u"AS BEGIN\r\nEND"_s);

    // The kind name is passed to Add, so the object has its kind before its name is set and
    // checked against other objects of that kind.
    TCustomObject *custom = Schema.GetCustomObjects()->Add(u"SYNONYM"_s);
    SetBaseProps(custom, u"CUSTOMERS"_s);
    custom->SetDefinition(u"CREATE SYNONYM CUSTOMERS FOR CLIENTS"_s);
}

// The bytes of a schema written as a component, as diagram documents hold it.
QByteArray ComponentBytes(TDatabaseSchema &Schema)
{
    // The writer lives in a block of its own and is gone before the bytes are taken from the
    // buffer.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        TWriter writer(&buffer);
        writer.WriteRootComponent(&Schema);
    }
    return buffer.data();
}

} // namespace

// --- round trip ---

TEST(SchemaObjects, EveryPropertyRoundTripsThroughTheSchemaStream)
{
    TDatabaseSchema schema;
    FillSchema(schema);
    // The bytes are kept for two uses: loading the copy and, at the end, comparing them with what
    // the copy writes.
    const QByteArray data = schema.SaveToString();

    TDatabaseSchema copy;
    copy.LoadFromString(data);
    const QList<TSchemaCollectionItem *> items = AllItems(schema);
    const QList<TSchemaCollectionItem *> copied = AllItems(copy);
    // The fixed number keeps the loop below from passing on an empty or shortened list. Adding an
    // object to FillSchema that the walk visits means changing it.
    ASSERT_EQ(items.size(), 10);
    ASSERT_EQ(copied.size(), items.size());
    for (int i = 0; i < items.size(); ++i)
        ExpectSameProperties(items[i], copied[i], items[i]->GetFullName());
    // Writing the copy again must give the same bytes. This also covers what the comparison by
    // property does not look at, such as the order in which things are written.
    EXPECT_EQ(copy.SaveToString(), data);
}

TEST(SchemaObjects, NewObjectsHaveTheirInitialState)
{
    TDatabaseSchema schema;
    TDomain *domain = schema.GetDomains()->Add();
    EXPECT_EQ(domain->GetDataType(), ftUnknown);
    EXPECT_EQ(domain->GetSize(), 0);
    TDatabaseUpdate *update = schema.GetUpdates()->Add();
    // Version 0 stands for an update that has no version yet. Its label reads "N/A", and it leaves
    // the version of the schema at 0 as well.
    EXPECT_EQ(update->GetVersion(), 0);
    EXPECT_EQ(update->GetVersionLabel(), u"N/A"_s);
    EXPECT_FALSE(update->GetIterate());
    EXPECT_EQ(schema.SchemaVersion(), 0);
    TSQLScript *script = schema.GetScripts()->Add();
    // The flags of a script are numbered from 0 to 7, and a new script has none of them set.
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE(script->GetWhen(i));
    TTriggerDefinition *trigger = AddTable(schema, u"T"_s)->GetTriggers()->Add();
    EXPECT_EQ(trigger->GetTriggerType(), ttServerSide);
    EXPECT_EQ(trigger->GetTriggerActive(), taAlways);
    EXPECT_EQ(trigger->GetTriggerWhen(), TChangeTypes());
    // Without a kind name given to Add, the object reports the general name "Custom Object" in
    // place of an empty text.
    EXPECT_EQ(schema.GetCustomObjects()->Add()->GetKindName(), u"Custom Object"_s);
}

TEST(SchemaObjects, KindNamesAndDisplayNames)
{
    TDatabaseSchema schema;
    FillSchema(schema);
    struct TCase
    {
        // Points into the schema of the test, which owns the item and outlives the table of cases.
        TSchemaCollectionItem *Item;
        QString Kind;
        QString DisplayName;
    };
    TModuleDefinition *module = schema.GetModules()->GetItem(0);
    // The display name is not always the name. An enumeration shows its description, "About
    // Status"; an update puts its version label before the description, "1.02 About First"; a view
    // that was never named shows its class name, "TViewDefinition". A custom object reports the
    // kind it was created with.
    const TCase cases[] = {
        {schema.GetDomains()->GetItem(0), u"Domain"_s, u"DM_NAME"_s},
        {schema.GetSequences()->GetItem(0), u"Sequence"_s, u"GEN_ORDER"_s},
        {schema.GetEnumerations()->GetItem(0), u"Enumeration"_s, u"About Status"_s},
        {schema.GetUpdates()->GetItem(0), u"Version update"_s, u"1.02 About First"_s},
        {schema.GetScripts()->GetItem(0), u"SQLScript"_s, u"Prologue"_s},
        {schema.GetStoredProcs()->GetItem(0), u"StoredProc"_s, u"GET_TOTAL"_s},
        {module, u"Module"_s, u"Helpers"_s},
        {module->GetColumnDefs()->GetItem(0), u"Column"_s, u"C1"_s},
        {schema.GetTableDefs()->GetItem(0)->GetTriggers()->GetItem(0), u"Trigger"_s,
         u"TR_ORDERS"_s},
        {schema.GetCustomObjects()->GetItem(0), u"SYNONYM"_s, u"CUSTOMERS"_s},
        {schema.GetViewDefs()->Add(), u"View"_s, u"TViewDefinition"_s},
    };
    for (const TCase &c : cases) {
        EXPECT_EQ(c.Item->GetSchemaClassName(), c.Kind);
        EXPECT_EQ(c.Item->GetDisplayName(), c.DisplayName) << qPrintable(c.Kind);
    }
}

TEST(SchemaObjects, NamesAreUniqueWithinTheirKindAndMessagesNameTheKind)
{
    TDatabaseSchema schema;
    FillSchema(schema);
    // Names are compared without regard to letter case, so "dm_name" clashes with DM_NAME. The
    // message gives the refused name as it was typed. Add has already run when SetName throws, so
    // the unnamed object stays in the collection for the rest of the test.
    EXPECT_EQ(ErrorOf<EDatabaseError>([&] { schema.GetDomains()->Add()->SetName(u"dm_name"_s); }),
              DuplicateMessage(u"Domain"_s, u"dm_name"_s));
    EXPECT_EQ(ErrorOf<EDatabaseError>([&] { schema.GetUpdates()->Add()->SetName(u"FIRST"_s); }),
              DuplicateMessage(u"Version update"_s, u"FIRST"_s));
    // The clash here is with the table ORDERS, as FillSchema has no routine of that name: routines
    // share their names with tables. The message still names the kind of the object being renamed,
    // not that of the table.
    EXPECT_EQ(
        ErrorOf<EDatabaseError>([&] { schema.GetStoredProcs()->Add()->SetName(u"orders"_s); }),
        DuplicateMessage(u"StoredProc"_s, u"orders"_s));
    // A module is checked against the tables in the same way, so "Orders" is refused because of
    // the table ORDERS.
    EXPECT_EQ(ErrorOf<EDatabaseError>([&] { schema.GetModules()->Add()->SetName(u"Orders"_s); }),
              DuplicateMessage(u"Module"_s, u"Orders"_s));
    // The kind in the message is the object's own kind name, SYNONYM, and not a general word for
    // custom objects.
    EXPECT_EQ(ErrorOf<EDatabaseError>(
                  [&] { schema.GetCustomObjects()->Add(u"SYNONYM"_s)->SetName(u"customers"_s); }),
              DuplicateMessage(u"SYNONYM"_s, u"customers"_s));
    // A name of blanks and tabs counts as empty. The check comes before the name is stored, so the
    // sequence keeps GEN_ORDER, as the next check shows.
    EXPECT_EQ(
        ErrorOf<EDatabaseError>([&] { schema.GetSequences()->GetItem(0)->SetName(u" \t "_s); }),
        u"Name of a Sequence must not be empty"_s);
    EXPECT_EQ(schema.GetSequences()->GetItem(0)->GetName(), u"GEN_ORDER"_s);

    // Modules are not compared with other modules; triggers only within their table.
    EXPECT_NO_THROW(schema.GetModules()->Add()->SetName(u"HELPERS"_s));
    // The table ORDERS is the first and so far the sole table, so index 0 reaches it. Its trigger
    // TR_ORDERS makes "tr_orders" a duplicate here, while the new table ITEMS may use the same
    // name.
    TTableDefinition *orders = schema.GetTableDefs()->GetItem(0);
    EXPECT_EQ(
        ErrorOf<EDatabaseError>([&] { orders->GetTriggers()->Add()->SetName(u"tr_orders"_s); }),
        DuplicateMessage(u"Trigger"_s, u"tr_orders"_s));
    EXPECT_NO_THROW(AddTable(schema, u"ITEMS"_s)->GetTriggers()->Add()->SetName(u"TR_ORDERS"_s));
}

// Routines of one name whose parameters are of other types are overloads,
// each an object of its own; a routine whose parameters are not known yet
// (one being read) may take such a name too.
TEST(SchemaObjects, RoutinesOfOneNameWithOtherParameterTypesAreOverloads)
{
    TDatabaseSchema schema;
    const auto routine = [&schema](const QString &Definition) {
        TStoredProcDefinition *added = schema.GetStoredProcs()->Add();
        // The definition is set before the name, because SetName reads the parameter types from it
        // to tell an overload from a duplicate. In the other order each routine would be named
        // while its parameters were still unknown.
        added->GetDefinition()->SetText(Definition);
        added->SetName(u"f"_s);
        return added;
    };
    routine(u"CREATE FUNCTION f(x integer) RETURNS integer"_s);
    EXPECT_NO_THROW(routine(u"CREATE FUNCTION f(x text) RETURNS integer"_s));
    EXPECT_NO_THROW(routine(QString()));
    // This has the same types as the first routine: the name of the parameter, the letter case of
    // the type and the lack of a RETURNS part make no difference. It is refused although it would
    // differ as text.
    EXPECT_EQ(ErrorOf<EDatabaseError>([&] { routine(u"CREATE FUNCTION f(y INTEGER)"_s); }),
              DuplicateMessage(u"StoredProc"_s, u"f"_s));
    // The three are the routine with an integer, the one with a text and the one without a
    // definition. The refused one is still in the collection but never got the name. The search
    // ignores letter case, so "F" finds "f".
    EXPECT_EQ(schema.GetStoredProcs()->FindAll(u"F"_s).size(), 3);
    // A comparison by name matches each overload by its types.
    TDatabaseSchema copy;
    copy.LoadFromString(schema.SaveToString());
    // The loaded copy would otherwise carry the GUID of the original schema. With another GUID the
    // two count as different schemas, and their items are matched by name.
    copy.ResetSchemaGUID();
    // The first overload moves to index 2, so the overloads no longer stand at the same positions.
    // Pairing them by order would report differences.
    copy.GetStoredProcs()->GetItem(0)->SetIndex(2);
    const TCompareSchema root(&schema, &copy);
    // A null list means that the comparison found nothing that differs.
    EXPECT_EQ(root.Items(), nullptr);
}

// A routine of the schema with that definition, named from it.
TStoredProcDefinition *AddRoutine(TDatabaseSchema &Schema, const QString &Name,
                                  const QString &Definition)
{
    TStoredProcDefinition *added = Schema.GetStoredProcs()->Add();
    // The test for the word is case-sensitive, so a definition passed to this helper has to write
    // FUNCTION in capitals to be marked as a function.
    added->SetIsFunction(Definition.contains(u"FUNCTION"_s));
    // The text goes in before the name for the same reason as above: the duplicate check in
    // SetName needs the parameter types, and a second "f" with other types passes because of them.
    added->GetDefinition()->SetText(Definition);
    added->SetName(Name);
    return added;
}

// A trigger runs the routine of its name that takes no arguments, whichever
// other routines share the name, and whether or not the name comes after
// that of its database schema.
TEST(SchemaObjects, TriggerFindsTheRoutineWithoutArgumentsAmongOverloads)
{
    TDatabaseSchema schema;
    // The overload with an argument is added first, so a search that took the first routine named
    // "touch" would return the wrong text.
    AddRoutine(schema, u"touch"_s,
               u"CREATE FUNCTION touch(x integer) RETURNS integer AS $$ SELECT x $$"_s);
    const QString trigger = u"CREATE FUNCTION touch() RETURNS trigger AS $$ BEGIN RETURN NEW; END "
                            u"$$"_s;
    AddRoutine(schema, u"touch"_s, trigger);
    TTriggerDefinition *runs = AddTable(schema, u"T"_s)->GetTriggers()->Add();
    runs->SetName(u"t_touch"_s);
    // Three spellings of the same call: the plain name, the name after its database schema, and
    // both parts quoted with blanks around the dot and before the parentheses.
    for (const QString &routine :
         {u"touch()"_s, u"public.touch()"_s, u"\"public\" . \"touch\" ()"_s}) {
        SCOPED_TRACE(routine.toStdString());
        runs->SetDefinition(u"CREATE TRIGGER t_touch BEFORE INSERT ON T FOR EACH ROW EXECUTE "
                            u"FUNCTION "_s +
                            routine);
        // The definition is kept as a list of lines whose text ends with a line break, so it is
        // trimmed before it is compared with the single line that was put in.
        EXPECT_EQ(runs->GetRoutineDefinition().trimmed(), trigger);
    }
}

// Merging routines matches each overload by its argument types: the one of
// the same types takes the other's text, one of types the other side lacks
// is added, and one the other side lacks goes.
TEST(SchemaObjects, MergeMatchesOverloadsByTheirArgumentTypes)
{
    TDatabaseSchema schema;
    AddRoutine(schema, u"f"_s, u"CREATE FUNCTION f(x integer) RETURNS integer AS 'old int'"_s);
    AddRoutine(schema, u"f"_s, u"CREATE FUNCTION f(x date) RETURNS integer AS 'old date'"_s);
    AddRoutine(schema, u"g"_s, u"CREATE FUNCTION g(x integer) RETURNS integer AS 'old g'"_s);
    TDatabaseSchema other;
    AddRoutine(other, u"f"_s, u"CREATE FUNCTION f(x text) RETURNS integer AS 'new text'"_s);
    // The type int4 is another name for integer, and the parameter is called y instead of x. This
    // is still the overload f(x integer) of the first schema, so it must replace that text and not
    // be added as a new routine.
    AddRoutine(other, u"f"_s, u"CREATE FUNCTION f(y int4) RETURNS integer AS 'new int'"_s);
    // One routine of the name on each side is the same routine, whatever
    // its parameters.
    AddRoutine(other, u"g"_s, u"CREATE FUNCTION g(x text) RETURNS integer AS 'new g'"_s);
    // The first schema ends up with the routines of the other one. Its f(integer) and g take the
    // new texts in their places, f(date) is removed because the other side has no such overload,
    // and f(text) is added.
    schema.GetStoredProcs()->MergeItems(other.GetStoredProcs());
    QStringList merged;
    for (int i = 0; i < schema.GetStoredProcs()->Count(); ++i)
        merged.append(schema.GetStoredProcs()->GetItem(i)->GetDefinition()->Text().trimmed());
    // The order is part of the check: matched routines keep their places and the added one comes
    // last. That is why f(text) stands third although it is first in the other schema.
    EXPECT_EQ(merged, QStringList({u"CREATE FUNCTION f(y int4) RETURNS integer AS 'new int'"_s,
                                   u"CREATE FUNCTION g(x text) RETURNS integer AS 'new g'"_s,
                                   u"CREATE FUNCTION f(x text) RETURNS integer AS 'new text'"_s}));
}

// --- domains ---

TEST(SchemaObjects, DomainSQLTypeIsReducedAndReported)
{
    TDatabaseSchema schema;
    // Declared after the schema, so it is destroyed first, and no type is set after that.
    THookRecorder hook(schema);
    TDomain *domain = schema.GetDomains()->Add();
    domain->SetName(u"D"_s);
    // The owner and the square brackets are removed, which leaves NVARCHAR. The report carries
    // this reduced form and not the text that was passed in.
    domain->SetSQLFieldType(u"dbo.[NVARCHAR]"_s);
    EXPECT_EQ(domain->GetSQLFieldType(), u"NVARCHAR"_s);
    domain->SetSQLFieldType(u"NVARCHAR"_s);
    // There is just one entry after two calls, because setting the type that the domain already
    // has is not a change and makes no report.
    EXPECT_EQ(hook.Calls, QStringList{u"D:NVARCHAR"_s});

    // Copying a domain copies its type without a report.
    TDomain *copy = schema.GetDomains()->Add();
    copy->Assign(domain);
    EXPECT_EQ(copy->GetSQLFieldType(), u"NVARCHAR"_s);
    EXPECT_EQ(hook.Calls.size(), 1);
}

TEST(SchemaObjects, DomainRenameCarriesIntoTheFields)
{
    TDatabaseSchema schema;
    TDomain *domain = schema.GetDomains()->Add();
    domain->SetName(u"DM_NAME"_s);
    domain->SetDataType(ftString);
    domain->SetSize(40);
    TTableDefinition *customers = AddTable(schema, u"CUSTOMERS"_s);
    TFieldDefinition *name = AddDomainField(customers, u"NAME"_s, u"DM_NAME"_s);
    // The domain is written in another letter case than its own name, and in a second table. The
    // renames below must reach this field too, so the search covers the whole schema and ignores
    // case.
    TFieldDefinition *city =
        AddDomainField(AddTable(schema, u"ADDRESSES"_s), u"CITY"_s, u"dm_Name"_s);
    // A field without a domain, to show that a rename leaves such fields alone.
    TFieldDefinition *other = AddDomainField(customers, u"CODE"_s);
    ASSERT_EQ(name->GetSize(), 40);
    // A size of its own, different from the 40 of the domain, makes it visible whether a rename
    // applies the domain to the field again. A change of letter case leaves 99, while a real
    // rename brings back 40.
    name->SetSize(99);

    // Only the letter case changes: the fields store the new text and nothing else.
    domain->SetName(u"dm_name"_s);
    EXPECT_EQ(name->GetDomain(), u"dm_name"_s);
    EXPECT_EQ(city->GetDomain(), u"dm_name"_s);
    EXPECT_EQ(name->GetSize(), 99);

    // A different name makes the fields take the domain anew, and with it the size 40 in place of
    // 99.
    domain->SetName(u"DM_TITLE"_s);
    EXPECT_EQ(name->GetDomain(), u"DM_TITLE"_s);
    EXPECT_EQ(city->GetDomain(), u"DM_TITLE"_s);
    EXPECT_EQ(name->GetSize(), 40);
    EXPECT_TRUE(other->GetDomain().isEmpty());
}

// A column's SQL type names a domain or a type of another schema by its whole
// name; any other qualified type is taken without its owner.
TEST(SchemaObjects, ColumnTypeNamesDomainsAndTypesOfOtherSchemas)
{
    TDatabaseSchema schema;
    // One domain has a qualified name and one a plain name, so that both ways of matching a column
    // type can be tried.
    for (const QString &name : {u"stock.amount"_s, u"money"_s}) {
        TDomain *domain = schema.GetDomains()->Add();
        domain->SetName(name);
        domain->SetSQLFieldType(u"NUMERIC"_s);
    }
    schema.GetCustomObjects()->Add(u"TYPE"_s)->SetName(u"stock.state"_s);
    TTableDefinition *table = AddTable(schema, u"T"_s);
    // In the last case "dbo.money" matches no domain as a whole, loses its owner and then matches
    // the domain "money", whose type NUMERIC the field takes. The type with blanks around it is
    // trimmed first and then kept whole, as a custom object of that name exists.
    const struct
    {
        const char *Type;
        const char *Domain;
        const char *SQLType;
    } cases[] = {
        {"stock.amount", "stock.amount", "NUMERIC"},
        {" stock.state ", "", "stock.state"},
        {"other.thing", "", "thing"},
        {"money", "money", "NUMERIC"},
        {"dbo.money", "money", "NUMERIC"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Type);
        // The number of fields present gives each new field its name, F0, F1 and so on, so that
        // the names in the one shared table do not clash.
        TFieldDefinition *field =
            AddDomainField(table, u"F%1"_s.arg(table->GetFieldDefs()->Count()));
        field->SetSQLFieldType(QString::fromLatin1(c.Type));
        EXPECT_EQ(field->GetDomain(), QLatin1String(c.Domain));
        // Where a domain was found, the field shows the SQL type of the domain and not the text
        // that was set.
        EXPECT_EQ(field->GetSQLFieldType(), QLatin1String(c.SQLType));
    }
}

// --- sequences ---

TEST(SchemaObjects, SequenceCopiesItsNumbers)
{
    TDatabaseSchema schema;
    FillSchema(schema);
    TSequence *copy = schema.GetSequences()->Add();
    copy->Assign(schema.GetSequences()->GetItem(0));
    EXPECT_EQ(copy->GetIncrement(), 5);
    EXPECT_EQ(copy->GetInitialValue(), 100);
    EXPECT_EQ(copy->GetName(), u"GEN_ORDER"_s);
}

// --- enumerations ---

TEST(SchemaObjects, EnumerationConstantLines)
{
    struct TCase
    {
        QString Prefix;
        QString Items;
        QString Descriptions;
        bool IntConsts;
        QString Expected;
    };
    const TCase cases[] = {
        {u"ts"_s, u"A=Active\r\nI=Inactive"_s, u"A=The record is active"_s, false,
         u"  tsActive = 'A'; { The record is active }\r\n  tsInactive = 'I'; { Inactive }\r\n"_s},
        {QString(), u"1=One"_s, QString(), true, u"  One = 1; { One }\r\n"_s},
        {u"x"_s, u"O'K=Fine"_s, QString(), false, u"  xFine = 'O''K'; { Fine }\r\n"_s},
        {u"x"_s, QString(), u"A=unused"_s, false, QString()},
    };
    for (const TCase &c : cases) {
        TEnumeration enumeration;
        enumeration.SetTypePrefix(c.Prefix);
        enumeration.GetItems()->SetText(c.Items);
        enumeration.GetDescriptions()->SetText(c.Descriptions);
        enumeration.SetIntConsts(c.IntConsts);
        EXPECT_EQ(enumeration.GetDelphiDecl(), c.Expected);
        // The same text can be read by property name, although it is computed from the lists.
        EXPECT_EQ(enumeration.GetPropValue(u"DelphiDecl"_s), c.Expected);
    }
}

TEST(SchemaObjects, EnumerationDisplayLabelIsStoredAsDescription)
{
    TDatabaseSchema schema;
    TEnumeration *enumeration = schema.GetEnumerations()->Add();
    enumeration->SetName(u"Status"_s);
    // With no description set, the label falls back to the name.
    EXPECT_EQ(enumeration->GetDisplayLabel(), u"Status"_s);
    EXPECT_EQ(enumeration->GetDisplayName(), u"Status"_s);

    TDatabaseSchema copy;
    copy.LoadFromString(schema.SaveToString());
    // Saving writes the label where the description belongs, so the fallback comes back as a real
    // description. From then on the loaded copy has a description of its own that equals the old
    // name.
    EXPECT_EQ(copy.GetEnumerations()->GetItem(0)->GetDescription(), u"Status"_s);

    // Setting the label is another way to set the description, and the display name follows it.
    enumeration->SetPropValue(u"DisplayLabel"_s, u"Record status"_s);
    EXPECT_EQ(enumeration->GetDescription(), u"Record status"_s);
    EXPECT_EQ(enumeration->GetDisplayName(), u"Record status"_s);
}

TEST(SchemaObjects, EnumerationRenameCarriesIntoTheFields)
{
    TDatabaseSchema schema;
    TEnumeration *enumeration = schema.GetEnumerations()->Add();
    enumeration->SetName(u"Status"_s);
    TTableDefinition *table = AddTable(schema, u"T"_s);
    TFieldDefinition *a = AddDomainField(table, u"A"_s);
    TFieldDefinition *b = AddDomainField(table, u"B"_s);
    // The field refers to the enumeration in other letters than its name has. The rename has to
    // find it all the same and replace the whole text, while the field with "Kind" stays as it is.
    a->SetEnumeration(u"STATUS"_s);
    b->SetEnumeration(u"Kind"_s);
    enumeration->SetName(u"RecordStatus"_s);
    EXPECT_EQ(a->GetEnumeration(), u"RecordStatus"_s);
    EXPECT_EQ(b->GetEnumeration(), u"Kind"_s);
}

TEST(SchemaObjects, EnumerationCopiesItsLists)
{
    TDatabaseSchema schema;
    FillSchema(schema);
    TEnumeration *source = schema.GetEnumerations()->GetItem(0);
    TEnumeration *copy = schema.GetEnumerations()->Add();
    copy->Assign(source);
    // The lists are compared by content, since the copy has lists of its own.
    EXPECT_TRUE(copy->GetItems()->Equals(source->GetItems()));
    EXPECT_TRUE(copy->GetDescriptions()->Equals(source->GetDescriptions()));
    EXPECT_TRUE(copy->GetShortDescriptions()->Equals(source->GetShortDescriptions()));
    EXPECT_EQ(copy->GetTypePrefix(), u"ts"_s);
    EXPECT_TRUE(copy->GetIntConsts());
}

// --- version updates ---

TEST(SchemaObjects, SchemaVersionIsTheHighestUpdateVersion)
{
    TDatabaseSchema schema;
    TDatabaseUpdate *first = schema.GetUpdates()->Add();
    first->SetVersionLabel(u"1.10"_s);
    TDatabaseUpdate *second = schema.GetUpdates()->Add();
    second->SetVersionLabel(u"1.02"_s);
    // The minor part counts as a number, so 1.10 is above 1.02. The highest version wins and not
    // the one of the last update.
    EXPECT_EQ(schema.GetVersionLabel(), u"1.10"_s);

    // The label "2.3" means minor version 3 and is written back with two digits as "2.03"; it does
    // not mean 2.30.
    second->SetVersionLabel(u"2.3"_s);
    EXPECT_EQ(second->GetVersionLabel(), u"2.03"_s);
    EXPECT_EQ(schema.GetVersionLabel(), u"2.03"_s);

    // The version of the schema can also go down: 1.05 is below the 1.10 of the first update,
    // which is the highest again.
    second->SetVersion(MakeVersion(1, 5));
    EXPECT_EQ(schema.GetVersionLabel(), u"1.10"_s);

    // Deleting an update takes it out of its collection, so the schema is left with 1.05. With no
    // updates at all the label is "N/A".
    delete first;
    EXPECT_EQ(schema.GetVersionLabel(), u"1.05"_s);
    schema.GetUpdates()->Clear();
    EXPECT_EQ(schema.GetVersionLabel(), u"N/A"_s);
}

TEST(SchemaObjects, UpdateVersionTexts)
{
    TDatabaseSchema schema;
    TDatabaseUpdate *update = schema.GetUpdates()->Add();
    update->SetVersionLabel(u"1.5"_s);
    EXPECT_EQ(update->GetDisplayName(), u"1.05"_s);
    EXPECT_EQ(update->GetDisplayLabel(), u"Version update #1.05"_s);
    update->SetDescription(u"Adds orders"_s);
    EXPECT_EQ(update->GetDisplayName(), u"1.05 Adds orders"_s);

    // A text that cannot be read as a version is no error. It clears the version that was set
    // before, and both texts then show "N/A".
    update->SetVersionLabel(u"not a version"_s);
    EXPECT_EQ(update->GetVersionLabel(), u"N/A"_s);
    EXPECT_EQ(update->GetDisplayLabel(), u"Version update #N/A"_s);
}

TEST(SchemaObjects, CopyingAnUpdateKeepsTheTargetTableName)
{
    TDatabaseSchema schema;
    FillSchema(schema);
    TDatabaseUpdate *source = schema.GetUpdates()->GetItem(0);
    TDatabaseUpdate *copy = schema.GetUpdates()->Add();
    // A value unlike the "X" of the source is set first, so that the check can tell a kept name
    // from a copied one.
    copy->SetTableName(u"KEPT"_s);
    copy->Assign(source);
    EXPECT_EQ(copy->GetTableName(), u"KEPT"_s);
    EXPECT_EQ(copy->GetSQLScript(), source->GetSQLScript());
    EXPECT_EQ(copy->GetVersion(), source->GetVersion());
    EXPECT_TRUE(copy->GetIterate());
    EXPECT_TRUE(copy->GetIgnoreSQLError());
}

// --- SQL scripts ---

TEST(SchemaObjects, ScriptAppliesWhenItsFlagIsSetAndItHasText)
{
    TSQLScript script;
    script.SetBeforeCreate(true);
    // The flag alone is not enough: a script without text does not apply at any point.
    EXPECT_FALSE(script.AppliesTo(TSQLScript::swBeforeCreate));
    script.SetDefinition(u"SELECT 1"_s);
    EXPECT_TRUE(script.AppliesTo(TSQLScript::swBeforeCreate));
    EXPECT_FALSE(script.AppliesTo(TSQLScript::swAfterCreate));

    // Index 8 lies just past the last flag. Setting it is accepted without an error and has no
    // effect, although the script has a text by now.
    script.SetWhen(8, true);
    EXPECT_FALSE(script.AppliesTo(8));
    // The names stand in the order of the indexes 0 to 7, so flags[i] must be the property that
    // SetWhen(i) changes. A new order of the flags has to be carried over here.
    const char *flags[] = {"BeforeUpdate", "AfterUpdate", "BeforeUpdates", "AfterUpdates",
                           "BeforeCreate", "AfterCreate", "BeforeDrop",    "AfterDrop"};
    for (int i = 0; i < 8; ++i) {
        // Sets the odd indexes, which are the After flags, and clears the even ones. This also
        // clears BeforeCreate, which was set at the start.
        script.SetWhen(i, i % 2 == 1);
        EXPECT_EQ(script.GetPropValue(QLatin1String(flags[i])), i % 2 ? u"True"_s : u"False"_s);
    }

    TSQLScript copy;
    copy.Assign(&script);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(copy.GetWhen(i), script.GetWhen(i));
    EXPECT_EQ(copy.GetDefinition(), u"SELECT 1"_s);
}

// --- stored procedures ---

TEST(SchemaObjects, ProcedureHeaderLines)
{
    struct TCase
    {
        bool Enclose;
        bool IsFunction;
        QString Style;
        QString Header;
    };
    // An empty style leaves the quoting to the setting of the schema, which gives either "P" in
    // double quotes or the bare name. The style "b" puts the name in square brackets. The word
    // PROCEDURE or FUNCTION follows the flag of the routine.
    const TCase cases[] = {
        {true, false, QString(), u"CREATE PROCEDURE \"P\""_s},
        {false, false, QString(), u"CREATE PROCEDURE P"_s},
        {true, true, u"b"_s, u"CREATE FUNCTION [P]"_s},
    };
    for (const TCase &c : cases) {
        TDatabaseSchema schema;
        schema.SetEncloseIdentifiersInQuotes(c.Enclose);
        TStoredProcDefinition *proc = schema.GetStoredProcs()->Add();
        proc->SetName(u"P"_s);
        proc->SetIsFunction(c.IsFunction);
        proc->GetDefinition()->SetText(u"AS\r\nBEGIN END"_s);
        // This property name acts as a command: setting it calls for the header line, and the
        // value is the style. The header goes in as a new first line and the old lines move down.
        proc->SetPropValue(u"UpdateDefinition"_s, c.Style);
        EXPECT_EQ(proc->GetDefinition()->ToStringList(),
                  QStringList({c.Header, u"AS"_s, u"BEGIN END"_s}));
    }

    TDatabaseSchema schema;
    TStoredProcDefinition *empty = schema.GetStoredProcs()->Add();
    empty->SetName(u"E"_s);
    // A definition without lines gets no header, so a routine that has no text does not turn into
    // a bare CREATE line.
    empty->UpdateDefinition(QString());
    EXPECT_EQ(empty->GetDefinition()->Count(), 0);
}

TEST(SchemaObjects, ProcedureTextIsBuiltPieceByPiece)
{
    TDatabaseSchema schema;
    TStoredProcDefinition *proc = schema.GetStoredProcs()->Add();
    proc->SetName(u"P"_s);
    proc->SetPropValue(u"AddDefinition"_s, u"CREATE PROCEDURE P"_s);
    // The parameters are taken from PARAM0 upwards until a number is missing. PARAM2 is missing,
    // so the list ends after B and PARAM3 is left among the properties; the two that were used are
    // removed.
    proc->GetProps()->SetText(u"PARAM0=A INTEGER\r\nPARAM1=B VARCHAR(10)\r\nPARAM3=C"_s);
    // Command names are matched without regard to letter case, and the value plays no part here.
    proc->SetPropValue(u"addparams"_s, QString());
    EXPECT_EQ(proc->GetDefinition()->Text(),
              u"CREATE PROCEDURE P\r\n(\r\n  A INTEGER,\r\n  B VARCHAR(10)\r\n)\r\n"_s);
    EXPECT_EQ(proc->GetProps()->Text(), u"PARAM3=C\r\n"_s);

    // Without PARAM0 nothing is added.
    proc->SetPropValue(u"AddParams"_s, QString());
    // Still the five lines from before: the header, the opening parenthesis, two parameters and
    // the closing one.
    EXPECT_EQ(proc->GetDefinition()->Count(), 5);
    EXPECT_EQ(proc->GetProps()->Text(), u"PARAM3=C\r\n"_s);

    // The first command joins its text to the last line with a blank, which gives ") AS". The
    // second joins without one, which gives ") AS;". Neither adds a line, so the count stays at
    // five.
    proc->SetPropValue(u"AddDefinitionInLine"_s, u"AS"_s);
    proc->SetPropValue(u"AddDefinitionText"_s, u";"_s);
    EXPECT_EQ(proc->GetDefinition()->ToStringList().last(), u") AS;"_s);
    EXPECT_EQ(proc->GetDefinition()->Count(), 5);

    // Any other name is an ordinary property or a custom one.
    proc->SetPropValue(u"IsFunction"_s, u"True"_s);
    proc->SetPropValue(u"Language"_s, u"PSQL"_s);
    EXPECT_TRUE(proc->GetIsFunction());
    EXPECT_EQ(proc->GetProps()->Values(u"Language"_s), u"PSQL"_s);
}

TEST(SchemaObjects, InLineTextJoinsWithExactlyOneBlank)
{
    TDatabaseSchema schema;
    TStoredProcDefinition *proc = schema.GetStoredProcs()->Add();
    // The last line is empty and the one before ends in a blank. Both are cleared away before the
    // join, so SELECT follows AS on the same line after a single blank.
    proc->GetDefinition()->SetText(u"CREATE VIEW V AS \r\n\r\n"_s);
    proc->SetPropValue(u"AddDefinitionInLine"_s, u"SELECT"_s);
    EXPECT_EQ(proc->GetDefinition()->Text(), u"CREATE VIEW V AS SELECT\r\n"_s);
}

// --- legacy views, modules and columns ---

TEST(SchemaObjects, ViewsAndModulesGetAViewHeader)
{
    TDatabaseSchema schema;
    TViewDefinition *view = schema.GetViewDefs()->Add();
    view->SetName(u"V"_s);
    view->SetPropValue(u"AddDefinition"_s, u"AS SELECT * FROM T"_s);
    TModuleDefinition *module = schema.GetModules()->Add();
    module->SetName(u"M"_s);
    module->GetDefinition()->Add(u"BODY"_s);
    // A module derives from the view class, so both go through the same method, and the module
    // gets a CREATE VIEW line as well. The style "a" puts the name in backticks.
    for (TViewDefinition *item : {view, static_cast<TViewDefinition *>(module)})
        item->UpdateDefinition(u"a"_s);
    EXPECT_EQ(view->GetDefinition()->ToStringList(),
              QStringList({u"CREATE VIEW `V`"_s, u"AS SELECT * FROM T"_s}));
    EXPECT_EQ(module->GetDefinition()->ToStringList(),
              QStringList({u"CREATE VIEW `M`"_s, u"BODY"_s}));

    // Asked twice, the header is put in twice.
    module->UpdateDefinition(QString());
    EXPECT_EQ(module->GetDefinition()->Count(), 3);
}

TEST(SchemaObjects, ColumnsTakeTheDataTypeOfTheirSourceField)
{
    TDatabaseSchema schema;
    TTableDefinition *orders = AddTable(schema, u"ORDERS"_s);
    AddDomainField(orders, u"ID"_s)->SetDataType(ftInteger);
    AddDomainField(orders, u"TOTAL"_s)->SetDataType(ftCurrency);
    TViewDefinition *view = schema.GetViewDefs()->Add();
    view->SetName(u"V"_s);
    EXPECT_EQ(view->GetColumnDefs()->GetSchema(), &schema);

    TColumnDef *column = view->GetColumnDefs()->Add();
    EXPECT_EQ(column->GetSchema(), &schema);
    // The table alone does not settle the type. It is looked up when the field is known too, and
    // it is looked up again when the field changes. Both names match without regard to letter
    // case.
    column->SetSourceTable(u"orders"_s);
    EXPECT_EQ(column->GetDataType(), ftUnknown);
    column->SetSourceField(u"id"_s);
    EXPECT_EQ(column->GetDataType(), ftInteger);
    // A column without a name of its own shows its source, written as it was set and not as the
    // table and field spell it.
    EXPECT_EQ(column->GetDisplayName(), u"orders.id"_s);
    column->SetSourceField(u"TOTAL"_s);
    EXPECT_EQ(column->GetDataType(), ftCurrency);

    // A source table the schema lacks leaves the type as it is.
    TColumnDef *loose = view->GetColumnDefs()->Add();
    loose->SetDataType(ftDate);
    loose->SetSourceTable(u"MISSING"_s);
    loose->SetSourceField(u"ID"_s);
    EXPECT_EQ(loose->GetDataType(), ftDate);

    // The copy takes the columns along with their types, including the one whose source table does
    // not exist.
    TViewDefinition *copy = schema.GetViewDefs()->Add();
    copy->Assign(view);
    ASSERT_EQ(copy->GetColumnDefs()->Count(), 2);
    EXPECT_EQ(copy->GetColumnDefs()->GetItem(0)->GetDataType(), ftCurrency);
    EXPECT_EQ(copy->GetColumnDefs()->GetItem(1)->GetSourceTable(), u"MISSING"_s);
}

TEST(SchemaObjects, LegacyViewsBecomeViewTablesAfterLoading)
{
    TDatabaseSchema schema;
    AddTable(schema, u"T"_s);
    TViewDefinition *view = schema.GetViewDefs()->Add();
    SetBaseProps(view, u"V"_s);
    view->GetDefinition()->SetText(u"CREATE VIEW V AS\r\nSELECT * FROM T"_s);
    view->GetColumnDefs()->Add()->SetName(u"C"_s);
    // Kept for the check below that the view table takes over the ID of the view, so that the
    // object still counts as the same one.
    const int viewID = view->GetItemID();
    const QByteArray data = schema.SaveToString();

    TDatabaseSchema copy;
    // The change takes place while loading. The source schema keeps its view, which is why its
    // definition can still serve for the comparison below.
    copy.LoadFromString(data);
    EXPECT_EQ(copy.GetViewDefs()->Count(), 0);
    ASSERT_EQ(copy.GetTableDefs()->Count(), 2);
    // The table T comes first, and the converted view is added after it at index 1.
    TTableDefinition *table = copy.GetTableDefs()->GetItem(1);
    EXPECT_EQ(table->GetName(), u"V"_s);
    EXPECT_TRUE(table->GetIsView());
    EXPECT_TRUE(table->GetDefinition()->Equals(view->GetDefinition()));
    EXPECT_EQ(table->GetDescription(), u"About V"_s);
    EXPECT_EQ(table->GetProps()->Text(), u"Owner=dbo\r\n"_s);
    EXPECT_FALSE(table->GetProduceSQL());
    EXPECT_TRUE(table->GetExternal());
    EXPECT_EQ(table->GetItemID(), viewID);
    EXPECT_EQ(table->GetSchemaClassName(), u"View"_s);
}

TEST(SchemaObjects, ConvertViewDefsAppendsViewTablesAndKeepsModules)
{
    TDatabaseSchema schema;
    AddTable(schema, u"T"_s);
    for (const QString &name : {u"V1"_s, u"V2"_s})
        schema.GetViewDefs()->Add()->SetName(name);
    schema.GetModules()->Add()->SetName(u"M"_s);
    // The conversion can also be called directly on a schema built in memory. Views are added
    // after the existing tables in their own order, and a module stays where it is although its
    // class derives from the view class.
    schema.ConvertViewDefs();
    EXPECT_EQ(schema.GetViewDefs()->Count(), 0);
    EXPECT_EQ(schema.GetModules()->Count(), 1);
    ASSERT_EQ(schema.GetTableDefs()->Count(), 3);
    EXPECT_EQ(schema.GetTableDefs()->GetItem(1)->GetName(), u"V1"_s);
    EXPECT_EQ(schema.GetTableDefs()->GetItem(2)->GetName(), u"V2"_s);
    EXPECT_TRUE(schema.GetTableDefs()->GetItem(2)->GetIsView());
    EXPECT_FALSE(schema.GetTableDefs()->GetItem(0)->GetIsView());
}

// --- triggers ---

TEST(SchemaObjects, TriggerEventFlags)
{
    TTriggerDefinition trigger;
    trigger.SetTriggerWhen(ctDeleted | ctModifiedReference);
    // Each of these setters changes one flag and leaves the others: OnUpdated stands for
    // ctModified and does not touch ctModifiedReference.
    trigger.SetOnUpdated(true);
    EXPECT_EQ(trigger.GetTriggerWhen(), ctDeleted | ctModifiedReference | ctModified);
    trigger.SetOnDeleted(false);
    trigger.SetPropValue(u"OnInserted"_s, u"True"_s);
    EXPECT_EQ(trigger.GetTriggerWhen(), ctModifiedReference | ctModified | ctInserted);
    EXPECT_EQ(trigger.GetPropValue(u"TriggerWhen"_s),
              u"ctModifiedReference,ctModified,ctInserted"_s);
    EXPECT_EQ(trigger.GetPropValue(u"OnDeleted"_s), u"False"_s);

    // The text may stand in square brackets. It replaces the whole set, so the modified and
    // inserted flags from before are gone.
    trigger.SetPropValue(u"TriggerWhen"_s, u"[ctDeleted]"_s);
    EXPECT_TRUE(trigger.GetOnDeleted());
    EXPECT_FALSE(trigger.GetOnUpdated());
    trigger.SetPropValue(u"TriggerType"_s, u"ttAfter"_s);
    EXPECT_EQ(trigger.GetTriggerType(), ttAfter);
}

TEST(SchemaObjects, TriggerHeaderDependsOnTheTarget)
{
    struct TCase
    {
        QString Target;
        bool Header;
    };
    // No header is written for an empty target or for the three listed names, and letter case does
    // not matter. DBISAM5 shows that the names are matched with their number and not by their
    // first letters.
    const TCase cases[] = {
        {QString(), false},   {u"DBISAM3"_s, false}, {u"dbisam4"_s, false},
        {u"NEXUS1"_s, false}, {u"Firebird"_s, true}, {u"DBISAM5"_s, true},
    };
    for (const TCase &c : cases) {
        TDatabaseSchema schema;
        schema.SetTargetDB(c.Target);
        TTriggerDefinition *trigger = AddTable(schema, u"T"_s)->GetTriggers()->Add();
        trigger->SetName(u"TR"_s);
        trigger->SetDefinition(u"AS BEGIN END"_s);
        EXPECT_EQ(trigger->OmitsCreateHeader(), !c.Header) << qPrintable(c.Target);
        trigger->UpdateDefinition(QString());
        EXPECT_EQ(trigger->GetDefinition(),
                  c.Header ? u"CREATE TRIGGER \"TR\"\r\nAS BEGIN END"_s : u"AS BEGIN END"_s)
            << qPrintable(c.Target);
    }

    TDatabaseSchema schema;
    schema.SetTargetDB(u"Firebird"_s);
    // The target asks for a header here, but a trigger without text stays empty all the same.
    TTriggerDefinition *empty = AddTable(schema, u"T"_s)->GetTriggers()->Add();
    empty->UpdateDefinition(QString());
    EXPECT_TRUE(empty->GetDefinition().isEmpty());
}

TEST(SchemaObjects, TriggerTextIsBuiltLineByLine)
{
    TDatabaseSchema schema;
    TTriggerDefinition *trigger = AddTable(schema, u"ORDERS"_s)->GetTriggers()->Add();
    trigger->SetName(u"TR"_s);
    trigger->SetPropValue(u"AddDefinition"_s, u"AS"_s);
    trigger->SetPropValue(u"adddefinition"_s, u"BEGIN END"_s);
    // Each added line is preceded by a line break, even when the text is still empty, so the
    // result starts with one.
    EXPECT_EQ(trigger->GetDefinition(), u"\r\nAS\r\nBEGIN END"_s);
    EXPECT_EQ(trigger->GetPropValue(u"SQLScript"_s), trigger->GetDefinition());
    // SQLScript is a second name for the definition, for reading as well as for writing. Setting
    // it replaces the text where AddDefinition adds to it.
    trigger->SetPropValue(u"SQLScript"_s, u"X"_s);
    EXPECT_EQ(trigger->GetDefinition(), u"X"_s);
    EXPECT_EQ(trigger->GetTableName(), u"ORDERS"_s);
    EXPECT_EQ(trigger->GetFullName(), u"ORDERS.TR"_s);
    EXPECT_EQ(trigger->GetSchema(), &schema);

    TTriggerDefinition *copy = schema.GetTableDefs()->GetItem(0)->GetTriggers()->Add();
    trigger->SetTriggerType(ttUponCommit);
    trigger->SetTriggerActive(taOnlyWhenReplicating);
    trigger->SetTriggerWhen(ctInserted);
    copy->Assign(trigger);
    EXPECT_EQ(copy->GetDefinition(), u"X"_s);
    EXPECT_EQ(copy->GetTriggerType(), ttUponCommit);
    EXPECT_EQ(copy->GetTriggerActive(), taOnlyWhenReplicating);
    EXPECT_EQ(copy->GetTriggerWhen(), TChangeTypes(ctInserted));
}

namespace {

// A name changed from Old to New, and a text before and after it.
struct TRenamedText
{
    QString Old;
    QString New;
    QString Text;
    QString Renamed;
};

} // namespace

// A routine or trigger renamed in the model is written under its new name:
// the CREATE statements of its text that name it take the new name, quoted
// as the old one was and with the schema that qualifies it, and nothing else
// of the text changes.
TEST(SchemaObjects, RenamedRoutinesAndTriggersNameThemselvesInTheirTexts)
{
    // The first case calls the routine from its own body, and that call keeps the old name, as
    // just the name in the CREATE part changes. In the third case both parts change and stay
    // quoted. In the fourth the lower-case "p" still counts as the old name P.
    const TRenamedText cases[] = {
        {u"ITEM_TOTAL"_s, u"ITEM_SUM"_s,
         u"CREATE PROCEDURE ITEM_TOTAL RETURNS (T INTEGER) AS BEGIN EXECUTE PROCEDURE ITEM_TOTAL; END"_s,
         u"CREATE PROCEDURE ITEM_SUM RETURNS (T INTEGER) AS BEGIN EXECUTE PROCEDURE ITEM_TOTAL; END"_s},
        {u"sales.doubled"_s, u"sales.twice"_s,
         u"CREATE OR REPLACE FUNCTION sales.doubled(x integer)\n RETURNS integer"_s,
         u"CREATE OR REPLACE FUNCTION sales.twice(x integer)\n RETURNS integer"_s},
        {u"sales.doubled"_s, u"crm.Twice"_s, u"create function \"sales\".\"doubled\"()"_s,
         u"create function \"crm\".\"Twice\"()"_s},
        {u"P"_s, u"Q"_s, u"RECREATE PROCEDURE p AS BEGIN END"_s,
         u"RECREATE PROCEDURE Q AS BEGIN END"_s},
        {u"P"_s, u"Q"_s, u"CREATE OR ALTER PROCEDURE P AS BEGIN END"_s,
         u"CREATE OR ALTER PROCEDURE Q AS BEGIN END"_s},
        // A text that names another routine stays as it is.
        {u"P"_s, u"Q"_s, u"CREATE PROCEDURE OTHER AS BEGIN END"_s,
         u"CREATE PROCEDURE OTHER AS BEGIN END"_s},
    };
    for (const TRenamedText &c : cases) {
        TDatabaseSchema schema;
        TStoredProcDefinition *routine = schema.GetStoredProcs()->Add();
        // The first name is set while there is no text, and the text comes before the second name.
        // So just the second SetName has something to rewrite.
        routine->SetName(c.Old);
        routine->GetDefinition()->SetText(c.Text);
        routine->SetName(c.New);
        // The list of lines gives CR LF breaks and one at the end, while the cases are written
        // with a plain line feed, so both are evened out first.
        EXPECT_EQ(routine->GetDefinition()->Text().trimmed().replace(u"\r\n"_s, u"\n"_s), c.Renamed)
            << qPrintable(c.Text);
    }

    // In the second case the text runs a function named like the trigger but does not create it,
    // so that name stays. In the last case the text creates the function itself, so the function,
    // the trigger and the call all change together.
    const TRenamedText triggers[] = {
        {u"ITEM_BI"_s, u"ITEM_FILL"_s, u"CREATE TRIGGER ITEM_BI FOR ITEM\nACTIVE BEFORE INSERT"_s,
         u"CREATE TRIGGER ITEM_FILL FOR ITEM\nACTIVE BEFORE INSERT"_s},
        {u"item_fill"_s, u"Item Fill"_s,
         u"CREATE TRIGGER \"item_fill\" BEFORE INSERT ON item FOR EACH ROW EXECUTE FUNCTION item_fill()"_s,
         u"CREATE TRIGGER \"Item Fill\" BEFORE INSERT ON item FOR EACH ROW EXECUTE FUNCTION item_fill()"_s},
        {u"x"_s, u"y"_s,
         u"CREATE TRIGGER IF NOT EXISTS x AFTER INSERT ON item BEGIN SELECT 1; END"_s,
         u"CREATE TRIGGER IF NOT EXISTS y AFTER INSERT ON item BEGIN SELECT 1; END"_s},
        // A trigger that makes the routine it runs, under its own name.
        {u"t"_s, u"u"_s,
         u"CREATE FUNCTION t() RETURNS trigger AS $$ BEGIN RETURN NEW; END $$;\n"
         u"CREATE TRIGGER t BEFORE INSERT ON item FOR EACH ROW EXECUTE FUNCTION t()"_s,
         u"CREATE FUNCTION u() RETURNS trigger AS $$ BEGIN RETURN NEW; END $$;\n"
         u"CREATE TRIGGER u BEFORE INSERT ON item FOR EACH ROW EXECUTE FUNCTION u()"_s},
    };
    for (const TRenamedText &c : triggers) {
        TDatabaseSchema schema;
        TTriggerDefinition *trigger = AddTable(schema, u"item"_s)->GetTriggers()->Add();
        trigger->SetName(c.Old);
        trigger->SetDefinition(c.Text);
        trigger->SetName(c.New);
        EXPECT_EQ(trigger->GetDefinition(), c.Renamed) << qPrintable(c.Text);
    }
}

// The triggers of a table renamed in the model name the new table in their
// headers (ON table, or Firebird's FOR table), quoted as the old one was;
// their bodies stay as the user wrote them.
TEST(SchemaObjects, TriggersFollowTheirRenamedTable)
{
    // In the first case ITEM also occurs in the trigger's name and in its body, and just the one
    // after FOR changes. In the third case both parts of the qualified name are replaced.
    const TRenamedText cases[] = {
        {u"ITEM"_s, u"STOCK"_s,
         u"CREATE TRIGGER ITEM_BI FOR ITEM\nACTIVE BEFORE INSERT AS BEGIN UPDATE ITEM SET QTY = 0; END"_s,
         u"CREATE TRIGGER ITEM_BI FOR STOCK\nACTIVE BEFORE INSERT AS BEGIN UPDATE ITEM SET QTY = 0; END"_s},
        {u"item"_s, u"stock"_s,
         u"CREATE TRIGGER t AFTER UPDATE OF qty ON \"item\" FOR EACH ROW BEGIN SELECT 1; END"_s,
         u"CREATE TRIGGER t AFTER UPDATE OF qty ON \"stock\" FOR EACH ROW BEGIN SELECT 1; END"_s},
        {u"sales.item"_s, u"crm.stock"_s,
         u"CREATE TRIGGER t BEFORE INSERT ON sales.item FOR EACH ROW EXECUTE FUNCTION f()"_s,
         u"CREATE TRIGGER t BEFORE INSERT ON crm.stock FOR EACH ROW EXECUTE FUNCTION f()"_s},
        // A trigger function made with the trigger, then the trigger.
        {u"item"_s, u"stock"_s,
         u"CREATE FUNCTION t() RETURNS trigger AS $$ BEGIN RETURN NEW; END $$;\n"
         u"CREATE TRIGGER t BEFORE INSERT ON item FOR EACH ROW EXECUTE FUNCTION t()"_s,
         u"CREATE FUNCTION t() RETURNS trigger AS $$ BEGIN RETURN NEW; END $$;\n"
         u"CREATE TRIGGER t BEFORE INSERT ON stock FOR EACH ROW EXECUTE FUNCTION t()"_s},
    };
    for (const TRenamedText &c : cases) {
        TDatabaseSchema schema;
        TTableDefinition *table = AddTable(schema, c.Old);
        TTriggerDefinition *trigger = table->GetTriggers()->Add();
        trigger->SetName(u"t"_s);
        trigger->SetDefinition(c.Text);
        // The table is renamed after the trigger has its text, since the rename is what rewrites
        // the header.
        table->SetName(c.New);
        EXPECT_EQ(trigger->GetDefinition(), c.Renamed) << qPrintable(c.Text);
    }
}

// --- custom objects ---

TEST(SchemaObjects, CustomObjectKindName)
{
    TDatabaseSchema schema;
    TCustomObject *synonym = schema.GetCustomObjects()->Add(u"SYNONYM"_s);
    EXPECT_EQ(synonym->GetSchemaClassName(), u"SYNONYM"_s);
    // An empty kind name brings back the general one, which also serves as the base for a unique
    // name when none is given.
    synonym->SetKindName(QString());
    EXPECT_EQ(synonym->GetSchemaClassName(), u"Custom Object"_s);
    EXPECT_EQ(synonym->GetUniqueName(QString()), u"Custom Object"_s);

    synonym->SetPropValue(u"SchemaClassName"_s, u"ROLE"_s);
    synonym->SetDefinition(u"CREATE ROLE R"_s);
    TCustomObject *copy = schema.GetCustomObjects()->Add();
    copy->Assign(synonym);
    EXPECT_EQ(copy->GetSchemaClassName(), u"ROLE"_s);
    EXPECT_EQ(copy->GetDefinition(), u"CREATE ROLE R"_s);
}

// --- older stored forms ---

TEST(SchemaObjects, OlderStreamsGetHeaderLines)
{
    TDatabaseSchema source;
    // Without this target the trigger would get no header for any version, as an empty target
    // leaves it out.
    source.SetTargetDB(u"Firebird"_s);
    TViewDefinition *view = source.GetViewDefs()->Add();
    view->SetName(u"V"_s);
    view->GetDefinition()->Add(u"AS SELECT 1"_s);
    TStoredProcDefinition *proc = source.GetStoredProcs()->Add();
    proc->SetName(u"P"_s);
    proc->GetDefinition()->Add(u"AS BEGIN END"_s);
    TTriggerDefinition *trigger = AddTable(source, u"T"_s)->GetTriggers()->Add();
    trigger->SetName(u"TR"_s);
    trigger->SetDefinition(u"AS BEGIN END"_s);
    const QByteArray data = ComponentBytes(source);

    // LibVersion 329 is written as a 16-bit integer.
    const QByteArray libVersion = QByteArray("\x0aLibVersion\x03", 12);
    // The low byte comes first: 0x49 and 0x01 make 0x0149, which is 329.
    const QByteArray stored329 = libVersion + QByteArray("\x49\x01", 2);
    // The replacement below changes each place where these bytes occur, so they must occur exactly
    // once or other data would be altered too.
    ASSERT_EQ(data.count(stored329), 1);
    struct TCase
    {
        QByteArray Replacement;
        bool Headers;
    };
    // The bytes cb and cc are 203 and 204, the two sides of the limit: streams up to 203 get
    // header lines and those from 204 on do not. An empty replacement removes the property, and a
    // stream without a version counts as old.
    const TCase cases[] = {
        {QByteArray(), true},
        {libVersion + QByteArray("\xcb\x00", 2), true},
        {libVersion + QByteArray("\xcc\x00", 2), false},
        {stored329, false},
    };
    for (const TCase &c : cases) {
        QByteArray bytes = data;
        bytes.replace(stored329, c.Replacement);
        TDatabaseSchema schema;
        TReader reader(bytes);
        reader.ReadRootComponent(&schema);

        ASSERT_EQ(schema.GetViewDefs()->Count(), 0);
        // Loading also turns the view into a table, so its text is looked for there. The header
        // must be in the text by then, in the form of a view.
        TTableDefinition *viewTable = schema.GetTableDefs()->Find(u"V"_s);
        ASSERT_NE(viewTable, nullptr);
        const QStringList viewText = viewTable->GetDefinition()->ToStringList();
        const QStringList procText =
            schema.GetStoredProcs()->GetItem(0)->GetDefinition()->ToStringList();
        const QString triggerText =
            schema.GetTableDefs()->Find(u"T"_s)->GetTriggers()->GetItem(0)->GetDefinition();
        if (c.Headers) {
            EXPECT_EQ(viewText, QStringList({u"CREATE VIEW \"V\""_s, u"AS SELECT 1"_s}));
            EXPECT_EQ(procText, QStringList({u"CREATE PROCEDURE \"P\""_s, u"AS BEGIN END"_s}));
            EXPECT_EQ(triggerText, u"CREATE TRIGGER \"TR\"\r\nAS BEGIN END"_s);
        } else {
            EXPECT_EQ(viewText, QStringList{u"AS SELECT 1"_s});
            EXPECT_EQ(procText, QStringList{u"AS BEGIN END"_s});
            EXPECT_EQ(triggerText, u"AS BEGIN END"_s);
        }
        // Whatever version the stream held, or if it held none, the loaded schema reports the
        // current one, so saving it again does not lead to a second header.
        EXPECT_EQ(schema.GetLibVersion(), 329);
    }
}
