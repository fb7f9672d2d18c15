// Tests of TStrings and TStringList (rtl/stringlist.h).
#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"
#include "tests/support/errors.h"
#include "tests/support/printers.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Drives string lists through their public calls and compares the resulting lines, messages,
// events and bytes with exact expectations. Lines and Split bring a list and a compact literal
// into the same QStringList form, so one comparison checks the whole content. The helper types
// cover what a plain TStringList cannot show: how the defaults of TStrings work over foreign
// storage, what a failing read does to a save, and which events are raised in which order. Steps
// within a test often build on the same list, so moving or removing one changes what later
// expectations see.
QStringList Lines(const TStrings &List)
{
    return List.ToStringList();
}

// Keeps empty parts, and an empty text gives one empty line, not an empty list. A line that itself
// contains a bar has to be written as a QStringList instead.
QStringList Split(const char *Text)
{
    return QString::fromUtf8(Text).split(u'|');
}

// A list that stores its lines in a QStringList and relies on the defaults of
// TStrings for everything else.
class TPlainStrings : public TStrings
{
public:
    int Count() const override { return int(FLines.size()); }
    // QStringList::at needs an index from 0 to Count() - 1 and raises no EStringListError for
    // others, so tests of this class stay within the range.
    QString Get(int Index) const override { return FLines.at(Index); }
    void Insert(int Index, const QString &S) override { FLines.insert(Index, S); }
    void Delete(int Index) override { FLines.removeAt(Index); }
    void Clear() override { FLines.clear(); }

private:
    // Holds text alone, so an object passed to AddObject has nowhere to go and reads back as null.
    QStringList FLines;
};

// A list whose line FailAt cannot be read.
class TFailingList : public TStringList
{
public:
    // -1 matches no line, so the list can be filled and read normally until a test sets an index.
    int FailAt = -1;
    QString Get(int Index) const override
    {
        // Lines before FailAt still come through, which lets a caller get part of its work done
        // before the exception reaches it.
        if (Index == FailAt)
            throw EStringListError(QStringLiteral("unreadable"));
        return TStringList::Get(Index);
    }
};

// Records the change events of a list.
struct TEventLog
{
    // Kept in the order raised. A log attached to several lists mixes their entries without
    // telling them apart.
    QStringList Events;
    // The handlers capture this log by address, so it must stay in place for as long as the list
    // can raise events. Attaching replaces handlers set before.
    void Attach(TStringList &List)
    {
        List.OnChanging = [this](TStrings *) { Events << QStringLiteral("changing"); };
        List.OnChange = [this](TStrings *) { Events << QStringLiteral("change"); };
    }
};

} // namespace

