/*
 * Gives a table constraint its copying and class name, and its collection the item type.
 */
#include "schema/relationship.h"

TTableConstraint::TTableConstraint(TCollection *Collection) : TTableCollectionItem(Collection) {}

void TTableConstraint::Assign(TPersistent *Source)
{
    TTableCollectionItem::Assign(Source);
    // A source of another class leaves FCheck as it was.
    if (auto *source = qobject_cast<TTableConstraint *>(Source))
        FCheck = source->FCheck;
}

QString TTableConstraint::GetSchemaClassName() const
{
    return QStringLiteral("Constraint");
}

TTableConstraints::TTableConstraints(TPersistent *AOwner)
    : TTableDefItemsCollection(AOwner, &TTableConstraint::staticMetaObject)
{}
