// The foreign keys that stay as they are in an update although their name
// changes: a name the engine keeps no trace of.
#include "schema/engine/scriptgenerator.h"

#include "schema/model/core/compareitem.h"
#include "schema/model/objects/relationship.h"

bool TScriptGenerator::EngineNamedKey(TCompareItem *Node)
{
    auto *oldEnd = qobject_cast<TRelation *>(Node->Source());
    auto *newEnd = qobject_cast<TRelation *>(Node->Dest());
    TRelationship *before = oldEnd ? oldEnd->GetRelationship() : nullptr;
    TRelationship *after = newEnd ? newEnd->GetRelationship() : nullptr;
    return before && after && before->IsEngineNamed() && after->IsEngineNamed();
}
