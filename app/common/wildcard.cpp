#include "app/common/wildcard.h"

namespace {

// The span [Start, Stop] (0-based, inclusive) that Pattern matches in Text,
// or false.
bool FindMatch(const QString &Text, const QString &Pattern, const TWildcardOptions &Options,
               qsizetype &Start, qsizetype &Stop)
{
    const QString text = Options.CaseSensitive ? Text : Text.toUpper();
    const QString pattern = Options.CaseSensitive ? Pattern : Pattern.toUpper();
    Start = 0;
    Stop = text.size() - 1;
    const qsizetype star = pattern.indexOf(QLatin1Char('*'));
    if (Options.UseWildcard && star >= 0) {
        if (pattern != QLatin1String("*")) {
            const QString prefix = pattern.left(star);
            const QString suffix = pattern.mid(star + 1);
            if (!prefix.isEmpty()) {
                Start = text.indexOf(prefix);
                if (Start < 0)
                    return false;
            }
            if (!suffix.isEmpty()) {
                const qsizetype found = text.indexOf(suffix, star + Start);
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
        return text == pattern;
    Start = text.indexOf(pattern);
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
