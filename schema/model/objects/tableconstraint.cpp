#include "schema/model/core/compareitem.h"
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

bool TTableConstraint::Compare(TCompareItem *Node)
{
    auto *dest = qobject_cast<TTableConstraint *>(Node->Dest());
    const bool equal = TTableCollectionItem::Compare(Node) &&
                       FCheck.compare(dest->FCheck, Qt::CaseInsensitive) == 0;
    Node->SetEqual(equal);
    return equal;
}

TTableConstraints::TTableConstraints(TPersistent *AOwner)
    : TTableDefItemsCollection(AOwner, &TTableConstraint::staticMetaObject)
{}
