/*
 * Checks how property definitions, text lines of the form Name=Type(attribute:value;...), become
 * typed property objects. A test puts lines into the one property set held by the fixture, looks a
 * property up by name, then checks its attributes, its conversion between shown text and stored
 * value, or its reads and writes on an object. The set parses again when its text changes, so a
 * pointer got from Define is used only until the next Define. Later tests go beyond single lines:
 * conditions that depend on other properties, default values, and values routed through event
 * handlers.
 */
#include "ui/props/properties.h"
#include "ui/props/propinfo.h"
#include "ui/props/proptypes.h"

#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"
#include "testobjects.h"
#include "tests/support/errors.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

namespace {

// A set made from definition lines.
class TPropsFixture : public ::testing::Test
{
protected:
    // Clears the old lines first, so that nothing from an earlier call in the same test remains.
    // PropByName raises an error for an unknown name, so Name must be defined by one of the lines
    // that parse.
    TDovPropInfo *Define(const QStringList &Lines, const QString &Name)
    {
        FProps.GetPropDefs()->Clear();
        FProps.GetPropDefs()->AddStrings(Lines);
        return FProps.PropByName(Name);
    }
    // Takes the name from the text before the first equals sign: "A=Enum(Values:x)" is looked up
    // as "A". Without that sign indexOf gives -1, and left(-1) returns the whole line as the name.
    TDovPropInfo *Define(const QString &Line)
    {
        return Define({Line}, Line.left(Line.indexOf(u'=')));
    }

    // Built anew for each test with the fixture, so lines and event handlers set by one test do
    // not reach the next.
    TDovProperties FProps;
};

// GetValueList fills a string list passed in by the caller; the copy as QStringList lets items and
// their order be compared in one check.
QStringList ValueList(const TDovPropInfo *Info)
{
    TStringList list;
    Info->GetValueList(&list);
    return list.ToStringList();
}

} // namespace

TEST_F(TPropsFixture, LinesAndLaterDefinitionsOfAName)
{
    // Two of the five lines survive. "junk line" has no equals sign, "=Integer" has no name, and
    // the last line replaces the first because names are compared without regard to case.
    Define({"Name=String(Private:True)", "junk line", "=Integer", "Size=Integer", "name=Integer"},
           "Size");
    ASSERT_EQ(FProps.GetCount(), 2);
    // The later definition keeps its own place and spelling: the first "Name" is dropped rather
    // than overwritten in place, so Size comes first.
    EXPECT_EQ(FProps.GetProp(0)->GetName(), QStringLiteral("Size"));
    EXPECT_EQ(FProps.GetProp(1)->GetName(), QStringLiteral("name"));
    EXPECT_NE(dynamic_cast<TDovIntProp *>(FProps.FindProp(QStringLiteral("NAME"))), nullptr);
    // Private was set by the replaced line only; attributes are not merged from one definition
    // into the other.
    EXPECT_FALSE(FProps.GetProp(1)->IsPrivate());
    EXPECT_EQ(FProps.IndexOfProp(QStringLiteral("SIZE")), 0);
    EXPECT_EQ(FProps.FindProp(QStringLiteral("Other")), nullptr);
    // FindProp answers null for an unknown name, while PropByName raises, so only the second may
    // be used without a check.
    EXPECT_EQ(RaisedMessage([&] { FProps.PropByName(QStringLiteral("Other")); }),
              QStringLiteral("Property not found: Other"));
}

TEST_F(TPropsFixture, ChangingTheTextParsesAgain)
{
    Define(QStringLiteral("A=String"));
    // The text is changed behind the set's back, without a call to parse; the count must still
    // include B.
    FProps.GetPropDefs()->Add(QStringLiteral("B=Integer"));
    EXPECT_EQ(FProps.GetCount(), 2);
}

