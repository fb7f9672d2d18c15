// Update scripts where objects depend on each other, on the real engines: a
// database made by a script in the engine's everyday style and filled with
// rows, its schema changed as a user changes it in the model, the update run
// on the database. Every statement runs, the catalog then reads as the
// changed schema, an update run once more has nothing to do and no row or
// value is lost.
#include "oracleupdate.h"

#include "rtl/data/dataset.h"
#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"
#include "schema/engine/engineprofile.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/customobject.h"
#include "schema/model/objects/domain.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/indexdefinition.h"
#include "schema/model/objects/relationship.h"
#include "schema/model/objects/sequence.h"
#include "schema/model/objects/storedproc.h"
#include "schema/model/objects/tabledefinition.h"
#include "schema/model/objects/triggerdefinition.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <ostream>

namespace {

// One row of the table DependentChanges. The older rows give these members by position and the
// later ones by name, so their order matters in both forms: a new member goes at the end with a
// default. A row written by position that needs Unwritten but no Then has to pass nullptr for
// Then.
struct TDependentChange
{
    // Picks the engine the script runs on and starts the test's name, so it has to be a plain word
    // of letters as googletest takes in names.
    const char *Engine;
    // Names the case within its engine. Together with Engine it must be unique, and it may hold
    // letters, digits and underscores, because googletest rejects other or repeated names. In
    // lower case it is also the name given to TUpdatedDatabase.
    const char *Name;
    // Schema A and its rows.
    const char *Script;
    // A made into B as a user changes it in the model; false when the
    // schema read from the catalog is not as the case expects.
    bool (*Change)(TDatabaseSchema &Schema);
    // A query of one row whose first column tells the rows after the
    // update, and what it gives.
    const char *Query;
    // Compared as text with the first column of the first row, so separators, order of rows and
    // the way the engine prints numbers all count. That is why the queries sort where they can and
    // join the values into one string.
    const char *Found;
    // Statements run after the update and before the query, as a user goes
    // on with the database; none when null.
    const char *Then = nullptr;
    // A text the update must not hold, such as a statement that rewrites a
    // table where renaming another object is all it takes; none when null.
    const char *Unwritten = nullptr;
};

// Found by googletest through the namespace of the type. Without it a failing case would be
// printed as the raw bytes of the struct, which are addresses and tell nothing.
void PrintTo(const TDependentChange &Change, std::ostream *Out)
{
    *Out << Change.Engine << ' ' << Change.Name;
}

// A missing table and a missing column both give null, so the helpers built on this need one test
// to turn either into a false Change, which ends the case before the update runs.
TFieldDefinition *FieldOf(TDatabaseSchema &Schema, const char *Table, const char *Field)
{
    // The name may carry a schema, as in sales.orders. After a rename in the same Change it has to
    // be the new name, since the model no longer knows the old one.
    TTableDefinition *table = Schema.FindTable(QString::fromUtf8(Table));
    return table ? table->GetFieldDefs()->Find(QString::fromUtf8(Field)) : nullptr;
}

// Replaces Old by New in a text of the model; false when the text lacks Old.
bool Replaced(TStrings *Text, const char *Old, const char *New)
{
    // A null Text is taken as an empty text. It holds no Old as long as Old is not empty, so the
    // function returns before Text is used below. Old must therefore not be an empty string, which
    // a QString reports as contained in every text.
    const QString text = Text ? Text->Text() : QString();
    // This test keeps a case honest. The catalog may write a text differently from the script, and
    // a replace that matches nothing would leave the schema unchanged and let the case pass
    // without testing its change.
    if (!text.contains(QString::fromUtf8(Old)))
        return false;
    // Replaces all places where Old stands, with regard to case. New may itself contain Old, as
    // when note becomes remark AS note, because the replaced text is not searched again. A case
    // whose Old also occurs elsewhere in the text must give more of the text around it.
    Text->SetText(QString(text).replace(QString::fromUtf8(Old), QString::fromUtf8(New)));
    return true;
}

// The text of a view, or of a routine when there is no such view.
TStrings *TextOf(TDatabaseSchema &Schema, const char *Name)
{
    // Tables and views share one collection, so FindTable serves views as well. The view comes
    // first: a routine that had the name of a table or view could not be reached through this
    // helper.
    if (TTableDefinition *view = Schema.FindTable(QString::fromUtf8(Name)))
        return view->GetDefinition();
    // With overloads, a name does not tell which routine is meant. Cases on overloaded routines go
    // through Overload, which also looks at the parameter list.
    TStoredProcDefinition *routine = Schema.GetStoredProcs()->Find(QString::fromUtf8(Name));
    return routine ? routine->GetDefinition() : nullptr;
}

// Joins TextOf and Replaced, so false stands for two things: no view or routine of that name, or a
// text that lacks Old. Either way the case stops at its first assertion about Change.
bool ReplacedIn(TDatabaseSchema &Schema, const char *Name, const char *Old, const char *New)
{
    return Replaced(TextOf(Schema, Name), Old, New);
}

// Gives a view or routine a new text; false when there is none of that name.
bool TextSet(TDatabaseSchema &Schema, const char *Name, const char *Text)
{
    // Replaces the whole text where a change is too large for ReplacedIn, such as a view that
    // loses a column. The name in the model is left alone, so Text must still create the object
    // called Name.
    TStrings *text = TextOf(Schema, Name);
    if (text)
        text->SetText(QString::fromUtf8(Text));
    return text != nullptr;
}

// A trigger belongs to its table or view and holds its definition as one string, not as TStrings,
// so it can't go through TextOf and Replaced. The rules are the same: all occurrences are replaced
// and an absent Old gives false.
bool ReplacedInTrigger(TDatabaseSchema &Schema, const char *Table, const char *Trigger,
                       const char *Old, const char *New)
{
    TTableDefinition *table = Schema.FindTable(QString::fromUtf8(Table));
    TTriggerDefinition *trigger =
        table ? table->GetTriggers()->Find(QString::fromUtf8(Trigger)) : nullptr;
    if (!trigger || !trigger->GetDefinition().contains(QString::fromUtf8(Old)))
        return false;
    // The definition is copied before the replace, since replace works on the string in place and
    // the getter's result is not to be changed. SetDefinition then hands the model the new text.
    trigger->SetDefinition(
        QString(trigger->GetDefinition()).replace(QString::fromUtf8(Old), QString::fromUtf8(New)));
    return true;
}

// Checks are found by their text and not by name, since most scripts leave them unnamed and the
// engine makes up the name. Old has to be written as the catalog gives the check back.
bool ReplacedInCheck(TDatabaseSchema &Schema, const char *Table, const char *Old, const char *New)
{
    // A missing table leaves checks null, and the condition of the loop below then ends it at
    // once, so the result is false without a test of its own.
    TTableDefinition *table = Schema.FindTable(QString::fromUtf8(Table));
    TTableConstraints *checks = table ? table->GetConstraints() : nullptr;
    for (int i = 0; checks && i < checks->Count(); ++i)
        if (checks->GetItem(i)->GetCheck().contains(QString::fromUtf8(Old))) {
            // Just the first check that holds Old is changed. In FirebirdItems, with the checks
            // QTY >= 0 and PRICE > 0, the text PRICE > 0 passes over the first and picks the
            // second. Two checks with the same text would need two calls.
            checks->GetItem(i)->SetCheck(
                QString(checks->GetItem(i)->GetCheck())
                    .replace(QString::fromUtf8(Old), QString::fromUtf8(New)));
            return true;
        }
    return false;
}

// The primary key of a table, or its first unique constraint.
TIndexDefinition *KeyOf(TDatabaseSchema &Schema, const char *Table, bool Primary = true)
{
    // Looks for the kind of key and not for a name, because the scripts declare these keys without
    // one and the name the engine gives is not known here. With Primary false the first index
    // marked as a unique constraint is taken.
    TTableDefinition *table = Schema.FindTable(QString::fromUtf8(Table));
    TIndexDefinitions *indexes = table ? table->GetIndexDefs() : nullptr;
    for (int i = 0; indexes && i < indexes->Count(); ++i)
        if (Primary ? indexes->GetItem(i)->GetPrimaryKey()
                    : indexes->GetItem(i)->GetUniqueConstraint())
            return indexes->GetItem(i);
    // Null for a table that is not there as well as for one without such a key, so the cases test
    // one pointer.
    return nullptr;
}

// Changes the name of the column object and nothing else here. Views, routines, triggers, checks
// and expressions hold the name inside a text, so a case that renames a column replaces it there
// with the other helpers, as a user would have to.
bool Renamed(TDatabaseSchema &Schema, const char *Table, const char *Field, const char *Name)
{
    // The column object stays the same one under its new name. That lets the update tell a renamed
    // column from one dropped and another added, on which the rows of the column depend.
    TFieldDefinition *field = FieldOf(Schema, Table, Field);
    if (field)
        field->SetName(QString::fromUtf8(Name));
    return field;
}

// Serves views too. A name with a schema in front moves the table: sales.orders to
// archive.old_orders changes both schema and name, and sales.orders to orders brings it into the
// default schema. Helpers called after this in the same Change must use the new name.
bool TableRenamed(TDatabaseSchema &Schema, const char *Table, const char *Name)
{
    TTableDefinition *table = Schema.FindTable(QString::fromUtf8(Table));
    if (table)
        table->SetName(QString::fromUtf8(Name));
    return table;
}

// Definition is the whole CREATE TRIGGER statement and not just the body, and the name in it has
// to agree with Name, which the model keeps separately.
bool TriggerAdded(TDatabaseSchema &Schema, const char *Table, const char *Name,
                  const char *Definition)
{
    TTableDefinition *table = Schema.FindTable(QString::fromUtf8(Table));
    if (!table)
        return false;
    // Add makes the trigger inside the collection of the table or view, which thereby owns it. It
    // is filled in afterwards through the pointer.
    TTriggerDefinition *trigger = table->GetTriggers()->Add();
    trigger->SetName(QString::fromUtf8(Name));
    trigger->SetDefinition(QString::fromUtf8(Definition));
    return true;
}

// Deleting the object is how an item is taken out of the model. Deleting null does nothing, so a
// missing trigger needs no branch and shows in the result.
bool TriggerRemoved(TDatabaseSchema &Schema, const char *Table, const char *Trigger)
{
    TTableDefinition *table = Schema.FindTable(QString::fromUtf8(Table));
    TTriggerDefinition *trigger =
        table ? table->GetTriggers()->Find(QString::fromUtf8(Trigger)) : nullptr;
    delete trigger;
    return trigger != nullptr;
}

// Changes the type of a column that may stand under views, keys and triggers. Size is the length
// of a text type and stays 0 for types without one, such as BIGINT or an enumerated type.
bool Retyped(TDatabaseSchema &Schema, const char *Table, const char *Field, const char *Type,
             int Size = 0)
{
    TFieldDefinition *field = FieldOf(Schema, Table, Field);
    if (!field)
        return false;
    field->SetSQLFieldType(QString::fromUtf8(Type));
    // Set in each case, even to 0, so that the length of the old type does not stay behind on a
    // type that has none.
    field->SetSize(Size);
    return true;
}

// Replaces Old by New in a property of a table's column or index (the first
// found by that name); false when the property lacks Old.
bool ReplacedInProp(TDatabaseSchema &Schema, const char *Table, const char *Part, const char *Prop,
                    const char *Old, const char *New)
{
    // Properties are reached by their name as text here, which lets one helper serve the
    // expression of a computed column (ComputeAs), that of an index (IndexExpression), a default
    // and a collation.
    TTableDefinition *table = Schema.FindTable(QString::fromUtf8(Table));
    if (!table)
        return false;
    // Columns are searched first and indexes after them, so an index with the name of a column
    // can't be reached. In the Items scripts, total is found as a column and item_double as an
    // index.
    TSchemaCollectionItem *part = table->GetFieldDefs()->Find(QString::fromUtf8(Part));
    if (!part)
        part = table->GetIndexDefs()->Find(QString::fromUtf8(Part));
    const QString prop = QString::fromUtf8(Prop);
    // A part that was not found reads as an empty value. That holds no Old unless Old is empty, so
    // the function has returned before part is used below.
    const QString value = part ? part->GetPropValue(prop) : QString();
    if (!value.contains(QString::fromUtf8(Old)))
        return false;
    part->SetPropValue(prop,
                       QString(value).replace(QString::fromUtf8(Old), QString::fromUtf8(New)));
    return true;
}

// Makes a column NOT NULL, with a default when one is given.
bool MadeRequired(TDatabaseSchema &Schema, const char *Table, const char *Field,
                  const char *Default = nullptr)
{
    // Without a Default the model's own default is left as it is. The refused changes further down
    // count on that: they want NOT NULL over rows that hold NULL, with nothing to fill them.
    TFieldDefinition *field = FieldOf(Schema, Table, Field);
    if (!field)
        return false;
    field->SetRequired(true);
    // Default is an expression of SQL and not a value, so a text carries its own quotes, as in
    // 'none'.
    if (Default)
        field->SetDefaultExpression(QString::fromUtf8(Default));
    return true;
}

// Removes tables and views from the model; false when one is missing.
bool Removed(TDatabaseSchema &Schema, std::initializer_list<const char *> Names)
{
    // Goes through the names in the order given and stops at the first that is missing, with the
    // ones before it already gone. The half-changed model does no harm, as the false result ends
    // the case. The callers name a view before what it reads.
    for (const char *name : Names) {
        TTableDefinition *table = Schema.FindTable(QString::fromUtf8(name));
        if (!table)
            return false;
        // The object leaves the model with its delete, and the triggers and indexes it holds are
        // expected to go with it: the cases that drop ORDERS remove neither its trigger nor its
        // index.
        delete table;
    }
    return true;
}

// Gives a Firebird column the character set WIN1252, which rebuilds its
// table.
bool Win1252(TDatabaseSchema &Schema, const char *Table, const char *Field)
{
    // The character set is a property of the column, so its type and length stay the same in the
    // model. The rows are plain ASCII in these scripts and read the same in the new set.
    TFieldDefinition *field = FieldOf(Schema, Table, Field);
    if (field)
        field->SetPropValue(QStringLiteral("CharacterSet"), QStringLiteral("WIN1252"));
    return field;
}

// Holds no state of its own. Each case makes its database from its own script, so cases neither
// depend on each other nor on the order they run in.
class DependentChange : public testing::TestWithParam<TDependentChange>
{
};

// Takes a case through five steps: make the database, change the copy of its schema, run the
// update, check the schema, then look at the rows. The schema checks come before Then and the
// query, because a schema left half changed would make the answer of the query hard to explain.
TEST_P(DependentChange, RunsAndKeepsTheRows)
{
    const TDependentChange &c = GetParam();
    // The database lives as long as this object, so it has to outlast the query at the end of the
    // test.
    TUpdatedDatabase db(c.Engine, QString::fromUtf8(c.Name).toLower(), QString::fromUtf8(c.Script));
    ASSERT_TRUE(db.Ready());
    // Checked before the change, so that an error found later can be laid to the update and not to
    // the script that made the database.
    ASSERT_EQ(db.Errors, QStringList());
    // The user's copy of the schema: its objects are those of A, renamed or
    // not.
    db.After.Assign(&db.Before);
    // Must hold before the update is made. A Change that did not find its text or object would
    // otherwise leave both schemas alike, the update empty and most of the checks below satisfied.
    ASSERT_TRUE(c.Change(db.After));

    // The text of the update is kept to be shown with the failures below, since the message of the
    // engine alone seldom tells which statement led to it.
    const QString update = db.Update();
    if (c.Unwritten) {
        // A plain search with regard to case. It guards how the update does its work, which
        // neither the schema nor the rows show afterwards: a table rebuilt and a table renamed can
        // end up the same.
        EXPECT_FALSE(update.contains(QString::fromUtf8(c.Unwritten))) << update.toStdString();
    }
    // Holds what still differs between the database and the schema wanted. An empty list means
    // that the catalog reads as db.After.
    EXPECT_EQ(db.Left(), QStringList()) << update.toStdString();
    // An update that finds work again would mean that the model and the catalog write the same
    // thing in two ways, and a user would be offered that change for ever.
    EXPECT_EQ(db.UpdateAgain(), QString()) << update.toStdString();
    // Errors is looked at after both runs, so a statement that failed in either of them shows here
    // even where the schema came out right.
    EXPECT_EQ(db.Errors, QStringList());
    // Runs after the schema checks and before the query. Its effect is seen in Found: an insert
    // shows whether a trigger still fires or which number a counter gives next.
    if (c.Then) {
        ASSERT_NO_THROW(db.Database->Execute(QString::fromUtf8(c.Then))) << update.toStdString();
    }
    // Declared outside the assertion because the macro puts its statement in a block of its own,
    // where a variable made inside would end with it.
    std::unique_ptr<TDataSet> rows;
    ASSERT_NO_THROW(rows = db.Database->OpenQuery(QString::fromUtf8(c.Query)))
        << update.toStdString();
    // One text stands for all the rows a case looks at. A row lost, doubled or filled with another
    // value changes it, as does a view or routine in the query that no longer gives what it gave.
    EXPECT_EQ(rows->Fields(0)->AsString(), QString::fromUtf8(c.Found)) << update.toStdString();
}

// Two views in a chain, a trigger, a procedure, an index, a check and a foreign key all hang on
// ORDERS. The keys and checks are left unnamed, so the engine names them. With QTY > 5 the views
// show order 2 alone. SET TERM lets the bodies hold semicolons without ending the statement.
const char FirebirdOrders[] =
    "CREATE TABLE CUSTOMER (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20) NOT NULL UNIQUE);\n"
    "CREATE TABLE ORDERS (ID INTEGER NOT NULL PRIMARY KEY, CUSTOMER_ID INTEGER NOT NULL "
    "REFERENCES CUSTOMER (ID), QTY INTEGER NOT NULL CHECK (QTY > 0), NOTE VARCHAR(10));\n"
    "CREATE INDEX ORDERS_NOTE ON ORDERS (NOTE);\n"
    "CREATE VIEW BIG_ORDERS AS SELECT ID, QTY, NOTE FROM ORDERS WHERE QTY > 5;\n"
    "CREATE VIEW BIG_NOTES AS SELECT NOTE FROM BIG_ORDERS;\n"
    "SET TERM ^ ;\n"
    "CREATE TRIGGER ORDERS_BI FOR ORDERS BEFORE INSERT AS\nBEGIN\n"
    "  IF (NEW.NOTE IS NULL) THEN NEW.NOTE = 'none';\nEND^\n"
    "CREATE PROCEDURE ORDER_NOTES RETURNS (NOTE VARCHAR(10)) AS\nBEGIN\n"
    "  FOR SELECT NOTE FROM ORDERS INTO :NOTE DO SUSPEND;\nEND^\n"
    "SET TERM ; ^\n"
    "INSERT INTO CUSTOMER VALUES (1, 'Ann');\nINSERT INTO CUSTOMER VALUES (2, 'Bob');\n"
    "INSERT INTO ORDERS VALUES (1, 1, 3, 'small');\nINSERT INTO ORDERS VALUES (2, 2, 9, 'big');\n"
    "COMMIT;";

// Gives 1=Ann,2=Bob;1:1:3:small,2:2:9:big for the rows of FirebirdOrders. RDB$DATABASE is there
// because Firebird wants a table to select from and this one has a single row. COALESCE keeps an
// order without a note in the list: joined to NULL its text would be NULL, and LIST leaves NULL
// out.
const char FirebirdOrderRows[] =
    "SELECT (SELECT LIST(ID || '=' || NAME) FROM CUSTOMER) || ';' || (SELECT LIST(ID || ':' || "
    "CUSTOMER_ID || ':' || QTY || ':' || COALESCE(NOTE, '-')) FROM ORDERS) FROM RDB$DATABASE";

// The index, the trigger and its function share the name orders_note, which PostgreSQL allows
// because it keeps the three apart. An update or a case that went by the name alone would mix them
// up. The foreign key names no column and so refers to the primary key of customer.
const char PostgreSQLOrders[] =
    "CREATE TABLE customer (id integer PRIMARY KEY, name varchar(20) NOT NULL);\n"
    "CREATE TABLE orders (id integer PRIMARY KEY, customer_id integer NOT NULL REFERENCES "
    "customer, qty integer NOT NULL CHECK (qty > 0), note varchar(10));\n"
    "CREATE INDEX orders_note ON orders (note);\n"
    "CREATE VIEW big_orders AS SELECT id, qty, note FROM orders WHERE qty > 5;\n"
    "CREATE VIEW big_notes AS SELECT note FROM big_orders;\n"
    "CREATE FUNCTION orders_note() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN NEW.note := "
    "coalesce(NEW.note, 'none'); RETURN NEW; END; $$;\n"
    "CREATE TRIGGER orders_note BEFORE INSERT ON orders FOR EACH ROW EXECUTE FUNCTION "
    "orders_note();\n"
    "INSERT INTO customer VALUES (1, 'Ann'), (2, 'Bob');\n"
    "INSERT INTO orders VALUES (1, 1, 3, 'small'), (2, 2, 9, 'big');";

// Sorted inside string_agg, since PostgreSQL promises no order of rows otherwise and may change it
// after an update of a table. A missing note is shown as '-', because concat_ws would skip a NULL
// and shift the parts. The cast to text keeps '-' valid for other types of the column too.
const char PostgreSQLOrderRows[] =
    "SELECT (SELECT string_agg(id || '=' || name, ',' ORDER BY id) FROM customer) || ';' || "
    "(SELECT string_agg(concat_ws(':', id, customer_id, qty, coalesce(note::text, '-')), ',' "
    "ORDER BY id) FROM orders)";

// The domain code is used by columns of both tables, which the view reads together, and num by a
// key and the foreign key that refers to it. Changing either domain thus touches two tables at
// once. The column code has the name of its type, so a name in a text needs care.
const char PostgreSQLCodes[] =
    "CREATE DOMAIN code AS varchar(10) NOT NULL CHECK (VALUE <> '');\n"
    "CREATE DOMAIN num AS integer;\n"
    "CREATE TABLE item (id num PRIMARY KEY, code code, name varchar(20));\n"
    "CREATE TABLE stock (item_id num REFERENCES item, place code, qty integer);\n"
    "CREATE VIEW item_stock AS SELECT i.code, s.place, s.qty FROM item i JOIN stock s ON "
    "s.item_id = i.id;\n"
    "INSERT INTO item VALUES (1, 'A-1', 'bolt'), (2, 'B-2', 'nut');\n"
    "INSERT INTO stock VALUES (1, 'shelf', 5), (2, 'bin', 7);";

// Half of the answer comes from the tables and half from the view, so the query fails if an update
// takes item_stock away and does not bring it back. The rows give
// 1:A-1:bolt,2:B-2:nut;A-1:shelf:5,B-2:bin:7.
const char PostgreSQLCodeRows[] =
    "SELECT (SELECT string_agg(concat_ws(':', id, code, name), ',' ORDER BY id) FROM item) || "
    "';' || (SELECT string_agg(concat_ws(':', code, place, qty), ',' ORDER BY code) FROM "
    "item_stock)";

// Gives a domain another type.
bool DomainRetyped(TDatabaseSchema &Schema, const char *Name, const char *Type, int Size = 0)
{
    // Changes the domain itself and, unlike DomainSet, calls no ApplyDomains. The columns of the
    // domain are left to the model and the update.
    TDomain *domain = Schema.GetDomains()->Find(QString::fromUtf8(Name));
    if (!domain)
        return false;
    domain->SetSQLFieldType(QString::fromUtf8(Type));
    // For a NUMERIC domain this is the number of digits after the point: NUMERIC with 2 here and a
    // precision of 8 set apart from it make NUMERIC(8,2). For a text type it is the length, and 0
    // for a type that has none.
    domain->SetSize(Size);
    return true;
}

// An enumerated type that a column with a default and a check, an array
// column, a view's condition and a routine's parameter use.
const char PostgreSQLTickets[] =
    "CREATE TYPE state AS ENUM ('open', 'waiting', 'closed');\n"
    "CREATE TABLE ticket (id integer PRIMARY KEY, state state NOT NULL DEFAULT 'open', past "
    "state[] DEFAULT '{}', CONSTRAINT first_open CHECK (state <> 'open' OR id < 2));\n"
    "CREATE FUNCTION is_open(s state) RETURNS boolean LANGUAGE sql AS $$ SELECT s = 'open' $$;\n"
    "CREATE VIEW open_ticket AS SELECT id, past FROM ticket WHERE is_open(state);\n"
    "INSERT INTO ticket VALUES (1, 'open', '{open}'), (2, 'closed', '{open,closed}');";

// The rows in the order of their state, then those of the view.
const char PostgreSQLTicketRows[] =
    "SELECT (SELECT string_agg(concat_ws(':', id, state, past), ',' ORDER BY state) FROM ticket) "
    "|| ';' || (SELECT string_agg(id::text, ',') FROM open_ticket)";

// Gives an enumerated type the values Values in place of Old.
bool EnumValuesChanged(TDatabaseSchema &Schema, const char *Name, const char *Old,
                       const char *Values)
{
    // The type is looked up by the name it has in the model at that moment, so after a rename in
    // the same Change it is the new one.
    TCustomObject *type = Schema.GetCustomObjects()->Find(QString::fromUtf8(Name));
    // With the parentheses around it Old has to be the whole list of values, quoted and spaced as
    // in the definition. A part of the list does not match, which keeps a case from changing a
    // type that has other values than it expects.
    const QString old = QStringLiteral("(%1)").arg(QString::fromUtf8(Old));
    if (!type || !type->GetDefinition().contains(old))
        return false;
    type->SetDefinition(QString(type->GetDefinition())
                            .replace(old, QStringLiteral("(%1)").arg(QString::fromUtf8(Values))));
    return true;
}

// Renames the enumerated type state of PostgreSQLTickets ticket_state, and
// as the user goes on in the model, the columns, defaults, check and routine
// that name it; gives it the values Values when they are given. False when
// one of them does not name it.
bool TicketStateRenamed(TDatabaseSchema &Schema, const char *Values = nullptr)
{
    // The type's statement is searched for TYPE state AS and not for the bare word state, so
    // nothing else in it can be replaced by mistake.
    TCustomObject *type = Schema.GetCustomObjects()->Find(QStringLiteral("state"));
    const QString head = QStringLiteral("TYPE state AS");
    if (!type || !type->GetDefinition().contains(head))
        return false;
    // From here on the type is known under its new name, which is why EnumValuesChanged at the end
    // asks for ticket_state.
    type->SetName(QStringLiteral("ticket_state"));
    type->SetDefinition(
        QString(type->GetDefinition()).replace(head, QStringLiteral("TYPE ticket_state AS")));
    // Changes what names the type in a text of its own, and stops at the first that does not.
    // Replacing ::state covers the array as well: '{}'::state[] becomes '{}'::ticket_state[]. The
    // view is left alone, because the state it passes to is_open is the column, which keeps its
    // name.
    return Retyped(Schema, "ticket", "state", "ticket_state") &&
           Retyped(Schema, "ticket", "past", "ticket_state[]") &&
           ReplacedInProp(Schema, "ticket", "state", "DefaultExpression", "::state",
                          "::ticket_state") &&
           ReplacedInProp(Schema, "ticket", "past", "DefaultExpression", "::state",
                          "::ticket_state") &&
           ReplacedInCheck(Schema, "ticket", "::state", "::ticket_state") &&
           ReplacedIn(Schema, "is_open", "s state", "s ticket_state") &&
           (!Values ||
            EnumValuesChanged(Schema, "ticket_state", "'open', 'waiting', 'closed'", Values));
}

// A domain based on another, the view reading a column of the second only,
// a routine taking the first and giving the second.
const char PostgreSQLNestedCodes[] =
    "CREATE DOMAIN code AS varchar(10);\n"
    "CREATE DOMAIN short_code AS code CHECK (length(VALUE) < 5);\n"
    "CREATE FUNCTION short_of(c code) RETURNS short_code LANGUAGE sql AS $$ SELECT "
    "left(c, 4)::short_code $$;\n"
    "CREATE TABLE part (id integer PRIMARY KEY, code code);\n"
    "CREATE TABLE label (part_id integer, short short_code);\n"
    "CREATE VIEW short_label AS SELECT part_id, short FROM label;\n"
    "INSERT INTO part VALUES (1, 'A-1'), (2, 'B-2');\n"
    "INSERT INTO label VALUES (1, 'a'), (2, 'b');";

// Customer 3 is added and deleted, which leaves the AUTOINCREMENT counter at 3 with 2 as the
// highest key: a table rebuilt without its counter would give 3 again. ON DELETE CASCADE makes a
// rebuild of customer risky for orders, since SQLite empties a table it drops while foreign keys
// are enforced.
const char SQLiteOrders[] =
    "CREATE TABLE customer (id INTEGER PRIMARY KEY AUTOINCREMENT, name VARCHAR(20) NOT NULL);\n"
    "CREATE TABLE orders (id INTEGER PRIMARY KEY, customer_id INTEGER NOT NULL REFERENCES "
    "customer (id) ON DELETE CASCADE, qty INTEGER NOT NULL CHECK (qty > 0), note VARCHAR(10));\n"
    "CREATE INDEX orders_note ON orders (note);\n"
    "CREATE VIEW big_orders AS SELECT id, qty, note FROM orders WHERE qty > 5;\n"
    "CREATE VIEW big_notes AS SELECT note FROM big_orders;\n"
    "CREATE TRIGGER orders_note AFTER INSERT ON orders FOR EACH ROW WHEN NEW.note IS NULL "
    "BEGIN UPDATE orders SET note = 'none' WHERE id = NEW.id; END;\n"
    "INSERT INTO customer VALUES (1, 'Ann'), (2, 'Bob'), (3, 'Cy');\n"
    "DELETE FROM customer WHERE id = 3;\n"
    "INSERT INTO orders VALUES (1, 1, 3, 'small'), (2, 2, 9, 'big');";

// A view that writes through an INSTEAD OF trigger, which the cases below
// change while the view stays as it is.
const char SQLiteViewTrigger[] =
    "CREATE TABLE t (a integer, b integer);\nCREATE VIEW v AS SELECT a, b FROM t;\n"
    "CREATE TRIGGER v_ins INSTEAD OF INSERT ON v BEGIN INSERT INTO t (a) VALUES (NEW.a); END;\n"
    "INSERT INTO t VALUES (1, 2);";

// The inner query sorts and group_concat joins the rows as they come. A row inserted through the
// view has no b unless the trigger gives one, so '-' tells which trigger text ran: 5:- for the one
// in the script, 5:9 for the one a case puts in its place.
const char SQLiteViewTriggerRows[] =
    "SELECT group_concat(a || ':' || coalesce(b, '-'), ',') FROM (SELECT * FROM t ORDER BY a)";

// The rows of SQLiteOrders with its customers' table renamed client.
const char SQLiteClientOrderRows[] =
    "SELECT (SELECT group_concat(id || '=' || name, ',') FROM (SELECT * FROM client ORDER BY "
    "id)) || ';' || (SELECT group_concat(id || ':' || customer_id || ':' || qty || ':' || "
    "coalesce(note, '-'), ',') FROM (SELECT * FROM orders ORDER BY id))";

// Gives the same text as the queries for the other two engines, so the cases can be compared
// across engines. Both halves read their table through a sorted subquery, since a rebuilt table
// need not return its rows in the order they had before.
const char SQLiteOrderRows[] =
    "SELECT (SELECT group_concat(id || '=' || name, ',') FROM (SELECT * FROM customer ORDER BY "
    "id)) || ';' || (SELECT group_concat(id || ':' || customer_id || ':' || qty || ':' || "
    "coalesce(note, '-'), ',') FROM (SELECT * FROM orders ORDER BY id))";

// A referenced table, keys, and one that references it, lines, on each
// engine.
const char FirebirdKeys[] =
    "CREATE TABLE KEYS (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20));\n"
    "CREATE TABLE LINES (ID INTEGER NOT NULL PRIMARY KEY, KEY_ID INTEGER REFERENCES KEYS);\n"
    "INSERT INTO KEYS VALUES (1, 'a');\nINSERT INTO LINES VALUES (7, 1);\nCOMMIT;";

// REFERENCES keys without a column means the primary key of keys. Here too the key and the foreign
// key have no name, so a rename of lines has to leave alone whatever names the engine made from
// the old table name.
const char PostgreSQLKeys[] =
    "CREATE TABLE keys (id integer PRIMARY KEY, name varchar(20));\n"
    "CREATE TABLE lines (id integer PRIMARY KEY, key_id integer REFERENCES keys);\n"
    "INSERT INTO keys VALUES (1, 'a');\nINSERT INTO lines VALUES (7, 1);";

// Small on purpose: with one row in each table the queries give 1a for the key and 71 for the
// line, so 1a71 tells that both rows and the link between them are there.
const char SQLiteKeys[] =
    "CREATE TABLE keys (id INTEGER PRIMARY KEY, name VARCHAR(20));\n"
    "CREATE TABLE lines (id INTEGER PRIMARY KEY, key_id INTEGER REFERENCES keys (id));\n"
    "INSERT INTO keys VALUES (1, 'a');\nINSERT INTO lines VALUES (7, 1);";

// Columns that a computed column, checks and indexes of every kind name; a
// view reads the computed column.
const char FirebirdItems[] =
    "CREATE TABLE ITEM (ID INTEGER NOT NULL PRIMARY KEY, PRICE INTEGER NOT NULL, QTY INTEGER "
    "CHECK (QTY >= 0), TOTAL COMPUTED BY (PRICE * QTY), CONSTRAINT ITEM_PRICE CHECK (PRICE > 0));\n"
    "CREATE DESCENDING INDEX ITEM_QTY ON ITEM (QTY);\n"
    "CREATE UNIQUE INDEX ITEM_PRICE_QTY ON ITEM (PRICE, QTY);\n"
    "CREATE INDEX ITEM_DOUBLE ON ITEM COMPUTED BY (PRICE * 2);\n"
    "CREATE VIEW ITEM_TOTAL AS SELECT ID, TOTAL FROM ITEM;\n"
    "INSERT INTO ITEM (ID, PRICE, QTY) VALUES (1, 10, 2);\n"
    "INSERT INTO ITEM (ID, PRICE, QTY) VALUES (2, 5, 3);\nCOMMIT;";

// The generated column total stands before qty, which it reads, so the order of the columns is not
// an order they can be made in one by one. PostgreSQL does not change the type of a column that a
// generated column uses. An update that takes total away for that time has to bring back its
// comment too.
const char PostgreSQLItems[] =
    "CREATE TABLE item (id integer PRIMARY KEY, price integer NOT NULL CHECK (price > 0), total "
    "integer GENERATED ALWAYS AS (price * qty) STORED, qty integer, CHECK (qty >= 0));\n"
    "CREATE UNIQUE INDEX item_price_qty ON item (price DESC, qty);\n"
    "CREATE INDEX item_double ON item ((price * 2));\n"
    "COMMENT ON COLUMN item.total IS 'price times quantity';\n"
    "INSERT INTO item (id, price, qty) VALUES (1, 10, 2), (2, 5, 3);";

// SQLite accepts no value for a generated column, so when this table is rebuilt the copy of the
// rows has to leave total out and let the new table work it out: 10 * 2 gives 20 and 5 * 3 gives
// 15.
const char SQLiteItems[] =
    "CREATE TABLE item (id INTEGER PRIMARY KEY, price INTEGER NOT NULL CHECK (price > 0), qty "
    "INTEGER, total INTEGER GENERATED ALWAYS AS (price * qty), CHECK (qty >= 0));\n"
    "CREATE UNIQUE INDEX item_price_qty ON item (price DESC, qty);\n"
    "CREATE INDEX item_double ON item (price * 2);\n"
    "INSERT INTO item (id, price, qty) VALUES (1, 10, 2), (2, 5, 3);";

// A key that two other tables and the table itself reference.
const char FirebirdPeople[] =
    "CREATE TABLE PERSON (ID INTEGER NOT NULL PRIMARY KEY, PARENT_ID INTEGER REFERENCES PERSON "
    "(ID), NAME VARCHAR(20));\n"
    "CREATE TABLE ORDERS (ID INTEGER NOT NULL PRIMARY KEY, PERSON_ID INTEGER NOT NULL REFERENCES "
    "PERSON (ID));\n"
    "CREATE TABLE INVOICE (ID INTEGER NOT NULL PRIMARY KEY, PERSON_ID INTEGER REFERENCES PERSON "
    "(ID));\n"
    "INSERT INTO PERSON VALUES (1, NULL, 'Ann');\nINSERT INTO PERSON VALUES (2, 1, 'Bob');\n"
    "INSERT INTO ORDERS VALUES (1, 2);\nINSERT INTO INVOICE VALUES (1, 1);\nCOMMIT;";

// Three foreign keys refer to one primary key, one of them from the same table. To change the type
// of the key an update has to deal with all three, and with person both as the table referred to
// and as the one that refers.
const char PostgreSQLPeople[] =
    "CREATE TABLE person (id integer PRIMARY KEY, parent_id integer REFERENCES person, name "
    "varchar(20));\n"
    "CREATE TABLE orders (id integer PRIMARY KEY, person_id integer NOT NULL REFERENCES person);\n"
    "CREATE TABLE invoice (id integer PRIMARY KEY, person_id integer REFERENCES person);\n"
    "INSERT INTO person VALUES (1, NULL, 'Ann'), (2, 1, 'Bob');\n"
    "INSERT INTO orders VALUES (1, 2);\nINSERT INTO invoice VALUES (1, 1);";

// SQLite has to rebuild a table to change the type of a column, and here each of the tables either
// refers to person or is person itself. The rows are those of the other two engines.
const char SQLitePeople[] =
    "CREATE TABLE person (id INTEGER PRIMARY KEY, parent_id INTEGER REFERENCES person (id), name "
    "VARCHAR(20));\n"
    "CREATE TABLE orders (id INTEGER PRIMARY KEY, person_id INTEGER NOT NULL REFERENCES person "
    "(id));\n"
    "CREATE TABLE invoice (id INTEGER PRIMARY KEY, person_id INTEGER REFERENCES person (id));\n"
    "INSERT INTO person VALUES (1, NULL, 'Ann'), (2, 1, 'Bob');\n"
    "INSERT INTO orders VALUES (1, 2);\nINSERT INTO invoice VALUES (1, 1);";

// Counts the links that still meet their person: Bob to his parent Ann, the order to Bob and the
// invoice to Ann, so 1 + 1 + 1 = 3. The condition on ID makes it one row. Names without quotes let
// the same text run on the three engines, whatever case each keeps them in.
const char PeopleRows[] =
    "SELECT (SELECT COUNT(*) FROM PERSON P JOIN PERSON Q ON Q.ID = P.PARENT_ID) + (SELECT COUNT(*) "
    "FROM ORDERS O JOIN PERSON P ON P.ID = O.PERSON_ID) + (SELECT COUNT(*) FROM INVOICE I JOIN "
    "PERSON P ON P.ID = I.PERSON_ID) FROM PERSON WHERE ID = 1";

// Changes the key and the three columns that refer to it together, so that no foreign key of the
// wanted schema joins two types. The names are in upper case and serve the scripts with lower-case
// tables too, so this relies on the model finding names without regard to case.
bool PeopleKeyRetyped(TDatabaseSchema &S, const char *Type)
{
    return Retyped(S, "PERSON", "ID", Type) && Retyped(S, "PERSON", "PARENT_ID", Type) &&
           Retyped(S, "ORDERS", "PERSON_ID", Type) && Retyped(S, "INVOICE", "PERSON_ID", Type);
}

// An identity key whose counter is past the highest key left.
const char FirebirdTags[] =
    "CREATE TABLE TAG (ID INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, LABEL "
    "VARCHAR(20) NOT NULL);\n"
    "INSERT INTO TAG (LABEL) VALUES ('red');\nINSERT INTO TAG (LABEL) VALUES ('blue');\n"
    "INSERT INTO TAG (LABEL) VALUES ('gray');\nDELETE FROM TAG WHERE ID = 3;\nCOMMIT;";

// The counter of the serial column stands at 3 after the delete, while the highest id is 2. A new
// row must get 4. A counter set anew from the rows would give 3, the number of the deleted tag.
const char PostgreSQLTags[] =
    "CREATE TABLE tag (id serial PRIMARY KEY, label varchar(20) NOT NULL);\n"
    "INSERT INTO tag (label) VALUES ('red'), ('blue'), ('gray');\nDELETE FROM tag WHERE id = 3;";

// A table of another schema, with an index and a view that names it.
const char PostgreSQLSales[] =
    "CREATE SCHEMA sales;\nCREATE TABLE sales.orders (id integer PRIMARY KEY, note varchar(10));\n"
    "CREATE INDEX orders_note ON sales.orders (note);\n"
    "CREATE VIEW order_notes AS SELECT note FROM sales.orders;\n"
    "INSERT INTO sales.orders VALUES (1, 'one');";

// A table of another schema that a table of the default schema references.
const char PostgreSQLClients[] =
    "CREATE SCHEMA sales;\nCREATE TABLE sales.client (id integer PRIMARY KEY, name "
    "varchar(20));\nCREATE TABLE orders (id integer PRIMARY KEY, client_id integer REFERENCES "
    "sales.client);\nINSERT INTO sales.client VALUES (1, 'Ann');\nINSERT INTO orders VALUES (7, "
    "1);";

// The rows of PostgreSQLClients with the client table named Clients.
#define POSTGRESQL_CLIENT_ROWS(Clients, Orders)                                                    \
    "SELECT (SELECT string_agg(id || name, ',') FROM " Clients ") || ';' || (SELECT "              \
    "string_agg(id || ':' || client_id, ',') FROM " Orders ")"

// A column of a collation other than its type's, which a view sorts by.
const char PostgreSQLCollated[] =
    "CREATE TABLE word (id integer PRIMARY KEY, spelling varchar(10) COLLATE \"C\");\n"
    "CREATE VIEW sorted_word AS SELECT spelling FROM word ORDER BY spelling;\n"
    "INSERT INTO word VALUES (1, 'b'), (2, 'B'), (3, 'a');";

// Tells two things apart: the collation in the catalog and the order the view really sorts in.
// Under C the capital comes first, which gives B,a,b, while the order of a language would put the
// a before both. The text is joined without an ORDER BY, so the view alone decides.
const char PostgreSQLCollatedRows[] =
    "SELECT (SELECT collname FROM pg_attribute a JOIN pg_collation c ON c.oid = a.attcollation "
    "WHERE attrelid = 'word'::regclass AND attname = 'spelling') || ';' || (SELECT "
    "string_agg(spelling, ',') FROM sorted_word)";

// A column that holds NULL in one row.
const char NullNotes[] =
    "CREATE TABLE note (id integer NOT NULL PRIMARY KEY, remark varchar(10));\n"
    "INSERT INTO note VALUES (1, 'one');\nINSERT INTO note VALUES (2, NULL);";

// The names are in upper case, as Firebird stores them, and the script ends with a COMMIT so that
// the rows are kept. The content is that of NullNotes, which the other two engines share.
const char FirebirdNullNotes[] =
    "CREATE TABLE NOTE (ID INTEGER NOT NULL PRIMARY KEY, REMARK VARCHAR(10));\n"
    "INSERT INTO NOTE VALUES (1, 'one');\nINSERT INTO NOTE VALUES (2, NULL);\nCOMMIT;";

// MIN and MAX pass over NULL, so the rows as inserted give 2:one:one. Once the NULL is filled with
// 'none', which sorts before 'one', the answer is 2:none:one. The first form proves a refused
// update and the second one that filled the row.
const char NullNoteRows[] = "SELECT COUNT(*) || ':' || MIN(REMARK) || ':' || MAX(REMARK) FROM NOTE";

// Renames a routine of the schema; false when there is none of that name.
bool RoutineRenamed(TDatabaseSchema &Schema, const char *Name, const char *NewName)
{
    // Just the name in the model changes. The routine's own text still creates it under the old
    // name, and the update has to cope with the two not agreeing. Callers hold the name in their
    // texts and are changed by the case. A schema in front of NewName moves the routine.
    TStoredProcDefinition *routine = Schema.GetStoredProcs()->Find(QString::fromUtf8(Name));
    if (routine)
        routine->SetName(QString::fromUtf8(NewName));
    return routine;
}

// As with routines, the definition of the trigger keeps the old name and only the name in the
// model is new. The table or view that the trigger belongs to is not touched.
bool TriggerRenamed(TDatabaseSchema &Schema, const char *Table, const char *Trigger,
                    const char *NewName)
{
    TTableDefinition *table = Schema.FindTable(QString::fromUtf8(Table));
    TTriggerDefinition *trigger =
        table ? table->GetTriggers()->Find(QString::fromUtf8(Trigger)) : nullptr;
    if (trigger)
        trigger->SetName(QString::fromUtf8(NewName));
    return trigger;
}

// A table with a trigger, a procedure that reads the table, a function, and
// a procedure that calls both.
const char FirebirdRoutines[] =
    "CREATE TABLE ITEM (ID INTEGER NOT NULL PRIMARY KEY, QTY INTEGER);\n"
    "SET TERM ^ ;\n"
    "CREATE TRIGGER ITEM_BI FOR ITEM BEFORE INSERT AS\nBEGIN\n"
    "  IF (NEW.QTY IS NULL) THEN NEW.QTY = 0;\nEND^\n"
    "CREATE FUNCTION DOUBLED (X INTEGER) RETURNS INTEGER AS\nBEGIN\n  RETURN X * 2;\nEND^\n"
    "CREATE PROCEDURE ITEM_TOTAL RETURNS (TOTAL INTEGER) AS\nBEGIN\n"
    "  SELECT SUM(QTY) FROM ITEM INTO :TOTAL;\n  SUSPEND;\nEND^\n"
    "CREATE PROCEDURE ITEM_REPORT RETURNS (TOTAL INTEGER) AS\nBEGIN\n"
    "  SELECT DOUBLED(TOTAL) FROM ITEM_TOTAL INTO :TOTAL;\n  SUSPEND;\nEND^\n"
    "SET TERM ; ^\n"
    "INSERT INTO ITEM VALUES (1, 2);\nINSERT INTO ITEM VALUES (2, 3);\nCOMMIT;";

// The report of FirebirdRoutines and the rows of its table Items.
#define FIREBIRD_ROUTINE_ROWS(Items)                                                               \
    "SELECT (SELECT TOTAL FROM ITEM_REPORT) || ';' || (SELECT LIST(ID || ':' || QTY) FROM "        \
    "(SELECT * FROM " Items " ORDER BY ID)) FROM RDB$DATABASE"

// The same in PostgreSQL, with a function of another schema, a trigger
// function of its own and a procedure.
const char PostgreSQLRoutines[] =
    "CREATE SCHEMA sales;\n"
    "CREATE TABLE item (id integer PRIMARY KEY, qty integer);\n"
    "CREATE FUNCTION item_fill() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN NEW.qty := "
    "coalesce(NEW.qty, 0); RETURN NEW; END $$;\n"
    "CREATE TRIGGER item_fill BEFORE INSERT ON item FOR EACH ROW EXECUTE FUNCTION item_fill();\n"
    "CREATE FUNCTION sales.doubled(x integer) RETURNS integer LANGUAGE sql AS $$ SELECT x * 2 $$;\n"
    "CREATE FUNCTION item_total() RETURNS integer LANGUAGE sql AS $$ SELECT "
    "sales.doubled(sum(qty)::integer) FROM item $$;\n"
    "CREATE PROCEDURE item_clear(keep integer) LANGUAGE sql AS $$ DELETE FROM item WHERE id > "
    "keep $$;\n"
    "INSERT INTO item VALUES (1, 2), (2, 3);";

// A macro and not a constant because the name of the table has to become part of the literal. The
// quantities 2 and 3 add up to 5, which sales.doubled makes 10, so the rows give 10;1:2,2:3. A row
// 3 added without a quantity gets 0 from the trigger and leaves the 10 as it is.
#define POSTGRESQL_ROUTINE_ROWS(Items)                                                             \
    "SELECT item_total() || ';' || (SELECT string_agg(id || ':' || qty, ',' ORDER BY id) "         \
    "FROM " Items ")"

// Functions and procedures of one name with different arguments
// (overloads), one of them with a comment, and a trigger whose function reads
// its table.
const char PostgreSQLOverloads[] =
    "CREATE TABLE item (id integer PRIMARY KEY, qty integer);\n"
    "CREATE FUNCTION scaled(x integer) RETURNS integer LANGUAGE sql AS $$ SELECT x * 2 $$;\n"
    "CREATE FUNCTION scaled(x text, times integer DEFAULT 2) RETURNS text LANGUAGE sql AS $$ "
    "SELECT repeat(x, times) $$;\n"
    "COMMENT ON FUNCTION scaled(text, integer) IS 'text';\n"
    "CREATE PROCEDURE item_clear(keep integer) LANGUAGE sql AS $$ DELETE FROM item WHERE id > "
    "keep $$;\n"
    "CREATE PROCEDURE item_clear(keep integer, below integer) LANGUAGE sql AS $$ DELETE FROM "
    "item WHERE id > keep AND qty < below $$;\n"
    "CREATE FUNCTION item_next() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN NEW.qty := "
    "coalesce(NEW.qty, (SELECT max(qty) + 1 FROM item)); RETURN NEW; END $$;\n"
    "CREATE TRIGGER item_next BEFORE INSERT ON item FOR EACH ROW EXECUTE FUNCTION "
    "item_next();\n"
    "INSERT INTO item VALUES (1, 2), (2, 3);";

// What the routines of PostgreSQLOverloads give, and the rows of its table
// Items.
#define POSTGRESQL_OVERLOAD_ROWS(Items)                                                            \
    "SELECT scaled(2) || ';' || scaled('a') || ';' || (SELECT string_agg(id || ':' || qty, ',' "   \
    "ORDER BY id) FROM " Items ")"

// The routine of that name whose text holds Parameters, as the catalog
// writes its parameter list: "(x integer)" names scaled(x integer), not
// scaled(x integer, y integer).
TStoredProcDefinition *Overload(TDatabaseSchema &Schema, const char *Name, const char *Parameters)
{
    // Name and parameter list are joined without a space, the way PostgreSQL prints the head of a
    // routine. It also prints IN before the parameters of a procedure, so item_clear is looked for
    // with (IN keep integer), although the script leaves IN out.
    const QString header = QString::fromUtf8(Name) + QString::fromUtf8(Parameters);
    // Find would give one routine of the name, whichever it is. FindAll gives them all, and the
    // text decides which one is meant.
    for (TSchemaCollectionItem *item : Schema.GetStoredProcs()->FindAll(QString::fromUtf8(Name))) {
        // The collection of stored procedures holds routines, so the cast to the derived type
        // needs no check.
        auto *routine = static_cast<TStoredProcDefinition *>(item);
        if (routine->GetDefinition()->Text().contains(header))
            return routine;
    }
    return nullptr;
}

// Changes that overload; false when there is none.
bool OverloadChanged(TDatabaseSchema &Schema, const char *Name, const char *Arguments,
                     void (*Change)(TStoredProcDefinition *Routine))
{
    // The parameter Change is a plain function pointer, so the lambdas passed to it can't capture
    // anything. It may delete the routine, which is why nothing is read through the pointer after
    // the call.
    TStoredProcDefinition *routine = Overload(Schema, Name, Arguments);
    if (routine)
        Change(routine);
    return routine != nullptr;
}

// Replaces Old by New in the text of that overload; false when it lacks Old.
bool ReplacedInOverload(TDatabaseSchema &Schema, const char *Name, const char *Arguments,
                        const char *Old, const char *New)
{
    // The parameter list is matched against the text as it is now. After a call that changes the
    // parameters, the next one has to ask for the new list.
    TStoredProcDefinition *routine = Overload(Schema, Name, Arguments);
    return routine && Replaced(routine->GetDefinition(), Old, New);
}

// A table whose trigger writes to another.
const char SQLiteRoutines[] =
    "CREATE TABLE item (id INTEGER PRIMARY KEY, qty INTEGER);\n"
    "CREATE TABLE log (item_id INTEGER);\n"
    "CREATE TRIGGER item_log AFTER INSERT ON item FOR EACH ROW BEGIN INSERT INTO log VALUES "
    "(NEW.id); END;\n"
    "INSERT INTO item VALUES (1, 2), (2, 3);";

// Domains, a sequence and an exception that a table, its view, trigger and
// procedures use; a function that a computed column calls, which a view
// reads, and a procedure that a trigger calls.
const char FirebirdStock[] =
    "CREATE DOMAIN D_CODE VARCHAR(10) NOT NULL CHECK (VALUE <> '');\n"
    "CREATE DOMAIN D_NOTE VARCHAR(10);\n"
    "CREATE SEQUENCE SEQ_ITEM;\n"
    "CREATE EXCEPTION NO_STOCK 'out of stock';\n"
    "SET TERM ^ ;\n"
    "CREATE FUNCTION TWICE (N INTEGER) RETURNS INTEGER AS\nBEGIN\n  RETURN N * 2;\nEND^\n"
    "SET TERM ; ^\n"
    "CREATE TABLE ITEM (ID INTEGER NOT NULL PRIMARY KEY, CODE D_CODE, NOTE D_NOTE, QTY INTEGER, "
    "DOUBLE_QTY COMPUTED BY (TWICE(QTY)));\n"
    "CREATE TABLE ITEM_LOG (ITEM_ID INTEGER, NOTE VARCHAR(10));\n"
    "CREATE VIEW ITEM_CODES AS SELECT ID, CODE, NOTE, DOUBLE_QTY AS TWO FROM ITEM;\n"
    "SET TERM ^ ;\n"
    "CREATE PROCEDURE LOG_ITEM (ITEM_ID INTEGER, NOTE D_NOTE) AS\nBEGIN\n"
    "  INSERT INTO ITEM_LOG VALUES (:ITEM_ID, :NOTE);\nEND^\n"
    "CREATE TRIGGER ITEM_BI FOR ITEM BEFORE INSERT AS\nBEGIN\n"
    "  IF (NEW.ID IS NULL) THEN NEW.ID = NEXT VALUE FOR SEQ_ITEM;\n"
    "  EXECUTE PROCEDURE LOG_ITEM (NEW.ID, NEW.NOTE);\nEND^\n"
    "CREATE PROCEDURE ITEM_OF (C D_CODE) RETURNS (ID INTEGER, NOTE D_NOTE) AS\nBEGIN\n"
    "  FOR SELECT ID, NOTE FROM ITEM WHERE CODE = :C INTO :ID, :NOTE DO SUSPEND;\n"
    "  IF (ID IS NULL) THEN EXCEPTION NO_STOCK;\nEND^\n"
    "SET TERM ; ^\n"
    "INSERT INTO ITEM (CODE, NOTE, QTY) VALUES ('A-1', 'bolt', 4);\n"
    "INSERT INTO ITEM (CODE, NOTE, QTY) VALUES ('B-2', NULL, 5);\nCOMMIT;";

// The rows of FirebirdStock, then those of its view and log.
const char FirebirdStockRows[] =
    "SELECT (SELECT LIST(ID || ':' || CODE || ':' || COALESCE(NOTE, '-') || ':' || DOUBLE_QTY) "
    "FROM (SELECT * FROM ITEM ORDER BY ID)) || ';' || (SELECT LIST(ID || ':' || TWO) FROM (SELECT "
    "* FROM ITEM_CODES ORDER BY ID)) || ';' || (SELECT COUNT(*) FROM ITEM_LOG) FROM RDB$DATABASE";

// A view that calls a function, and a procedure that reads the view.
const char FirebirdViewCalls[] =
    "SET TERM ^ ;\n"
    "CREATE FUNCTION TWICE (N INTEGER) RETURNS INTEGER AS\nBEGIN\n  RETURN N * 2;\nEND^\n"
    "SET TERM ; ^\n"
    "CREATE TABLE ITEM (ID INTEGER NOT NULL PRIMARY KEY, QTY INTEGER);\n"
    "CREATE VIEW ITEM_TWICE AS SELECT ID, TWICE(QTY) AS TWO FROM ITEM;\n"
    "SET TERM ^ ;\n"
    "CREATE PROCEDURE ITEM_SUM RETURNS (TOTAL BIGINT) AS\nBEGIN\n"
    "  SELECT SUM(TWO) FROM ITEM_TWICE INTO :TOTAL;\n  SUSPEND;\nEND^\n"
    "SET TERM ; ^\n"
    "INSERT INTO ITEM VALUES (1, 4);\nINSERT INTO ITEM VALUES (2, 5);\nCOMMIT;";

// A key of two columns that a foreign key of two columns references.
const char FirebirdParts[] =
    "CREATE TABLE PART (MAKER INTEGER NOT NULL, CODE VARCHAR(5) NOT NULL, NAME VARCHAR(20), "
    "PRIMARY KEY (MAKER, CODE));\n"
    "CREATE TABLE PART_USE (ID INTEGER NOT NULL PRIMARY KEY, MAKER INTEGER, CODE VARCHAR(5), "
    "FOREIGN KEY (MAKER, CODE) REFERENCES PART (MAKER, CODE));\n"
    "CREATE VIEW PART_USES AS SELECT U.ID, P.NAME FROM PART_USE U JOIN PART P ON P.MAKER = "
    "U.MAKER AND P.CODE = U.CODE;\n"
    "INSERT INTO PART VALUES (1, 'AB', 'bolt');\nINSERT INTO PART VALUES (2, 'CD', 'nut');\n"
    "INSERT INTO PART_USE VALUES (7, 1, 'AB');\nINSERT INTO PART_USE VALUES (8, 2, 'CD');\nCOMMIT;";

// Sets a property of a domain, which its columns follow as in the model's
// editor.
bool DomainSet(TDatabaseSchema &Schema, const char *Name, const char *Prop, const char *Value)
{
    // Sets a property by its name as text. The value is text as well: True or False for Required,
    // an expression of SQL for DefaultExpression, and for Check the condition alone without the
    // word CHECK.
    TDomain *domain = Schema.GetDomains()->Find(QString::fromUtf8(Name));
    if (domain)
        domain->SetPropValue(QString::fromUtf8(Prop), QString::fromUtf8(Value));
    // Hands the domain's properties on to the columns that use it. Without it the model would
    // still hold the old values on the columns, and the update would be made from a schema in
    // which domain and columns disagree.
    Schema.ApplyDomains();
    return domain;
}

// Domains of text, whole and exact numbers that a key, a foreign key, an
// index, a check, a view, a trigger and a procedure use, the procedure's
// parameters, result and variable too (TYPE OF and the domain's own name).
const char FirebirdPrices[] =
    "CREATE DOMAIN D_CODE VARCHAR(10) NOT NULL CHECK (VALUE <> '');\n"
    "CREATE DOMAIN D_QTY INTEGER DEFAULT 0;\n"
    "CREATE DOMAIN D_PRICE NUMERIC(12,2);\n"
    "CREATE TABLE PRODUCT (CODE D_CODE PRIMARY KEY, PRICE D_PRICE, QTY D_QTY NOT NULL "
    "CHECK (QTY >= 0));\n"
    "CREATE INDEX PRODUCT_PRICE ON PRODUCT (PRICE);\n"
    "CREATE TABLE SALE (ID INTEGER NOT NULL PRIMARY KEY, CODE D_CODE REFERENCES PRODUCT, "
    "QTY D_QTY);\n"
    "CREATE VIEW PRODUCT_VALUE AS SELECT CODE, PRICE * QTY AS TOTAL FROM PRODUCT;\n"
    "SET TERM ^ ;\n"
    "CREATE PROCEDURE SOLD (C TYPE OF D_CODE) RETURNS (N D_QTY) AS\n"
    "DECLARE TOTAL TYPE OF D_QTY;\nBEGIN\n"
    "  SELECT SUM(QTY) FROM SALE WHERE CODE = :C INTO :TOTAL;\n  N = TOTAL;\n  SUSPEND;\nEND^\n"
    "CREATE TRIGGER SALE_BI FOR SALE BEFORE INSERT AS\nDECLARE ONE TYPE OF D_QTY = 1;\nBEGIN\n"
    "  IF (NEW.QTY IS NULL) THEN NEW.QTY = ONE;\nEND^\n"
    "SET TERM ; ^\n"
    "INSERT INTO PRODUCT VALUES ('A-1', 2.50, 10);\n"
    "INSERT INTO PRODUCT VALUES ('B-2', 100.25, 5);\n"
    "INSERT INTO SALE VALUES (1, 'A-1', 3);\nINSERT INTO SALE VALUES (2, 'A-1', NULL);\nCOMMIT;";

// The rows of FirebirdPrices, those of its view and what its procedure
// gives.
const char FirebirdPriceRows[] =
    "SELECT (SELECT LIST(CODE || ':' || PRICE || ':' || QTY) FROM (SELECT * FROM PRODUCT ORDER "
    "BY CODE)) || ';' || (SELECT LIST(ID || ':' || CODE || ':' || QTY) FROM (SELECT * FROM SALE "
    "ORDER BY ID)) || ';' || (SELECT LIST(CODE || '=' || TOTAL) FROM (SELECT * FROM "
    "PRODUCT_VALUE ORDER BY CODE)) || ';' || (SELECT N FROM SOLD('A-1')) FROM RDB$DATABASE";

// What FirebirdPriceRows gives of the rows of FirebirdPrices.
#define FIREBIRD_PRICES "A-1:2.50:10,B-2:100.25:5;1:A-1:3,2:A-1:1;A-1=25.00,B-2=501.25;4"

// Renames a domain, which its columns follow as in the model's editor.
bool DomainRenamed(TDatabaseSchema &Schema, const char *Name, const char *NewName)
{
    // Texts of procedures and triggers that name the domain are not changed by this, so the cases
    // replace the name there. Calls after it in the same Change have to use NewName, which is why
    // a case that also narrows the domain does that first.
    TDomain *domain = Schema.GetDomains()->Find(QString::fromUtf8(Name));
    if (domain)
        domain->SetName(QString::fromUtf8(NewName));
    return domain;
}

// Moves a column of an exact number off its domain onto NUMERIC(Precision,2).
bool OffDomain(TDatabaseSchema &Schema, const char *Table, const char *Field, int Precision)
{
    // The column has to be on a domain to begin with. If the catalog gave none, the case would
    // test a plain change of type, so the helper reports false instead.
    TFieldDefinition *field = FieldOf(Schema, Table, Field);
    if (!field || field->GetPropValue(QStringLiteral("Domain")).isEmpty())
        return false;
    // With the domain gone the column has no type of its own to fall back on in the model, so the
    // type, the digits after the point and the precision are written out below.
    field->SetPropValue(QStringLiteral("Domain"), QString());
    field->SetSQLFieldType(QStringLiteral("NUMERIC"));
    // For NUMERIC, Size holds the digits after the point and Precision all digits, so 2 and 12
    // make NUMERIC(12,2), which is the type of D_PRICE itself, and 2 and 8 make a narrower one.
    field->SetSize(2);
    field->SetPrecision(Precision);
    return true;
}

// Replaces Old by New in the statement of a custom object, such as an
// exception; false when it lacks Old.
bool ReplacedInObject(TDatabaseSchema &Schema, const char *Name, const char *Old, const char *New)
{
    // Exceptions, enumerated types and aggregates are kept in the model as a name with a
    // statement. A case that renames such an object has to change both: the name first, then the
    // old name in the statement, looked up under the new one.
    TCustomObject *object = Schema.GetCustomObjects()->Find(QString::fromUtf8(Name));
    if (!object || !object->GetDefinition().contains(QString::fromUtf8(Old)))
        return false;
    object->SetDefinition(
        QString(object->GetDefinition()).replace(QString::fromUtf8(Old), QString::fromUtf8(New)));
    return true;
}

// Views, routines and an aggregate that read or call each other.
const char PostgreSQLViewCalls[] =
    "CREATE TABLE item (id integer PRIMARY KEY, qty integer);\n"
    "CREATE VIEW item_qty AS SELECT id, qty, qty * 10 AS tens FROM item;\n"
    "CREATE FUNCTION twice(n integer) RETURNS integer LANGUAGE sql IMMUTABLE AS $$ SELECT n * 2 "
    "$$;\n"
    "CREATE VIEW item_twice AS SELECT id, twice(qty) AS two FROM item_qty;\n"
    "CREATE FUNCTION item_sum() RETURNS bigint LANGUAGE sql STABLE AS $$ SELECT sum(two)::bigint "
    "FROM item_twice $$;\n"
    "CREATE FUNCTION add_qty(acc bigint, val integer) RETURNS bigint LANGUAGE sql IMMUTABLE AS $$ "
    "SELECT acc + coalesce(val, 0) $$;\n"
    "CREATE AGGREGATE qty_sum(integer) (SFUNC = add_qty, STYPE = bigint, INITCOND = '0');\n"
    "CREATE VIEW item_total AS SELECT qty_sum(qty) AS total FROM item;\n"
    "INSERT INTO item VALUES (1, 4), (2, 5);";

// The parameter is the name of the view's second column, which one of the cases renames. With
// quantities 4 and 5 the doubled ones are 8 and 10, so item_sum gives 18, the aggregate 4 + 5 = 9
// and the list 1:8,2:10. The query passes through each view and function of the script but the
// column tens.
#define POSTGRESQL_VIEW_CALLS_ROWS(Twice)                                                          \
    "SELECT item_sum() || ';' || (SELECT total FROM item_total) || ';' || (SELECT "                \
    "string_agg(id || ':' || " Twice ", ',' ORDER BY id) FROM item_twice)"

// Adds a view (View) or a routine with its text to the model.
bool AddedWithText(TDatabaseSchema &Schema, bool View, const char *Name, const char *Text)
{
    // The two kinds live in different collections and have no common way to their text, so item
    // and text are picked up in the branches and filled in once after them.
    TSchemaCollectionItem *item = nullptr;
    TStrings *text = nullptr;
    if (View) {
        // The argument true makes the new entry of the table collection a view.
        TTableDefinition *view = Schema.GetTableDefs()->Add(true);
        item = view;
        text = view->GetDefinition();
    } else {
        TStoredProcDefinition *routine = Schema.GetStoredProcs()->Add();
        item = routine;
        text = routine->GetDefinition();
    }
    // The name is given to the model and stands in the text as well, and both have to agree. The
    // cases write the text in the layout PostgreSQL prints it in, so that it can be compared with
    // what the catalog gives back.
    item->SetName(QString::fromUtf8(Name));
    text->SetText(QString::fromUtf8(Text));
    // There is nothing here that can be absent, so the result is true in each case and exists for
    // the helper to be joined with others by &&.
    return true;
}

// Removes a routine of the schema; false when there is none of that name.
bool RoutineRemoved(TDatabaseSchema &Schema, const char *Name)
{
    // Takes the first routine found by the name, so it is meant for names without overloads. Views
    // and triggers that call the routine have to be changed by the same case, or the schema would
    // ask for something the engine can't make.
    TStoredProcDefinition *routine = Schema.GetStoredProcs()->Find(QString::fromUtf8(Name));
    delete routine;
    return routine != nullptr;
}

// A table with a serial key and a trigger that runs a function of another
// name, read by a view and a function.
const char PostgreSQLStamped[] =
    "CREATE TABLE item (id serial PRIMARY KEY, qty integer, note text);\n"
    "CREATE FUNCTION fill_note() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN NEW.note := "
    "coalesce(NEW.note, 'none'); RETURN NEW; END $$;\n"
    "CREATE TRIGGER item_fill BEFORE INSERT ON item FOR EACH ROW EXECUTE FUNCTION fill_note();\n"
    "CREATE VIEW item_note AS SELECT id, note FROM item;\n"
    "CREATE FUNCTION item_count() RETURNS bigint LANGUAGE sql STABLE AS $$ SELECT count(*) FROM "
    "item $$;\n"
    "INSERT INTO item (qty, note) VALUES (4, 'a'), (5, NULL);";

// The tables' rows, the view and the count are read in one query. The script's rows give
// 2;1:4:a,2:5:none;a,none, where none was put in by the trigger when the row was added. Both names
// are parameters, since a case may rename either the table or what reads it.
#define POSTGRESQL_STAMPED_ROWS(Items, Notes)                                                      \
    "SELECT item_count() || ';' || (SELECT string_agg(id || ':' || qty || ':' || note, ',' "       \
    "ORDER BY id) FROM " Items ") || ';' || (SELECT string_agg(note, ',' ORDER BY id) FROM " Notes \
    ")"

// The cases, tried one by one by RunsAndKeepsTheRows. Expected texts are worked out from the rows
// in the scripts, so a change to a script has to be followed through all cases that share it. The
// first half is written by position and the second by member name.
const TDependentChange DependentChanges[] = {
    // Firebird
    {"Firebird", "RenameColumnUsedByViewsTriggerAndProcedure", FirebirdOrders,
     [](TDatabaseSchema &S) {
         // The view takes REMARK AS NOTE, so its own column keeps the name and BIG_NOTES, which
         // reads it, needs no change. The procedure's result is called NOTE too, which is why
         // SELECT NOTE is replaced and not each NOTE in its text.
         return Renamed(S, "ORDERS", "NOTE", "REMARK") &&
                ReplacedIn(S, "BIG_ORDERS", "NOTE FROM", "REMARK AS NOTE FROM") &&
                ReplacedIn(S, "ORDER_NOTES", "SELECT NOTE", "SELECT REMARK") &&
                ReplacedInTrigger(S, "ORDERS", "ORDERS_BI", "NEW.NOTE IS NULL) THEN NEW.NOTE",
                                  "NEW.REMARK IS NULL) THEN NEW.REMARK");
     },
     "SELECT LIST(ID || ':' || REMARK) FROM ORDERS", "1:small,2:big"},
    {"Firebird", "WidenColumnUsedByViewsTriggerAndProcedure", FirebirdOrders,
     [](TDatabaseSchema &S) { return Retyped(S, "ORDERS", "NOTE", "VARCHAR", 40); },
     FirebirdOrderRows, "1=Ann,2=Bob;1:1:3:small,2:2:9:big"},
    {"Firebird", "RenameReferencedColumn", FirebirdOrders,
     [](TDatabaseSchema &S) { return Renamed(S, "CUSTOMER", "ID", "CUSTOMER_NO"); },
     "SELECT LIST(CUSTOMER_NO || '=' || NAME) FROM CUSTOMER", "1=Ann,2=Bob"},
    {"Firebird", "RenameUniqueColumn", FirebirdOrders,
     [](TDatabaseSchema &S) { return Renamed(S, "CUSTOMER", "NAME", "FULL_NAME"); },
     "SELECT LIST(ID || '=' || FULL_NAME) FROM CUSTOMER", "1=Ann,2=Bob"},
    {"Firebird", "RenameReferencingColumnWithCheck", FirebirdOrders,
     [](TDatabaseSchema &S) {
         // Two columns are renamed at once, one in a foreign key and one in a check. The view
         // gives AMOUNT out as QTY but has to use the real name in its condition, where an alias
         // does not count. Of the table's texts the check alone names QTY.
         return Renamed(S, "ORDERS", "CUSTOMER_ID", "BUYER_ID") &&
                Renamed(S, "ORDERS", "QTY", "AMOUNT") &&
                ReplacedIn(S, "BIG_ORDERS", "QTY, NOTE FROM ORDERS WHERE QTY",
                           "AMOUNT AS QTY, NOTE FROM ORDERS WHERE AMOUNT") &&
                ReplacedInCheck(S, "ORDERS", "QTY > 0", "AMOUNT > 0");
     },
     "SELECT LIST(BUYER_ID || ':' || AMOUNT) FROM ORDERS", "1:3,2:9"},
    {"Firebird", "NullableColumnUsedByView", FirebirdOrders,
     [](TDatabaseSchema &S) {
         // NOT NULL goes while the check on the column stays. The two do not conflict, because a
         // check that comes out as unknown for a NULL is passed.
         TFieldDefinition *qty = FieldOf(S, "ORDERS", "QTY");
         if (qty)
             qty->SetRequired(false);
         return qty != nullptr;
     },
     FirebirdOrderRows, "1=Ann,2=Bob;1:1:3:small,2:2:9:big"},
    {"Firebird", "RebuildReferencedTableWithView", FirebirdOrders,
     [](TDatabaseSchema &S) {
         // Two changes that are apart in the model meet in the update: CUSTOMER is rebuilt while
         // ORDERS refers to it, and a view on ORDERS gets a new condition. QTY > 4 still picks
         // order 2 alone, so it is the comparison of the schemas that shows whether the view was
         // changed.
         return Win1252(S, "CUSTOMER", "NAME") && ReplacedIn(S, "BIG_ORDERS", "QTY > 5", "QTY > 4");
     },
     FirebirdOrderRows, "1=Ann,2=Bob;1:1:3:small,2:2:9:big"},
    {"Firebird", "RebuildTableThatViewsTriggerAndProcedureRead", FirebirdOrders,
     [](TDatabaseSchema &S) { return Win1252(S, "ORDERS", "NOTE"); }, FirebirdOrderRows,
     "1=Ann,2=Bob;1:1:3:small,2:2:9:big"},
    {"Firebird", "RenameReferencedTable", FirebirdOrders,
     [](TDatabaseSchema &S) { return TableRenamed(S, "CUSTOMER", "CLIENT"); },
     "SELECT (SELECT LIST(ID || '=' || NAME) FROM CLIENT) || ';' || (SELECT LIST(ID || ':' || "
     "CUSTOMER_ID) FROM ORDERS) FROM RDB$DATABASE",
     "1=Ann,2=Bob;1:1,2:2"},
    {"Firebird", "RenameReferencingTable", FirebirdKeys,
     [](TDatabaseSchema &S) { return TableRenamed(S, "LINES", "ITEMS"); },
     "SELECT (SELECT LIST(ID || NAME) FROM KEYS) || (SELECT LIST(ID || KEY_ID) FROM ITEMS) FROM RDB$DATABASE", "1a71"},
    // A narrowed key column: its table is rebuilt, and the foreign key that
    // references it goes once and comes back once.
    {"Firebird", "NarrowReferencedKey",
     "CREATE TABLE KEYS (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20));\n"
     "CREATE TABLE LINES (ID INTEGER NOT NULL PRIMARY KEY, KEY_ID INTEGER, CONSTRAINT "
     "FK_LINES_KEYS FOREIGN KEY (KEY_ID) REFERENCES KEYS ON UPDATE SET DEFAULT);\n"
     "INSERT INTO KEYS VALUES (1, 'a');\nINSERT INTO LINES VALUES (7, 1);\nCOMMIT;",
     [](TDatabaseSchema &S) { return Retyped(S, "KEYS", "ID", "SMALLINT"); },
     "SELECT (SELECT LIST(ID || NAME) FROM KEYS) || (SELECT LIST(ID || KEY_ID) FROM LINES) FROM "
     "RDB$DATABASE",
     "1a71"},
    // Keys the engine named, which the update finds by their columns.
    {"Firebird", "WidenUnnamedPrimaryKey", FirebirdOrders,
     [](TDatabaseSchema &S) {
         // The fields of a key are one text with semicolons between them. CUSTOMER_ID is NOT NULL
         // in the script, which a column of a primary key has to be.
         TIndexDefinition *key = KeyOf(S, "ORDERS");
         if (key)
             key->SetFields(QStringLiteral("ID;CUSTOMER_ID"));
         return key != nullptr;
     },
     FirebirdOrderRows, "1=Ann,2=Bob;1:1:3:small,2:2:9:big"},
    {"Firebird", "WidenUnnamedUniqueKey", FirebirdOrders,
     [](TDatabaseSchema &S) {
         // Asks for the unique constraint, since CUSTOMER has a primary key as well. ORDERS refers
         // to the primary key, so the constraint on NAME can be exchanged without touching the
         // foreign key.
         TIndexDefinition *key = KeyOf(S, "CUSTOMER", false);
         if (key)
             key->SetFields(QStringLiteral("NAME;ID"));
         return key != nullptr;
     },
     FirebirdOrderRows, "1=Ann,2=Bob;1:1:3:small,2:2:9:big"},
    {"Firebird", "RenameColumnOfComputedColumnChecksAndIndexes", FirebirdItems,
     [](TDatabaseSchema &S) {
         // The old name stands in the computed column, the expression index and the named check,
         // and is replaced in each. ITEM_PRICE_QTY lists its columns by name and not in an
         // expression, and the view reads TOTAL, so neither is changed by hand. As UNIT_PRICE
         // contains PRICE, a second replace of the same text would spoil it.
         return Renamed(S, "ITEM", "PRICE", "UNIT_PRICE") &&
                ReplacedInProp(S, "ITEM", "TOTAL", "ComputeAs", "PRICE", "UNIT_PRICE") &&
                ReplacedInProp(S, "ITEM", "ITEM_DOUBLE", "IndexExpression", "PRICE",
                               "UNIT_PRICE") &&
                ReplacedInCheck(S, "ITEM", "PRICE > 0", "UNIT_PRICE > 0");
     },
     "SELECT LIST(ID || ':' || UNIT_PRICE || ':' || QTY || ':' || TOTAL) FROM ITEM",
     "1:10:2:20,2:5:3:15"},
    {"Firebird", "WidenColumnOfComputedColumnChecksAndIndexes", FirebirdItems,
     [](TDatabaseSchema &S) {
         // Both columns that TOTAL multiplies change their type, so the computed column, two
         // checks, three indexes and the view all stand on columns that are altered. The products
         // 20 and 15 show that TOTAL still works.
         return Retyped(S, "ITEM", "PRICE", "BIGINT") && Retyped(S, "ITEM", "QTY", "BIGINT");
     },
     "SELECT LIST(ID || ':' || PRICE || ':' || QTY || ':' || TOTAL) FROM ITEM",
     "1:10:2:20,2:5:3:15"},
    {"Firebird", "WidenKeyReferencedByTwoTablesAndItself", FirebirdPeople,
     [](TDatabaseSchema &S) { return PeopleKeyRetyped(S, "BIGINT"); }, PeopleRows, "3"},
    {"Firebird", "RenameKeyReferencedByTwoTablesAndItself", FirebirdPeople,
     [](TDatabaseSchema &S) { return Renamed(S, "PERSON", "ID", "PERSON_NO"); },
     "SELECT LIST(PERSON_NO) FROM PERSON", "1,2"},
    {"Firebird", "RequiredWithDefaultOverNulls", FirebirdNullNotes,
     [](TDatabaseSchema &S) { return MadeRequired(S, "NOTE", "REMARK", "'none'"); }, NullNoteRows,
     "2:none:one"},
    // A table rebuilt through a copy keeps the counter of its identity key:
    // the number of the deleted tag 3 is not given again.
    {"Firebird", "RenameTableKeepsIdentityCounter", FirebirdTags,
     [](TDatabaseSchema &S) { return TableRenamed(S, "TAG", "LABEL"); },
     "SELECT LIST(ID || '=' || LABEL) FROM (SELECT * FROM LABEL ORDER BY ID)",
     "1=red,2=blue,4=green", "INSERT INTO LABEL (LABEL) VALUES ('green')"},
    {"Firebird", "RebuildKeepsIdentityCounter", FirebirdTags,
     [](TDatabaseSchema &S) { return Win1252(S, "TAG", "LABEL"); },
     "SELECT LIST(ID || '=' || LABEL) FROM (SELECT * FROM TAG ORDER BY ID)", "1=red,2=blue,4=green",
     "INSERT INTO TAG (LABEL) VALUES ('green')"},
    {"Firebird", "DropTableWithItsViewsAndProcedure", FirebirdOrders,
     [](TDatabaseSchema &S) {
         // The procedure reads ORDERS and has to go along with it. The views are named from the
         // reader to what it reads, and the foreign key to CUSTOMER disappears with the table, so
         // the two customers must still be there.
         delete S.GetStoredProcs()->Find(QStringLiteral("ORDER_NOTES"));
         return Removed(S, {"BIG_NOTES", "BIG_ORDERS", "ORDERS"});
     },
     "SELECT COUNT(*) FROM CUSTOMER", "2"},
    {"Firebird", "RebuildKeepsComments",
     "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOTE VARCHAR(10));\n"
     "COMMENT ON TABLE T IS 'the table';\nCOMMENT ON COLUMN T.NOTE IS 'a note';\n"
     "INSERT INTO T VALUES (1, 'one');\nCOMMIT;",
     [](TDatabaseSchema &S) { return Win1252(S, "T", "NOTE"); },
     "SELECT RDB$DESCRIPTION FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'T' AND "
     "RDB$FIELD_NAME = 'NOTE'",
     "a note"},
    {"Firebird", "DefaultsChangedWhereATriggerNumbersTheRows",
     "CREATE SEQUENCE SEQ_T;\nCREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOTE VARCHAR(10) "
     "DEFAULT 'x');\nSET TERM ^ ;\nCREATE TRIGGER T_BI FOR T BEFORE INSERT AS\nBEGIN\n"
     "  IF (NEW.ID IS NULL) THEN NEW.ID = NEXT VALUE FOR SEQ_T;\nEND^\nSET TERM ; ^\n"
     "INSERT INTO T (NOTE) VALUES ('a');\nINSERT INTO T (NOTE) VALUES ('b');\nCOMMIT;",
     [](TDatabaseSchema &S) {
         // One default is removed and another added on a table whose trigger fills ID. The insert
         // that follows passes NULL for ID on purpose: a default is not used for a NULL that is
         // given, so the trigger draws 3 from the sequence. NOTE is left out and has no default
         // any more, hence 3:-.
         TFieldDefinition *note = FieldOf(S, "T", "NOTE");
         TFieldDefinition *id = FieldOf(S, "T", "ID");
         if (!note || !id)
             return false;
         // An empty expression stands for no default at all.
         note->SetDefaultExpression(QString());
         id->SetDefaultExpression(QStringLiteral("0"));
         return true;
     },
     "SELECT LIST(ID || ':' || COALESCE(NOTE, '-')) FROM (SELECT * FROM T ORDER BY ID)",
     "1:a,2:b,3:-", "INSERT INTO T (ID) VALUES (NULL)"},
    // PostgreSQL
    {"PostgreSQL", "RenameColumnUsedByViews", PostgreSQLOrders,
     [](TDatabaseSchema &S) {
         // The alias keeps the view's column under the name note, so big_notes stays as it is.
         // This is the counterpart of the case further down, where the view's column is renamed
         // along with the table's.
         return Renamed(S, "orders", "note", "remark") &&
                ReplacedIn(S, "big_orders", "note", "remark AS note");
     },
     "SELECT string_agg(id || ':' || remark, ',' ORDER BY id) FROM orders", "1:small,2:big"},
    {"PostgreSQL", "AddColumnWithComment", PostgreSQLOrders,
     [](TDatabaseSchema &S) {
         // PostgreSQL takes a comment in a statement of its own and not within the definition of a
         // column, so the update has to write two statements in the right order. The query finds
         // the column's number by its name, as a comment is stored under that number.
         TTableDefinition *orders = S.FindTable(QStringLiteral("orders"));
         if (!orders)
             return false;
         TFieldDefinition *remark = orders->GetFieldDefs()->Add();
         remark->SetName(QStringLiteral("remark"));
         remark->SetSQLFieldType(QStringLiteral("TEXT"));
         remark->SetDescription(QStringLiteral("what the buyer said"));
         return true;
     },
     "SELECT col_description('orders'::regclass, (SELECT attnum FROM pg_attribute WHERE attrelid "
     "= 'orders'::regclass AND attname = 'remark'))",
     "what the buyer said"},
    // A view renamed in the model, whose text the user leaves as it is, is
    // renamed in place: no view is left under its old name.
    {"PostgreSQL", "RenameViewThatAnotherViewReads", PostgreSQLOrders,
     [](TDatabaseSchema &S) {
         // A view is renamed with the same helper as a table. Only the text of its reader changes,
         // and the query looks for the old name in pg_views, since a view made anew under the new
         // name could leave the old one behind.
         return TableRenamed(S, "big_orders", "large_orders") &&
                ReplacedIn(S, "big_notes", "big_orders", "large_orders");
     },
     "SELECT (SELECT count(*) FROM pg_views WHERE viewname = 'big_orders') || ';' || (SELECT "
     "string_agg(note, ',') FROM big_notes)",
     "0;big"},
    {"PostgreSQL", "RenameColumnAndTheViewColumn", PostgreSQLOrders,
     [](TDatabaseSchema &S) {
         // Without an alias the view's own column becomes remark too, and the second view has to
         // ask for it by that name. PostgreSQL can't rename a column of a view by replacing the
         // view, so both views are affected by what looks like a change to one table.
         return Renamed(S, "orders", "note", "remark") &&
                ReplacedIn(S, "big_orders", "orders.note", "orders.remark") &&
                ReplacedIn(S, "big_notes", "big_orders.note", "big_orders.remark");
     },
     "SELECT string_agg(id || ':' || remark, ',' ORDER BY id) FROM orders", "1:small,2:big"},
    {"PostgreSQL", "WidenColumnUsedByViews", PostgreSQLOrders,
     [](TDatabaseSchema &S) { return Retyped(S, "orders", "note", "VARCHAR", 40); },
     PostgreSQLOrderRows, "1=Ann,2=Bob;1:1:3:small,2:2:9:big"},
    {"PostgreSQL", "DropColumnAViewReads", PostgreSQLOrders,
     [](TDatabaseSchema &S) {
         // The column is taken out of the model together with its index, and the views are
         // rewritten without it.
         TFieldDefinition *note = FieldOf(S, "orders", "note");
         if (!note)
             return false;
         // The index has to be removed while note still exists, because the way to the table's
         // indexes goes through the column.
         delete note->GetTableDef()->GetIndexDefs()->Find(QStringLiteral("orders_note"));
         delete note;
         // Two replacements take one column out of the list: the comma after orders.qty goes first
         // and then orders.note itself. The second view had no other column to read, so it is
         // turned to qty to keep it valid.
         return ReplacedIn(S, "big_orders", "orders.qty,", "orders.qty") &&
                ReplacedIn(S, "big_orders", "orders.note", "") &&
                ReplacedIn(S, "big_notes", "big_orders.note", "big_orders.qty");
     },
     "SELECT string_agg(id || ':' || qty, ',' ORDER BY id) FROM orders", "1:3,2:9"},
    {"PostgreSQL", "RenameReferencedTable", PostgreSQLOrders,
     [](TDatabaseSchema &S) { return TableRenamed(S, "customer", "client"); },
     "SELECT (SELECT string_agg(id || '=' || name, ',' ORDER BY id) FROM client) || ';' || "
     "(SELECT string_agg(id || ':' || customer_id, ',' ORDER BY id) FROM orders)",
     "1=Ann,2=Bob;1:1,2:2", nullptr, "DROP CONSTRAINT"},
    {"PostgreSQL", "RenameReferencingTable", PostgreSQLKeys,
     [](TDatabaseSchema &S) { return TableRenamed(S, "lines", "items"); },
     "SELECT (SELECT string_agg(id || name, ',') FROM keys) || (SELECT string_agg(id || '' || key_id, ',') FROM items)", "1a71"},
    {"PostgreSQL", "TypeOfReferencedKey", PostgreSQLOrders,
     [](TDatabaseSchema &S) {
         // The key and the column that refers to it change together. Both are in use by the
         // foreign key while their types are altered, and the rows must still fit each other
         // afterwards.
         return Retyped(S, "customer", "id", "BIGINT") &&
                Retyped(S, "orders", "customer_id", "BIGINT");
     },
     PostgreSQLOrderRows, "1=Ann,2=Bob;1:1:3:small,2:2:9:big"},
    {"PostgreSQL", "EnumGivenAValueUnderAColumn",
     "CREATE TYPE state AS ENUM ('open', 'closed');\n"
     "CREATE TABLE ticket (id integer PRIMARY KEY, state state NOT NULL DEFAULT 'open');\n"
     "INSERT INTO ticket VALUES (1, 'open'), (2, 'closed');",
     [](TDatabaseSchema &S) {
         // Finds the type by its name, which is also the name of the column that uses it.
         TCustomObject *state = S.GetCustomObjects()->Find(QStringLiteral("state"));
         if (!state || !state->GetDefinition().contains(QLatin1String("'closed'")))
             return false;
         // The new value goes between the two others and not at the end. The order of values is
         // part of an enumerated type, since it decides how rows are sorted, so the update has to
         // put the value in its place.
         state->SetDefinition(QString(state->GetDefinition())
                                  .replace(QStringLiteral("'closed'"),
                                           QStringLiteral("'waiting', 'closed'")));
         return true;
     },
     "SELECT string_agg(id || ':' || state, ',' ORDER BY id) FROM ticket", "1:open,2:closed"},
    {"PostgreSQL", "EnumValueRenamed", PostgreSQLTickets,
     [](TDatabaseSchema &S) {
         // One value differs at the same place in a list of the same length, which is read as a
         // rename. Rows that held closed must hold done afterwards, in the plain column as well as
         // within the array: 2:done:{open,done}.
         return EnumValuesChanged(S, "state", "'open', 'waiting', 'closed'",
                                  "'open', 'waiting', 'done'");
     },
     PostgreSQLTicketRows, "1:open:{open},2:done:{open,done};1"},
    {"PostgreSQL", "EnumValueRemoved", PostgreSQLTickets,
     [](TDatabaseSchema &S) {
         // The value taken away is held by no row, so the change can be made. The default, the
         // check, the array column, the view and the function all use the type and have to come
         // through with it.
         return EnumValuesChanged(S, "state", "'open', 'waiting', 'closed'", "'open', 'closed'");
     },
     PostgreSQLTicketRows, "1:open:{open},2:closed:{open,closed};1"},
    {"PostgreSQL", "EnumValuesReordered", PostgreSQLTickets,
     [](TDatabaseSchema &S) {
         // The same three values in another order. The query sorts by state, so the new order
         // shows in the answer: ticket 2, which is closed, now comes before ticket 1, which is
         // open.
         return EnumValuesChanged(S, "state", "'open', 'waiting', 'closed'",
                                  "'closed', 'waiting', 'open'");
     },
     PostgreSQLTicketRows, "2:closed:{open,closed},1:open:{open};1"},
    {"PostgreSQL", "EnumValueRemovedAndAnotherAdded", PostgreSQLTickets,
     [](TDatabaseSchema &S) {
         // The lists are of equal length, yet nothing was renamed. If values were paired by their
         // place, open would turn into new and waiting into open. The expected rows, still open
         // and closed, show that a value present in both lists stays itself.
         return EnumValuesChanged(S, "state", "'open', 'waiting', 'closed'",
                                  "'new', 'open', 'closed'");
     },
     PostgreSQLTicketRows, "1:open:{open},2:closed:{open,closed};1"},
    // Renamed, the type keeps its values and the columns their rows; with
    // its values changed as well, it is renamed first.
    // Renamed in place, the type needs no new type for its columns: their
    // tables are not rewritten.
    {"PostgreSQL", "EnumTypeRenamed", PostgreSQLTickets,
     [](TDatabaseSchema &S) { return TicketStateRenamed(S); }, PostgreSQLTicketRows,
     "1:open:{open},2:closed:{open,closed};1", nullptr, "ALTER TABLE"},
    {"PostgreSQL", "EnumTypeRenamedAndGivenAValue", PostgreSQLTickets,
     [](TDatabaseSchema &S) { return TicketStateRenamed(S, "'new', 'open', 'waiting', 'closed'"); },
     PostgreSQLTicketRows, "1:open:{open},2:closed:{open,closed};1", nullptr, "ALTER TABLE"},
    {"PostgreSQL", "EnumTypeRenamedAndValueRenamed", PostgreSQLTickets,
     [](TDatabaseSchema &S) { return TicketStateRenamed(S, "'open', 'waiting', 'done'"); },
     PostgreSQLTicketRows, "1:open:{open},2:done:{open,done};1", nullptr, "ALTER TABLE"},
    {"PostgreSQL", "EnumTypeRenamedAndValueRemoved", PostgreSQLTickets,
     [](TDatabaseSchema &S) { return TicketStateRenamed(S, "'open', 'closed'"); },
     PostgreSQLTicketRows, "1:open:{open},2:closed:{open,closed};1"},
    {"PostgreSQL", "DomainRenamed", PostgreSQLCodes,
     [](TDatabaseSchema &S) {
         // The columns are not touched here: they refer to the domain, and the catalog shows them
         // under its new name. The query joins the distinct types of both columns, so a single
         // label means that the two of them followed.
         TDomain *code = S.GetDomains()->Find(QStringLiteral("code"));
         if (code)
             code->SetName(QStringLiteral("label"));
         return code != nullptr;
     },
     "SELECT (SELECT string_agg(DISTINCT format_type(atttypid, atttypmod), ',') FROM "
     "pg_attribute WHERE attrelid IN ('item'::regclass, 'stock'::regclass) AND attname IN "
     "('code', 'place')) || ';' || (SELECT string_agg(concat_ws(':', code, place, qty), ',' "
     "ORDER BY code) FROM item_stock)",
     "label;A-1:shelf:5,B-2:bin:7", nullptr, "ALTER TABLE"},
    {"PostgreSQL", "WidenDomainUnderAnotherDomain", PostgreSQLNestedCodes,
     [](TDatabaseSchema &S) { return DomainRetyped(S, "code", "VARCHAR", 20); },
     "SELECT (SELECT string_agg(concat_ws(':', id, code), ',' ORDER BY id) FROM part) || ';' || "
     "(SELECT string_agg(concat_ws(':', part_id, short), ',' ORDER BY part_id) FROM short_label) "
     "|| ';' || short_of('ABCDEF')",
     "1:A-1,2:B-2;1:a,2:b;ABCD"},
    {"PostgreSQL", "WidenDomainOfColumnsAViewReads", PostgreSQLCodes,
     [](TDatabaseSchema &S) { return DomainRetyped(S, "code", "VARCHAR", 20); }, PostgreSQLCodeRows,
     "1:A-1:bolt,2:B-2:nut;A-1:shelf:5,B-2:bin:7"},
    {"PostgreSQL", "RenameAndWidenDomainOfColumnsAViewReads", PostgreSQLCodes,
     [](TDatabaseSchema &S) {
         // Renamed first, so DomainRetyped has to look for label. The update meets a domain with a
         // new name and a new length at once and must not take it for another domain.
         TDomain *code = S.GetDomains()->Find(QStringLiteral("code"));
         if (code)
             code->SetName(QStringLiteral("label"));
         return code && DomainRetyped(S, "label", "VARCHAR", 20);
     },
     PostgreSQLCodeRows, "1:A-1:bolt,2:B-2:nut;A-1:shelf:5,B-2:bin:7"},
    {"PostgreSQL", "DefaultAndNotNullOfDomain", PostgreSQLCodes,
     [](TDatabaseSchema &S) {
         // Gives the domain a default and takes NOT NULL away, while its check has to stay. The
         // query reads all three from the catalog. In its answer num:f has two parts and not
         // three, because concat_ws leaves out the default that num does not have.
         TDomain *code = S.GetDomains()->Find(QStringLiteral("code"));
         if (!code)
             return false;
         code->SetPropValue(QStringLiteral("DefaultExpression"), QStringLiteral("'X-0'"));
         // An empty value is the other way to say not required, besides False, which the next case
         // uses.
         code->SetPropValue(QStringLiteral("Required"), QString());
         // The columns of the domain follow it, as in the model's editor; an
         // empty value is not copied.
         S.ApplyDomains();
         for (TFieldDefinition *column : {FieldOf(S, "item", "code"), FieldOf(S, "stock", "place")})
             if (column)
                 column->SetRequired(false);
         return true;
     },
     "SELECT (SELECT string_agg(concat_ws(':', typname, typdefault, typnotnull), ',' ORDER BY "
     "typname) FROM pg_type WHERE typname IN ('code', 'num')) || ';' || (SELECT "
     "pg_get_constraintdef(c.oid) FROM pg_constraint c JOIN pg_type t ON t.oid = c.contypid "
     "WHERE t.typname = 'code') || ';' || (SELECT string_agg(code, ',' ORDER BY code) FROM "
     "item_stock)",
     "code:'X-0'::character varying:f,num:f;CHECK (((VALUE)::text <> ''::text));A-1,B-2"},
    // NOT NULL turned off as in the model's editor, the columns following.
    {"PostgreSQL", "NotNullOfDomainOff", PostgreSQLCodes,
     [](TDatabaseSchema &S) {
         // The value False is written out here. ApplyDomains can copy it to the columns, which an
         // empty value would not do, so no loop over the columns is needed.
         TDomain *code = S.GetDomains()->Find(QStringLiteral("code"));
         if (code)
             code->SetPropValue(QStringLiteral("Required"), QStringLiteral("False"));
         S.ApplyDomains();
         return code != nullptr;
     },
     "SELECT (SELECT typnotnull FROM pg_type WHERE typname = 'code') || ';' || (SELECT "
     "string_agg(code, ',' ORDER BY code) FROM item_stock)",
     "false;A-1,B-2"},
    {"PostgreSQL", "CheckOfDomainOfColumnsAViewReads", PostgreSQLCodes,
     [](TDatabaseSchema &S) {
         // The condition is written with the parentheses and the cast that PostgreSQL adds itself,
         // so that the model and the catalog agree afterwards. All values in the rows are longer
         // than one character and pass the new check.
         TDomain *code = S.GetDomains()->Find(QStringLiteral("code"));
         if (code)
             code->SetPropValue(QStringLiteral("Check"), QStringLiteral("length((VALUE)::text) > 1"));
         return code != nullptr;
     },
     "SELECT (SELECT pg_get_constraintdef(c.oid) FROM pg_constraint c JOIN pg_type t ON t.oid = "
     "c.contypid WHERE t.typname = 'code') || ';' || (SELECT string_agg(concat_ws(':', code, "
     "place, qty), ',' ORDER BY code) FROM item_stock)",
     "CHECK ((length((VALUE)::text) > 1));A-1:shelf:5,B-2:bin:7"},
    {"PostgreSQL", "DomainOfKeyAndForeignKeyToBigint", PostgreSQLCodes,
     [](TDatabaseSchema &S) { return DomainRetyped(S, "num", "BIGINT"); }, PostgreSQLCodeRows,
     "1:A-1:bolt,2:B-2:nut;A-1:shelf:5,B-2:bin:7"},
    {"PostgreSQL", "RenameColumnOfGeneratedColumnChecksAndIndexes", PostgreSQLItems,
     [](TDatabaseSchema &S) {
         // The generated column, the expression index and the check on price hold the name in a
         // text, and the index on price DESC, qty refers to the column itself. In a single replace
         // per text unit_price is safe from being changed twice.
         return Renamed(S, "item", "price", "unit_price") &&
                ReplacedInProp(S, "item", "total", "ComputeAs", "price", "unit_price") &&
                ReplacedInProp(S, "item", "item_double", "IndexExpression", "price",
                               "unit_price") &&
                ReplacedInCheck(S, "item", "price > 0", "unit_price > 0");
     },
     "SELECT string_agg(concat_ws(':', id, unit_price, qty, total), ',' ORDER BY id) FROM item",
     "1:10:2:20,2:5:3:15"},
    {"PostgreSQL", "WidenColumnOfGeneratedColumnChecksAndIndexes", PostgreSQLItems,
     [](TDatabaseSchema &S) {
         // Both factors of the generated column are widened, so total can't simply stay in place
         // while they change. The query also reads the comment on total, which would be lost if
         // the column were made again without it.
         return Retyped(S, "item", "price", "BIGINT") && Retyped(S, "item", "qty", "BIGINT");
     },
     "SELECT string_agg(concat_ws(':', id, price, qty, total), ',' ORDER BY id) || ';' || "
     "(SELECT col_description(attrelid, attnum) FROM pg_attribute WHERE attrelid = "
     "'item'::regclass AND attname = 'total') FROM item",
     "1:10:2:20,2:5:3:15;price times quantity"},
    {"PostgreSQL", "WidenKeyReferencedByTwoTablesAndItself", PostgreSQLPeople,
     [](TDatabaseSchema &S) { return PeopleKeyRetyped(S, "BIGINT"); }, PeopleRows, "3"},
    {"PostgreSQL", "RenameKeyReferencedByTwoTablesAndItself", PostgreSQLPeople,
     [](TDatabaseSchema &S) { return Renamed(S, "person", "id", "person_no"); },
     "SELECT string_agg(person_no::text, ',' ORDER BY person_no) FROM person", "1,2"},
    {"PostgreSQL", "RequiredWithDefaultOverNulls", NullNotes,
     [](TDatabaseSchema &S) { return MadeRequired(S, "note", "remark", "'none'"); }, NullNoteRows,
     "2:none:one"},
    // A serial column keeps its sequence, which is named after the table
    // and the column, through renames of either, and its counter with it.
    {"PostgreSQL", "RenameTableAndColumnKeepSerialCounter", PostgreSQLTags,
     [](TDatabaseSchema &S) {
         // The column is looked up under colour, because the table has its new name by then. Both
         // names that the sequence is called after change in one update, and the next tag must
         // still get 4.
         return TableRenamed(S, "tag", "colour") && Renamed(S, "colour", "id", "colour_no");
     },
     "SELECT string_agg(colour_no || '=' || label, ',' ORDER BY colour_no) FROM colour",
     "1=red,2=blue,4=green", "INSERT INTO colour (label) VALUES ('green')"},
    {"PostgreSQL", "RenameTableKeepsSerialCounter", PostgreSQLTags,
     [](TDatabaseSchema &S) { return TableRenamed(S, "tag", "colour"); },
     "SELECT string_agg(id || '=' || label, ',' ORDER BY id) FROM colour", "1=red,2=blue,4=green",
     "INSERT INTO colour (label) VALUES ('green')"},
    {"PostgreSQL", "RenameColumnKeepsSerialCounter", PostgreSQLTags,
     [](TDatabaseSchema &S) { return Renamed(S, "tag", "id", "tag_no"); },
     "SELECT string_agg(tag_no || '=' || label, ',' ORDER BY tag_no) FROM tag",
     "1=red,2=blue,4=green", "INSERT INTO tag (label) VALUES ('green')"},
    // A table that moves to another schema takes its rows, keys and indexes
    // along; the view that names it follows.
    {"PostgreSQL", "MoveTableToAnotherSchema", PostgreSQLSales,
     [](TDatabaseSchema &S) {
         // A name without a schema means the default one, so the table goes from sales to public.
         // Replacing sales.orders in the view leaves a column written as orders.note valid, as the
         // name of the table itself does not change.
         return TableRenamed(S, "sales.orders", "orders") &&
                ReplacedIn(S, "order_notes", "sales.orders", "orders");
     },
     "SELECT string_agg(id || ':' || note, ',') FROM public.orders", "1:one"},
    {"PostgreSQL", "MoveAndRenameTable", PostgreSQLSales,
     [](TDatabaseSchema &S) {
         // The script makes no schema called archive, so the update has to create it before the
         // table can move there. The view needs two replacements, the table after FROM and the
         // name in front of the column, because the table's own name changes as well.
         return TableRenamed(S, "sales.orders", "archive.old_orders") &&
                ReplacedIn(S, "order_notes", "sales.orders", "archive.old_orders") &&
                ReplacedIn(S, "order_notes", "SELECT orders.", "SELECT old_orders.");
     },
     "SELECT string_agg(note, ',') FROM order_notes", "one"},
    // A foreign key follows the table it references into another schema, or
    // under its new name, without being dropped and added again.
    {"PostgreSQL", "MoveReferencedTableToAnotherSchema", PostgreSQLClients,
     [](TDatabaseSchema &S) { return TableRenamed(S, "sales.client", "crm.client"); },
     POSTGRESQL_CLIENT_ROWS("crm.client", "orders"), "1Ann;7:1", nullptr,
     "DROP CONSTRAINT"},
    {"PostgreSQL", "MoveAndRenameReferencedTable", PostgreSQLClients,
     [](TDatabaseSchema &S) { return TableRenamed(S, "sales.client", "crm.customer"); },
     POSTGRESQL_CLIENT_ROWS("crm.customer", "orders"), "1Ann;7:1", nullptr,
     "DROP CONSTRAINT"},
    {"PostgreSQL", "RenameReferencedTableOfAnotherSchema", PostgreSQLClients,
     [](TDatabaseSchema &S) { return TableRenamed(S, "sales.client", "sales.customer"); },
     POSTGRESQL_CLIENT_ROWS("sales.customer", "orders"), "1Ann;7:1", nullptr,
     "DROP CONSTRAINT"},
    {"PostgreSQL", "MoveReferencedTableToTheDefaultSchema", PostgreSQLClients,
     [](TDatabaseSchema &S) { return TableRenamed(S, "sales.client", "client"); },
     POSTGRESQL_CLIENT_ROWS("public.client", "orders"), "1Ann;7:1", nullptr,
     "DROP CONSTRAINT"},
    {"PostgreSQL", "MoveReferencingTableToAnotherSchema", PostgreSQLClients,
     [](TDatabaseSchema &S) { return TableRenamed(S, "orders", "sales.orders"); },
     POSTGRESQL_CLIENT_ROWS("sales.client", "sales.orders"), "1Ann;7:1", nullptr,
     "DROP CONSTRAINT"},
    // A table that references itself keeps its foreign key through a rename
    // or a move: the key stays, and reads back as the model has it.
    {"PostgreSQL", "RenameSelfReferencingTable", PostgreSQLPeople,
     [](TDatabaseSchema &S) { return TableRenamed(S, "person", "human"); },
     "SELECT string_agg(id || ':' || coalesce(parent_id::text, '-'), ',' ORDER BY id) FROM human",
     "1:-,2:1", nullptr, "DROP CONSTRAINT"},
    {"PostgreSQL", "MoveSelfReferencingTableToAnotherSchema",
     "CREATE SCHEMA sales;\nCREATE TABLE sales.person (id integer PRIMARY KEY, parent_id integer "
     "REFERENCES sales.person);\nINSERT INTO sales.person VALUES (1, NULL), (2, 1);",
     [](TDatabaseSchema &S) { return TableRenamed(S, "sales.person", "crm.person"); },
     "SELECT string_agg(id || ':' || coalesce(parent_id::text, '-'), ',' ORDER BY id) FROM "
     "crm.person",
     "1:-,2:1", nullptr, "DROP CONSTRAINT"},
    // A column keeps its collation through a change of its type, and a view
    // that reads it sorts as before.
    {"PostgreSQL", "WidenColumnWithCollation", PostgreSQLCollated,
     [](TDatabaseSchema &S) { return Retyped(S, "word", "spelling", "VARCHAR", 20); },
     PostgreSQLCollatedRows, "C;B,a,b"},
    {"PostgreSQL", "CollationOfColumnChanged", PostgreSQLCollated,
     [](TDatabaseSchema &S) {
         // The names are quoted as they are in the model, since C and POSIX are capitals. Both
         // sort alike, so B,a,b stays and the name of the collation is what tells the change.
         return ReplacedInProp(S, "word", "spelling", "Collation", "\"C\"", "\"POSIX\"");
     },
     PostgreSQLCollatedRows, "POSIX;B,a,b"},
    {"PostgreSQL", "DropTableWithItsViews", PostgreSQLOrders,
     [](TDatabaseSchema &S) {
         // Reader before what it reads: big_notes, big_orders, then the table. The trigger goes
         // with orders and customer keeps its two rows.
         return Removed(S, {"big_notes", "big_orders", "orders"});
     },
     "SELECT COUNT(*) FROM customer", "2"},
    {"PostgreSQL", "DefaultMovedToAnotherSequence",
     "CREATE SEQUENCE s1;\nCREATE SEQUENCE s2 START WITH 100;\nCREATE TABLE t (id integer "
     "DEFAULT nextval('s1') PRIMARY KEY, note text);\nINSERT INTO t (note) VALUES ('a'), ('b');",
     [](TDatabaseSchema &S) {
         // The default has to name the other sequence before the first one can go, since
         // PostgreSQL does not drop a sequence that a default still uses.
         TFieldDefinition *id = FieldOf(S, "t", "id");
         // The catalog writes the default with casts around the name, so the test is for s1 within
         // the text and not for the whole text.
         if (!id || !id->GetDefaultExpression().contains(QLatin1String("s1")))
             return false;
         id->SetDefaultExpression(QString(id->GetDefaultExpression()).replace("s1", "s2"));
         // Removed in the model in the same change. As s2 starts at 100, the row added afterwards
         // gets 100, while the two old rows keep 1 and 2.
         delete S.GetSequences()->Find(QStringLiteral("s1"));
         return true;
     },
     "SELECT string_agg(id || ':' || note, ',' ORDER BY id) FROM t", "1:a,2:b,100:c",
     "INSERT INTO t (note) VALUES ('c')"},
    // SQLite
    {"SQLite", "RebuildReferencedTable", SQLiteOrders,
     [](TDatabaseSchema &S) { return Retyped(S, "customer", "name", "VARCHAR", 40); },
     SQLiteOrderRows, "1=Ann,2=Bob;1:1:3:small,2:2:9:big"},
    // The rebuilt table keeps its AUTOINCREMENT counter: the number of the
    // deleted customer 3 is not given again.
    {"SQLite", "RebuildKeepsAutoincrementCounter", SQLiteOrders,
     [](TDatabaseSchema &S) { return Retyped(S, "customer", "name", "VARCHAR", 40); },
     "SELECT max(id) FROM customer", "4", "INSERT INTO customer (name) VALUES ('Dee')"},
    {"SQLite", "RenameAndRebuildKeepsAutoincrementCounter",
     "CREATE TABLE tag (id INTEGER PRIMARY KEY AUTOINCREMENT, label VARCHAR(20) NOT NULL);\n"
     "INSERT INTO tag VALUES (1, 'red'), (2, 'blue'), (3, 'gray');\n"
     "DELETE FROM tag WHERE id = 3;",
     [](TDatabaseSchema &S) {
         // The table becomes label and has a column label as well, so a text that replaced one
         // name by the other without looking would hit both. The column is then found under the
         // table's new name.
         TTableDefinition *tag = S.FindTable(QStringLiteral("tag"));
         if (tag)
             tag->SetName(QStringLiteral("label"));
         return tag && Retyped(S, "label", "label", "VARCHAR", 40);
     },
     "SELECT group_concat(id || '=' || label, ',') FROM (SELECT * FROM label ORDER BY id)",
     "1=red,2=blue,4=green", "INSERT INTO label (label) VALUES ('green')"},
    {"SQLite", "RenameAndRebuildReferencedTable", SQLiteOrders,
     [](TDatabaseSchema &S) {
         // Two changes that SQLite makes in different ways: the name with a rename and the type
         // with a new table. The foreign key of orders has to point to client after both, and no
         // order may be lost to its ON DELETE CASCADE.
         return TableRenamed(S, "customer", "client") && Retyped(S, "client", "name", "VARCHAR", 40);
     },
     SQLiteClientOrderRows, "1=Ann,2=Bob;1:1:3:small,2:2:9:big"},
    // The keys declared without a name keep being the tables' keys under
    // the new name, which the engine writes into the table that refers to
    // it: renaming the table is all the update does.
    {"SQLite", "RenameReferencedTable", SQLiteOrders,
     [](TDatabaseSchema &S) { return TableRenamed(S, "customer", "client"); },
     SQLiteClientOrderRows, "1=Ann,2=Bob;1:1:3:small,2:2:9:big", nullptr,
     "DROP TABLE \"orders\""},
    // The foreign key declared without a name stays the same key under the
    // table's new name: renaming the table is all the update does.
    {"SQLite", "RenameReferencingTable", SQLiteKeys,
     [](TDatabaseSchema &S) { return TableRenamed(S, "lines", "items"); },
     "SELECT (SELECT group_concat(id || name) FROM keys) || (SELECT group_concat(id || key_id) FROM items)", "1a71",
     nullptr, "DROP TABLE \"lines\""},
    {"SQLite", "RebuildTableWithViewsAndTrigger", SQLiteOrders,
     [](TDatabaseSchema &S) { return Retyped(S, "orders", "note", "VARCHAR", 40); },
     SQLiteOrderRows, "1=Ann,2=Bob;1:1:3:small,2:2:9:big"},
    {"SQLite", "RenameColumnUsedByViews", SQLiteOrders,
     [](TDatabaseSchema &S) {
         // The trigger is called orders_note, so a plain replace of note would change its name
         // too. NEW.note and SET note are replaced separately for that reason. The view keeps its
         // column name with an alias, as in the other engines.
         return Renamed(S, "orders", "note", "remark") &&
                ReplacedIn(S, "big_orders", "note", "remark AS note") &&
                ReplacedInTrigger(S, "orders", "orders_note", "NEW.note", "NEW.remark") &&
                ReplacedInTrigger(S, "orders", "orders_note", "SET note", "SET remark");
     },
     "SELECT group_concat(id || ':' || remark, ',') FROM (SELECT * FROM orders ORDER BY id)",
     "1:small,2:big"},
    {"SQLite", "AddTriggerToView", SQLiteViewTrigger,
     [](TDatabaseSchema &S) {
         // The trigger is added to a view, and the view itself stays as it is. The statement is
         // given without a semicolon after END. An update through the view then reaches t and
         // turns 1:2 into 1:7.
         return TriggerAdded(S, "v", "v_upd",
                             "CREATE TRIGGER v_upd INSTEAD OF UPDATE ON v BEGIN UPDATE t SET b = "
                             "NEW.b WHERE a = OLD.a; END");
     },
     SQLiteViewTriggerRows, "1:7", "UPDATE v SET b = 7 WHERE a = 1"},
    {"SQLite", "ChangeTriggerOnView", SQLiteViewTrigger,
     [](TDatabaseSchema &S) {
         // Both the column list and the values are in the replaced text, so they can't get out of
         // step. A row inserted through the view now has 9 as its b.
         return ReplacedInTrigger(S, "v", "v_ins", "(a) VALUES (NEW.a)", "(a, b) VALUES (NEW.a, 9)");
     },
     SQLiteViewTriggerRows, "1:2,5:9", "INSERT INTO v (a) VALUES (5)"},
    {"SQLite", "RemoveTriggerFromView", SQLiteViewTrigger,
     [](TDatabaseSchema &S) { return TriggerRemoved(S, "v", "v_ins"); },
     "SELECT count(*) FROM sqlite_master WHERE type = 'trigger'", "0"},
    {"SQLite", "RenameColumnOfGeneratedColumnChecksAndIndexes", SQLiteItems,
     [](TDatabaseSchema &S) {
         // The same changes as for the other two engines, with the names as SQLite keeps them.
         // SQLite can rename a column in place and rewrites what refers to it, so the update has
         // to agree with texts the engine has changed itself.
         return Renamed(S, "item", "price", "unit_price") &&
                ReplacedInProp(S, "item", "total", "ComputeAs", "price", "unit_price") &&
                ReplacedInProp(S, "item", "item_double", "IndexExpression", "price",
                               "unit_price") &&
                ReplacedInCheck(S, "item", "price > 0", "unit_price > 0");
     },
     "SELECT group_concat(id || ':' || unit_price || ':' || qty || ':' || total, ',') FROM (SELECT "
     "* FROM item ORDER BY id)",
     "1:10:2:20,2:5:3:15"},
    {"SQLite", "RebuildTableWithGeneratedColumnChecksAndIndexes", SQLiteItems,
     [](TDatabaseSchema &S) {
         // Changing the types takes a new table with the rows copied over. The generated column,
         // both checks, the unique index with its descending column and the index on an expression
         // all have to be made again with it.
         return Retyped(S, "item", "price", "BIGINT") && Retyped(S, "item", "qty", "BIGINT");
     },
     "SELECT group_concat(id || ':' || price || ':' || qty || ':' || total, ',') FROM (SELECT * "
     "FROM item ORDER BY id)",
     "1:10:2:20,2:5:3:15"},
    {"SQLite", "RebuildKeyReferencedByTwoTablesAndItself", SQLitePeople,
     [](TDatabaseSchema &S) { return PeopleKeyRetyped(S, "BIGINT"); }, PeopleRows, "3"},
    // Renaming the key column renames it in the foreign keys that
    // reference it too: no table is rebuilt.
    {"SQLite", "RenameKeyReferencedByTwoTablesAndItself", SQLitePeople,
     [](TDatabaseSchema &S) { return Renamed(S, "person", "id", "person_no"); },
     "SELECT (SELECT count(*) FROM person p JOIN person q ON q.person_no = p.parent_id) + (SELECT "
     "count(*) FROM orders o JOIN person p ON p.person_no = o.person_id) + (SELECT count(*) FROM "
     "invoice i JOIN person p ON p.person_no = i.person_id)",
     "3", nullptr, "DROP TABLE"},
    {"SQLite", "RequiredWithDefaultOverNulls", NullNotes,
     [](TDatabaseSchema &S) { return MadeRequired(S, "note", "remark", "'none'"); }, NullNoteRows,
     "2:none:one"},
    {"SQLite", "DropTableWithItsViews", SQLiteOrders,
     [](TDatabaseSchema &S) {
         // The views are removed from the model together with the table they read. The trigger and
         // the index belong to orders and are not named here.
         return Removed(S, {"big_notes", "big_orders", "orders"});
     },
     "SELECT COUNT(*) FROM customer", "2"},
    {"SQLite", "DefaultDroppedWhereATriggerFillsIt",
     "CREATE TABLE t (id INTEGER PRIMARY KEY, note VARCHAR(10) DEFAULT 'x');\n"
     "CREATE TRIGGER t_fill AFTER INSERT ON t FOR EACH ROW WHEN NEW.note IS NULL BEGIN UPDATE t "
     "SET note = 'none' WHERE id = NEW.id; END;\nINSERT INTO t (note) VALUES ('a'), ('b');",
     [](TDatabaseSchema &S) {
         // Two things could fill a note that is left out, the default and the trigger. With the
         // default gone the new row starts with NULL, the trigger sees it and writes none. Had the
         // default survived, the answer would end in 3:x.
         TFieldDefinition *note = FieldOf(S, "t", "note");
         if (note)
             note->SetDefaultExpression(QString());
         return note != nullptr;
     },
     "SELECT group_concat(id || ':' || note, ',') FROM (SELECT * FROM t ORDER BY id)",
     "1:a,2:b,3:none", "INSERT INTO t (id) VALUES (3)"},
    // Routines and triggers renamed in the model, whose texts the user
    // leaves as they are but where they call a renamed routine: each keeps
    // working under its new name and none is left under its old one.
    {.Engine = "Firebird", .Name = "RenameProcedureThatAnotherCalls", .Script = FirebirdRoutines,
     .Change =
         [](TDatabaseSchema &S) {
             // The caller is changed by FROM ITEM_TOTAL, so the result parameter TOTAL in the same
             // text is left alone. ITEM_TOTAL is called by a procedure, which has to be changed
             // before the old name can go.
             return RoutineRenamed(S, "ITEM_TOTAL", "ITEM_SUM") &&
                    ReplacedIn(S, "ITEM_REPORT", "FROM ITEM_TOTAL", "FROM ITEM_SUM");
         },
     .Query = FIREBIRD_ROUTINE_ROWS("ITEM"), .Found = "10;1:2,2:3"},
    {.Engine = "Firebird", .Name = "RenameFunctionThatAProcedureCalls", .Script = FirebirdRoutines,
     .Change =
         [](TDatabaseSchema &S) {
             // The parenthesis in DOUBLED( limits the replace to the call. The report then gives
             // TWICE of 2 + 3, which is still 10.
             return RoutineRenamed(S, "DOUBLED", "TWICE") &&
                    ReplacedIn(S, "ITEM_REPORT", "DOUBLED(", "TWICE(");
         },
     .Query = FIREBIRD_ROUTINE_ROWS("ITEM"), .Found = "10;1:2,2:3"},
    {.Engine = "Firebird", .Name = "RenameTrigger", .Script = FirebirdRoutines,
     .Change = [](TDatabaseSchema &S) { return TriggerRenamed(S, "ITEM", "ITEM_BI", "ITEM_FILL"); },
     .Query = FIREBIRD_ROUTINE_ROWS("ITEM"), .Found = "10;1:2,2:3,3:0",
     .Then = "INSERT INTO ITEM (ID) VALUES (3)"},
    {.Engine = "Firebird", .Name = "RenameTableWithTriggerAndProcedure", .Script = FirebirdRoutines,
     .Change =
         [](TDatabaseSchema &S) {
             // The blank after ITEM keeps the match to the table's name and away from longer names
             // that begin with it. The trigger works on NEW alone and does not name the table in
             // its body, so its text is not changed here.
             return TableRenamed(S, "ITEM", "STOCK") &&
                    ReplacedIn(S, "ITEM_TOTAL", "FROM ITEM ", "FROM STOCK ");
         },
     .Query = FIREBIRD_ROUTINE_ROWS("STOCK"), .Found = "10;1:2,2:3,3:0",
     .Then = "INSERT INTO STOCK (ID) VALUES (3)"},
    {.Engine = "PostgreSQL", .Name = "RenameFunctionOfAnotherSchemaThatAnotherCalls",
     .Script = PostgreSQLRoutines,
     .Change =
         [](TDatabaseSchema &S) {
             // Both names carry the schema, so the function stays in sales and changes its name
             // alone. The call is changed in the text of item_total, the only function of the
             // script that uses it.
             return RoutineRenamed(S, "sales.doubled", "sales.twice") &&
                    ReplacedIn(S, "item_total", "sales.doubled(", "sales.twice(");
         },
     .Query = POSTGRESQL_ROUTINE_ROWS("item"), .Found = "10;1:2,2:3", .Unwritten = "DROP ROUTINE"},
    {.Engine = "PostgreSQL", .Name = "MoveAndRenameFunctionThatAnotherCalls",
     .Script = PostgreSQLRoutines,
     .Change =
         [](TDatabaseSchema &S) {
             // The new name has no schema, so this is a move into the default one and a rename in
             // one step. The caller has to lose the prefix as well.
             return RoutineRenamed(S, "sales.doubled", "twice") &&
                    ReplacedIn(S, "item_total", "sales.doubled(", "twice(");
         },
     .Query = POSTGRESQL_ROUTINE_ROWS("item"), .Found = "10;1:2,2:3", .Unwritten = "DROP ROUTINE"},
    {.Engine = "PostgreSQL", .Name = "RenameTriggerFunction", .Script = PostgreSQLRoutines,
     .Change =
         [](TDatabaseSchema &S) {
             // The function and the trigger are both called item_fill. With FUNCTION in front and
             // the parenthesis behind, the replace hits the function that the trigger runs and not
             // the trigger's own name. The row added afterwards shows that the trigger still finds
             // its function.
             return RoutineRenamed(S, "item_fill", "fill_qty") &&
                    ReplacedInTrigger(S, "item", "item_fill", "FUNCTION item_fill(",
                                      "FUNCTION fill_qty(");
         },
     .Query = POSTGRESQL_ROUTINE_ROWS("item"), .Found = "10;1:2,2:3,3:0",
     .Then = "INSERT INTO item (id) VALUES (3)", .Unwritten = "DROP ROUTINE"},
    {.Engine = "PostgreSQL", .Name = "RenameTrigger", .Script = PostgreSQLRoutines,
     .Change =
         [](TDatabaseSchema &S) { return TriggerRenamed(S, "item", "item_fill", "item_default"); },
     .Query = POSTGRESQL_ROUTINE_ROWS("item"), .Found = "10;1:2,2:3,3:0",
     .Then = "INSERT INTO item (id) VALUES (3)", .Unwritten = "DROP TRIGGER"},
    {.Engine = "PostgreSQL", .Name = "RenameTableWithTrigger", .Script = PostgreSQLRoutines,
     .Change =
         [](TDatabaseSchema &S) {
             // Two routines read the table by name and are changed. The trigger function uses NEW
             // and not the table, so it stays, and the trigger moves along with its table. A row
             // without a quantity gets 0 again under the new name.
             return TableRenamed(S, "item", "stock") &&
                    ReplacedIn(S, "item_total", "FROM item", "FROM stock") &&
                    ReplacedIn(S, "item_clear", "FROM item", "FROM stock");
         },
     .Query = POSTGRESQL_ROUTINE_ROWS("stock"), .Found = "10;1:2,2:3,3:0",
     .Then = "INSERT INTO stock (id) VALUES (3)", .Unwritten = "DROP TRIGGER"},
    {.Engine = "PostgreSQL", .Name = "RenameProcedure", .Script = PostgreSQLRoutines,
     .Change = [](TDatabaseSchema &S) { return RoutineRenamed(S, "item_clear", "item_trim"); },
     .Query = POSTGRESQL_ROUTINE_ROWS("item"), .Found = "4;1:2", .Then = "CALL item_trim(1)",
     .Unwritten = "DROP ROUTINE"},
    {.Engine = "SQLite", .Name = "RenameTrigger", .Script = SQLiteRoutines,
     .Change = [](TDatabaseSchema &S) { return TriggerRenamed(S, "item", "item_log", "item_logged"); },
     .Query = "SELECT group_concat(item_id) FROM log", .Found = "1,2,3",
     .Then = "INSERT INTO item VALUES (3, 4)"},
    {.Engine = "SQLite", .Name = "RenameTriggerOnView", .Script = SQLiteViewTrigger,
     .Change = [](TDatabaseSchema &S) { return TriggerRenamed(S, "v", "v_ins", "v_insert"); },
     .Query = SQLiteViewTriggerRows, .Found = "1:2,5:-", .Then = "INSERT INTO v (a) VALUES (5)"},
    {.Engine = "SQLite", .Name = "RenameTableWithTrigger", .Script = SQLiteRoutines,
     .Change = [](TDatabaseSchema &S) { return TableRenamed(S, "item", "stock"); },
     .Query = "SELECT group_concat(item_id) FROM log", .Found = "1,2,3",
     .Then = "INSERT INTO stock VALUES (3, 4)"},
    // Firebird: domains, sequences, exceptions and routines that objects use
    {.Engine = "Firebird", .Name = "WidenDomainOfKeyViewAndProcedures", .Script = FirebirdStock,
     .Change = [](TDatabaseSchema &S) { return DomainRetyped(S, "D_CODE", "VARCHAR", 20); },
     .Query = FirebirdStockRows, .Found = "1:A-1:bolt:8,2:B-2:-:10;1:8,2:10;2"},
    {.Engine = "Firebird", .Name = "RenameSequenceOfTrigger", .Script = FirebirdStock,
     .Change =
         [](TDatabaseSchema &S) {
             // The sequence is used inside the trigger, so the old one can't go before the trigger
             // has its new text. Two numbers have been drawn by the script's rows. The third row
             // must get 3, which means that the counter came along with the new name.
             TSequence *sequence = S.GetSequences()->Find(QStringLiteral("SEQ_ITEM"));
             if (sequence)
                 sequence->SetName(QStringLiteral("ITEM_NO"));
             return sequence && ReplacedInTrigger(S, "ITEM", "ITEM_BI", "SEQ_ITEM", "ITEM_NO");
         },
     .Query = "SELECT LIST(ID || ':' || CODE) FROM (SELECT * FROM ITEM ORDER BY ID)",
     .Found = "1:A-1,2:B-2,3:C-3", .Then = "INSERT INTO ITEM (CODE) VALUES ('C-3')"},
    {.Engine = "Firebird", .Name = "ChangeExceptionOfProcedure", .Script = FirebirdStock,
     .Change = [](TDatabaseSchema &S) { return ReplacedInObject(S, "NO_STOCK", "out of", "no"); },
     .Query = "SELECT RDB$MESSAGE FROM RDB$EXCEPTIONS WHERE RDB$EXCEPTION_NAME = 'NO_STOCK'",
     .Found = "no stock"},
    {.Engine = "Firebird", .Name = "RenameExceptionOfProcedure", .Script = FirebirdStock,
     .Change =
         [](TDatabaseSchema &S) {
             // The name is changed in three places: the object, its own CREATE statement and the
             // procedure that raises it. The object is looked up as NONE_LEFT for the second of
             // them, since it has that name by then.
             TCustomObject *error = S.GetCustomObjects()->Find(QStringLiteral("NO_STOCK"));
             if (error)
                 error->SetName(QStringLiteral("NONE_LEFT"));
             return error && ReplacedInObject(S, "NONE_LEFT", "NO_STOCK", "NONE_LEFT") &&
                    ReplacedIn(S, "ITEM_OF", "EXCEPTION NO_STOCK", "EXCEPTION NONE_LEFT");
         },
     .Query = FirebirdStockRows, .Found = "1:A-1:bolt:8,2:B-2:-:10;1:8,2:10;2"},
    {.Engine = "Firebird", .Name = "ChangeProcedureThatATriggerCalls", .Script = FirebirdStock,
     .Change =
         [](TDatabaseSchema &S) {
             // The parameter changes from a domain to a plain type, so the procedure gets a new
             // head while the trigger ITEM_BI calls it. The row added afterwards goes through that
             // trigger, and the log grows from 2 rows to 3.
             return ReplacedIn(S, "LOG_ITEM", "NOTE D_NOTE", "NOTE VARCHAR(20)");
         },
     .Query = FirebirdStockRows, .Found = "1:A-1:bolt:8,2:B-2:-:10,3:C-3:-:0;1:8,2:10,3:0;3",
     .Then = "INSERT INTO ITEM (CODE, QTY) VALUES ('C-3', 0)"},
    {.Engine = "Firebird", .Name = "ChangeProcedureBodyThatATriggerCalls", .Script = FirebirdStock,
     .Change =
         [](TDatabaseSchema &S) { return ReplacedIn(S, "LOG_ITEM", ":NOTE);", "UPPER(:NOTE));"); },
     .Query = "SELECT LIST(NOTE) FROM ITEM_LOG WHERE ITEM_ID = 3", .Found = "C",
     .Then = "INSERT INTO ITEM (CODE, NOTE, QTY) VALUES ('C-3', 'c', 0)"},
    {.Engine = "Firebird", .Name = "RetypeNumberToTextUsedByViewAndCheck", .Script = FirebirdOrders,
     .Change = [](TDatabaseSchema &S) { return Retyped(S, "ORDERS", "QTY", "VARCHAR", 20); },
     .Query = FirebirdOrderRows, .Found = "1=Ann,2=Bob;1:1:3:small,2:2:9:big"},
    {.Engine = "Firebird", .Name = "CollationOfIndexedColumnUsedByViews", .Script = FirebirdOrders,
     .Change =
         [](TDatabaseSchema &S) {
             // The column stands in an index and, through BIG_ORDERS, in both views. A collation
             // decides how an index is sorted, so the index has to be made anew with it, while the
             // notes themselves stay as they are.
             TFieldDefinition *note = FieldOf(S, "ORDERS", "NOTE");
             if (note)
                 note->SetPropValue(QStringLiteral("Collation"), QStringLiteral("UNICODE_CI"));
             return note != nullptr;
         },
     .Query = FirebirdOrderRows, .Found = "1=Ann,2=Bob;1:1:3:small,2:2:9:big"},
    {.Engine = "Firebird", .Name = "WidenCompoundKeyColumnReferencedByForeignKey",
     .Script = FirebirdParts,
     .Change =
         [](TDatabaseSchema &S) {
             // The text part of a key of two columns is widened on both sides, so that the foreign
             // key still joins like with like. The view joins the tables over the key and gives a
             // name for each use only if the pairs still match.
             return Retyped(S, "PART", "CODE", "VARCHAR", 10) &&
                    Retyped(S, "PART_USE", "CODE", "VARCHAR", 10);
         },
     .Query = "SELECT LIST(ID || ':' || NAME) FROM (SELECT * FROM PART_USES ORDER BY ID)",
     .Found = "7:bolt,8:nut"},
    {.Engine = "Firebird", .Name = "RenameCompoundKeyColumnReferencedByForeignKey",
     .Script = FirebirdParts,
     .Change =
         [](TDatabaseSchema &S) {
             // The column is renamed in the referenced table alone, and PART_USE keeps its CODE.
             // The replace asks for P.CODE, so U.CODE in the same join is not hit.
             return Renamed(S, "PART", "CODE", "PART_CODE") &&
                    ReplacedIn(S, "PART_USES", "P.CODE", "P.PART_CODE");
         },
     .Query = "SELECT LIST(ID || ':' || NAME) FROM (SELECT * FROM PART_USES ORDER BY ID)",
     .Found = "7:bolt,8:nut"},
    {.Engine = "Firebird", .Name = "DropColumnUsedByViewsTriggerProcedureAndIndex",
     .Script = FirebirdOrders,
     .Change =
         [](TDatabaseSchema &S) {
             // Held before anything is deleted, because the index is found through the table and
             // not through the column.
             TTableDefinition *orders = S.FindTable(QStringLiteral("ORDERS"));
             delete FieldOf(S, "ORDERS", "NOTE");
             delete orders->GetIndexDefs()->Find(QStringLiteral("ORDERS_NOTE"));
             // The trigger did nothing but fill the column and is removed, as is the view that had
             // no other column. The procedure's result stays a VARCHAR(10), so it now gives the
             // number of the order cast to that type.
             return TriggerRemoved(S, "ORDERS", "ORDERS_BI") && Removed(S, {"BIG_NOTES"}) &&
                    ReplacedIn(S, "BIG_ORDERS", "QTY, NOTE FROM", "QTY FROM") &&
                    ReplacedIn(S, "ORDER_NOTES", "SELECT NOTE FROM",
                               "SELECT CAST(ID AS VARCHAR(10)) FROM");
         },
     .Query = "SELECT LIST(ID || ':' || QTY) FROM (SELECT * FROM ORDERS ORDER BY ID)",
     .Found = "1:3,2:9"},
    {.Engine = "Firebird", .Name = "ColumnMovedOntoADomain", .Script = FirebirdStock,
     .Change =
         [](TDatabaseSchema &S) {
             // The domain has the same type and length as the column had, VARCHAR(10), so no value
             // changes. What differs is where the column takes its type from, and LOG_ITEM writes
             // into the table meanwhile.
             TFieldDefinition *note = FieldOf(S, "ITEM_LOG", "NOTE");
             if (note)
                 note->SetPropValue(QStringLiteral("Domain"), QStringLiteral("D_NOTE"));
             return note != nullptr;
         },
     .Query = FirebirdStockRows, .Found = "1:A-1:bolt:8,2:B-2:-:10;1:8,2:10;2"},
    {.Engine = "Firebird", .Name = "NarrowColumnUsedByViewsTriggerAndProcedure",
     .Script = FirebirdOrders,
     .Change = [](TDatabaseSchema &S) { return Retyped(S, "ORDERS", "NOTE", "VARCHAR", 5); },
     .Query = FirebirdOrderRows, .Found = "1=Ann,2=Bob;1:1:3:small,2:2:9:big"},
    {.Engine = "Firebird", .Name = "NarrowNumberUsedByViewAndCheck", .Script = FirebirdOrders,
     .Change = [](TDatabaseSchema &S) { return Retyped(S, "ORDERS", "QTY", "SMALLINT"); },
     .Query = FirebirdOrderRows, .Found = "1=Ann,2=Bob;1:1:3:small,2:2:9:big"},
    {.Engine = "Firebird", .Name = "ChangeFunctionOfComputedColumnThatAViewReads",
     .Script = FirebirdStock,
     .Change =
         [](TDatabaseSchema &S) {
             // A chain of three: the function, the computed column that calls it and the view that
             // reads the column. The result type is part of what the column was built on, so the
             // update has to work its way up the chain and back. 8 and 10 stay the doubled
             // quantities.
             return ReplacedIn(S, "TWICE", "RETURNS INTEGER", "RETURNS BIGINT");
         },
     .Query = FirebirdStockRows, .Found = "1:A-1:bolt:8,2:B-2:-:10;1:8,2:10;2"},
    {.Engine = "Firebird", .Name = "ChangeFunctionThatAViewCallsAndAProcedureReads",
     .Script = FirebirdViewCalls,
     .Change =
         [](TDatabaseSchema &S) {
             // Here the view calls the function itself and a procedure reads the view, so no table
             // stands between them. TWICE gives 8 and 10, and ITEM_SUM adds them to 18.
             return ReplacedIn(S, "TWICE", "RETURNS INTEGER", "RETURNS BIGINT");
         },
     .Query = "SELECT (SELECT TOTAL FROM ITEM_SUM) || ';' || (SELECT LIST(ID || ':' || TWO) FROM "
              "(SELECT * FROM ITEM_TWICE ORDER BY ID)) FROM RDB$DATABASE",
     .Found = "18;1:8,2:10"},
    {.Engine = "Firebird", .Name = "DomainRequiredWithDefaultOverNulls", .Script = FirebirdStock,
     .Change =
         [](TDatabaseSchema &S) {
             // The default is set before NOT NULL. Item 2 has no note and must get none, since a
             // domain that is required can't leave a NULL behind. The count at the end still sees
             // the two rows of the log, which no repeated trigger may add to.
             return DomainSet(S, "D_NOTE", "DefaultExpression", "'none'") &&
                    DomainSet(S, "D_NOTE", "Required", "True");
         },
     .Query = FirebirdStockRows, .Found = "1:A-1:bolt:8,2:B-2:none:10;1:8,2:10;2"},
    {.Engine = "PostgreSQL", .Name = "NarrowColumnUsedByViewsAndTrigger",
     .Script = PostgreSQLOrders,
     .Change = [](TDatabaseSchema &S) { return Retyped(S, "orders", "note", "varchar", 5); },
     .Query = PostgreSQLOrderRows, .Found = "1=Ann,2=Bob;1:1:3:small,2:2:9:big"},
    {.Engine = "SQLite", .Name = "NarrowColumnUsedByViewsAndTrigger", .Script = SQLiteOrders,
     .Change = [](TDatabaseSchema &S) { return Retyped(S, "orders", "note", "VARCHAR", 5); },
     .Query = SQLiteOrderRows, .Found = "1=Ann,2=Bob;1:1:3:small,2:2:9:big"},
    // Views, routines and aggregates that read or call each other.
    {.Engine = "PostgreSQL", .Name = "RenameViewColumnThatAFunctionReads",
     .Script = PostgreSQLViewCalls,
     .Change =
         [](TDatabaseSchema &S) {
             // The column of the view gets another name and the function that reads it follows.
             // Functions in SQL are not tied to the view in the catalog when their body is a
             // string, so the update has to find this link in the text.
             return ReplacedIn(S, "item_twice", "AS two", "AS doubled") &&
                    ReplacedIn(S, "item_sum", "sum(two)", "sum(doubled)");
         },
     .Query = POSTGRESQL_VIEW_CALLS_ROWS("doubled"), .Found = "18;9;1:8,2:10"},
    {.Engine = "PostgreSQL", .Name = "ChangeSignatureOfFunctionThatAViewCalls",
     .Script = PostgreSQLViewCalls,
     .Change =
         [](TDatabaseSchema &S) {
             // PostgreSQL does not replace a function by one with another result type, so it has
             // to be dropped and made again. item_twice calls it and stands in the way, and
             // item_sum reads that view.
             return ReplacedIn(S, "twice", "RETURNS integer", "RETURNS bigint");
         },
     .Query = POSTGRESQL_VIEW_CALLS_ROWS("two"), .Found = "18;9;1:8,2:10"},
    {.Engine = "PostgreSQL", .Name = "ChangeStateFunctionOfAnAggregateThatAViewCalls",
     .Script = PostgreSQLViewCalls,
     .Change =
         [](TDatabaseSchema &S) {
             // The type stands twice in add_qty, for the state passed in and for the result, and
             // both have to change because an aggregate hands the one back as the other. The state
             // type of the aggregate follows, and the view that uses the aggregate has to be put
             // aside meanwhile.
             return ReplacedIn(S, "add_qty", "bigint", "numeric") &&
                    ReplacedInObject(S, "qty_sum", "bigint", "numeric");
         },
     .Query = POSTGRESQL_VIEW_CALLS_ROWS("two"), .Found = "18;9;1:8,2:10"},
    {.Engine = "PostgreSQL", .Name = "DropColumnOfAViewThatAViewReads",
     .Script = PostgreSQLViewCalls,
     .Change =
         [](TDatabaseSchema &S) {
             // The view loses its column tens. PostgreSQL lets a view that is replaced gain
             // columns but not lose them, so it has to be dropped, and with it item_twice, which
             // reads it without using tens.
             return TextSet(S, "item_qty",
                            "CREATE VIEW item_qty AS\n SELECT item.id,\n    item.qty\n   FROM item");
         },
     .Query = POSTGRESQL_VIEW_CALLS_ROWS("two"), .Found = "18;9;1:8,2:10"},
    {.Engine = "PostgreSQL", .Name = "AddViewAndAFunctionThatReadsIt",
     .Script = PostgreSQLViewCalls,
     .Change =
         [](TDatabaseSchema &S) {
             // The function reads the view that is added beside it. PostgreSQL checks the body of
             // an SQL function when it is made, so the view has to come first. Of the quantities 4
             // and 5 one is above 4, which gives the count of 1.
             return AddedWithText(S, true, "big_item",
                                  "CREATE VIEW big_item AS\n SELECT item.id,\n    item.qty\n"
                                  "   FROM item\n  WHERE (item.qty > 4)") &&
                    AddedWithText(S, false, "big_count",
                                  "CREATE OR REPLACE FUNCTION big_count()\n RETURNS bigint\n"
                                  " LANGUAGE sql\n STABLE\nAS $function$ SELECT count(*) FROM "
                                  "big_item $function$\n");
         },
     .Query = "SELECT big_count() || ';' || item_sum()", .Found = "1;18"},
    {.Engine = "PostgreSQL", .Name = "DomainCheckCallsANewFunction",
     .Script = "CREATE DOMAIN code AS text CHECK (VALUE <> '');\n"
               "CREATE TABLE part (id integer PRIMARY KEY, c code);\n"
               "INSERT INTO part VALUES (1, 'A1'), (2, 'B2');",
     .Change =
         [](TDatabaseSchema &S) {
             // The function has to exist before the domain can name it in its check, although
             // domains commonly come before routines. The two rows, A1 and B2, begin with a
             // capital and pass the new condition.
             return AddedWithText(S, false, "is_code",
                                  "CREATE OR REPLACE FUNCTION is_code(t text)\n RETURNS boolean\n"
                                  " LANGUAGE sql\n IMMUTABLE\nAS $function$ SELECT t ~ '^[A-Z]' "
                                  "$function$\n") &&
                    DomainSet(S, "code", "Check", "is_code(VALUE)");
         },
     .Query = "SELECT string_agg(id || ':' || c, ',' ORDER BY id) FROM part",
     .Found = "1:A1,2:B2"},
    // Overloaded routines: each statement names the one routine it means.
    {.Engine = "PostgreSQL", .Name = "ChangeOneOverload", .Script = PostgreSQLOverloads,
     .Change =
         [](TDatabaseSchema &S) {
             // The body changes and the parameters do not, so the function can be replaced where
             // it is. scaled('a') now gives AA, while the result 4 for a number shows that the
             // other scaled was not mixed up with it.
             return ReplacedInOverload(S, "scaled", "(x text, times integer DEFAULT 2)", "repeat(x, times)",
                                       "upper(repeat(x, times))");
         },
     .Query = POSTGRESQL_OVERLOAD_ROWS("item"), .Found = "4;AA;1:2,2:3",
     .Unwritten = "DROP ROUTINE"},
    {.Engine = "PostgreSQL", .Name = "ChangeOneOverloadsParameters", .Script = PostgreSQLOverloads,
     .Change =
         [](TDatabaseSchema &S) {
             // The first replace changes the very parameter list the second one searches by, so
             // the second asks for the new list. scaled(2) uses the default 1 for y and gives 2 *
             // 2 * 1 = 4 as before. The call with two numbers afterwards shows that the new form
             // exists.
             return ReplacedInOverload(S, "scaled", "(x integer)", "(x integer)",
                                       "(x integer, y integer DEFAULT 1)") &&
                    ReplacedInOverload(S, "scaled", "(x integer, y integer DEFAULT 1)", "x * 2", "x * 2 * y");
         },
     .Query = POSTGRESQL_OVERLOAD_ROWS("item"), .Found = "4;aa;1:2,2:3",
     .Then = "SELECT scaled(2, 3)"},
    {.Engine = "PostgreSQL", .Name = "DropOneOverload", .Script = PostgreSQLOverloads,
     .Change =
         [](TDatabaseSchema &S) {
             // One of the two procedures is deleted and the other has to stay. The call with two
             // arguments removes rows with an id above 0 and a quantity below 3, which is row 1,
             // so 2:3 is left.
             return OverloadChanged(S, "item_clear", "(IN keep integer)",
                                    [](TStoredProcDefinition *R) { delete R; });
         },
     .Query = POSTGRESQL_OVERLOAD_ROWS("item"), .Found = "4;aa;2:3",
     .Then = "CALL item_clear(0, 3)", .Unwritten = "CREATE OR REPLACE"},
    {.Engine = "PostgreSQL", .Name = "RenameOneOverload", .Script = PostgreSQLOverloads,
     .Change =
         [](TDatabaseSchema &S) {
             // Renames the procedure with one parameter. The catalog must then hold one
             // item_clear, the one with two parameters, and item_trim(1) removes the rows with an
             // id above 1.
             return OverloadChanged(S, "item_clear", "(IN keep integer)",
                                    [](TStoredProcDefinition *R) { R->SetName(QStringLiteral("item_trim")); });
         },
     .Query = "SELECT (SELECT count(*) FROM pg_proc WHERE proname = 'item_clear') || ';' || "
              "(SELECT string_agg(id || ':' || qty, ',' ORDER BY id) FROM item)",
     .Found = "1;1:2", .Then = "CALL item_trim(1)", .Unwritten = "DROP ROUTINE"},
    {.Engine = "PostgreSQL", .Name = "MoveOneOverload", .Script = PostgreSQLOverloads,
     .Change =
         [](TDatabaseSchema &S) {
             // The script makes no schema sales, so the update has to create it before the
             // function can move there. The other scaled stays in the default schema and answers
             // for the text.
             return OverloadChanged(S, "scaled", "(x integer)", [](TStoredProcDefinition *R) {
                 R->SetName(QStringLiteral("sales.scaled"));
             });
         },
     .Query = "SELECT sales.scaled(2) || ';' || scaled('a')", .Found = "4;aa",
     .Unwritten = "DROP ROUTINE"},
    {.Engine = "PostgreSQL", .Name = "AddOverload", .Script = PostgreSQLOverloads,
     .Change =
         [](TDatabaseSchema &S) {
             // Added directly and not through AddedWithText, because it also sets the kind of the
             // routine and its comment. Two routines of the name exist already, and adding a third
             // must not replace either.
             TStoredProcDefinition *routine = S.GetStoredProcs()->Add();
             routine->SetName(QStringLiteral("scaled"));
             routine->SetIsFunction(true);
             routine->GetDefinition()->SetText(
                 QStringLiteral("CREATE OR REPLACE FUNCTION scaled(x boolean)\n RETURNS text\n "
                                "LANGUAGE sql\nAS $function$ SELECT 'yes' $function$\n"));
             // The comment has to reach the new overload and not the one for text, whose own
             // comment the query reads as well.
             routine->SetDescription(QStringLiteral("boolean"));
             return true;
         },
     .Query = "SELECT scaled(true) || ';' || scaled(2) || ';' || obj_description("
              "'scaled(boolean)'::regprocedure) || ';' || obj_description("
              "'scaled(text, integer)'::regprocedure)",
     .Found = "yes;4;boolean;text"},
    {.Engine = "PostgreSQL", .Name = "CommentOnOneOverload", .Script = PostgreSQLOverloads,
     .Change =
         [](TDatabaseSchema &S) {
             // Nothing but a comment changes. The statement for it has to give the argument types,
             // as the name scaled alone does not tell PostgreSQL which function is meant.
             return OverloadChanged(S, "scaled", "(x integer)", [](TStoredProcDefinition *R) {
                 R->SetDescription(QStringLiteral("integer"));
             });
         },
     .Query = "SELECT obj_description('scaled(integer)'::regprocedure) || ';' || "
              "obj_description('scaled(text, integer)'::regprocedure)",
     .Found = "integer;text"},
    // A renamed table keeps its trigger, whose function, replaced in place,
    // reads the table under its new name.
    {.Engine = "PostgreSQL", .Name = "RenameTableWhoseTriggerFunctionReadsIt",
     .Script = PostgreSQLOverloads,
     .Change =
         [](TDatabaseSchema &S) {
             // The trigger function reads the table, so its text changes along with both forms of
             // item_clear. Those are told apart by their parameters, as a search by name would
             // reach one of them. The row added afterwards gets the highest quantity plus one, 3 +
             // 1 = 4.
             return TableRenamed(S, "item", "stock") &&
                    ReplacedIn(S, "item_next", "FROM item", "FROM stock") &&
                    ReplacedInOverload(S, "item_clear", "(IN keep integer)", "FROM item",
                                       "FROM stock") &&
                    ReplacedInOverload(S, "item_clear", "(IN keep integer, IN below integer)",
                                       "FROM item", "FROM stock");
         },
     .Query = POSTGRESQL_OVERLOAD_ROWS("stock"), .Found = "4;aa;1:2,2:3,3:4",
     .Then = "INSERT INTO stock (id) VALUES (3)", .Unwritten = "DROP TRIGGER"},
    // Firebird: domains changed while keys, views, triggers, procedures and
    // rows use them
    {.Engine = "Firebird", .Name = "NarrowTextDomainOfKeysViewTriggerAndProcedure",
     .Script = FirebirdPrices,
     .Change = [](TDatabaseSchema &S) { return DomainRetyped(S, "D_CODE", "VARCHAR", 5); },
     .Query = FirebirdPriceRows, .Found = FIREBIRD_PRICES},
    {.Engine = "Firebird", .Name = "NarrowIntegerDomain", .Script = FirebirdPrices,
     .Change = [](TDatabaseSchema &S) { return DomainRetyped(S, "D_QTY", "SMALLINT"); },
     .Query = FirebirdPriceRows, .Found = FIREBIRD_PRICES},
    {.Engine = "Firebird", .Name = "NarrowExactNumberDomain", .Script = FirebirdPrices,
     .Change =
         [](TDatabaseSchema &S) {
             // Digits after the point and precision are set in two calls and together make
             // NUMERIC(8,2) out of NUMERIC(12,2). The largest price, 100.25, fits in that.
             return DomainRetyped(S, "D_PRICE", "NUMERIC", 2) &&
                    DomainSet(S, "D_PRICE", "Precision", "8");
         },
     .Query = FirebirdPriceRows, .Found = FIREBIRD_PRICES},
    {.Engine = "Firebird", .Name = "TightenCheckOfDomain", .Script = FirebirdPrices,
     .Change =
         [](TDatabaseSchema &S) {
             // The new condition adds to the old one and the codes A-1 and B-2 meet both. The
             // domain stands under a key and a foreign key, so changing its check has to leave the
             // two alone.
             return DomainSet(S, "D_CODE", "Check", "VALUE <> '' AND VALUE <> 'X'");
         },
     .Query = FirebirdPriceRows, .Found = FIREBIRD_PRICES},
    {.Engine = "Firebird", .Name = "ChangeDefaultOfDomain", .Script = FirebirdPrices,
     .Change = [](TDatabaseSchema &S) { return DomainSet(S, "D_QTY", "DefaultExpression", "1"); },
     .Query = "SELECT LIST(CODE || ':' || QTY) FROM (SELECT * FROM PRODUCT ORDER BY CODE)",
     .Found = "A-1:10,B-2:5,C-3:1", .Then = "INSERT INTO PRODUCT (CODE) VALUES ('C-3')"},
    {.Engine = "Firebird", .Name = "DomainMadeNullable", .Script = FirebirdStock,
     .Change = [](TDatabaseSchema &S) { return DomainSet(S, "D_CODE", "Required", "False"); },
     .Query = "SELECT LIST(ID || ':' || COALESCE(CODE, '-')) FROM (SELECT * FROM ITEM ORDER BY ID)",
     .Found = "1:A-1,2:B-2,3:-", .Then = "INSERT INTO ITEM (QTY) VALUES (1)"},
    {.Engine = "Firebird", .Name = "RetypeIntegerDomainToText", .Script = FirebirdPrices,
     .Change = [](TDatabaseSchema &S) { return DomainRetyped(S, "D_QTY", "VARCHAR", 20); },
     .Query = FirebirdPriceRows,
     // Text times a number is a DOUBLE PRECISION to Firebird.
     .Found = "A-1:2.50:10,B-2:100.25:5;1:A-1:3,2:A-1:1;A-1=25.00000000000000,"
              "B-2=501.2500000000000;4.000000000000000"},
    {.Engine = "Firebird", .Name = "RenameDomainOfProcedureAndTrigger", .Script = FirebirdPrices,
     .Change =
         [](TDatabaseSchema &S) {
             // The domain is named in the procedure for a result and for a variable, and in the
             // trigger for a variable. Replaced changes all places of a text at once, so one call
             // per text is enough.
             return DomainRenamed(S, "D_QTY", "D_AMOUNT") &&
                    ReplacedIn(S, "SOLD", "D_QTY", "D_AMOUNT") &&
                    ReplacedInTrigger(S, "SALE", "SALE_BI", "D_QTY", "D_AMOUNT");
         },
     .Query = FirebirdPriceRows, .Found = FIREBIRD_PRICES},
    {.Engine = "Firebird", .Name = "RenameDomainOfKeyAndForeignKey", .Script = FirebirdPrices,
     .Change =
         [](TDatabaseSchema &S) {
             // SOLD names the domain for its parameter and has to follow. The trigger uses the
             // other domain, D_QTY, and is not changed.
             return DomainRenamed(S, "D_CODE", "D_PRODUCT") &&
                    ReplacedIn(S, "SOLD", "D_CODE", "D_PRODUCT");
         },
     .Query = FirebirdPriceRows, .Found = FIREBIRD_PRICES},
    {.Engine = "Firebird", .Name = "WidenDomainOfProcedureResultAndVariables",
     .Script = FirebirdPrices,
     .Change = [](TDatabaseSchema &S) { return DomainRetyped(S, "D_QTY", "BIGINT"); },
     .Query = FirebirdPriceRows, .Found = FIREBIRD_PRICES},
    {.Engine = "Firebird", .Name = "ColumnMovedOffADomain", .Script = FirebirdPrices,
     .Change = [](TDatabaseSchema &S) { return OffDomain(S, "PRODUCT", "PRICE", 12); },
     .Query = FirebirdPriceRows, .Found = FIREBIRD_PRICES},
    {.Engine = "Firebird", .Name = "ColumnMovedOffADomainOntoANarrowerType",
     .Script = FirebirdPrices,
     .Change = [](TDatabaseSchema &S) { return OffDomain(S, "PRODUCT", "PRICE", 8); },
     .Query = FirebirdPriceRows, .Found = FIREBIRD_PRICES},
    {.Engine = "Firebird", .Name = "NarrowDomainOfProcedureParameterAndColumn",
     .Script = FirebirdStock,
     .Change = [](TDatabaseSchema &S) { return DomainRetyped(S, "D_NOTE", "VARCHAR", 5); },
     .Query = FirebirdStockRows, .Found = "1:A-1:bolt:8,2:B-2:-:10,3:C-3:-:0;1:8,2:10,3:0;3",
     .Then = "INSERT INTO ITEM (CODE, QTY) VALUES ('C-3', 0)"},
    {.Engine = "Firebird", .Name = "NarrowDomainOfTableWhoseTriggerWritesALog",
     .Script = FirebirdStock,
     .Change = [](TDatabaseSchema &S) { return DomainRetyped(S, "D_CODE", "VARCHAR", 5); },
     .Query = FirebirdStockRows, .Found = "1:A-1:bolt:8,2:B-2:-:10;1:8,2:10;2"},
    {.Engine = "PostgreSQL", .Name = "NarrowDomainOfColumnsAViewReads", .Script = PostgreSQLCodes,
     .Change = [](TDatabaseSchema &S) { return DomainRetyped(S, "code", "VARCHAR", 5); },
     .Query = PostgreSQLCodeRows, .Found = "1:A-1:bolt,2:B-2:nut;A-1:shelf:5,B-2:bin:7"},
    {.Engine = "PostgreSQL", .Name = "NarrowDomainOfKeyAndForeignKey", .Script = PostgreSQLCodes,
     .Change = [](TDatabaseSchema &S) { return DomainRetyped(S, "num", "SMALLINT"); },
     .Query = PostgreSQLCodeRows, .Found = "1:A-1:bolt,2:B-2:nut;A-1:shelf:5,B-2:bin:7"},
    // A domain narrowed and renamed in one update.
    {.Engine = "Firebird", .Name = "NarrowAndRenameDomainOfKeyAndForeignKey",
     .Script = FirebirdPrices,
     .Change =
         [](TDatabaseSchema &S) {
             // The order of the calls matters: the domain is narrowed under its old name and
             // renamed after that. Codes of three characters fit in the new length of 5, so the
             // rows stay whole.
             return DomainRetyped(S, "D_CODE", "VARCHAR", 5) &&
                    DomainRenamed(S, "D_CODE", "D_PRODUCT") &&
                    ReplacedIn(S, "SOLD", "D_CODE", "D_PRODUCT");
         },
     .Query = FirebirdPriceRows, .Found = FIREBIRD_PRICES},
    {.Engine = "PostgreSQL", .Name = "NarrowAndRenameDomainOfColumnsAViewReads",
     .Script = PostgreSQLCodes,
     .Change =
         [](TDatabaseSchema &S) {
             // Narrowed first, while the domain can still be found as code. The longest value,
             // shelf, has just the 5 characters that are left, so a length cut one lower would
             // show in the answer.
             return DomainRetyped(S, "code", "VARCHAR", 5) &&
                    DomainRenamed(S, "code", "product_code");
         },
     .Query = PostgreSQLCodeRows, .Found = "1:A-1:bolt,2:B-2:nut;A-1:shelf:5,B-2:bin:7"},
    // Views and routines that an update changes, adds and removes together.
    {.Engine = "PostgreSQL", .Name = "RemoveFunctionThatAChangedViewNoLongerCalls",
     .Script = PostgreSQLViewCalls,
     .Change =
         [](TDatabaseSchema &S) {
             // The view works the number out itself from now on, after which nothing in the script
             // calls the function. The update has to change the view first and drop the function
             // last, as PostgreSQL holds on to a function that a view uses.
             return ReplacedIn(S, "item_twice", "twice(item_qty.qty)", "(item_qty.qty * 2)") &&
                    RoutineRemoved(S, "twice");
         },
     .Query = POSTGRESQL_VIEW_CALLS_ROWS("two"), .Found = "18;9;1:8,2:10"},
    {.Engine = "PostgreSQL", .Name = "RemakeAViewAndTheViewThatReadItBefore",
     .Script = PostgreSQLViewCalls,
     .Change =
         [](TDatabaseSchema &S) {
             // In the old schema item_twice reads item_qty, and in the new one it reads the table.
             // item_qty loses the column that item_twice still uses in the database, so the old
             // dependency decides the order of dropping even though the new texts no longer show
             // it.
             return TextSet(S, "item_qty", "CREATE VIEW item_qty AS\n SELECT item.id\n   FROM item") &&
                    TextSet(S, "item_twice",
                            "CREATE VIEW item_twice AS\n SELECT item.id,\n    item.qty,\n"
                            "    twice(item.qty) AS two\n   FROM item");
         },
     .Query = POSTGRESQL_VIEW_CALLS_ROWS("two"), .Found = "18;9;1:8,2:10"},
    {.Engine = "PostgreSQL", .Name = "AddViewThatReadsAViewMadeAnew",
     .Script = PostgreSQLViewCalls,
     .Change =
         [](TDatabaseSchema &S) {
             // The added view reads item_twice, which is itself unchanged but has to be made anew
             // because item_qty below it loses a column. The new view can thus come only after
             // that. Of 8 and 10 one is above 8, which gives item 2.
             return TextSet(S, "item_qty",
                            "CREATE VIEW item_qty AS\n SELECT item.id,\n    item.qty\n   FROM item") &&
                    AddedWithText(S, true, "big_twice",
                                  "CREATE VIEW big_twice AS\n SELECT item_twice.id\n"
                                  "   FROM item_twice\n  WHERE (item_twice.two > 8)");
         },
     .Query = "SELECT (SELECT string_agg(id::text, ',') FROM big_twice) || ';' || item_sum()",
     .Found = "2;18"},
    {.Engine = "PostgreSQL", .Name = "ChangeViewAndTheSignatureOfAFunctionItCalls",
     .Script = PostgreSQLViewCalls,
     .Change =
         [](TDatabaseSchema &S) {
             // With another parameter type this is a different function to PostgreSQL, which tells
             // functions apart by their arguments. The view's call is changed to match, with the
             // cast written as the catalog prints it.
             return ReplacedIn(S, "twice", "n integer", "n bigint") &&
                    ReplacedIn(S, "item_twice", "twice(item_qty.qty)",
                               "twice((item_qty.qty)::bigint)");
         },
     .Query = POSTGRESQL_VIEW_CALLS_ROWS("two"), .Found = "18;9;1:8,2:10"},
    {.Engine = "PostgreSQL", .Name = "RenameTableThatAViewAndAFunctionRead",
     .Script = PostgreSQLStamped,
     .Change =
         [](TDatabaseSchema &S) {
             // The view names the table after FROM and in front of its columns, which takes two
             // replacements. The dot in item. keeps item_note, the view's own name, from being
             // hit.
             return TableRenamed(S, "item", "stock") &&
                    ReplacedIn(S, "item_note", "FROM item", "FROM stock") &&
                    ReplacedIn(S, "item_note", "item.", "stock.") &&
                    ReplacedIn(S, "item_count", "FROM item", "FROM stock");
         },
     .Query = POSTGRESQL_STAMPED_ROWS("stock", "item_note"), .Found = "2;1:4:a,2:5:none;a,none"},
    // A serial column of another width: its sequence follows it, and counts
    // on from the rows.
    {.Engine = "PostgreSQL", .Name = "WidenSerialKeyOfATableAViewReads",
     .Script = PostgreSQLStamped,
     .Change = [](TDatabaseSchema &S) { return Retyped(S, "item", "id", "BIGSERIAL"); },
     .Query = POSTGRESQL_STAMPED_ROWS("item", "item_note"),
     .Found = "3;1:4:a,2:5:none,3:6:none;a,none,none", .Then = "INSERT INTO item (qty) VALUES (6)"},
    {.Engine = "PostgreSQL", .Name = "NarrowSerialKeyOfATableAViewReads",
     .Script = PostgreSQLStamped,
     .Change = [](TDatabaseSchema &S) { return Retyped(S, "item", "id", "SMALLSERIAL"); },
     .Query = POSTGRESQL_STAMPED_ROWS("item", "item_note"),
     .Found = "3;1:4:a,2:5:none,3:6:none;a,none,none", .Then = "INSERT INTO item (qty) VALUES (6)"},
    {.Engine = "PostgreSQL", .Name = "TriggerMovedToANewFunctionAndItsOldOneRemoved",
     .Script = PostgreSQLStamped,
     .Change =
         [](TDatabaseSchema &S) {
             // The new function has to be there before the trigger can run it, and the trigger has
             // to let go of the old one before that is dropped. The note none of row 2 was written
             // earlier and stays, while row 3 gets the dash of the new function.
             return AddedWithText(S, false, "fill_dash",
                                  "CREATE OR REPLACE FUNCTION fill_dash()\n RETURNS trigger\n"
                                  " LANGUAGE plpgsql\nAS $function$ BEGIN NEW.note := "
                                  "coalesce(NEW.note, '-'); RETURN NEW; END $function$\n") &&
                    ReplacedInTrigger(S, "item", "item_fill", "fill_note()", "fill_dash()") &&
                    RoutineRemoved(S, "fill_note");
         },
     .Query = POSTGRESQL_STAMPED_ROWS("item", "item_note"), .Found = "3;1:4:a,2:5:none,3:6:-;a,none,-",
     .Then = "INSERT INTO item (qty) VALUES (6)"},
};

// Makes one test of each row, so a failure names its case and a single one can be run by a filter.
INSTANTIATE_TEST_SUITE_P(Engines, DependentChange, testing::ValuesIn(DependentChanges),
                         [](const testing::TestParamInfo<TDependentChange> &Info) {
                             // Engine and name are joined to such as Firebird_RenameTrigger. The
                             // engine has to be part of it, because several engines have a case of
                             // the same name.
                             return std::string(Info.param.Engine) + '_' + Info.param.Name;
                         });

} // namespace

