// The object builder of the DDL parser: every value that a statement pattern
// captures is handed to AssignTemplateVariable, which decides which schema
// object the statement is about. It creates the object in its owner (the
// schema, a table or an index) for a create statement, finds it for an alter,
// finds and deletes it for a drop, and sets its properties by name. Values
// that arrive before the object can be made (a name that precedes the table
// it belongs to) wait as pending values until the object exists.
#pragma once

#include "schema/ddl/export.h"

#include "rtl/text/exceptions.h"
#include "schema/ddl/ddlsetaside.h"
#include "schema/engine/templatevariable.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>

class TDBEngineProfile;
class TDatabaseSchema;
class TFieldDefinition;
class TIndexDefinition;
class TSchemaCollectionItem;
class TTableDefinition;
struct QMetaObject;
struct TPropInfo;

// An error of the DDL reader whose message names where in the script it
// occurred.
ORVANE_EXCEPTION(ORVANE_SCHEMA_DDL_EXPORT, EDDLParserError, EDatabaseError)
// A statement that does not read as the pattern being matched (the parser
// then tries the next pattern that may fit).
ORVANE_EXCEPTION(ORVANE_SCHEMA_DDL_EXPORT, EDDLSyntaxError, EDDLParserError)

inline const QString STableNotFoundNear =
    QStringLiteral("Table not found: %1 near line %2 in pos %3");
inline const QString SInvalidIndexFieldDefinition =
    QStringLiteral("Invalid index field definition near line %1 in pos %2");
// A routine named without its parameter list where several routines have
// that name ("function", "procedure" or "routine"; the name).
inline const QString SRoutineNameNotUnique = QStringLiteral("%1 name \"%2\" is not unique");

// The object kinds that statement names begin with, in this order.
enum class TDDLObjectKind {
    None,
    Field,
    ComputedField,
    PrimaryKey,
    ForeignKey,
    Unique,
    Index,
    Trigger,
    Table,
    View,
    StoredProc,
    Module,
    Sequence,
    Domain,
    IndexField,
    Constraint,
    Constraints,
    CustomObject
};

enum class TDDLAction { Create, Alter, Drop };

// What a create statement does with an object of the same name that the
// schema holds already.
enum class TDDLRedefinition : quint8 {
    None,    // nothing: a second object of that name is a duplicate name
    Replace, // the object takes the statement's values and keeps the rest
    Recreate // the object is dropped and made anew
};

// The kind of a kind name ("field", "storedproc", ...; without regard to
// case); "custom object" and every kind of CustomObjects give CustomObject.
// False for any other name.
ORVANE_SCHEMA_DDL_EXPORT bool DDLObjectKindOfName(const QString &KindName,
                                                  const QStringList &CustomObjects,
                                                  TDDLObjectKind &Kind);
// The class of the objects of a kind; none for the empty kind and for
// Constraints (any named constraint of a table).
ORVANE_SCHEMA_DDL_EXPORT const QMetaObject *DDLObjectClass(TDDLObjectKind Kind);

// What a variable's name stands for to the builder (without regard to case).
enum class TDDLProperty : quint8 {
    Other,
    FullName,
    IndexName,
    TableName,
    SchemaClassName,
    Name,
    Definition,
    AlterDefinition, // clauses that an ALTER TRIGGER gives (ddltriggeralter.h)
    // The parameter list after a routine's name, with its parentheses; empty
    // for a name without one. Where routines overload, it tells which routine
    // a statement names, and sets nothing.
    Arguments,
    SQLFieldType,
    Size,
    IsPrimaryKey,
    IsUnique,
    DefaultExpression
};

// A variable of the templates with what the builder makes of it, worked out
// once per run (see TDDLBuildState::Variable).
struct ORVANE_SCHEMA_DDL_EXPORT TDDLVariable
{
    TTemplateVariable Template;
    TDDLProperty Property = TDDLProperty::Other;
    // The profile takes the value for an identifier.
    bool Identifier = false;
    // The value is a statement body: it never waits as a pending value.
    bool StatementField = false;
    // The name is the profile's "NotNullKeysProperty".
    bool NotNullKeys = false;

    // The published property the variable names in the class it was
    // written to last, and the value of an enumeration property read last
    // from its text (kept by the builder).
    mutable const QMetaObject *PropertyClass = nullptr;
    mutable const TPropInfo *PropertyInfo = nullptr;
    mutable const TPropInfo *OrdinalInfo = nullptr;
    mutable QString OrdinalText{};
    mutable qint64 Ordinal = -1;
    // Whether the parser reads the value as an expression, once it asked.
    mutable std::optional<bool> ExpressionField{};