TEST_F(TPropsFixture, TypeNames)
{
    struct TCase
    {
        QString Line;
        // A plain function pointer is enough, since the lambdas in the table capture nothing. They
        // compare typeid of the object itself, which demands the exact class: a derived property
        // would pass a dynamic_cast to TDovPropInfo but fails here.
        bool (*IsType)(TDovPropInfo *);
    };
    // Type names are matched without regard to case. An empty or unknown type raises no error and
    // gives a plain TDovPropInfo, so the property still exists.
    const QList<TCase> cases = {
        {"A=", [](TDovPropInfo *I) { return typeid(*I) == typeid(TDovPropInfo); }},
        {"A=STRING", [](TDovPropInfo *I) { return typeid(*I) == typeid(TDovStrProp); }},
        {"A=integer(min:1)", [](TDovPropInfo *I) { return typeid(*I) == typeid(TDovIntProp); }},
        {"A=Enum(Values:x)", [](TDovPropInfo *I) { return typeid(*I) == typeid(TDovEnumProp); }},
        {"A=List", [](TDovPropInfo *I) { return typeid(*I) == typeid(TDovListProp); }},
        {"A=Colour(Default:Red)",
         [](TDovPropInfo *I) { return typeid(*I) == typeid(TDovPropInfo); }},
        // The type name is taken as written: a blank makes it unknown.
        {"A=Integer (min:1)", [](TDovPropInfo *I) { return typeid(*I) == typeid(TDovPropInfo); }},
    };
    for (const TCase &c : cases)
        EXPECT_TRUE(c.IsType(Define(c.Line))) << c.Line.toStdString();
    EXPECT_EQ(FindPropType(QStringLiteral("Colour")), nullptr);
}

TEST_F(TPropsFixture, CommonAttributes)
{
    // Only the first colon of an attribute ends its name, so the hint may contain one itself, and
    // the bar in the hint becomes a line break. Category is given twice in different case, and the
    // first one, Naming, is kept.
    const TDovPropInfo *info =
        Define("Table=String(Default:Table<N>;Hint:Available tags:|<N>-ordinal number;"
               "EditStyle:Dialog;Key:TRUE;ReadOnly:true;Category:Naming;DisplayName:Table name;"
               "Nullable:False;Custom:42;category:second)");
    EXPECT_EQ(info->GetDefault(), QStringLiteral("Table<N>"));
    EXPECT_EQ(info->GetHint(), QStringLiteral("Available tags:\r\n<N>-ordinal number"));
    EXPECT_EQ(info->GetEditStyle(), esDialog);
    EXPECT_TRUE(info->IsKey());
    EXPECT_TRUE(info->IsReadOnly());
    // No attribute asks for this: a property is visible unless the flag is cleared.
    EXPECT_TRUE(info->IsVisible());
    EXPECT_FALSE(info->IsPrivate());
    EXPECT_EQ(info->GetCategory(), QStringLiteral("Naming"));
    EXPECT_EQ(info->GetDisplayName(), QStringLiteral("Table name"));
    EXPECT_FALSE(info->GetNullable());
    // An attribute without an accessor of its own can still be read by name in either case; a
    // missing one reads as empty text.
    EXPECT_EQ(info->GetParam(QStringLiteral("CUSTOM")), QStringLiteral("42"));
    EXPECT_EQ(info->GetParam(QStringLiteral("Missing")), QString());

    const TDovPropInfo *plain = Define(QStringLiteral("Plain=String"));
    // Without brackets there is no parameter list at all, so the getters below must cope with null
    // and answer with their defaults. The display name then falls back to the property's name.
    EXPECT_EQ(plain->GetParams(), nullptr);
    EXPECT_EQ(plain->GetDisplayName(), QStringLiteral("Plain"));
    EXPECT_EQ(plain->GetEditStyle(), esPlain);
    EXPECT_TRUE(plain->GetNullable());
    EXPECT_TRUE(plain->GetListOnlyAttr());
    // A display name of blanks counts as missing, so the property's name is used.
    EXPECT_EQ(Define(QStringLiteral("B=String(DisplayName: )"))->GetDisplayName(),
              QStringLiteral("B"));
}

TEST_F(TPropsFixture, FlagsAboveSevenAreNone)
{
    TDovPropInfo *info = Define(QStringLiteral("A=String"));
    info->SetFlag(7, true);
    EXPECT_TRUE(info->GetFlag(7));
    // The flags are held in eight bits, numbered 0 to 7. Setting bit 8 is ignored without an
    // error, and reading a number outside the range gives false.
    info->SetFlag(8, true);
    EXPECT_FALSE(info->GetFlag(8));
    EXPECT_FALSE(info->GetFlag(-1));
    info->SetFlag(pfVisible, false);
    EXPECT_FALSE(info->IsVisible());
    // Bit 7 is 1 << 7 = 0x80. It is the only one left once pfVisible is cleared, so a plain string
    // property starts with no other flag set.
    EXPECT_EQ(info->GetFlags(), quint8(0x80));
}

