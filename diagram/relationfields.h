// TRelationFieldCollection: the key-field pairs of a relationship being
// made, child (detail) field against parent (master) field, as the
// add-relation grid edits them; with the checks that turn them into the two
// key field lists, creating missing fields when the user agrees.
#pragma once

#include "diagram/export.h"

#include "rtl/collection.h"

#include <functional>

class TFieldDefinition;
class TTableDefinition;

ORVANE_DIAGRAM_EXPORT extern const QString SSpecifyKeyField;
ORVANE_DIAGRAM_EXPORT extern const QString SCreateMissingField;

class ORVANE_DIAGRAM_EXPORT TRelationField : public TCollectionItem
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

class ORVANE_DIAGRAM_EXPORT TRelationFieldCollection : public TCollection
{
    Q_OBJECT
public:
    TRelationFieldCollection();

    TRelationField *GetItem(int Index) const { return static_cast<TRelationField *>(Items(Index)); }
    TTableDefinition *GetParentTable() const { return FParentTable; }
    TTableDefinition *GetChildTable() const { return FChildTable; }

    // Sets the tables and removes all pairs.
    void SetTables(TTableDefinition *ParentTable, TTableDefinition *ChildTable);
    // Pairs the n-th names of the two ";" lists (empty where one is shorter).
    void SetKeyFields(const QString &ParentFields, const QString &ChildFields);
    // The child (or parent) names of all pairs joined with Separator.
    QString GetKeyFieldList(bool Child, const QString &Separator) const;
    // Many: no existing child field is a primary-key or unique field;
    // Optional: no existing child field is required (both for no pairs).
    void GetCardinalityHints(bool &Many, bool &Optional) const;
    // Checks every pair with a name and builds the two ";" lists; a missing
    // field is created when the user agrees (else the silent abort), and
    // the child fields become required unless Optional.
    void ValidateKeyFields(QString &ParentFields, QString &ChildFields, bool Optional);

    // Asks an OK/Cancel question; the default is a message box.
    std::function<bool(const QString &Question)> OnConfirm;
    // Gives a created field the type of the field it refers to (or the one
    // referring to it); the default copies data type, SQL type and size.
    std::function<void(TFieldDefinition *Source, TFieldDefinition *Target)> OnCopyFieldType;
    // A table got new fields: editors and diagram shapes refresh it.
    std::function<void(TTableDefinition *Table)> OnFieldsAdded;

private:
    // The field, created after the question when missing.
    TFieldDefinition *FieldFor(TTableDefinition *Table, const QString &Name,
                               TFieldDefinition *TypeSource);

    TTableDefinition *FParentTable = nullptr;
    TTableDefinition *FChildTable = nullptr;
};