TEST(StringList, LinesAndObjects)
{
    TStringList list;
    // Both live on the stack, so the list must hold bare pointers and never delete them, even when
    // Delete and Clear drop their lines.
    QObject first, second;
    EXPECT_EQ(list.Add(QStringLiteral("a")), 0);
    EXPECT_EQ(list.AddObject(QStringLiteral("b"), &first), 1);
    list.Insert(0, QStringLiteral("z"));
    // The list has three lines here, so index 3 is one past the last and the line is appended.
    list.InsertObject(3, QStringLiteral("c"), &second);
    EXPECT_EQ(Lines(list), Split("z|a|b|c"));
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Strings(2), QStringLiteral("b"));
    EXPECT_EQ(list[3], QStringLiteral("c"));
    EXPECT_EQ(list.Objects(2), &first);
    EXPECT_EQ(list.Objects(0), nullptr);
    EXPECT_EQ(list.IndexOfObject(&second), 3);
    // Null is looked up like any other pointer and finds the first line without an object, z at 0.
    EXPECT_EQ(list.IndexOfObject(nullptr), 0);

    list.Put(0, QStringLiteral("y"));
    list.PutObject(0, &second);
    EXPECT_EQ(list.Strings(0), QStringLiteral("y"));
    EXPECT_EQ(list.Objects(0), &second);

    // Objects travel with their lines: &first came in with b at index 2 and is found at 0
    // afterwards.
    list.Exchange(0, 2);
    EXPECT_EQ(Lines(list), Split("b|a|y|c"));
    EXPECT_EQ(list.Objects(0), &first);
    EXPECT_EQ(list.Objects(2), &second);

    // The new index counts in the list without the moved line: taking b out leaves a|y|c, and
    // index 3 then puts it at the end.
    list.Move(0, 3);
    EXPECT_EQ(Lines(list), Split("a|y|c|b"));
    EXPECT_EQ(list.Objects(3), &first);

    list.Delete(1);
    EXPECT_EQ(Lines(list), Split("a|c|b"));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(StringList, IndexErrors)
{
    TStringList list;
    list.AddStrings(Split("a|b"));
    // With two lines, reading, replacing and deleting accept 0 and 1, while Insert also accepts 2,
    // so its first bad index is 3. For Exchange and Move the message names the index that is out
    // of range, not the valid first one.
    const struct
    {
        std::function<void()> Action;
        const char *Message;
    } cases[] = {
        {[&] { list.Get(-1); }, "List index out of bounds (-1)"},
        {[&] { list.Get(2); }, "List index out of bounds (2)"},
        {[&] { list.Put(5, QString()); }, "List index out of bounds (5)"},
        {[&] { list.GetObject(2); }, "List index out of bounds (2)"},
        {[&] { list.Delete(2); }, "List index out of bounds (2)"},
        {[&] { list.Insert(3, QString()); }, "List index out of bounds (3)"},
        {[&] { list.Insert(-1, QString()); }, "List index out of bounds (-1)"},
        {[&] { list.Exchange(0, 9); }, "List index out of bounds (9)"},
        {[&] { list.Move(0, 2); }, "List index out of bounds (2)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RaisedMessage<EStringListError>(c.Action), QString::fromUtf8(c.Message));
    // A refused call must leave the list untouched, so Exchange and Move have to check both
    // indexes before they change anything.
    EXPECT_EQ(Lines(list), Split("a|b"));
    list.Insert(2, QStringLiteral("c"));
    EXPECT_EQ(Lines(list), Split("a|b|c"));
}

TEST(StringList, IndexOf)
{
    TStringList list;
    // beta stands twice, so that the search is seen to return the first match.
    list.AddStrings(Split("Alpha|beta|\u00c4rger|beta"));
    EXPECT_EQ(list.IndexOf(QStringLiteral("ALPHA")), 0);
    EXPECT_EQ(list.IndexOf(QStringLiteral("Beta")), 1);
    // Ignoring case covers letters beyond ASCII too.
    EXPECT_EQ(list.IndexOf(QStringLiteral("\u00e4rger")), 2);
    EXPECT_EQ(list.IndexOf(QStringLiteral("gamma")), -1);
    list.SetCaseSensitive(true);
    EXPECT_EQ(list.IndexOf(QStringLiteral("ALPHA")), -1);
    EXPECT_EQ(list.IndexOf(QStringLiteral("beta")), 1);
}

TEST(StringList, SortedAddAndDuplicates)
{
    TStringList list;
    list.SetSorted(true);
    // Add returns and uses the place found by comparison, not the end: after pear, Apple goes to
    // 0, fig to 1 and banana between them.
    for (const char *s : {"pear", "Apple", "fig", "banana"})
        list.Add(QString::fromUtf8(s));
    EXPECT_EQ(Lines(list), Split("Apple|banana|fig|pear"));

    // dupIgnore (the default): the existing line's index, nothing added.
    EXPECT_EQ(list.Add(QStringLiteral("FIG")), 2);
    EXPECT_EQ(list.Count(), 4);

    list.SetDuplicates(dupError);
    // The refusal comes before anything is stored, so the count stays at 4.
    EXPECT_EQ(RaisedMessage<EStringListError>([&] { list.Add(QStringLiteral("pear")); }),
              QStringLiteral("String list does not allow duplicates"));
    EXPECT_EQ(list.Count(), 4);

    list.SetDuplicates(dupAccept);
    QObject marker;
    // An accepted duplicate goes in front of the lines equal to it: fig was at 2, so Fig takes 2
    // and fig moves to 3.
    EXPECT_EQ(list.AddObject(QStringLiteral("Fig"), &marker), 2);
    EXPECT_EQ(Lines(list), Split("Apple|banana|Fig|fig|pear"));
    EXPECT_EQ(list.Objects(2), &marker);

    // Find always sets the index. On a hit it is the first of the equal lines; on a miss it is the
    // place where the line would be inserted, so cherry gives 2, after banana, and zucchini gives
    // 5, the count. The result alone tells the two apart.
    int index = -1;
    EXPECT_TRUE(list.Find(QStringLiteral("FIG"), index));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(list.Find(QStringLiteral("cherry"), index));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(list.Find(QStringLiteral("zucchini"), index));
    EXPECT_EQ(index, 5);
    EXPECT_EQ(list.IndexOf(QStringLiteral("PEAR")), 4);
    EXPECT_EQ(list.IndexOf(QStringLiteral("kiwi")), -1);
}

TEST(StringList, SortedListRefusesPositionalChanges)
{
    TStringList list;
    list.AddStrings(Split("b|a"));
    // Switching sorting on also orders the lines already there.
    list.SetSorted(true);
    EXPECT_EQ(Lines(list), Split("a|b"));
    // Each action names a position itself, which in a sorted list is for the comparison to decide;
    // Add remains the way to bring in a line.
    const std::function<void()> actions[] = {
        [&] { list.Insert(0, QStringLiteral("c")); },
        [&] { list.InsertObject(0, QStringLiteral("c"), nullptr); },
        [&] { list.Put(0, QStringLiteral("c")); },
        [&] { list.Move(0, 1); },
    };
    for (const auto &action : actions)
        EXPECT_EQ(RaisedMessage<EStringListError>(action),
                  QStringLiteral("Operation not allowed on sorted list"));
    EXPECT_EQ(Lines(list), Split("a|b"));
}

TEST(StringList, Sorting)
{
    TStringList list;
    list.AddStrings(Split("B|b|A|a|c"));
    list.Sort();
    // Without regard to case, and stable.
    EXPECT_EQ(Lines(list), Split("A|a|B|b|c"));

    TStringList sensitive;
    // Case only decides between otherwise equal letters, lower case first. Ordering by character
    // code would give A|B|a|b|c instead.
    sensitive.SetCaseSensitive(true);
    sensitive.AddStrings(Split("B|b|A|a|c"));
    sensitive.SetSorted(true);
    EXPECT_EQ(Lines(sensitive), Split("a|A|b|B|c"));
    sensitive.Add(QStringLiteral("C"));
    EXPECT_EQ(Lines(sensitive), Split("a|A|b|B|c|C"));

    // Changing the comparison of a sorted list sorts it again.
    list.SetSorted(true);
    list.SetCaseSensitive(true);
    EXPECT_EQ(Lines(list), Split("a|A|b|B|c"));

    TStringList byLength;
    byLength.AddStrings(Split("ccc|a|bb|dd"));
    // The comparison gets indexes and reads the lines through the list; its sign gives the order.
    // bb and dd compare as 0 and keep their order.
    byLength.CustomSort([](TStringList *List, int Index1, int Index2) {
        return int(List->Get(Index1).size() - List->Get(Index2).size());
    });
    EXPECT_EQ(Lines(byLength), Split("a|bb|dd|ccc"));
}

TEST(StringList, NameValueLines)
{
    TStringList list;
    // The first separator divides a line, so k=v=w has the name k and the value v=w. A line
    // without one has no name, yet an empty name is a real one: looking it up finds =empty.
    list.AddStrings(Split("a=1|B=2|c|k=v=w|=empty"));
    EXPECT_EQ(list.Names(0), QStringLiteral("a"));
    EXPECT_EQ(list.Names(2), QString());
    EXPECT_EQ(list.Names(3), QStringLiteral("k"));
    EXPECT_EQ(list.Values(QStringLiteral("b")), QStringLiteral("2"));
    EXPECT_EQ(list.Values(QStringLiteral("k")), QStringLiteral("v=w"));
    EXPECT_EQ(list.Values(QStringLiteral("c")), QString());
    EXPECT_EQ(list.Values(QString()), QStringLiteral("empty"));
    EXPECT_EQ(list.IndexOfName(QStringLiteral("K")), 3);
    // The line c exists, but without a separator it counts as nameless and is not found by name.
    EXPECT_EQ(list.IndexOfName(QStringLiteral("c")), -1);
    EXPECT_EQ(list.ValueFromIndex(2), QString());
    EXPECT_EQ(list.ValueFromIndex(-1), QString());

    // A known name has its line replaced in place, and an unknown one is appended. An empty value
    // removes the line, here B=2 since names ignore case, and does nothing for a name that is not
    // there.
    list.SetValue(QStringLiteral("a"), QStringLiteral("x"));
    list.SetValue(QStringLiteral("new"), QStringLiteral("v"));
    list.SetValue(QStringLiteral("b"), QString());
    list.SetValue(QStringLiteral("absent"), QString());
    EXPECT_EQ(Lines(list), Split("a=x|c|k=v=w|=empty|new=v"));

    // Index 1 is the line c, which has no name, so its text is lost and =3 remains. Index -1
    // appends a nameless line, and the empty value then deletes index 2, k=v=w.
    list.SetValueFromIndex(1, QStringLiteral("3"));
    list.SetValueFromIndex(-1, QStringLiteral("4"));
    list.SetValueFromIndex(2, QString());
    EXPECT_EQ(Lines(list), Split("a=x|=3|=empty|new=v|=4"));

    TStringList colon;
    // The separator applies to reading and writing alike: y=2 has no name in this list, and a new
    // pair is written as z:3.
    colon.SetNameValueSeparator(u':');
    colon.AddStrings(Split("x:1|y=2"));
    EXPECT_EQ(colon.Values(QStringLiteral("x")), QStringLiteral("1"));
    EXPECT_EQ(colon.Values(QStringLiteral("y=2")), QString());
    colon.SetValue(QStringLiteral("z"), QStringLiteral("3"));
    EXPECT_EQ(colon.Strings(2), QStringLiteral("z:3"));

    // A sorted list takes a new name at its sorted place.
    TStringList sorted;
    sorted.SetSorted(true);
    sorted.AddStrings(Split("b=1|d=2"));
    sorted.SetValue(QStringLiteral("c"), QStringLiteral("3"));
    EXPECT_EQ(Lines(sorted), Split("b=1|c=3|d=2"));
}

TEST(StringList, Text)
{
    TStringList list;
    EXPECT_EQ(list.Text(), QString());
    list.AddStrings(Split("a|b"));
    // The last line gets a break too, which is what lets a list with one empty line differ from an
    // empty list.
    EXPECT_EQ(list.Text(), QStringLiteral("a\r\nb\r\n"));

    // CR LF is one break, but LF CR is two, with an empty line between. A break at the very end
    // closes the last line and starts no further one, so a lone CR LF gives a single empty line.
    const struct
    {
        const char *Text;
        QStringList Lines;
    } cases[] = {
        {"a\r\nb", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\rb", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"", {}},
        {"\r\n", {""}},
        {"x\r\n\r\n", {"x", ""}},
        {" a \t", {" a \t"}},
    };
    for (const auto &c : cases) {
        list.SetText(QString::fromUtf8(c.Text));
        EXPECT_EQ(Lines(list), c.Lines) << c.Text;
    }

    TStringList pipes;
    // With a break of its own kind the list divides at that string alone, and a CR LF stays inside
    // its line.
    pipes.SetLineBreak(QStringLiteral("||"));
    pipes.SetText(QStringLiteral("x||y||z\r\nw||"));
    EXPECT_EQ(Lines(pipes), QStringList({"x", "y", "z\r\nw"}));
    EXPECT_EQ(pipes.Text(), QStringLiteral("x||y||z\r\nw||"));

    TStringList lf;
    // LF as the break still lets CR LF be read as one break, leaving no stray CR on p.
    lf.SetLineBreak(QStringLiteral("\n"));
    lf.SetText(QStringLiteral("p\r\nq"));
    EXPECT_EQ(lf.Text(), QStringLiteral("p\nq\n"));
}

TEST(StringList, CommaTextWriting)
{
    // A line is quoted when it holds a blank, a tab, a comma or a double quote, and quotes inside
    // are doubled. An empty line needs quotes only when it is alone, because without them the text
    // would equal that of an empty list; with two lines the comma is enough.
    const struct
    {
        QStringList Lines;
        const char *Text;
    } cases[] = {
        {{}, ""},
        {{""}, "\"\""},
        {{"a", "b"}, "a,b"},
        {{"a b"}, "\"a b\""},
        {{"a,b", "c"}, "\"a,b\",c"},
        {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
        {{"a", "", "b"}, "a,,b"},
        {{"", ""}, ","},
        {{"x\ty", "\u00e4"}, "\"x\ty\",\u00e4"},
        {{"it's"}, "it's"},
    };
    for (const auto &c : cases) {
        TStringList list;
        list.AddStrings(c.Lines);
        EXPECT_EQ(list.CommaText(), QString::fromUtf8(c.Text)) << c.Text;
    }
}

TEST(StringList, CommaTextReading)
{
    // Blanks, tabs and line breaks separate lines as commas do, unless quoted. A comma at the very
    // end adds an empty line, but blanks after it prevent that: "a," gives two lines and "a, "
    // one. A closing quote ends its line even without a separator, so x starts a new one, and an
    // unclosed quote takes the rest of the text.
    const struct
    {
        const char *Text;
        QStringList Lines;
    } cases[] = {
        {"a,b", {"a", "b"}},
        {" a , b ", {"a", "b"}},
        {"a b", {"a", "b"}},
        {"\"a b\",c", {"a b", "c"}},
        {"\"a\"\"b\"", {"a\"b"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {",", {"", ""}},
        {"\"\"", {""}},
        {"", {}},
        {"  ", {}},
        {"a, ", {"a"}},
        {"\"a\"x,y", {"a", "x", "y"}},
        {"\"unclosed", {"unclosed"}},
        {"a\tb\nc", {"a", "b", "c"}},
    };
    for (const auto &c : cases) {
        TStringList list;
        list.SetCommaText(QString::fromUtf8(c.Text));
        EXPECT_EQ(Lines(list), c.Lines) << c.Text;
    }
}

TEST(StringList, CommaTextRoundTrip)
{
    // Chosen so that dropping the quotes would lose something: the blanks at the ends, the
    // difference between one empty line and none, or the line break inside a line.
    const QStringList lists[] = {
        {""},
        {"", ""},
        {"", "a"},
        {" lead", "trail ", " "},
        {"\"", ",", "\"\""},
        {"a=1", "b=x y", "c=\"q\""},
        {"tab\there", "line\r\nbreak"},
    };
    for (const QStringList &lines : lists) {
        TStringList source, copy;
        // AddStrings takes the lines as they are, whereas SetText would cut the last sample at its
        // CR LF.
        source.AddStrings(lines);
        copy.SetCommaText(source.CommaText());
        EXPECT_EQ(Lines(copy), lines) << source.CommaText().toStdString();
    }
}

TEST(StringList, DelimitedText)
{
    TStringList list;
    list.SetDelimiter(u';');
    list.SetQuoteChar(u'\'');
    // The comma is neither delimiter nor quote here, so e,f needs no quotes, while it's needs them
    // and has its apostrophe doubled.
    list.AddStrings({"a b", "c;d", "e,f", "it's"});
    EXPECT_EQ(list.DelimitedText(), QStringLiteral("'a b';'c;d';e,f;'it''s'"));
    // CommaText keeps its own delimiter and quote.
    EXPECT_EQ(list.CommaText(), QStringLiteral("\"a b\",c;d,\"e,f\",it's"));

    // Blanks no longer separate in strict mode, so a b goes out bare; the delimiter and the quote
    // character still force quotes.
    list.SetStrictDelimiter(true);
    EXPECT_EQ(list.DelimitedText(), QStringLiteral("a b;'c;d';e,f;'it''s'"));
    // The same text is read both ways: strict keeps " x y " whole with its blanks, the other mode
    // divides it into x and y. The final delimiter adds an empty line in both.
    list.SetDelimitedText(QStringLiteral(" x y ;'p;q';"));
    EXPECT_EQ(Lines(list), QStringList({" x y ", "p;q", ""}));
    list.SetStrictDelimiter(false);
    list.SetDelimitedText(QStringLiteral(" x y ;'p;q';"));
    EXPECT_EQ(Lines(list), QStringList({"x", "y", "p;q", ""}));

    // Defaults of property sets: ";" and the double quote.
    TStringList defaults;
    defaults.SetDelimiter(u';');
    defaults.AddStrings({"A=1", "B=x;y", "C=two words"});
    EXPECT_EQ(defaults.DelimitedText(), QStringLiteral("A=1;\"B=x;y\";\"C=two words\""));
    TStringList read;
    // The delimiter is not part of the text, so the reading list must be given the one used for
    // writing.
    read.SetDelimiter(u';');
    read.SetDelimitedText(defaults.DelimitedText());
    EXPECT_TRUE(read.Equals(&defaults));
}

TEST(StringList, ChangeEvents)
{
    TStringList list;
    TEventLog log;
    log.Attach(list);

    list.Add(QStringLiteral("a"));
    EXPECT_EQ(log.Events, Split("changing|change"));

    log.Events.clear();
    // Inside a block the first change raises "changing" and later ones are silent. "change" waits
    // for the outermost EndUpdate, so the inner one adds nothing.
    list.BeginUpdate();
    list.Add(QStringLiteral("b"));
    list.BeginUpdate();
    list.Delete(0);
    list.EndUpdate();
    list.Add(QStringLiteral("c"));
    EXPECT_EQ(log.Events, Split("changing"));
    list.EndUpdate();
    EXPECT_EQ(log.Events, Split("changing|change"));

    // Nothing changed: nothing reported.
    log.Events.clear();
    list.BeginUpdate();
    list.EndUpdate();
    TStringList empty;
    log.Attach(empty);
    empty.Clear();
    EXPECT_TRUE(log.Events.isEmpty());

    // Whole-list operations report once.
    const std::function<void()> operations[] = {
        [&] { list.SetText(QStringLiteral("x\r\ny\r\nz")); },
        [&] { list.SetCommaText(QStringLiteral("1,2")); },
        [&] { list.AddStrings(Split("p|q")); },
        [&] {
            TStringList other;
            other.AddStrings(Split("o|p"));
            list.Assign(&other);
        },
        [&] { list.Move(0, 1); },
        [&] { list.Exchange(0, 1); },
        [&] { list.Sort(); },
    };
    // The operations run in this order on one list, and the last three need the two lines that
    // Assign leaves: o|p is moved to p|o, exchanged back to o|p, then sorted. Sort reports even
    // though no line changes place.
    for (const auto &operation : operations) {
        log.Events.clear();
        operation();
        EXPECT_EQ(log.Events, Split("changing|change"));
    }
    EXPECT_EQ(list.UpdateCount(), 0);

    // An update block ends even when an operation inside fails.
    list.SetSorted(true);
    list.SetDuplicates(dupError);
    // Emptied after the settings, so that only events of the failing call are counted.
    log.Events.clear();
    // The first a is stored and the second refused, so the list has changed by the time the
    // exception leaves; "change" must still follow and the update count return to 0.
    EXPECT_THROW(list.SetCommaText(QStringLiteral("a,a")), EStringListError);
    EXPECT_EQ(list.UpdateCount(), 0);
    EXPECT_EQ(log.Events, Split("changing|change"));
}

TEST(StringList, AssignAndEquals)
{
    QObject marker;
    TStringList source;
    source.SetDelimiter(u';');
    source.SetNameValueSeparator(u':');
    source.AddObject(QStringLiteral("one"), &marker);
    source.Add(QStringLiteral("two"));

    TStringList target;
    target.Add(QStringLiteral("old"));
    // Takes over objects, delimiter and name separator along with the lines, and drops the old
    // ones.
    target.Assign(&source);
    EXPECT_EQ(Lines(target), Split("one|two"));
    EXPECT_EQ(target.Objects(0), &marker);
    EXPECT_EQ(target.Delimiter(), u';');
    EXPECT_EQ(target.NameValueSeparator(), u':');
    EXPECT_TRUE(target.Equals(&source));
    // Assigning a list to itself must not empty it before reading from it.
    target.Assign(&target);
    EXPECT_EQ(Lines(target), Split("one|two"));

    // A sorted target keeps its own order rules.
    TStringList sorted;
    sorted.SetSorted(true);
    // Equal to one when case is ignored, so the sorted target, at its default of dupIgnore, drops
    // it.
    source.Add(QStringLiteral("ONE"));
    sorted.Assign(&source);
    EXPECT_EQ(Lines(sorted), Split("one|two"));

    // target was filled before ONE was added to source, so both hold one|two. Being sorted plays
    // no part in the comparison.
    EXPECT_TRUE(target.Equals(&sorted));
    // Equals minds the case of the lines, although IndexOf on the same list would not.
    target.Put(1, QStringLiteral("TWO"));
    EXPECT_FALSE(target.Equals(&sorted));
    TStringList shorter;
    shorter.Add(QStringLiteral("one"));
    EXPECT_FALSE(shorter.Equals(&target));

    // Not a string list, so there are no lines to take; the message names both classes, with nil
    // standing for a null source.
    TPersistent other;
    EXPECT_EQ(RaisedMessage<EConvertError>([&] { target.Assign(&other); }),
              QStringLiteral("Cannot assign a TPersistent to a TStringList"));
    EXPECT_EQ(RaisedMessage<EConvertError>([&] { target.Assign(nullptr); }),
              QStringLiteral("Cannot assign a nil to a TStringList"));
}

TEST(StringList, StorageByASubclass)
{
    TPlainStrings list;
    // Gives b=2|a=1|c. With d added and c replaced, the exchange makes a=1|b=2|C|d, and moving
    // index 3 to 0 puts d first.
    list.SetText(QStringLiteral("b=2\r\na=1\r\nc"));
    EXPECT_EQ(list.Add(QStringLiteral("d")), 3);
    list.Put(2, QStringLiteral("C"));
    list.Exchange(0, 1);
    list.Move(3, 0);
    EXPECT_EQ(Lines(list), Split("d|a=1|b=2|C"));
    EXPECT_EQ(list.IndexOf(QStringLiteral("c")), 3);
    EXPECT_EQ(list.Values(QStringLiteral("B")), QStringLiteral("2"));
    list.SetValue(QStringLiteral("a"), QStringLiteral("9"));
    EXPECT_EQ(list.CommaText(), QStringLiteral("d,a=9,b=2,C"));
    QObject marker;
    EXPECT_EQ(list.AddObject(QStringLiteral("e"), &marker), 4);
    EXPECT_EQ(list.Objects(4), nullptr); // this storage keeps no objects

    TStringList copy;
    // The source need not be a TStringList: any TStrings can be read through the common interface.
    copy.Assign(&list);
    EXPECT_TRUE(copy.Equals(&list));
}

TEST(StringList, Streams)
{
    TStringList list;
    list.AddStrings({"first", "\u00e4\u20ac"});
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    // Lines end with LF in a file, even with CR LF as the list's own break.
    list.SaveToStream(&buffer);
    EXPECT_EQ(buffer.data(), QByteArray("first\n\xC3\xA4\xE2\x82\xAC\n"));

    // A byte order mark selects UTF-8 or UTF-16 of either byte order and is not part of the first
    // line. Without one the bytes are read as UTF-8, and if they are not valid UTF-8, as
    // Windows-1252, where E9 is é and 80 is the euro sign.
    const struct
    {
        // The UTF-16 samples need their length of 8 given, since a bare literal would end at its
        // first zero byte.
        QByteArray Bytes;
        QStringList Lines;
    } cases[] = {
        {"first\r\n\xC3\xA4\xE2\x82\xAC\r\n", {"first", "\u00e4\u20ac"}},
        {"\xEF\xBB\xBFx\ny", {"x", "y"}},
        {"caf\xE9 \x80\r\n", {"caf\u00e9 \u20ac"}},
        {QByteArray("\xFF\xFE"
                    "a\0\n\0b\0",
                    8),
         {"a", "b"}},
        {QByteArray("\xFE\xFF\0a\0\n\0b", 8), {"a", "b"}},
        {"", {}},
    };
    for (const auto &c : cases) {
        QBuffer in;
        in.setData(c.Bytes);
        in.open(QIODevice::ReadOnly);
        TStringList read;
        // Loading replaces the lines, so this one must be gone afterwards.
        read.Add(QStringLiteral("replaced"));
        read.LoadFromStream(&in);
        EXPECT_EQ(Lines(read), c.Lines) << c.Bytes.toHex().toStdString();
    }

    // Never opened, so both directions fail, each with its own exception class.
    QBuffer closed;
    EXPECT_THROW(list.LoadFromStream(&closed), EReadError);
    EXPECT_THROW(list.SaveToStream(&closed), EWriteError);
}

TEST(StringList, Files)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("lines.txt"));

    TStringList list;
    list.AddStrings({"alpha", "\u00e4"});
    list.SaveToFile(path);
    // Read as raw bytes, because loading through a list would hide which line break was written.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("alpha\n\xC3\xA4\n"));
    file.close();

    TStringList read;
    read.LoadFromFile(path);
    EXPECT_TRUE(read.Equals(&list));

    // A save that fails part-way leaves the previous file whole.
    TFailingList failing;
    failing.AddStrings({"new", "lines"});
    failing.FailAt = 1;
    EXPECT_THROW(failing.SaveToFile(path), EStringListError);
    read.LoadFromFile(path);
    EXPECT_EQ(Lines(read), QStringList({"alpha", "\u00e4"}));

    const QString missing = dir.filePath(QStringLiteral("missing.txt"));
    // Only the start of the message, up to the quoted path, is compared; what follows is left
    // open.
    const QString openMessage = RaisedMessage<EFOpenError>([&] { read.LoadFromFile(missing); });
    EXPECT_TRUE(openMessage.startsWith(QStringLiteral("Cannot open file \"") + missing + u'"'))
        << openMessage.toStdString();
    // Saving does not create absent folders.
    const QString noFolder = dir.filePath(QStringLiteral("no/such/folder.txt"));
    const QString createMessage = RaisedMessage<EFCreateError>([&] { list.SaveToFile(noFolder); });
    EXPECT_TRUE(createMessage.startsWith(QStringLiteral("Cannot create file \"") + noFolder + u'"'))
        << createMessage.toStdString();
}
