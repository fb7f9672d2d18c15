/*
 * Checks the helpers that take definition text apart: splitting at a delimiter, separating a type
 * name from its attributes, reading the name and value of a line, and finding or replacing lines
 * that carry a class name in front. Most cases are edge cases, such as blanks, quotes, empty
 * tokens and bad indexes, since callers depend on exactly what is kept and what is dropped.
 */
#include "ui/props/propstrings.h"

#include "rtl/objects/stringlist.h"
#include "testobjects.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// SplitDelimited has no delimiter argument; it works with the characters set on the list, so these
// must be set before the call.
QStringList Split(const QString &Text, QChar Delimiter)
{
    TStringList list;
    list.SetDelimiter(Delimiter);
    list.SetQuoteChar(u'"');
    SplitDelimited(&list, Text);
    return list.ToStringList();
}

} // namespace

TEST(PropStrings, SplitDelimitedTokens)
{
    struct TCase
    {
        QString Text;
        QStringList Tokens;
    };
    // Blanks around a token are dropped but kept inside it, while a tab separates tokens even
    // though the delimiter is a comma. A delimiter at the end gives a last empty token, yet empty
    // text gives none. An unclosed quote runs to the end of the text.
    const QList<TCase> cases = {
        {QStringLiteral("a,b,c"), {"a", "b", "c"}},
        {QStringLiteral("  a b , c "), {"a b", "c"}},
        {QStringLiteral("a,"), {"a", ""}},
        {QStringLiteral(",a"), {"", "a"}},
        {QStringLiteral("\"x,y\",z"), {"x,y", "z"}},
        {QStringLiteral("\"say \"\"hi\"\"\",b"), {"say \"hi\"", "b"}},
        {QStringLiteral("\"open"), {"open"}},
        {QStringLiteral("a\tb"), {"a", "b"}},
        {QStringLiteral(""), {}},
        {QStringLiteral("False=String,True=Integer"), {"False=String", "True=Integer"}},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(Split(c.Text, u','), c.Tokens) << c.Text.toStdString();

    EXPECT_EQ(Split(QStringLiteral("Values:False=String,True=Integer; Default:String; "
                                   "DisplayName:Constant type"),
                    u';'),
              QStringList({"Values:False=String,True=Integer", "Default:String",
                           "DisplayName:Constant type"}));
}

TEST(PropStrings, SplitPropDef)
{
    struct TCase
    {
        QString Definition, TypeName, Attributes;
    };
    // The first opening bracket ends the type name, so inner brackets stay in the attributes.
    // Blanks are not treated evenly: the one before List stays in the type name, and the one after
    // "a,b" stays in the attributes.
    const QList<TCase> cases = {
        {"Integer(min:1;max:5)", "Integer", "min:1;max:5"},
        {"String", "String", ""},
        {"Enum( Values:a,b ) ", "Enum", "Values:a,b "},
        {" List(Values:x)", " List", "Values:x"},
        {"Enum(Values:a=(b))", "Enum", "Values:a=(b)"},
        {"(Hint:x)", "", "Hint:x"},
    };
    for (const TCase &c : cases) {
        QString typeName, attributes;
        SplitPropDef(c.Definition, typeName, attributes);
        EXPECT_EQ(typeName, c.TypeName) << c.Definition.toStdString();
        EXPECT_EQ(attributes, c.Attributes) << c.Definition.toStdString();
    }
}

TEST(PropStrings, NameAndValueOfLines)
{
    // The first equals sign divides a line, so "a=b=c" has the value "b=c". A line without one is
    // both its own name and value, and an index of -1 gives empty text.
    const auto lines = Lines({"a=b=c", "plain", "=v"});
    EXPECT_EQ(StrNameAt(lines.get(), 0), QStringLiteral("a"));
    EXPECT_EQ(StrValueAt(lines.get(), 0), QStringLiteral("b=c"));
    EXPECT_EQ(StrNameAt(lines.get(), 1), QStringLiteral("plain"));
    EXPECT_EQ(StrValueAt(lines.get(), 1), QStringLiteral("plain"));
    EXPECT_EQ(StrNameAt(lines.get(), 2), QString());
    EXPECT_EQ(StrValueAt(lines.get(), 2), QStringLiteral("v"));
    EXPECT_EQ(StrValueAt(lines.get(), -1), QString());
    EXPECT_EQ(StrNameAt(lines.get(), -1), QString());
}

TEST(PropStrings, ClassQualifiedLines)
{
    // The class name must be followed directly by the dot, so "Tables." does not match Table. A
    // failed match empties rest, and an empty class name matches with the line left whole.
    QString rest;
    EXPECT_TRUE(
        MatchClassPrefix(QStringLiteral("table.Size=Integer"), QStringLiteral("Table"), rest));
    EXPECT_EQ(rest, QStringLiteral("Size=Integer"));
    EXPECT_FALSE(
        MatchClassPrefix(QStringLiteral("Tables.Size=Integer"), QStringLiteral("Table"), rest));
    EXPECT_EQ(rest, QString());
    EXPECT_TRUE(MatchClassPrefix(QStringLiteral("Field.Name=ID"), QString(), rest));
    EXPECT_EQ(rest, QStringLiteral("Field.Name=ID"));

    const auto lines = Lines({"Table.A=String", "Field.B=Integer", "TABLE.C=Enum(Values:x)"});
    TStringList table;
    ExtractClassLines(lines.get(), &table, QStringLiteral("Table"));
    EXPECT_EQ(table.ToStringList(), QStringList({"A=String", "C=Enum(Values:x)"}));
    EXPECT_EQ(FindClassLine(lines.get(), QStringLiteral("field")), QStringLiteral("B=Integer"));
    EXPECT_EQ(FindClassLine(lines.get(), QStringLiteral("View")), QString());

    // Only the first line of the class is replaced, and TABLE.C stays. The new line gets the
    // prefix as spelled in the call.
    ReplaceClassLine(lines.get(), QStringLiteral("D=List"), QStringLiteral("Table"));
    EXPECT_EQ(lines->ToStringList(),
              QStringList({"Table.D=List", "Field.B=Integer", "TABLE.C=Enum(Values:x)"}));
    // Without a line of that class nothing is replaced, and nothing is added either.
    ReplaceClassLine(lines.get(), QStringLiteral("E=List"), QStringLiteral("View"));
    EXPECT_EQ(lines->Count(), 3);
}
