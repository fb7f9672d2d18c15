/*
 * Checks the binary component format by writing it with TWriter and reading it back with TReader,
 * partly byte for byte and partly through whole TProbe objects. Small helpers turn a probe, or a
 * series of writer calls, into bytes and feed bytes to ReadComponentResource. Streams that a probe
 * would not write are composed by hand or made by patching written bytes, usually with a name of
 * equal length so that the length byte before it stays true. Without an error handler the first
 * error raises; a handler that sets its flag lets the reader skip the bad value and go on. Damage
 * to the structure itself raises in either case.
 */
#include "rtl/objects/classregistry.h"
#include "rtl/streams/filer.h"
#include "rtl/text/exceptions.h"
#include "streamprobe.h"

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Returns the bare stream, starting with the signature, or with withHeader the same stream behind
// a resource header. ReadProbe takes both forms.
QByteArray WriteProbe(TProbe &probe, bool withHeader = false)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (withHeader) {
        WriteComponentResource(&buffer, &probe);
    } else {
        // The writer is gone before buffer.data() is taken, so nothing it does on destruction can
        // be missing from the result.
        TWriter writer(&buffer);
        writer.WriteRootComponent(&probe);
    }
    return buffer.data();
}

// Reads into an existing probe, so fields the stream does not mention keep what they held. With
// the default empty handler, an error raises out of this call.
void ReadProbe(const QByteArray &data, TProbe &probe, const TReaderError &onError = {})
{
    // QBuffer wants a pointer to a byte array that is not const, so it works on a copy that lives
    // as long as the buffer.
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    ReadComponentResource(&buffer, &probe, onError);
}

// Takes int values so that bytes above 0x7F can be listed in braces without a narrowing error.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

// Gives the callback a writer and returns exactly what it wrote: no signature, class name or end
// marker is added, so single values can be compared byte for byte.
template <class F> QByteArray Written(F &&write)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        TWriter writer(&buffer);
        write(writer);
    }
    return buffer.data();
}

// Reads the stream, handling every error; the messages in their order.
QStringList ReadLeniently(const QByteArray &data, TProbe &probe)
{
    // Errors marked as handled do not raise, so the list holds one message for each bad value that
    // the reader stepped over.
    QStringList messages;
    ReadProbe(data, probe, [&](TReader *, const QString &message, bool &handled) {
        messages.append(message);
        handled = true;
    });
    return messages;
}

// A root TProbe named Root: Body writes its properties and children.
template <class F> QByteArray ProbeStream(F &&Body)
{
    // Body must close the property list itself with WriteListEnd, and may then write children. The
    // last WriteListEnd here closes the list of children; if Body leaves out its own, the stream
    // ends one marker short.
    return Written([&](TWriter &writer) {
        writer.WriteSignature();
        writer.WritePrefix(0, 0);
        writer.WriteStr(QStringLiteral("TProbe"));
        writer.WriteStr(QStringLiteral("Root"));
        Body(writer);
        writer.WriteListEnd();
    });
}

// Registers the class while the program starts, before any test runs. The reader makes child
// components from the class name in the stream and raises EClassNotFound for a name that is not
// registered.
struct RegisterProbe
{
    RegisterProbe() { RegisterClass<TProbe>(); }
} registerProbe;

} // namespace

TEST(Filer, IntegersTakeTheSmallestForm)
{
    // The first byte gives the form: 2 for one byte, 3 for two, 4 for four and 19 for eight, each
    // signed with the low byte first. The cases lie on both sides of each limit: 127 fits one
    // byte, while 128 needs two and becomes 3, 0x80, 0.
    struct Case
    {
        qint64 value;
        QByteArray bytes;
    };
    const Case cases[] = {
        {0, Bytes({2, 0})},
        {127, Bytes({2, 0x7F})},
        {-128, Bytes({2, 0x80})},
        {128, Bytes({3, 0x80, 0})},
        {-129, Bytes({3, 0x7F, 0xFF})},
        {32767, Bytes({3, 0xFF, 0x7F})},
        {32768, Bytes({4, 0, 0x80, 0, 0})},
        {-32769, Bytes({4, 0xFF, 0x7F, 0xFF, 0xFF})},
        {2147483647, Bytes({4, 0xFF, 0xFF, 0xFF, 0x7F})},
        {2147483648LL, Bytes({19, 0, 0, 0, 0x80, 0, 0, 0, 0})},
        {-2147483649LL, Bytes({19, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF})},
    };
    for (const Case &c : cases) {
        const QByteArray data = Written([&](TWriter &w) { w.WriteInteger(c.value); });
        // Comparing as hex makes a failure readable, since the raw bytes are mostly unprintable.
        EXPECT_EQ(data.toHex(), c.bytes.toHex()) << c.value;
        TReader reader(data);
        EXPECT_EQ(reader.ReadInt64(), c.value);
        // The reader must use up the whole value; a byte left over would be taken as the start of
        // the next one.
        EXPECT_EQ(reader.Position(), data.size());
    }
}