namespace {

// A column of a domain takes its character set and collation from the
// domain: a change of either on the column does not rebuild its table, so the
// views that read the table stay as they are.
TEST(DomainColumn, CharacterSetChangeKeepsTheViews)
{
    // The domain gives the column its type, and the view is there as the thing that a rebuild of
    // the table would have to drop.
    TUpdatedDatabase db("Firebird", QStringLiteral("domaincharset"),
                        QStringLiteral("CREATE DOMAIN D_NOTE VARCHAR(10);\n"
                                       "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOTE "
                                       "D_NOTE);\nCREATE VIEW V AS SELECT ID, NOTE FROM T;\n"
                                       "INSERT INTO T VALUES (1, 'one');\nCOMMIT;"));
    ASSERT_TRUE(db.Ready());
    ASSERT_EQ(db.Errors, QStringList());
    TFieldDefinition *note = FieldOf(db.After, "T", "NOTE");
    ASSERT_TRUE(note);
    // Makes sure that the column was read as one of a domain. On a plain column the change below
    // would be a real one, and the test would be about something else.
    ASSERT_FALSE(note->GetPropValue(QStringLiteral("Domain")).isEmpty());
    // Set on the column and not on the domain, which leaves the two in disagreement in the model.
    note->SetPropValue(QStringLiteral("CharacterSet"), QStringLiteral("WIN1252"));

    const QString update = db.Update();
    // The text of the update is searched for the drop of a view, because a view dropped and made
    // again would read the same afterwards.
    EXPECT_FALSE(update.contains(QLatin1String("DROP VIEW"))) << update.toStdString();
    // Read through the view, so the answer tells both that the view is still there and that the
    // row is.
    EXPECT_EQ(db.Database->OpenQuery(QStringLiteral("SELECT LIST(ID || ':' || NOTE) FROM V"))
                  ->Fields(0)
                  ->AsString(),
              QStringLiteral("1:one"));
}

// A domain narrowed below a value that rows hold: the update stops where
// the rows go back into their table, and none of them is cut or lost.
TEST(NarrowedDomain, ValueThatDoesNotFitStopsTheUpdate)
{
    // Uses the script of the domain cases, in which D_CODE is the type of a key and of the foreign
    // key that refers to it.
    TUpdatedDatabase db("Firebird", QStringLiteral("domainbelowvalues"),
                        QString::fromUtf8(FirebirdPrices));
    ASSERT_TRUE(db.Ready());
    ASSERT_EQ(db.Errors, QStringList());
    db.After.Assign(&db.Before);
    // The codes A-1 and B-2 have three characters and the domain is left with two, so neither
    // fits.
    ASSERT_TRUE(DomainRetyped(db.After, "D_CODE", "VARCHAR", 2));
    QString problem;
    TOracleEngine *engine = OracleEngine(QStringLiteral("Firebird"), problem);
    ASSERT_TRUE(engine) << problem.toStdString();
    // The update is taken from the profile and run here statement by statement. This test expects
    // a failure and has to stop at it, and it needs the message of the engine.
    const QString update = db.Profile->GetUpdateSchemaSQL(&db.Before, &db.After);

    // Stays empty if no statement fails, and the check for the message below then fails the test.
    QString failure;
    // The header tells the statements' delimiter.
    for (const QString &statement : ShellStatements(*engine, db.Profile->GetScriptHeader() +
                                                                 QStringLiteral("\r\n") + update)) {
        // Each statement is run in its turn, and the first that fails ends the run.
        try {
            db.Database->Execute(statement);
        } catch (const Exception &error) {
            // Going on would let later statements work on a table that is only half made, for
            // instance by dropping the copy that still holds the rows.
            failure = error.Message();
            break;
        }
    }
    // The engine has to refuse the value for its length. Another error, say in the syntax of a
    // statement, would stop the update too but would prove nothing about the rows.
    EXPECT_TRUE(failure.contains(QLatin1String("truncation"))) << failure.toStdString() << '\n'
                                                               << update.toStdString();
    // The rows may be in the table or in its copy when the update stops, so both are read. UNION
    // ALL and not UNION: a row that stood in both would be listed twice and not pass unseen. The
    // copy's name has small letters and therefore needs its quotes.
    EXPECT_EQ(db.Database
                  ->OpenQuery(QStringLiteral(
                      "SELECT LIST(CODE || ':' || PRICE || ':' || QTY) FROM (SELECT * FROM "
                      "PRODUCT UNION ALL SELECT * FROM \"temp_PRODUCT\" ORDER BY 1)"))
                  ->Fields(0)
                  ->AsString(),
              QStringLiteral("A-1:2.50:10,B-2:100.25:5"))
        << update.toStdString();
}

} // namespace

