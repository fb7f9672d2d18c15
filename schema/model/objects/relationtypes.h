// The vocabulary of relationships: cardinality, referential actions, the type
// and kind of a relationship as seen from one of its ends, the two sides, and
// the cardinality labels that diagrams draw at the ends. The enumerations are
// published (Q_ENUM_NS) so that streams and property access by name use their
// identifiers; the identifiers are brought into the global namespace.
#pragma once

#include "schema/model/export.h"

#include <QObject>
#include <array>

namespace RelationTypes {
Q_NAMESPACE_EXPORT(ORVANE_SCHEMA_MODEL_EXPORT)

// How many detail records a master record has.
enum TDetailCardinality {
    dcOne,    // at most one
    dcMany,   // many
    dcLogical // a many-to-many link that is not a foreign key
};
Q_ENUM_NS(TDetailCardinality)

// What happens to detail records when their master record is deleted or its
// key is updated.
enum TRelationAction { raIgnore, raCascade, raNullify, raError, raSetDefault };
Q_ENUM_NS(TRelationAction)

// A relationship as seen from one of its ends.
enum TRelationType { rtOneToOne, rtOneToMany, rtManyToOne, rtManyToMany };
Q_ENUM_NS(TRelationType)

// Whether the master owns its details: rkParent on the master end,
// rkChildren on the detail end; rkReference when it does not.
enum TRelationKind { rkReference, rkParent, rkChildren };
Q_ENUM_NS(TRelationKind)

} // namespace RelationTypes

using RelationTypes::TDetailCardinality;
using RelationTypes::TRelationAction;
using RelationTypes::TRelationKind;
using RelationTypes::TRelationType;
using enum RelationTypes::TDetailCardinality;
using enum RelationTypes::TRelationAction;
using enum RelationTypes::TRelationType;
using enum RelationTypes::TRelationKind;

// The two sides of a relationship, as indexes of its per-side settings.
inline constexpr int rsDetail = 0;
inline constexpr int rsMaster = 1;

// Labels drawn at relation ends, indexed by TRelation::GetCardinality.
inline constexpr std::array<const char *, 4> RelationCardinalityLabels = {"*", "1", "0..1", "0..N"};
