/*
 * Reads the quoted values out of a CREATE TYPE text and compares two such lists to classify the
 * change. EnumTypeValues does the parsing; the other functions call it on both texts and give
 * nothing, or false, when either cannot be read. EnumRemade is what remains when neither
 * EnumAdditions nor EnumRenames explains a difference.
 */
#include "schema/model/core/enumtext.h"

#include <QRegularExpression>

std::optional<QStringList> EnumTypeValues(const QString &Text)
{
    static const QRegularExpression head(QStringLiteral(R"(\bAS\s+ENUM\s*\()"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch found = head.match(Text);
    if (!found.hasMatch())
        return std::nullopt;
    QStringList values;
    qsizetype i = found.capturedEnd();
    const auto skipBlanks = [&] {
        while (i < Text.size() && Text.at(i).isSpace())
            ++i;
    };
    skipBlanks();
    // ENUM () is a readable type with no values, so it gives an empty list, not nullopt.
    if (i < Text.size() && Text.at(i) == u')')
        return values;
    for (;;) {
        skipBlanks();
        if (i >= Text.size() || Text.at(i) != u'\'')
            return std::nullopt;
        QString value;
        for (++i;; ++i) {
            if (i >= Text.size())
                return std::nullopt;
            if (Text.at(i) != u'\'') {
                value += Text.at(i);
                continue;
            }
            // A doubled quote is one quote of the value and does not end it: 'it''s' is read as
            // it's.
            if (i + 1 < Text.size() && Text.at(i + 1) == u'\'') {
                value += u'\'';
                ++i;
                continue;
            }
            ++i;
            break;
        }
        values.append(value);
        skipBlanks();
        if (i < Text.size() && Text.at(i) == u')')
            return values;
        if (i >= Text.size() || Text.at(i) != u',')
            return std::nullopt;
        // A value must follow the comma, so ('a',) is refused on the next turn.
        ++i;
    }
}

std::optional<QList<TEnumAddition>> EnumAdditions(const QString &Old, const QString &New)
{
    const std::optional<QStringList> old = EnumTypeValues(Old);
    const std::optional<QStringList> now = EnumTypeValues(New);
    // With at least one old value, the first addition always has a neighbour; the i - 1 below
    // relies on it.
    if (!old || !now || old->isEmpty())
        return std::nullopt;
    // Old's values come in New in their order; each other value of New goes
    // before the next of them, or after the last value before it.
    QList<TEnumAddition> added;
    qsizetype kept = 0;
    for (qsizetype i = 0; i < now->size(); ++i) {
        if (kept < old->size() && now->at(i) == old->at(kept)) {
            ++kept;
            continue;
        }
        if (old->contains(now->at(i)))
            return std::nullopt;
        // From ('a', 'c') to ('a', 'b', 'c', 'd'), b goes before c and d after c. A neighbour may
        // itself be an earlier addition, so the list has to be applied in order.
        if (kept < old->size())
            added.append({now->at(i), old->at(kept), true});
        else
            added.append({now->at(i), now->at(i - 1), false});
    }
    if (kept < old->size())
        return std::nullopt;
    return added;
}

std::optional<QList<TEnumRename>> EnumRenames(const QString &Old, const QString &New)
{
    const std::optional<QStringList> old = EnumTypeValues(Old);
    const std::optional<QStringList> now = EnumTypeValues(New);
    if (!old || !now || old->size() != now->size())
        return std::nullopt;
    QList<TEnumRename> renamed;
    for (qsizetype i = 0; i < old->size(); ++i) {
        if (old->at(i) == now->at(i))
            continue;
        // A swap, ('a', 'b') to ('b', 'a'), stops here, since each name is still in use on the
        // other side.
        if (old->contains(now->at(i)) || now->contains(old->at(i)))
            return std::nullopt;
        renamed.append({old->at(i), now->at(i)});
    }
    return renamed;
}

// Filling an empty type also counts as remade, since EnumAdditions refuses an empty old list.
bool EnumRemade(const QString &Old, const QString &New)
{
    const std::optional<QStringList> old = EnumTypeValues(Old);
    const std::optional<QStringList> now = EnumTypeValues(New);
    return old && now && *old != *now && !EnumAdditions(Old, New) && !EnumRenames(Old, New);
}
