/*
 * Checks the schema helper functions: packed version numbers, delimited lists and qualified names,
 * byte-array variants, macro expansion, collection export and identifier quoting. Most tests run a
 * table of inputs and expected results through one function in a loop, where a trace or message
 * names the failing row. The tests share no state and can run in any order; small helpers turn
 * results into lists that compare in one step. String positions count from 1 throughout, and a
 * search result of 0 means nothing was found. The meta-object code of the Q_OBJECT class declared
 * here is included at the end, after the class is complete.
 */
#include "schema/model/core/schemaroutines.h"

#include "rtl/data/variant.h"
#include "rtl/objects/collection.h"
#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QStringList>
#include <ostream>

namespace {

// A collection item with one string property, for CollectionToStrings.
class TNamedItem : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE SetName)
public:
    // Q_INVOKABLE puts the constructor into the meta-object. The tests hand TCollection only
    // staticMetaObject, so items have to be creatable from that alone.
    Q_INVOKABLE explicit TNamedItem(TCollection *Collection = nullptr) : TCollectionItem(Collection)
    {}
    QString Name() const { return FName; }
    void SetName(const QString &Value) { FName = Value; }

private:
    QString FName;
};

// Copies the lines in order, empty ones included, so that one EXPECT_EQ checks count, order and
// content together.
QStringList Lines(const TStrings &List)
{
    QStringList lines;
    for (int i = 0; i < List.Count(); ++i)
        lines.append(List.Strings(i));
    return lines;
}

// ---------------------------------------------------------------------------
// Versions

TEST(SchemaRoutines, MakeVersionPacksMinorHighAndMajorLow)
{
    // The minor number fills the upper 16 bits and the major the lower: 5 * 65536 + 1 =
    // 0x00050001. With -1 in both halves all 32 bits are set, which is NoSchemaVersion.
    EXPECT_EQ(MakeVersion(1, 5), 0x00050001);
    EXPECT_EQ(MakeVersion(-1, -1), NoSchemaVersion);
    EXPECT_EQ(NoSchemaVersion, TSchemaVersion(0xFFFFFFFFu));
    // Only the low 16 bits of each number are kept.
    EXPECT_EQ(MakeVersion(0x12345, 0x10002), 0x00022345);
    // Each half reads back as a signed 16-bit number. A negative major must not spill into the
    // minor: -3 is kept as 0xFFFD beside an untouched 7.
    EXPECT_EQ(VersionMajor(MakeVersion(-3, 7)), -3);
    EXPECT_EQ(VersionMinor(MakeVersion(-3, 7)), 7);
    EXPECT_EQ(VersionMajor(MakeVersion(4, -2)), 4);
    EXPECT_EQ(VersionMinor(MakeVersion(4, -2)), -2);
}

TEST(SchemaRoutines, CompareVersionsComparesSignedMajorsThenMinors)
{
    struct TCase
    {
        TSchemaVersion A, B;
        int Expected;
    };
    // The minors compare as numbers, so 5 comes before 10. The last row would turn round with
    // unsigned halves, where -1 would be 65535 and beat 0x7FFF.
    const TCase cases[] = {
        {MakeVersion(2, 0), MakeVersion(1, 99), 1},
        {MakeVersion(1, 99), MakeVersion(2, 0), -1},
        {MakeVersion(1, 5), MakeVersion(1, 10), -1},
        {MakeVersion(1, 10), MakeVersion(1, 5), 1},
        {MakeVersion(3, 7), MakeVersion(3, 7), 0},
        // Signed halves: no version is older than every real one.
        {NoSchemaVersion, MakeVersion(0, 0), -1},
        {MakeVersion(1, -1), MakeVersion(1, 0), -1},
        {MakeVersion(1, 0x7FFF), MakeVersion(1, -1), 1},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.A << " vs " << c.B);
        // The result has to be exactly -1, 0 or 1, not just a number with the right sign.
        EXPECT_EQ(CompareVersions(c.A, c.B), c.Expected);
    }
}

