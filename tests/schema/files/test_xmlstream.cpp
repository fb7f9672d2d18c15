#include "rtl/objects/classregistry.h"
#include "rtl/objects/collection.h"
#include "rtl/objects/component.h"
#include "rtl/objects/scopeexit.h"
#include "rtl/objects/stringlist.h"
#include "rtl/objects/typinfo.h"
#include "rtl/streams/fileio.h"
#include "rtl/streams/filer.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "schema/files/xmlstream.h"
#include "schema/files/xmltext.h"
#include "schema/files/xmltokenizer.h"
#include "schema/files/xmlvalues.h"
#include "schema/model/core/databaseschema.h"
#include "tests/support/errors.h"
#include "tests/support/hostilefiles.h"

#include <QBuffer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

namespace {

// ---------------------------------------------------------------------------
// Helpers

QByteArray ToXml(const QByteArray &Binary)
{
    QByteArray input = Binary;
    QBuffer in(&input);
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    ObjectBinaryToXml(&in, &out);
    return out.data();
}

QByteArray ToBinary(const QByteArray &Xml, bool WithHeader = false)
{
    QByteArray input = Xml;
    QBuffer in(&input);
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    XmlToObjectBinary(&in, &out, WithHeader);
    return out.data();
}

using TWrite = std::function<void(TWriter &)>;

// A stream whose root object of class C named N has the properties and
// children that the callbacks write.
QByteArray Stream(const TWrite &Properties, const TWrite &Children = nullptr)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        TWriter w(&buffer);
        w.WriteSignature();
        w.WriteStr(QStringLiteral("C"));
        w.WriteStr(QStringLiteral("N"));
        Properties(w);
        w.WriteListEnd();
        if (Children)
            Children(w);
        w.WriteListEnd();
    }
    return buffer.data();
}

// The XML of the root object C named N with the given property lines.
QByteArray Document(const QByteArray &PropertyLines)
{
    return "<object classname=\"C\" name=\"N\">\r\n  <properties>\r\n" + PropertyLines +
           "  </properties>\r\n</object>\r\n";
}

TExtendedBytes Extended(quint64 Mantissa, quint16 SignExponent)
{
    TExtendedBytes bytes;
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<unsigned char>(Mantissa >> (8 * i));
    bytes[8] = static_cast<unsigned char>(SignExponent & 0xFF);
    bytes[9] = static_cast<unsigned char>(SignExponent >> 8);
    return bytes;
}

// Writes an extended value byte for byte, as an older writer may have.
void WriteRawExtended(TWriter &W, QIODevice *Stream, const TExtendedBytes &Bytes)
{
    W.WriteValue(TValueType::vaExtended);
    W.FlushBuffer();
    Stream->write(reinterpret_cast<const char *>(Bytes.data()), 10);
}

TDateTime DateTime(int Y, int M, int D, int H, int N, int S, int Ms)
{
    return ComposeDateTime(EncodeDate(Y, M, D), EncodeTime(H, N, S, Ms));
}

// ---------------------------------------------------------------------------
// Components

class TXmlProbeItem : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER Caption)
    Q_PROPERTY(int Weight MEMBER Weight)
public:
    Q_INVOKABLE explicit TXmlProbeItem(TCollection *Collection = nullptr)
        : TCollectionItem(Collection)
    {}
    QString Caption;
    int Weight = 0;
};

class TXmlProbe : public TComponent
{
    Q_OBJECT
public:
    enum TXmlShape { xsRound, xsSquare, xsStar };
    Q_ENUM(TXmlShape)
    enum TXmlOption { xoBold = 0x1, xoItalic = 0x2, xoBoxed = 0x4 };
    Q_DECLARE_FLAGS(TXmlOptions, TXmlOption)
    Q_FLAG(TXmlOptions)

private:
    Q_PROPERTY(QString Text MEMBER Text)
    Q_PROPERTY(int Number MEMBER Number)
    Q_PROPERTY(bool Enabled MEMBER Enabled)
    Q_PROPERTY(TXmlShape Shape MEMBER Shape)
    Q_PROPERTY(TXmlOptions Options READ GetOptions WRITE SetOptions)
    Q_PROPERTY(double Ratio MEMBER Ratio)
    Q_PROPERTY(float Scale MEMBER Scale)
    Q_PROPERTY(double When MEMBER When)
    Q_PROPERTY(double Price MEMBER Price)
    Q_PROPERTY(qint64 Big MEMBER Big)
    Q_PROPERTY(TStrings *Lines READ GetLines WRITE SetLines)
    Q_PROPERTY(TCollection *Items READ GetItems WRITE SetItems)
    Q_CLASSINFO("default:Enabled", "True")
    Q_CLASSINFO("default:Shape", "xsRound")
    Q_CLASSINFO("default:Options", "[]")
    Q_CLASSINFO("default:Ratio", "0")
    Q_CLASSINFO("default:Scale", "0")
    Q_CLASSINFO("default:When", "0")
    Q_CLASSINFO("default:Price", "0")
    Q_CLASSINFO("default:Big", "0")
    Q_CLASSINFO("float:When", "date")
    Q_CLASSINFO("float:Price", "currency")

public:
    Q_INVOKABLE explicit TXmlProbe(TComponent *AOwner = nullptr)
        : TComponent(AOwner), Items(&TXmlProbeItem::staticMetaObject)
    {}

    TStrings *GetLines() { return &Lines; }
    void SetLines(TStrings *Value) { Lines.Assign(Value); }
    TCollection *GetItems() { return &Items; }
    void SetItems(TCollection *Value) { Items.Assign(Value); }
    TXmlOptions GetOptions() const { return Options; }
    void SetOptions(TXmlOptions Value) { Options = Value; }

    void GetChildren(const std::function<void(TComponent *)> &Proc, TComponent *) override
    {
        for (int i = 0; i < ComponentCount(); ++i)
            Proc(Components(i));
    }
    void DefineProperties(TFiler *Filer) override
    {
        TComponent::DefineProperties(Filer);
        Filer->DefineProperty(
            QStringLiteral("Secret"), [this](TReader *R) { Secret = R->ReadString(); },
            [this](TWriter *W) { W->WriteString(Secret); }, !Secret.isEmpty());
    }

    QString Text;
    int Number = 0;
    bool Enabled = true;
    TXmlShape Shape = xsRound;
    TXmlOptions Options;
    double Ratio = 0;
    float Scale = 0;
    double When = 0;
    double Price = 0;
    qint64 Big = 0;
    TStringList Lines;
    TCollection Items;
    QString Secret;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TXmlProbe::TXmlOptions)

void FillProbe(TXmlProbe &P)
{
    P.SetName(QStringLiteral("Probe"));
    P.Text = QStringLiteral("Tom & Jerry <3  \u00e9\u20ac ");
    P.Number = -40000;
    P.Enabled = false;
    P.Shape = TXmlProbe::xsStar;
    P.Options = TXmlProbe::xoBold | TXmlProbe::xoBoxed;
    P.Ratio = 0.1 + 0.2;
    P.Scale = 0.1f;
    P.When = DateTime(2024, 2, 29, 23, 59, 58, 7);
    P.Price = 1234.5678;
    P.Big = -(qint64(1) << 40);
    P.Lines.Add(QStringLiteral("first"));
    P.Lines.Add(QStringLiteral("  indented"));
    auto *item = static_cast<TXmlProbeItem *>(P.Items.Add());
    item->Caption = QStringLiteral("one");
    item->Weight = 7;
    P.Items.Add();
    P.Secret = QStringLiteral("hidden");
    auto *child = new TXmlProbe(&P);
    child->SetName(QStringLiteral("Child"));
    child->Number = 3;
}

void ExpectSameProbe(TXmlProbe &A, TXmlProbe &B)
{
    EXPECT_EQ(A.GetName(), B.GetName());
    EXPECT_EQ(A.Text, B.Text);
    EXPECT_EQ(A.Number, B.Number);
    EXPECT_EQ(A.Enabled, B.Enabled);
    EXPECT_EQ(A.Shape, B.Shape);
    EXPECT_EQ(A.Options, B.Options);
    EXPECT_EQ(A.Ratio, B.Ratio);
    EXPECT_EQ(A.Scale, B.Scale);
    EXPECT_EQ(A.When, B.When);
    EXPECT_EQ(A.Price, B.Price);
    EXPECT_EQ(A.Big, B.Big);
    EXPECT_EQ(A.Lines.Text(), B.Lines.Text());
    ASSERT_EQ(A.Items.Count(), B.Items.Count());
    for (int i = 0; i < A.Items.Count(); ++i) {
        EXPECT_EQ(static_cast<TXmlProbeItem *>(A.Items.Items(i))->Caption,
                  static_cast<TXmlProbeItem *>(B.Items.Items(i))->Caption);
        EXPECT_EQ(static_cast<TXmlProbeItem *>(A.Items.Items(i))->Weight,
                  static_cast<TXmlProbeItem *>(B.Items.Items(i))->Weight);
    }
    EXPECT_EQ(A.Secret, B.Secret);
    ASSERT_EQ(A.ComponentCount(), B.ComponentCount());
    for (int i = 0; i < A.ComponentCount(); ++i) {
        EXPECT_EQ(A.Components(i)->GetName(), B.Components(i)->GetName());
        EXPECT_EQ(static_cast<TXmlProbe *>(A.Components(i))->Number,
                  static_cast<TXmlProbe *>(B.Components(i))->Number);
    }
}