TEST(Filer, StringsUseShortLongAndUtf8Forms)
{
    // 255 is the longest text whose length fits one byte, and 256 the shortest that needs the long
    // form.
    const QString s255(255, QLatin1Char('a'));
    const QString s256(256, QLatin1Char('b'));
    const QString unicode = QStringLiteral("Gr\u00fc\u00dfe \u65e5\u672c");

    const QByteArray shortForm = Written([&](TWriter &w) { w.WriteString(s255); });
    // One byte for the form and one for the length, then the text.
    EXPECT_EQ(shortForm.size(), 2 + 255);
    EXPECT_EQ(quint8(shortForm[0]), 6);
    EXPECT_EQ(quint8(shortForm[1]), 255);

    const QByteArray longForm = Written([&](TWriter &w) { w.WriteString(s256); });
    // The long form has a four-byte length, low byte first, so 256 is written as 0, 1, 0, 0.
    EXPECT_EQ(longForm.left(5).toHex(), Bytes({12, 0, 1, 0, 0}).toHex());

    const QByteArray utf8 = Written([&](TWriter &w) { w.WriteString(unicode); });
    // This text mixes accented Latin letters with Japanese, which no single-byte form could hold.
    EXPECT_EQ(quint8(utf8[0]), 20);

    // The empty string is included because it has a length but no text bytes to read.
    for (const QString &s : {s255, s256, unicode, QString()}) {
        TReader reader(Written([&](TWriter &w) { w.WriteString(s); }));
        EXPECT_EQ(reader.ReadString(), s);
    }
}

TEST(Filer, OldSingleByteTextIsDecodedAsUtf8OrWindows1252)
{
    // "é" as UTF-8 bytes, then as a Windows-1252 byte, then the euro sign 0x80.
    TReader utf8(Bytes({6, 2, 0xC3, 0xA9}));
    // C3 A9 is a valid UTF-8 sequence, so the two bytes become one character.
    EXPECT_EQ(utf8.ReadString(), QStringLiteral("\u00e9"));
    TReader ansi(Bytes({6, 2, 0xE9, 0x80}));
    // E9 would open a three-byte UTF-8 sequence that never completes, so the bytes are taken one
    // by one as Windows-1252.
    EXPECT_EQ(ansi.ReadString(), QStringLiteral("\u00e9\u20ac"));
}

TEST(Filer, ExtendedFloatsConvertPortably)
{
    unsigned char one[10];
    DoubleToExtended(1.0, one);
    // The 80-bit format stores its leading one bit explicitly: 1.0 has the mantissa
    // 8000000000000000 and the biased exponent 3FFF. With the low byte first, the mantissa comes
    // before the exponent, which appears as ff3f.
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(one), 10).toHex(),
              QByteArray("0000000000000080ff3f"));
    // The extremes matter here: the smallest denormal has no implicit leading one in a double and
    // must be normalised for the wider format, and infinity has its own exponent pattern.
    const double values[] = {0.0,
                             -0.0,
                             1.5,
                             -2.25,
                             3.141592653589793,
                             1e300,
                             -1e-300,
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::infinity()};
    for (double v : values) {
        unsigned char bytes[10];
        DoubleToExtended(v, bytes);
        const double back = ExtendedToDouble(bytes);
        EXPECT_EQ(back, v);
        // -0.0 compares equal to 0.0, so only the sign bit shows whether the sign survived.
        EXPECT_EQ(std::signbit(back), std::signbit(v));
    }
    // NaN is unequal even to itself, so it cannot go through the loop above.
    unsigned char nan[10];
    DoubleToExtended(std::nan(""), nan);
    EXPECT_TRUE(std::isnan(ExtendedToDouble(nan)));
}

TEST(Filer, EveryPropertyKindRoundTrips)
{
    TProbe probe;
    probe.SetName(QStringLiteral("Probe1"));
    probe.SetTag(-7);
    // Too large for two bytes, so the four-byte integer form is used; Big, at 2 to the power 40,
    // needs the eight-byte form.
    probe.Number = 70000;
    probe.Defaulted = 6;
    probe.Flag = true;
    probe.Color = TProbe::pcBlue;
    probe.Options = TProbe::poFirst | TProbe::poThird;
    probe.Real = 1.0 / 3.0;
    probe.Single = 2.5f;
    probe.When = 45000.75;
    probe.Money = 12.3456;
    probe.Big = 1LL << 40;
    probe.Text = QStringLiteral("caf\u00e9");
    probe.Lines.Add(QStringLiteral("first"));
    // An empty line between two others must come back as a line and not be dropped.
    probe.Lines.Add(QString());
    probe.Lines.Add(QStringLiteral("third"));
    for (int i = 0; i < 3; ++i) {
        auto *item = static_cast<TProbeItem *>(probe.Items.Add());
        item->Caption = QStringLiteral("item %1").arg(i);
        item->Value = i * 1000;
    }
    probe.Var = TVariant(QStringLiteral("variant"));
    // Set so that the two checks for it mean something: the name must not appear in the stream,
    // and the copy must keep 0.
    probe.Hidden = 9;
    probe.Conditional = 5; // stored only above 100

    const QByteArray data = WriteProbe(probe);
    EXPECT_TRUE(data.startsWith("TPF0"));
    // Property names stand in the stream as plain text, so a search of the bytes shows whether a
    // property was written.
    EXPECT_FALSE(data.contains("Hidden"));
    EXPECT_FALSE(data.contains("Conditional"));
    // The lines are stored under a dotted name, not as a property called just "Lines".
    EXPECT_TRUE(data.contains("Lines.Strings"));

    TProbe copy;
    ReadProbe(data, copy);
    EXPECT_EQ(copy.GetName(), QStringLiteral("Probe1"));
    EXPECT_EQ(copy.GetTag(), -7);
    EXPECT_EQ(copy.Number, 70000);
    EXPECT_EQ(copy.Defaulted, 6);
    EXPECT_TRUE(copy.Flag);
    EXPECT_EQ(copy.Color, TProbe::pcBlue);
    EXPECT_EQ(copy.Options, TProbe::poFirst | TProbe::poThird);
    EXPECT_EQ(copy.Real, 1.0 / 3.0);
    EXPECT_EQ(copy.Single, 2.5f);
    EXPECT_EQ(copy.When, 45000.75);
    // Compared with a tolerance of a few last places, unlike Real and When, which must return
    // exactly.
    EXPECT_DOUBLE_EQ(copy.Money, 12.3456);
    EXPECT_EQ(copy.Big, 1LL << 40);
    EXPECT_EQ(copy.Text, probe.Text);
    EXPECT_TRUE(copy.Lines.Equals(&probe.Lines));
    ASSERT_EQ(copy.Items.Count(), 3);
    EXPECT_EQ(static_cast<TProbeItem *>(copy.Items.Items(2))->Caption, QStringLiteral("item 2"));
    EXPECT_EQ(static_cast<TProbeItem *>(copy.Items.Items(2))->Value, 2000);
    EXPECT_EQ(VarToStr(copy.Var), QStringLiteral("variant"));
    EXPECT_EQ(copy.Hidden, 0);

    // Writing the copy gives the same bytes.
    EXPECT_EQ(WriteProbe(copy), data);
}

