// The cardinality of a relationship as one text, detail side then master
// side ("0..N : 0..1"): the relationship page lists these texts and the
// documentation prints them, so both read the same for one relationship.
#pragma once

#include "schema/model/objects/relationtypes.h"

#include <QStringList>

// The texts in list order: the detail cardinality (dcOne, dcMany, dcLogical)
// times two, plus one when the master record is optional.
inline const QStringList CardinalityItems = {
    QStringLiteral("0..1 : 1"), QStringLiteral("0..1 : 0..1"), QStringLiteral("0..N : 1"),
    QStringLiteral("0..N : 0..1"), QStringLiteral("Logical * : *")};

// The list entry of a cardinality and master record optional flag, and back.
// A logical link has one entry, and its master record is always optional.
inline int CardinalityIndex(int Cardinality, bool Optional)
{
    return 2 * Cardinality + (Cardinality != dcLogical && Optional ? 1 : 0);
}

inline void CardinalityOfIndex(int Index, int &Cardinality, bool &Optional)
{
    Cardinality = Index / 2;
    Optional = Cardinality == dcLogical || Index % 2 == 1;
}

inline QString CardinalityText(int Cardinality, bool Optional)
{
    return CardinalityItems.value(CardinalityIndex(Cardinality, Optional));
}