TEST(SchemaRoutines, VersionToStrShowsTwoMinorDigitsOrNA)
{
    struct TCase
    {
        int Major, Minor;
        const char *Expected;
    };
    // A major below 1 or a negative minor gives "N/A". The minor is padded to two digits but never
    // cut: 5 becomes "05" and 100 stays "100".
    const TCase cases[] = {
        {1, 5, "1.05"},  {2, 10, "2.10"}, {3, 100, "3.100"}, {1, 0, "1.00"},         {0, 3, "N/A"},
        {-1, -1, "N/A"}, {1, -1, "N/A"},  {-5, 2, "N/A"},    {32767, 0, "32767.00"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Major << "," << c.Minor);
        EXPECT_EQ(VersionToStr(MakeVersion(c.Major, c.Minor)), QString::fromUtf8(c.Expected));
    }
}

TEST(SchemaRoutines, StrToVersionReadsMajorAndMinor)
{
    struct TCase
    {
        const char *Text;
        int Major, Minor;
    };
    // A part that is no number falls back differently on each side: the major becomes -1, the
    // minor 0. So "abc" gives -1 and 0, and "1.2.3" gives 1 and 0, since what follows the first
    // full stop is no whole number. Blank text and "N/A" give -1 for both, and surrounding white
    // space is ignored.
    const TCase cases[] = {
        {"2", 2, 0},
        {"x.7", -1, 7},
        {"  N/A  ", -1, -1},
        {"", -1, -1},
        {" \t ", -1, -1},
        {"1.05", 1, 5},
        {"3.100", 3, 100},
        {" 2.10\r\n", 2, 10},
        {"1.x", 1, 0},
        {"1.", 1, 0},
        {".4", -1, 4},
        {"1.2.3", 1, 0},
        {"abc", -1, 0},
        // "N/A" is recognised only in this exact case.
        {"n/a", -1, 0},
        // Each number keeps its low 16 bits: 70000 = 0x11170.
        {"70000.1", 0x1170, 1},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Text);
        const TSchemaVersion version = StrToVersion(QString::fromUtf8(c.Text));
        EXPECT_EQ(VersionMajor(version), c.Major);
        EXPECT_EQ(VersionMinor(version), c.Minor);
    }
    EXPECT_EQ(StrToVersion(QStringLiteral(" N/A ")), NoSchemaVersion);
}

// What a user may type as a version: two whole numbers joined by a full stop,
// each within the 16 bits that are kept of it. Stored texts are read by the
// lenient StrToVersion above.
TEST(SchemaRoutines, IsVersionTextWantsTwoWholeNumbersJoinedByAFullStop)
{
    // The upper limit is 32767, the largest signed 16-bit number; 32768 would read back negative.
    // Leading zeros are allowed, but signs and blanks are not, not even the surrounding blanks
    // that StrToVersion skips.
    const struct
    {
        const char *Text;
        bool Valid;
    } cases[] = {
        {"1.3", true},
        {"2.10", true},
        {"0.5", true},
        {"01.007", true},
        {"32767.32767", true},
        {"2.x", false},
        {"2.", false},
        {"2", false},
        {"1.5.7", false},
        {"abc", false},
        {"1.-5", false},
        {"-1.5", false},
        {".5", false},
        {"+1.5", false},
        {"1 .5", false},
        {" 1.5", false},
        {"1,5", false},
        {"", false},
        {"N/A", false},
        {"32768.1", false},
        {"1.32768", false},
        {"70000.1", false},
        {"\u0661.\u0662", false}, // digits of another script
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsVersionText(QString::fromUtf8(c.Text)), c.Valid) << c.Text;
}