TEST_F(TPropsFixture, IntegerRanges)
{
    // With neither min nor max, the range is 0 to 2147483647, so negative numbers are refused by
    // default. Blanks around a number are dropped, and empty text passes as "no value".
    const TDovPropInfo *plain = Define(QStringLiteral("Count=Integer"));
    EXPECT_EQ(plain->TextToValue(QStringLiteral("0")), QStringLiteral("0"));
    EXPECT_EQ(plain->TextToValue(QStringLiteral(" 2147483647 ")), QStringLiteral("2147483647"));
    EXPECT_EQ(plain->TextToValue(QString()), QString());
    EXPECT_EQ(RaisedMessage([&] { plain->TextToValue(QStringLiteral("-1")); }),
              QStringLiteral("\"-1\" is not a valid value for property Count"));
    // The platform's conversion error.
    EXPECT_EQ(RaisedMessage<EConvertError>([&] { plain->TextToValue(QStringLiteral("ten")); }),
              QStringLiteral("'ten' is not a valid integer value"));
    // The second argument chooses how a bad value is reported: true turns the failure into a false
    // result, false lets the exception through.
    EXPECT_FALSE(plain->CheckValue(QStringLiteral("ten"), true));
    EXPECT_THROW(plain->CheckValue(QStringLiteral("ten"), false), EConvertError);

    // Equal limits switch the range check off: with min and max both 5, even -100 is accepted.
    const TDovPropInfo *fixed = Define(QStringLiteral("Fixed=Integer(min:5;max:5)"));
    EXPECT_EQ(fixed->TextToValue(QStringLiteral("-100")), QStringLiteral("-100"));

    const TDovPropInfo *ranged = Define(QStringLiteral("Pct=Integer(min:-10;max:100)"));
    // Both limits belong to the range: -10 and 100 pass, 101 does not.
    EXPECT_TRUE(ranged->CheckValue(QStringLiteral("-10"), true));
    EXPECT_TRUE(ranged->CheckValue(QStringLiteral("100"), true));
    // The number is read without its leading blank, but the message quotes the text exactly as
    // typed.
    EXPECT_EQ(RaisedMessage([&] { ranged->TextToValue(QStringLiteral(" 101")); }),
              QStringLiteral("\" 101\" is not a valid value for property Pct"));
    // Limits that are not numbers are ignored: "x" leaves min at 0 and the empty max stays at
    // 2147483647. The static_cast relies on the type name Integer creating a TDovIntProp.
    const auto *bad = static_cast<const TDovIntProp *>(Define("Bad=Integer(min:x;max:)"));
    EXPECT_EQ(bad->GetMin(), 0);
    EXPECT_EQ(bad->GetMax(), 2147483647);
}

TEST_F(TPropsFixture, IntegerAliases)
{
    // An alias is exempt from the range: Auto gives -1 and None gives 0, although min is 1. Going
    // back, -1 is shown as "Auto" in its declared spelling, while 7 has no alias and is shown as
    // the number.
    const TDovPropInfo *info = Define("Width=Integer(min:1;max:10;Aliases:Auto=-1,None=0,Empty=)");
    EXPECT_EQ(info->TextToValue(QStringLiteral("auto")), QStringLiteral("-1"));
    EXPECT_EQ(info->TextToValue(QStringLiteral("None")), QStringLiteral("0"));
    EXPECT_EQ(info->ValueToText(QStringLiteral("-1")), QStringLiteral("Auto"));
    EXPECT_EQ(info->ValueToText(QStringLiteral("7")), QStringLiteral("7"));
    // An alias without a number is no alias.
    EXPECT_THROW(info->TextToValue(QStringLiteral("Empty")), EConvertError);
}

