#include "schema/ddl/ddlobjects.h"

#include "rtl/objects/typinfo.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "schema/ddl/ddltriggeralter.h"
#include "schema/engine/engineprofile.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/routinetext.h"
#include "schema/model/core/schemaobjects.h"
#include "sql/sqlstring.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <memory>

namespace {

const QString SEngineNamed = QStringLiteral("EngineNamed");

struct TKindName
{
    const char *Name;
    TDDLObjectKind Kind;
};

const TKindName KindNames[] = {
    {"field", TDDLObjectKind::Field},
    {"computedfield", TDDLObjectKind::ComputedField},
    {"primarykey", TDDLObjectKind::PrimaryKey},
    {"foreignkey", TDDLObjectKind::ForeignKey},
    {"unique", TDDLObjectKind::Unique},
    {"index", TDDLObjectKind::Index},
    {"trigger", TDDLObjectKind::Trigger},
    {"table", TDDLObjectKind::Table},
    {"view", TDDLObjectKind::View},
    {"storedproc", TDDLObjectKind::StoredProc},
    {"module", TDDLObjectKind::Module},
    {"sequence", TDDLObjectKind::Sequence},
    {"domain", TDDLObjectKind::Domain},
    {"indexfield", TDDLObjectKind::IndexField},
    {"constraint", TDDLObjectKind::Constraint},
    {"constraints", TDDLObjectKind::Constraints},
    {"custom object", TDDLObjectKind::CustomObject},
};

struct TPropertyName
{
    const char16_t *Name;
    TDDLProperty Property;
};

const TPropertyName PropertyNames[] = {
    {u"fullname", TDDLProperty::FullName},
    {u"indexname", TDDLProperty::IndexName},
    {u"tablename", TDDLProperty::TableName},
    {u"schemaclassname", TDDLProperty::SchemaClassName},
    {u"name", TDDLProperty::Name},
    {u"definition", TDDLProperty::Definition},
    {u"alterdefinition", TDDLProperty::AlterDefinition},
    {u"arguments", TDDLProperty::Arguments},
    {u"sqlfieldtype", TDDLProperty::SQLFieldType},
    {u"size", TDDLProperty::Size},
    {u"isprimarykey", TDDLProperty::IsPrimaryKey},
    {u"isunique", TDDLProperty::IsUnique},
    {u"defaultexpression", TDDLProperty::DefaultExpression},
};

TDDLProperty PropertyOfName(const QString &Name)
{
    for (const TPropertyName &entry : PropertyNames)
        if (AnsiSameText(Name, entry.Name))
            return entry.Property;
    return TDDLProperty::Other;
}

// The classes of items that the builder treats on their own.
enum class TItemClass : quint8 {
    Other,
    Field,
    Table,
    Index,
    IndexField,
    Relation,
    Relationship,
    Constraint,
    CustomObject
};

// The class of an item, by one walk up its classes (none of these classes
// derives from another; the most frequent come first).
TItemClass ItemClassOf(const QObject *Object)
{
    static const std::pair<const QMetaObject *, TItemClass> classes[] = {
        {&TFieldDefinition::staticMetaObject, TItemClass::Field},
        {&TTableDefinition::staticMetaObject, TItemClass::Table},
        {&TIndexDefinition::staticMetaObject, TItemClass::Index},
        {&TIndexField::staticMetaObject, TItemClass::IndexField},
        {&TRelation::staticMetaObject, TItemClass::Relation},
        {&TRelationship::staticMetaObject, TItemClass::Relationship},
        {&TTableConstraint::staticMetaObject, TItemClass::Constraint},
        {&TCustomObject::staticMetaObject, TItemClass::CustomObject}};
    for (const QMetaObject *cls = Object ? Object->metaObject() : nullptr; cls;
         cls = cls->superClass())
        for (const auto &[meta, itemClass] : classes)
            if (cls == meta)
                return itemClass;
    return TItemClass::Other;
}

bool IsTableConstraintKind(TDDLObjectKind Kind)
{
    switch (Kind) {
    case TDDLObjectKind::PrimaryKey:
    case TDDLObjectKind::ForeignKey:
    case TDDLObjectKind::Unique:
    case TDDLObjectKind::Constraint:
    case TDDLObjectKind::Constraints:
        return true;
    default:
        return false;
    }
}

// Whether the object can be the object of a statement of that kind. A
// foreign key found by its constraint name stands as its relationship.
bool IsObjectOfKind(const TSchemaCollectionItem *Object, TItemClass Class, TDDLObjectKind Kind)
{
    switch (Kind) {
    case TDDLObjectKind::Constraints:
        return Class == TItemClass::Index || Class == TItemClass::Relation ||
               Class == TItemClass::Relationship || Class == TItemClass::Constraint;
    case TDDLObjectKind::ForeignKey:
        return Class == TItemClass::Relation || Class == TItemClass::Relationship;
    case TDDLObjectKind::Field:
    case TDDLObjectKind::ComputedField:
        return Class == TItemClass::Field;
    case TDDLObjectKind::PrimaryKey:
    case TDDLObjectKind::Unique:
    case TDDLObjectKind::Index:
        return Class == TItemClass::Index;
    case TDDLObjectKind::Table:
        return Class == TItemClass::Table;
    case TDDLObjectKind::IndexField:
        return Class == TItemClass::IndexField;
    case TDDLObjectKind::Constraint:
        return Class == TItemClass::Constraint;
    case TDDLObjectKind::CustomObject:
        return Class == TItemClass::CustomObject;
    case TDDLObjectKind::View:
        // A view that an earlier run read is a view table (see FindNamed).
        if (Class == TItemClass::Table)
            return static_cast<const TTableDefinition *>(Object)->GetIsView();
        [[fallthrough]];
    default:
        return Object->metaObject()->inherits(DDLObjectClass(Kind));
    }
}

// The value of a quoted text: the text after its first character up to the
// next single occurrence of that character, doubled ones standing for one;
// without a closing one, the text between the first and the last character.
// A string with escapes (E'...') has the value it stands for.
QString DequoteWithOwnQuote(const QString &Text)
{
    if (Text.size() > 1 && (Text[0] == u'E' || Text[0] == u'e') && Text[1] == u'\'')
        return EscapedSQLStringText(Text);
    qsizetype pos = 0;
    bool closed = false;
    const QString inner = AnsiExtractQuotedStr(Text, pos, Text.at(0), &closed);
    return closed ? inner : Text.mid(1, Text.size() - 2);
}

QString LineBreaksToBlanks(const QString &Text)
{
    // Values are short: a plain look is quicker than a search.
    if (std::find(Text.begin(), Text.end(), u'\r') == Text.end())
        return Text;
    return QString(Text).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
}

// The values that lead to an object: a qualified name names the object
// itself and an index name the index; a table name is the name of a table
// only, and the kind name that of a custom object only. True when the value
// was taken so.
bool ApplyRoutingValue(const TDDLBuildState &State, TSchemaCollectionItem *Object, TItemClass Class,
                       const TDDLVariable &Variable, const QString &Value)
{
    if (Variable.Template.Append)
        return false;
    switch (Variable.Property) {
    case TDDLProperty::FullName:
        Object->SetName(ParsedName(*State.Profile, Value));
        return true;
    case TDDLProperty::Name: {
        // Where the engine has schemas, only the names of objects of another
        // schema hold a full stop ("sales.t"); such an object keeps its
        // schema when it gets a new name (ALTER TABLE sales.t RENAME TO u
        // names sales.u).
        if (!State.Profile->SchemaNames())
            return false;
        QString schema, local;
        SplitSchemaName(Object->GetName(), schema, local);
        if (Value.contains(u'.'))
            Object->SetName(Value);
        else if (!schema.isEmpty())
            Object->SetName(schema + u'.' + Value);
        else
            return false;
        return true;
    }
    case TDDLProperty::IndexName:
        if (Class == TItemClass::Index)
            Object->SetName(ParsedName(*State.Profile, Value));
        return true;
    case TDDLProperty::TableName:
        return Class != TItemClass::Table;
    case TDDLProperty::SchemaClassName:
        return Class != TItemClass::CustomObject;
    case TDDLProperty::AlterDefinition:
        if (auto *trigger = qobject_cast<TTriggerDefinition *>(Object))
            trigger->SetDefinition(AlteredTriggerDefinition(trigger->GetDefinition(), Value));
        return true;
    case TDDLProperty::Arguments:
        return true;
    default:
        return false;
    }
}

// A size as a number: a plain run of a few digits, as scripts write them,
// read directly, anything else as text to a number with blanks around it
// ignored.
qint64 SizeNumber(const QString &Value, bool &Number)
{
    constexpr qsizetype DirectDigits = 18;
    if (Value.size() <= DirectDigits &&
        std::all_of(Value.begin(), Value.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        qint64 size = 0;
        for (QChar c : Value)
            size = size * 10 + (c.unicode() - u'0');
        Number = true;
        return size;
    }
    return Value.trimmed().toLongLong(&Number);
}

// Scripts give every column its SQL type and mostly its size: those go
// through the field's own setters, as setting them by name does (an empty
// size sets nothing). False for any other property, and for a size that is
// no number (setting it by name tells why).
bool SetColumnProperty(TFieldDefinition *Field, TDDLProperty Property, const QString &Value)
{
    if (Property == TDDLProperty::SQLFieldType) {
        Field->SetSQLFieldType(Value);
        return true;
    }
    if (Property != TDDLProperty::Size)
        return false;
    if (Value.isEmpty())
        return true;
    bool number = false;
    const qint64 size = SizeNumber(Value, number);
    if (number)
        Field->SetSize(int(size));
    return number;
}

// The published property of the object's class that the variable names,
// found once per class.
const TPropInfo *PublishedProperty(const QObject *Object, const TDDLVariable &Variable)
{
    const QMetaObject *cls = Object->metaObject();
    if (Variable.PropertyClass != cls) {
        Variable.PropertyClass = cls;
        Variable.PropertyInfo = GetPropInfo(cls, Variable.Template.Name);
    }
    return Variable.PropertyInfo;
}

// Writes a published property of text or of an enumeration as
// TSchemaCollectionItem::SetPropValue writes it (an empty value leaves an
// enumeration as it is), with the property found once per class and the
// value of an enumeration read once per text. False for a property of any
// other kind or none, for Name and Description, which that writes its own
// way, and for a value that names no value of the enumeration (that tells
// why).
bool SetPublishedProperty(TSchemaCollectionItem *Object, const TDDLVariable &Variable,
                          const QString &Value)
{
    const TPropInfo *info = PublishedProperty(Object, Variable);
    if (!info || info->Name == QLatin1String("Name") || info->Name == QLatin1String("Description"))
        return false;
    switch (info->Kind) {
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
        SetPropText(Object, *info, Value);
        return true;
    case TTypeKind::tkEnumeration:
        if (Value.isEmpty())
            return true;
        if (Variable.OrdinalInfo != info || Variable.OrdinalText != Value) {
            Variable.OrdinalInfo = info;
            Variable.OrdinalText = Value;
            Variable.Ordinal = GetEnumValue(*info, Value);
        }
        if (Variable.Ordinal < 0)
            return false;
        SetOrdProp(Object, *info, Variable.Ordinal);
        return true;
    default:
        return false;
    }
}

// Whether the class's SetPropValue writes a published property as
// TSchemaCollectionItem's does (the names they take on their own are no
// published properties).
bool WritesPublishedAsItem(TItemClass Class)
{
    return Class == TItemClass::Field || Class == TItemClass::Table || Class == TItemClass::Index ||
           Class == TItemClass::IndexField;
}

// Sets a property by name. A relation end hands every name to its
// relationship as well, which keeps the names it does not know as custom
// properties: here a name goes to the end when the end publishes it, else to
// the relationship, published or custom, as the catalog import keeps a
// foreign key's custom properties (DEFERRABLE) on the relationship. A
// Variable the run has worked out lets a published property be found once
// per class.
void SetProperty(TSchemaCollectionItem *Object, TItemClass Class, TDDLProperty Property,
                 const QString &Name, const QString &Value, const TDDLVariable *Variable = nullptr)
{
    // An index field gives the properties it has not to the column it names
    // (SQLite's AUTOINCREMENT in the key's column list).
    auto *field = Class == TItemClass::Field ? static_cast<TFieldDefinition *>(Object) : nullptr;
    if (Class == TItemClass::IndexField &&
        !(Variable ? PublishedProperty(Object, *Variable) : GetPropInfo(Object, Name)))
        if (TFieldDefinition *tableField = static_cast<TIndexField *>(Object)->GetTableField()) {
            Object = field = tableField;
            Class = TItemClass::Field;
        }
    if (field && SetColumnProperty(field, Property, Value))
        return;
    auto *end =
        !field && Class == TItemClass::Relation ? static_cast<TRelation *>(Object) : nullptr;
    if (!end) {
        if (!(Variable && WritesPublishedAsItem(Class) &&
              SetPublishedProperty(Object, *Variable, Value)))
            Object->SetPropValue(Name, Value);
        return;
    }
    if (!(Variable ? PublishedProperty(end, *Variable) : GetPropInfo(end, Name))) {
        if (TRelationship *relationship = end->GetRelationship()) {
            relationship->SetPropValue(Name, Value);
            return;
        }
    } else if (Variable && SetPublishedProperty(end, *Variable, Value)) {
        return;
    }
    end->TSchemaCollectionItem::SetPropValue(Name, Value);
}

// Sets the variable's property of an object by name (SetPropValue); with "+"
// the value is appended to the property's current text.
void SetVariableProperty(TSchemaCollectionItem *Object, TItemClass Class, TDDLProperty Property,
                         const TTemplateVariable &Variable, const QString &Value,
                         const TDDLVariable *Known = nullptr)
{
    const QString &name = Variable.Name;
    if (name.isEmpty())
        return;
    if (Variable.Append)
        SetProperty(Object, Class, Property, name, Object->GetPropValue(name) + Value, Known);
    else
        SetProperty(Object, Class, Property, name, Value, Known);
}

// A table made one whose key columns the engine makes NOT NULL (a table
// property named by the profile, SQLite's WITHOUT ROWID) has required key
// fields.
void ApplyNotNullKeys(TSchemaCollectionItem *Object, TItemClass Class, const TDDLVariable &Variable,
                      const QString &Value)
{
    if (!Variable.NotNullKeys || Variable.Template.Append || Class != TItemClass::Table ||
        !SameText(Value, QStringLiteral("True")))
        return;
    MakeKeyFieldsRequired(static_cast<TTableDefinition *>(Object));
}

// Gives a value to the object. A column made the primary key keeps whether it
// is NOT NULL when the engine does not make key columns NOT NULL; a column
// made unique gets a unique constraint, as UNIQUE in a column is one. The key
// or constraint a column makes without a name is left unnamed where the
// engine names it.
void ApplyValue(TDDLBuildState &State, TSchemaCollectionItem *Object, TItemClass Class,
                const TDDLVariable &Variable, const QString &Written)
{
    // A number the script wrote with an offset reads without it.
    const QString value =
        Variable.Template.Offset ? Variable.Template.OffsetValue(Written, false) : Written;
    if (ApplyRoutingValue(State, Object, Class, Variable, value))
        return;
    static const QString keyScope = QStringLiteral("Key.");
    if (Class == TItemClass::Field &&
        Variable.Template.Name.startsWith(keyScope, Qt::CaseInsensitive)) {
        if (State.ColumnKey)
            State.ColumnKey->SetPropValue(Variable.Template.Name.mid(keyScope.size()), value);
        return;
    }
    // Only a key or UNIQUE asks for the column's table.
    const bool primaryKey = Variable.Sets(TDDLProperty::IsPrimaryKey);
    const bool unique = Variable.Sets(TDDLProperty::IsUnique);
    auto *field = (primaryKey || unique) && Class == TItemClass::Field
                      ? static_cast<TFieldDefinition *>(Object)
                      : nullptr;
    TTableDefinition *table = field ? field->GetTableDef() : nullptr;
    if (!table) {
        SetVariableProperty(Object, Class, Variable.Property, Variable.Template, value, &Variable);
        ApplyNotNullKeys(Object, Class, Variable, value);
        return;
    }
    const bool required = field->GetRequired();
    const bool named =
        (primaryKey || unique) &&
        !field->GetProps()->Values(QStringLiteral("ConstraintName")).trimmed().isEmpty();
    TIndexDefinitions *indexes = table->GetIndexDefs();
    const int indexCount = indexes->Count();
    State.ColumnKey = nullptr;
    SetVariableProperty(Object, Class, Variable.Property, Variable.Template, value, &Variable);
    if (primaryKey && !State.Profile->PrimaryKeyNotNull())
        field->SetRequired(required);
    if (indexes->Count() <= indexCount)
        return;
    TIndexDefinition *added = indexes->GetItem(indexes->Count() - 1);
    if (!named && State.EngineNamesConstraints()) {
        // A new index is unnamed until it is given a name.
        TIndexDefinition *unnamed = indexes->Add();
        unnamed->SetOptions(added->GetOptions());
        unnamed->SetFields(added->GetFields());
        delete added;
        added = unnamed;
    } else if (primaryKey && !named) {
        // Named by the engine's rule where there is one, else marked as
        // having no name of its own.
        if (const QString name = EnginePrimaryKeyName(*State.Profile, table); !name.isEmpty())
            added->SetName(name);
        else
            added->SetPropValue(SEngineNamed, QStringLiteral("True"));
    } else if (!named) {
        State.Unnamed.append(added);
    }
    if (unique)
        added->SetUniqueConstraint(true);
    State.ColumnKey = added;
}

// The table of a name as the script writes it (Written) or as it was read.
// The table of that name. The views read so far become view tables first
// when it names one of them (the end of the run makes them so anyway), as a
// trigger or an index of a view needs.
TTableDefinition *FindTable(const TDDLBuildState &State, const QString &Name, bool Written = false)
{
    const QString name = Written ? ParsedObjectName(*State.Profile, Name) : Name;
    TTableDefinition *table = State.Schema->FindTable(name);
    if (!table && State.Schema->GetViewDefs()->Find(name)) {
        State.Schema->ConvertViewDefs();
        table = State.Schema->FindTable(name);
    }
    return table;
}

// The table an object of a table is meant for: named by the pending table
// name, else by the owner part of the pending qualified name, else the
// current table. QualifiedName receives the name part when the owner came
// from the qualified name.
TTableDefinition *TableOwner(const TDDLBuildState &State, QString &QualifiedName)
{
    const QString tableName = State.PendingValue(TDDLProperty::TableName);
    if (!tableName.isEmpty())
        return FindTable(State, tableName);
    const QString fullName = State.PendingValue(TDDLProperty::FullName);
    if (fullName.isEmpty())
        return State.CurrentTable;
    QString owner, name;
    SplitQualifiedName(fullName, owner, name);
    if (!owner.isEmpty()) {
        QualifiedName = ParsedName(*State.Profile, fullName);
        return FindTable(State, owner, true);
    }
    return State.CurrentTable;
}

// The table of an index: named by the pending table name; else, when index
// names are unique and the statement alters or drops the index, the table of
// the index of that name (where the engine has schemas, an index of a table
// of the schema the name gives, as an index lives in its table's schema);
// else, where the engine has no schemas, the owner part of the pending index
// name; else the current table.
TTableDefinition *IndexOwner(TDDLBuildState &State, TDDLAction Action, QString &QualifiedName)
{
    const QString tableName = State.PendingValue(TDDLProperty::TableName);
    if (!tableName.isEmpty())
        return FindTable(State, tableName);
    const QString indexName = State.PendingValue(TDDLProperty::IndexName);
    if (indexName.isEmpty())
        return State.CurrentTable;
    QString owner, name;
    SplitQualifiedName(indexName, owner, name);
    const bool schemas = State.Profile->SchemaNames();
    if (State.Profile->IndexNamesUnique() && Action != TDDLAction::Create && !name.isEmpty()) {
        if (TIndexDefinition *index =
                State.FindIndex(schemas ? ParsedObjectName(*State.Profile, indexName) : name)) {
            QualifiedName = ParsedName(*State.Profile, indexName);
            return index->GetTableDef();
        }
    }
    if (!owner.isEmpty() && !schemas) {
        QualifiedName = ParsedName(*State.Profile, indexName);
        return FindTable(State, owner, true);
    }
    return State.CurrentTable;
}

// The table that holds the schema's trigger of that name.
TTableDefinition *TableOfTrigger(const TDDLBuildState &State, const QString &Name)
{
    if (Name.isEmpty())
        return nullptr;
    TTableDefinitions *tables = State.Schema->GetTableDefs();
    for (int t = 0; t < tables->Count(); ++t)
        if (tables->GetItem(t)->GetTriggers()->Find(Name))
            return tables->GetItem(t);
    return nullptr;
}

// The owner of a new or wanted object of the kind; none when it cannot be
// told yet (the values then wait).
TPersistent *FindOwner(TDDLBuildState &State, const TDDLVariable &Variable, const QString &Value,
                       TDDLObjectKind Kind, TDDLAction Action, QString &QualifiedName)
{
    switch (Kind) {
    case TDDLObjectKind::None:
        return nullptr;
    case TDDLObjectKind::Field:
    case TDDLObjectKind::ComputedField:
    case TDDLObjectKind::PrimaryKey:
    case TDDLObjectKind::Unique:
    case TDDLObjectKind::ForeignKey:
    case TDDLObjectKind::Constraint:
        return TableOwner(State, QualifiedName);
    case TDDLObjectKind::Index:
        return IndexOwner(State, Action, QualifiedName);
    case TDDLObjectKind::Trigger: {
        if (!Variable.Sets(TDDLProperty::Definition)) {
            const QString tableName = State.PendingValue(TDDLProperty::TableName);
            if (!tableName.isEmpty())
                return FindTable(State, tableName);
            // A trigger that a drop or an alter names without its table (as
            // Firebird and SQLite write it) is the schema's trigger of that
            // name.
            return Action == TDDLAction::Create
                       ? nullptr
                       : TableOfTrigger(State, Trim(State.PendingValue(TDDLProperty::Name)));
        }
        const QString tableName = ParsedObjectName(*State.Profile, GetTriggerTableName(Value));
        TTableDefinition *table = FindTable(State, tableName);
        if (!table) {
            const auto [line, pos] = State.Position();
            // The statement is no trigger of a known table.
            throw EDDLSyntaxError(
                STableNotFoundNear.arg(tableName, QString::number(line), QString::number(pos)));
        }
        return table;
    }
    case TDDLObjectKind::IndexField:
        if (!State.CurrentIndex) {
            const auto [line, pos] = State.Position();
            throw EDDLParserError(
                SInvalidIndexFieldDefinition.arg(QString::number(line), QString::number(pos)));
        }
        return State.CurrentIndex;
    case TDDLObjectKind::Constraints:
        return Action == TDDLAction::Create ? nullptr : TableOwner(State, QualifiedName);
    default:
        return State.Schema;
    }
}

// The name of the object: the name part of the qualified name it was found
// through, else of the pending index name (for an index), else the pending
// name (FromName tells this last case).
QString ObjectName(const TDDLBuildState &State, const QString &QualifiedName, TDDLObjectKind Kind,
                   bool &FromName)
{
    FromName = false;
    if (!QualifiedName.isEmpty())
        return QualifiedName;
    if (Kind == TDDLObjectKind::Index) {
        const QString indexName =
            ParsedName(*State.Profile, State.PendingValue(TDDLProperty::IndexName));
        if (!indexName.isEmpty())
            return indexName;
    }
    FromName = true;
    return Trim(State.PendingValue(TDDLProperty::Name));
}

// The settings a new object of the kind starts with.
void InitNewObject(TDDLBuildState &State, TSchemaCollectionItem *Item, TDDLObjectKind Kind)
{
    switch (Kind) {
    case TDDLObjectKind::PrimaryKey:
        static_cast<TIndexDefinition *>(Item)->SetOptions(TIndexOptions(ixPrimary | ixUnique));
        break;
    case TDDLObjectKind::Unique:
        static_cast<TIndexDefinition *>(Item)->SetOptions(TIndexOptions(ixUnique));
        if (Item->GetName().isEmpty() && !State.EngineNamesConstraints())
            Item->SetName(Item->GetUniqueName(QString()));
        break;
    case TDDLObjectKind::ForeignKey: {
        auto *end = static_cast<TRelation *>(Item);
        end->SetRequireOneRecord(true);
        end->SetRelationType(rtManyToOne);
        end->SetUpdateAction(raError);
        end->SetDeleteAction(raError);
        const QString name = ExtractName(State.PendingValue(TDDLProperty::Name));
        // A foreign key left unnamed where the engine names it has a name in
        // the schema all the same; scripts leave that name out.
        if (name.isEmpty() && State.EngineNamesConstraints())
            end->GetRelationship()->SetPropValue(SEngineNamed, QStringLiteral("True"));
        if (!name.isEmpty()) {
            // A free name is taken as it is (without going through every
            // relationship of the schema).
            TRelationship *relationship = end->GetRelationship();
            const bool taken = relationship->SchemaCollection()->HasOtherNamed(name, relationship);
            end->SetRelationshipName(taken ? relationship->GetUniqueName(name) : name);
        }
        break;
    }
    case TDDLObjectKind::CustomObject: {
        const QString kindName = Trim(State.PendingValue(TDDLProperty::SchemaClassName));
        if (!kindName.isEmpty())
            static_cast<TCustomObject *>(Item)->SetKindName(kindName);
        break;
    }
    default:
        break;
    }
}

// The collection's object of that name. Views are read into the schema's
// collection of views, and the schema makes them view tables once a run is
// over: a view that an earlier run read is a view table.
TSchemaCollectionItem *FindNamed(const TDDLBuildState &State, TSchemaItemsCollection *Collection,
                                 const QString &Name, TDDLObjectKind Kind)
{
    if (TSchemaCollectionItem *found = Collection->Find(Name))
        return found;
    if (Kind != TDDLObjectKind::View)
        return nullptr;
    TTableDefinition *table = State.Schema->GetTableDefs()->Find(Name);
    return table && table->GetIsView() ? table : nullptr;
}

// The existing object an alter or drop statement names.
TSchemaCollectionItem *FindExisting(const TDDLBuildState &State, TPersistent *Owner,
                                    TSchemaItemsCollection *Collection, const QString &Name,
                                    TDDLObjectKind Kind, TDDLAction Action)
{
    if (Name.isEmpty())
        return nullptr;
    TSchemaCollectionItem *found = Collection ? FindNamed(State, Collection, Name, Kind) : nullptr;
    bool asConstraint = false;
    if (!found && IsTableConstraintKind(Kind)) {
        if (auto *table = qobject_cast<TTableDefinition *>(Owner)) {
            found = table->FindConstraint(Name);
            asConstraint = true;
        }
    }
    // A relation end stands for its relationship, and dropping one drops the
    // whole relationship.
    if (auto *end = qobject_cast<TRelation *>(found);
        end && (asConstraint || Action == TDDLAction::Drop))
        found = end->GetRelationship();
    return found;
}

// The object of the same name that a create statement redefines; none when
// it redefines nothing. A trigger made anew may move to another table.
TSchemaCollectionItem *RedefinedObject(const TDDLBuildState &State, TDDLRedefinition Redefinition,
                                       TSchemaItemsCollection *Collection, const QString &Name,
                                       TDDLObjectKind Kind)
{
    if (Redefinition == TDDLRedefinition::None)
        return nullptr;
    if (TSchemaCollectionItem *found = FindNamed(State, Collection, Name, Kind))
        return found;
    if (Kind != TDDLObjectKind::Trigger || Redefinition != TDDLRedefinition::Recreate)
        return nullptr;
    TTableDefinition *table = TableOfTrigger(State, Name);
    return table ? table->GetTriggers()->Find(Name) : nullptr;
}

// The routine that an alter or drop statement names where routines overload:
// the one of the name with the types of the parameter list after it, or the
// only routine of the name when the statement gives no list (several raise
// the engine's error).
TSchemaCollectionItem *NamedRoutine(const TDDLBuildState &State, TSchemaItemsCollection *Routines,
                                    const QString &Name)
{
    const auto *routines = static_cast<TStoredProcDefinitions *>(Routines);
    const QString arguments = State.PendingValue(TDDLProperty::Arguments);
    if (!arguments.isEmpty())
        return routines->FindOverload(Name, arguments);
    const QList<TSchemaCollectionItem *> named = routines->FindAll(Name);
    if (named.size() < 2)
        return named.isEmpty() ? nullptr : named.constFirst();
    const auto functions =
        std::count_if(named.cbegin(), named.cend(), [](const TSchemaCollectionItem *Item) {
            return static_cast<const TStoredProcDefinition *>(Item)->GetIsFunction();
        });
    const QString kind = functions == named.size() ? QStringLiteral("function")
                         : functions == 0          ? QStringLiteral("procedure")
                                                   : QStringLiteral("routine");
    throw EDDLParserError(SRoutineNameNotUnique.arg(kind, Name));
}

// The routine of the name with the argument types of the routine text that a
// create statement redefines; none when it redefines nothing.
TSchemaCollectionItem *RedefinedRoutine(TDDLRedefinition Redefinition,
                                        TSchemaItemsCollection *Routines, const QString &Name,
                                        const QString &Text)
{
    if (Redefinition == TDDLRedefinition::None)
        return nullptr;
    return static_cast<TStoredProcDefinitions *>(Routines)->FindOverload(
        Name, RoutineArguments(Text, true));
}

// A new object of the kind in the collection, named and with the settings a
// new object of the kind starts with. A foreign key declared with a column
// (Parent) has that column as its key.
TSchemaCollectionItem *NewObject(TDDLBuildState &State, TSchemaItemsCollection *Collection,
                                 const QString &Name, TDDLObjectKind Kind,
                                 const TSchemaCollectionItem *Parent)
{
    auto *created = static_cast<TSchemaCollectionItem *>(Collection->Add());
    State.Created.append(created);
    try {
        // A foreign key's name is the name of its relationship (set by
        // InitNewObject); the relation end keeps the name it gives it.
        if (!Name.isEmpty() && Kind != TDDLObjectKind::ForeignKey)
            created->SetName(Name);
        InitNewObject(State, created, Kind);
        if (Name.isEmpty() &&
            (Kind == TDDLObjectKind::Unique || Kind == TDDLObjectKind::Constraint ||
             Kind == TDDLObjectKind::ForeignKey || Kind == TDDLObjectKind::Index))
            State.Unnamed.append(created);
        if (auto *column = Kind == TDDLObjectKind::ForeignKey
                               ? qobject_cast<const TFieldDefinition *>(Parent)
                               : nullptr)
            SetProperty(created, TItemClass::Relation, TDDLProperty::Other,
                        QStringLiteral("AddKeyField"), column->GetName());
    } catch (...) {
        delete created;
        throw;
    }
    return created;
}

// Creates, finds or deletes the object once its owner is known, and gives it
// the pending values. A create statement that redefines an object of the same
// name gives that object the values, or makes it anew: the old object is set
// aside until the statement has been read.
void BuildObject(TDDLBuildState &State, QPointer<TSchemaCollectionItem> &Object,
                 const TDDLVariable &Variable, const QString &Value, const QString &RawValue,
                 TDDLObjectKind Kind, TDDLAction Action, const TSchemaCollectionItem *Parent)
{
    if (Variable.Template.Append || !Variable.StatementField)
        State.Pending.append({&Variable, LineBreaksToBlanks(Value)});
    QString qualifiedName;
    TPersistent *owner = FindOwner(State, Variable, Value, Kind, Action, qualifiedName);
    if (!owner)
        return;
    const QMetaObject *cls = DDLObjectClass(Kind);
    TSchemaItemsCollection *collection = cls ? GetItemCollection(owner, cls) : nullptr;
    if (Action == TDDLAction::Create && !collection)
        return;
    bool fromName = false;
    const QString objectName = ObjectName(State, qualifiedName, Kind, fromName);
    // An object that the statement may redefine is looked for by its name,
    // so it waits for it.
    if (Action == TDDLAction::Create && State.Redefinition != TDDLRedefinition::None &&
        objectName.isEmpty())
        return;
    // Where routines overload, a routine is known by its name and argument
    // types: a create statement's routine waits for its text, and the routine
    // that another statement names for what follows its name (the parameter
    // list).
    const bool overloads = Kind == TDDLObjectKind::StoredProc && State.Profile->RoutinesOverload();
    if (overloads && (Action == TDDLAction::Create ? !Variable.Sets(TDDLProperty::Definition)
                                                   : Variable.Property == TDDLProperty::Name))
        return;

    TSchemaCollectionItem *created = nullptr;
    try {
        if (Action == TDDLAction::Create) {
            const TDDLRedefinition redefinition =
                std::exchange(State.Redefinition, TDDLRedefinition::None);
            TSchemaCollectionItem *redefined =
                overloads ? RedefinedRoutine(redefinition, collection, objectName, Value)
                          : RedefinedObject(State, redefinition, collection, objectName, Kind);
            if (redefined && redefinition == TDDLRedefinition::Replace) {
                Object = redefined;
            } else {
                if (redefined)
                    State.SetAside.Take(redefined);
                if (Kind == TDDLObjectKind::IndexField && State.FieldsReplaced &&
                    owner == State.FieldsReplaced.data()) {
                    State.FieldsReplaced->GetIndexFields()->Clear();
                    State.FieldsReplaced = nullptr;
                }
                created =
                    NewObject(State, collection, overloads ? QString() : objectName, Kind, Parent);
                Object = created;
            }
            // A trigger keeps its text as written. A routine gets its text
            // before its name, which the name check then tells from its
            // overloads.
            if (Kind == TDDLObjectKind::Trigger && Variable.Sets(TDDLProperty::Definition))
                static_cast<TTriggerDefinition *>(Object.data())->SetDefinition(RawValue);
            if (overloads) {
                ApplyValue(State, Object, TItemClass::Other, Variable, Value);
                if (created)
                    created->SetName(objectName);
            }
        } else {
            Object = overloads ? NamedRoutine(State, collection, objectName)
                               : FindExisting(State, owner, collection, objectName, Kind, Action);
            // An altered index takes the fields the statement gives, if it
            // gives any (a comment gives none).
            if (auto *index = qobject_cast<TIndexDefinition *>(Object.data());
                index && Action == TDDLAction::Alter)
                State.FieldsReplaced = index;
        }
        // A drop of an object that is not there (IF EXISTS) leaves nothing
        // for the next object of the statement's list.
        if (!Object && Action == TDDLAction::Drop)
            State.Pending.clear();
        if (!Object)
            return;
        if (Action == TDDLAction::Drop) {
            delete Object.data();
            Object = nullptr;
        } else {
            // A new object has its name already; a foreign key would give it
            // to its relationship too, over the name made unique there.
            const TItemClass itemClass = ItemClassOf(Object);
            for (const TDDLPendingValue &pending : State.Pending)
                if (!created || !fromName || !pending.Variable->Sets(TDDLProperty::Name))
                    ApplyValue(State, Object, itemClass, *pending.Variable, pending.Value);
        }
        State.Pending.clear();
    } catch (...) {
        delete created;
        Object = nullptr;
        throw;
    }
}

} // namespace

bool DDLObjectKindOfName(const QString &KindName, const QStringList &CustomObjects,
                         TDDLObjectKind &Kind)
{
    for (const TKindName &entry : KindNames) {
        if (KindName.compare(QLatin1String(entry.Name), Qt::CaseInsensitive) == 0) {
            Kind = entry.Kind;
            return true;
        }
    }
    if (!KindName.isEmpty() && CustomObjects.contains(KindName, Qt::CaseInsensitive)) {
        Kind = TDDLObjectKind::CustomObject;
        return true;
    }
    return false;
}

const QMetaObject *DDLObjectClass(TDDLObjectKind Kind)
{
    switch (Kind) {
    case TDDLObjectKind::Field:
    case TDDLObjectKind::ComputedField:
        return &TFieldDefinition::staticMetaObject;
    case TDDLObjectKind::PrimaryKey:
    case TDDLObjectKind::Unique:
    case TDDLObjectKind::Index:
        return &TIndexDefinition::staticMetaObject;
    case TDDLObjectKind::ForeignKey:
        return &TRelation::staticMetaObject;
    case TDDLObjectKind::Trigger:
        return &TTriggerDefinition::staticMetaObject;
    case TDDLObjectKind::Table:
        return &TTableDefinition::staticMetaObject;
    case TDDLObjectKind::View:
        return &TViewDefinition::staticMetaObject;
    case TDDLObjectKind::StoredProc:
        return &TStoredProcDefinition::staticMetaObject;
    case TDDLObjectKind::Module:
        return &TModuleDefinition::staticMetaObject;
    case TDDLObjectKind::Sequence:
        return &TSequence::staticMetaObject;
    case TDDLObjectKind::Domain:
        return &TDomain::staticMetaObject;
    case TDDLObjectKind::IndexField:
        return &TIndexField::staticMetaObject;
    case TDDLObjectKind::Constraint:
        return &TTableConstraint::staticMetaObject;
    case TDDLObjectKind::CustomObject:
        return &TCustomObject::staticMetaObject;
    case TDDLObjectKind::None:
    case TDDLObjectKind::Constraints:
        break;
    }
    return nullptr;
}

TIndexDefinition *TDDLBuildState::FindIndex(const QString &Name)
{
    if (!FIndexesKept) {
        FIndexesKept = true;
        TTableDefinitions *tables = Schema->GetTableDefs();
        for (int t = tables->Count() - 1; t >= 0; --t) {
            TIndexDefinitions *indexes = tables->GetItem(t)->GetIndexDefs();
            for (int i = indexes->Count() - 1; i >= 0; --i)
                KeepIndex(indexes->GetItem(i));
        }
    }
    const auto kept = FIndexes.constFind(AnsiCaseFolded(Name));
    if (kept == FIndexes.constEnd())
        return nullptr;
    // An index kept under a name it no longer has, or dropped since, is
    // looked for again.
    TIndexDefinition *index = *kept;
    if (index && IndexKey(index).compare(Name, Qt::CaseInsensitive) == 0)
        return index;
    return Schema->FindIndex(Profile->SchemaNames() ? LocalName(Name) : Name,
                             [this, &Name](const TIndexDefinition *Found) {
                                 return IndexKey(Found).compare(Name, Qt::CaseInsensitive) == 0;
                             });
}

void TDDLBuildState::KeepIndex(TIndexDefinition *Index)
{
    if (!Index->GetName().isEmpty())
        FIndexes.insert(AnsiCaseFolded(IndexKey(Index)), Index);
}

QString TDDLBuildState::IndexKey(const TIndexDefinition *Index) const
{
    const TTableDefinition *table = Index->GetTableDef();
    if (!table || !Profile->SchemaNames())
        return Index->GetName();
    QString schema, local;
    SplitSchemaName(table->GetName(), schema, local);
    return schema.isEmpty() ? Index->GetName() : schema + u'.' + Index->GetName();
}

void TDDLBuildState::ReadProfileSettings()
{
    if (FSettingsRead)
        return;
    FSettingsRead = true;
    FEngineNamesConstraints = ::EngineNamesConstraints(*Profile);
    FNotNullKeysProperty = Profile->EngineValue(QStringLiteral("NotNullKeysProperty"));
}

bool TDDLBuildState::EngineNamesConstraints()
{
    ReadProfileSettings();
    return FEngineNamesConstraints;
}

const TDDLVariable &TDDLBuildState::Variable(const TTemplateVariable &Template)
{
    TRecentVariable &recent =
        FRecentVariables[((quintptr(&Template) >> 4) ^ (quintptr(&Template) >> 10)) %
                         FRecentVariables.size()];
    if (recent.Template == &Template && recent.Text == Template.Text.constData())
        return *recent.Variable;
    const TDDLVariable &variable = KeptVariable(Template);
    recent = {&Template, Template.Text.constData(), &variable};
    return variable;
}

const TDDLVariable &TDDLBuildState::KeptVariable(const TTemplateVariable &Template)
{
    auto kept = FVariables.find(Template.Text.constData());
    if (kept != FVariables.end())
        return kept->second;
    ReadProfileSettings();
    TDDLVariable variable{Template};
    variable.Property = PropertyOfName(Template.Name);
    variable.Identifier = Profile->IsIdentifierVariable(Template.Name);
    variable.StatementField = StatementFields.contains(Template.Name, Qt::CaseInsensitive);
    variable.NotNullKeys =
        !FNotNullKeysProperty.isEmpty() && AnsiSameText(Template.Name, FNotNullKeysProperty);
    // Keyed by the kept copy's text, which stays where it is.
    const QChar *key = variable.Template.Text.constData();
    return FVariables.emplace(key, std::move(variable)).first->second;
}

QString TDDLBuildState::ParsedName(const QString &Text)
{
    if (Text.isEmpty())
        return ::ParsedObjectName(*Profile, Text);
    quint32 hash = 2166136261u;
    for (QChar c : Text)
        hash = (hash ^ c.unicode()) * 16777619u;
    TParsedName &kept = FParsedNames[hash % FParsedNames.size()];
    if (kept.Text != Text)
        kept = {Text, ::ParsedObjectName(*Profile, Text)};
    return kept.Name;
}

QString TDDLBuildState::PendingValue(TDDLProperty Property) const
{
    for (const TDDLPendingValue &pending : Pending)
        if (pending.Variable->Sets(Property))
            return pending.Value;
    return QString();
}

bool AssignColumnSize(TFieldDefinition *Field, const TDDLVariable &Variable, const QString &Value)
{
    // An identifier or an appended size goes the whole way.
    if (!Variable.Sets(TDDLProperty::Size) || Variable.Identifier ||
        Variable.Template.Word == TTemplateWord::Ignore)
        return false;
    return SetColumnProperty(Field, TDDLProperty::Size, Trim(Value));
}

void AssignTemplateVariable(TDDLBuildState &State, QPointer<TSchemaCollectionItem> &Object,
                            const TTemplateVariable &Variable, const QString &Value,
                            TDDLObjectKind Kind, TDDLAction Action)
{
    if (Variable.Name.isEmpty() || Variable.Word == TTemplateWord::Ignore)
        return;
    AssignTemplateVariable(State, Object, State.Variable(Variable), Value, Kind, Action);
}

void AssignTemplateVariable(TDDLBuildState &State, QPointer<TSchemaCollectionItem> &Object,
                            const TDDLVariable &Variable, const QString &Value, TDDLObjectKind Kind,
                            TDDLAction Action)
{
    const TTemplateVariable &variable = Variable.Template;
    if (variable.Name.isEmpty() || variable.Word == TTemplateWord::Ignore)
        return;
    TSchemaCollectionItem *const parent = Object;
    TItemClass itemClass = ItemClassOf(parent);
    if (parent && Kind != TDDLObjectKind::None && !IsObjectOfKind(parent, itemClass, Kind))
        Object = nullptr;

    QString value = Trim(Value);
    if (variable.AsString) {
        if (!value.isEmpty()) {
            const QString dequoted = DequoteWithOwnQuote(value);
            if (!dequoted.isEmpty())
                value = dequoted;
        }
    } else if (!variable.Append && Variable.Identifier) {
        value = State.ParsedName(Value);
    } else if (Variable.Sets(TDDLProperty::SQLFieldType) &&
               State.Schema->GetDomains()->Count() > 0) {
        // A type that names a domain is the domain's name as it was read.
        if (const TSchemaCollectionItem *domain =
                State.Schema->GetDomains()->Find(ParsedObjectName(*State.Profile, Value)))
            value = domain->GetName();
    }

    if (Object) {
        ApplyValue(State, Object, itemClass, Variable, value);
    } else {
        BuildObject(State, Object, Variable, value, Value, Kind, Action, parent);
        itemClass = ItemClassOf(Object);
    }

    if (!Object)
        return;
    if (itemClass == TItemClass::Table) {
        if (State.CurrentTable != Object)
            State.CurrentTable = static_cast<TTableDefinition *>(Object.data());
    } else if (itemClass == TItemClass::Index) {
        auto *index = static_cast<TIndexDefinition *>(Object.data());
        State.CurrentIndex = index;
        State.KeepIndex(index);
    }
}

namespace {

// Whether the text is a name as it stands: no blanks or control characters
// at its ends, none of the latter inside, no dot and no closing quote.
bool IsPlainName(QStringView Text)
{
    if (Text.isEmpty() || Text.front() <= u' ' || Text.back() <= u' ' || Text.back() == u'"' ||
        Text.back() == u'`' || Text.back() == u']')
        return false;
    return std::none_of(Text.begin(), Text.end(), [](QChar c) { return c < u' ' || c == u'.'; });
}

// Whether the text is a name in quotes of its own ("name", `name`, [name])
// with no quote inside.
bool IsQuotedName(QStringView Text)
{
    if (Text.size() < 2)
        return false;
    const QChar open = Text.front();
    const QChar close = Text.back();
    if (!((open == u'"' || open == u'`') && close == open) && !(open == u'[' && close == u']'))
        return false;
    const QStringView inner = Text.sliced(1, Text.size() - 2);
    return std::none_of(inner.begin(), inner.end(),
                        [&](QChar c) { return c == open || c == close; });
}

} // namespace

QString ParsedObjectName(const TDBEngineProfile &Profile, const QString &Text)
{
    if (!Profile.SchemaNames())
        return ParsedName(Profile, Text);
    QString owner, name;
    SplitQualifiedName(Text, owner, name);
    if (owner.isEmpty())
        return ParsedName(Profile, Text);
    return ParsedName(Profile, owner) + u'.' + ParsedName(Profile, Text);
}

QString ParsedName(const TDBEngineProfile &Profile, const QString &Text)
{
    if (IsPlainName(Text))
        return Profile.FoldIdentifier(Text);
    if (IsQuotedName(Text))
        return Text.sliced(1, Text.size() - 2);
    const QString name = ExtractName(Text);
    const QString text = Trim(Text);
    if (text.endsWith(u'"') || text.endsWith(u'`') || text.endsWith(u']'))
        return name;
    return Profile.FoldIdentifier(name);
}

bool EngineNamesConstraints(const TDBEngineProfile &Profile)
{
    return Profile.EngineFlag(QStringLiteral("EngineNamesConstraints"));
}

QString EnginePrimaryKeyName(const TDBEngineProfile &Profile, const TTableDefinition *Table)
{
    return EngineConstraintName(Profile, QStringLiteral("PrimaryKeyNames"), Table->GetName(), {},
                                [](const QString &) { return false; });
}

QString EngineConstraintName(const TDBEngineProfile &Profile, const QString &Setting,
                             const QString &Table, const QStringList &Columns,
                             const std::function<bool(const QString &)> &Taken)
{
    QString pattern = Profile.EngineValue(Setting);
    if (pattern.isEmpty())
        return QString();
    const QString columns = Columns.join(u'_');
    if (columns.isEmpty())
        pattern.replace(QStringLiteral("_%f"), QString());
    const auto make = [&](const QString &Suffix) {
        QString table = LocalName(Table);
        QString column = columns;
        const auto text = [&] {
            return QString(pattern)
                       .replace(QStringLiteral("%s"), table)
                       .replace(QStringLiteral("%f"), column) +
                   Suffix;
        };
        while (text().size() > Profile.MaxIdLength() && !(table.isEmpty() && column.isEmpty()))
            (table.size() > column.size() ? table : column).chop(1);
        return text();
    };
    QString name = make(QString());
    for (int number = 1; Taken(name); ++number)
        name = make(QString::number(number));
    return name;
}

void MakeKeyFieldsRequired(TTableDefinition *Table)
{
    // Also where the key is a table's constraint over its columns.
    TIndexDefinitions *indexes = Table->GetIndexDefs();
    for (int i = 0; i < indexes->Count(); ++i) {
        const TIndexDefinition *index = indexes->GetItem(i);
        if (!index->GetPrimaryKey())
            continue;
        TIndexFields *fields = index->GetIndexFields();
        for (int f = 0; f < fields->Count(); ++f)
            if (TFieldDefinition *field =
                    Table->GetFieldDefs()->Find(fields->GetItem(f)->GetName()))
                field->SetRequired(true);
    }
}

void NameUnnamedObjects(const TDDLBuildState &State)
{
    QSet<const QObject *> unnamed;
    for (const QPointer<TSchemaCollectionItem> &item : State.Unnamed)
        if (auto *end = qobject_cast<TRelation *>(item.data()))
            unnamed.insert(end->GetRelationship());
        else if (item)
            unnamed.insert(item.data());
    QSet<QString> taken;
    const auto take = [&](const TSchemaItemsCollection *Items) {
        for (int i = 0; Items && i < Items->Count(); ++i)
            if (!unnamed.contains(Items->GetItem(i)))
                taken.insert(Items->GetItem(i)->GetName());
    };
    const TDatabaseSchema *schema = State.Schema;
    for (const TSchemaItemsCollection *items :
         {static_cast<TSchemaItemsCollection *>(schema->GetTableDefs()),
          static_cast<TSchemaItemsCollection *>(schema->GetViewDefs()),
          static_cast<TSchemaItemsCollection *>(schema->GetSequences()),
          static_cast<TSchemaItemsCollection *>(schema->GetRelationships())})
        take(items);
    for (int t = 0; t < schema->GetTableDefs()->Count(); ++t) {
        const TTableDefinition *table = schema->GetTableDefs()->GetItem(t);
        take(table->GetIndexDefs());
        take(table->ConstraintsIfMade());
    }
    const auto isTaken = [&taken](const QString &Name) { return taken.contains(Name); };
    for (const QPointer<TSchemaCollectionItem> &item : State.Unnamed) {
        TSchemaCollectionItem *named = item.data();
        QString setting;
        QString table;
        QStringList columns;
        if (auto *index = qobject_cast<TIndexDefinition *>(named)) {
            // An index that CREATE INDEX leaves unnamed is named as the
            // engine names it (IndexNames), a unique constraint otherwise.
            setting = index->GetUniqueConstraint() || index->GetPrimaryKey()
                          ? QStringLiteral("UniqueNames")
                          : QStringLiteral("IndexNames");
            table = index->GetTableDef()->GetName();
            columns = SplitFieldList(index->GetFields());
        } else if (auto *check = qobject_cast<TTableConstraint *>(named)) {
            // An exclusion constraint (its elements kept as Exclude) is named
            // after all its columns, a check of more than one column after
            // its table only.
            const QString exclude = check->GetPropValue(QStringLiteral("Exclude"));
            setting =
                exclude.isEmpty() ? QStringLiteral("CheckNames") : QStringLiteral("ExcludeNames");
            table = check->GetTableDef()->GetName();
            columns = CheckColumns(*State.Profile, check->GetTableDef(),
                                   exclude.isEmpty() ? check->GetCheck() : exclude);
            if (exclude.isEmpty() && columns.size() > 1)
                columns.clear();
        } else if (auto *end = qobject_cast<TRelation *>(named)) {
            named = end->GetRelationship();
            setting = QStringLiteral("ForeignKeyNames");
            table = end->GetRelationship()->GetDetailTableName();
            columns = SplitFieldList(end->GetRelationship()->GetDetailKeyFields());
        }
        if (!named)
            continue;
        const QString name = EngineConstraintName(*State.Profile, setting, table, columns, isTaken);
        // A foreign key that the engine keeps without a name, and that the
        // script named nowhere else, gets a name made up for it, marked as
        // none of its own.
        if (name.isEmpty() && qobject_cast<TRelationship *>(named) && named->GetName().isEmpty())
            named->SetPropValue(SEngineNamed, QStringLiteral("True"));
        if (name.isEmpty())
            continue;
        named->SetName(name);
        taken.insert(name);
    }
}

QStringList CheckColumns(const TDBEngineProfile &Profile, const TTableDefinition *Table,
                         const QString &Check)
{
    static const QRegularExpression token(
        QStringLiteral(R"('(?:[^']|'')*'|"(?:[^"]|"")*"|[A-Za-z_][A-Za-z0-9_$]*)"));
    static const QRegularExpression call(QStringLiteral(R"(\s*\()"));
    QStringList columns;
    for (auto match = token.globalMatch(Check); match.hasNext();) {
        const auto found = match.next();
        const QString text = found.captured();
        if (text.startsWith(u'\'') ||
            QStringView(Check).left(found.capturedStart()).trimmed().endsWith(u"::") ||
            call.match(Check, found.capturedEnd(), QRegularExpression::NormalMatch,
                       QRegularExpression::AnchorAtOffsetMatchOption)
                .hasMatch())
            continue;
        // A name the engine folds matches its column exactly.
        const QString name = ParsedName(Profile, text);
        const TFieldDefinition *field = Table->GetFieldDefs()->Find(name);
        if (field &&
            (Profile.IdentifierCase() == TIdentifierCase::None || field->GetName() == name) &&
            !columns.contains(field->GetName()))
            columns.append(field->GetName());
    }
    return columns;
}

void SetTemplateProperty(TSchemaCollectionItem *Object, const TTemplateVariable &Variable,
                         const QString &Value)
{
    SetVariableProperty(Object, ItemClassOf(Object), PropertyOfName(Variable.Name), Variable,
                        Value);
}

QString GetTriggerTableName(const QString &Definition)
{
    const qsizetype count = Definition.size();
    auto isBlank = [&](qsizetype i) { return Definition.at(i) <= u' '; };
    qsizetype i = 0;
    for (;;) {
        while (i < count && isBlank(i))
            ++i;
        if (i >= count)
            return QString();
        const qsizetype wordStart = i;
        while (i < count && !isBlank(i))
            ++i;
        const QStringView word = QStringView(Definition).mid(wordStart, i - wordStart);
        if (word.compare(QLatin1String("on"), Qt::CaseInsensitive) == 0 ||
            word.compare(QLatin1String("for"), Qt::CaseInsensitive) == 0)
            break;
    }
    while (i < count && isBlank(i))
        ++i;
    if (i >= count)
        return QString();
    const QChar open = Definition.at(i);
    if (open == u'"' || open == u'[' || open == u'`') {
        const QChar close = open == u'[' ? QChar(u']') : open;
        const qsizetype closing = Definition.indexOf(close, i + 1);
        const qsizetype end = closing < 0 ? count : closing;
        // A quoted owner is followed by the rest of the qualified name, which
        // the caller reduces to the name part.
        if (end + 1 < count && Definition.at(end + 1) == u'.') {
            qsizetype last = end + 1;
            while (last < count && !isBlank(last))
                ++last;
            return Definition.mid(i, last - i);
        }
        return Definition.mid(i + 1, end - i - 1);
    }
    qsizetype end = i;
    while (end < count && !isBlank(end))
        ++end;
    return Definition.mid(i, end - i);
}

ORVANE_EXCEPTION_DEFINE(EDDLParserError)
ORVANE_EXCEPTION_DEFINE(EDDLSyntaxError)
