// TdlgAddRelation: the dialog "Add Relation" that makes the relationship of
// a link drawn from a child table to a parent table: a grid of key-field
// pairs (prefilled from the parent's primary key), checked and turned into
// a new enforced relationship of the schema on OK.
#pragma once

#include "diagram/dialogs/export.h"

#include <QDialog>
#include <functional>
#include <memory>

class QAction;
class TDovCollectionView;
class TRelationFieldCollection;
class TRelationship;
class TSchemaCollectionItem;
class TTableDefinition;

// What making a relationship asks of the document.
struct TRelationshipServices
{
    // Default property values and name of a new object.
    std::function<void(TSchemaCollectionItem *Item)> InitNewObject;
    // The name a naming template (by kind) gives; empty when none applies.
    std::function<QString(const QString &Kind, const QString &TableName, const QString &FieldName,
                          const QString &FKTableName, const QString &FKFieldName,
                          TSchemaCollectionItem *Item)>
        ExpandNameTemplate;
    // Marks the document modified.
    std::function<void()> SetModified;
};

class ORVANE_DIAGRAM_DIALOGS_EXPORT TdlgAddRelation : public QDialog
{
    Q_OBJECT
public:
    TdlgAddRelation(TTableDefinition *ParentTable, TTableDefinition *ChildTable,
                    const TRelationshipServices &Services, QWidget *Parent = nullptr);
    ~TdlgAddRelation() override;

    TRelationFieldCollection *Fields() const { return FFields.get(); }
    // The relationship made by OK, or none.
    TRelationship *Relationship() const { return FRelationship; }
    // Makes the relationship; raises on invalid pairs (the dialog stays open).
    void CreateRelationship();
    void accept() override;

    // Shows an error; the default is a message box.
    std::function<void(const QString &Message)> OnShowError;

    TDovCollectionView *edtRelFields;
    QAction *actAddField;
    QAction *actDeleteField;

private:
    void UpdateActions();

    TTableDefinition *FParentTable;
    TTableDefinition *FChildTable;
    TRelationshipServices FServices;
    std::unique_ptr<TRelationFieldCollection> FFields;
    TRelationship *FRelationship = nullptr;
};

// Shows the dialog; the new relationship on OK, else none.
ORVANE_DIAGRAM_DIALOGS_EXPORT TRelationship *
AddRelationDialog(TTableDefinition *ParentTable, TTableDefinition *ChildTable,
                  const TRelationshipServices &Services);
