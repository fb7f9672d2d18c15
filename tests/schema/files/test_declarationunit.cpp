// The declaration unit: the Pascal unit written from a schema, and the
// routines that make its identifiers.
#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"
#include "schema/files/declarationunit.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/enumeration.h"
#include "schema/model/objects/tabledefinition.h"
#include "tests/support/errors.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <initializer_list>

using namespace Qt::StringLiterals;

namespace {

// What AddTable needs to make one field; other properties of the field keep their defaults.
struct TFieldSpec
{
    QString Name;
    TFieldDataType DataType;
};

// Names and prefixes are stored as given, so turning them into identifiers is left to the unit
// writer under test. With an empty TypePrefix the class name starts with T, as in TCustomers. The
// table is returned so that a caller can add more fields.
TTableDefinition *AddTable(TDatabaseSchema &Schema, const QString &Name,
                           std::initializer_list<TFieldSpec> Fields,
                           const QString &TypePrefix = QString())
{
    TTableDefinition *table = Schema.GetTableDefs()->Add();
    table->SetName(Name);
    table->SetTypePrefix(TypePrefix);
    for (const TFieldSpec &wanted : Fields) {
        TFieldDefinition *field = table->GetFieldDefs()->Add();
        field->SetName(wanted.Name);
        field->SetDataType(wanted.DataType);
    }
    return table;
}

// Items are value=caption lines.
TEnumeration *AddEnumeration(TDatabaseSchema &Schema, const QString &Name, const QStringList &Items,
                             const QString &TypePrefix = QString(), bool IntConsts = false)
{
    TEnumeration *enumeration = Schema.GetEnumerations()->Add();
    enumeration->SetName(Name);
    // The part before the equals sign becomes the value of a constant, and the part after it
    // supplies its identifier and, without a description, its comment.
    enumeration->GetItems()->AddStrings(Items);
    enumeration->SetTypePrefix(TypePrefix);
    // With IntConsts the value is written bare, as in "szSmall = 1"; otherwise it is a quoted
    // string, as in "enRed = 'R'".
    enumeration->SetIntConsts(IntConsts);
    return enumeration;
}

// Starts from an empty list, so line numbers in the result count from the top of the unit. An
// error raised by the writer passes through to the caller, which lets ErrorOf catch it.
QStringList Declaration(TDatabaseSchema &Schema)
{
    TStringList lines;
    WriteSchemaDeclaration(&Schema, &lines);
    return lines.ToStringList();
}

QStringList Header(const QString &SchemaName, const QString &Version, const QString &UnitName)
{
    const QString rule =
        u"(******************************************************************************)"_s;
    // The first rule is a whole comment in itself. The lines after it open a comment that none of
    // them closes; the "*)" at the end of the second rule does. A schema name that contained "*)"
    // would end the comment too early.
    return {rule,
            u"(*  This file contains pascal declarations imported from database schema"_s,
            u"(*  This file will be written by the 'Update Schema Declaration' procedure"_s,
            u"(*  of TDatabaseSchema component editor."_s,
            u"(*  Changes to this file will be discarded during the update process."_s,
            u"(*"_s,
            u"(*  Database Schema: "_s + SchemaName,
            u"(*  Version: "_s + Version,
            rule,
            u"unit "_s + UnitName + u';',
            QString(),
            u"interface"_s,
            QString(),
            u"uses Classes, DB, dbSchema;"_s,
            QString()};
}

// The leading empty line belongs to the footer, so a unit without sections has two empty lines
// before "implementation".
const QStringList Footer = {QString(), u"implementation"_s, QString(), u"end."_s};

// The lines of the class of the table at Index, from its "class" line to "end;".
QStringList ClassLines(const QStringList &Unit, int Index)
{
    // Each search starts one line after the last match. For Index 1, found goes from -1 to 0 to 1,
    // and first ends on the second class line.
    qsizetype first = -1;
    for (int found = -1; found < Index;) {
        first = Unit.indexOf(QRegularExpression(u"^  \\S+ = class \\(TDataSetReference\\)$"_s),
                             first + 1);
        // Fewer classes than asked for gives an empty list. Tests read single lines with value(),
        // which then returns an empty string, so the comparison fails instead of reading out of
        // range.
        if (first < 0)
            return {};
        ++found;
    }
    // Searching from the class line finds the end of this class and not that of an earlier one.
    const qsizetype last = Unit.indexOf(u"  end;"_s, first);
    return Unit.mid(first, last - first + 1);
}

} // namespace