namespace {

// A value that rows still hold is not taken from an enumerated type: the
// update stops at the column that holds it with the server's message, and
// run in a transaction it is undone whole, the type and every row as they
// were.
TEST(EnumType, ValueThatRowsHoldStopsTheUpdate)
{
    // The script has two tickets, and the second holds closed both in its column and in its array.
    TUpdatedDatabase db("PostgreSQL", QStringLiteral("enumvalueheld"),
                        QString::fromUtf8(PostgreSQLTickets));
    ASSERT_TRUE(db.Ready());
    ASSERT_EQ(db.Errors, QStringList());
    db.After.Assign(&db.Before);
    // The new list lacks closed, and the two values that stay change places, so the type can't be
    // changed in place.
    ASSERT_TRUE(
        EnumValuesChanged(db.After, "state", "'open', 'waiting', 'closed'", "'waiting', 'open'"));
    QString problem;
    TOracleEngine *engine = OracleEngine(QStringLiteral("PostgreSQL"), problem);
    ASSERT_TRUE(engine) << problem.toStdString();
    // Made but not run by db.Update, because the statements have to go into a transaction of this
    // test and stop at the first failure.
    const QString update = db.Profile->GetUpdateSchemaSQL(&db.Before, &db.After);

    QString failure;
    // PostgreSQL undoes changes of the schema along with those of the rows, so one transaction
    // around the script can take all of it back.
    db.Database->Execute(QStringLiteral("BEGIN"));
    for (const QString &statement : ShellStatements(*engine, update)) {
        try {
            db.Database->Execute(statement);
        } catch (const EDatabaseError &error) {
            // After an error PostgreSQL refuses the other statements of the transaction, so a
            // further one would replace the message that matters by one about the aborted
            // transaction.
            failure = error.Message();
            break;
        }
    }
    // Run whether or not a statement failed, so the checks below see the database as it was and a
    // connection that is out of the transaction.
    db.Database->Execute(QStringLiteral("ROLLBACK"));
    // The message names the type state and the value, which shows that the update came as far as
    // converting the column and failed over the row and not for another reason.
    EXPECT_TRUE(failure.contains(QLatin1String("invalid input value for enum state: \"closed\"")))
        << failure.toStdString() << '\n'
        << update.toStdString();
    // Compared with the schema before the change and not with the wanted one: after the rollback
    // nothing may differ from it.
    EXPECT_EQ(db.Left(db.Before), QStringList());
    // Both rows, the array and the view, which reads through the function, answer as in the
    // script.
    EXPECT_EQ(
        db.Database->OpenQuery(QString::fromUtf8(PostgreSQLTicketRows))->Fields(0)->AsString(),
        QStringLiteral("1:open:{open},2:closed:{open,closed};1"));
}

// A case for RefusedChange: a column that is to become NOT NULL. The script has to put a NULL into
// it, or the engine would have no reason to refuse.
struct TRefusedChange
{
    // Also the whole name of the test, so there can be one case for each engine.
    const char *Engine;
    // Has to make a table note with the columns id and remark, since the test reads the rows with
    // NullNoteRows, which is fixed to those names.
    const char *Script;
    // The table as the engine keeps its name, in capitals for Firebird.
    const char *Table;
    // The column that holds NULL in one of the rows.
    const char *Field;
};

// Prints the engine alone, which is enough to tell these cases apart in the output of googletest.
void PrintTo(const TRefusedChange &Change, std::ostream *Out)
{
    *Out << Change.Engine;
}

// Needs no set-up, as the test makes its database from the script of its parameter.
class RefusedChange : public testing::TestWithParam<TRefusedChange>
{
};

// A column made NOT NULL without a default while rows hold NULL in it: the
// engine refuses the update, which leaves every row as it was.
TEST_P(RefusedChange, KeepsTheRows)
{
    const TRefusedChange &c = GetParam();
    TUpdatedDatabase db(c.Engine, QStringLiteral("refusednotnull"), QString::fromUtf8(c.Script));
    ASSERT_TRUE(db.Ready());
    ASSERT_EQ(db.Errors, QStringList());
    // Called without a default, which is the difference from the cases named
    // RequiredWithDefaultOverNulls: here there is nothing to put in the place of the NULL.
    ASSERT_TRUE(MadeRequired(db.After, c.Table, c.Field));

    // A refusal is what is wanted, so the list of errors must not be empty. An update that went
    // through would mean that the NULL was changed or its row lost.
    EXPECT_NE(db.Refused(), QStringList());
    // The count of 2 shows that no row went, and one as both the lowest and the highest remark
    // shows that the NULL is still there and was not filled with another text.
    EXPECT_EQ(db.Database->OpenQuery(QString::fromUtf8(NullNoteRows))->Fields(0)->AsString(),
              QStringLiteral("2:one:one"));
}

// Firebird has its own script for its COMMIT and capitals, and the other two share one.
const TRefusedChange RefusedChanges[] = {
    {"Firebird", FirebirdNullNotes, "NOTE", "REMARK"},
    {"PostgreSQL", NullNotes, "note", "remark"},
    {"SQLite", NullNotes, "note", "remark"},
};

// Separate from the suite of the dependent changes, since the outcome wanted is the opposite: the
// update has to fail.
INSTANTIATE_TEST_SUITE_P(Engines, RefusedChange, testing::ValuesIn(RefusedChanges),
                         [](const testing::TestParamInfo<TRefusedChange> &Info) {
                             // The engine alone makes a unique name, as long as it stands in one
                             // row of the table.
                             return std::string(Info.param.Engine);
                         });

} // namespace