TEST(Filer, DefaultsAndEmptyValuesAreLeftOut)
{
    TProbe probe;
    const QByteArray data = WriteProbe(probe);
    // Signature, class name, empty object name, Number (no default), Items, end markers.
    for (const char *absent :
         {"Defaulted", "Flag", "Color", "Options", "Real", "Text", "Lines", "Var", "Tag", "Big"})
        EXPECT_FALSE(data.contains(absent)) << absent;
    // Both are written even on an untouched probe, where the collection has no items.
    EXPECT_TRUE(data.contains("Number"));
    EXPECT_TRUE(data.contains("Items"));
}

TEST(Filer, ResourceHeaderFramesTheStream)
{
    TProbe probe;
    const QByteArray data = WriteProbe(probe, true);
    // The header for this class is 16 bytes: one marker byte, two bytes, the class name in upper
    // case with its closing zero (7 bytes, offsets 3 to 9), two more bytes, and the four-byte
    // length at offset 12. A longer class name would shift everything behind it.
    EXPECT_EQ(quint8(data[0]), 0xFF);
    EXPECT_EQ(data.mid(1, 2), Bytes({10, 0}));
    EXPECT_EQ(data.mid(3, 7), QByteArray("TPROBE\0", 7));
    EXPECT_EQ(data.mid(10, 2), Bytes({0x30, 0x10}));
    const qint32 length = *reinterpret_cast<const qint32 *>(data.constData() + 12);
    // The length counts the body alone, without the 16 bytes of the header.
    EXPECT_EQ(length, data.size() - 16);
    EXPECT_EQ(data.mid(16, 4), QByteArray("TPF0"));

    // The same call reads both forms, finding out from the first bytes whether a header is there.
    TProbe fromFramed, fromBare;
    ReadProbe(data, fromFramed);
    ReadProbe(data.mid(16), fromBare);
    EXPECT_EQ(fromFramed.Number, fromBare.Number);
}

TEST(Filer, UnknownPropertiesGoToTheErrorHandler)
{
    TProbe probe;
    probe.Number = 3;
    probe.Text = QStringLiteral("kept");
    QByteArray data = WriteProbe(probe);
    // Rename the property "Number" so that the reader does not know it.
    data.replace("Number", "Numbex");

    // No handler is passed, so the unknown name raises at once.
    TProbe strict;
    EXPECT_THROW(ReadProbe(data, strict), EReadError);

    QStringList messages;
    TProbe lenient;
    ReadProbe(data, lenient, [&](TReader *, const QString &message, bool &handled) {
        messages.append(message);
        handled = true;
    });
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Property Numbex does not exist")))
        << messages[0].toStdString();
    // The value 3 was skipped together with its unknown name, so Number stays at its initial 0
    // while Text still arrives. If only the name were skipped, the value would be read as the next
    // name.
    EXPECT_EQ(lenient.Number, 0);
    EXPECT_EQ(lenient.Text, QStringLiteral("kept"));
}

