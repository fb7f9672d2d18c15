// The buffer of key field pairs that the relationship page and the
// add-relationship dialog edit before they write them to a relationship.
#pragma once

#include "app/export.h"

#include "rtl/collection.h"

#include <functional>

class TFieldDefinition;
class TRelationship;
class TTableDefinition;

inline const QString SRequiredWillChange = QStringLiteral(
    "\"Required\" property will be changed for the field \"%1\" in table \"%2\". Would you like "
    "to allow it?");
inline const QString SSpecifyReferencingField =
    QStringLiteral("Please specify a field name references field \"%1\"");
inline const QString SCreateMissingField =
    QStringLiteral("Field \"%1\" does not exist in table \"%2\". Would you like to create it?");

class ORVANE_APP_EXPORT TRelationField : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString ParentKeyField MEMBER FParentKeyField)
    Q_PROPERTY(QString ChildKeyField MEMBER FChildKeyField)
public:
    Q_INVOKABLE explicit TRelationField(TCollection *Collection = nullptr)
        : TCollectionItem(Collection)
    {}

    QString FParentKeyField;
    QString FChildKeyField;
};

class ORVANE_APP_EXPORT TRelationFieldCollection : public TOwnedCollection
{
    Q_OBJECT
public:
    // A confirmation (OK, Cancel): true for OK.
    using TConfirmEvent = std::function<bool(const QString &Text)>;
    // Gives a new referencing field the type of the field it references.
    using TCopyFieldTypeEvent =
        std::function<void(TFieldDefinition *Source, TFieldDefinition *Target)>;
    // A table's fields were added to: refresh its editors and shapes.
    using TTableChangedEvent = std::function<void(TTableDefinition *Table)>;

    explicit TRelationFieldCollection(TPersistent *AOwner = nullptr);

    TRelationField *GetItem(int Index) const { return static_cast<TRelationField *>(Items(Index)); }
    TRelationship *Relationship() const { return FRelationship; }
    TTableDefinition *ParentTable() const { return FParentTable; }
    TTableDefinition *ChildTable() const { return FChildTable; }

    void LoadFromRelationship(TRelationship *Rel);
    void SetTables(TTableDefinition *ParentTable, TTableDefinition *ChildTable);
    // Pairs the ";"-separated names in order; the shorter list gives empty names.
    void SetKeyFields(const QString &ParentFields, const QString &ChildFields);
    QString GetKeyFieldList(bool Child, const QString &Separator) const;
    // Checks every pair, offers to create missing fields and sets the child
    // fields' Required; EAbort when the user cancels.
    void ValidateKeyFields(QString &ParentFields, QString &ChildFields, bool Optional);
    bool ConfirmRequiredChange(bool Optional) const;
    void GetCardinalityHints(bool &Many, bool &Optional) const;
    void SaveToRelationship();

    TConfirmEvent OnConfirm;
    TCopyFieldTypeEvent OnCopyFieldType;
    TTableChangedEvent OnTableChanged;

private:
    QList<TFieldDefinition *> ExistingChildFields() const;
    TFieldDefinition *CreateField(TTableDefinition *Table, const QString &Name,
                                  TFieldDefinition *TypeSource);
    bool Confirm(const QString &Text) const;

    TRelationship *FRelationship = nullptr;
    TTableDefinition *FParentTable = nullptr;
    TTableDefinition *FChildTable = nullptr;
};