TEST(SchemaRoutines, VersionTextRoundTrips)
{
    // The round trip holds for a major from 1 and a minor from 0. Other versions print as "N/A"
    // and come back as NoSchemaVersion, so 0.3 would not survive it.
    for (TSchemaVersion version : {MakeVersion(1, 5), MakeVersion(2, 10), MakeVersion(12, 345)})
        EXPECT_EQ(StrToVersion(VersionToStr(version)), version);
    EXPECT_EQ(StrToVersion(VersionToStr(NoSchemaVersion)), NoSchemaVersion);
}

// ---------------------------------------------------------------------------
// Lists and names

struct TExtracted
{
    QString Item;
    // Counted from 1: where the search for the next item begins.
    int Position;
    bool operator==(const TExtracted &) const = default;
    // GoogleTest finds this function by argument-dependent lookup and uses it to show items
    // readably, such as "A"@3, when a comparison fails.
    friend void PrintTo(const TExtracted &Value, std::ostream *Stream)
    {
        *Stream << '"' << Value.Item.toStdString() << "\"@" << Value.Position;
    }
};

// Every item of Text, each with the position after it.
QList<TExtracted> ExtractAll(const QString &Text, const QString &Delimiter)
{
    QList<TExtracted> items;
    // ExtractDelimited takes the position by reference and moves it past the item and its
    // delimiter. The loop relies on that to end. Text.size() is still a valid position, being that
    // of the last character.
    int position = 1;
    while (position <= Text.size()) {
        const QString item = ExtractDelimited(Text, Delimiter, position);
        items.append({item, position});
    }
    return items;
}

TEST(SchemaRoutines, ExtractDelimitedWalksThroughTheItems)
{
    // The last item has no delimiter after it, so the position ends one past the text: 6 for five
    // characters.
    EXPECT_EQ(ExtractAll(QStringLiteral("A;B;C"), QStringLiteral(";")),
              (QList<TExtracted>{{"A", 3}, {"B", 5}, {"C", 6}}));
    // A delimiter at the start gives an empty first item, but one at the very end gives no empty
    // last item: after "B" the position is already 7, beyond the six characters.
    EXPECT_EQ(ExtractAll(QStringLiteral(";A;;B;"), QStringLiteral(";")),
              (QList<TExtracted>{{"", 2}, {"A", 4}, {"", 5}, {"B", 7}}));
    // The delimiter counts as a whole string. The match at 2 moves the position by two, to 4, and
    // the single "|" stays part of the item.
    EXPECT_EQ(ExtractAll(QStringLiteral("a||b|c"), QStringLiteral("||")),
              (QList<TExtracted>{{"a", 4}, {"b|c", 7}}));
    EXPECT_EQ(ExtractAll(QStringLiteral("no delimiter"), QStringLiteral(",")),
              (QList<TExtracted>{{"no delimiter", 13}}));
    // An empty delimiter matches nowhere, so the whole text is one item.
    EXPECT_EQ(ExtractAll(QStringLiteral("a b"), QString()), (QList<TExtracted>{{"a b", 4}}));
}

TEST(SchemaRoutines, ExtractDelimitedBeyondTheEndKeepsThePosition)
{
    // A start beyond the last character gives an empty item and leaves the position alone, so
    // callers must test the position against the length, as ExtractAll does, and not wait for it
    // to change.
    int position = 4;
    EXPECT_EQ(ExtractDelimited(QStringLiteral("abc"), QStringLiteral(";"), position), QString());
    EXPECT_EQ(position, 4);
    position = 1;
    EXPECT_EQ(ExtractDelimited(QString(), QStringLiteral(";"), position), QString());
    EXPECT_EQ(position, 1);
}