// The reader knows a name it met before by its bytes; what the name means
// still depends on the class of the object it is read for.
TEST(Filer, APropertyNameMeansWhatItsObjectsClassSaysEachTime)
{
    // The stream is composed by hand, because no probe would write Caption and Value on the root,
    // nor a text for an integer property.
    const QByteArray data = Written([](TWriter &writer) {
        writer.WriteSignature();
        writer.WritePrefix(0, 0);
        writer.WriteStr(QStringLiteral("TProbe"));
        writer.WriteStr(QStringLiteral("Root"));
        writer.WritePropName(QStringLiteral("Items"));
        // After this marker each item is a list of its own, and one more end marker closes the
        // collection.
        writer.WriteValue(TValueType::vaCollection);
        for (const QString &caption : {QStringLiteral("a"), QStringLiteral("b")}) {
            writer.WriteListBegin();
            writer.WritePropName(QStringLiteral("Caption"));
            writer.WriteString(caption);
            writer.WritePropName(QStringLiteral("Value"));
            // The same name is met twice for the same class, first with a value that fits and then
            // with one that does not, so the type has to be checked for each value and not once
            // per name.
            if (caption == QStringLiteral("a"))
                writer.WriteInteger(7);
            else
                writer.WriteString(QStringLiteral("seven"));
            writer.WriteListEnd();
        }
        // Ends the collection; the names that follow belong to the root again.
        writer.WriteListEnd();
        // Names the items' class publishes, which the root's class does not.
        writer.WritePropName(QStringLiteral("Caption"));
        writer.WriteString(QStringLiteral("root"));
        writer.WritePropName(QStringLiteral("Value"));
        writer.WriteInteger(8);
        writer.WritePropName(QStringLiteral("Number"));
        writer.WriteInteger(3);
        // The first end marker closes the root's properties and the second its empty list of
        // children.
        writer.WriteListEnd();
        writer.WriteListEnd();
    });

    // The second pass meets only names that were read before, and must give the same messages and
    // values as the first.
    for (int pass = 0; pass < 2; ++pass) {
        TProbe probe;
        QStringList messages;
        ReadProbe(data, probe, [&](TReader *, const QString &message, bool &handled) {
            messages.append(message);
            handled = true;
        });
        // Messages come in stream order. An item is named by its collection's class and its index
        // from 0, a component by its own name.
        EXPECT_EQ(messages,
                  QStringList({QStringLiteral("Error reading TCollection[1].Value: Invalid "
                                              "property value"),
                               QStringLiteral("Error reading Root.Caption: Property Caption does "
                                              "not exist"),
                               QStringLiteral("Error reading Root.Value: Property Value does not "
                                              "exist")}));
        ASSERT_EQ(probe.Items.Count(), 2);
        const auto *first = static_cast<TProbeItem *>(probe.Items.Items(0));
        const auto *second = static_cast<TProbeItem *>(probe.Items.Items(1));
        EXPECT_EQ(first->Caption, QStringLiteral("a"));
        EXPECT_EQ(first->Value, 7);
        EXPECT_EQ(second->Caption, QStringLiteral("b"));
        // The text "seven" was refused, so Value keeps its initial 0, while the item's Caption,
        // read before it, stays.
        EXPECT_EQ(second->Value, 0);
        EXPECT_EQ(probe.Number, 3);
    }
}

// Objects of a class are mostly written with the same names in the same
// order; any order, case, unknown name or missing name reads as well.
TEST(Filer, ItemsNameTheirPropertiesInAnyOrderAndCase)
{
    // One property as written. The number is the value itself, or for a caption the digits after
    // "c", so 3 gives "c3".
    struct Prop
    {
        const char *name;
        int value;
    };
    // Each item departs from the one before: swapped or missing names, another case, names one
    // letter off, a name given twice, a single name. Ordinary items stand between them, so a wrong
    // guess carried over from an odd item would show.
    const QList<QList<Prop>> items = {
        {{"Caption", 1}, {"Value", 1}, {"Extra", 10}},
        {{"Value", 2}, {"Caption", 2}},
        {{"Extra", 30}, {"caption", 3}, {"VALUE", 3}},
        {{"Caption", 4}, {"Extra", 40}, {"Value", 4}},
        {{"Caption", 5}, {"Value", 5}, {"Extra", 50}},
        {{"Capxion", 6}, {"Value", 6}, {"Extrb", 60}},
        {{"Caption", 7}, {"Value", 7}, {"extra", 70}},
        {{"Caption", 8}, {"Value", 8}, {"Extra", 80}, {"Value", 88}},
        {{"EXTRA", 90}},
        {{"Caption", 10}, {"Value", 10}, {"Extra", 100}},
    };
    const QByteArray data = ProbeStream([&](TWriter &writer) {
        writer.WritePropName(QStringLiteral("Items"));
        writer.WriteValue(TValueType::vaCollection);
        for (const QList<Prop> &item : items) {
            writer.WriteListBegin();
            for (const Prop &prop : item) {
                writer.WritePropName(QString::fromLatin1(prop.name));
                // Matches "caption" in any case and also the misspelt "Capxion", which thus
                // carries a text value to be skipped.
                if (QByteArray(prop.name).toLower().startsWith("cap"))
                    writer.WriteString(QStringLiteral("c%1").arg(prop.value));
                else
                    writer.WriteInteger(prop.value);
            }
            writer.WriteListEnd();
        }
        writer.WriteListEnd();
        // Closes the root's properties; ProbeStream adds the marker for its children.
        writer.WriteListEnd();
    });

    TProbe probe;
    // Only the misspelt names of the item at index 5 are reported; another order or case, a
    // missing name and a repeated one are no errors.
    EXPECT_EQ(ReadLeniently(data, probe),
              QStringList({QStringLiteral("Error reading TCollection[5].Capxion: Property Capxion "
                                          "does not exist"),
                           QStringLiteral("Error reading TCollection[5].Extrb: Property Extrb "
                                          "does not exist")}));
    ASSERT_EQ(probe.Items.Count(), items.size());
    struct Expected
    {
        const char *caption;
        int value, extra;
    };
    // Properties that were not read keep "" or 0. The item at index 5 loses its caption and Extra
    // but keeps Value 6, and the one at index 7 ends with 88 because the later of two values wins.
    const Expected expected[] = {{"c1", 1, 10}, {"c2", 2, 0},  {"c3", 3, 30}, {"c4", 4, 40},
                                 {"c5", 5, 50}, {"", 6, 0},    {"c7", 7, 70}, {"c8", 88, 80},
                                 {"", 0, 90},   {"c10", 10, 100}};
    for (int i = 0; i < probe.Items.Count(); ++i) {
        const auto *item = static_cast<TProbeItem *>(probe.Items.Items(i));
        EXPECT_EQ(item->Caption, QString::fromLatin1(expected[i].caption)) << i;
        EXPECT_EQ(item->Value, expected[i].value) << i;
        EXPECT_EQ(item->Extra, expected[i].extra) << i;
    }
}

