// TRelationFieldCollection: the key-field pairs of a relationship, child
// (detail) field against parent (master) field, as the relationship page and
// the add-relation grid edit them before they are written to a relationship;
// with the checks that turn them into the two key field lists, creating
// missing fields when the user agrees.
#pragma once

#include "diagram/dialogs/export.h"

#include "rtl/objects/collection.h"

#include <functional>

class TFieldDefinition;
class TRelationship;
class TTableDefinition;

ORVANE_DIAGRAM_DIALOGS_EXPORT extern const QString SRequiredWillChange;
ORVANE_DIAGRAM_DIALOGS_EXPORT extern const QString SSpecifyReferencingField;
ORVANE_DIAGRAM_DIALOGS_EXPORT extern const QString SCreateMissingField;

class ORVANE_DIAGRAM_DIALOGS_EXPORT TRelationField : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString ParentKeyField READ GetParentKeyField WRITE SetParentKeyField)
    Q_PROPERTY(QString ChildKeyField READ GetChildKeyField WRITE SetChildKeyField)
public:
    Q_INVOKABLE explicit TRelationField(TCollection *Collection = nullptr);

    QString GetParentKeyField() const { return FParentKeyField; }
    void SetParentKeyField(const QString &Value) { FParentKeyField = Value; }
    QString GetChildKeyField() const { return FChildKeyField; }
    void SetChildKeyField(const QString &Value) { FChildKeyField = Value; }

private:
    QString FParentKeyField;
    QString FChildKeyField;
};

class ORVANE_DIAGRAM_DIALOGS_EXPORT TRelationFieldCollection : public TOwnedCollection
{
    Q_OBJECT
public:
    explicit TRelationFieldCollection(TPersistent *AOwner = nullptr);

    TRelationField *GetItem(int Index) const { return static_cast<TRelationField *>(Items(Index)); }
    TRelationship *GetRelationship() const { return FRelationship; }
    TTableDefinition *GetParentTable() const { return FParentTable; }
    TTableDefinition *GetChildTable() const { return FChildTable; }

    // Takes the tables and the key pairs of a relationship (none: no tables).
    void LoadFromRelationship(TRelationship *Rel);
    // The parent table the pairs refer to; the pairs stay.
    void SetParentTable(TTableDefinition *Table) { FParentTable = Table; }
    // Sets the tables and removes all pairs.
    void SetTables(TTableDefinition *ParentTable, TTableDefinition *ChildTable);
    // Pairs the n-th names of the two ";" lists (empty where one is shorter).
    void SetKeyFields(const QString &ParentFields, const QString &ChildFields);
    // Proposes each pair's child field, one that can refer to its parent key
    // field: a field of the child named after the parent table (CUSTOMER_ID,
    // CUSTOMERID, CUSTOMER_<key>), else one named as the key; never the
    // child's own primary key. With Missing, a key name the child has no
    // field of is proposed too (a field to make); else such a pair proposes
    // none.
    void ProposeChildKeyFields(bool Missing);
    // The child (or parent) names of all pairs joined with Separator.
    QString GetKeyFieldList(bool Child, const QString &Separator) const;
    // Many: no existing child field is a primary-key or unique field;
    // Optional: no existing child field is required (both for no pairs).
    void GetCardinalityHints(bool &Many, bool &Optional) const;
    // Asks before an existing child field's Required would change; true to go on.
    bool ConfirmRequiredChange(bool Optional) const;
    // Raises for the first pair that names only one of its two fields;
    // changes nothing.
    void CheckPairs() const;
    // Checks every pair with a name and builds the two ";" lists; a missing
    // field is created when the user agrees (else the silent abort), and
    // the child fields become required unless Optional.
    void ValidateKeyFields(QString &ParentFields, QString &ChildFields, bool Optional);
    // Validates the pairs and writes them to the loaded relationship.
    void SaveToRelationship();

    // Asks an OK/Cancel question; the default is a message box.
    std::function<bool(const QString &Question)> OnConfirm;
    // Gives a created field the type of the field it refers to (or the one
    // referring to it); the default copies data type, SQL type and size.
    std::function<void(TFieldDefinition *Source, TFieldDefinition *Target)> OnCopyFieldType;
    // A table got new fields: editors and diagram shapes refresh it.
    std::function<void(TTableDefinition *Table)> OnFieldsAdded;

private:
    bool Confirm(const QString &Question) const;
    QList<TFieldDefinition *> ExistingChildFields() const;
    // The field, created after the question when missing.
    TFieldDefinition *FieldFor(TTableDefinition *Table, const QString &Name,
                               TFieldDefinition *TypeSource);

    TRelationship *FRelationship = nullptr;
    TTableDefinition *FParentTable = nullptr;
    TTableDefinition *FChildTable = nullptr;
};