namespace {

// An object of every kind that PostgreSQL comments on, each with its
// comment.
const char PostgreSQLComments[] =
    "CREATE DOMAIN code AS varchar(10);\nCOMMENT ON DOMAIN code IS 'domain';\n"
    "CREATE TYPE state AS ENUM ('open', 'closed');\nCOMMENT ON TYPE state IS 'type';\n"
    "CREATE SEQUENCE counter;\nCOMMENT ON SEQUENCE counter IS 'sequence';\n"
    "CREATE TABLE t (id integer PRIMARY KEY, c code, s state, CONSTRAINT positive CHECK (id > "
    "0));\nCOMMENT ON TABLE t IS 'table';\nCOMMENT ON COLUMN t.c IS 'column';\n"
    "COMMENT ON CONSTRAINT positive ON t IS 'check';\nCOMMENT ON CONSTRAINT t_pkey ON t IS 'key';\n"
    "CREATE INDEX t_c ON t (c);\nCOMMENT ON INDEX t_c IS 'index';\n"
    "CREATE VIEW v AS SELECT id FROM t;\nCOMMENT ON VIEW v IS 'view';\n"
    "CREATE FUNCTION f() RETURNS integer LANGUAGE sql AS $$ SELECT 1 $$;\n"
    "COMMENT ON FUNCTION f() IS 'routine';\nINSERT INTO t VALUES (1, 'a', 'open');";

// The comments of the objects the database's scripts made, in order.
QString CommentsOf(TUpdatedDatabase &Db)
{
    // PostgreSQL gives its built-in objects numbers below 16384, so the condition leaves their
    // many descriptions out. The texts are sorted by themselves and not by object, since the
    // numbers of objects are not fixed. With no comment left string_agg gives NULL, which the test
    // of removed comments expects to read as an empty text.
    return Db.Database
        ->OpenQuery(QStringLiteral("SELECT string_agg(description, ',' ORDER BY description) FROM "
                                   "pg_description WHERE objoid >= 16384"))
        ->Fields(0)
        ->AsString();
}

// The parameter is a single COMMENT ON statement, run on the server behind the model's back.
class ServerComment : public testing::TestWithParam<const char *>
{
};

// The name of a case of ServerComment: what its statement comments on.
QString ServerCommentName(const char *Statement)
{
    // Cuts COMMENT ON off and turns each run of other characters into one underscore, as the names
    // of tests may hold nothing else. COMMENT ON COLUMN t.c IS NULL becomes COLUMN_t_c_IS_NULL.
    // Two statements that differ in such characters alone would get the same name.
    return QString::fromUtf8(Statement)
        .mid(QStringLiteral("COMMENT ON ").size())
        .replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
}

// A comment changed or removed on the server, outside the program, is a
// difference from the model: the update writes the model's comment back.
TEST_P(ServerComment, IsWrittenBack)
{
    // The name of the case in lower case serves for the database too, so each statement works on
    // one of its own.
    TUpdatedDatabase db("PostgreSQL", ServerCommentName(GetParam()).toLower(),
                        QString::fromUtf8(PostgreSQLComments));
    ASSERT_TRUE(db.Ready());
    ASSERT_EQ(db.Errors, QStringList());
    // Each comment in the script is the name of the kind of object it is on, so this list in
    // alphabetical order shows at a glance which kind lost its comment.
    const char *const all = "check,column,domain,index,key,routine,sequence,table,type,view";
    // Checked before the change as well. Otherwise a comment the script had failed to set could be
    // taken for one that the update did not write.
    ASSERT_EQ(CommentsOf(db), QString::fromUtf8(all));
    // Goes to the server directly, so the model still holds the comment of the script.
    db.Database->Execute(QString::fromUtf8(GetParam()));

    // Has to find something to do, in contrast to the other tests, where a second update must be
    // empty. It is called before Left, because it is what writes the comment back.
    EXPECT_NE(db.UpdateAgain(), QString());
    EXPECT_EQ(db.Left(), QStringList());
    EXPECT_EQ(db.Errors, QStringList());
    // The full list again: the comment is back and none of the others was changed on the way.
    EXPECT_EQ(CommentsOf(db), QString::fromUtf8(all));
}

// Covers each kind of object in the script, most with the comment removed and some with another
// text, as the two show up differently in the catalog. The column is tried both ways. The comment
// of a primary key is set through its constraint, t_pkey, which is the name PostgreSQL gave it.
INSTANTIATE_TEST_SUITE_P(
    PostgreSQL, ServerComment,
    testing::Values("COMMENT ON COLUMN t.c IS NULL", "COMMENT ON COLUMN t.c IS 'other'",
                    "COMMENT ON TABLE t IS NULL", "COMMENT ON VIEW v IS NULL",
                    "COMMENT ON DOMAIN code IS NULL", "COMMENT ON TYPE state IS 'other'",
                    "COMMENT ON SEQUENCE counter IS NULL", "COMMENT ON INDEX t_c IS NULL",
                    "COMMENT ON CONSTRAINT positive ON t IS NULL",
                    "COMMENT ON CONSTRAINT t_pkey ON t IS 'other'",
                    "COMMENT ON FUNCTION f() IS NULL"),
    [](const testing::TestParamInfo<const char *> &Info) {
        // The same function names the test and its database, so a failing case and the database it
        // worked on can be matched.
        return ServerCommentName(Info.param).toStdString();
    });

// Comments removed in the model are removed on the server.
TEST(ModelComment, RemovedEverywhere)
{
    // The counterpart of the tests above: there the model wins over a comment changed on the
    // server, and here the model is the one that has changed.
    TUpdatedDatabase db("PostgreSQL", QStringLiteral("modelcomment"),
                        QString::fromUtf8(PostgreSQLComments));
    ASSERT_TRUE(db.Ready());
    ASSERT_EQ(db.Errors, QStringList());
    db.After.Assign(&db.Before);
    // Walks through the items of the schema, whatever their kind, so that an object of a kind
    // added to the script is covered without a change here.
    db.After.ForEachItem(nullptr, false, nullptr,
                         [](TDatabaseSchema *, TSchemaCollectionItem *Item, void *, bool &) {
                             // An empty description stands for no comment. The update has to write
                             // that as a removal and not skip it as nothing to say.
                             Item->SetDescription(QString());
                         });

    const QString update = db.Update();
    // The differences are looked at first, then whether a second update has work, then the catalog
    // itself. The last check does not rely on the model's own way of reading comments.
    EXPECT_EQ(db.Left(), QStringList()) << update.toStdString();
    EXPECT_EQ(db.UpdateAgain(), QString()) << update.toStdString();
    EXPECT_EQ(CommentsOf(db), QString()) << update.toStdString();
}

} // namespace
