/*
 * Fills the document module's schema with random tables, fields, keys, texts and other objects,
 * then alters it one step at a time. Build starts a new schema, possibly on another engine, makes
 * the tables there, switches to the target and only then adds the parts whose text or options
 * depend on the engine. Change picks one table and field and applies a single edit to them. Engine
 * and quoting are read from the schema at each use, so both follow a switch at once. Every choice
 * draws from the one generator FRandom, so adding, removing or reordering a draw changes
 * everything that follows for the same seed.
 */
#include "randomschema.h"

#include "app/document/document.h"
#include "diagram/shapes/sqlfieldtypes.h"
#include "rtl/objects/stringlist.h"
#include "schema/checks/schematest.h"
#include "schema/ddl/ddlparser.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "ui/props/propslist.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Stems may be drawn more than once. The callers pass the result through GetUniqueName, so repeats
// here do no harm.
const QStringList TableStems = {"customers", "orders", "items",  "notes",  "prices",   "stock",
                                "payments",  "tags",   "people", "cities", "shipments"};
const QStringList FieldStems = {"code",  "title",   "amount", "qty",   "created", "note",
                                "flag",  "ratio",   "born",   "label", "weight",  "city_id",
                                "price", "comment", "total",  "kind"};
// Two of the five entries are empty, so two draws in five leave an object without a description.
// The entry with apostrophes needs them doubled wherever it is written as an SQL string.
const QStringList Descriptions = {"", "", "The key", "it's the customer's", "Amount in cents"};
// Engines a schema may start on. The draw in Build can also hit the target itself, so for a target
// in this list only two of three such draws start elsewhere.
const QStringList Engines = {"SQLite", "PostgreSQL", "Firebird"};

// Compares whole entries, not parts: "varchar" is found in "CHAR,VARCHAR", but "VARCHAR(20)" is
// not. List has to be in upper case with no spaces after the commas, as only Type is converted.
bool TypeIn(const QString &Type, const char *List)
{
    return QString::fromLatin1(List).split(u',').contains(Type.toUpper());
}

// What the field page enables for a type (the Enabled rules of its rows).
bool Sized(const QString &Type)
{
    return TypeIn(Type, "BLOB,BYTES,CHAR,MEMO,VARCHAR");
}
bool Scaled(const QString &Type)
{
    return TypeIn(Type, "CURRENCY,DECIMAL,NUMERIC,FLOAT,BCD,FMTBCD");
}
// The integer types that may carry an identity and that AddCheck compares with a number. SetType
// clears the identity of a field whose new type is not among them.
bool Counted(const QString &Type)
{
    return TypeIn(Type, "SMALLINT,INTEGER,BIGINT");
}

} // namespace

// Module is kept by reference and has to outlive this object. The same seed repeats a run only
// with the same standard library, since the standard leaves the algorithms of
// uniform_int_distribution and shuffle open.
TRandomSchema::TRandomSchema(TdmSchema &Module, unsigned Seed) : FModule(Module), FRandom(Seed) {}

QString TRandomSchema::Engine() const
{
    return FModule.DatabaseSchema()->GetTargetDB();
}

bool TRandomSchema::Quoted() const
{
    return FModule.DatabaseSchema()->GetEncloseIdentifiersInQuotes();
}

QString TRandomSchema::NewName(const QString &Stem)
{
    // One draw decides the form: 0 to 9 gives upper case, 10 to 19 a capital first letter, the
    // other 80 the stem as it is. For city_id, 4 gives CITY_ID, 15 gives City_id and 50 gives
    // city_id.
    const int form = Pick(100);
    if (form < 10)
        return Stem.toUpper();
    if (form < 20)
        return Stem.left(1).toUpper() + Stem.mid(1);
    return Stem;
}

// Uses the quoting in force at the time of the call. A quote inside Name is not doubled, so Name
// must not hold one.
QString TRandomSchema::SQLName(const QString &Name) const
{
    return Quoted() ? u'"' + Name + u'"' : Name;
}

// Engine has to be a name with a registered profile, since the profile found for it is used
// directly. On an empty schema there are no types to convert, so the work ends once the target is
// set.
void TRandomSchema::SwitchTarget(const QString &Engine)
{
    TDatabaseSchema *schema = FModule.DatabaseSchema();
    if (!FModule.SetTargetDB(Engine) || schema->IsEmpty())
        return;
    UpdateDiagramSQLFieldTypes(FModule.Diagram());
    // The question whether to convert the types the engine lacks, answered
    // Yes: with No the schema test names them and the script fails.
    const TEngineProfilePtr target = FindEngineProfile(Engine);
    if (target->HasUnsupportedTypes(schema))
        target->ConvertUnsupportedTypes(schema);
}

