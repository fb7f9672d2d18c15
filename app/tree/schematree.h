// TSchemaTree: the schema shown as a tree. The model keeps one node per
// schema object, collection, category, diagram and page (or a plain caption)
// and serves a QTreeView; it builds the whole tree of a schema and keeps it
// up to date object by object as the schema changes. The document module's
// tree window, the import window and the compare options each own one.
#pragma once

#include "app/tree/export.h"

#include <QAbstractItemModel>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QTreeView;
class TCategory;
class TCollection;
class TDatabaseSchema;
class TDiagram;
class TDovImageList;
class TTableDefinition;

// One node of the tree.
struct ORVANE_APP_TREE_EXPORT TSchemaTreeNode
{
    QString Caption;
    // The schema object, collection, category, diagram or page; null for a
    // plain caption node (and once the object is gone).
    QPointer<QObject> Object;
    // The object's image kind (GetObjectImageIndex).
    quint8 Kind = 0;
    // The image shown: the object's image kind, else the index given.
    int ImageIndex = -1;
    Qt::CheckState CheckState = Qt::Unchecked;
    bool Checkable = false;
    // A table node whose part nodes, or a collection node whose item nodes,
    // are made when first needed (shown, searched or refreshed).
    bool PartsPending = false;
    // Marked by the window that added it (shown bold).
    bool Added = false;
    TSchemaTreeNode *Parent = nullptr;
    std::vector<std::unique_ptr<TSchemaTreeNode>> Children;

    int Row() const;
    int ChildCount() const { return int(Children.size()); }
    TSchemaTreeNode *Child(int Index) const { return Children[size_t(Index)].get(); }
};

// Option bits of the tree.
enum TSchemaTreeOption {
    stoByCategory = 1,
    stoSeparateTriggers = 2,
    stoAlphaSort = 4,
    // The items of the collections under the root are made when first
    // needed (without categories or triggers shown apart, which gather
    // items from several collections).
    stoItemsWhenNeeded = 8,
};

inline const QString SDiagramsNode = QStringLiteral("Diagrams");

class ORVANE_APP_TREE_EXPORT TSchemaTree : public QAbstractItemModel
{
    Q_OBJECT
public:
    // Binds the model to Tree (may be null: a model without view).
    explicit TSchemaTree(QTreeView *Tree, QObject *Parent = nullptr);
    ~TSchemaTree() override;

    QTreeView *Tree() const { return FTree; }
    TDatabaseSchema *Schema() const { return FSchema; }
    int Options() const { return FOptions; }
    void SetOptions(int Value) { FOptions = Value; }
    // The images shown by ImageIndex (none without a list).
    void SetImages(TDovImageList *Images) { FImages = Images; }
    // Check box and state of every node added from now on.
    void SetCheckType(bool Checkable, Qt::CheckState State)
    {
        FCheckable = Checkable;
        FCheckState = State;
    }
    // The category object that holds the triggers when they are shown apart.
    TCategory *TriggersCategory() const { return FTriggersCategory.get(); }
    // The top node (the schema's), or null.
    TSchemaTreeNode *RootNode() const { return FRoot; }
    TSchemaTreeNode *InvisibleRoot() const { return FInvisible.get(); }

    TSchemaTreeNode *AddNode(TSchemaTreeNode *Parent, const QString &Caption, int ImageIndex,
                             QObject *Obj);
    // The first node in tree order from Start (else from the first node)
    // standing for Obj and, when Kind is not 0, of that image kind.
    TSchemaTreeNode *FindNode(const QObject *Obj, TSchemaTreeNode *Start = nullptr,
                              int Kind = 0) const;
    TSchemaTreeNode *FindCollectionNode(const QObject *Collection, TSchemaTreeNode *Start = nullptr,
                                        const QString &Caption = QString()) const;
    // The node under which Item belongs: its category, the "Triggers"
    // category, or the collection node of that caption (made when missing).
    TSchemaTreeNode *GetGroupNode(TSchemaTreeNode *Root, QObject *Item, const QString &Caption);
    // Adds an object under Parent, or under its group or collection node.
    TSchemaTreeNode *AddObjectNode(TSchemaTreeNode *Parent, QObject *Obj);
    // Clears the tree; nodes added from now on belong to Schema.
    void ClearTree(TDatabaseSchema *Schema);
    // Clears and builds the tree of Schema (the open document's when null).
    void BuildSchemaTree(TDatabaseSchema *Schema, int Options, TDiagram *Diagram = nullptr);
    // The kinds of objects with tri-state check boxes.
    void BuildObjectKindTree(bool Checked);