    // Whether the variable sets the property rather than appending to it.
    bool Sets(TDDLProperty Which) const { return Property == Which && !Template.Append; }
};

// A captured value that waits for its object.
struct ORVANE_SCHEMA_DDL_EXPORT TDDLPendingValue
{
    const TDDLVariable *Variable;
    QString Value;
};

// What the builder shares with one parser run.
struct ORVANE_SCHEMA_DDL_EXPORT TDDLBuildState
{
    TDatabaseSchema *Schema = nullptr;
    const TDBEngineProfile *Profile = nullptr;
    // Property names whose values are statement bodies: they never wait as
    // pending values.
    QStringList StatementFields;
    QPointer<TTableDefinition> CurrentTable;
    QPointer<TIndexDefinition> CurrentIndex;
    // The key or unique constraint that the column being read made: a
    // column's "Key.Property" is that one's property (DEFERRABLE after
    // PRIMARY KEY in a column).
    QPointer<TIndexDefinition> ColumnKey;
    // The index that an alter statement names: the first index field the
    // statement gives replaces its fields.
    QPointer<TIndexDefinition> FieldsReplaced;
    // In arrival order.
    QList<TDDLPendingValue> Pending;
    // What the statement's create does with an object of the same name; it
    // holds for the first object the statement makes.
    TDDLRedefinition Redefinition = TDDLRedefinition::None;
    // The objects made, in order (a reading that is undone deletes the
    // objects it made).
    QList<QPointer<TSchemaCollectionItem>> Created;
    // The objects that statements make anew, kept until the statement has
    // been read (a reading that is undone puts them back).
    TDDLSetAside SetAside;
    // The unique constraints, checks and foreign keys (relation ends) that
    // the script leaves unnamed, in order; the run names them at its end.
    QList<QPointer<TSchemaCollectionItem>> Unnamed;
    // Line and column of the text being read, for error messages.
    std::function<std::pair<int, int>()> Position;

    // The first pending value that sets the property.
    QString PendingValue(TDDLProperty Property) const;
    // ParsedObjectName of the text with the run's profile. Scripts name the same
    // columns and tables again and again: the names read last are kept by
    // their text and shared.
    QString ParsedName(const QString &Text);
    // The schema's index of that name (without regard to case). Where the
    // engine has schemas, an index lives in its table's schema: the name is
    // the one ParsedObjectName reads ("sales.orders_idx", or "orders_idx" in
    // the default schema) and only an index of a table of that schema is
    // found; else the index may be of any table. The schema's indexes are
    // looked up once and then kept by name as the run makes and names them.
    TIndexDefinition *FindIndex(const QString &Name);
    void KeepIndex(TIndexDefinition *Index);
    // The profile's setting that the builder asks for on every value, read
    // once per run (see EngineNamesConstraints).
    bool EngineNamesConstraints();
    // The variable with what the builder makes of it (the profile's
    // "NotNullKeysProperty" read once per run); kept for the run.
    const TDDLVariable &Variable(const TTemplateVariable &Template);

private:
    void ReadProfileSettings();
    // The name FindIndex finds the index by.
    QString IndexKey(const TIndexDefinition *Index) const;
    const TDDLVariable &KeptVariable(const TTemplateVariable &Template);

    bool FSettingsRead = false;
    bool FEngineNamesConstraints = false;
    QString FNotNullKeysProperty;
    // By the text of the variable: a variable kept here keeps its text
    // where it is and as it is, and the same text is the same variable.
    std::unordered_map<const QChar *, TDDLVariable> FVariables;
    // The variables found last, by the address of the template's variable:
    // the same address with the same text is the same variable (see
    // FVariables), found without hashing.
    struct TRecentVariable
    {
        const TTemplateVariable *Template = nullptr;
        const QChar *Text = nullptr;
        const TDDLVariable *Variable = nullptr;
    };
    std::array<TRecentVariable, 64> FRecentVariables{};
    struct TParsedName
    {
        QString Text;
        QString Name;
    };
    std::array<TParsedName, 256> FParsedNames;
    bool FIndexesKept = false;
    QHash<QString, QPointer<TIndexDefinition>> FIndexes;
};

