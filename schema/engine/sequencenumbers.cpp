// The numbers of a sequence as the engine keeps them. An increment of 0 is
// none given: the scripts write none and the engine steps by 1, as the
// catalog gives it back. An initial value of 0 is none given too: the engine
// starts a rising sequence at its "SequenceStart" (PostgreSQL's 1, its least
// value) and a falling one at its negative (the greatest value, -1); an
// engine without that setting starts either at 0 (Firebird). A current value
// (Firebird's "CurrentValue") not given is the initial value, which the
// catalog gives as none.
#include "schema/engine/engineprofile.h"

#include "schema/model/objects/sequence.h"

namespace {

const QString SIncrementProp = QStringLiteral("Increment");
const QString SInitialValueProp = QStringLiteral("InitialValue");
const QString SCurrentValueProp = QStringLiteral("CurrentValue");

} // namespace

std::optional<qint64> TDBEngineProfile::SequenceNumber(const TSchemaCollectionItem *Item,
                                                       const QString &PropName,
                                                       const QString &Value) const
{
    const auto *sequence = qobject_cast<const TSequence *>(Item);
    if (!sequence)
        return std::nullopt;
    const auto is = [&PropName](const QString &Name) {
        return PropName.compare(Name, Qt::CaseInsensitive) == 0;
    };
    const bool current = is(SCurrentValueProp);
    if (current && Value.trimmed().isEmpty())
        return SequenceNumber(Item, SInitialValueProp,
                              QString::number(sequence->GetInitialValue()));
    if (!current && !is(SIncrementProp) && !is(SInitialValueProp))
        return std::nullopt;
    bool valid = false;
    const qint64 number = Value.trimmed().toLongLong(&valid);
    if (!valid)
        return std::nullopt;
    if (number != 0 || current)
        return number;
    if (is(SIncrementProp))
        return 1;
    const qint64 start = EngineValue(QStringLiteral("SequenceStart")).toLongLong();
    return sequence->GetIncrement() < 0 ? -start : start;
}
