// Free routines shared by the whole schema model: packed schema versions,
// ";" lists, qualified and quoted names, identifier quoting, macro expansion,
// byte-array variants and filling string lists from collections. None of
// them keeps state.
#pragma once

#include "schema/model/export.h"

#include <QByteArray>
#include <QString>
#include <functional>

class TCollection;
class TCompareItem;
class TPersistent;
class TRelationship;
class TSchemaCollectionItem;
class TSchemaItemsCollection;
class TStrings;
class TTableDefinition;
class TVariant;
struct QMetaObject;

// Packed schema version: the major number in the low 16 bits, the minor number
// in the high 16 bits, both signed 16-bit numbers.
using TSchemaVersion = qint32;

// All bits set (major -1, minor -1): no version.
inline constexpr TSchemaVersion NoSchemaVersion = -1;

// Packs the low 16 bits of each number.
ORVANE_SCHEMA_MODEL_EXPORT TSchemaVersion MakeVersion(int Major, int Minor);
ORVANE_SCHEMA_MODEL_EXPORT int VersionMajor(TSchemaVersion Version);
ORVANE_SCHEMA_MODEL_EXPORT int VersionMinor(TSchemaVersion Version);
// 1 when A is newer than B, -1 when older, 0 when equal (majors first).
ORVANE_SCHEMA_MODEL_EXPORT int CompareVersions(TSchemaVersion A, TSchemaVersion B);
// "1.05", "3.100"; "N/A" when the major is 0 or less or the minor negative.
ORVANE_SCHEMA_MODEL_EXPORT QString VersionToStr(TSchemaVersion Version);
// "major.minor" with blanks around; an empty text or "N/A" gives
// NoSchemaVersion; a major that is no integer is -1, a minor that is missing
// or no integer is 0.
ORVANE_SCHEMA_MODEL_EXPORT TSchemaVersion StrToVersion(const QString &Text);
// Whether Text is a version as a user types one: two whole numbers of decimal
// digits joined by a full stop ("1.3"), each within the 16 bits that
// StrToVersion keeps of it. StrToVersion itself takes any text, as stored
// files and databases may hold ("2", "1.x"), and reads what it can.
ORVANE_SCHEMA_MODEL_EXPORT bool IsVersionText(const QString &Text);

// The item of Text from Position (1-based) up to the next Delimiter; Position
// moves past the delimiter, or to length + 1 when there is none. A position
// beyond the text gives an empty item and stays. A character 0 ends the
// search for the delimiter.
ORVANE_SCHEMA_MODEL_EXPORT QString ExtractDelimited(const QString &Text, const QString &Delimiter,
                                                    int &Position);
// The non-empty lines of the list joined by Separator; empty for no list.
ORVANE_SCHEMA_MODEL_EXPORT QString JoinNonEmptyStrings(const TStrings *List,
                                                       const QString &Separator);
// Replaces every item of the ";" list equal to OldItem (ignoring case) by NewItem.
ORVANE_SCHEMA_MODEL_EXPORT QString ReplaceListItem(const QString &List, const QString &OldItem,
                                                   const QString &NewItem);
// Splits "owner.name", "owner.\"name\"", "owner.[name]" or "owner.`name`"
// into its owner part and its unquoted name part.
ORVANE_SCHEMA_MODEL_EXPORT void SplitQualifiedName(const QString &Text, QString &Owner,
                                                   QString &Name);
// The name part of SplitQualifiedName.
ORVANE_SCHEMA_MODEL_EXPORT QString ExtractName(const QString &Text);
// The schema and the name in it of an object's name: an object of a schema
// other than the engine's default one is named "schema.name" (the parts as
// the engine stores them, unquoted); a name without a full stop has no
// schema part.
ORVANE_SCHEMA_MODEL_EXPORT void SplitSchemaName(const QString &Name, QString &Schema,
                                                QString &Local);
// The name in its schema of SplitSchemaName.
ORVANE_SCHEMA_MODEL_EXPORT QString LocalName(const QString &Name);
// The SQL type a text names: an array type (a type name followed by its
// dimensions in brackets, "INTEGER[4]", "text[]") as it is written, any other
// text as ExtractName reads it.
ORVANE_SCHEMA_MODEL_EXPORT QString ExtractTypeName(const QString &Text);
// The value part of the name=value line at Index; empty for a negative index.
ORVANE_SCHEMA_MODEL_EXPORT QString GetValueFromIndex(const TStrings *List, int Index);

// The bytes of a one-dimensional byte-array variant; empty for any other
// value. Raises Exception "Error in VarArrayToStr" when they cannot be copied.
ORVANE_SCHEMA_MODEL_EXPORT QByteArray VarArrayToStr(const TVariant &Value);
// A byte array 0 .. size - 1 of the bytes; Null for no bytes.
ORVANE_SCHEMA_MODEL_EXPORT TVariant StrToVarArray(const QByteArray &Bytes);

