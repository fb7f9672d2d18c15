// TfrmIndex: the "Index Fields" dialog that edits one buffered index of the
// indexes page: its name (typed or made from the naming templates), its kind
// (primary key, unique index or unique constraint) and its fields or its
// expression. The dialog works on a copy of the index's field buffer; only
// OK writes into the buffered index.
#pragma once

#include "app/pages/export.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class TANodeCollection;
class TANodeCollectionItem;
class TDovCollectionView;
class TDovObjectView;
class TTableDefinition;

inline const QString SIndexNeedsField =
    QStringLiteral("Index must have at least one field defined");
inline const QString SIndexFieldNotInTable =
    QStringLiteral("Field \"%1\" does not exist in table \"%2\"");
inline const QString SIndexOneDirection =
    QStringLiteral("%1 sorts an index in one direction: mark all its fields Descending, or none.");

class ORVANE_APP_PAGES_EXPORT TfrmIndex : public QDialog
{
    Q_OBJECT
public:
    static constexpr int HelpTopic = 1042;
    static constexpr int IndexFieldImage = 8;

    explicit TfrmIndex(QWidget *Parent = nullptr);
    ~TfrmIndex() override;

    // Takes the table and the buffered index (a row of the indexes page).
    void Load(TTableDefinition *Table, TANodeCollectionItem *IndexItem);
    // Writes the dialog into the buffered index; raises, writing nothing,
    // when a field index has no field.
    void Store();
    bool IsModified() const;
    // Closing with OK stores first; a refused store keeps the dialog open.
    void accept() override;

    TTableDefinition *Table() const { return FTable; }
    TANodeCollectionItem *IndexItem() const { return FIndexItem; }
    bool ExpressionMode() const { return FExpressionMode; }
    QLineEdit *NameEdit() const { return FName; }
    QCheckBox *AutoBox() const { return FAuto; }
    QCheckBox *PrimaryKeyBox() const { return FPrimaryKey; }
    QCheckBox *UniqueIndexBox() const { return FUniqueIndex; }
    QCheckBox *UniqueConstraintBox() const { return FUniqueConstraint; }
    QCheckBox *ExpressionBox() const { return FIsExpression; }
    TDovCollectionView *Grid() const { return FGrid; }
    TDovObjectView *ObjectView() const { return FView; }
    QPlainTextEdit *ExpressionEditor() const { return FExpression; }
    QPushButton *OkButton() const { return FOk; }
    TANodeCollection *Buffer() const { return FBuffer.get(); }
    QAction *Action(const QString &Name) const;

    // The commands.
    void AddField();
    void DeleteField();

private:
    void KindClicked(QCheckBox *Box);
    void AutoToggled();
    void ExpressionToggled();
    void ApplyLayout();
    // The name from the templates, when Auto is checked.
    void UpdateAutoName();
    QString FieldText() const;
    // Raises when the fields mix directions on an engine that sorts a whole
    // index one way.
    void CheckDirections() const;
    void SetModified() { FModified = true; }

    QLineEdit *FName;
    QCheckBox *FAuto;
    QCheckBox *FPrimaryKey;
    QCheckBox *FUniqueIndex;
    QCheckBox *FUniqueConstraint;
    QCheckBox *FIsExpression;
    QSplitter *FFieldPanel;
    TDovCollectionView *FGrid;
    TDovObjectView *FView;
    QPlainTextEdit *FExpression;
    QPushButton *FOk;
    std::unique_ptr<TANodeCollection> FBuffer;
    TTableDefinition *FTable = nullptr;
    TANodeCollectionItem *FIndexItem = nullptr;
    bool FExpressionMode = false;
    bool FModified = false;
    bool FLoading = false;
};

// Edits the buffered index in the dialog; true when it closed with OK.
ORVANE_APP_PAGES_EXPORT bool ShowIndexDialog(TTableDefinition *Table,
                                             TANodeCollectionItem *BufferedIndex);