TEST(SchemaRoutines, ExtractDelimitedStopsSearchingAtCharacterZero)
{
    // The text is "A", character zero, ";" and "B". From 1 the search ends at the zero in position
    // 2, misses the ";" and returns all four characters. From 3 it starts behind the zero and
    // finds the ";" at once, which gives an empty item and position 4.
    const QString text = QStringLiteral("A") + QChar(0) + QStringLiteral(";B");
    int position = 1;
    EXPECT_EQ(ExtractDelimited(text, QStringLiteral(";"), position), text);
    EXPECT_EQ(position, 5);
    position = 3;
    EXPECT_EQ(ExtractDelimited(text, QStringLiteral(";"), position), QString());
    EXPECT_EQ(position, 4);
}

TEST(SchemaRoutines, JoinNonEmptyStringsSkipsEmptyLines)
{
    TStringList list;
    EXPECT_EQ(JoinNonEmptyStrings(&list, QStringLiteral(", ")), QString());
    // Only lines of length zero are skipped. The single blank counts as a line, hence the two
    // blanks between the commas in "a,  , b".
    for (const char *line : {"", "a", "", " ", "b", ""})
        list.Add(QString::fromUtf8(line));
    EXPECT_EQ(JoinNonEmptyStrings(&list, QStringLiteral(", ")), QStringLiteral("a,  , b"));
    EXPECT_EQ(JoinNonEmptyStrings(&list, QString()), QStringLiteral("a b"));
    // A null list is treated like an empty one.
    EXPECT_EQ(JoinNonEmptyStrings(nullptr, QStringLiteral(";")), QString());
}

TEST(SchemaRoutines, ReplaceListItemReplacesWholeItemsIgnoringCase)
{
    struct TCase
    {
        const char *List, *Old, *New, *Expected;
    };
    // "AB" and "BA" stay because items are compared whole, and an empty old item matches nothing.
    // The rows fit a result where ";" goes before an item only once some text is there: without
    // "a", "A;B;C" starts afresh at "B", while without "b" the empty item still brings its ";".
    const TCase cases[] = {
        {"A;B;C", "b", "X", "A;X;C"},
        {"A;B;B", "B", "X", "A;X;X"},
        {"AB;B;BA", "b", "X", "AB;X;BA"},
        {"id", "ID", "Key", "Key"},
        {"A;B;C", "", "X", "A;B;C"},
        {"A", "ABC", "X", "A"},
        {"A;B;C", "D", "X", "A;B;C"},
        // Removing an item leaves its separator except at the start.
        {"A;B;C", "b", "", "A;;C"},
        {"A;B;C", "a", "", "B;C"},
        // Leading empty items and one trailing ";" are dropped.
        {";A;B", "b", "X", "A;X"},
        {"A;B;", "b", "X", "A;X"},
        {"A;;B", "b", "X", "A;;X"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.List << " / " << c.Old << " -> " << c.New);
        EXPECT_EQ(ReplaceListItem(QString::fromUtf8(c.List), QString::fromUtf8(c.Old),
                                  QString::fromUtf8(c.New)),
                  QString::fromUtf8(c.Expected));
    }
}