void TRandomSchema::SetQuoting(bool On)
{
    FModule.DatabaseSchema()->SetEncloseIdentifiersInQuotes(On);
}

// Views sit in the same collection as tables and are left out here, so that they get no fields,
// indexes or relationships from this class. The result is a separate list, but its pointers still
// belong to the schema and end with their tables.
QList<TTableDefinition *> TRandomSchema::Tables() const
{
    QList<TTableDefinition *> tables;
    TTableDefinitions *all = FModule.DatabaseSchema()->GetTableDefs();
    for (int i = 0; i < all->Count(); ++i)
        if (!all->GetItem(i)->GetIsView())
            tables << all->GetItem(i);
    return tables;
}

TTableDefinition *TRandomSchema::AddTable()
{
    TDatabaseSchema *schema = FModule.DatabaseSchema();
    // The table joins the schema and goes through AddNewObject before it is named, and it is named
    // before any key is made, because TogglePrimaryKey builds the key's name from the table's
    // name.
    TTableDefinition *table = schema->GetTableDefs()->Add();
    FModule.AddNewObject(table, false);
    table->SetName(table->GetUniqueName(NewName(PickOf(TableStems))));
    table->SetPropValue(QStringLiteral("Description"), PickOf(Descriptions));
    SetDesignerProps(table, {{"Category", "Sales"}, {"TypePrefix", "cu"}, {"Replicate", "False"}});
    // Object types are unique in the schema.
    if (Chance(10))
        table->SetPropValue(QStringLiteral("ObjectType"), u'T' + table->GetName());
    // One to four fields. At least one is needed, as field 0 is read below and AddIndex, AddCheck
    // and AddView draw from the field count.
    const int fields = 1 + Pick(4);
    for (int i = 0; i < fields; ++i)
        AddField(table);
    // This roll and the one for field 1 are independent. If this one fails, or field 0 has a type
    // that cannot be indexed, field 1 may become the whole key by itself.
    if (Chance(70))
        TogglePrimaryKey(table->GetFieldDefs()->GetItem(0));
    // A key of two fields, unless the first counts itself (which SQLite
    // takes only as the whole key).
    if (Chance(15) && fields > 1 && !table->GetFieldDefs()->GetItem(0)->GetIdentity())
        TogglePrimaryKey(table->GetFieldDefs()->GetItem(1));
    return table;
}

TFieldDefinition *TRandomSchema::AddField(TTableDefinition *Table)
{
    TFieldDefinition *field = Table->GetFieldDefs()->Add();
    // Defaults go in first so that the name, type and other values set below replace them and not
    // the other way round.
    FModule.PropertySets()->ApplyDefaultsTo(field, QStringLiteral("Field"));
    field->SetName(field->GetUniqueName(NewName(PickOf(FieldStems))));
    TDatabaseSchema *schema = FModule.DatabaseSchema();
    if (schema->GetDomains()->Count() > 0 && Chance(15)) {
        // A domain chosen in the field's row brings its type along.
        TDomain *domain = schema->GetDomains()->GetItem(Pick(schema->GetDomains()->Count()));
        field->SetPropValue(QStringLiteral("Domain"), domain->GetName());
        // The four values are copied to the field itself because SetDefault and AddCheck read the
        // field's own properties and do not look up the domain.
        for (const char *name : {"SqlFieldType", "Size", "Precision", "Scale"})
            field->SetPropValue(QString::fromLatin1(name),
                                domain->GetPropValue(QString::fromLatin1(name)));
    } else {
        SetType(field);
    }
    if (Chance(25))
        FModule.SetPropValue(nullptr, field, QStringLiteral("Required"), QStringLiteral("True"));
    // Has to come after the type is set, by either branch above: SetDefault chooses its value from
    // the type, size, precision and scale.
    if (Chance(25))
        SetDefault(field);
    if (Chance(20))
        field->SetPropValue(QStringLiteral("Description"), PickOf(Descriptions));
    SetDesignerProps(field, {{"DisplayLabel", "Shown as"},
                             {"DisplayFormat", "#,##0"},
                             {"DisplayWidth", "12"},
                             {"EditMask", ">aaa"}});
    // Only the first enumeration is ever assigned, even when the schema has several.
    if (schema->GetEnumerations()->Count() > 0 && Chance(15))
        field->SetPropValue(QStringLiteral("Enumeration"),
                            schema->GetEnumerations()->GetItem(0)->GetName());
    return field;
}

