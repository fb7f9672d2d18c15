// How reverse engineering turns the columns of one catalog row into property
// values of a schema object (see reverseengineer.h).
#pragma once

#include "schema/catalog/export.h"

#include <QString>

class TDBEngineProfile;
class TDataSet;
class TSchemaCollectionItem;
struct TReverseEngineerContext;

// Sets properties of Object from the columns of the current row of DataSet,
// read by the catalog entry of that path. Column by column: the property is
// the column name as [InfoSchemaFieldMap] maps it ("_" names set nothing);
// the value is the column's text, trimmed and not empty except for
// Definition, AddDefinition and AddDefinitionInLine; the special properties
// SQLFieldType, IBDefaultExpression, IBCheck, IBFieldType and AddParam are
// translated, every other value goes through [InfoSchemaValueMap]; line
// breaks are made uniform. A value the object refuses is reported to the
// context's ApplicationErrorHandler and the next column follows.
ORVANE_SCHEMA_CATALOG_EXPORT void ApplyInfoSchemaColumns(const TDBEngineProfile &Profile,
                                                         const QString &Path,
                                                         const TDataSet &DataSet,
                                                         TSchemaCollectionItem *Object,
                                                         const TReverseEngineerContext &Context);

// The SQL type text of a catalog type code: the code's Synonyms value, then
// for a BLOB its sub type, segment size and character set (NONE left out),
// for other types "(size)", or else "(precision[, scale])" when those are
// neither empty nor "0".
ORVANE_SCHEMA_CATALOG_EXPORT QString
InfoSchemaTypeText(const TDBEngineProfile &Profile, const QString &TypeCode, const QString &SubType,
                   const QString &CharSet, const QString &SegmentLength, const QString &Size,
                   const QString &Precision, const QString &Scale);

// Every lone CR, lone LF and CR LF becomes CR LF; control characters other
// than tabs become blanks (a routine's text keeps its tabs as written).
ORVANE_SCHEMA_CATALOG_EXPORT QString UniformLineBreaks(const QString &Value);

// Value trimmed and without a leading keyword (in any case, as a whole word)
// and then without one pair of parentheses that encloses all of it:
// "DEFAULT (0)" gives "0" for the keyword DEFAULT, "CHECK ((A) OR (B))"
// gives "(A) OR (B)" for CHECK, while "(A) OR (B)" stays as it is.
ORVANE_SCHEMA_CATALOG_EXPORT QString StripKeywordAndParentheses(const QString &Value,
                                                                const QString &Keyword);