// ---------------------------------------------------------------------------
// A stream with every value type, in every form that the writer produces

QByteArray EveryValueStream()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TWriter w(&buffer);
    const auto prop = [&w](const char *Name) { w.WritePropName(QString::fromLatin1(Name)); };
    w.WriteSignature();
    w.WritePrefix(ffInherited | ffChildPos, 3);
    w.WriteStr(QStringLiteral("TRoot"));
    w.WriteStr(QString());

    // Integers of every width, and their limits.
    const qint64 integers[] = {0,
                               -1,
                               127,
                               -128,
                               128,
                               -129,
                               32767,
                               -32768,
                               32768,
                               -32769,
                               2147483647,
                               -2147483647 - 1,
                               2147483648LL,
                               -2147483649LL,
                               std::numeric_limits<qint64>::max(),
                               std::numeric_limits<qint64>::min()};
    int n = 0;
    for (qint64 v : integers) {
        w.WritePropName(QStringLiteral("Int%1").arg(n++));
        w.WriteInteger(v);
    }
    // Extended floats: doubles and values that need all 80 bits.
    const double doubles[] = {0.0,
                              -0.0,
                              0.1,
                              1.0 / 3.0,
                              0.1 + 0.2,
                              -2.5e-3,
                              1e-20,
                              123456789012345678.0,
                              1e300,
                              -1e-310, // a denormal double
                              std::numeric_limits<double>::max(),
                              HUGE_VAL,
                              -HUGE_VAL,
                              std::numeric_limits<double>::quiet_NaN()};
    for (double v : doubles) {
        w.WritePropName(QStringLiteral("Float%1").arg(n++));
        w.WriteFloat(v);
    }
    const TExtendedBytes extendeds[] = {
        Extended(0xCCCCCCCCCCCCCCCDULL, 0x3FFB), // 0.1 in full precision
        Extended(0xAAAAAAAAAAAAAAABULL, 0xBFFD), // -1/3
        Extended(0x8000000000000001ULL, 0x3FFF), // 1 + 2^-63
        Extended(0xFFFFFFFFFFFFFFFFULL, 0x7FFE), // the largest extended
        Extended(0x8000000000000000ULL, 0x0001), // the smallest normal extended
        Extended(0x0000000000000001ULL, 0x0000), // the smallest denormal
        Extended(0x0000000000000000ULL, 0x8000), // -0
    };
    for (const TExtendedBytes &v : extendeds) {
        w.WritePropName(QStringLiteral("Float%1").arg(n++));
        WriteRawExtended(w, &buffer, v);
    }
    for (float v : {0.0f, -0.0f, 0.1f, -1.5f, 3.4028235e38f, 1e-45f, 16777217.0f, HUGE_VALF}) {
        w.WritePropName(QStringLiteral("Single%1").arg(n++));
        w.WriteSingle(v);
    }
    for (qint64 v :
         {qint64(0), qint64(125000), qint64(-123456), qint64(1), qint64(1234567890123456),
          std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()}) {
        w.WritePropName(QStringLiteral("Currency%1").arg(n++));
        w.WriteCurrency(v);
    }
    for (double v : {0.0, EncodeDate(2020, 1, 2), DateTime(2020, 1, 2, 12, 30, 45, 500),
                     DateTime(1899, 12, 29, 6, 0, 0, 0), 45678.123456789, -0.5, 1e7, -1e6}) {
        w.WritePropName(QStringLiteral("Date%1").arg(n++));
        w.WriteDate(v);
    }
    // Texts: short, long and UTF-8 strings, wide strings.
    const QString texts[] = {QString(),
                             QStringLiteral("plain"),
                             QStringLiteral("a<b & c > d \"quoted\" 'single'"),
                             QStringLiteral(" leading, trailing "),
                             QStringLiteral("two  blanks   three"),
                             QStringLiteral("line\r\nbreak\ttab\x01"),
                             QString(300, u'x'),
                             QStringLiteral("\u00e9t\u00e9 \u20ac \u540d\u524d \U0001F600"),
                             QStringLiteral("&#65; &amp; &"),
                             QString(200, u'\u00fc')};
    for (const QString &v : texts) {
        w.WritePropName(QStringLiteral("Str%1").arg(n++));
        w.WriteString(v);
    }
    for (const QString &v : {QStringLiteral("wide \u00e9"), QString(),
                             QString(QChar(0xD800)) + QStringLiteral(" x  ")}) {
        w.WritePropName(QStringLiteral("Wide%1").arg(n++));
        w.WriteWideString(v);
    }
    // Identifiers and the words with value types of their own.
    for (const char *v :
         {"alClient", "False", "True", "nil", "Null", "Form1.Button", "Odd<&Ident "}) {
        w.WritePropName(QStringLiteral("Ident%1").arg(n++));
        w.WriteIdent(QString::fromLatin1(v));
    }
    // Binary data of several lengths around the 32-byte line.
    for (int length : {0, 1, 10, 31, 32, 33, 64, 100}) {
        QByteArray data(length, Qt::Uninitialized);
        for (int i = 0; i < length; ++i)
            data[i] = char(i * 37 + 11);
        w.WritePropName(QStringLiteral("Binary%1").arg(n++));
        w.WriteBinary(data);
    }
    prop("EmptySet");
    w.WriteSet({});
    prop("Set");
    w.WriteSet({QStringLiteral("fsBold"), QStringLiteral("fsItalic"), QStringLiteral("x<y&z")});
    // Lists with nested lists, and a string list as a nested property.
    prop("List");
    w.WriteListBegin();
    w.WriteInteger(1);
    w.WriteString(QStringLiteral("two"));
    w.WriteListBegin();
    w.WriteFloat(3.5);
    w.WriteListBegin();
    w.WriteListEnd();
    w.WriteSet({QStringLiteral("x")});
    w.WriteListEnd();
    w.WriteIdent(QStringLiteral("nil"));
    w.WriteListEnd();
    prop("Props.Strings");
    w.WriteListBegin();
    w.WriteString(QStringLiteral("Name=Value"));
    w.WriteString(QStringLiteral("\u00dcml=\u00e4ut"));
    w.WriteListEnd();
    // Collections: empty, items with and without order, a nested collection.
    prop("Empty");
    w.WriteValue(TValueType::vaCollection);
    w.WriteListEnd();
    prop("Items");
    w.WriteValue(TValueType::vaCollection);
    w.WriteInteger(5);
    w.WriteListBegin();
    w.WritePropName(QStringLiteral("Caption"));
    w.WriteString(QStringLiteral("first"));
    w.WritePropName(QStringLiteral("Fields"));
    w.WriteValue(TValueType::vaCollection);
    w.WriteListBegin();
    w.WritePropName(QStringLiteral("Size"));
    w.WriteInteger(300);
    w.WriteListEnd();
    w.WriteListEnd();
    w.WriteListEnd();
    w.WriteInteger(-200);
    w.WriteListBegin();
    w.WriteListEnd();
    w.WriteListBegin();
    w.WritePropName(QStringLiteral("Flag"));
    w.WriteBoolean(true);
    w.WriteListEnd();
    w.WriteListEnd();
    // Defined properties after the published ones.
    prop("ItemID");
    w.WriteInteger(42);
    prop("Data");
    w.WriteBinary(QByteArray("\x00\xff", 2));
    w.WriteListEnd();

    // Children: inline, with a child position, unnamed, nested.
    w.WritePrefix(ffInline, 0);
    w.WriteStr(QStringLiteral("TPage"));
    w.WriteStr(QStringLiteral("Page1"));
    prop("Caption");
    w.WriteString(QStringLiteral("One"));
    w.WriteListEnd();
    w.WritePrefix(ffChildPos, 0);
    w.WriteStr(QStringLiteral("TShape"));
    w.WriteStr(QString());
    w.WriteListEnd();
    w.WriteListEnd();
    w.WriteListEnd();
    w.WriteStr(QStringLiteral("TPage"));
    w.WriteStr(QStringLiteral("Page2"));
    w.WriteListEnd();
    w.WriteListEnd();
    w.WriteListEnd();
    w.FlushBuffer();
    return buffer.data();
}

