// TfrmRelations: the "Relations" page of a table: the ends of the
// relationships in which the table is the child or the parent side, edited
// live; each relationship opens on the relationship page.
#pragma once

#include "app/pages/export.h"

#include "ui/editors/editorform.h"

class TDovCollectionView;
class TRelation;
class TRelations;
class TTableDefinition;

class ORVANE_APP_PAGES_EXPORT TfrmRelations : public TDovEditorForm
{
    Q_OBJECT
public:
    static constexpr int HelpTopic = 1043;
    static constexpr int MasterEndImage = 15;
    static constexpr int DetailEndImage = 40;

    Q_INVOKABLE explicit TfrmRelations(QWidget *Parent = nullptr);
    ~TfrmRelations() override;

    static bool CanEditClass(const QMetaObject *AClass);

    void LoadFromObject() override;
    void ClearEditor() override;
    bool GetModified() override { return false; }
    bool ObjectChanged(QObject *AObject, TObjectNotifyKind Kind) override;
    QObject *GetCurrentObject() override;
    QAction *GetAction(const QString &Name, QAction *Default) override;
    int GetImageIndex() override;

    // The commands.
    void NewRelation();
    void EditRelation();
    void DeleteRelation();

    TTableDefinition *GetTable() const { return FTable; }
    TDovCollectionView *Grid() const { return FGrid; }
    QAction *Action(const QString &Name) const;

private:
    TRelations *GetRelations() const;
    TRelation *CurrentEnd() const;
    void UpdateActions();

    TDovCollectionView *FGrid;
    TTableDefinition *FTable = nullptr;
};
