/*
 * Turns a database schema into the text of a Pascal unit, appended line by line to the caller's
 * list. WriteSchemaDeclaration settles the unit name first, then writes the header, the constants
 * of the enumerations and the classes of the tables, and closes with an empty implementation
 * section. Names take two paths: MakePascalIdentifier drops the characters an identifier cannot
 * hold, for the unit and the constants, while NameAsIdentifier puts "_" in their place, for
 * classes and fields. Both kinds pass EscapePascalReservedWord before they are written. Names and
 * captions that go into comments are changed so that they cannot end the comment early.
 */
#include "schema/files/declarationunit.h"

#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/enumeration.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/tabledefinition.h"

#include <QSet>

#include <array>

namespace {

const QString SInvalidIdentifier = QStringLiteral("Invalid identifier: \"%1\"");
const QString SDuplicateIdentifier = QStringLiteral("Duplicate identifier: %1. Enumeration: %2");

// Blank-separated, with a blank at each end, so that " word " finds a whole word.
const QString PascalReservedWords = QStringLiteral(
    " and array as asm begin case class const constructor destructor dispinterface div do "
    "downto else end except exports file finalization finally for function goto if "
    "implementation in inherited initialization inline interface is label library mod nil not "
    "object of or out packed procedure program property raise record repeat resourcestring set "
    "shl shr string then threadvar to try type unit until uses var while with xor private "
    "protected public published automated at on ");

// Indexed by TFieldType.
const std::array<const char *, FieldTypeCount> DefaultFieldClassNames = {
    nullptr,              // ftUnknown
    "TStringField",       // ftString
    "TSmallintField",     // ftSmallint
    "TIntegerField",      // ftInteger
    "TWordField",         // ftWord
    "TBooleanField",      // ftBoolean
    "TFloatField",        // ftFloat
    "TCurrencyField",     // ftCurrency
    "TBCDField",          // ftBCD
    "TDateField",         // ftDate
    "TTimeField",         // ftTime
    "TDateTimeField",     // ftDateTime
    "TBytesField",        // ftBytes
    "TVarBytesField",     // ftVarBytes
    "TAutoIncField",      // ftAutoInc
    "TBlobField",         // ftBlob
    "TMemoField",         // ftMemo
    "TGraphicField",      // ftGraphic
    "TBlobField",         // ftFmtMemo
    "TBlobField",         // ftParadoxOle
    "TBlobField",         // ftDBaseOle
    "TBlobField",         // ftTypedBinary
    nullptr,              // ftCursor
    "TStringField",       // ftFixedChar
    "TWideStringField",   // ftWideString
    "TLargeintField",     // ftLargeint
    "TADTField",          // ftADT
    "TArrayField",        // ftArray
    "TReferenceField",    // ftReference
    "TDataSetField",      // ftDataSet
    "TBlobField",         // ftOraBlob
    "TMemoField",         // ftOraClob
    "TVariantField",      // ftVariant
    "TInterfaceField",    // ftInterface
    "TIDispatchField",    // ftIDispatch
    "TGuidField",         // ftGuid
    "TSQLTimeStampField", // ftTimeStamp
    "TFMTBCDField"        // ftFMTBcd
};

// A comment complete in itself, 80 characters long: its first two characters open it and its last
// two close it.
const QString HeaderRule = QLatin1Char('(') + QString(78, u'*') + QLatin1Char(')');

// Only ASCII letters count, so an accented letter is no identifier character here.
bool IsIdentifierChar(char32_t Ch)
{
    return (Ch >= 'A' && Ch <= 'Z') || (Ch >= 'a' && Ch <= 'z') || (Ch >= '0' && Ch <= '9') ||
           Ch == '_';
}

bool StartsWithDigit(const QString &Text)
{
    return !Text.isEmpty() && Text.front() >= u'0' && Text.front() <= u'9';
}

// A table or field name as an identifier: every character that cannot be part
// of one becomes "_", a leading digit gets "_" in front, and a reserved word is
// escaped.
QString NameAsIdentifier(const QString &Name)
{
    QString result;
    // Going by code points gives one "_" for a character that takes two UTF-16 units. "2nd Größe"
    // becomes "2nd_Gr__e" here and "_2nd_Gr__e" below.
    for (const char32_t ch : Name.toUcs4())
        result += IsIdentifierChar(ch) ? QChar(ch) : QChar(u'_');
    if (result.isEmpty() || StartsWithDigit(result))
        result.prepend(u'_');
    return EscapePascalReservedWord(result);
}

// Text on one line that cannot end the comment it is written in, nor open a
// nested one where a compiler allows nesting.
QString BraceCommentText(const QString &Text)
{
    QString result = Text;
    result.replace(u'\r', u' ').replace(u'\n', u' ');
    return result.replace(u'{', u'(').replace(u'}', u')');
}

// The counterpart of BraceCommentText for the other comment form, where the delimiters are pairs:
// a blank inside each pair is enough to break it, so "(*)" becomes "( * )".
QString ParenCommentText(const QString &Text)
{
    QString result = Text;
    result.replace(u'\r', u' ').replace(u'\n', u' ');
    return result.replace(QStringLiteral("(*"), QStringLiteral("( *"))
        .replace(QStringLiteral("*)"), QStringLiteral("* )"));
}

// A Pascal string literal: quotes doubled, control characters written as #n.
QString PascalStringLiteral(const QString &Value)
{
    QString result;
    // Whether a quoted run is open. Control characters stand outside the quotes, so a run closes
    // before them and a new one opens after: a, line feed, b gives 'a'#10'b', and It's gives
    // 'It''s'.
    bool quoted = false;
    for (const QChar ch : Value) {
        if (ch.unicode() < u' ') {
            if (quoted)
                result += u'\'';
            quoted = false;
            result += u'#' + QString::number(ch.unicode());
            continue;
        }
        if (!quoted)
            result += u'\'';
        quoted = true;
        result += ch;
        if (ch == u'\'')
            result += ch;
    }
    if (quoted)
        result += u'\'';
    // A value without characters never opened a run, yet the constant still needs a literal.
    return result.isEmpty() ? QStringLiteral("''") : result;
}

void WriteHeader(TDatabaseSchema *Schema, const QString &UnitName, TStrings *Lines)
{
    Lines->Add(HeaderRule);
    // These lines open a comment but do not close it. It runs on to the end of the second rule, so
    // a "*)" in the schema name or version would cut it short.
    Lines->Add(
        QStringLiteral("(*  This file contains pascal declarations imported from database schema"));
    Lines->Add(QStringLiteral(
        "(*  This file will be written by the 'Update Schema Declaration' procedure"));
    Lines->Add(QStringLiteral("(*  of TDatabaseSchema component editor."));
    Lines->Add(
        QStringLiteral("(*  Changes to this file will be discarded during the update process."));
    Lines->Add(QStringLiteral("(*"));
    Lines->Add(QStringLiteral("(*  Database Schema: ") + ParenCommentText(Schema->GetSchemaName()));
    Lines->Add(QStringLiteral("(*  Version: ") + ParenCommentText(Schema->GetVersionLabel()));
    Lines->Add(HeaderRule);
    Lines->Add(QStringLiteral("unit ") + UnitName + u';');
    Lines->Add(QString());
    Lines->Add(QStringLiteral("interface"));
    Lines->Add(QString());
    Lines->Add(QStringLiteral("uses Classes, DB, dbSchema;"));
    Lines->Add(QString());
}

// One constant per item; Written holds the identifiers of the unit so far.
void WriteEnumeration(TEnumeration *Enumeration, QSet<QString> &Written, TStrings *Lines)
{
    Lines->Add(QStringLiteral("  { ") + BraceCommentText(Enumeration->GetDisplayLabel()) +
               QStringLiteral(" }"));
    const QString prefix = Enumeration->GetTypePrefix().isEmpty() ? QStringLiteral("en")
                                                                  : Enumeration->GetTypePrefix();
    TStrings *items = Enumeration->GetItems();
    for (int i = 0; i < items->Count(); ++i) {
        // An item is a name=value pair: the name is the constant's value and the part after "=" is
        // the caption its identifier is made of. Without a type prefix, "1=In Work" gives enInWork
        // = 1 with integer constants and enInWork = '1' otherwise.
        const QString value = items->Names(i);
        const QString caption = items->ValueFromIndex(i);
        QString comment = Enumeration->GetDescriptions()->Values(value);
        if (comment.isEmpty())
            comment = caption;
        const QString identifier = MakePascalIdentifier(prefix, caption);
        // Pascal ignores case in identifiers, so "enOpen" and "enOPEN" would clash. Captions that
        // differ only in dropped characters, such as "In Work" and "InWork", clash as well.
        const QString key = LowerCase(identifier);
        if (Written.contains(key))
            throw Exception(SDuplicateIdentifier.arg(identifier, Enumeration->GetDisplayLabel()));
        Written.insert(key);
        const QString literal = Enumeration->GetIntConsts() ? value : PascalStringLiteral(value);
        // One arg call fills in all three texts at once, so a "%1" within a value or caption stays
        // as it is.
        Lines->Add(
            QStringLiteral("  %1 = %2; { %3 }")
                .arg(EscapePascalReservedWord(identifier), literal, BraceCommentText(comment)));
    }
}

void WriteEnumerations(TDatabaseSchema *Schema, TStrings *Lines)
{
    TEnumerations *enumerations = Schema->GetEnumerations();
    // A const section must declare something, so its heading is left out when there are no
    // enumerations.
    if (enumerations->Count() == 0)
        return;
    Lines->Add(QStringLiteral("const"));
    Lines->Add(QStringLiteral("  { Enumerations }"));
    // Shared by all enumerations, because their constants land in the same scope of the unit.
    QSet<QString> written;
    for (int i = 0; i < enumerations->Count(); ++i)
        WriteEnumeration(enumerations->GetItem(i), written, Lines);
    Lines->Add(QString());
}

// Writes the class of one table. The fields are gathered first because they are needed twice, for
// the member variables and for the properties that read and write them.
void WriteTable(TTableDefinition *Table, TStrings *Lines)
{
    // Property name and field class of every field that has a class.
    QList<std::pair<QString, QString>> properties;
    TFieldDefinitions *fields = Table->GetFieldDefs();
    for (int i = 0; i < fields->Count(); ++i) {
        TFieldDefinition *field = fields->GetItem(i);
        const QString fieldClass = DefaultFieldClassName(ToFieldType(field->GetDataType()));
        // A field whose type has no field class is left out of the declaration altogether.
        if (!fieldClass.isEmpty())
            properties.append({NameAsIdentifier(field->GetName()), fieldClass});
    }
    const QString prefix =
        Table->GetTypePrefix().isEmpty() ? QStringLiteral("T") : Table->GetTypePrefix();
    Lines->Add(QString());
    // The prefix joins the name before the conversion, so a table "Order Items" becomes
    // TOrder_Items, and a table "2024" becomes T2024 without a "_" in front.
    Lines->Add(QStringLiteral("  %1 = class (TDataSetReference)")
                   .arg(NameAsIdentifier(prefix + Table->GetName())));
    Lines->Add(QStringLiteral("  protected"));
    for (const auto &[name, fieldClass] : properties)
        Lines->Add(QStringLiteral("    F%1: %2;").arg(name, fieldClass));
    Lines->Add(QStringLiteral("  published"));
    // A field "ID" of an integer type gives "property ID: TIntegerField read FID write FID;".
    for (const auto &[name, fieldClass] : properties)
        Lines->Add(QStringLiteral("    property %1: %2 read F%1 write F%1;").arg(name, fieldClass));
    Lines->Add(QStringLiteral("  end;"));
}

void WriteTables(TDatabaseSchema *Schema, TStrings *Lines)
{
    TTableDefinitions *tables = Schema->GetTableDefs();
    // As with the constants, a type section without a declaration would not compile.
    if (tables->Count() == 0)
        return;
    Lines->Add(QStringLiteral("type"));
    Lines->Add(QStringLiteral("  { Tables Declarations }"));
    for (int i = 0; i < tables->Count(); ++i)
        WriteTable(tables->GetItem(i), Lines);
}

} // namespace