void TRandomSchema::SetDesignerProps(
    TSchemaCollectionItem *Item,
    std::initializer_list<std::pair<const char *, const char *>> Values)
{
    // Each pair has its own 10 percent roll, so an item can get several values or none. With four
    // pairs, about 66 percent of items get none (0.9 to the fourth power).
    for (const auto &[name, value] : Values)
        if (Chance(10))
            FModule.SetPropValue(nullptr, Item, QString::fromLatin1(name),
                                 QString::fromUtf8(value));
}

// Draws from the types the profile lists for the current engine, so a field retyped after a switch
// gets a type of the new engine. The list must not end up empty, since PickOf cannot draw from
// nothing.
void TRandomSchema::SetType(TFieldDefinition *Field)
{
    TStringList types;
    const TEngineProfilePtr profile = GetEngineProfile(Engine());
    profile->GetSQLFieldTypes(&types, true);
    QStringList offered = types.ToStringList();
    // A field already in a key, index or relationship may only move to another type that can be
    // indexed. Without this filter a retyped key column could become a type no index takes.
    if (Keyed(Field))
        offered.removeIf([&profile](const QString &Type) {
            return !CanBeIndexed(profile->SQLTypeToDataType(Type));
        });
    const QString type = PickOf(offered);
    FModule.SetPropValue(nullptr, Field, QStringLiteral("SqlFieldType"), type);
    // The page clears an identity that the new type does not allow.
    if (Field->GetIdentity() && !Counted(type))
        FModule.SetPropValue(nullptr, Field, QStringLiteral("Identity"), QStringLiteral("False"));
    // In one case out of five no size is set here, so columns with and without a chosen size both
    // occur.
    if (Sized(type) && Chance(80))
        Field->SetPropValue(QStringLiteral("Size"), QString::number(1 + Pick(200)));
    if (Scaled(type) && Chance(80)) {
        // The scale is drawn from 0 up to the precision and cannot exceed it. A precision of 4
        // allows scales 0 to 4, and 4 with 4 leaves no whole digit, a case SetDefault handles.
        const int precision = 1 + Pick(18);
        Field->SetPropValue(QStringLiteral("Precision"), QString::number(precision));
        Field->SetPropValue(QStringLiteral("Scale"), QString::number(Pick(precision + 1)));
    }
    // A user who retypes a field with a default types one of the new type.
    if (!Field->GetDefaultExpression().isEmpty())
        SetDefault(Field);
}

void TRandomSchema::SetDefault(TFieldDefinition *Field)
{
    const QString type = Field->GetPropValue(QStringLiteral("SqlFieldType")).toUpper();
    QString value;
    // INTERVAL has to be tested before the numeric branch, which looks for "INT" anywhere in the
    // name and would otherwise give an interval a plain number.
    if (type == QLatin1String("INTERVAL"))
        value = QStringLiteral("'1 day'");
    else if (type.contains(QLatin1String("INT")) || Scaled(type) || type == QLatin1String("REAL") ||
             type.startsWith(QLatin1String("DOUBLE"))) {
        // A single digit, 0 to 9. It fits whenever the precision exceeds the scale, as with 4 and
        // 3, where one whole digit is left.
        value = QString::number(Pick(10));
        // A value the type holds: NUMERIC(4,4) has no whole digit.
        const int precision = Field->GetPropValue(QStringLiteral("Precision")).toInt();
        if (TypeIn(type, "DECIMAL,NUMERIC") && precision > 0 &&
            precision <= Field->GetPropValue(QStringLiteral("Scale")).toInt())
            value = QStringLiteral("0");
    } else if (type.contains(QLatin1String("CHAR")) || type == QLatin1String("TEXT")) {
        // A text the column's size holds.
        const int size = Field->GetPropValue(QStringLiteral("Size")).toInt();
        QStringList texts = {"'new'", "''", "'it''s'"};
        // Measures the text as stored: outer quotes off, doubled quotes counted once. 'new' takes
        // 3 characters and 'it''s' takes 4, so a size of 3 drops the latter and a size of 1 leaves
        // only the empty text. That one takes 0 characters and stays for any size, so PickOf has
        // at least one entry.
        texts.removeIf([size](const QString &Text) {
            return size > 0 && Text.mid(1, Text.size() - 2)
                                       .replace(QLatin1String("''"), QLatin1String("'"))
                                       .size() > size;
        });
        value = PickOf(texts);
    } else if (type == QLatin1String("BOOLEAN"))
        value = PickOf(QStringList{"TRUE", "FALSE"});
    else if (type == QLatin1String("DATE"))
        value = QStringLiteral("CURRENT_DATE");
    else if (type.startsWith(QLatin1String("TIMESTAMP")) || type == QLatin1String("DATETIME"))
        value = QStringLiteral("CURRENT_TIMESTAMP");
    // A type that no branch matches leaves value empty, so a default the field had before is
    // cleared, not kept with a text of the old type.
    Field->SetPropValue(QStringLiteral("DefaultExpression"), value);
}