TEST_F(TPropsFixture, EnumerationThatIsNotBoolean)
{
    // Each item of Values is written stored=shown. Typing "integer" therefore finds the shown name
    // Integer and yields the stored value True, and the stored False is shown as String.
    const TDovPropInfo *info = Define(
        "IntConsts=Enum(Values:False=String,True=Integer; Default:String; DisplayName:Constant "
        "type)");
    EXPECT_EQ(info->TextToValue(QStringLiteral("integer")), QStringLiteral("True"));
    EXPECT_EQ(info->TextToValue(QStringLiteral(" INTEGER ")), QStringLiteral("True"));
    EXPECT_EQ(info->ValueToText(QStringLiteral("False")), QStringLiteral("String"));
    EXPECT_EQ(info->ValueToText(QStringLiteral("false")), QStringLiteral("String"));
    // The two directions treat unknown input differently: a stored value without an item is shown
    // unchanged, but typed text without an item is refused.
    EXPECT_EQ(info->ValueToText(QStringLiteral("Other")), QStringLiteral("Other"));
    // The refused text is put in single quotes with inner ones doubled, so Bool'ean appears as
    // 'Bool''ean' inside the message's own double quotes.
    EXPECT_EQ(RaisedMessage([&] { info->TextToValue(QStringLiteral("Bool'ean")); }),
              QStringLiteral("\"'Bool''ean'\" is not a valid value for property IntConsts"));
    EXPECT_EQ(info->TextToValue(QString()), QString());
    // The stored values are False and True, but they are shown under other names, so this must not
    // be treated as a yes/no property.
    EXPECT_FALSE(info->IsBoolean());
    EXPECT_TRUE(info->IsListOnly());
    // It is edited as a drop-down of the shown names.
    EXPECT_EQ(info->GetEditStyle(), esList);
    EXPECT_EQ(ValueList(info), QStringList({"String", "Integer"}));
    EXPECT_EQ(info->GetDefault(), QStringLiteral("String"));
    EXPECT_EQ(info->GetDisplayName(), QStringLiteral("Constant type"));
}

TEST_F(TPropsFixture, BooleanEnumeration)
{
    const TDovPropInfo *info =
        Define(QStringLiteral("Replicate=Enum(Values:True,False;Category:Replication;"
                              "Nullable:False)"));
    EXPECT_TRUE(info->IsBoolean());
    EXPECT_EQ(info->TextToValue(QStringLiteral("true")), QStringLiteral("True"));
    EXPECT_EQ(info->ValueToText(QStringLiteral("False")), QStringLiteral("False"));
    EXPECT_EQ(ValueList(info), QStringList({"True", "False"}));
    EXPECT_FALSE(info->GetNullable());
    EXPECT_EQ(info->GetCategory(), QStringLiteral("Replication"));

    // What counts is the list, not the type name: exactly True and False, in either order and any
    // case, even on a String. Other words or a third item rule it out.
    EXPECT_TRUE(Define(QStringLiteral("B=String(Values:false,TRUE)"))->IsBoolean());
    EXPECT_FALSE(Define(QStringLiteral("C=String(Values:Yes,No)"))->IsBoolean());
    EXPECT_FALSE(Define(QStringLiteral("D=String(Values:True,False,Maybe)"))->IsBoolean());
}

TEST_F(TPropsFixture, EnumerationWithDisplayNames)
{
    // Default names the shown text None, not the stored aNone. The last check works because
    // CheckValue, like TextToValue, takes text as a user would type it.
    const TDovPropInfo *info =
        Define("AggregateType=Enum(Values:aNone=None,aSum=Sum,aCount=Count;Category:Aggregate;"
               "Default:None)");
    EXPECT_EQ(info->TextToValue(QStringLiteral("sum")), QStringLiteral("aSum"));
    EXPECT_EQ(info->ValueToText(QStringLiteral("aCount")), QStringLiteral("Count"));
    EXPECT_TRUE(info->CheckValue(info->GetDefault(), true));
}

