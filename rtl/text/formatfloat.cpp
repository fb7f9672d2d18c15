// FormatFloat of rtl/sysutils.h: float to text by a picture of digit
// placeholders.
#include "rtl/text/sysutils.h"

#include "rtl/text/formatpicture.h"
#include "rtl/text/memorybudget.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Values from 10^MaxFixedExponent up are shown in general format unless the
// picture is scientific.
constexpr int MaxFixedExponent = 18;
constexpr int MaxExponentDigits = 4;

// Index of the closing quote of the text quoted at Open, or the length.
qsizetype QuoteEnd(QStringView Text, qsizetype Open)
{
    const qsizetype close = Text.indexOf(Text[Open], Open + 1);
    return close < 0 ? Text.size() : close;
}

// The exponent marker "E+", "E-", "e+" or "e-" at I.
bool IsExponentAt(QStringView Text, qsizetype I)
{
    return (Text[I] == u'E' || Text[I] == u'e') && I + 1 < Text.size() &&
           (Text[I + 1] == u'+' || Text[I + 1] == u'-');
}

// One section of a picture, with what its placeholders ask for.
struct TPicture
{
    QStringView Text;
    int IntPlaces = 0;     // placeholders before the decimal point
    int FirstIntZero = -1; // index among them of the first "0", -1 when none
    int FracPlaces = 0;    // placeholders after the decimal point
    int LastFracZero = 0;  // 1-based index of the last "0" after the point, 0 when none
    bool Thousands = false;
    bool Scientific = false;

    explicit TPicture(QStringView Section);
    TFloatRec Round(double Value) const;
    QString Apply(const TFloatRec &Rec, bool Minus, const TFormatSettings &Settings) const;
};

TPicture::TPicture(QStringView Section) : Text(Section)
{
    bool afterPoint = false;
    for (qsizetype i = 0; i < Text.size() && !Scientific; ++i) {
        const QChar c = Text[i];
        if (IsPictureQuote(c)) {
            i = QuoteEnd(Text, i);
        } else if (c == u'0' || c == u'#') {
            if (afterPoint) {
                ++FracPlaces;
                if (c == u'0')
                    LastFracZero = FracPlaces;
            } else {
                if (c == u'0' && FirstIntZero < 0)
                    FirstIntZero = IntPlaces;
                ++IntPlaces;
            }
        } else if (c == u'.') {
            afterPoint = true;
        } else if (c == u',') {
            Thousands = true;
        } else if (IsExponentAt(Text, i)) {
            Scientific = true;
        }
    }
}

TFloatRec TPicture::Round(double Value) const
{
    if (Scientific)
        return FloatToDecimal(Value, std::max(1, IntPlaces + FracPlaces), 9999);
    return FloatToDecimal(Value, MaxFixedExponent, FracPlaces);
}

QString TPicture::Apply(const TFloatRec &Rec, bool Minus, const TFormatSettings &Settings) const
{
    // In scientific form the digits are shifted so that IntPlaces of them
    // stand before the point; the shift is the shown exponent.
    int exponent = Rec.Exponent;
    int shownExponent = 0;
    if (Scientific && !Rec.Digits.isEmpty()) {
        shownExponent = Rec.Exponent - IntPlaces;
        exponent = IntPlaces;
    }
    // Digit of the place value 10^Place.
    const auto digitAt = [&](int place) {
        const qsizetype index = qsizetype(exponent) - 1 - place;
        return (index >= 0 && index < Rec.Digits.size()) ? QLatin1Char(Rec.Digits[index])
                                                         : QLatin1Char('0');
    };
    const int significantFrac = std::max(0, int(Rec.Digits.size()) - exponent);

    // Each character of the picture gives at most a digit and a thousand
    // separator, the digits beyond the placeholders some hundreds more.
    ReserveText(2 * qint64(Text.size()) + 1024);
    QString out;
    if (Minus)
        out += u'-';
    const auto writeIntDigit = [&](int place) {
        out += digitAt(place);
        if (Thousands && place > 0 && place % 3 == 0)
            out += Settings.ThousandSeparator;
    };
    // Integer digits beyond the placeholders go in front of the first one.
    const auto writeOverflow = [&] {
        for (int place = exponent - 1; place >= IntPlaces; --place)
            writeIntDigit(place);
    };
    int intIndex = 0;
    int fracIndex = 0;
    bool afterPoint = false;
    bool pointPending = false;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (IsPictureQuote(c)) {
            const qsizetype close = QuoteEnd(Text, i);
            out += Text.mid(i + 1, close - i - 1);
            i = close;
        } else if ((c == u'0' || c == u'#') && !afterPoint) {
            if (intIndex == 0)
                writeOverflow();
            const int place = IntPlaces - 1 - intIndex;
            // A "0" forces its digit and every one after it; the scientific
            // form always shows the units digit.
            if (place < exponent || (FirstIntZero >= 0 && intIndex >= FirstIntZero) ||
                (Scientific && place == 0))
                writeIntDigit(place);
            ++intIndex;
        } else if (c == u'0' || c == u'#') {
            ++fracIndex;
            if (fracIndex <= LastFracZero || fracIndex <= significantFrac) {
                if (pointPending)
                    out += Settings.DecimalSeparator;
                pointPending = false;
                out += digitAt(-fracIndex);
            }
        } else if (c == u'.') {
            if (!afterPoint && IntPlaces == 0)
                writeOverflow();
            pointPending = !afterPoint;
            afterPoint = true;
        } else if (c == u',') {
            // Only asks for thousand separators.
        } else if (IsExponentAt(Text, i)) {
            out += c;
            if (shownExponent < 0)
                out += u'-';
            else if (Text[i + 1] == u'+')
                out += u'+';
            ++i;
            int width = 0;
            while (i + 1 < Text.size() && Text[i + 1] == u'0' && width < MaxExponentDigits) {
                ++width;
                ++i;
            }
            out += QString::number(std::abs(shownExponent)).rightJustified(width, u'0');
            out += Text.mid(i + 1); // the rest is literal text
            break;
        } else {
            out += c;
        }
    }
    return out;
}

// The sections of a picture, split at ";" outside quotes (at most three).
QList<QStringView> SplitSections(QStringView Format)
{
    QList<QStringView> sections;
    qsizetype start = 0;
    for (qsizetype i = 0; i < Format.size(); ++i) {
        if (IsPictureQuote(Format[i])) {
            i = QuoteEnd(Format, i);
        } else if (Format[i] == u';') {
            sections.append(Format.mid(start, i - start));
            start = i + 1;
            if (sections.size() == 3)
                return sections;
        }
    }
    sections.append(Format.mid(start));
    return sections;
}

} // namespace

QString FormatFloat(const QString &Format, double Value, const TFormatSettings &Settings)
{
    const QList<QStringView> sections = SplitSections(Format);
    if (!std::isfinite(Value) || sections[0].isEmpty())
        return FloatToStr(Value, Settings);
    // The first section decides whether the value is zero or negative.
    qsizetype chosen = 0;
    TPicture picture(sections[0]);
    TFloatRec rec = picture.Round(Value);
    if (rec.Digits.isEmpty() && sections.size() > 2 && !sections[2].isEmpty())
        chosen = 2;
    else if (rec.Negative && sections.size() > 1 && !sections[1].isEmpty())
        chosen = 1;
    if (chosen > 0) {
        picture = TPicture(sections[chosen]);
        rec = picture.Round(Value);
    }
    if (!picture.Scientific && rec.Exponent > MaxFixedExponent)
        return FloatToStr(Value, Settings);
    return picture.Apply(rec, chosen == 0 && rec.Negative, Settings);
}