bool TRandomSchema::Indexable(TFieldDefinition *Field) const
{
    // A key or index over a field of another type is an error the schema
    // test names (Firebird indexes no BLOB, PostgreSQL has no plain index of
    // JSON or XML), here and on any engine the schema may switch to.
    return CanBeIndexed(Field->GetDataType());
}

// Only adds: a field already in the key stays there. The first call for a table creates the key's
// index and later calls append to it, so the order of calls is the order of the key's columns.
void TRandomSchema::TogglePrimaryKey(TFieldDefinition *Field)
{
    if (!Indexable(Field))
        return;
    // As the fields page's Primary Key command does.
    TTableDefinition *table = Field->GetTableDef();
    TIndexDefinition *primary = table->FindPrimaryIndex();
    // Keeps a field from being listed twice in the key.
    if (primary && primary->GetIndexFields()->Find(Field->GetName()))
        return;
    if (!primary) {
        primary = table->GetIndexDefs()->Add();
        FModule.InitNewObject(primary);
        primary->SetName(primary->GetUniqueName(
            FModule.ExpandNameTemplate(QStringLiteral("PrimaryKey"), table->GetName(), QString(),
                                       QString(), QString(), table)));
        primary->SetPrimaryKey(true);
        primary->SetUnique(true);
    }
    primary->GetIndexFields()->Add()->SetName(Field->GetName());
    // Key columns are made required here, and Change leaves the Required value of primary key
    // fields alone so that this holds.
    Field->SetPropValue(QStringLiteral("Required"), QStringLiteral("True"));
    // The count below is taken after the field was added, so 1 means this field is the whole key
    // so far. AddTable in turn adds no second field once the first is an identity.
    const QString type = Field->GetPropValue(QStringLiteral("SqlFieldType"));
    // The fields page refuses an identity column of a domain where the
    // engine makes none.
    if (primary->GetIndexFields()->Count() == 1 && Counted(type) && Chance(30) &&
        (Field->GetDomain().isEmpty() || GetEngineProfile(Engine())->IdentityOfDomains()))
        FModule.SetPropValue(nullptr, Field, QStringLiteral("Identity"), QStringLiteral("True"));
}

void TRandomSchema::AddIndex(TTableDefinition *Table)
{
    // The page's new row is named before its dialog picks the fields.
    TFieldDefinitions *fields = Table->GetFieldDefs();
    // Table needs at least one field. AddTable creates one and Change does not delete the last,
    // which keeps the range valid.
    const int first = Pick(fields->Count());
    // Tested before the index is added, so a field that cannot be indexed leaves no empty index
    // behind.
    if (!Indexable(fields->GetItem(first)))
        return;
    TIndexDefinition *index = Table->GetIndexDefs()->Add();
    FModule.AddNewObject(index, false);
    index->GetIndexFields()->Add()->SetName(fields->GetItem(first)->GetName());
    if (fields->Count() > 1 && Chance(30)) {
        // Draws a field other than the first without retrying. With 4 fields and first = 2 the
        // step is 1, 2 or 3, which gives 3, 0 or 1 and cannot come back to 2.
        const int second = (first + 1 + Pick(fields->Count() - 1)) % fields->Count();
        if (Indexable(fields->GetItem(second)))
            index->GetIndexFields()->Add()->SetName(fields->GetItem(second)->GetName());
    }
    // The dialog takes one direction for all fields where the engine sorts
    // a whole index one way.
    if (Chance(25)) {
        // Where the engine sorts each field its own way, only the first field turns descending, so
        // an index of two fields gets mixed directions. Otherwise all fields turn together.
        const bool all = !GetEngineProfile(Engine())->IndexFieldDirections();
        TIndexFields *indexFields = index->GetIndexFields();
        for (int i = 0; i < (all ? indexFields->Count() : 1); ++i)
            indexFields->GetItem(i)->SetDescending(true);
    }
    index->SetUnique(Chance(30));
}