TEST_F(TPropsFixture, StringsAndLists)
{
    // For a String the values are suggestions only: other text is accepted, with its outer blanks
    // dropped. Having values still makes the editor a list, unless EditStyle says otherwise.
    const TDovPropInfo *free = Define(QStringLiteral("Note=String(Values:a,b)"));
    EXPECT_EQ(free->TextToValue(QStringLiteral(" anything ")), QStringLiteral("anything"));
    EXPECT_FALSE(free->IsListOnly());
    EXPECT_EQ(free->GetEditStyle(), esList);
    EXPECT_EQ(ValueList(free), QStringList({"a", "b"}));
    EXPECT_EQ(Define(QStringLiteral("Plain=String"))->GetEditStyle(), esPlain);
    EXPECT_EQ(Define(QStringLiteral("Dlg=String(Values:a;EditStyle:dialog)"))->GetEditStyle(),
              esDialog);

    // Quotes protect the comma, so there are two items: "One, two" and "Three". A List matches
    // without regard to case but returns the text as typed, so "three" stays "three"; an Enum
    // would return its stored value.
    const TDovPropInfo *list = Define(QStringLiteral("Kind=List(Values:\"One, two\",Three)"));
    EXPECT_TRUE(list->IsListOnly());
    EXPECT_EQ(list->TextToValue(QStringLiteral("three")), QStringLiteral("three"));
    EXPECT_EQ(list->TextToValue(QStringLiteral("One, two")), QStringLiteral("One, two"));
    EXPECT_EQ(RaisedMessage([&] { list->TextToValue(QStringLiteral("Four")); }),
              QStringLiteral("\"'Four'\" is not a valid value for property Kind"));

    // ListOnly:FALSE lets unlisted text through. The edit style remains a list even though no
    // values are given.
    const TDovPropInfo *open = Define(QStringLiteral("Open=List(ListOnly:FALSE)"));
    EXPECT_FALSE(open->IsListOnly());
    EXPECT_EQ(open->GetEditStyle(), esList);
    EXPECT_EQ(open->TextToValue(QStringLiteral("x")), QStringLiteral("x"));
}

TEST_F(TPropsFixture, EnabledConditionsMatchWholeItems)
{
    const TDovPropInfo *size =
        Define({"SqlFieldType=String", "Size=Integer(Enabled:SqlFieldType=BLOB,BYTES,CHAR,MEMO,"
                                       "VARCHAR;Key:True;Category:DataType)"},
               QStringLiteral("Size"));
    // The condition is kept in upper case with a comma added at the end, so that every item, the
    // last included, is followed by one and can be matched whole.
    EXPECT_EQ(size->GetEnabled(), QStringLiteral("SQLFIELDTYPE=BLOB,BYTES,CHAR,MEMO,VARCHAR,"));
    // The names that conditions depend on are kept in upper case, each ended by a semicolon.
    EXPECT_EQ(FProps.GetEnabledDeps(), QStringLiteral("SQLFIELDTYPE;"));

    TTestField field;
    struct TCase
    {
        QString Type;
        bool Enabled;
    };
    // The object's value is trimmed and compared without regard to case. Empty text, a part of an
    // item such as VAR or HAR, and text that carries the separator itself, "BLOB,", must not
    // match.
    const QList<TCase> cases = {
        {"varchar", true}, {" Char ", true}, {"", false},      {"INTEGER", false},
        {"VAR", false},    {"HAR", false},   {"BLOB,", false},
    };
    for (const TCase &c : cases) {
        field.SetSqlFieldType(c.Type);
        EXPECT_EQ(size->IsEnabledFor(&field), c.Enabled) << c.Type.toStdString();
    }

    // "CHAR" alone does not match the item "VARCHAR".
    const TDovPropInfo *width =
        Define({"Width=Integer(Enabled:SqlFieldType=VARCHAR)"}, QStringLiteral("Width"));
    field.SetSqlFieldType(QStringLiteral("CHAR"));
    EXPECT_FALSE(width->IsEnabledFor(&field));

    // A property without a condition, or with one that has no equals sign, is enabled.
    EXPECT_TRUE(Define(QStringLiteral("Free=String"))->IsEnabledFor(&field));
    EXPECT_TRUE(Define(QStringLiteral("NoEq=String(Enabled:Always)"))->IsEnabledFor(&field));
}

TEST_F(TPropsFixture, EnabledDependencies)
{
    // Size is named twice, with different case and blanks, and is listed once. FieldSize is a name
    // of its own although it ends in Size, and "=3" names no property and adds nothing.
    Define({"A=String(Enabled:Size=1)", "B=String(Enabled: size =2)",
            "C=String(Enabled:FieldSize=3)", "D=String(Enabled:=3)", "E=String(Enabled:Kind=x)"},
           QStringLiteral("A"));
    EXPECT_EQ(FProps.GetEnabledDeps(), QStringLiteral("SIZE;FIELDSIZE;KIND;"));
}