TEST(DeclarationUnit, WritesTheWholeUnitOfASmallSchema)
{
    TDatabaseSchema schema;
    schema.SetSchemaName(u"Sales Demo"_s);
    // The minor number is written with two digits, so 1 and 2 become "1.02".
    schema.SetSchemaVersion(MakeVersion(1, 2));
    TEnumeration *colors = AddEnumeration(schema, u"Colors"_s, {u"R=Red"_s, u"G=Green"_s});
    // The label replaces the name Colors in the comment above the constants. Only R gets a
    // description, so the comment of G falls back to its caption, Green.
    colors->SetDisplayLabel(u"Colour of a product"_s);
    colors->GetDescriptions()->Add(u"R=Bright red"_s);
    AddEnumeration(schema, u"Sizes"_s, {u"1=Small"_s, u"2=Large"_s}, u"sz"_s, true);
    // Handle has no field class for its type and must be missing from both halves of the class,
    // while Revision is written as an integer field.
    AddTable(schema, u"Customers"_s,
             {{u"ID"_s, ftAutoInc},
              {u"Name"_s, ftString},
              {u"Balance"_s, ftCurrency},
              {u"Born"_s, ftDate},
              {u"Notes"_s, ftMemo},
              {u"Handle"_s, ftCursor},
              {u"Revision"_s, ftRecRev}});
    AddTable(schema, u"Orders"_s, {{u"Type"_s, ftSmallint}, {u"Total"_s, ftFMTBcd}}, u"Tbl"_s);

    const QStringList expected =
        Header(u"Sales Demo"_s, u"1.02"_s, u"SalesDemo"_s) +
        QStringList{u"const"_s,
                    u"  { Enumerations }"_s,
                    u"  { Colour of a product }"_s,
                    u"  enRed = 'R'; { Bright red }"_s,
                    u"  enGreen = 'G'; { Green }"_s,
                    u"  { Sizes }"_s,
                    u"  szSmall = 1; { Small }"_s,
                    u"  szLarge = 2; { Large }"_s,
                    QString(),
                    u"type"_s,
                    u"  { Tables Declarations }"_s,
                    QString(),
                    u"  TCustomers = class (TDataSetReference)"_s,
                    u"  protected"_s,
                    u"    FID: TAutoIncField;"_s,
                    u"    FName: TStringField;"_s,
                    u"    FBalance: TCurrencyField;"_s,
                    u"    FBorn: TDateField;"_s,
                    u"    FNotes: TMemoField;"_s,
                    u"    FRevision: TIntegerField;"_s,
                    u"  published"_s,
                    u"    property ID: TAutoIncField read FID write FID;"_s,
                    u"    property Name: TStringField read FName write FName;"_s,
                    u"    property Balance: TCurrencyField read FBalance write FBalance;"_s,
                    u"    property Born: TDateField read FBorn write FBorn;"_s,
                    u"    property Notes: TMemoField read FNotes write FNotes;"_s,
                    u"    property Revision: TIntegerField read FRevision write FRevision;"_s,
                    u"  end;"_s,
                    QString(),
                    u"  TblOrders = class (TDataSetReference)"_s,
                    u"  protected"_s,
                    u"    F_Type: TSmallintField;"_s,
                    u"    FTotal: TFMTBCDField;"_s,
                    u"  published"_s,
                    u"    property _Type: TSmallintField read F_Type write F_Type;"_s,
                    u"    property Total: TFMTBCDField read FTotal write FTotal;"_s,
                    u"  end;"_s} +
        Footer;
    // Comparing the whole list also fixes the empty lines and the order of the sections, which the
    // narrower tests below do not check.
    EXPECT_EQ(Declaration(schema), expected);
}

// No version is set, which gives "N/A", and with no enumerations and no tables the footer follows
// the header directly.
TEST(DeclarationUnit, AppendsToTheLinesAlreadyInTheList)
{
    TDatabaseSchema schema;
    schema.SetSchemaName(u"S"_s);
    TStringList lines;
    lines.Add(u"kept"_s);
    WriteSchemaDeclaration(&schema, &lines);
    EXPECT_EQ(lines.ToStringList(),
              QStringList{u"kept"_s} + Header(u"S"_s, u"N/A"_s, u"S"_s) + Footer);
}

