/*
 * Matches and compares check constraints so that names made up by the database engine do not count
 * as differences. GetMatchName keys such a constraint by its check text instead of its name, and
 * Compare leaves the name out when both sides are engine-named.
 */
#include "schema/model/core/compareitem.h"
#include "schema/model/core/definitiontext.h"
#include "schema/model/objects/relationship.h"

TTableConstraint::TTableConstraint(TCollection *Collection) : TTableCollectionItem(Collection) {}

QString TTableConstraint::GetSchemaClassName() const
{
    return QStringLiteral("Constraint");
}

QString TTableConstraint::GetUniqueName(const QString &BaseName) const
{
    return SchemaUniqueName(BaseName, QStringLiteral("CK_"));
}

bool TTableConstraint::IsEngineNamed()
{
    return GetName().isEmpty() ||
           GetPropValue(QStringLiteral("EngineNamed")) == QLatin1String("True");
}

QString TTableConstraint::GetMatchName()
{
    // The leading character 1 keeps the key of a check text apart from ordinary names.
    return IsEngineNamed() ? QChar(1) + SQLTextKey(FCheck) : TTableCollectionItem::GetMatchName();
}

bool TTableConstraint::Compare(TCompareItem *Node)
{
    auto *dest = qobject_cast<TTableConstraint *>(Node->Dest());
    // If either side has a name of its own, the base comparison decides.
    if (!dest || !IsEngineNamed() || !dest->IsEngineNamed())
        return TTableCollectionItem::Compare(Node);
    const bool equal = CompareItemProps(this, dest, {QStringLiteral("Name")}, Node) &&
                       GetProps()->Equals(dest->GetProps()) &&
                       GetCategory().compare(dest->GetCategory(), Qt::CaseInsensitive) == 0;
    Node->SetEqual(equal);
    return equal;
}

TTableConstraints::TTableConstraints(TPersistent *AOwner)
    : TTableDefItemsCollection(AOwner, &TTableConstraint::staticMetaObject)
{
    FSchemaKeyNames = true;
}
