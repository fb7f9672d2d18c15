// TfrmRelationProps: the page of one relationship: the child table (fixed),
// the parent table, the names, the cardinality, the pairs of key fields and
// the further properties; it can swap the two sides. The page validates all
// it can before it writes, so a refused save leaves the relationship as it
// was.
#pragma once

#include "app/pages/export.h"
#include "schema/model/objects/relationcardinality.h"

#include "ui/editors/editorform.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QToolButton;
class TDovCollectionView;
class TDovObjectView;
class TRelation;
class TRelationFieldCollection;
class TRelationship;
class TTableDefinition;

inline const QString SRelationNotExists = QStringLiteral("Relation does not exist in the schema");
inline const QString SSpecifyRelationshipName =
    QStringLiteral("Please, specify name for this relationship");
inline const QString SSelectForeignTable = QStringLiteral("Please, select foreign table");
inline const QString SSpecifyRelationName = QStringLiteral("Please, specify relation name");
inline const QString SSpecifyReverseName = QStringLiteral("Please, specify reverse relation name");
inline const QString SSwapSidesQuestion =
    QStringLiteral("Are you sure you want to swap sides of this relationship?");

class ORVANE_APP_PAGES_EXPORT TfrmRelationProps : public TDovEditorForm
{
    Q_OBJECT
public:
    static constexpr int HelpTopic = 1043;
    static constexpr int LogicalIndex = 4;

    Q_INVOKABLE explicit TfrmRelationProps(QWidget *Parent = nullptr);
    ~TfrmRelationProps() override;

    static bool CanEditClass(const QMetaObject *AClass);

    void LoadFromObject() override;
    bool SaveToObject() override;
    void ClearEditor() override;
    bool GetModified() override;
    bool ObjectChanged(QObject *AObject, TObjectNotifyKind Kind) override;
    QAction *GetAction(const QString &Name, QAction *Default) override;
    int GetImageIndex() override;

    // The user chose another parent table (FromUser: the key pairs follow).
    void ParentTableChanged(bool FromUser);
    // A deleted table leaves the parent list, and the choice when it was the
    // one chosen; whether it was in the list.
    bool ForgetParentChoice(QObject *Table);
    void CardinalityChanged();
    void AutoChanged();
    void Swap();
    // The commands.
    void AddField();
    void DeleteField();
    void DeleteRelation();

    TRelationship *GetRelationship() const;
    TRelation *DetailEnd() const { return FDetailEnd; }
    TTableDefinition *MasterTable() const { return FMasterTable; }
    QLineEdit *ChildTableEdit() const { return FChildTable; }
    QComboBox *ParentTableCombo() const { return FParentTable; }
    QToolButton *SwapButton() const { return FSwap; }
    QLineEdit *NameEdit() const { return FRelName; }
    QCheckBox *AutoBox() const { return FAuto; }
    QLineEdit *ChildNameEdit() const { return FChildName; }
    QLineEdit *ParentNameEdit() const { return FParentName; }
    QComboBox *CardinalityCombo() const { return FCardinality; }
    TDovCollectionView *Grid() const { return FGrid; }
    TDovObjectView *ObjectView() const { return FView; }
    TRelationFieldCollection *Pairs() const { return FPairs.get(); }
    QAction *Action(const QString &Name) const;

private:
    // Raises for the first check that fails; writes nothing.
    void Validate() const;
    QString ExpandedName(const QString &Kind, const QString &TableName,
                         const QString &ForeignTable) const;
    void SetModifiedMark();
    void SetCaption();
    void UpdateActions();
    // Tells the tree, the editors and the diagram what the save changed.
    void Announce(TRelationship *Rel, TTableDefinition *OldMaster, bool Renamed);

    QLineEdit *FChildTable;
    QComboBox *FParentTable;
    QToolButton *FSwap;
    QLineEdit *FRelName;
    QCheckBox *FAuto;
    QLineEdit *FChildName;
    QLineEdit *FParentName;
    QComboBox *FCardinality;
    TDovCollectionView *FGrid;
    TDovObjectView *FView;
    std::unique_ptr<TRelationFieldCollection> FPairs;
    TRelation *FDetailEnd = nullptr;
    TTableDefinition *FMasterTable = nullptr;
    bool FLoading = false;
};