// An integer field gets a comparison such as qty >= 0, any other the IS NOT NULL test, which suits
// every type. Change does not give a checked field a new type, so the text keeps matching it.
void TRandomSchema::AddCheck(TTableDefinition *Table)
{
    TTableConstraint *check = Table->GetConstraints()->Add();
    FModule.AddNewObject(check, false);
    TFieldDefinitions *fields = Table->GetFieldDefs();
    TFieldDefinition *field = fields->GetItem(Pick(fields->Count()));
    const QString type = field->GetPropValue(QStringLiteral("SqlFieldType")).toUpper();
    const QString name = SQLName(field->GetName());
    check->SetCheck(Counted(type) ? name + QStringLiteral(" >= 0")
                                  : name + QStringLiteral(" IS NOT NULL"));
}

void TRandomSchema::AddRelationship()
{
    const QList<TTableDefinition *> tables = Tables();
    if (tables.size() < 2)
        return;
    // Both ends are drawn independently, and drawing the same table twice ends the call with
    // nothing added. With two tables that is half of the calls, with four a quarter.
    TTableDefinition *master = PickOf(tables);
    TTableDefinition *detail = PickOf(tables);
    if (master == detail)
        return;
    TRelationship *relationship = FModule.AddRelationship(master, detail, true, Chance(50));
    // The actions for delete and update are drawn separately, so any pair of them can occur.
    const QStringList actions = {"raIgnore", "raCascade", "raNullify", "raError", "raSetDefault"};
    relationship->SetPropValue(QStringLiteral("DeleteAction"), PickOf(actions));
    relationship->SetPropValue(QStringLiteral("UpdateAction"), PickOf(actions));
    SetDesignerProps(relationship, {{"MasterRecordOptional", "True"},
                                    {"MasterOwnsDetails", "False"},
                                    {"DeleteErrorMessage", "Still ordered"},
                                    {"UpdateErrorMessage", "Cannot change"},
                                    {"RequireRecordErrorMessage", "Needs a master"}});
}

void TRandomSchema::AddTrigger(TTableDefinition *Table)
{
    TTriggerDefinition *trigger = Table->GetTriggers()->Add();
    FModule.AddNewObject(trigger, false);
    // The default name is unique in its table only: a user names it after
    // the table, in the page and in the template's text, as the engines want
    // trigger names unique in the database.
    const QString name = Table->GetName() + QStringLiteral("_trigger");
    // The text is changed before SetName because the search needs the old name. The word
    // boundaries leave longer names that merely contain it untouched.
    trigger->SetDefinition(
        QString(trigger->GetDefinition())
            .replace(QRegularExpression(QStringLiteral("\\b%1\\b").arg(trigger->GetName())), name));
    trigger->SetName(name);
    // Where the template names the events, the user types the timing and
    // the events in any order over them, and the page reads the text back.
    static const QRegularExpression events(
        QStringLiteral("\\bAFTER INSERT OR UPDATE OR DELETE\\b"));
    if (trigger->GetDefinition().contains(events) && Chance(70)) {
        QStringList chosen = {QStringLiteral("INSERT"), QStringLiteral("UPDATE"),
                              QStringLiteral("DELETE")};
        std::shuffle(chosen.begin(), chosen.end(), FRandom);
        // Shuffling and then cutting gives one to three different events in any order. UPDATE,
        // INSERT, DELETE cut to two, with the first timing, becomes BEFORE UPDATE OR INSERT.
        chosen = chosen.mid(0, 1 + Pick(3));
        const QString timing = Chance(50) ? QStringLiteral("BEFORE ") : QStringLiteral("AFTER ");
        // Parses the new text into the trigger instead of only storing it, so that the trigger's
        // other values agree with the timing and events in the text.
        ParseObjectDefinition(trigger,
                              QString(trigger->GetDefinition())
                                  .replace(events, timing + chosen.join(QStringLiteral(" OR "))));
    }
    // Engines without a template get the statement a user writes.
    if (trigger->GetDefinition().trimmed().isEmpty())
        trigger->SetDefinition(QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2\r\nBEGIN\r\n"
                                              "  SELECT 1;\r\nEND")
                                   .arg(SQLName(trigger->GetName()), SQLName(Table->GetName())));
}

