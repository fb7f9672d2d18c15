// A sequence (number generator) of the schema.
#pragma once

#include "schema/model/export.h"

#include "schema/model/core/schemaitem.h"

// Increment and InitialValue are plain numbers published as properties, so code that works by
// property name reaches them too; the setters take any int, zero and negatives included.
class ORVANE_SCHEMA_MODEL_EXPORT TSequence : public TSchemaCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(int Increment READ GetIncrement WRITE SetIncrement)
    Q_PROPERTY(int InitialValue READ GetInitialValue WRITE SetInitialValue)
public:
    // Invokable, so that an item can be made through the class's meta-object.
    Q_INVOKABLE explicit TSequence(TCollection *Collection = nullptr);

    int GetIncrement() const { return FIncrement; }
    void SetIncrement(int Value) { FIncrement = Value; }
    int GetInitialValue() const { return FInitialValue; }
    void SetInitialValue(int Value) { FInitialValue = Value; }
    QString GetSchemaClassName() const override;

private:
    int FIncrement = 0;
    int FInitialValue = 0;
};

class ORVANE_SCHEMA_MODEL_EXPORT TSequences : public TSchemaItemsCollection
{
    Q_OBJECT
public:
    explicit TSequences(TPersistent *AOwner);

    // The cast relies on the constructor giving the base collection TSequence's meta-object.
    TSequence *Add() { return static_cast<TSequence *>(TCollection::Add()); }
    TSequence *GetItem(int Index) const { return static_cast<TSequence *>(Items(Index)); }
    TSequence *Find(const QString &Name) const
    {
        // A null result of the base stays null through the cast.
        return static_cast<TSequence *>(TSchemaItemsCollection::Find(Name));
    }
};