TEST(SchemaRoutines, SplitQualifiedNameSeparatesOwnerAndName)
{
    struct TCase
    {
        // QString, unlike the other tables, because one row builds its text with a control
        // character.
        QString Text, Owner, Name;
    };
    // Only the name loses its quotes; the owner keeps its own, as in "x"."y". A separator inside
    // the quoted name does not split it, and an opening quote starts the name even with no "."
    // before it, as in x[n].
    const TCase cases[] = {
        {"dbo.[Order Details]", "dbo", "Order Details"},
        {"a.b.c", "a.b", "c"},
        {"plain", "", "plain"},
        {"", "", ""},
        {" \t ", "", ""},
        {"  owner.\"my name\"  ", "owner", "my name"},
        {"s.`t.u`", "s", "t.u"},
        {"[a.b]", "", "a.b"},
        {"x[n]", "x", "n"},
        // Only one trailing "." of the owner goes.
        {"x..[n]", "x.", "n"},
        // A doubled closing character inside the quotes is one character.
        {"\"A\"\"B\"", "", "A\"B"},
        {"o.\"x\"\"\"", "o", "x\""},
        {"\"x\".\"y\"", "\"x\"", "y"},
        {"[a]]b]", "", "a]b"},
        {"s.`t``u`", "s", "t`u"},
        // A closing quote without its opening one.
        {"name\"", "", "name"},
        {"a.b]", "", "a.b"},
        {"\"", "", ""},
        // Single quotes are no quotes.
        {"o.'n'", "o", "'n'"},
        {"a.", "a", ""},
        {".b", "", "b"},
        // Control characters separate like ".".
        {QStringLiteral("own") + QChar(15) + QStringLiteral("name"), "own", "name"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        // The old contents show that both results are overwritten, even when the text is empty.
        QString owner = QStringLiteral("stale"), name = QStringLiteral("stale");
        SplitQualifiedName(c.Text, owner, name);
        EXPECT_EQ(owner, c.Owner);
        EXPECT_EQ(name, c.Name);
        // ExtractName has to agree with the name part of SplitQualifiedName for each row.
        EXPECT_EQ(ExtractName(c.Text), c.Name);
    }
}

TEST(SchemaRoutines, GetValueFromIndexGivesTheValuePart)
{
    // The value starts after the first "=", so later ones belong to it. A line without "=" gives
    // the same empty result as "C=", and so does the index -1.
    TStringList list;
    for (const char *line : {"A=1", "B=x=y", "C=", "D"})
        list.Add(QString::fromUtf8(line));
    EXPECT_EQ(GetValueFromIndex(&list, 0), QStringLiteral("1"));
    EXPECT_EQ(GetValueFromIndex(&list, 1), QStringLiteral("x=y"));
    EXPECT_EQ(GetValueFromIndex(&list, 2), QString());
    EXPECT_EQ(GetValueFromIndex(&list, 3), QString());
    EXPECT_EQ(GetValueFromIndex(&list, -1), QString());
}

// ---------------------------------------------------------------------------
// Byte-array variants

TEST(SchemaRoutines, StrToVarArrayMakesAZeroBasedByteArray)
{
    // The length is given because the bytes contain a zero, which would otherwise end the literal
    // after "ab".
    const QByteArray bytes("ab\0\xff\x80z", 6);
    const TVariant value = StrToVarArray(bytes);
    EXPECT_EQ(VarType(value), varArray | varByte);
    EXPECT_EQ(VarArrayDimCount(value), 1);
    EXPECT_EQ(VarArrayLowBound(value, 1), 0);
    EXPECT_EQ(VarArrayHighBound(value, 1), 5);
    // Elements are unsigned: 0xFF reads as 255, not -1.
    EXPECT_EQ(value[3].ToInteger(), 0xFF);
    EXPECT_EQ(VarArrayToStr(value), bytes);
}

TEST(SchemaRoutines, EmptyBytesAreNull)
{
    // No bytes become Null rather than an array without elements, and Null turns back into no
    // bytes.
    EXPECT_TRUE(VarIsNull(StrToVarArray(QByteArray())));
    EXPECT_EQ(VarArrayToStr(Null()), QByteArray());
}

TEST(SchemaRoutines, VarArrayToStrCopiesTheBoundsOfAnyByteArray)
{
    // The lower bound is 2, so a copy that assumed zero would read the wrong elements. They hold
    // 'a' + 2 to 'a' + 4, that is "cde".
    TVariant value = VarArrayCreate({2, 4}, varByte);
    for (int i = 2; i <= 4; ++i)
        value.PutElement({i}, quint8('a' + i));
    EXPECT_EQ(VarArrayToStr(value), QByteArray("cde"));
    // An upper bound below the lower one makes an array without elements.
    EXPECT_EQ(VarArrayToStr(VarArrayCreate({0, -1}, varByte)), QByteArray());
}

TEST(SchemaRoutines, VarArrayToStrIgnoresOtherValues)
{
    // Being an array is not enough: the elements must be bytes. Everything else gives an empty
    // result, with no conversion and no exception.
    const TVariant values[] = {
        Unassigned(),
        TVariant(42),
        TVariant("text"),
        VarArrayOf({TVariant(1), TVariant(2)}),
        VarArrayCreate({0, 3}, varInteger),
    };
    for (const TVariant &value : values) {
        SCOPED_TRACE(VarTypeAsText(VarType(value)).toStdString());
        EXPECT_EQ(VarArrayToStr(value), QByteArray());
    }
}

// ---------------------------------------------------------------------------
// Macros

TEST(SchemaRoutines, PosFromSearchesAtOrAfterTheStart)
{
    struct TCase
    {
        const char *SubStr, *Text;
        int Start, Expected;
    };
    // The result counts from the start of the text, not from Start: "b" from 3 in "abcb" is found
    // at 4. An empty SubStr gives 0, unlike QString::indexOf, which finds an empty string at the
    // start position.
    const TCase cases[] = {
        {"b", "abcb", 1, 2}, {"b", "abcb", 2, 2},  {"b", "abcb", 3, 4},
        {"b", "abcb", 5, 0}, {"cb", "abcb", 3, 3}, {"x", "abc", 1, 0},
        {"", "abc", 1, 0},   {"a", "", 1, 0},      {"bcd", "abc", 1, 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.SubStr << " in " << c.Text << " from " << c.Start);
        EXPECT_EQ(PosFrom(QString::fromUtf8(c.SubStr), QString::fromUtf8(c.Text), c.Start),
                  c.Expected);
    }
}

TEST(SchemaRoutines, ExpandMacrosKeepsAnUnclosedTag)
{
    const TMacroValueFunc one = [](const QString &, void *) { return QStringLiteral("1"); };
    const QString open = QStringLiteral("<%"), close = QStringLiteral("%>");
    // "<%y c%" lacks the ">" of the closing tag, so everything from its opening tag on is copied
    // as it stands. A closing tag without an opening one is plain text too.
    EXPECT_EQ(ExpandMacros(QStringLiteral("a<%x%>b<%y c%"), open, close, one, nullptr),
              QStringLiteral("a1b<%y c%"));
    EXPECT_EQ(ExpandMacros(QStringLiteral("no tags here %>"), open, close, one, nullptr),
              QStringLiteral("no tags here %>"));
    EXPECT_EQ(ExpandMacros(QString(), open, close, one, nullptr), QString());
    // An empty name between the tags is still a macro and is passed to the callback.
    EXPECT_EQ(ExpandMacros(QStringLiteral("<%%><%a%><%b%>"), open, close, one, nullptr),
              QStringLiteral("111"));
}

TEST(SchemaRoutines, ExpandMacrosPassesNameAndUserData)
{
    QMap<QString, QString> values{{QStringLiteral("Name"), QStringLiteral("ORDERS")},
                                  {QStringLiteral("Kind"), QStringLiteral("<%Name%>")}};
    QStringList asked;
    const TMacroValueFunc lookup = [&asked](const QString &MacroName, void *UserData) {
        // Records the names in the order of the calls. They arrive with their blanks, so " x " is
        // not trimmed, is missing from the map and yields "?".
        asked.append(MacroName);
        return static_cast<QMap<QString, QString> *>(UserData)->value(MacroName,
                                                                      QStringLiteral("?"));
    };
    // Replacements are not expanded again.
    EXPECT_EQ(ExpandMacros(QStringLiteral("{%Kind%} {%Name%}: {% x %}"), QStringLiteral("{%"),
                           QStringLiteral("%}"), lookup, &values),
              QStringLiteral("<%Name%> ORDERS: ?"));
    EXPECT_EQ(asked, (QStringList{"Kind", "Name", " x "}));
}

TEST(SchemaRoutines, ExpandMacrosWithTheSameOpeningAndClosingTag)
{
    const QString tag(QChar(15));
    const TMacroValueFunc upper = [](const QString &MacroName, void *) {
        return MacroName.toUpper();
    };
    // With one tag for both ends, the tags pair up from the left: the first two enclose "a", and
    // the third opens a macro that never closes, so it stays with the "c" after it.
    const QString text = QStringLiteral("x") + tag + QStringLiteral("a") + tag +
                         QStringLiteral("b") + tag + QStringLiteral("c");
    EXPECT_EQ(ExpandMacros(text, tag, tag, upper, nullptr), QStringLiteral("xAb") + tag + "c");
    EXPECT_EQ(ExpandMacros(QStringLiteral("[a][b]"), QStringLiteral("["), QStringLiteral("]"),
                           upper, nullptr),
              QStringLiteral("AB"));
}

// ---------------------------------------------------------------------------
// Collections and quoting

TEST(SchemaRoutines, CollectionToStringsAddsThePropertyWithTheItem)
{
    TCollection collection(&TNamedItem::staticMetaObject);
    // The cast holds because the collection creates its items from the meta-object of TNamedItem.
    for (const char *name : {"First", "", "Third"})
        static_cast<TNamedItem *>(collection.Add())->SetName(QString::fromUtf8(name));
    TStringList list;
    list.Add(QStringLiteral("old"));

    // True as the last argument keeps the lines already there and appends; false, below, replaces
    // them. An empty property value still adds a line.
    CollectionToStrings(&collection, &list, QStringLiteral("Name"), true);
    EXPECT_EQ(Lines(list), (QStringList{"old", "First", "", "Third"}));

    // The property is called Name, so this also shows that its case does not matter.
    CollectionToStrings(&collection, &list, QStringLiteral("name"), false);
    EXPECT_EQ(Lines(list), (QStringList{"First", "", "Third"}));
    // Each line carries its item as its object. Since empty values are not skipped, line and item
    // share the same index.
    for (int i = 0; i < collection.Count(); ++i)
        EXPECT_EQ(list.Objects(i), collection.Items(i));
}

TEST(SchemaRoutines, CollectionToStringsRefusesAnUnknownProperty)
{
    TCollection collection(&TNamedItem::staticMetaObject);
    collection.Add();
    TStringList list;
    // TNamedItem has no property Caption, and this is reported as an error rather than giving
    // empty lines.
    EXPECT_THROW(CollectionToStrings(&collection, &list, QStringLiteral("Caption"), false),
                 EPropertyError);
}

TEST(SchemaRoutines, ApplyQuoteStyleQuotesByStyleLetter)
{
    struct TCase
    {
        const char *Identifier, *Style, *Expected;
    };
    // The letter picks the quotes in either case: d or nothing for double quotes, b for brackets,
    // a for backquotes, q for single quotes. Only the closing character is doubled inside, so
    // "a]b[c" becomes "[a]]b[c]". An empty identifier still gets its quotes, and an unknown style,
    // even "dd", leaves the identifier bare.
    const TCase cases[] = {
        {"Name", "d", "\"Name\""},       {"Name", "", "\"Name\""},
        {"Na\"me", "D", "\"Na\"\"me\""}, {"My Table", "b", "[My Table]"},
        {"a]b[c", "B", "[a]]b[c]"},      {"a`b", "a", "`a``b`"},
        {"O'Neil", "Q", "'O''Neil'"},    {"", "q", "''"},
        {"Name", "x", "Name"},           {"Name", "dd", "Name"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Identifier << " / " << c.Style);
        EXPECT_EQ(ApplyQuoteStyle(QString::fromUtf8(c.Identifier), QString::fromUtf8(c.Style)),
                  QString::fromUtf8(c.Expected));
    }
}

} // namespace

#include "test_schemaroutines.moc"
#include "tests/support/printers.h"