void TRandomSchema::AddView()
{
    const QList<TTableDefinition *> tables = Tables();
    if (tables.isEmpty())
        return;
    TTableDefinition *table = PickOf(tables);
    TTableDefinition *view = FModule.DatabaseSchema()->GetTableDefs()->Add(true);
    FModule.AddNewObject(view, false);
    // The table's name is lowered first so that NewName alone decides the case: Orders becomes
    // orders_view, ORDERS_VIEW or Orders_view.
    view->SetName(
        view->GetUniqueName(NewName(table->GetName().toLower() + QStringLiteral("_view"))));
    // The template's head kept, its query typed over.
    const QString text = view->GetDefinition()->Text();
    // The position is -1 without a SELECT and 0 when nothing stands before it. Either way there is
    // no head to keep, and one is written below.
    const qsizetype select = text.indexOf(QLatin1String("SELECT"), 0, Qt::CaseInsensitive);
    const QString head =
        select > 0 ? text.left(select)
                   : QStringLiteral("CREATE VIEW %1 AS\r\n").arg(SQLName(view->GetName()));
    TFieldDefinitions *fields = table->GetFieldDefs();
    // Firebird's template names one column.
    const bool one = Engine() == QLatin1String("Firebird") && select > 0;
    QStringList columns;
    // Takes the table's leading fields in order: with 3 fields and a draw of 1, the first two.
    const int count = one ? 1 : 1 + Pick(fields->Count());
    for (int i = 0; i < count; ++i)
        columns << SQLName(fields->GetItem(i)->GetName());
    // With the alias t each column is prefixed too, as in t.qty. The alias itself stays unquoted
    // in both places.
    const QString from = Chance(30) ? QStringLiteral("t") : QString();
    if (!from.isEmpty())
        for (QString &column : columns)
            column = from + u'.' + column;
    // The star is ruled out where the head names a single column, since it could return more
    // columns than the head declares.
    QString query =
        QStringLiteral("SELECT\r\n\t%1\r\nFROM %2%3")
            .arg(!one && Chance(20) ? QStringLiteral("*") : columns.join(QStringLiteral(", ")),
                 SQLName(table->GetName()),
                 from.isEmpty() ? QString() : QStringLiteral(" ") + from);
    if (Chance(20))
        query += QStringLiteral("\r\n;");
    view->GetDefinition()->SetText(head + query);
}

void TRandomSchema::AddProcedure()
{
    // SQLite has no stored procedures, so the call does nothing there.
    if (Engine() == QLatin1String("SQLite"))
        return;
    TStoredProcDefinition *procedure = FModule.DatabaseSchema()->GetStoredProcs()->Add();
    // Set before AddNewObject so that the object is already a function or a procedure when its
    // defaults are made.
    procedure->SetIsFunction(Chance(50));
    FModule.AddNewObject(procedure, false);
}

void TRandomSchema::AddDomain()
{
    // SQLite has no domains either. Fields added later may take their type from the domain made
    // here.
    if (Engine() == QLatin1String("SQLite"))
        return;
    TDomain *domain = FModule.DatabaseSchema()->GetDomains()->Add();
    FModule.AddNewObject(domain, false);
    // The types the domain page offers.
    TStringList types;
    GetEngineProfile(Engine())->GetDomainSQLTypes(&types);
    const QString type = types.Strings(Pick(types.Count()));
    FModule.SetPropValue(nullptr, domain, QStringLiteral("SqlFieldType"), type);
    if (Sized(type))
        domain->SetPropValue(QStringLiteral("Size"), QString::number(1 + Pick(100)));
    // Precision 10 with a scale of 0 to 3 leaves at least 7 whole digits, so the one-digit default
    // of a field using this domain fits.
    if (Scaled(type)) {
        domain->SetPropValue(QStringLiteral("Precision"), QStringLiteral("10"));
        domain->SetPropValue(QStringLiteral("Scale"), QString::number(Pick(4)));
    }
}