// Sets every stored property of Object, and of two new items in each of its
// collections, to some value other than its default; setters that refuse a
// value are skipped.
void FillProperties(QObject *Object, int &Counter, int Depth)
{
    for (const TPropInfo *info : GetPropList(Object->metaObject())) {
        if (info->NeverStored)
            continue;
        ++Counter;
        try {
            switch (info->Kind) {
            case TTypeKind::tkInteger:
                if (info->Writable)
                    SetOrdProp(Object, *info, 1000 + Counter);
                break;
            case TTypeKind::tkInt64:
                if (info->Writable)
                    SetInt64Prop(Object, *info, 5000000000LL + Counter);
                break;
            case TTypeKind::tkEnumeration:
                if (!info->Writable)
                    break;
                if (info->IsBoolean) {
                    SetOrdProp(Object, *info, GetOrdProp(Object, *info) ? 0 : 1);
                } else {
                    const QStringList names = GetEnumNames(*info);
                    SetOrdProp(Object, *info,
                               GetEnumValue(*info, names.at(Counter % names.size())));
                }
                break;
            case TTypeKind::tkSet:
                if (info->Writable)
                    SetOrdProp(Object, *info, StringToSet(*info, GetEnumNames(*info).join(u',')));
                break;
            case TTypeKind::tkFloat:
                if (info->Writable)
                    SetFloatProp(Object, *info, 1.25 + Counter / 7.0);
                break;
            case TTypeKind::tkString:
            case TTypeKind::tkLString:
            case TTypeKind::tkWString:
                if (info->Writable)
                    SetStrProp(
                        Object, *info,
                        QStringLiteral("%1_%2 \u00e9\u20ac <&>  x ").arg(info->Name).arg(Counter));
                break;
            case TTypeKind::tkClass: {
                QObject *value = GetObjectProp(Object, *info);
                if (auto *list = qobject_cast<TStrings *>(value)) {
                    list->Add(QStringLiteral("Key%1=Value \u00e4 %1").arg(Counter));
                } else if (auto *collection = qobject_cast<TCollection *>(value)) {
                    if (Depth < 3)
                        for (int i = 0; i < 2; ++i)
                            FillProperties(collection->Add(), Counter, Depth + 1);
                }
                break;
            }
            default:
                break;
            }
        } catch (const Exception &) {
        }
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Text routines

TEST(XmlText, EncodeWritesReferencesWhereTheRuleSays)
{
    const struct
    {
        QString Text;
        QString Encoded;
        QString WideEncoded;
    } cases[] = {
        {QString(), QString(), QString()},
        {QStringLiteral("a<b"), QStringLiteral("a&#60;b"), QStringLiteral("a&#60;b")},
        {QStringLiteral("a&b"), QStringLiteral("a&#38;b"), QStringLiteral("a&#38;b")},
        {QStringLiteral("x > y \"q\" 'r'"), QStringLiteral("x > y \"q\" 'r'"),
         QStringLiteral("x > y \"q\" 'r'")},
        {QStringLiteral(" a"), QStringLiteral(" a"), QStringLiteral(" a")},
        {QStringLiteral("a "), QStringLiteral("a&#32;"), QStringLiteral("a&#32;")},
        {QStringLiteral("a  b"), QStringLiteral("a&#32; b"), QStringLiteral("a&#32; b")},
        {QStringLiteral("   "), QStringLiteral("&#32;&#32;&#32;"),
         QStringLiteral("&#32;&#32;&#32;")},
        {QStringLiteral("t\tr\r\n"), QStringLiteral("t&#9;r&#13;&#10;"),
         QStringLiteral("t&#9;r&#13;&#10;")},
        {QStringLiteral("\x7f\u0080\u00e9\u20ac"), QStringLiteral("\x7f&#128;&#233;&#8364;"),
         QStringLiteral("\x7f&#128;&#233;&#8364;")},
        {QStringLiteral("\U0001F600"), QStringLiteral("&#128512;"),
         QStringLiteral("&#55357;&#56832;")},
        {QString(QChar(0xDC00)), QStringLiteral("&#56320;"), QStringLiteral("&#56320;")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(EncodeXmlText(c.Text), c.Encoded) << qPrintable(c.Text);
        EXPECT_EQ(EncodeXmlWideText(c.Text), c.WideEncoded) << qPrintable(c.Text);
        EXPECT_EQ(DecodeXmlText(c.Encoded), c.Text);
        EXPECT_EQ(DecodeXmlWideText(c.WideEncoded), c.Text);
    }
}

TEST(XmlText, DecodeReadsNumericAndNamedReferences)
{
    const TXmlEntityNames names{{QStringLiteral("amp"), U'&'},
                                {QStringLiteral("nbsp"), 0xA0},
                                {QStringLiteral("smile"), 0x1F600}};
    const struct
    {
        QString Text;
        bool WithNames;
        QString Decoded;
    } cases[] = {
        {QStringLiteral("&#65;"), false, QStringLiteral("A")},
        {QStringLiteral("&#65"), false, QStringLiteral("A")},
        {QStringLiteral("&#0065;B"), false, QStringLiteral("AB")},
        {QStringLiteral("&#x41;&#X61;"), false, QStringLiteral("Aa")},
        // Codes above 255 are the characters themselves.
        {QStringLiteral("&#8364;"), false, QStringLiteral("\u20ac")},
        {QStringLiteral("&#128512;"), false, QStringLiteral("\U0001F600")},
        {QStringLiteral("&#1114111;"), false, QStringLiteral("\U0010FFFF")},
        // What does not decode keeps its ampersand; reading resumes after it.
        {QStringLiteral("&#1114112;"), false, QStringLiteral("&#1114112;")},
        {QStringLiteral("&#99999999999999999999999;"), false,
         QStringLiteral("&#99999999999999999999999;")},
        {QStringLiteral("&#;"), false, QStringLiteral("&#;")},
        {QStringLiteral("&#12a;"), false, QStringLiteral("&#12a;")},
        {QStringLiteral("&#-5;"), false, QStringLiteral("&#-5;")},
        {QStringLiteral("&#x;"), false, QStringLiteral("&#x;")},
        {QStringLiteral("a&"), false, QStringLiteral("a&")},
        {QStringLiteral("& b"), false, QStringLiteral("& b")},
        {QStringLiteral("&&#65;"), false, QStringLiteral("&A")},
        {QStringLiteral("&amp;"), false, QStringLiteral("&amp;")},
        {QStringLiteral("&amp;x"), true, QStringLiteral("&x")},
        {QStringLiteral("&nbsp;&smile;"), true, QStringLiteral("\u00a0\U0001F600")},
        {QStringLiteral("&AMP;"), true, QStringLiteral("&AMP;")},
        {QStringLiteral("&unknown;"), true, QStringLiteral("&unknown;")},
        {QStringLiteral("&amp"), true, QStringLiteral("&")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DecodeXmlText(c.Text, c.WithNames ? &names : nullptr), c.Decoded)
            << qPrintable(c.Text);
}

TEST(XmlText, SmallTextRoutines)
{
    const struct
    {
        QString Text;
        QString Cleaned;
    } spaces[] = {
        {QStringLiteral("  a   b  "), QStringLiteral("a b ")},
        {QStringLiteral("a\r\nb"), QStringLiteral("a b")},
        {QStringLiteral("a\tb\x01"), QStringLiteral("ab")},
        {QStringLiteral("\r \r x"), QStringLiteral("x")},
        {QString(), QString()},
    };
    for (const auto &c : spaces)
        EXPECT_EQ(RemoveExtraSpaces(c.Text), c.Cleaned) << qPrintable(c.Text);

    EXPECT_EQ(ReplaceHardSpaces(QStringLiteral("a\x1f"
                                               "b\x1f")),
              QStringLiteral("a b "));

    const QString style = QStringLiteral("font-size: 12; color:red");
    qsizetype pos = 0;
    EXPECT_EQ(ExtractUntilChars(style, u":;", pos), QStringLiteral("font-size"));
    EXPECT_EQ(pos, 9);
    ++pos;
    EXPECT_EQ(ExtractUntilChars(style, u";", pos), QStringLiteral(" 12"));
    EXPECT_EQ(pos, 13);
    ++pos;
    EXPECT_EQ(ExtractUntilChars(style, u":", pos), QStringLiteral(" color"));
    ++pos;
    EXPECT_EQ(ExtractUntilChars(style, u";", pos), QStringLiteral("red"));
    EXPECT_EQ(pos, style.size());
    EXPECT_EQ(ExtractUntilChars(style, u";", pos), QString());
    EXPECT_EQ(pos, style.size());
}

// ---------------------------------------------------------------------------
// Tokenizer

namespace {

QStringList Tokens(const QString &Text, QList<qsizetype> *Positions = nullptr)
{
    QStringList tokens;
    ParseXmlText(Text, [&](qsizetype Position, TXmlTokenKind Kind, const QString &Token,
                           const QString &Value, bool &) {
        tokens.append(Kind == xtAttribute ? QStringLiteral("%1 %2=%3").arg(Kind).arg(Token, Value)
                                          : QStringLiteral("%1 %2").arg(Kind).arg(Token));
        if (Positions)
            Positions->append(Position);
    });
    return tokens;
}

class TRecordingParser : public TDovCustomXmlParser
{
public:
    QStringList Tags;
    QString StopAt;

protected:
    void HandleToken(qsizetype, TXmlTokenKind Kind, const QString &Text, const QString &,
                     bool &Stop) override
    {
        if (Kind == xtTagOpen)
            Tags.append(Text);
        Stop = Text == StopAt;
    }
};

TEST(XmlStream, OnlyARegularFileUpToTheLimitIsRead)
{
    QTemporaryDir dir;
    for (const auto &[name, reason] :
         HostileFiles(dir, QStringLiteral("xml"), MaxDocumentFileSize)) {
        TDatabaseSchema schema;
        EXPECT_EQ(RaisedMessage<EFOpenError>([&schema, &file = name] {
                      ReadComponentFromXmlFile(file, &schema, nullptr);
                  }),
                  QStringLiteral("Cannot open file \"%1\". %2").arg(name, reason));
    }
}

} // namespace

TEST(XmlTokenizer, ReportsTheTokensOfEachConstruct)
{
    const struct
    {
        QString Xml;
        QStringList Tokens;
    } cases[] = {
        {QStringLiteral("<a x=\"1 2\" y=3>text</a>"),
         {"1 a", "3 x=1 2", "3 y=3", "4 a", "0 text", "2 a", "4 a"}},
        // A self-closing tag with the slash against the name keeps it in the name.
        {QStringLiteral("<br/>"), {"1 br/", "4 br/", "2 br/"}},
        {QStringLiteral("<br />"), {"1 br", "3 /=", "4 br", "2 br"}},
        {QStringLiteral("<!-- note --><b>"), {"5 -- note -->", "1 b", "4 b"}},
        {QStringLiteral("<!---->x"), {"5 ---->", "0 x"}},
        {QStringLiteral("<!-- open"), {"5 -- open"}},
        // Character data on one line is kept exactly.
        {QStringLiteral("<s>  a  b  </s>"), {"1 s", "4 s", "0   a  b  ", "2 s", "4 s"}},
        // A line break and its indentation read as one blank; data that
        // starts or ends with a line break loses the blanks there.
        {QStringLiteral("<s>\r\n    a\r\n  </s>"), {"1 s", "4 s", "0 a", "2 s", "4 s"}},
        {QStringLiteral("<s>a  \r\n   b</s>"), {"1 s", "4 s", "0 a   b", "2 s", "4 s"}},
        {QStringLiteral("<p>\r\n  <q>"), {"1 p", "4 p", "1 q", "4 q"}},
        {QStringLiteral("<a\tb=1\nc=\"x\ty\">"), {"1 a", "3 b=1", "3 c=x y", "4 a"}},
        {QStringLiteral("<a b = \"v\" c>"), {"1 a", "3 b=v", "3 c=", "4 a"}},
        {QStringLiteral("<a =b == c=>"), {"1 a", "3 b=", "3 c=", "4 a"}},
        {QStringLiteral("<a \"\"=x>"), {"1 a", "4 a"}},
        {QStringLiteral("</a junk x=\"1\">"), {"2 a", "4 a"}},
        {QStringLiteral("<>"), {"1 ", "4 "}},
        {QStringLiteral("a > b"), {"0 a > b"}},
        // Cut-off input reports what it has.
        {QStringLiteral("<a x=\"1"), {"1 a", "3 x=1"}},
        {QStringLiteral("<a"), {"1 a"}},
        {QStringLiteral("x<"), {"0 x", "1 "}},
        // A character 0 ends the input.
        {QStringLiteral("ab") + QChar(0) + QStringLiteral("<c>"), {"0 ab"}},
        {QString(), {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Tokens(c.Xml), c.Tokens) << qPrintable(c.Xml);
}

TEST(XmlTokenizer, PositionsAreOffsetsOfTheCurrentCharacter)
{
    QList<qsizetype> positions;
    EXPECT_EQ(Tokens(QStringLiteral("<a>x</a>"), &positions),
              QStringList({"1 a", "4 a", "0 x", "2 a", "4 a"}));
    EXPECT_EQ(positions, QList<qsizetype>({2, 2, 4, 7, 7}));
}

TEST(XmlTokenizer, StopEndsTheParseAtOnce)
{
    TRecordingParser parser;
    parser.StopAt = QStringLiteral("b");
    parser.ParseText(QStringLiteral("<a><b><c></c></b></a>"));
    EXPECT_EQ(parser.Tags, QStringList({"a", "b"}));

    TRecordingParser all;
    all.ParseText(QStringLiteral("<a><b x=\"1\"/><c>"));
    EXPECT_EQ(all.Tags, QStringList({"a", "b", "c"}));
}

TEST(XmlTokenizer, StreamsAreDecodedAndReadFromTheirPosition)
{
    const struct
    {
        QByteArray Bytes;
        QString Text;
    } cases[] = {
        {QByteArray("skip<t>caf\xc3\xa9</t>"), QStringLiteral("caf\u00e9")},
        {QByteArray("skip<t>caf\xe9 \x80</t>"), QStringLiteral("caf\u00e9 \u20ac")},
    };
    for (const auto &c : cases) {
        QByteArray bytes = c.Bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        buffer.seek(4);
        QStringList tokens;
        ParseXmlStream(&buffer,
                       [&](qsizetype, TXmlTokenKind Kind, const QString &Text, const QString &,
                           bool &) { tokens.append(QStringLiteral("%1 %2").arg(Kind).arg(Text)); });
        EXPECT_EQ(tokens, QStringList({"1 t", "4 t", "0 " + c.Text, "2 t", "4 t"}));
    }
}

// ---------------------------------------------------------------------------
// Writing XML

TEST(XmlWriter, EachValueTypeHasItsLine)
{
    QByteArray data40(40, Qt::Uninitialized);
    for (int i = 0; i < 40; ++i)
        data40[i] = char(i);
    const struct
    {
        const char *What;
        TWrite Write;
        QByteArray Lines;
    } cases[] = {
        {"int8", [](TWriter &w) { w.WriteInteger(5); }, "    <int name=\"P\">5</int>\r\n"},
        {"int16", [](TWriter &w) { w.WriteInteger(-300); }, "    <int name=\"P\">-300</int>\r\n"},
        {"int32", [](TWriter &w) { w.WriteInteger(100000); },
         "    <int name=\"P\">100000</int>\r\n"},
        {"int64", [](TWriter &w) { w.WriteInteger(5000000000LL); },
         "    <int64 name=\"P\">5000000000</int64>\r\n"},
        {"extended", [](TWriter &w) { w.WriteFloat(1.5); },
         "    <float name=\"P\">1.500000000000000000</float>\r\n"},
        {"extended 0.1", [](TWriter &w) { w.WriteFloat(-0.1); },
         "    <float name=\"P\">-0.100000000000000000</float>\r\n"},
        {"extended big", [](TWriter &w) { w.WriteFloat(1e20); },
         "    <float name=\"P\">1.000000000000000E+20</float>\r\n"},
        {"single", [](TWriter &w) { w.WriteSingle(0.5f); },
         "    <single name=\"P\">0.5</single>\r\n"},
        {"single 0.1", [](TWriter &w) { w.WriteSingle(0.1f); },
         "    <single name=\"P\">0.100000001490116</single>\r\n"},
        {"currency", [](TWriter &w) { w.WriteCurrency(125000); },
         "    <currency name=\"P\">12.5</currency>\r\n"},
        {"date", [](TWriter &w) { w.WriteDate(EncodeDate(2020, 1, 2)); },
         "    <date name=\"P\">01/02/2020</date>\r\n"},
        {"date and time", [](TWriter &w) { w.WriteDate(DateTime(2020, 1, 2, 12, 30, 45, 500)); },
         "    <date name=\"P\">01/02/2020 12:30:45:500</date>\r\n"},
        {"date and small time", [](TWriter &w) { w.WriteDate(DateTime(1999, 12, 31, 1, 2, 3, 4)); },
         "    <date name=\"P\">12/31/1999 01:02:03:4</date>\r\n"},
        {"string", [](TWriter &w) { w.WriteString(QStringLiteral("a<b & c ")); },
         "    <str name=\"P\">a&#60;b &#38; c&#32;</str>\r\n"},
        {"long string", [](TWriter &w) { w.WriteString(QString(300, u'x')); },
         "    <str name=\"P\">" + QByteArray(300, 'x') + "</str>\r\n"},
        {"UTF-8 string", [](TWriter &w) { w.WriteString(QStringLiteral("\u00e9\u20ac")); },
         "    <str name=\"P\">&#233;&#8364;</str>\r\n"},
        {"wide string", [](TWriter &w) { w.WriteWideString(QStringLiteral("\u00e9\U0001F600")); },
         "    <wstr name=\"P\">&#233;&#55357;&#56832;</wstr>\r\n"},
        {"identifier", [](TWriter &w) { w.WriteIdent(QStringLiteral("alClient")); },
         "    <ident name=\"P\">alClient</ident>\r\n"},
        {"false", [](TWriter &w) { w.WriteBoolean(false); },
         "    <bool name=\"P\">False</bool>\r\n"},
        {"true", [](TWriter &w) { w.WriteBoolean(true); }, "    <bool name=\"P\">True</bool>\r\n"},
        {"nil", [](TWriter &w) { w.WriteValue(TValueType::vaNil); },
         "    <ident name=\"P\">nil</ident>\r\n"},
        {"null", [](TWriter &w) { w.WriteValue(TValueType::vaNull); },
         "    <ident name=\"P\">Null</ident>\r\n"},
        {"binary inline", [](TWriter &w) { w.WriteBinary(QByteArray("\x00\x01\xab\xff", 4)); },
         "    <binary name=\"P\">0001ABFF</binary>\r\n"},
        {"binary on lines", [&data40](TWriter &w) { w.WriteBinary(data40); },
         "    <binary name=\"P\">\r\n      " + data40.left(32).toHex().toUpper() + "\r\n      " +
             data40.mid(32).toHex().toUpper() + "</binary>\r\n"},
        {"binary empty", [](TWriter &w) { w.WriteBinary(QByteArray()); },
         "    <binary name=\"P\"></binary>\r\n"},
        {"set",
         [](TWriter &w) {
             w.WriteSet({QStringLiteral("fsBold"), QStringLiteral("fsItalic")});
         },
         "    <set name=\"P\">\r\n      <si>fsBold</si>\r\n      <si>fsItalic</si>\r\n    "
         "</set>\r\n"},
        {"empty set", [](TWriter &w) { w.WriteSet({}); }, "    <set name=\"P\"></set>\r\n"},
        {"list",
         [](TWriter &w) {
             w.WriteListBegin();
             w.WriteInteger(1);
             w.WriteString(QStringLiteral("x"));
             w.WriteListBegin();
             w.WriteListEnd();
             w.WriteListEnd();
         },
         "    <list name=\"P\">\r\n      <int>1</int>\r\n      <str>x</str>\r\n      <list>\r\n"
         "      </list>\r\n    </list>\r\n"},
        {"collection",
         [](TWriter &w) {
             w.WriteValue(TValueType::vaCollection);
             w.WriteInteger(3);
             w.WriteListBegin();
             w.WritePropName(QStringLiteral("Caption"));
             w.WriteString(QStringLiteral("a"));
             w.WriteListEnd();
             w.WriteListBegin();
             w.WriteListEnd();
             w.WriteListEnd();
         },
         "    <collection name=\"P\">\r\n      <item idx=\"3\">\r\n        <str "
         "name=\"Caption\">a</str>\r\n      </item>\r\n      <item>\r\n      </item>\r\n    "
         "</collection>\r\n"},
        {"empty collection",
         [](TWriter &w) {
             w.WriteValue(TValueType::vaCollection);
             w.WriteListEnd();
         },
         "    <collection name=\"P\"></collection>\r\n"},
    };
    for (const auto &c : cases) {
        const QByteArray stream = Stream([&c](TWriter &w) {
            w.WritePropName(QStringLiteral("P"));
            c.Write(w);
        });
        const QByteArray xml = ToXml(stream);
        EXPECT_EQ(xml, Document(c.Lines)) << c.What;
        EXPECT_EQ(ToBinary(xml).toHex(), stream.toHex()) << c.What;
    }
}

TEST(XmlWriter, ObjectLinesCarryFlagsNamesAndChildren)
{
    // A component C named N with one string property P holding a<b.
    const QByteArray simple = Stream([](TWriter &w) {
        w.WritePropName(QStringLiteral("P"));
        w.WriteString(QStringLiteral("a<b"));
    });
    EXPECT_EQ(ToXml(simple), QByteArray("<object classname=\"C\" name=\"N\">\r\n"
                                        "  <properties>\r\n"
                                        "    <str name=\"P\">a&#60;b</str>\r\n"
                                        "  </properties>\r\n"
                                        "</object>\r\n"));

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        TWriter w(&buffer);
        w.WriteSignature();
        w.WritePrefix(ffInherited | ffChildPos, 2);
        w.WriteStr(QStringLiteral("TForm"));
        w.WriteStr(QString());
        w.WriteListEnd();
        w.WritePrefix(ffInline, 0);
        w.WriteStr(QStringLiteral("TFrame"));
        w.WriteStr(QStringLiteral("F"));
        w.WritePropName(QStringLiteral("X"));
        w.WriteInteger(1);
        w.WriteListEnd();
        w.WriteStr(QStringLiteral("TLabel"));
        w.WriteStr(QStringLiteral("L"));
        w.WriteListEnd();
        w.WriteListEnd();
        w.WriteListEnd();
        w.WriteListEnd();
    }
    EXPECT_EQ(ToXml(buffer.data()),
              QByteArray("<object flag=\"inherited\" classname=\"TForm\" childpos=\"2\">\r\n"
                         "  <properties>\r\n"
                         "  </properties>\r\n"
                         "  <object flag=\"inline\" classname=\"TFrame\" name=\"F\">\r\n"
                         "    <properties>\r\n"
                         "      <int name=\"X\">1</int>\r\n"
                         "    </properties>\r\n"
                         "    <object classname=\"TLabel\" name=\"L\">\r\n"
                         "      <properties>\r\n"
                         "      </properties>\r\n"
                         "    </object>\r\n"
                         "  </object>\r\n"
                         "</object>\r\n"));
}

TEST(XmlWriter, OutputIsSevenBitAndTheInputIsLeftAfterTheStream)
{
    const QByteArray stream = EveryValueStream();
    const QByteArray xml = ToXml(stream);
    for (char c : xml)
        ASSERT_TRUE(static_cast<unsigned char>(c) < 128);
    EXPECT_EQ(xml.count("\r\n"), xml.count('\n'));

    QByteArray input = stream + "tail";
    QBuffer in(&input);
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    ObjectBinaryToXml(&in, &out);
    EXPECT_EQ(in.pos(), stream.size());
    EXPECT_EQ(out.data(), xml);
}

// ---------------------------------------------------------------------------
// Round trips

TEST(XmlRoundTrip, EveryValueTypeKeepsItsBytes)
{
    const QByteArray stream = EveryValueStream();
    const QByteArray xml = ToXml(stream);
    EXPECT_EQ(ToBinary(xml).toHex(), stream.toHex());
    // The XML of the converted stream is the same text again.
    EXPECT_EQ(ToXml(ToBinary(xml)), xml);
}

TEST(XmlRoundTrip, ValuesThatNeedTheExactFormsKeepTheirBits)
{
    const struct
    {
        const char *What;
        TWrite Write;
        const char *Text;
    } cases[] = {
        {"0.1 + 0.2", [](TWriter &w) { w.WriteFloat(0.1 + 0.2); }, "0.30000000000000004"},
        {"tiny", [](TWriter &w) { w.WriteFloat(1e-20); }, "1e-20"},
        {"minus zero", [](TWriter &w) { w.WriteFloat(-0.0); }, "-0"},
        {"single minus zero", [](TWriter &w) { w.WriteSingle(-0.0f); }, "-0"},
        {"big currency", [](TWriter &w) { w.WriteCurrency(std::numeric_limits<qint64>::max()); },
         "922337203685477.5807"},
        {"fine date", [](TWriter &w) { w.WriteDate(45678.123456789); }, "45678.123456789"},
        {"infinite", [](TWriter &w) { w.WriteFloat(HUGE_VAL); }, "INF"},
    };
    for (const auto &c : cases) {
        const QByteArray stream = Stream([&c](TWriter &w) {
            w.WritePropName(QStringLiteral("P"));
            c.Write(w);
        });
        const QByteArray xml = ToXml(stream);
        EXPECT_TRUE(xml.contains(QByteArray(">") + c.Text + "</")) << c.What << xml.constData();
        EXPECT_EQ(ToBinary(xml).toHex(), stream.toHex()) << c.What;
    }

    // An extended value that no double holds travels as a hexadecimal float.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        TWriter w(&buffer);
        w.WriteSignature();
        w.WriteStr(QStringLiteral("C"));
        w.WriteStr(QStringLiteral("N"));
        w.WritePropName(QStringLiteral("P"));
        WriteRawExtended(w, &buffer, Extended(0xCCCCCCCCCCCCCCCDULL, 0x3FFB));
        w.WriteListEnd();
        w.WriteListEnd();
    }
    const QByteArray xml = ToXml(buffer.data());
    EXPECT_EQ(xml, Document("    <float name=\"P\">0xCCCCCCCCCCCCCCCDp-67</float>\r\n"));
    EXPECT_EQ(ToBinary(xml).toHex(), buffer.data().toHex());
}

TEST(XmlRoundTrip, TextsWithBlanksAndOtherCharactersSurvive)
{
    const QString texts[] = {QStringLiteral("ends in a blank "),
                             QStringLiteral("two  blanks"),
                             QStringLiteral("  "),
                             QStringLiteral(" "),
                             QStringLiteral("\r\n\t"),
                             QStringLiteral("<tag attr=\"v\">&amp;</tag>"),
                             QStringLiteral("caf\u00e9 \u20ac \U0001F600"),
                             QString(256, u'a')};
    for (const QString &text : texts) {
        const QByteArray stream = Stream([&text](TWriter &w) {
            w.WritePropName(QStringLiteral("P"));
            w.WriteString(text);
            w.WritePropName(QStringLiteral("W"));
            w.WriteWideString(text);
            w.WritePropName(QStringLiteral("L"));
            w.WriteListBegin();
            w.WriteString(text);
            w.WriteListEnd();
        });
        EXPECT_EQ(ToBinary(ToXml(stream)).toHex(), stream.toHex()) << qPrintable(text);
    }
}

TEST(XmlRoundTrip, SchemasKeepTheirBytes)
{
    TDatabaseSchema empty;
    TDatabaseSchema filled;
    filled.SetTargetDB(QStringLiteral("Firebird"));
    filled.SetDescription(QStringLiteral("Line one\r\nLine two  \u00e9 <&>"));
    filled.SetEncloseIdentifiersInQuotes(false);
    int counter = 0;
    FillProperties(&filled, counter, 0);

    for (TDatabaseSchema *schema : {&empty, &filled}) {
        const QByteArray data = schema->SaveToString();
        QByteArray copy = data;
        QBuffer in(&copy);
        in.open(QIODevice::ReadOnly);
        QString className;
        ASSERT_TRUE(ReadResourceHeader(&in, &className));
        EXPECT_EQ(className, QStringLiteral("TPERSISTENTDATABASESCHEMA"));
        QBuffer xml;
        xml.open(QIODevice::WriteOnly);
        ObjectBinaryToXml(&in, &xml);
        EXPECT_EQ(in.pos(), data.size());
        EXPECT_TRUE(xml.data().startsWith("<object classname=\"TPersistentDatabaseSchema\">\r\n"));

        // With the resource header the bytes are those of the schema file.
        EXPECT_EQ(ToBinary(xml.data(), true).toHex(), data.toHex());
        EXPECT_EQ(ToBinary(xml.data()).toHex(), data.mid(35).toHex());

        TDatabaseSchema loaded;
        loaded.LoadFromString(ToBinary(xml.data(), true));
        EXPECT_EQ(loaded.GetSchemaGUID(), schema->GetSchemaGUID());
        EXPECT_EQ(loaded.GetTargetDB(), schema->GetTargetDB());
        EXPECT_EQ(loaded.GetDescription(), schema->GetDescription());
    }
    EXPECT_GT(counter, 100);
}

TEST(XmlRoundTrip, OtherFormsOfTheSameValuesComeBackInTheWritersForm)
{
    // Streams of older writers may hold a value in a form that ours does not
    // write; converting them keeps the value and gives our form.
    const struct
    {
        const char *What;
        QByteArray Value;
        QByteArray Canonical;
    } cases[] = {
        {"wide integer", QByteArray("\x03\x05\x00", 3), QByteArray("\x02\x05", 2)},
        {"64-bit small integer", QByteArray("\x13\x07\x00\x00\x00\x00\x00\x00\x00", 9),
         QByteArray("\x02\x07", 2)},
        {"short long string", QByteArray("\x0c\x02\x00\x00\x00hi", 7), QByteArray("\x06\x02hi", 4)},
        {"ASCII UTF-8 string", QByteArray("\x14\x02\x00\x00\x00hi", 7),
         QByteArray("\x06\x02hi", 4)},
        {"Windows-1252 string",
         QByteArray("\x06\x04"
                    "caf\xe9",
                    6),
         QByteArray("\x14\x05\x00\x00\x00"
                    "caf\xc3\xa9",
                    10)},
        {"UTF-8 in a short string",
         QByteArray("\x06\x05"
                    "caf\xc3\xa9",
                    7),
         QByteArray("\x14\x05\x00\x00\x00"
                    "caf\xc3\xa9",
                    10)},
    };
    for (const auto &c : cases) {
        const QByteArray head("TPF0\x01"
                              "C\x01N\x01P",
                              10);
        const QByteArray end(2, '\0');
        EXPECT_EQ(ToBinary(ToXml(head + c.Value + end)).toHex(), (head + c.Canonical + end).toHex())
            << c.What;
    }
}

TEST(XmlRoundTrip, NamesOutsideAsciiTravelAsUtf8)
{
    const QByteArray stream = Stream([](TWriter &w) {
        w.WritePropName(QStringLiteral("Gr\u00f6\u00dfe"));
        w.WriteInteger(1);
        w.WritePropName(QStringLiteral("Set"));
        w.WriteSet({QStringLiteral("\u00e4")});
    });
    const QByteArray xml = ToXml(stream);
    EXPECT_TRUE(xml.contains("<int name=\"Gr\xc3\xb6\xc3\x9f"
                             "e\">1</int>"));
    EXPECT_TRUE(xml.contains("<si>&#228;</si>"));
    EXPECT_EQ(ToBinary(xml).toHex(), stream.toHex());
}

TEST(XmlRoundTrip, TheProgramsNumberAndDateSettingsDoNotMatter)
{
    const QByteArray stream = EveryValueStream();
    const QByteArray xml = ToXml(stream);
    // The program's locale, whose separators and pictures differ from the fixed defaults.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QByteArray xmlElsewhere;
    QByteArray binaryElsewhere;
    {
        const TScopeExit restore([&saved] { QLocale::setDefault(saved); });
        xmlElsewhere = ToXml(stream);
        binaryElsewhere = ToBinary(xml);
    }
    EXPECT_EQ(xmlElsewhere, xml);
    EXPECT_EQ(binaryElsewhere.toHex(), stream.toHex());
}

// ---------------------------------------------------------------------------
// Reading XML

TEST(XmlReader, ReadingRulesForHandWrittenXml)
{
    const QByteArray expected = Stream([](TWriter &w) {
        w.WritePropName(QStringLiteral("I"));
        w.WriteInteger(255);
        w.WritePropName(QStringLiteral("B"));
        w.WriteBoolean(true);
        w.WritePropName(QStringLiteral("Z"));
        w.WriteValue(TValueType::vaNil);
        w.WritePropName(QStringLiteral("S"));
        w.WriteString(QStringLiteral("a b"));
        w.WritePropName(QStringLiteral("E"));
        w.WriteString(QStringLiteral("\u20ac"));
        w.WritePropName(QStringLiteral("D"));
        w.WriteDate(DateTime(2020, 1, 2, 12, 30, 45, 500));
        w.WritePropName(QStringLiteral("N"));
        w.WriteDate(43831.25);
        w.WritePropName(QStringLiteral("F"));
        w.WriteFloat(-HUGE_VAL);
        w.WritePropName(QStringLiteral("X"));
        w.WriteFloat(12.0);
        w.WritePropName(QStringLiteral("M"));
        w.WriteCurrency(15);
        w.WritePropName(QStringLiteral("C"));
        w.WriteValue(TValueType::vaCollection);
        w.WriteListBegin();
        w.WriteListEnd();
        w.WriteListBegin();
        w.WriteListEnd();
        w.WriteInteger(0);
        w.WriteListBegin();
        w.WriteListEnd();
        w.WriteListEnd();
    });
    // Any case in element and attribute names, unknown elements and
    // attributes, comments, blanks around numbers and data over lines.
    const QByteArray xml = "<?xml version=\"1.0\"?>\r\n"
                           "<!-- a schema -->\r\n"
                           "<document>\r\n"
                           "<OBJECT ClassName=\"C\" NAME=\"N\" extra=\"1\">\r\n"
                           " <Properties>\r\n"
                           "  <unknown name=\"Q\">5</unknown>\r\n"
                           "  <Int Name=\"I\"> $FF </Int>\r\n"
                           "  <bool name=\"B\">true</bool>\r\n"
                           "  <ident name=\"Z\">NIL</ident>\r\n"
                           "  <str name=\"S\">\r\n"
                           "     a\r\n"
                           "     b\r\n"
                           "  </str>\r\n"
                           "  <str name=\"E\">&#8364;</str>\r\n"
                           "  <date name=\"D\">1/2/2020 12:30:45:500</date>\r\n"
                           "  <date name=\"N\">43831.25</date>\r\n"
                           "  <float name=\"F\">-inf</float>\r\n"
                           "  <float name=\"X\">0x18p-1</float>\r\n"
                           "  <currency name=\"M\">0.0015</currency>\r\n"
                           "  <collection name=\"C\"><item idx=\"-1\"/><item idx=\"abc\"></item>"
                           "<item idx=\"0\"><br/></item></collection>\r\n"
                           " </Properties>\r\n"
                           "</OBJECT>\r\n"
                           "</document>\r\n";
    EXPECT_EQ(ToBinary(xml).toHex(), expected.toHex());
}

// Text written by hand or by another tool is read whole: CDATA sections,
// text around comments and the five standard entities; an element the form
// does not know inside a text is refused with its offset, never dropped.
TEST(XmlReader, TextIsReadWholeOrRefused)
{
    const struct
    {
        QByteArray Xml;
        QString Text;
    } cases[] = {
        {"<![CDATA[a<b&amp; ]]>", QStringLiteral("a<b&amp; ")},
        {"a<![CDATA[ b ]]>c", QStringLiteral("a b c")},
        {"x<!-- c -->y", QStringLiteral("xy")},
        {"&lt;&gt;&amp;&quot;&apos;", QStringLiteral("<>&\"'")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Xml.toStdString());
        const QByteArray expected = Stream([&](TWriter &w) {
            w.WritePropName(QStringLiteral("S"));
            w.WriteString(c.Text);
        });
        EXPECT_EQ(ToBinary(Document("<str name=\"S\">" + c.Xml + "</str>\r\n")).toHex(),
                  expected.toHex());
    }
    EXPECT_EQ(ErrorOf<EReadError>([] {
                  ToBinary(Document("<str name=\"S\">x<i>mid</i>y</str>"));
              }).toStdString(),
              "Element <i> cannot stand in <str> (offset 66)");
}

TEST(XmlReader, ObjectAttributesGiveThePrefix)
{
    const struct
    {
        const char *Attributes;
        QByteArray Prefix;
    } cases[] = {
        {"", QByteArray()},
        {" flag=\"inherited\"", "\xf1"},
        {" flag=\"INLINE\"", "\xf4"},
        {" flag=\"other\"", QByteArray()},
        {" childpos=\"0\"", QByteArray("\xf2\x02\x00", 3)},
        {" childpos=\"300\" flag=\"Inherited\"", QByteArray("\xf3\x03\x2c\x01", 4)},
        {" childpos=\"-1\"", QByteArray()},
        {" childpos=\"x\"", QByteArray()},
    };
    for (const auto &c : cases) {
        const QByteArray xml = QByteArray("<object classname=\"C\"") + c.Attributes +
                               "><properties></properties></object>";
        EXPECT_EQ(ToBinary(xml).toHex(), ("TPF0" + c.Prefix +
                                          QByteArray("\x01"
                                                     "C\x00\x00\x00",
                                                     5))
                                             .toHex())
            << c.Attributes;
    }
}

TEST(XmlReader, HeaderCarriesTheUpperCasedClassName)
{
    const QByteArray binary =
        ToBinary("<object classname=\"TMyRoot\"><properties></properties></object>", true);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const qint64 lengthPos = WriteResourceHeader(&buffer, QStringLiteral("TMYROOT"));
    buffer.write(QByteArray("TPF0\x07TMyRoot\x00\x00\x00", 15));
    FixupResourceHeader(&buffer, lengthPos);
    EXPECT_EQ(binary.toHex(), buffer.data().toHex());
}

// ---------------------------------------------------------------------------
// Errors

TEST(XmlErrors, DamagedXmlRaisesCleanErrors)
{
    const QByteArray head = "<object classname=\"C\"><properties>";
    const QByteArray tail = "</properties></object>";
    const struct
    {
        QByteArray Xml;
        QString Message;
        // The message ends with the offset just after this text, when given.
        QByteArray OffsetAfter;
    } cases[] = {
        {"", QStringLiteral("The XML text holds no object"), {}},
        {"<!-- only a comment --> text <other/>",
         QStringLiteral("The XML text holds no object"),
         {}},
        {"<str name=\"x\">a</str>",
         QStringLiteral("The XML text starts with <str> instead of an object (offset %1)"), "<str"},
        {"<properties></properties>",
         QStringLiteral("The XML text starts with <properties> instead of an object (offset %1)"),
         "<properties"},
        {head + "<int name=\"I\">abc</int>" + tail,
         QStringLiteral("'abc' is not a valid integer value (offset %1)"), "</int"},
        {head + "<int name=\"I\"></int>" + tail,
         QStringLiteral("'' is not a valid integer value (offset %1)"), "</int"},
        {head + "<int name=\"I\">5000000000</int>" + tail,
         QStringLiteral("'5000000000' is not a valid integer value (offset %1)"), "</int"},
        {head + "<int64 name=\"I\">1.5</int64>" + tail,
         QStringLiteral("'1.5' is not a valid integer value (offset %1)"), "</int64"},
        {head + "<list name=\"L\"><set>" + tail,
         QStringLiteral("Closing tag </properties> does not match <set> (offset %1)"),
         "</properties"},
        {head + "</list>" + tail,
         QStringLiteral("Closing tag </list> does not match <properties> (offset %1)"), "</list"},
        {head + tail + "</object>",
         QStringLiteral("Closing tag </object> without an opening tag (offset %1)"),
         tail + "</object"},
        {head + tail + "<object classname=\"D\">",
         QStringLiteral("Element <object> after the end of the root object (offset %1)"),
         tail + "<object"},
        {"<object classname=\"C\"><int name=\"I\">1</int>" + tail,
         QStringLiteral("Object without properties (offset %1)"), "<int"},
        {"<object classname=\"C\"></object>",
         QStringLiteral("Object without properties (offset %1)"), "</object"},
        {"<object classname=\"C\"/>", QStringLiteral("Object without properties (offset %1)"),
         "<object classname=\"C\"/"},
        {head + "</properties><properties>" + tail,
         QStringLiteral("Element <properties> cannot stand in <object> (offset %1)"),
         "</properties><properties"},
        {head + "<si>a</si>" + tail,
         QStringLiteral("Element <si> cannot stand in <properties> (offset %1)"), "<si"},
        {head + "<item>" + tail,
         QStringLiteral("Element <item> cannot stand in <properties> (offset %1)"), "<item"},
        {head + "<collection name=\"C\"><int>1</int></collection>" + tail,
         QStringLiteral("Element <int> cannot stand in <collection> (offset %1)"), "<int"},
        {head + "<set name=\"S\"><str>a</str></set>" + tail,
         QStringLiteral("Element <str> cannot stand in <set> (offset %1)"), "<str"},
        {head + "<int name=\"I\"><int>1</int></int>" + tail,
         QStringLiteral("Element <int> cannot stand in <int> (offset %1)"), "<int name=\"I\"><int"},
        {head + "<object classname=\"K\">" + tail,
         QStringLiteral("Element <object> cannot stand in <properties> (offset %1)"),
         head + "<object"},
        {head + "<int>1</int>" + tail, QStringLiteral("Element <int> has no name (offset %1)"),
         "<int"},
        {head + "<item name=\"x\"></item>" + tail,
         QStringLiteral("Element <item> cannot stand in <properties> (offset %1)"), "<item"},
        {"<object name=\"N\"><properties></properties></object>",
         QStringLiteral("Object without a class name (offset %1)"), "<object name=\"N\""},
        {head + "<set name=\"S\"><si></si></set>" + tail,
         QStringLiteral("Empty set member (offset %1)"), "</si"},
        {head + "<str name=\"S\">open", QStringLiteral("The XML text ends inside <str>"), {}},
        {head + "<str name=\"S\"", QStringLiteral("The XML text ends inside <str>"), {}},
        {head, QStringLiteral("The XML text ends inside <properties>"), {}},
        {"<object classname=\"C\"", QStringLiteral("The XML text ends inside <object>"), {}},
        {head + tail.chopped(1), QStringLiteral("The XML text ends inside </object>"), {}},
        {head + tail + "<other", QStringLiteral("The XML text ends inside <other>"), {}},
        {head + tail + "<", QStringLiteral("The XML text ends inside <>"), {}},
    };
    for (const auto &c : cases) {
        QString message = c.Message;
        if (!c.OffsetAfter.isEmpty()) {
            ASSERT_GE(c.Xml.indexOf(c.OffsetAfter), 0) << c.Xml.constData();
            message = message.arg(c.Xml.indexOf(c.OffsetAfter) + c.OffsetAfter.size());
        }
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        EXPECT_EQ(ErrorOf<EReadError>([&] {
                      QByteArray input = c.Xml;
                      QBuffer in(&input);
                      in.open(QIODevice::ReadOnly);
                      XmlToObjectBinary(&in, &out, true);
                  }),
                  message)
            << c.Xml.constData();
        EXPECT_TRUE(out.data().isEmpty()) << c.Xml.constData();
    }
}

TEST(XmlErrors, ValuesThatCannotBeReadRaiseTheirErrors)
{
    const QByteArray head = "<object classname=\"C\"><properties>";
    const QByteArray tail = "</properties></object>";
    const struct
    {
        QByteArray Element;
        QString ConvertError;
    } conversions[] = {
        {"<float name=\"F\">abc</float>",
         QStringLiteral("'abc' is not a valid floating point value")},
        {"<float name=\"F\">1,5</float>",
         QStringLiteral("'1,5' is not a valid floating point value")},
        {"<float name=\"F\">0x1p99999</float>",
         QStringLiteral("'0x1p99999' is not a valid floating point value")},
        {"<single name=\"F\"></single>", QStringLiteral("'' is not a valid floating point value")},
        {"<currency name=\"F\">1e30</currency>",
         QStringLiteral("'1e30' is not a valid currency value")},
        {"<currency name=\"F\">99999999999999999</currency>",
         QStringLiteral("'99999999999999999' is not a valid currency value")},
        {"<date name=\"F\">13/45/2020</date>",
         QStringLiteral("'13/45/2020' is not a valid date and time")},
    };
    for (const auto &c : conversions)
        EXPECT_EQ(ErrorOf<EConvertError>([&] { ToBinary(head + c.Element + tail); }),
                  c.ConvertError)
            << c.Element.constData();

    for (const QByteArray data : {"ABC", "0G", "00 1", "&#71;0"})
        EXPECT_EQ(ErrorOf<Exception>(
                      [&] { ToBinary(head + "<binary name=\"B\">" + data + "</binary>" + tail); }),
                  QStringLiteral("Invalid binary data"))
            << data.constData();
    // Blanks and line breaks between the digits are no error.
    EXPECT_EQ(ErrorOf<Exception>([&] {
                  ToBinary(head + "<binary name=\"B\">\r\n  00 FF\r\n  ab</binary>" + tail);
              }),
              QString());
}

TEST(XmlErrors, DeepNestingIsRefusedInBothDirections)
{
    const auto nestedXml = [](int Depth) {
        QByteArray xml = "<object classname=\"C\"><properties><list name=\"L\">";
        for (int i = 1; i < Depth; ++i)
            xml += "<list>";
        for (int i = 1; i < Depth; ++i)
            xml += "</list>";
        return xml + "</list></properties></object>";
    };
    const QByteArray allowed = ToBinary(nestedXml(255));
    EXPECT_EQ(ToBinary(ToXml(allowed)), allowed);
    EXPECT_TRUE(ErrorOf<EReadError>([&] {
                    ToBinary(nestedXml(256));
                }).startsWith(QStringLiteral("XML elements nested too deeply (offset ")));

    const QByteArray deep = Stream([](TWriter &w) {
        w.WritePropName(QStringLiteral("L"));
        for (int i = 0; i < 256; ++i)
            w.WriteListBegin();
        for (int i = 0; i < 256; ++i)
            w.WriteListEnd();
    });
    EXPECT_EQ(ErrorOf<EReadError>([&] { ToXml(deep); }),
              QStringLiteral("Stream nested too deeply"));

    // Far deeper than any stack could take recursively.
    QByteArray hostile = "<object classname=\"C\"><properties><list name=\"L\">";
    for (int i = 0; i < 200000; ++i)
        hostile += "<list>";
    EXPECT_TRUE(ErrorOf<EReadError>([&] {
                    ToBinary(hostile);
                }).startsWith(QStringLiteral("XML elements nested too deeply")));
}

TEST(XmlErrors, DamagedBinaryStreamsRaiseReadErrors)
{
    EXPECT_EQ(ErrorOf<EReadError>([] {
                  ToXml("TPF1\x01"
                        "C\x00\x00\x00");
              }),
              QStringLiteral("Invalid stream format"));
    EXPECT_EQ(ErrorOf<EReadError>([] { ToXml(QByteArray()); }),
              QStringLiteral("Stream read error"));

    const struct
    {
        QByteArray Stream;
        QString Message;
    } unknownTypes[] = {
        {QByteArray("TPF0\x01"
                    "C\x01N\x01P\x15\x00\x00",
                    12),
         QStringLiteral("N.P. Error: 21")},
        {QByteArray("TPF0\x01"
                    "C\x00\x04Prop\xff\x00\x00",
                    14),
         QStringLiteral("C.Prop. Error: 255")},
        {QByteArray("TPF0\x01"
                    "C\x00\x01L\x01\x02\x05\x16\x00\x00\x00",
                    15),
         QStringLiteral("C.L. Error: 22")},
    };
    for (const auto &c : unknownTypes)
        EXPECT_EQ(ErrorOf<EReadError>([&] { ToXml(c.Stream); }), c.Message);

    // Every cut-off form of a valid stream fails cleanly.
    const QByteArray stream = EveryValueStream();
    for (qsizetype length = 0; length < stream.size(); ++length) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QByteArray cut = stream.left(length);
        QBuffer in(&cut);
        in.open(QIODevice::ReadOnly);
        EXPECT_THROW(ObjectBinaryToXml(&in, &out), EReadError) << length;
        EXPECT_TRUE(out.data().isEmpty());
    }
}

TEST(XmlErrors, EveryCutOffXmlTextFailsCleanly)
{
    const QByteArray xml = ToXml(EveryValueStream());
    const qsizetype complete = xml.lastIndexOf('>') + 1;
    for (qsizetype length = 0; length < complete; ++length)
        EXPECT_THROW(ToBinary(xml.left(length)), Exception) << length;
    EXPECT_EQ(ToBinary(xml.left(complete)), EveryValueStream());
}

TEST(XmlErrors, MutatedInputNeverCrashes)
{
    std::mt19937 random(20240229);
    const QByteArray stream = EveryValueStream();
    const QByteArray xml = ToXml(stream);
    const QByteArray alphabet = "<>/=\"&#; x0aF\r\n-!";
    int converted = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray text = xml;
        const int edits = 1 + int(random() % 4);
        for (int e = 0; e < edits; ++e) {
            const qsizetype at = qsizetype(random() % quint32(text.size()));
            switch (random() % 3) {
            case 0:
                text[at] = alphabet.at(qsizetype(random() % quint32(alphabet.size())));
                break;
            case 1:
                text.remove(at, qsizetype(1 + random() % 40));
                break;
            default:
                text.insert(at, text.mid(qsizetype(random() % quint32(text.size())), 30));
                break;
            }
        }
        QByteArray binary;
        try {
            binary = ToBinary(text);
        } catch (const Exception &) {
            continue;
        }
        // Whatever converted is a stream that converts back, and again to
        // the same bytes (names holding a quote cannot stand in attributes).
        ++converted;
        const QByteArray again = ToXml(binary);
        if (!binary.contains('"')) {
            EXPECT_EQ(ToBinary(again).toHex(), binary.toHex()) << text.constData();
        }
    }
    EXPECT_GT(converted, 0);

    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = stream;
        for (int e = 0; e < 3; ++e)
            bytes[qsizetype(random() % quint32(bytes.size()))] = char(random());
        try {
            ToXml(bytes);
        } catch (const EReadError &) {
        }
    }
}

// ---------------------------------------------------------------------------
// Components

TEST(XmlComponents, ComponentsTravelThroughXmlStreamsAndFiles)
{
    RegisterClass<TXmlProbe>();
    TXmlProbe probe;
    FillProbe(probe);

    QBuffer xml;
    xml.open(QIODevice::ReadWrite);
    WriteComponentToXmlStream(&xml, &probe);
    EXPECT_TRUE(xml.data().startsWith("<object classname=\"TXmlProbe\" name=\"Probe\">\r\n"));
    EXPECT_TRUE(xml.data().contains("<set name=\"Options\">\r\n      <si>xoBold</si>\r\n"));
    EXPECT_TRUE(xml.data().contains("<str name=\"Secret\">hidden</str>"));

    // Into a given root.
    xml.seek(0);
    TXmlProbe given;
    EXPECT_EQ(ReadComponentFromXmlStream(&xml, &given, nullptr), &given);
    ExpectSameProbe(probe, given);

    // Into a new root of the class the text names.
    xml.seek(0);
    std::unique_ptr<TComponent> created(ReadComponentFromXmlStream(&xml, nullptr, nullptr));
    auto *read = qobject_cast<TXmlProbe *>(created.get());
    ASSERT_NE(read, nullptr);
    ExpectSameProbe(probe, *read);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fileName = dir.filePath(QStringLiteral("probe.xml"));
    WriteComponentToXmlFile(fileName, &probe);
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), xml.data());
    std::unique_ptr<TComponent> fromFile(ReadComponentFromXmlFile(fileName, nullptr, nullptr));
    ASSERT_NE(qobject_cast<TXmlProbe *>(fromFile.get()), nullptr);
    ExpectSameProbe(probe, *qobject_cast<TXmlProbe *>(fromFile.get()));
    UnRegisterClass(&TXmlProbe::staticMetaObject);
}

