// One variable of a statement template ("<Name>"), read once when the
// template is parsed. The script generator, the DDL parser and the DDL
// statement objects all read a variable through this form:
//
//   [prefixes] [$ & *] name [/] [[!]=value]
//
// Prefixes, in any order: "?" silent (looked at, never written), "~"
// untracked (never marks a change), "^" the old state (the source), "/" as a
// string, "+" appends to the property, "!" marks a change. "$name" expands
// another statement, "&names|separator" a list of statements, "*kinds|
// separator" the children of a node (kinds joined by "+" are written
// together, in the order of the node's children). A trailing "/" reads the rest of the
// line. "name=value" is a condition for the generator and an assignment for
// the parser; "name!=value" is the negated condition. A number after the
// name ("name-1", "name+1") is added to a whole-number value the generator
// writes and taken away from one the parser reads.
#pragma once

#include "schema/engine/export.h"

#include <QString>
#include <QStringList>

enum class TTemplateVariableKind : quint8 {
    Value,        // a word, or else a property
    Change,       // "!": marks a change
    Include,      // "$": another statement
    TemplateList, // "&": statements joined by the separator
    ChildList     // "*": the children of the kinds, joined by the separator
};

// The words of the templates; any other name is a property.
enum class TTemplateWord : quint8 {
    None,
    Go,          // "go": the statement terminator
    LineBreak,   // "br"
    Term,        // "term": the output terminator
    Tab,         // "tab"
    MarkCreate,  // "__create": marks a change in a create script
    MarkAlter,   // "__alter"
    MarkDrop,    // "__drop"
    DataType,    // "sqldatatype": the type text of a field or domain
    FieldType,   // "sqlfieldtype": the SQL type property
    IndexName,   // "indexname": the (qualified) name of an index
    BeforeAlter, // "before_alter" .. "after_alter": the rebuild of what
    AlterFailed, // an engine cannot alter in place
    AlterSucceed,
    AfterAlter,
    SetTerm, // "setterm": the delimiter a script switches to
    Dummy,   // "dummy": one look-ahead that is passed over
    Ignore,  // "__ignore": a value that goes nowhere
    // "__replace": a create statement gives its values to the object of the
    // same name that exists already (CREATE OR REPLACE, CREATE OR ALTER)
    Replace,
    // "__recreate": a create statement drops the object of the same name
    // that exists already and makes it anew (RECREATE)
    Recreate,
    // "dependant": "True" in an update of a whole schema when the object
    // names one that the update drops and makes anew, so it goes before that
    // one and comes back after it
    Dependant,
    // "in_place": "True" in an update of a whole schema when the changed
    // object is one that others name and the update can change it without
    // making it anew
    InPlace,
    // "keeps_columns": "True" when the new text of a view gives the columns
    // of the old one, with their names and types, as its leading columns
    KeepsColumns,
    // "localname": the object's name in its schema, without the schema
    // (RENAME TO, CREATE INDEX); tracked, it marks a change when the old
    // and the new name differ in it
    LocalName,
    // "schemaname": the schema the object's name puts it in, the profile's
    // DefaultSchema when the name has none (SET SCHEMA); tracked, it marks a
    // change when the old and the new name differ in it
    SchemaName,
    // "enum_additions": the statements that add the values of an enumerated
    // type's new text to its old one in place, by the profile's patterns
    // AddEnumValueBefore and AddEnumValueAfter; empty unless the new text
    // only adds values
    EnumAdditions,
    // "enum_renames": the statements that rename the values of an
    // enumerated type in place, by the profile's pattern RenameEnumValue;
    // empty unless the new text only renames values
    EnumRenames,
    // "enum_remade": "True" when the values of an enumerated type change in
    // a way neither additions nor renames make (a value gone or moved), so
    // the type is made anew
    EnumRemade,
    // "retyped": "True" in an update of a whole schema when the routine's
    // parameters or result are of a domain or type that the update makes
    // anew, so it is dropped before and made again after; or when the
    // table's columns are of one that the engine moves them to by a rebuild
    // of the table
    Retyped,
    // "enum_kept": "True" when the old and the new text of an enumerated
    // type differ but give the same values in the same order (the type is
    // renamed, or its text written otherwise)
    EnumKept,
    // "narrows": "True" when a column's or domain's new type may not hold
    // every value of its old one (TypeNarrows)
    Narrows,
    // "keyed_rename": "True" when a domain is renamed while a primary key,
    // unique constraint or foreign key holds a column of it, which an
    // engine may refuse to rename in place
    KeyedRename,
    // "aside": the name, quoted, that a domain or type made anew goes under
    // while its columns move to the new one ("<kind>.aside")
    Aside,
};

struct ORVANE_SCHEMA_ENGINE_EXPORT TTemplateVariable
{
    // Reads the variable's text as written between "<" and ">".
    explicit TTemplateVariable(const QString &Text);

    // The text as written.
    QString Text;
    TTemplateVariableKind Kind = TTemplateVariableKind::Value;
    // Without prefixes, kind mark, trailing "/" and condition: the property,
    // the word, the statement to expand, or the text of a list.
    QString Name;
    TTemplateWord Word = TTemplateWord::None;

    bool Silent = false;
    bool Untracked = false;
    bool SourceOnly = false;
    bool AsString = false;
    // "'" in front: the name as the script writes it (quoted as the
    // identifier needs), as a string literal ('"name"'), for a function
    // that reads a name from a text.
    bool NameAsString = false;
    bool Append = false;
    bool ToLineEnd = false;

    // The name is "KeyFields" or "ForeignKeyFields": a list of fields.
    bool KeyFieldList = false;
    // The number after the name: the script writes the property's value
    // plus this (Firebird 3 gives the value after START WITH first).
    int Offset = 0;
    // Value plus Offset as the script writes it (Written), or the value a
    // script wrote minus Offset; a value that is no whole number stays.
    QString OffsetValue(const QString &Value, bool Written) const;

    bool HasCondition = false;
    bool Negated = false;
    // The value after "=".
    QString Compared;

    // The statement names or child kinds of a list, trimmed: a list of
    // statements passes over empty names, a child list ends at the first
    // empty kind.
    QStringList Items;
    // The text between the first and the second "|" of a list.
    QString Separator;
};

// The variable "sqlfieldtype", for the values that the generator and the
// parser read and set outside of any template.
ORVANE_SCHEMA_ENGINE_EXPORT const TTemplateVariable &SQLFieldTypeVariable();