void TRandomSchema::AddSequence()
{
    if (Engine() == QLatin1String("SQLite"))
        return;
    TSequence *sequence = FModule.DatabaseSchema()->GetSequences()->Add();
    FModule.AddNewObject(sequence, false);
    if (Chance(50))
        sequence->SetIncrement(1 + Pick(10));
    if (Chance(50))
        sequence->SetInitialValue(Pick(1000));
    if (Chance(30))
        sequence->SetPropValue(QStringLiteral("Description"), PickOf(Descriptions));
    // The current value is set for Firebird only, and separately from the initial value, so the
    // two can differ.
    if (Engine() == QLatin1String("Firebird") && Chance(20))
        sequence->SetPropValue(QStringLiteral("CurrentValue"), QString::number(Pick(2000)));
}

void TRandomSchema::ChangeSequence()
{
    TSequences *sequences = FModule.DatabaseSchema()->GetSequences();
    // With no sequence to change, one is added instead. On SQLite AddSequence does nothing, so
    // this step can leave the schema as it was.
    if (sequences->Count() == 0 || Chance(25)) {
        AddSequence();
        return;
    }
    TSequence *sequence = sequences->GetItem(Pick(sequences->Count()));
    switch (Pick(4)) {
    case 0:
        // The new name goes through GetUniqueName, since the same stem is used for each rename.
        sequence->SetName(sequence->GetUniqueName(NewName(QStringLiteral("seq"))));
        break;
    case 1:
        sequence->SetInitialValue(Pick(1000));
        break;
    case 2:
        // 0 clears the increment.
        sequence->SetIncrement(Pick(11));
        break;
    default:
        sequence->SetPropValue(QStringLiteral("Description"), PickOf(Descriptions));
    }
}

void TRandomSchema::AddEnumeration()
{
    // Unlike domains, sequences and procedures, enumerations are added on every engine.
    TEnumeration *enumeration = FModule.DatabaseSchema()->GetEnumerations()->Add();
    FModule.AddNewObject(enumeration, false);
    enumeration->SetPropValue(QStringLiteral("Items"), QStringLiteral("Red\r\nGreen"));
}

bool TRandomSchema::Keyed(TFieldDefinition *Field) const
{
    TIndexDefinitions *indexes = Field->GetTableDef()->GetIndexDefs();
    for (int i = 0; i < indexes->Count(); ++i)
        if (indexes->GetItem(i)->GetIndexFields()->Find(Field->GetName()))
            return true;
    return Related(Field);
}

// Compares names only and does not look at which table the field belongs to. A field that shares
// its name with a key field of another table's relationship therefore counts as related, which at
// worst keeps it from being retyped or dropped.
bool TRandomSchema::Related(TFieldDefinition *Field) const
{
    const QString name = Field->GetName();
    TRelationships *relationships = FModule.DatabaseSchema()->GetRelationships();
    for (int i = 0; i < relationships->Count(); ++i)
        if (relationships->GetItem(i)->GetDetailKeyFields().contains(name, Qt::CaseInsensitive) ||
            relationships->GetItem(i)->GetMasterKeyFields().contains(name, Qt::CaseInsensitive))
            return true;
    return false;
}

// Searches the check's text for the name, so part of a longer name matches too: a check on code1
// also counts for code. The error is on the careful side, as the field is then left alone.
bool TRandomSchema::Checked(TFieldDefinition *Field) const
{
    const QString name = Field->GetName();
    TTableConstraints *checks = Field->GetTableDef()->GetConstraints();
    for (int i = 0; i < checks->Count(); ++i)
        if (checks->GetItem(i)->GetCheck().contains(name, Qt::CaseInsensitive))
            return true;
    return false;
}

bool TRandomSchema::Referenced(TFieldDefinition *Field) const
{
    if (Keyed(Field) || Checked(Field))
        return true;
    // A view of the table holds its columns.
    TTableDefinition *table = Field->GetTableDef();
    TTableDefinitions *all = FModule.DatabaseSchema()->GetTableDefs();
    // The table's name is looked for anywhere in the view's text, and a match holds all fields of
    // the table, not just the selected ones. This also covers views that select with a star.
    for (int i = 0; i < all->Count(); ++i)
        if (all->GetItem(i)->GetIsView() && all->GetItem(i)->GetDefinition()->Text().contains(
                                                table->GetName(), Qt::CaseInsensitive))
            return true;
    return false;
}