QString MakePascalIdentifier(const QString &Prefix, const QString &Name)
{
    QString result = Prefix;
    for (const QChar ch : Name) {
        if (IsIdentifierChar(ch.unicode()))
            result += ch;
    }
    // Looks at prefix and name together: a name without usable characters raises only when the
    // prefix is empty too. "2024 Sales" without a prefix gives "_2024Sales".
    if (result.isEmpty())
        throw Exception(SInvalidIdentifier.arg(Name));
    if (StartsWithDigit(result))
        result.prepend(u'_');
    // Reserved words are not escaped here; callers do that when they write the identifier, as
    // WriteEnumeration does after its check for duplicates.
    return result;
}

QString EscapePascalReservedWord(const QString &Word)
{
    // The blanks on both sides make this a search for a whole word: "Type" is found as " type "
    // and becomes "_Type", while "Typ" is not found.
    const QString key = u' ' + LowerCase(Word) + u' ';
    return PascalReservedWords.contains(key) ? u'_' + Word : Word;
}

QString DefaultFieldClassName(TFieldType FieldType)
{
    // The table must follow the order of TFieldType. A value outside it makes at() throw
    // std::out_of_range.
    const char *name = DefaultFieldClassNames.at(static_cast<std::size_t>(FieldType));
    return name ? QString::fromLatin1(name) : QString();
}

void WriteSchemaDeclaration(TDatabaseSchema *Schema, TStrings *Lines)
{
    // Made before the first line is added, so a schema name that yields no identifier raises while
    // Lines is still untouched.
    const QString unitName =
        EscapePascalReservedWord(MakePascalIdentifier(QString(), Schema->GetSchemaName()));
    WriteHeader(Schema, unitName, Lines);
    WriteEnumerations(Schema, Lines);
    WriteTables(Schema, Lines);
    Lines->Add(QString());
    Lines->Add(QStringLiteral("implementation"));
    Lines->Add(QString());
    Lines->Add(QStringLiteral("end."));
}
