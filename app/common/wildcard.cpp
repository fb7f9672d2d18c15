#include "app/common/wildcard.h"

namespace {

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
    const qsizetype star = pattern.indexOf(QLatin1Char('*'));
    if (Options.UseWildcard && star >= 0) {
        if (pattern != QLatin1String("*")) {
            const QStringView prefix = pattern.left(star);
            const QStringView suffix = pattern.mid(star + 1);
            if (!prefix.isEmpty()) {
                Start = text.indexOf(prefix, 0, cs);
                if (Start < 0)
                    return false;
            }
            if (!suffix.isEmpty()) {
                const qsizetype found = text.indexOf(suffix, star + Start, cs);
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
    Start = text.indexOf(pattern, 0, cs);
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
