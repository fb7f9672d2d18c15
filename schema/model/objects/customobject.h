// An object of a kind the user names (a synonym, a role, ...), with its SQL text.
#pragma once

#include "schema/model/export.h"

#include "schema/model/core/schemaitem.h"

class ORVANE_SCHEMA_MODEL_EXPORT TCustomObject : public TSchemaCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString SchemaClassName READ GetKindName WRITE SetKindName)
    Q_PROPERTY(QString Definition READ GetDefinition WRITE SetDefinition)
    // The definition that changes the object in place (CREATE OR ALTER),
    // for the engines that can.
    Q_PROPERTY(QString AlteringDefinition READ GetAlteringDefinition STORED false)
public:
    // The kind of a custom object that names none.
    static inline const QString DefaultKindName = QStringLiteral("Custom Object");

    Q_INVOKABLE explicit TCustomObject(TCollection *Collection = nullptr);

    // The user's kind name as stored (the SchemaClassName property).
    const QString &GetKindName() const { return FSchemaClassName; }
    void SetKindName(const QString &Value) { FSchemaClassName = Value; }
    const QString &GetDefinition() const { return FDefinition; }
    void SetDefinition(const QString &Value) { FDefinition = Value; }
    QString GetAlteringDefinition() const;
    // The user's kind name, or "Custom Object" when it is empty.
    QString GetSchemaClassName() const override;

private:
    QString FSchemaClassName = DefaultKindName;
    QString FDefinition;
};

class ORVANE_SCHEMA_MODEL_EXPORT TCustomObjects : public TSchemaItemsCollection
{
    Q_OBJECT
public:
    explicit TCustomObjects(TPersistent *AOwner);

    // Adds an object of the kind.
    TCustomObject *Add(const QString &KindName = TCustomObject::DefaultKindName);
    TCustomObject *GetItem(int Index) const { return static_cast<TCustomObject *>(Items(Index)); }
    TCustomObject *Find(const QString &Name) const
    {
        return static_cast<TCustomObject *>(TSchemaItemsCollection::Find(Name));
    }
};