    void UpdateNode(QObject *Obj);
    void UpdateTableNode(TTableDefinition *Table, TCollection *Collection, bool &CaptionChanged);
    void RefreshCollectionNode(TCollection *Collection);
    void DeleteObjectNode(QObject *Obj);
    // Sorts a collection node's children by caption and the collection's
    // items to match; the document becomes modified.
    void ReorderItems(TSchemaTreeNode *Node);

    // Whether Source's object may be dropped on Target: a page on a page, a
    // reorderable object on another of its class, collection and image
    // kind, a top-level object on a category.
    bool CanDrop(const TSchemaTreeNode *Source, const TSchemaTreeNode *Target) const;
    // Moves the page or object before Target (when Above or when moving
    // up), else after it; or into Target's category as its last child.
    void DropNode(TSchemaTreeNode *Source, TSchemaTreeNode *Target, bool Above);
    // Called whenever the tree changed the schema or the diagram.
    std::function<void()> OnModified;

    QObject *GetSelectedObject() const;
    TSchemaTreeNode *FocusedNode() const;
    void SetNodeCaption(TSchemaTreeNode *Node, const QString &Caption);
    void DeleteNode(TSchemaTreeNode *Node);
    // Focuses and scrolls into view.
    void FocusNode(TSchemaTreeNode *Node);
    void SetTreeCheckState(Qt::CheckState State);
    // Moves Node to Position among the children of NewParent.
    void MoveNode(TSchemaTreeNode *Node, TSchemaTreeNode *NewParent, int Position);
    void ExpandNode(TSchemaTreeNode *Node, bool Expand = true);
    bool IsExpanded(TSchemaTreeNode *Node) const;
    // The root's caption: "<schema name> (<target database>)".
    static QString RootCaption(const TDatabaseSchema *Schema);

    // Makes the part nodes of a table node, or the item nodes of a
    // collection node, that has none yet.
    void FetchParts(TSchemaTreeNode *Node);

    QModelIndex IndexOf(const TSchemaTreeNode *Node) const;
    TSchemaTreeNode *NodeOf(const QModelIndex &Index) const;

    QModelIndex index(int Row, int Column, const QModelIndex &Parent = {}) const override;
    QModelIndex parent(const QModelIndex &Child) const override;
    int rowCount(const QModelIndex &Parent = {}) const override;
    int columnCount(const QModelIndex &Parent = {}) const override;
    QVariant data(const QModelIndex &Index, int Role) const override;
    bool setData(const QModelIndex &Index, const QVariant &Value, int Role) override;
    Qt::ItemFlags flags(const QModelIndex &Index) const override;
    bool hasChildren(const QModelIndex &Parent = {}) const override;
    bool canFetchMore(const QModelIndex &Parent) const override;
    void fetchMore(const QModelIndex &Parent) override;

private:
    TSchemaTreeNode *AddTableNode(TSchemaTreeNode *Parent, TTableDefinition *Table);
    // The part collection nodes of a table node (Collection: that part only).
    void FillTableParts(TSchemaTreeNode *TableNode, TTableDefinition *Table,
                        const QObject *Collection);
    void AddLeaves(TSchemaTreeNode *Node, const TCollection *Collection);
    // The nodes of the collection's items that the collection node shows
    // (those of its kind for top-level objects), in one insertion.
    void AddCollectionItems(TSchemaTreeNode *Node, const TCollection *Collection);
    // With triggers shown apart: the table's triggers under the category.
    void AddSeparateTriggers(TTableDefinition *Table);
    // Makes the nodes that hold Obj's node: its collection's items and, for
    // a table part or part collection, its table's parts.
    void FetchOwnerOf(const QObject *Obj) const;
    void RemoveChildren(TSchemaTreeNode *Node);
    void DeleteIfEmptyCategory(TSchemaTreeNode *Node);
    void Modified();
    // Adds under Parent, at the end, announcing it to the view unless the
    // whole tree is being built.
    TSchemaTreeNode *Insert(TSchemaTreeNode *Parent, std::unique_ptr<TSchemaTreeNode> Node);
    void PropagateCheck(TSchemaTreeNode *Node);
    Qt::CheckState ChildrenState(const TSchemaTreeNode *Node) const;

    QTreeView *FTree;
    TDovImageList *FImages = nullptr;
    TDatabaseSchema *FSchema = nullptr;
    TDiagram *FDiagram = nullptr;
    int FOptions = 0;
    bool FCheckable = false;
    Qt::CheckState FCheckState = Qt::Unchecked;
    bool FBuilding = false;
    std::unique_ptr<TSchemaTreeNode> FInvisible;
    TSchemaTreeNode *FRoot = nullptr;
    std::unique_ptr<TCategory> FTriggersCategory;
    // The target engine's profile while a tree is built (views show only
    // the parts it allows).
    std::shared_ptr<class TDBEngineProfile> FProfile;
};