// Identifiers are found whatever their case, each time they are met; an
// unknown one is reported each time, after the whole set is read.
TEST(Filer, EnumerationsAndSetsReadTheSameIdentifiersAlike)
{
    // The identifiers as written, beside what the child must hold after reading. expectedOptions
    // is a bit mask in which poFirst is 1, poSecond 2 and poThird 4, so the first child expects 1
    // + 4 = 5.
    struct Child
    {
        const char *color;
        QStringList options;
        TProbe::TProbeColor expectedColor;
        int expectedOptions;
    };
    // A set with one unknown member is refused as a whole: the child at index 3 expects 0, not the
    // 3 that its two known members would give. An unknown colour leaves the initial pcRed, and
    // naming poFirst twice sets its bit once.
    const Child children[] = {
        {"pcBlue", {"poFirst", "poThird"}, TProbe::pcBlue, 5},
        {"PCBLUE", {"POTHIRD"}, TProbe::pcBlue, 4},
        {"pcGreen", {"poSecond"}, TProbe::pcGreen, 2},
        {"pcPink", {"poFirst", "poBogus", "poSecond"}, TProbe::pcRed, 0},
        {"pcBlue", {}, TProbe::pcBlue, 0},
        {"pcpink", {"poBogus"}, TProbe::pcRed, 0},
        {"pcGreen", {"poFirst", "POFIRST", "poSecond"}, TProbe::pcGreen, 3},
    };
    const QByteArray data = ProbeStream([&](TWriter &writer) {
        // The root has no properties of its own, so its list is closed at once and what follows is
        // read as children.
        writer.WriteListEnd();
        for (int i = 0; i < int(std::size(children)); ++i) {
            writer.WritePrefix(0, 0);
            writer.WriteStr(QStringLiteral("TProbe"));
            writer.WriteStr(QStringLiteral("C%1").arg(i));
            writer.WritePropName(QStringLiteral("Color"));
            writer.WriteIdent(QString::fromLatin1(children[i].color));
            writer.WritePropName(QStringLiteral("Options"));
            writer.WriteSet(children[i].options);
            // One marker ends this child's properties, the next its own empty list of children.
            writer.WriteListEnd();
            writer.WriteListEnd();
        }
    });

    // The repeat checks that identifiers met in the first pass, known or unknown, are judged the
    // same way again.
    for (int pass = 0; pass < 2; ++pass) {
        TProbe probe;
        // Color and Options are reported separately for each bad child, so after a refused set the
        // reader stands at the right place for the next child.
        EXPECT_EQ(ReadLeniently(data, probe),
                  QStringList({QStringLiteral("Error reading C3.Color: Invalid property value"),
                               QStringLiteral("Error reading C3.Options: Invalid property value"),
                               QStringLiteral("Error reading C5.Color: Invalid property value"),
                               QStringLiteral("Error reading C5.Options: Invalid property value")}));
        ASSERT_EQ(probe.ComponentCount(), int(std::size(children)));
        for (int i = 0; i < probe.ComponentCount(); ++i) {
            const auto *child = static_cast<TProbe *>(probe.Components(i));
            EXPECT_EQ(child->Color, children[i].expectedColor) << i;
            EXPECT_EQ(int(child->Options), children[i].expectedOptions) << i;
        }
    }

    // A set whose member is unknown and which the stream then cuts off
    // reports the cut.
    const qsizetype bogus = data.lastIndexOf("poBogus");
    // The last occurrence lies in child C5, whose set has no other member, so the cut below falls
    // directly behind an unknown identifier.
    ASSERT_GT(bogus, 0);
    TProbe cut;
    QStringList messages;
    // Seven more bytes keep the whole of "poBogus" but drop the set's end marker. The handler
    // accepts every error, yet the read must still raise, because there is nothing left to go on
    // with.
    EXPECT_THROW(ReadProbe(data.left(bogus + 7), cut,
                           [&](TReader *, const QString &message, bool &handled) {
                               messages.append(message);
                               handled = true;
                           }),
                 EReadError);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Error reading C5.Options: ")));
    // The set is read to its end before an unknown member is reported, so the missing end is found
    // first and becomes the message.
    EXPECT_FALSE(messages.last().contains(QStringLiteral("Invalid property value")))
        << messages.last().toStdString();
}