TEST(XmlComponents, ReadErrorsGoToTheHandlerAndFileErrorsRaise)
{
    const QByteArray xml = "<object classname=\"TXmlProbe\" name=\"P\">\r\n"
                           "  <properties>\r\n"
                           "    <int name=\"Missing\">1</int>\r\n"
                           "    <str name=\"Number\">text</str>\r\n"
                           "    <int name=\"Number\">12</int>\r\n"
                           "  </properties>\r\n"
                           "</object>\r\n";
    QStringList errors;
    const TReaderError collect = [&errors](TReader *, const QString &Message, bool &Handled) {
        errors.append(Message);
        Handled = true;
    };
    QByteArray input = xml;
    QBuffer in(&input);
    in.open(QIODevice::ReadOnly);
    TXmlProbe probe;
    ReadComponentFromXmlStream(&in, &probe, collect);
    EXPECT_EQ(probe.Number, 12);
    EXPECT_EQ(errors.size(), 2);

    // Without a root the class must be registered.
    in.seek(0);
    EXPECT_EQ(ErrorOf<EClassNotFound>([&] { ReadComponentFromXmlStream(&in, nullptr, collect); }),
              QStringLiteral("Class TXmlProbe not found"));
    // An unhandled error propagates.
    in.seek(0);
    TXmlProbe other;
    EXPECT_THROW(ReadComponentFromXmlStream(&in, &other, nullptr), EReadError);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.filePath(QStringLiteral("missing.xml"));
    EXPECT_TRUE(ErrorOf<EFOpenError>([&] {
                    ReadComponentFromXmlFile(missing, &probe, nullptr);
                }).startsWith(QStringLiteral("Cannot open file \"")));
    const QString badPath = dir.filePath(QStringLiteral("no/such/dir/file.xml"));
    EXPECT_TRUE(ErrorOf<EFCreateError>([&] {
                    WriteComponentToXmlFile(badPath, &probe);
                }).startsWith(QStringLiteral("Cannot create file \"")));
}

TEST(XmlComponents, SchemaAsComponentReadsBackAsSchema)
{
    TDatabaseSchema schema;
    schema.SetSchemaName(QStringLiteral("Shop"));
    schema.SetTargetDB(QStringLiteral("SQLite"));
    schema.GetCustomProps()->Add(QStringLiteral("Table.Owner=String"));
    QBuffer xml;
    xml.open(QIODevice::ReadWrite);
    WriteComponentToXmlStream(&xml, &schema);
    EXPECT_TRUE(xml.data().startsWith("<object classname=\"TDatabaseSchema\">\r\n"));
    xml.seek(0);
    std::unique_ptr<TComponent> read(ReadComponentFromXmlStream(&xml, nullptr, nullptr));
    auto *copy = qobject_cast<TDatabaseSchema *>(read.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetSchemaName(), QStringLiteral("Shop"));
    EXPECT_EQ(copy->GetTargetDB(), QStringLiteral("SQLite"));
    EXPECT_EQ(copy->GetCustomProps()->Text(), schema.GetCustomProps()->Text());
}

#include "test_xmlstream.moc"
#include "tests/support/printers.h"