TEST_F(TPropsFixture, DefaultValues)
{
    // A new default must pass the property's own check. With max 100, 500 is ignored and 10 stays,
    // while 20 replaces it.
    TDovPropInfo *info = Define(QStringLiteral("Size=Integer(Default:10;max:100)"));
    EXPECT_EQ(info->GetDefaultValue(), QStringLiteral("10"));
    info->SetDefaultValue(QStringLiteral("500"));
    EXPECT_EQ(info->GetDefaultValue(), QStringLiteral("10"));
    info->SetDefaultValue(QStringLiteral("20"));
    EXPECT_EQ(info->GetDefaultValue(), QStringLiteral("20"));

    // The handler's answer is checked in the same way: 1000 is out of range, so the stored 20 is
    // returned, whereas 30 below is used.
    FProps.OnGetDefaultValue = [](TDovProperties *, const QString &, QString &Value) {
        Value = QStringLiteral("1000");
    };
    EXPECT_EQ(info->GetDefaultValue(), QStringLiteral("20"));
    FProps.OnGetDefaultValue = [](TDovProperties *, const QString &, QString &Value) {
        Value = QStringLiteral("30");
    };
    EXPECT_EQ(info->GetDefaultValue(), QStringLiteral("30"));
}

TEST_F(TPropsFixture, ValuesThroughPublishedProperties)
{
    Define({"Name=String", "Size=Integer(Aliases:Unlimited=0)", "Required=Enum(Values:True,False)",
            "Kind=Enum(Values:fkPlain=Plain,fkKey=Key,fkLookup=Lookup)", "Computed=String",
            "Custom=String"},
           QStringLiteral("Name"));
    TTestField field;
    // SetValue takes shown text and converts it before writing: Unlimited becomes 0 and "lookup"
    // becomes fkLookup, the name of the enumeration value.
    FProps.PropByName(QStringLiteral("Name"))->SetValue(&field, QStringLiteral("ID"));
    FProps.PropByName(QStringLiteral("Size"))->SetValue(&field, QStringLiteral("Unlimited"));
    FProps.PropByName(QStringLiteral("Required"))->SetValue(&field, QStringLiteral("true"));
    FProps.PropByName(QStringLiteral("Kind"))->SetValue(&field, QStringLiteral("lookup"));
    FProps.PropByName(QStringLiteral("Computed"))->SetValue(&field, QStringLiteral("x"));
    FProps.PropByName(QStringLiteral("Custom"))->SetValue(&field, QStringLiteral("x"));
    EXPECT_EQ(field.GetName(), QStringLiteral("ID"));
    EXPECT_EQ(field.GetSize(), 0);
    EXPECT_TRUE(field.GetRequired());
    EXPECT_EQ(field.GetKind(), TTestField::fkLookup);

    // Reading converts back to shown text: 0 returns as Unlimited and fkLookup as Lookup.
    EXPECT_EQ(FProps.PropByName(QStringLiteral("Size"))->GetValue(&field),
              QStringLiteral("Unlimited"));
    EXPECT_EQ(FProps.PropByName(QStringLiteral("Kind"))->GetValue(&field),
              QStringLiteral("Lookup"));
    // Writing "x" to Computed and Custom above raised nothing and changed nothing: one still reads
    // "computed", the other is empty. A null object also reads as empty.
    EXPECT_EQ(FProps.PropByName(QStringLiteral("Computed"))->GetValue(&field),
              QStringLiteral("computed"));
    EXPECT_EQ(FProps.PropByName(QStringLiteral("Custom"))->GetValue(&field), QString());
    EXPECT_EQ(FProps.PropByName(QStringLiteral("Name"))->GetValue(nullptr), QString());
    EXPECT_TRUE(FProps.PropByName(QStringLiteral("Size"))->CheckItemValue(&field));
}

TEST_F(TPropsFixture, ValuesThroughEvents)
{
    Define(QStringLiteral("Extra=Integer"));
    // The handlers refer to this local map, so they may run only while the test body does.
    QHash<QString, QString> store;
    FProps.OnGetPropValue = [&](TDovProperties *, QObject *, const QString &Name, const TPropInfo *,
                                QString &Value) { Value = store.value(Name); };
    FProps.OnSetPropValue = [&](TDovProperties *, QObject *, const QString &Name,
                                const QString &Value) { store[Name] = Value; };
    TTestField field;
    // The integer conversion runs before the handler is called, so the handler receives "12"
    // without its blanks.
    FProps.PropByName(QStringLiteral("Extra"))->SetValue(&field, QStringLiteral(" 12 "));
    EXPECT_EQ(store.value(QStringLiteral("Extra")), QStringLiteral("12"));
    // The set passes the request to the handler even when there is no object.
    EXPECT_EQ(FProps.GetPropValue(nullptr, QStringLiteral("Extra")), QStringLiteral("12"));
}