// Gives one captured value to the statement's object (Object), creating,
// finding or deleting it as Kind and Action ask. The variable's name is the
// property; "/" unquotes the value and "+" appends it.
ORVANE_SCHEMA_DDL_EXPORT void AssignTemplateVariable(TDDLBuildState &State,
                                                     QPointer<TSchemaCollectionItem> &Object,
                                                     const TTemplateVariable &Variable,
                                                     const QString &Value, TDDLObjectKind Kind,
                                                     TDDLAction Action);
// The same for a variable the run has worked out already.
ORVANE_SCHEMA_DDL_EXPORT void AssignTemplateVariable(TDDLBuildState &State,
                                                     QPointer<TSchemaCollectionItem> &Object,
                                                     const TDDLVariable &Variable,
                                                     const QString &Value, TDDLObjectKind Kind,
                                                     TDDLAction Action);
// Gives a column that is the object of a field statement a plain size, as
// AssignTemplateVariable would give it the value of the variable; false when
// the variable or the value asks for more (the caller then assigns it).
ORVANE_SCHEMA_DDL_EXPORT bool AssignColumnSize(TFieldDefinition *Field,
                                               const TDDLVariable &Variable, const QString &Value);
// Sets the variable's property of an object by name (SetPropValue); with "+"
// the value is appended to the property's current text.
ORVANE_SCHEMA_DDL_EXPORT void SetTemplateProperty(TSchemaCollectionItem *Object,
                                                  const TTemplateVariable &Variable,
                                                  const QString &Value);
// The name part of a qualified name as the engine stores it: folded to the
// profile's IdentifierCase unless it is written in quotes.
ORVANE_SCHEMA_DDL_EXPORT QString ParsedName(const TDBEngineProfile &Profile, const QString &Text);
// The name of a schema object as the engine stores it: where the engine has
// schemas (DefaultSchema), a name qualified by a schema (which the reader
// leaves only on names outside the default schema) keeps it, "schema.name",
// each part as ParsedName reads it; else ParsedName.
ORVANE_SCHEMA_DDL_EXPORT QString ParsedObjectName(const TDBEngineProfile &Profile,
                                                  const QString &Text);
// Whether the engine names the keys and checks that a script leaves unnamed
// ("EngineNamesConstraints=yes"): the parser then leaves them unnamed too,
// and marks a foreign key so ("EngineNamed", a custom property of its
// relationship, which needs a name in the schema).
bool EngineNamesConstraints(const TDBEngineProfile &Profile);
// The name the engine gives the table's primary key when the script gives
// none ("PrimaryKeyNames=%s_pkey", %s the table's name); empty without one.
QString EnginePrimaryKeyName(const TDBEngineProfile &Profile, const TTableDefinition *Table);
// The name the engine gives a key or check of a table that the script leaves
// unnamed, by the pattern of the profile's setting ("UniqueNames=%s_%f_key"):
// %s is the table's name, %f the columns joined by "_" (with the "_" before
// it left out when there are none). Like the engine, the longer of the two is
// shortened until the name fits MaxIdLength, and a name Taken gets a number
// at its end. Empty when the profile has no such setting.
ORVANE_SCHEMA_DDL_EXPORT QString
EngineConstraintName(const TDBEngineProfile &Profile, const QString &Setting, const QString &Table,
                     const QStringList &Columns, const std::function<bool(const QString &)> &Taken);
// Gives the unique constraints, checks and foreign keys that the script left
// unnamed (State.Unnamed) the names the engine gives them ("UniqueNames",
// "CheckNames" with the one column the check names, "ForeignKeyNames"),
// unique among the names of the schema; one whose kind has no pattern keeps
// the name the run made for it, and a foreign key then the mark that it has
// none of its own ("EngineNamed").
void NameUnnamedObjects(const TDDLBuildState &State);
// Makes the columns of the table's primary key NOT NULL, as engines that make
// key columns NOT NULL do.
void MakeKeyFieldsRequired(TTableDefinition *Table);
// The columns of the table that a check's text names, each once, in order of
// appearance (names of functions and of types after "::" are not columns).
ORVANE_SCHEMA_DDL_EXPORT QStringList CheckColumns(const TDBEngineProfile &Profile,
                                                  const TTableDefinition *Table,
                                                  const QString &Check);
// The table name after the first word "on" or "for" of a trigger text, with
// its enclosing quotes or brackets removed; empty when there is none.
ORVANE_SCHEMA_DDL_EXPORT QString GetTriggerTableName(const QString &Definition);