// A damaged stream may give objects of one class any number of names.
TEST(Filer, ObjectsWithHundredsOfNamesReadAsWithAFew)
{
    // Three items of 150 unknown names each, so that the later items meet hundreds of names the
    // class has already been asked for.
    constexpr int ItemCount = 3;
    constexpr int UnknownCount = 150;
    const QByteArray data = ProbeStream([&](TWriter &writer) {
        writer.WritePropName(QStringLiteral("Items"));
        writer.WriteValue(TValueType::vaCollection);
        for (int i = 0; i < ItemCount; ++i) {
            writer.WriteListBegin();
            for (int n = 0; n < UnknownCount; ++n) {
                writer.WritePropName(QStringLiteral("Unknown%1").arg(n));
                writer.WriteInteger(n);
                // True for n = 49, 99 and 149, which scatters the known names among the unknown
                // ones. Value and Extra are thus written three times in each item.
                if (n % 50 == 49) {
                    writer.WritePropName(QStringLiteral("Value"));
                    writer.WriteInteger(i * 1000 + n);
                    writer.WritePropName(QStringLiteral("Extra"));
                    writer.WriteInteger(n);
                }
            }
            writer.WritePropName(QStringLiteral("Caption"));
            writer.WriteString(QStringLiteral("item %1").arg(i));
            writer.WriteListEnd();
        }
        writer.WriteListEnd();
        writer.WriteListEnd();
    });

    TProbe probe;
    const QStringList messages = ReadLeniently(data, probe);
    // Every unknown name is reported each time it is met: 3 * 150 = 450 messages.
    ASSERT_EQ(messages.size(), ItemCount * UnknownCount);
    EXPECT_EQ(messages.last(), QStringLiteral("Error reading TCollection[2].Unknown149: Property "
                                              "Unknown149 does not exist"));
    ASSERT_EQ(probe.Items.Count(), ItemCount);
    for (int i = 0; i < ItemCount; ++i) {
        const auto *item = static_cast<TProbeItem *>(probe.Items.Items(i));
        EXPECT_EQ(item->Caption, QStringLiteral("item %1").arg(i));
        // The last of the three values stands, written at n = 149; for the item at index 2 it is
        // 2149.
        EXPECT_EQ(item->Value, i * 1000 + 149);
        EXPECT_EQ(item->Extra, 149);
    }
}

// Names of any length up to the 255 a name byte allows read alike, the
// first time and every time after, beside short ones.
TEST(Filer, LongPropertyNamesReadAsShortOnes)
{
    // 7 + 200 = 207 characters, which still fits the single length byte of a name.
    const QString longName = QStringLiteral("Unknown") + QString(200, QLatin1Char('x'));
    const QByteArray data = ProbeStream([&](TWriter &writer) {
        writer.WritePropName(QStringLiteral("Items"));
        writer.WriteValue(TValueType::vaCollection);
        for (int i = 0; i < 3; ++i) {
            writer.WriteListBegin();
            writer.WritePropName(QStringLiteral("Value"));
            writer.WriteInteger(i);
            // The long name stands between two known ones, so Extra reads correctly only if the
            // reader skips the name and its value exactly.
            writer.WritePropName(longName);
            writer.WriteInteger(i);
            writer.WritePropName(QStringLiteral("Extra"));
            writer.WriteInteger(10 + i);
            writer.WriteListEnd();
        }
        writer.WriteListEnd();
        writer.WriteListEnd();
    });

    TProbe probe;
    const QString unknown = QStringLiteral("Property %1 does not exist").arg(longName);
    // Every item reports the full name, in the path as well as in the text, with nothing cut off.
    EXPECT_EQ(ReadLeniently(data, probe),
              QStringList({QStringLiteral("Error reading TCollection[0].%1: %2").arg(longName, unknown),
                           QStringLiteral("Error reading TCollection[1].%1: %2").arg(longName, unknown),
                           QStringLiteral("Error reading TCollection[2].%1: %2").arg(longName, unknown)}));
    ASSERT_EQ(probe.Items.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        const auto *item = static_cast<TProbeItem *>(probe.Items.Items(i));
        EXPECT_EQ(item->Value, i);
        EXPECT_EQ(item->Extra, 10 + i);
    }
}

TEST(Filer, ValueOfTheWrongTypeIsSkippedWhenHandled)
{
    TProbe probe;
    probe.Color = TProbe::pcGreen;
    probe.Number = 11;
    QByteArray data = WriteProbe(probe);
    // Both identifiers have seven letters, so the length byte before them stays valid and only the
    // meaning is wrong.
    data.replace("pcGreen", "pcPinkk");
    TProbe copy;
    int errors = 0;
    ReadProbe(data, copy, [&](TReader *, const QString &, bool &handled) {
        ++errors;
        handled = true;
    });
    EXPECT_EQ(errors, 1);
    // The refused value leaves the colour the new probe started with, and the rest of the stream,
    // here Number, is read as usual.
    EXPECT_EQ(copy.Color, TProbe::pcRed);
    EXPECT_EQ(copy.Number, 11);
}

TEST(Filer, ChildComponentsAndUnknownClasses)
{
    TProbe root;
    // Created with the root as its owner, which is what makes it part of the root's stream.
    auto *child = new TProbe(&root);
    child->SetName(QStringLiteral("Child"));
    child->Number = 42;
    const QByteArray data = WriteProbe(root);

    TProbe copy;
    ReadProbe(data, copy);
    ASSERT_EQ(copy.ComponentCount(), 1);
    // The component was named "Child", so finding it as "child" shows that this lookup ignores
    // case.
    auto *readChild = qobject_cast<TProbe *>(copy.FindComponent(QStringLiteral("child")));
    ASSERT_NE(readChild, nullptr);
    EXPECT_EQ(readChild->Number, 42);

    // A child of a class that is not registered is skipped as a whole.
    QByteArray unknown = data;
    // The signature takes bytes 0 to 3, the length byte is at 4 and the root's own class name
    // starts at 5. Searching from 10 therefore passes over the root and finds the child's class
    // name.
    const qsizetype at = unknown.indexOf("TProbe", 10);
    ASSERT_GT(at, 0);
    unknown.replace(at, 6, "TOther");
    TProbe strict;
    EXPECT_THROW(ReadProbe(unknown, strict), EClassNotFound);
    TProbe lenient;
    // With the error handled, the reader must step over the child's properties and its own
    // children together; otherwise they would be taken for the root's.
    ReadProbe(unknown, lenient, [](TReader *, const QString &, bool &handled) { handled = true; });
    EXPECT_EQ(lenient.ComponentCount(), 0);
}

