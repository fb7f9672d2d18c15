// The foreign keys that stay as they are in an update although a name in
// them changes: a name the engine keeps no trace of, and a table the engine
// renames in place together with the references to it.
#include "schema/engine/scriptgenerator.h"

#include "rtl/text/sysutils.h"
#include "schema/engine/engineprofile.h"
#include "schema/model/core/compareitem.h"
#include "schema/model/objects/relationship.h"
#include "schema/model/objects/tabledefinition.h"

namespace {

// The node of the comparison that pairs Old and New, a child of the root
// above Node; none when there is none.
TCompareItem *TableNode(TCompareItem *Node, const TTableDefinition *Old,
                        const TTableDefinition *New)
{
    while (Node && !IsSchemaNode(Node))
        Node = Node->Parent();
    for (int i = 0; Node && i < Node->ItemCount(); ++i) {
        TCompareItem *child = Node->Items()->at(i);
        if (child->Source() == Old && child->Dest() == New)
            return child;
    }
    return nullptr;
}

} // namespace

bool TScriptGenerator::SameReference(TCompareItem *Node, const QString &PropName)
{
    auto *oldEnd = qobject_cast<TRelation *>(Node->Source());
    auto *newEnd = qobject_cast<TRelation *>(Node->Dest());
    TRelationship *before = oldEnd ? oldEnd->GetRelationship() : nullptr;
    TRelationship *after = newEnd ? newEnd->GetRelationship() : nullptr;
    if (!before || !after)
        return false;
    if (SameText(PropName, QStringLiteral("RelationshipName")))
        return before->IsEngineNamed() && after->IsEngineNamed();
    if (!FProfile.RenamesReferencedTables() || FFindingRebuiltTables)
        return false;
    TCompareItem *table = TableNode(Node, before->GetTable(rsMaster), after->GetTable(rsMaster));
    return table && !FRebuiltTables.contains(table);
}
