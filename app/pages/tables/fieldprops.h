// TfrmFieldProps: the "Fields" page of a table (and of a view, with the name
// disabled): the table's name and its fields as a grid over an edit buffer,
// with the other properties of the current row beside it. Nothing reaches
// the table before the page is applied, except the primary key toggle,
// which applies the page first and then works on the real table.
#pragma once

#include "app/pages/export.h"

#include "ui/editors/editorform.h"

#include <memory>

class QLineEdit;
class QMenu;
class TANodeCollection;
class TANodeCollectionItem;
class TDovCollectionView;
class TDovObjectView;
class TFieldDefinition;
class TFieldDefinitions;
class TIndexDefinition;
class TTableDefinition;

class ORVANE_APP_PAGES_EXPORT TfrmFieldProps : public TDovEditorForm
{
    Q_OBJECT
public:
    static constexpr int HelpTopic = 1041;
    // Images of the schema icons for the row markers.
    static constexpr int KeyFieldImage = 12;
    static constexpr int FieldImage = 8;

    Q_INVOKABLE explicit TfrmFieldProps(QWidget *Parent = nullptr);
    ~TfrmFieldProps() override;

    static bool CanEditClass(const QMetaObject *AClass);

    void LoadFromObject() override;
    bool SaveToObject() override;
    void ClearEditor() override;
    bool GetModified() override;
    bool ObjectChanged(QObject *AObject, TObjectNotifyKind Kind) override;
    bool ContainsObject(QObject *AObject) override;
    QObject *GetCurrentObject() override;
    QAction *GetAction(const QString &Name, QAction *Default) override;
    int GetImageIndex() override;

    // The commands.
    void NewField();
    void DeleteField();
    void TogglePrimaryKey();
    void ToggleNotNull();

    TTableDefinition *GetTable() const { return FTable; }
    QLineEdit *NameEdit() const { return FName; }
    TDovCollectionView *Grid() const { return FGrid; }
    TDovObjectView *ObjectView() const { return FView; }
    TANodeCollection *Buffer() const { return FBuffer.get(); }
    QAction *Action(const QString &Name) const;
    QMenu *PopupMenu() const { return FPopup; }

private:
    TFieldDefinitions *GetFields() const;
    TANodeCollectionItem *CurrentRow() const;
    // Checks the name box and the rows; raises on the first failure, before
    // anything of the table changes.
    void Validate();
    void DomainChosen(int ARow);
    // A type that cannot be an identity column clears the row's Identity,
    // and says so.
    void TypeChanged(int ARow);
    // Raises when the engine refuses the row as the identity column it is.
    void CheckIdentity(const TANodeCollectionItem *Row) const;
    // Raises when Field would join Primary beside an identity column (or as
    // one) on an engine that refuses identity columns in compound keys.
    void RefuseIdentityInCompoundKey(const TIndexDefinition *Primary,
                                     const TFieldDefinition *Field) const;
    // The row of ACol's Size cell when its type takes a precision (NUMERIC):
    // that cell shows and takes the precision and scale ("12,2").
    TANodeCollectionItem *PrecisionSizeRow(int ACol, int ARow) const;
    // Sets the precision and scale of the row from the typed text; leaves in
    // Text the scale, which the Size of such a type holds. Raises on a text
    // that is no precision and scale.
    void ReadPrecisionSize(int ACol, int ARow, QString &Text);
    void NewRow(QObject *Item);
    bool IsKeyField(const TANodeCollectionItem *Row) const;
    void UpdateActions();

    QLineEdit *FName;
    TDovCollectionView *FGrid;
    TDovObjectView *FView;
    std::unique_ptr<TANodeCollection> FBuffer;
    QMenu *FPopup;
    TTableDefinition *FTable = nullptr;
};