// Each collection of a class is read as it stands, whether it holds more
// items than the one read before it, fewer or none.
TEST(Filer, CollectionsOfOneClassReadWhateverTheirSizes)
{
    // The sizes shrink, reach none, grow, repeat and shrink again, so anything carried over from
    // the collection before would leave too many or too few items.
    const QList<int> sizes = {3, 1, 0, 5, 5, 2};
    TProbe root;
    for (int c = 0; c < sizes.size(); ++c) {
        auto *child = new TProbe(&root);
        child->SetName(QStringLiteral("Child%1").arg(c));
        // Each value is unique and never 0: the last item of the child at index 3 gets 30 + 4 + 1
        // = 35. An item left unread or given to the wrong child would show.
        for (int i = 0; i < sizes[c]; ++i)
            static_cast<TProbeItem *>(child->Items.Add())->Value = c * 10 + i + 1;
    }
    const QByteArray data = WriteProbe(root);

    TProbe copy;
    ReadProbe(data, copy);
    ASSERT_EQ(copy.ComponentCount(), sizes.size());
    for (int c = 0; c < sizes.size(); ++c) {
        const auto *child =
            qobject_cast<TProbe *>(copy.FindComponent(QStringLiteral("Child%1").arg(c)));
        ASSERT_NE(child, nullptr) << c;
        ASSERT_EQ(child->Items.Count(), sizes[c]) << c;
        for (int i = 0; i < sizes[c]; ++i)
            EXPECT_EQ(static_cast<TProbeItem *>(child->Items.Items(i))->Value, c * 10 + i + 1);
    }
}

// Objects that read the same short text share it: each keeps its own
// value all the same, when another's changes and when the reader goes on.
TEST(Filer, ObjectsThatReadTheSameTextChangeItApart)
{
    TProbe source;
    source.Text = QStringLiteral("same");
    for (int i = 0; i < 2; ++i)
        static_cast<TProbeItem *>(source.Items.Add())->Caption = QStringLiteral("same");
    const QByteArray data = WriteProbe(source);

    TProbe first, second;
    ReadProbe(data, first);
    auto *changed = static_cast<TProbeItem *>(first.Items.Items(0));
    // Writing through the index changes the string in place, where wrongly shared text would
    // change for every holder; the append then also changes its length.
    changed->Caption[0] = QLatin1Char('S');
    changed->Caption.append(QLatin1Char('!'));
    // Read after the change, so that text kept by the reader from the first stream would show it
    // if the change had reached that far.
    ReadProbe(data, second);
    EXPECT_EQ(changed->Caption, QStringLiteral("Same!"));
    for (const TProbe *probe : {&first, &second}) {
        EXPECT_EQ(probe->Text, QStringLiteral("same"));
        EXPECT_EQ(static_cast<TProbeItem *>(probe->Items.Items(1))->Caption,
                  QStringLiteral("same"));
    }
    EXPECT_EQ(static_cast<TProbeItem *>(second.Items.Items(0))->Caption, QStringLiteral("same"));
}

TEST(Filer, DamagedStreamsRaiseCleanErrors)
{
    TProbe probe;
    // The probe holds an integer, a long text, a list of lines and a collection, so the cuts below
    // fall inside values of several kinds, and inside the header too.
    probe.Number = 123456;
    probe.Text = QString(300, QLatin1Char('x'));
    probe.Lines.Add(QStringLiteral("line"));
    static_cast<TProbeItem *>(probe.Items.Add())->Caption = QStringLiteral("c");
    const QByteArray data = WriteProbe(probe, true);

    // Every truncation fails with a read error, never a crash.
    for (int cut = 0; cut < data.size(); ++cut) {
        // Each cut gets a new target, so nothing half read carries over; the first cut hands over
        // no bytes at all.
        TProbe target;
        EXPECT_THROW(ReadProbe(data.left(cut), target), Exception) << cut;
    }

    // A header whose length promises more than the file holds.
    QByteArray wrongLength = data;
    // These are the two low bytes of the length at offset 12, so the header now promises 65535
    // bytes, far more than follow.
    wrongLength[12] = char(0xFF);
    wrongLength[13] = char(0xFF);
    TProbe target;
    EXPECT_THROW(ReadProbe(wrongLength, target), EReadError);

    // A long-string length field far beyond the data.
    QByteArray hugeString = data;
    // Finds the long-form marker 12 followed by the length 300, which is 0x012C and so stands as
    // 2c 01 00 00. This can only be the text of 300 characters set above.
    const qsizetype textAt =
        hugeString.indexOf(QByteArray(1, 12) + QByteArray::fromHex("2c010000"));
    ASSERT_GT(textAt, 0);
    // The length becomes 0x7FFFFFFF, the largest positive 32-bit value. The reader must raise its
    // own error here instead of trying to provide that much text.
    hugeString.replace(textAt + 1, 4, QByteArray::fromHex("ffffff7f"));
    TProbe target2;
    EXPECT_THROW(ReadProbe(hugeString, target2), EReadError);
}