// Characters other than ASCII letters, digits and underscores are dropped from prefix and name
// alike. The leading digit is judged after the two are joined: "7" and "up" give "7up" and then
// "_7up". An empty name is accepted as long as the prefix leaves something.
TEST(DeclarationUnit, MakePascalIdentifierKeepsIdentifierCharacters)
{
    const struct
    {
        QString Prefix, Name, Expected;
    } cases[] = {
        {QString(), u"Sales Demo!"_s, u"SalesDemo"_s},
        {QString(), u"1st Quarter"_s, u"_1stQuarter"_s},
        {QString(), u"_9"_s, u"_9"_s},
        {u"en"_s, u"Red"_s, u"enRed"_s},
        {u"en"_s, u"light-blue (new)"_s, u"enlightbluenew"_s},
        {u"en"_s, QString(), u"en"_s},
        {u"x-"_s, u"a b"_s, u"x-ab"_s},
        {u"7"_s, u"up"_s, u"_7up"_s},
        {QString(), u"Größe"_s, u"Gre"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MakePascalIdentifier(c.Prefix, c.Name), c.Expected) << qPrintable(c.Name);
}

// The prefix has to be empty here, since "en" alone would already be a valid identifier. The
// message quotes the name as it was given, before characters are dropped.
TEST(DeclarationUnit, MakePascalIdentifierRejectsANameWithoutIdentifierCharacters)
{
    for (const QString &name : {QString(), u"äö !"_s, u"--"_s})
        EXPECT_EQ(ErrorOf([&] { MakePascalIdentifier(QString(), name); }),
                  u"Invalid identifier: \""_s + name + u'"');
}

TEST(DeclarationUnit, EscapesEveryReservedWordInAnyCase)
{
    // The adjacent literals join into one string, so each must end with a space for split to
    // separate its last word from the next.
    const QStringList reserved =
        u"and array as asm begin case class const constructor destructor dispinterface div do "
        "downto else end except exports file finalization finally for function goto if "
        "implementation in inherited initialization inline interface is label library mod nil "
        "not object of or out packed procedure program property raise record repeat "
        "resourcestring set shl shr string then threadvar to try type unit until uses var while "
        "with xor private protected public published automated at on"_s.split(u' ');
    for (const QString &word : reserved) {
        // The underscore goes in front and the case of the word is kept.
        EXPECT_EQ(EscapePascalReservedWord(word), u'_' + word);
        EXPECT_EQ(EscapePascalReservedWord(word.toUpper()), u'_' + word.toUpper());
    }
    EXPECT_EQ(EscapePascalReservedWord(u"Type"_s), u"_Type"_s);
    // Only a whole word counts. "ends" and "TType" contain reserved words and "nd" is a part of
    // one, yet they come back unchanged, as does an empty string.
    for (const QString &word : {u"Name"_s, u"ends"_s, u"nd"_s, u"TType"_s, u"Integer"_s, QString()})
        EXPECT_EQ(EscapePascalReservedWord(word), word);
}

TEST(DeclarationUnit, DefaultFieldClassOfEveryDataType)
{
    // The position in the array is the number of the data type, so a new type needs its entry at
    // the same place. An empty string means that the type has no field class.
    const QString expected[FieldDataTypeCount] = {
        QString(), u"TStringField"_s, u"TSmallintField"_s, u"TIntegerField"_s, u"TWordField"_s,
        u"TBooleanField"_s, u"TFloatField"_s, u"TCurrencyField"_s, u"TBCDField"_s, u"TDateField"_s,
        u"TTimeField"_s, u"TDateTimeField"_s, u"TBytesField"_s, u"TVarBytesField"_s,
        u"TAutoIncField"_s, u"TBlobField"_s, u"TMemoField"_s, u"TGraphicField"_s, u"TBlobField"_s,
        u"TBlobField"_s, u"TBlobField"_s, u"TBlobField"_s, QString(), u"TStringField"_s,
        u"TWideStringField"_s, u"TLargeintField"_s, u"TADTField"_s, u"TArrayField"_s,
        u"TReferenceField"_s, u"TDataSetField"_s, u"TBlobField"_s, u"TMemoField"_s,
        u"TVariantField"_s, u"TInterfaceField"_s, u"TIDispatchField"_s, u"TGuidField"_s,
        u"TSQLTimeStampField"_s, u"TFMTBCDField"_s,
        // ftNChar, ftNClob and ftRecRev through the platform types they are kept as.
        u"TWideStringField"_s, u"TMemoField"_s, u"TIntegerField"_s};
    for (int i = 0; i < FieldDataTypeCount; ++i) {
        const auto type = static_cast<TFieldDataType>(i);
        // The data type is first turned into the platform field type, which is why several entries
        // can share one class.
        EXPECT_EQ(DefaultFieldClassName(ToFieldType(type)), expected[i])
            << qPrintable(FieldDataTypeName(type));
    }
}

TEST(DeclarationUnit, UnitNameIsMadeFromTheSchemaName)
{
    const struct
    {
        QString SchemaName, UnitName;
    } cases[] = {
        {u"Sales & Stock, 2024!"_s, u"SalesStock2024"_s},
        {u"2024 Sales"_s, u"_2024Sales"_s},
        {u"my_schema"_s, u"my_schema"_s},
        // A reserved word would not compile as a unit name.
        {u"Unit"_s, u"_Unit"_s},
    };
    for (const auto &c : cases) {
        TDatabaseSchema schema;
        schema.SetSchemaName(c.SchemaName);
        EXPECT_EQ(Declaration(schema).at(9), u"unit "_s + c.UnitName + u';');
    }
}

// The unit name is made before the first line is added, so an error here leaves the caller's list
// untouched. A repeated constant, in contrast, is found while the lines are being written.
TEST(DeclarationUnit, SchemaNameWithoutIdentifierCharactersRaisesBeforeWriting)
{
    for (const QString &name : {QString(), u"§ ?"_s}) {
        TDatabaseSchema schema;
        schema.SetSchemaName(name);
        TStringList lines;
        EXPECT_EQ(ErrorOf([&] { WriteSchemaDeclaration(&schema, &lines); }),
                  u"Invalid identifier: \""_s + name + u'"');
        EXPECT_EQ(lines.Count(), 0);
    }
}

// The name is escaped before the F is put in front, which gives F_string. "Fstring" would be legal
// as well, but then the field and its property would not share one name.
TEST(DeclarationUnit, ReservedFieldNamesAreEscaped)
{
    TDatabaseSchema schema;
    schema.SetSchemaName(u"S"_s);
    AddTable(schema, u"Items"_s, {{u"Type"_s, ftInteger}, {u"string"_s, ftString}});
    EXPECT_EQ(ClassLines(Declaration(schema), 0),
              (QStringList{u"  TItems = class (TDataSetReference)"_s, u"  protected"_s,
                           u"    F_Type: TIntegerField;"_s, u"    F_string: TStringField;"_s,
                           u"  published"_s,
                           u"    property _Type: TIntegerField read F_Type write F_Type;"_s,
                           u"    property _string: TStringField read F_string write F_string;"_s,
                           u"  end;"_s}));
}

// The class is still written, with both of its section words, even when none of its fields has a
// field class.
TEST(DeclarationUnit, FieldsWithoutFieldClassAreLeftOut)
{
    TDatabaseSchema schema;
    schema.SetSchemaName(u"S"_s);
    AddTable(schema, u"Odd"_s, {{u"A"_s, ftUnknown}, {u"B"_s, ftCursor}});
    EXPECT_EQ(ClassLines(Declaration(schema), 0),
              (QStringList{u"  TOdd = class (TDataSetReference)"_s, u"  protected"_s,
                           u"  published"_s, u"  end;"_s}));
}

// An empty caption leaves only the prefix as identifier and two spaces in the comment. In the last
// case neither part is reserved, but "a" and "nd" join into "and", so the escape has to come after
// the joining.
TEST(DeclarationUnit, EnumerationConstants)
{
    const struct
    {
        QString TypePrefix;
        bool IntConsts;
        QString Item, Description, Expected;
    } cases[] = {
        {QString(), false, u"R=Red"_s, QString(), u"  enRed = 'R'; { Red }"_s},
        {u"clr"_s, false, u"R=Red"_s, u"R=Bright red"_s, u"  clrRed = 'R'; { Bright red }"_s},
        {QString(), true, u"10=Ten"_s, QString(), u"  enTen = 10; { Ten }"_s},
        {QString(), false, u"A=light blue"_s, QString(), u"  enlightblue = 'A'; { light blue }"_s},
        {QString(), false, u"E="_s, QString(), u"  en = 'E'; {  }"_s},
        // The identifier goes through the reserved-word escape.
        {u"a"_s, false, u"x=nd"_s, QString(), u"  _and = 'x'; { nd }"_s},
    };
    for (const auto &c : cases) {
        TDatabaseSchema schema;
        schema.SetSchemaName(u"S"_s);
        TEnumeration *enumeration =
            AddEnumeration(schema, u"E"_s, {c.Item}, c.TypePrefix, c.IntConsts);
        // Without a description line the comment repeats the caption, as the cases with an empty
        // description expect.
        if (!c.Description.isEmpty())
            enumeration->GetDescriptions()->Add(c.Description);
        const QStringList unit = Declaration(schema);
        // The five lines after the header are the section word, its heading, the label of the
        // enumeration, the constant and a closing empty line.
        EXPECT_EQ(unit.mid(15, 5), (QStringList{u"const"_s, u"  { Enumerations }"_s, u"  { E }"_s,
                                                c.Expected, QString()}))
            << qPrintable(c.Item);
    }
}

// The constants of all enumerations share the scope of the unit, and Pascal ignores case, so enRed
// and enRED collide. "RED!" loses its last character first. The message gives the second spelling
// and the display label of the enumeration that repeats it.
TEST(DeclarationUnit, RepeatedEnumerationIdentifierRaisesNamingTheEnumeration)
{
    TDatabaseSchema schema;
    schema.SetSchemaName(u"S"_s);
    AddEnumeration(schema, u"Colors"_s, {u"R=Red"_s});
    AddEnumeration(schema, u"Paints"_s, {u"B=Blue"_s, u"X=RED!"_s})
        ->SetDisplayLabel(u"Wall paints"_s);
    TStringList lines;
    EXPECT_EQ(ErrorOf([&] { WriteSchemaDeclaration(&schema, &lines); }),
              u"Duplicate identifier: enRED. Enumeration: Wall paints"_s);
    // What was written before the error stays.
    EXPECT_EQ(lines.ToStringList().mid(15),
              (QStringList{u"const"_s, u"  { Enumerations }"_s, u"  { Colors }"_s,
                           u"  enRed = 'R'; { Red }"_s, u"  { Wall paints }"_s,
                           u"  enBlue = 'B'; { Blue }"_s}));
}

// Two different captions can end as one identifier: "A b" loses its space and becomes kAb, just as
// "Ab" does. With no label set, the message uses the name Kinds.
TEST(DeclarationUnit, RepeatedIdentifierWithinOneEnumerationRaises)
{
    TDatabaseSchema schema;
    schema.SetSchemaName(u"S"_s);
    AddEnumeration(schema, u"Kinds"_s, {u"1=A b"_s, u"2=Ab"_s}, u"k"_s);
    EXPECT_EQ(ErrorOf([&] { Declaration(schema); }),
              u"Duplicate identifier: kAb. Enumeration: Kinds"_s);
}

TEST(DeclarationUnit, SectionsAppearOnlyWithTheirObjects)
{
    // The four combinations show that neither section depends on the other.
    const struct
    {
        bool Enumerations, Tables;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto &c : cases) {
        TDatabaseSchema schema;
        schema.SetSchemaName(u"S"_s);
        if (c.Enumerations)
            AddEnumeration(schema, u"E"_s, {u"1=One"_s});
        if (c.Tables)
            AddTable(schema, u"T"_s, {{u"F"_s, ftInteger}});
        const QStringList unit = Declaration(schema);
        // The list is searched for a whole line, so a word inside a longer line does not count.
        EXPECT_EQ(unit.contains(u"const"_s), c.Enumerations);
        EXPECT_EQ(unit.contains(u"  { Enumerations }"_s), c.Enumerations);
        EXPECT_EQ(unit.contains(u"type"_s), c.Tables);
        EXPECT_EQ(unit.contains(u"  { Tables Declarations }"_s), c.Tables);
        EXPECT_EQ(unit.mid(unit.size() - 4), Footer);
    }
}

// A quote is doubled inside the literal, so a value of two quotes takes six: four for the value
// and two around it. Control characters are written as codes outside the quotes, which makes a tab
// between a and b into 'a'#9'b' and a lone character 1 into #1.
TEST(DeclarationUnit, StringConstantsDoubleTheirQuotes)
{
    TDatabaseSchema schema;
    schema.SetSchemaName(u"S"_s);
    AddEnumeration(
        schema, u"E"_s,
        {u"O'Neil=Irish"_s, u"''=Quotes"_s, u"a\tb=Tab"_s, u"\x01=Control"_s, u"=Empty"_s});
    // Skips the fifteen header lines and the three lines that open the enumeration.
    EXPECT_EQ(Declaration(schema).mid(18, 5),
              (QStringList{u"  enIrish = 'O''Neil'; { Irish }"_s,
                           u"  enQuotes = ''''''; { Quotes }"_s, u"  enTab = 'a'#9'b'; { Tab }"_s,
                           u"  enControl = #1; { Control }"_s, u"  enEmpty = ''; { Empty }"_s}));
}

// The header uses comments with parenthesis and star, and the constants use braces, so each kind
// needs its own replacement. In the header a space splits the marks; beside the constants braces
// become parentheses.
TEST(DeclarationUnit, CommentTextCannotEndItsComment)
{
    TDatabaseSchema schema;
    schema.SetSchemaName(u"Shop *) (* x"_s);
    TEnumeration *enumeration = AddEnumeration(schema, u"E"_s, {u"1={One}"_s, u"2=Two"_s});
    enumeration->SetDisplayLabel(u"Sizes } { "_s);
    enumeration->GetDescriptions()->Add(u"2=first line\r\nsecond } line"_s);
    const QStringList unit = Declaration(schema);
    EXPECT_EQ(unit.at(6), u"(*  Database Schema: Shop * ) ( * x"_s);
    // The changes for the comment do not reach the unit name, which keeps only the letters of
    // "Shop" and "x".
    EXPECT_EQ(unit.at(9), u"unit Shopx;"_s);
    // A line break in a description would spread the comment over two lines. Carriage return and
    // line feed become one space each, hence the two spaces after "first line".
    EXPECT_EQ(unit.mid(17, 3), (QStringList{u"  { Sizes ) (  }"_s, u"  enOne = '1'; { (One) }"_s,
                                            u"  enTwo = '2'; { first line  second ) line }"_s}));
}

// Unlike unit and constant names, which drop invalid characters, table and field names get an
// underscore for each one: "Order Items" becomes TOrder_Items. The default prefix T and the name
// "ype" join into the reserved word Type, so that class is escaped to _Type.
TEST(DeclarationUnit, TableAndFieldNamesBecomeIdentifiers)
{
    const struct
    {
        QString TypePrefix, Name, ClassName;
    } tables[] = {
        {QString(), u"Order Items"_s, u"TOrder_Items"_s},
        {QString(), u"ype"_s, u"_Type"_s},
        {u"1"_s, u"Tab"_s, u"_1Tab"_s},
        {u"T-"_s, u"Größe"_s, u"T_Gr__e"_s},
    };
    for (const auto &t : tables) {
        TDatabaseSchema schema;
        schema.SetSchemaName(u"S"_s);
        AddTable(schema, t.Name, {}, t.TypePrefix);
        EXPECT_EQ(ClassLines(Declaration(schema), 0).value(0),
                  u"  "_s + t.ClassName + u" = class (TDataSetReference)"_s);
    }

    // The last name begins with a character that takes two UTF-16 units, and it must still give a
    // single underscore.
    const struct
    {
        QString Name, Property;
    } fields[] = {
        {u"First Name"_s, u"First_Name"_s},
        {u"2nd Phone"_s, u"_2nd_Phone"_s},
        {u"End"_s, u"_End"_s},
        {u"E-Mail"_s, u"E_Mail"_s},
        {u"Größe"_s, u"Gr__e"_s},
        {u"\U0001F600x"_s, u"_x"_s},
    };
    for (const auto &f : fields) {
        TDatabaseSchema schema;
        schema.SetSchemaName(u"S"_s);
        AddTable(schema, u"T"_s, {{f.Name, ftString}});
        const QStringList lines = ClassLines(Declaration(schema), 0);
        EXPECT_EQ(lines.value(2), u"    F"_s + f.Property + u": TStringField;"_s);
        EXPECT_EQ(lines.value(4),
                  u"    property %1: TStringField read F%1 write F%1;"_s.arg(f.Property));
    }
}

// The unit of a schema full of awkward names compiles with Free Pascal, against
// a stand-in for the schema unit and the dataset classes that Free Pascal's
// DB unit lacks.
TEST(DeclarationUnit, CompilesWithFreePascal)
{
    // Looks for the compiler on the search path. Where it is missing the test is skipped, not
    // failed.
    const QString fpc = QStandardPaths::findExecutable(u"fpc"_s);
    if (fpc.isEmpty())
        GTEST_SKIP() << "fpc is not installed";

    TDatabaseSchema schema;
    schema.SetSchemaName(u"Shop *) { 2 }"_s);
    schema.SetSchemaVersion(MakeVersion(3, 7));
    // The values hold a quote, a line break and nothing at all, and the captions hold comment
    // marks and a part of a reserved word: "a" and "nd" join into "and" again.
    TEnumeration *status =
        AddEnumeration(schema, u"Status"_s,
                       {u"O'K=Fine } ok"_s, u"N\r\nX=begin"_s, u"=nd"_s, u"x=*) (*"_s}, u"a"_s);
    status->SetDisplayLabel(u"Status } of (* an *) order {"_s);
    status->GetDescriptions()->Add(u"O'K=Looks } fine\nreally"_s);
    // The value -2 checks that a negative number is accepted as an integer constant.
    AddEnumeration(schema, u"Levels"_s, {u"1=Low"_s, u"-2=High"_s}, u"lv"_s, true);
    TTableDefinition *all = AddTable(schema, u"All Types"_s, {});
    // Gives the table one field for each data type, so the compiler sees each field class the
    // writer can choose by type. The type name makes the field names differ, and the space after f
    // has to be replaced.
    for (int i = 0; i < FieldDataTypeCount; ++i) {
        TFieldDefinition *field = all->GetFieldDefs()->Add();
        field->SetName(u"f "_s + FieldDataTypeName(static_cast<TFieldDataType>(i)));
        field->SetDataType(static_cast<TFieldDataType>(i));
    }
    AddTable(schema, u"ype"_s,
             {{u"Type"_s, ftInteger},
              {u"string"_s, ftString},
              {u"1st"_s, ftDate},
              {u"Größe"_s, ftFloat},
              {u"end"_s, ftMemo}});
    AddTable(schema, u"Order-Lines"_s, {{u"Qty (units)"_s, ftInteger}}, u"C"_s);

    TStringList lines;
    WriteSchemaDeclaration(&schema, &lines);
    // Takes the unit name out of "unit X;" by cutting the five characters in front and the
    // semicolon at the end. The file below is named after it, since Pascal expects a unit in a
    // file of the same name.
    const QString unitName = lines[9].mid(5).chopped(1);

    // Sources and compiled files both go into this directory, which is removed with the object
    // when the test ends.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    lines.SaveToFile(dir.filePath(unitName + u".pas"_s));
    TStringList support;
    support.SetText(u"unit dbSchema;\n"
                    "interface\n"
                    "uses Classes, DB;\n"
                    "type\n"
                    "  TDataSetReference = class(TPersistent);\n"
                    "  TADTField = class(TField);\n"
                    "  TArrayField = class(TField);\n"
                    "  TReferenceField = class(TField);\n"
                    "  TDataSetField = class(TField);\n"
                    "  TInterfaceField = class(TField);\n"
                    "  TIDispatchField = class(TField);\n"
                    "  TSQLTimeStampField = class(TField);\n"
                    "implementation\n"
                    "end.\n"_s);
    // Free Pascal also tries the lower-case file name of a unit, so this file serves "uses
    // dbSchema" where file names are case-sensitive.
    support.SaveToFile(dir.filePath(u"dbschema.pas"_s));

    // Object Pascal mode with comments that do not nest, and Delphi mode.
    for (const QStringList &mode :
         {QStringList{u"-S2"_s, u"-Mnestedcomments-"_s}, QStringList{u"-Mdelphi"_s}}) {
        QProcess process;
        process.setWorkingDirectory(dir.path());
        // Error output joins the normal output, so the single readAll below shows everything the
        // compiler said.
        process.setProcessChannelMode(QProcess::MergedChannels);
        // The -B switch compiles all units again. Without it the second mode could pick up units
        // left in the directory by the first.
        process.start(fpc,
                      mode + QStringList{u"-B"_s, u"-FE"_s + dir.path(), unitName + u".pas"_s});
        // Allows up to two minutes; a compiler that is not done by then, or did not start, ends
        // the test here.
        ASSERT_TRUE(process.waitForFinished(120000));
        EXPECT_EQ(process.exitCode(), 0) << qPrintable(mode.join(u' ')) << "\n"
                                         << qPrintable(lines.Text()) << "\n"
                                         << process.readAll().constData();
    }
}
