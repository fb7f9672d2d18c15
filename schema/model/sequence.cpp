/*
 * Gives a sequence its copying and class name, and its collection the item type.
 */
#include "schema/model/sequence.h"

TSequence::TSequence(TCollection *Collection) : TSchemaCollectionItem(Collection) {}

void TSequence::Assign(TPersistent *Source)
{
    TSchemaCollectionItem::Assign(Source);
    // A source of another class leaves the increment and initial value as they were.
    if (auto *source = qobject_cast<TSequence *>(Source)) {
        FIncrement = source->FIncrement;
        FInitialValue = source->FInitialValue;
    }
}

QString TSequence::GetSchemaClassName() const
{
    return QStringLiteral("Sequence");
}

TSequences::TSequences(TPersistent *AOwner)
    : TSchemaItemsCollection(AOwner, &TSequence::staticMetaObject)
{}