TEST(Filer, RandomBytesNeverCrashTheReader)
{
    TProbe probe;
    probe.Number = 5;
    probe.Lines.Add(QStringLiteral("a"));
    static_cast<TProbeItem *>(probe.Items.Add())->Value = 1;
    const QByteArray valid = WriteProbe(probe);
    // A fixed seed gives the same bytes on every run, so a failing round can be repeated.
    QRandomGenerator random(20261214);
    for (int round = 0; round < 3000; ++round) {
        QByteArray data = valid;
        // Even rounds overwrite one to four bytes of a valid stream and so get deep into the
        // reader; odd rounds put up to 63 random bytes after a correct signature.
        if (round % 2 == 0) {
            const int flips = 1 + int(random.bounded(4));
            for (int i = 0; i < flips; ++i)
                data[int(random.bounded(data.size()))] = char(random.bounded(256));
        } else {
            data = QByteArray("TPF0");
            const int size = int(random.bounded(64));
            for (int i = 0; i < size; ++i)
                data.append(char(random.bounded(256)));
        }
        TProbe target;
        // An Exception is an acceptable outcome, and so is a read that succeeds. Any other type
        // escapes the catch and fails the test.
        try {
            ReadProbe(data, target,
                      [](TReader *, const QString &, bool &handled) { handled = true; });
        } catch (const Exception &) {
        }
    }
    SUCCEED();
}

TEST(Filer, DeepNestingIsRefused)
{
    // Built by hand up to a property value: the signature, the class name with its length, an
    // empty object name and the property name "Var".
    QByteArray data("TPF0");
    data.append(char(6)).append("TProbe");
    data.append(char(0));
    data.append(char(3)).append("Var");
    data.append(QByteArray(100000, char(1))); // lists inside lists
    TProbe target;
    // Each byte of 1 opens another list, and a reader that called itself for every one could run
    // out of stack. The refusal must raise even though the handler accepts every error.
    EXPECT_THROW(
        ReadProbe(data, target, [](TReader *, const QString &, bool &handled) { handled = true; }),
        EReadError);
}

// A file body far larger than the reader's piece: values cross the pieces'
// borders, one long text is larger than a piece, and a damaged item makes
// the reader step back to the start of a value read in an earlier piece.
TEST(Filer, LargeFilesAreReadPieceByPiece)
{
    TProbe probe;
    probe.Text = QString(100000, u'x');
    constexpr int ItemCount = 20000;
    for (int i = 0; i < ItemCount; ++i) {
        auto *item = static_cast<TProbeItem *>(probe.Items.Add());
        item->Caption = QStringLiteral("caption of item %1").arg(i);
        item->Value = i;
    }
    probe.Number = 77;
    QByteArray data = WriteProbe(probe, true);
    // Makes sure the data stays large enough to span many pieces if the items above are ever
    // changed.
    ASSERT_GT(data.size(), 500000);
    // One item's Value goes by an unknown name near the middle of the file.
    const qsizetype damaged = data.indexOf("Value", data.size() / 2);
    ASSERT_GT(damaged, 0);
    data.replace(damaged, 5, "Valux");
    data.append("after"); // what follows the body stays for the caller

    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("large.bin"));
    {
        // The inner block closes the file, which flushes it, before it is opened again for
        // reading.
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
    // Both ways of reading must give the same result, so they share these checks.
    const auto check = [&](const TProbe &copy, const QStringList &messages) {
        EXPECT_EQ(copy.Text, probe.Text);
        EXPECT_EQ(copy.Number, 77);
        ASSERT_EQ(copy.Items.Count(), ItemCount);
        int wrongValues = 0;
        for (int i = 0; i < ItemCount; ++i) {
            const auto *item = static_cast<TProbeItem *>(copy.Items.Items(i));
            EXPECT_EQ(item->Caption, QStringLiteral("caption of item %1").arg(i));
            // Counts mismatches because the index of the damaged item is not known here. Its Value
            // stays 0 while its index is far from 0, so exactly one item differs.
            wrongValues += item->Value != i;
        }
        EXPECT_EQ(wrongValues, 1);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(QStringLiteral("Property Valux does not exist")));
    };
    // Makes a handler that collects messages by reference, so the list passed in must outlive the
    // read.
    const auto lenient = [](QStringList &messages) {
        return [&messages](TReader *, const QString &message, bool &handled) {
            messages.append(message);
            handled = true;
        };
    };

    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TProbe fromStream;
    QStringList streamMessages;
    ReadComponentResource(&file, &fromStream, lenient(streamMessages));
    check(fromStream, streamMessages);
    // However far ahead the pieces were read, the file must be left directly behind the body, so
    // that the caller can go on from there.
    EXPECT_EQ(file.read(5), QByteArray("after"));

    TProbe fromFile;
    QStringList fileMessages;
    // The same file read by name, with the trailing "after" still in it, which must not count as
    // an error.
    ReadComponentFile(fileName, &fromFile, lenient(fileMessages));
    check(fromFile, fileMessages);

    // Cut short, the body raises the read error.
    {
        QFile cut(fileName);
        // ReadWrite keeps the contents; WriteOnly alone would empty the file on opening.
        ASSERT_TRUE(cut.open(QIODevice::ReadWrite));
        // The header stays whole and still promises the full length, so the end is reached in the
        // middle of the body.
        cut.resize(data.size() / 2);
    }
    TProbe truncated;
    EXPECT_THROW(ReadComponentFile(fileName, &truncated, {}), EReadError);
}
