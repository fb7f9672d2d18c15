// The default format settings and the settings of a Qt locale.
#include "rtl/text/sysutils.h"

#include <QLocale>

#include <algorithm>

// The settings are built on the first call and live until the program ends, so the reference stays
// valid. C++ makes that first construction safe when several threads call at once.
const TFormatSettings &DefaultFormatSettings()
{
    static const TFormatSettings settings;
    return settings;
}

namespace {

// Blanks and minus signs that locales put into amounts, made plain.
QString PlainBlanks(QString Text)
{
    // Text is passed by value, so the replacements leave the caller's string alone. U+00A0 and
    // U+202F are no-break spaces, and U+2212 is the typographic minus sign.
    return Text.replace(QChar(0x00A0), u' ')
        .replace(QChar(0x202F), u' ')
        .replace(QChar(0x2212), u'-');
}

// The first character of a Qt picture that separates its fields, or Default.
QChar FieldSeparator(const QString &QtFormat, QChar Default)
{
    // A doubled quote flips the flag twice and so leaves it as it was. "dd.MM.yyyy" gives ".",
    // while a picture of only letters, blanks and quoted words gives Default.
    bool quoted = false;
    for (QChar c : QtFormat) {
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && !c.isLetter() && c != u' ')
            return c;
    }
    return Default;
}

// A Qt date or time picture in the letters FormatDateTime reads; the
// separators become "/" and ":", other text is quoted.
QString PictureFromQt(const QString &QtFormat, QChar DateSeparator, QChar TimeSeparator)
{
    // With "." as the date separator, "dd.MM.yy" becomes "dd/mm/yy". Plain text gathers in literal
    // until the next field, so "d 'de' MMMM" becomes d" de "mmmm, with the blanks inside the
    // quotes.
    QString result;
    QString literal;
    const auto flushLiteral = [&] {
        if (literal.isEmpty())
            return;
        // Letters and the separator characters would be read as fields.
        const bool plain = std::none_of(literal.cbegin(), literal.cend(), [](QChar c) {
            return c.isLetter() || c == u'/' || c == u':' || c == u'"' || c == u'\'';
        });
        // A text that holds a double quote goes into single quotes, because its own quote would
        // otherwise end it early.
        const QChar quote = literal.contains(u'"') ? u'\'' : u'"';
        result += plain ? literal : quote + literal + quote;
        literal.clear();
    };
    for (qsizetype i = 0; i < QtFormat.size();) {
        const QChar c = QtFormat[i];
        if (c == u'\'') {
            // Quoted text; '' stands for one quote.
            qsizetype j = i + 1;
            for (; j < QtFormat.size(); ++j) {
                if (QtFormat[j] != u'\'') {
                    literal += QtFormat[j];
                } else if (j + 1 < QtFormat.size() && QtFormat[j + 1] == u'\'') {
                    literal += u'\'';
                    ++j;
                } else {
                    break;
                }
            }
            if (j == i + 1) // '' outside quotes
                literal += u'\'';
            // Goes on behind the closing quote. When the quote is never closed, j is the size and
            // i passes it, which ends the loop.
            i = j + 1;
            continue;
        }
        // A run of the same letter is one field, and its length chooses the form of that field.
        qsizetype count = 1;
        while (i + count < QtFormat.size() && QtFormat[i + count] == c)
            ++count;
        QString field;
        switch (c.unicode()) {
        case u'd':
            field = QString(qMin<qsizetype>(count, 4), u'd');
            break;
        case u'M':
            // Months become "m" and minutes become "n", so the two don't clash: Qt's "MM" gives
            // "mm" and its "mm" gives "nn".
            field = QString(qMin<qsizetype>(count, 4), u'm');
            break;
        case u'y':
            // Just two letters ask for the short year; a run of any other length gives the
            // four-letter form.
            field = count == 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
            break;
        case u'h':
        case u'H':
            field = count == 1 ? QStringLiteral("h") : QStringLiteral("hh");
            break;
        case u'm':
            field = count == 1 ? QStringLiteral("n") : QStringLiteral("nn");
            break;
        case u's':
            field = count == 1 ? QStringLiteral("s") : QStringLiteral("ss");
            break;
        case u'z':
            field = count >= 3 ? QStringLiteral("zzz") : QStringLiteral("z");
            break;
        case u'a':
        case u'A':
            field = QStringLiteral("ampm");
            // "AP" and "ap" are one field.
            if (i + count < QtFormat.size() && QtFormat[i + count].toLower() == u'p')
                ++count;
            break;
        case u't':
            // Time zones are not shown.
            break;
        default:
            // A run of separators gives one field. The date separator is tested first, so when
            // both are "." the time picture "HH.mm" becomes "hh/nn".
            if (c == DateSeparator)
                field = QStringLiteral("/");
            else if (c == TimeSeparator)
                field = QStringLiteral(":");
            else
                literal += QString(count, c);
            break;
        }
        if (!field.isEmpty()) {
            // The waiting text has to go out before the field, or it would land behind it.
            flushLiteral();
            result += field;
        }
        i += count;
    }
    flushLiteral();
    // Dropping a time zone can leave the blank before it: "HH:mm t" yields "hh:nn" and a blank,
    // which is cut here.
    return result.trimmed();
}

} // namespace

