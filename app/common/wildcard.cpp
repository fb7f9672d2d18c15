#include "app/common/wildcard.h"

#include "rtl/text/asciicase.h"

#include <algorithm>

namespace {

bool IsAscii(QStringView Text)
{
    return std::all_of(Text.begin(), Text.end(), [](QChar C) { return C.unicode() < 0x80; });
}

// Text.indexOf(Part, From, Cs). Letter case aside and both texts in ASCII,
// folding the case is lowering the ASCII letters alone: the same answer
// without the general folding of every character.
qsizetype IndexOf(QStringView Text, QStringView Part, qsizetype From, Qt::CaseSensitivity Cs)
{
    if (Cs == Qt::CaseSensitive || From < 0 || Part.isEmpty() || !IsAscii(Part) || !IsAscii(Text))
        return Text.indexOf(Part, From, Cs);
    const char16_t first = AsciiLower(Part[0].unicode());
    for (qsizetype at = From; at + Part.size() <= Text.size(); ++at) {
        if (AsciiLower(Text[at].unicode()) != first)
            continue;
        qsizetype i = 1;
        while (i < Part.size() &&
               AsciiLower(Text[at + i].unicode()) == AsciiLower(Part[i].unicode()))
            ++i;
        if (i == Part.size())
            return at;
    }
    return -1;
}

// The span [Start, Stop] (0-based, inclusive) that Pattern matches in Text,
// or false.
bool FindMatch(const QString &Text, const QString &Pattern, const TWildcardOptions &Options,
               qsizetype &Start, qsizetype &Stop)
{
    // Compared in place, letter case aside when asked: the span found is the
    // text's own, whatever its letters become in upper case.
    const Qt::CaseSensitivity cs = Options.CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const QStringView text(Text);
    const QStringView pattern(Pattern);
    Start = 0;
    Stop = text.size() - 1;
    // Patterns are short: a plain walk finds the star soonest.
    const qsizetype star = std::find(pattern.begin(), pattern.end(), u'*') - pattern.begin();
    if (Options.UseWildcard && star < pattern.size()) {
        if (pattern != QLatin1String("*")) {
            const QStringView prefix = pattern.left(star);
            const QStringView suffix = pattern.mid(star + 1);
            if (!prefix.isEmpty()) {
                Start = IndexOf(text, prefix, 0, cs);
                if (Start < 0)
                    return false;
            }
            if (!suffix.isEmpty()) {
                const qsizetype found = IndexOf(text, suffix, star + Start, cs);
                if (found < 0)
                    return false;
                Stop = found + suffix.size() - 1;
            }
        }
        if (Stop < Start || Stop < 0)
            return false;
        return !Options.WholeValue || (Start == 0 && Stop == text.size() - 1);
    }
    if (Options.WholeValue)
        return text.compare(pattern, cs) == 0;
    Start = IndexOf(text, pattern, 0, cs);
    Stop = Start + pattern.size() - 1;
    return Start >= 0;
}

} // namespace

bool MatchWildcardText(QString &Text, const QString &Pattern, const QString &Replacement,
                       const TWildcardOptions &Options)
{
    if (Text.isEmpty() && !Replacement.isEmpty()) {
        Text = Replacement;
        return true;
    }
    qsizetype start = 0;
    qsizetype stop = 0;
    if (!FindMatch(Text, Pattern, Options, start, stop))
        return false;
    if (Options.Replace)
        Text.replace(start, stop - start + 1, Replacement);
    return true;
}