void TRandomSchema::Build(const QString &Target)
{
    FModule.NewSchema();
    // Designed for another engine at first now and then.
    const QString start = Chance(30) ? PickOf(Engines) : Target;
    SwitchTarget(start);
    SetQuoting(Chance(60));
    if (Chance(30))
        AddDomain();
    if (Chance(15))
        AddEnumeration();
    // One to four tables, made with the types of the starting engine. The later switch to the
    // target converts those it lacks.
    const int tables = 1 + Pick(4);
    for (int i = 0; i < tables; ++i)
        AddTable();
    // Quoting turned on or off before any text is typed: a text typed
    // before names its objects as the quoting then did.
    if (Chance(30))
        SetQuoting(!Quoted());
    // From here on the profile, templates and type lists are those of the target. Relationships,
    // indexes, checks, triggers and views come after this point so that their texts and options
    // suit it.
    SwitchTarget(Target);
    if (Chance(40))
        AddDomain();
    // Pick runs once, giving 0 to 2 attempts. An attempt may add nothing, as AddRelationship needs
    // two different tables.
    for (int i = Pick(3); i > 0; --i)
        AddRelationship();
    for (TTableDefinition *table : Tables()) {
        if (Chance(30))
            AddIndex(table);
        if (Chance(20))
            AddCheck(table);
        if (Chance(15))
            AddTrigger(table);
    }
    if (Chance(40))
        AddView();
    if (Chance(25))
        AddProcedure();
    if (Chance(25))
        AddSequence();
    if (Chance(15))
        AddEnumeration();
}

// Makes at most one edit. Several cases have conditions that the drawn field may not meet, so a
// call can leave the schema unchanged, and callers cannot count on a difference.
void TRandomSchema::Change()
{
    const QList<TTableDefinition *> tables = Tables();
    TTableDefinition *table = tables.isEmpty() ? nullptr : PickOf(tables);
    TFieldDefinitions *fields = table ? table->GetFieldDefs() : nullptr;
    TFieldDefinition *field =
        fields && fields->Count() ? fields->GetItem(Pick(fields->Count())) : nullptr;
    // Without a table the choice is fixed to case 0, which needs none. The other cases can
    // therefore use table without testing it, while field is still tested where it is used.
    switch (table ? Pick(12) : 0) {
    case 0:
        AddTable();
        break;
    case 1:
        AddField(table);
        break;
    case 2:
        // The key fields of a relationship keep their types: another type on
        // one side only is a mismatch the schema test names, and Firebird
        // refuses such a foreign key. So do the fields a check names, whose
        // text suits their type.
        if (field && Sized(field->GetPropValue(QStringLiteral("SqlFieldType")))) {
            // A field of a sized type gets a new size here and keeps its type. The default is
            // drawn again because the old one may no longer fit: 'it''s' needs 4 characters and
            // the new size may be 2.
            field->SetPropValue(QStringLiteral("Size"), QString::number(1 + Pick(250)));
            if (!field->GetDefaultExpression().isEmpty())
                SetDefault(field);
        } else if (field && !Related(field) && !Checked(field))
            SetType(field);
        break;
    case 3:
        if (field && !field->GetIsPrimaryKey())
            FModule.SetPropValue(nullptr, field, QStringLiteral("Required"),
                                 field->GetRequired() ? QStringLiteral("False")
                                                      : QStringLiteral("True"));
        break;
    case 4:
        if (field)
            SetDefault(field);
        break;
    case 5:
        AddIndex(table);
        break;
    case 6:
        AddCheck(table);
        break;
    case 7:
        AddRelationship();
        break;
    case 8:
        if (field)
            field->SetPropValue(QStringLiteral("Description"), PickOf(Descriptions));
        else
            table->SetPropValue(QStringLiteral("Description"), PickOf(Descriptions));
        break;
    case 9:
        AddView();
        break;
    case 10:
        // The last field is kept, so every table still has one for AddIndex, AddCheck and AddView
        // to draw. Fields that a key, relationship, check or view depends on stay as well.
        if (field && !field->GetIsPrimaryKey() && fields->Count() > 1 && !Referenced(field))
            FModule.DeleteObject(field, false, true, true, true);
        break;
    case 11:
        ChangeSequence();
        break;
    }
}