// The order of the steps matters. The separators are set before the pictures that are translated
// with them, and the currency patterns come last because they are found by formatting with the
// settings gathered so far.
TFormatSettings LocaleFormatSettings(const QLocale &Locale)
{
    TFormatSettings settings;
    // The settings hold single characters, so only the first character of the locale's text is
    // used.
    settings.DecimalSeparator = Locale.decimalPoint().at(0);
    const QString group = PlainBlanks(Locale.groupSeparator());
    // A no-break space used for grouping has become a plain blank by now, and a locale without a
    // group separator also gets a blank.
    settings.ThousandSeparator = group.isEmpty() ? QChar(u' ') : group.at(0);
    settings.CurrencyString = Locale.currencySymbol(QLocale::CurrencySymbol);

    const QString shortDate = Locale.dateFormat(QLocale::ShortFormat);
    const QString shortTime = Locale.timeFormat(QLocale::ShortFormat);
    settings.DateSeparator = FieldSeparator(shortDate, u'/');
    settings.TimeSeparator = FieldSeparator(shortTime, u':');
    // The lambda refers to settings and reads the separators at each call, so both must be set
    // before its first use.
    const auto picture = [&](const QString &qtFormat) {
        return PictureFromQt(qtFormat, settings.DateSeparator, settings.TimeSeparator);
    };
    settings.ShortDateFormat = picture(shortDate);
    settings.LongDateFormat = picture(Locale.dateFormat(QLocale::LongFormat));
    settings.ShortTimeFormat = picture(shortTime);
    settings.LongTimeFormat = picture(Locale.timeFormat(QLocale::LongFormat));
    settings.TimeAMString = Locale.amText();
    settings.TimePMString = Locale.pmText();
    for (int month = 1; month <= 12; ++month) {
        settings.ShortMonthNames[month - 1] = Locale.monthName(month, QLocale::ShortFormat);
        settings.LongMonthNames[month - 1] = Locale.monthName(month, QLocale::LongFormat);
    }
    // The arrays begin with Sunday: index 0 takes Qt's day 7, and indexes 1 to 6 take the same
    // numbers in Qt.
    for (int day = 0; day < 7; ++day) {
        // Qt counts from Monday (1) to Sunday (7).
        const int qtDay = day == 0 ? 7 : day;
        settings.ShortDayNames[day] = Locale.dayName(qtDay, QLocale::ShortFormat);
        settings.LongDayNames[day] = Locale.dayName(qtDay, QLocale::LongFormat);
    }

    // Currency placement: the pattern that renders the locale's own amounts.
    const QString symbol = settings.CurrencyString;
    // Qt gives no pattern number, so each one is tried: the amount is formatted with it and
    // compared with Qt's own text. When none matches, pattern 0 is used.
    const auto findPattern = [&](double amount, int count) {
        const QString wanted = PlainBlanks(Locale.toCurrencyString(amount, symbol, 0));
        TFormatSettings trial = settings;
        for (int pattern = 0; pattern < count; ++pattern) {
            // Both fields get the number, so one loop serves the positive and the negative amount.
            trial.CurrencyFormat = trial.NegCurrFormat = pattern;
            if (FloatToStrF(amount, ffCurrency, 15, 0, trial) == wanted)
                return pattern;
        }
        return 0;
    };
    // The amounts have one digit and no decimals, so neither the thousand nor the decimal
    // separator can spoil the comparison. Patterns 0 to 3 are tried for positive amounts and 0 to
    // 15 for negative ones.
    settings.CurrencyFormat = findPattern(1, 4);
    settings.NegCurrFormat = findPattern(-1, 16);
    return settings;
}
