// TfrmCheckProps: the "Constraints" page of a table: its check constraints
// as a grid over an edit buffer, with the other properties of the current
// row beside it.
#pragma once

#include "app/pages/export.h"

#include "ui/editors/editorform.h"

#include <memory>

class TANodeCollection;
class TDovCollectionView;
class TDovObjectView;
class TTableConstraints;
class TTableDefinition;

inline const QString SDeleteSelectedCheck = QStringLiteral("Delete selected check constraint?");

class ORVANE_APP_PAGES_EXPORT TfrmCheckProps : public TDovEditorForm
{
    Q_OBJECT
public:
    static constexpr int HelpTopic = 1050;
    static constexpr int CheckImage = 30;

    Q_INVOKABLE explicit TfrmCheckProps(QWidget *Parent = nullptr);
    ~TfrmCheckProps() override;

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
    void NewCheck();
    void DeleteCheck();

    TTableDefinition *GetTable() const { return FTable; }
    TDovCollectionView *Grid() const { return FGrid; }
    TDovObjectView *ObjectView() const { return FView; }
    TANodeCollection *Buffer() const { return FBuffer.get(); }
    QAction *Action(const QString &Name) const;

private:
    TTableConstraints *GetChecks() const;
    void NewRow(QObject *Item);
    // A grid change is part of the document at once.
    void GridChanged();
    void Validate() const;
    void UpdateActions();

    TDovCollectionView *FGrid;
    TDovObjectView *FView;
    std::unique_ptr<TANodeCollection> FBuffer;
    TTableDefinition *FTable = nullptr;
};
