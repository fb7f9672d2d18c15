/*
 * Builds sequences and their collection, which hands the TSequence meta-object to its base as the
 * class of its items.
 */
#include "schema/model/objects/sequence.h"

TSequence::TSequence(TCollection *Collection) : TSchemaCollectionItem(Collection) {}

QString TSequence::GetSchemaClassName() const
{
    return QStringLiteral("Sequence");
}

TSequences::TSequences(TPersistent *AOwner)
    : TSchemaItemsCollection(AOwner, &TSequence::staticMetaObject)
{}
