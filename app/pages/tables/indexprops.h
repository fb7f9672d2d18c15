// TfrmIndicesProps: the "Indices" page of a table: its indexes as a grid over
// an edit buffer in which every index carries a buffer of its fields; each
// index is edited in the "Index Fields" dialog. Nothing reaches the table
// before the page is applied.
#pragma once

#include "app/pages/export.h"

#include "ui/editors/editorform.h"

#include <memory>

class QMenu;
class TANodeCollection;
class TANodeCollectionItem;
class TDovCollectionView;
class TDovObjectView;
class TIndexDefinitions;
class TTableDefinition;

inline const QString SDeleteSelectedIndex = QStringLiteral("Delete selected index?");

class ORVANE_APP_PAGES_EXPORT TfrmIndicesProps : public TDovEditorForm
{
    Q_OBJECT
public:
    static constexpr int HelpTopic = 1042;
    static constexpr int PrimaryIndexImage = 12;
    static constexpr int IndexImage = 13;

    Q_INVOKABLE explicit TfrmIndicesProps(QWidget *Parent = nullptr);
    ~TfrmIndicesProps() override;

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
    void AddIndex();
    void EditIndex();
    void DeleteIndex();

    TTableDefinition *GetTable() const { return FTable; }
    TDovCollectionView *Grid() const { return FGrid; }
    TDovObjectView *ObjectView() const { return FView; }
    TANodeCollection *Buffer() const { return FBuffer.get(); }
    QAction *Action(const QString &Name) const;

private:
    TIndexDefinitions *GetIndexes() const;
    // The buffer from the real indexes, each with its fields.
    void LoadBuffer();
    // A buffered index's own buffer of its fields.
    static void AddFieldBuffer(TANodeCollectionItem *Row);
    // Two buffered indexes of one name: raises before anything is written.
    void Validate() const;
    void UpdateActions();
    void SetCaption();

    TDovCollectionView *FGrid;
    TDovObjectView *FView;
    std::unique_ptr<TANodeCollection> FBuffer;
    TTableDefinition *FTable = nullptr;
};