// 1-based position of the first SubStr in Text at or after Start; 0 when there
// is none, when Start lies outside the text or when SubStr is empty.
ORVANE_SCHEMA_MODEL_EXPORT int PosFrom(const QString &SubStr, const QString &Text, int Start);

// Gives the replacement text of one macro.
using TMacroValueFunc = std::function<QString(const QString &MacroName, void *UserData)>;
// Replaces every run from OpenTag to the next CloseTag, tags included, by the
// callback's text for the name between the tags. An opening tag without a
// closing one leaves the rest of the text as it is. Replacements are not
// expanded again.
ORVANE_SCHEMA_MODEL_EXPORT QString ExpandMacros(const QString &Text, const QString &OpenTag,
                                                const QString &CloseTag,
                                                const TMacroValueFunc &Callback, void *UserData);

// Adds the string property PropName of every item as a line whose object is
// the item; clears the list first unless Append. Raises EPropertyError when
// the items have no such property.
ORVANE_SCHEMA_MODEL_EXPORT void CollectionToStrings(const TCollection *Collection, TStrings *List,
                                                    const QString &PropName, bool Append);

// Quotes an identifier by style letter (case-insensitive): "d" or empty double
// quotes, "b" square brackets, "a" back quotes, "q" single quotes; the quote
// character inside is doubled. Any other style leaves the identifier as it is.
ORVANE_SCHEMA_MODEL_EXPORT QString ApplyQuoteStyle(const QString &Identifier, const QString &Style);

// The collection of Owner that holds items of exactly ItemClass (fields,
// indexes, relation ends, triggers and check constraints of a table, index
// fields of an index, the top-level kinds of a schema); none for any other
// class or no owner. Raises EInvalidCast when Owner is of the wrong class.
ORVANE_SCHEMA_MODEL_EXPORT TSchemaItemsCollection *GetItemCollection(TPersistent *Owner,
                                                                     const QMetaObject *ItemClass);
// True when the ";" list names at least one field and every named field
// exists in the table and is Required; False for no table.
ORVANE_SCHEMA_MODEL_EXPORT bool AreFieldsRequired(const TTableDefinition *Table,
                                                  const QString &Fields);
// TTableDefinition::IsUniqueKey of the table; False for no table.
ORVANE_SCHEMA_MODEL_EXPORT bool TableHasUniqueKey(const TTableDefinition *Table,
                                                  const QString &Fields, bool CaseInsensitive);
// True when the names, table names, key fields and relation names of the two
// relationships are equal (case-sensitive, or alike to the values test of
// the comparison Node belongs to, SamePropText); the names and relation
// names of two foreign keys that the engine names do not count, nor the
// relation names against a schema read from a database
// (PassedOverAgainstDatabase).
ORVANE_SCHEMA_MODEL_EXPORT bool SameRelationshipKeys(const TRelationship *A, const TRelationship *B,
                                                     const TCompareItem *Node = nullptr);
// True when every compared setting of the two relationships agrees (texts
// as SameRelationshipKeys compares them; custom properties by
// SameItemCustomProps with Node); descriptions, Category, ProduceSQL and
// External are not compared, nor what no engine keeps against a schema read
// from a database. False when either is missing.
ORVANE_SCHEMA_MODEL_EXPORT bool SameRelationshipProps(const TRelationship *A,
                                                      const TRelationship *B,
                                                      const TCompareItem *Node = nullptr);
// Whether no engine keeps the property of such an object, so that no catalog
// gives it back: the names of a relationship's ends, whether its master
// owns the details, its conditions and error messages, its cardinality and
// whether its master is required (which a catalog tells only from the keys
// and columns), how a field shows and sums its values (DisplayLabel,
// DisplayFormat, DisplayWidth, EditMask, Enumeration, the aggregate) and the
// code generation settings of a table (ObjectType, Replicate, TypePrefix)
// and the Category of any object are the designer's own.
ORVANE_SCHEMA_MODEL_EXPORT bool IsKeptByNoEngine(const TSchemaCollectionItem *Item,
                                                 const QString &PropName);
// Whether the SQL text that makes the object (a view's, routine's or
// trigger's) names it Name in quotes (NamedInQuotes): the engine holds that
// name as the text wrote it, whether the schema writes names in quotes or not.
ORVANE_SCHEMA_MODEL_EXPORT bool NamedInQuotesByOwnText(const TPersistent *Item,
                                                       const QString &Name);
// Whether A or B (either may be none) lies in a schema read from a database
// (TDatabaseSchema::GetFromDatabase).
ORVANE_SCHEMA_MODEL_EXPORT bool AgainstDatabase(const TSchemaCollectionItem *A,
                                                const TSchemaCollectionItem *B);
// Whether the property is no difference between A and B (either may be
// none): one of them lies in a schema read from a database
// (AgainstDatabase) and no engine keeps the property.
ORVANE_SCHEMA_MODEL_EXPORT bool PassedOverAgainstDatabase(const TSchemaCollectionItem *A,
                                                          const TSchemaCollectionItem *B,
                                                          const QString &PropName);
