// The item model side of the schema tree: nodes, indexes, roles, check
// boxes and the node operations that keep the view informed.
#include "app/tree/schematree.h"

#include "app/common/categories.h"
#include "app/common/objectkinds.h"

#include "schema/engine/engineprofile.h"
#include "schema/model/core/schemaobjects.h"
#include "ui/controls/imagelist.h"

#include <QFont>
#include <QIcon>
#include <QTreeView>

// Serves a tree of owned nodes to a QTreeView through Qt's model calls. Each index carries its
// node's address, so IndexOf and NodeOf convert both ways, while a row number is found by scanning
// the parent's children. The hidden FInvisible node stands for Qt's invalid root index. Structural
// changes are wrapped in the matching begin and end calls, except during a build. A check travels
// down the subtree in setData and then up through PropagateCheck. The searches have missing nodes
// made first, since some are created late.
int TSchemaTreeNode::Row() const
{
    if (!Parent)
        return 0;
    const auto &siblings = Parent->Children;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this)
            return int(i);
    return -1;
}

// The view asks the model for rows as soon as it is attached, so the invisible root must exist
// before setModel. The view does not take ownership of the model.
TSchemaTree::TSchemaTree(QTreeView *Tree, QObject *Parent)
    : QAbstractItemModel(Parent), FTree(Tree), FInvisible(std::make_unique<TSchemaTreeNode>()),
      FTriggersCategory(
          std::make_unique<TCategory>(SCategoryTriggers, &TTriggerDefinition::staticMetaObject))
{
    if (FTree)
        FTree->setModel(this);
}

TSchemaTree::~TSchemaTree() = default;

QModelIndex TSchemaTree::IndexOf(const TSchemaTreeNode *Node) const
{
    // The invisible root has no index of its own: Qt names the top level by an invalid index, so
    // parent() of a top node and insertions at the top come out right.
    if (!Node || Node == FInvisible.get())
        return {};
    return createIndex(Node->Row(), 0, const_cast<TSchemaTreeNode *>(Node));
}

TSchemaTreeNode *TSchemaTree::NodeOf(const QModelIndex &Index) const
{
    // An index of another model may hold a pointer that is no node, so it is turned away before
    // the cast. Callers that mean the top level by an invalid index substitute FInvisible
    // themselves.
    if (!Index.isValid() || Index.model() != this)
        return nullptr;
    return static_cast<TSchemaTreeNode *>(Index.internalPointer());
}

QModelIndex TSchemaTree::index(int Row, int Column, const QModelIndex &Parent) const
{
    const TSchemaTreeNode *parent = Parent.isValid() ? NodeOf(Parent) : FInvisible.get();
    // Child does not check its range, so a row outside 0 to ChildCount() - 1 has to end here as an
    // invalid index.
    if (!parent || Column != 0 || Row < 0 || Row >= parent->ChildCount())
        return {};
    return createIndex(Row, 0, parent->Child(Row));
}

QModelIndex TSchemaTree::parent(const QModelIndex &Child) const
{
    const TSchemaTreeNode *node = NodeOf(Child);
    return node ? IndexOf(node->Parent) : QModelIndex();
}

int TSchemaTree::rowCount(const QModelIndex &Parent) const
{
    const TSchemaTreeNode *node = Parent.isValid() ? NodeOf(Parent) : FInvisible.get();
    return node ? node->ChildCount() : 0;
}

int TSchemaTree::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant TSchemaTree::data(const QModelIndex &Index, int Role) const
{
    const TSchemaTreeNode *node = NodeOf(Index);
    if (!node)
        return {};
    switch (Role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return node->Caption;
    case Qt::DecorationRole:
        if (FImages && FImages->IsValidIndex(node->ImageIndex))
            return QIcon(FImages->GetImage(node->ImageIndex));
        return {};
    case Qt::FontRole:
        // The schema's own node and the nodes marked added stand out.
        if (node->Parent == FInvisible.get() || node->Added) {
            QFont font = FTree ? FTree->font() : QFont();
            font.setBold(true);
            return font;
        }
        return {};
    case Qt::CheckStateRole:
        if (node->Checkable)
            return int(node->CheckState);
        return {};
    default:
        return {};
    }
}

bool TSchemaTree::setData(const QModelIndex &Index, const QVariant &Value, int Role)
{
    TSchemaTreeNode *node = NodeOf(Index);
    if (!node || Role != Qt::CheckStateRole || !node->Checkable)
        return false;
    auto state = Qt::CheckState(Value.toInt());
    // A click on a partly checked node checks it whole.
    if (state == Qt::PartiallyChecked)
        state = Qt::Checked;
    const std::function<void(TSchemaTreeNode *)> apply = [&apply, state](TSchemaTreeNode *N) {
        N->CheckState = state;
        for (const auto &child : N->Children)
            apply(child.get());
    };
    apply(node);
    // The ancestors come after the subtree holds its new state, since ChildrenState reads the
    // children.
    PropagateCheck(node->Parent);
    emit dataChanged(IndexOf(node), IndexOf(node), {Qt::CheckStateRole});
    if (node->ChildCount() > 0) {
        // The view repaints the visible descendants.
        emit layoutChanged();
    }
    return true;
}

// Sums up the direct children that have a check box; without any such child the result is
// Unchecked.
Qt::CheckState TSchemaTree::ChildrenState(const TSchemaTreeNode *Node) const
{
    bool anyChecked = false;
    bool anyUnchecked = false;
    for (const auto &child : Node->Children) {
        if (!child->Checkable)
            continue;
        // A partly checked child sets both flags, so one such child alone makes the parent partly
        // checked. One checked and one unchecked child set a flag each, with the same result.
        anyChecked |= child->CheckState != Qt::Unchecked;
        anyUnchecked |= child->CheckState != Qt::Checked;
    }
    if (anyChecked && anyUnchecked)
        return Qt::PartiallyChecked;
    return anyChecked ? Qt::Checked : Qt::Unchecked;
}

void TSchemaTree::PropagateCheck(TSchemaTreeNode *Node)
{
    for (; Node && Node != FInvisible.get(); Node = Node->Parent) {
        if (!Node->Checkable)
            continue;
        const Qt::CheckState state = ChildrenState(Node);
        // A parent depends on this node only through its state, so when that stays the same
        // nothing further up can change.
        if (state == Node->CheckState)
            break;
        Node->CheckState = state;
        const QModelIndex index = IndexOf(Node);
        emit dataChanged(index, index, {Qt::CheckStateRole});
    }
}

Qt::ItemFlags TSchemaTree::flags(const QModelIndex &Index) const
{
    const TSchemaTreeNode *node = NodeOf(Index);
    if (!node)
        return Qt::NoItemFlags;
    Qt::ItemFlags result =
        Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    if (node->Checkable)
        result |= Qt::ItemIsUserCheckable;
    return result;
}

bool TSchemaTree::hasChildren(const QModelIndex &Parent) const
{
    const TSchemaTreeNode *node = Parent.isValid() ? NodeOf(Parent) : FInvisible.get();
    // A pending node reports children before any exist; otherwise the view would draw no expander
    // and the user could not open the node to have them made.
    return node && (node->PartsPending || node->ChildCount() > 0);
}

bool TSchemaTree::canFetchMore(const QModelIndex &Parent) const
{
    const TSchemaTreeNode *node = NodeOf(Parent);
    return node && node->PartsPending;
}

void TSchemaTree::fetchMore(const QModelIndex &Parent)
{
    FetchParts(NodeOf(Parent));
}

TSchemaTreeNode *TSchemaTree::Insert(TSchemaTreeNode *Parent, std::unique_ptr<TSchemaTreeNode> Node)
{
    if (!Parent)
        Parent = FInvisible.get();
    Node->Parent = Parent;
    TSchemaTreeNode *result = Node.get();
    // During a build no row signals go out, so the code that sets FBuilding must announce the
    // finished tree to the view itself.
    if (FBuilding) {
        Parent->Children.push_back(std::move(Node));
        return result;
    }
    const int row = Parent->ChildCount();
    beginInsertRows(IndexOf(Parent), row, row);
    Parent->Children.push_back(std::move(Node));
    endInsertRows();
    return result;
}

void TSchemaTree::DeleteNode(TSchemaTreeNode *Node)
{
    if (!Node || Node == FInvisible.get())
        return;
    TSchemaTreeNode *parent = Node->Parent;
    const int row = Node->Row();
    // FRoot only points at a node the tree owns, so it is cleared before the erase below destroys
    // that node with its subtree.
    if (Node == FRoot)
        FRoot = nullptr;
    beginRemoveRows(IndexOf(parent), row, row);
    parent->Children.erase(parent->Children.begin() + row);
    endRemoveRows();
}

void TSchemaTree::RemoveChildren(TSchemaTreeNode *Node)
{
    if (!Node || Node->ChildCount() == 0)
        return;
    beginRemoveRows(IndexOf(Node), 0, Node->ChildCount() - 1);
    Node->Children.clear();
    endRemoveRows();
}

void TSchemaTree::MoveNode(TSchemaTreeNode *Node, TSchemaTreeNode *NewParent, int Position)
{
    TSchemaTreeNode *oldParent = Node->Parent;
    const int row = Node->Row();
    // Position counts the rows as they are before the move, so both the node's own row and the one
    // after it leave it in place.
    if (oldParent == NewParent && (Position == row || Position == row + 1))
        return;
    // Qt refuses to move a node into its own subtree; nothing has been changed by then and the
    // tree stays as it was.
    if (!beginMoveRows(IndexOf(oldParent), row, row, IndexOf(NewParent), Position))
        return;
    std::unique_ptr<TSchemaTreeNode> moved = std::move(oldParent->Children[size_t(row)]);
    oldParent->Children.erase(oldParent->Children.begin() + row);
    // Taking the node out shifts the later siblings up by one. Moving row 1 to Position 3 under
    // the same parent therefore inserts at 2, behind the former row 2.
    if (oldParent == NewParent && Position > row)
        --Position;
    moved->Parent = NewParent;
    NewParent->Children.insert(NewParent->Children.begin() + Position, std::move(moved));
    endMoveRows();
}

void TSchemaTree::SetNodeCaption(TSchemaTreeNode *Node, const QString &Caption)
{
    if (!Node || Node->Caption == Caption)
        return;
    Node->Caption = Caption;
    const QModelIndex index = IndexOf(Node);
    emit dataChanged(index, index, {Qt::DisplayRole});
}

TSchemaTreeNode *TSchemaTree::FocusedNode() const
{
    return FTree ? NodeOf(FTree->currentIndex()) : nullptr;
}

QObject *TSchemaTree::GetSelectedObject() const
{
    const TSchemaTreeNode *node = FocusedNode();
    return node ? node->Object.data() : nullptr;
}

void TSchemaTree::FocusNode(TSchemaTreeNode *Node)
{
    if (!FTree || !Node)
        return;
    const QModelIndex index = IndexOf(Node);
    FTree->setCurrentIndex(index);
    FTree->scrollTo(index);
}

void TSchemaTree::ExpandNode(TSchemaTreeNode *Node, bool Expand)
{
    if (FTree && Node)
        FTree->setExpanded(IndexOf(Node), Expand);
}

bool TSchemaTree::IsExpanded(TSchemaTreeNode *Node) const
{
    return FTree && Node && FTree->isExpanded(IndexOf(Node));
}

// Sets every node, with or without a check box, and resets the model instead of sending a change
// per node, so the view loses its expanded nodes and current item. FCheckState, the state of nodes
// added later, is left alone.
void TSchemaTree::SetTreeCheckState(Qt::CheckState State)
{
    const std::function<void(TSchemaTreeNode *)> apply = [&apply, State](TSchemaTreeNode *N) {
        N->CheckState = State;
        for (const auto &child : N->Children)
            apply(child.get());
    };
    beginResetModel();
    apply(FInvisible.get());
    endResetModel();
}

TSchemaTreeNode *TSchemaTree::AddNode(TSchemaTreeNode *Parent, const QString &Caption,
                                      int ImageIndex, QObject *Obj)
{
    auto node = std::make_unique<TSchemaTreeNode>();
    node->Caption = Caption;
    node->Checkable = FCheckable;
    node->CheckState = FCheckState;
    if (Obj) {
        node->Object = Obj;
        // For an object the ImageIndex argument is ignored: its own image kind serves as the icon
        // and as the Kind that FindNode can filter by.
        node->Kind = quint8(GetObjectImageIndex(Obj));
        node->ImageIndex = node->Kind;
    } else {
        node->ImageIndex = ImageIndex;
    }
    return Insert(Parent, std::move(node));
}

namespace {

// The first node of Node's subtree, Node included, that Match accepts.
template <class TMatch> TSchemaTreeNode *SearchSubtree(TSchemaTreeNode *Node, const TMatch &Match)
{
    if (Match(Node))
        return Node;
    for (const auto &child : Node->Children)
        if (TSchemaTreeNode *found = SearchSubtree(child.get(), Match))
            return found;
    return nullptr;
}

// Tree order from Start (else from the first node): Start's subtree, then
// the siblings after it and after each of its ancestors.
template <class TMatch>
TSchemaTreeNode *SearchFrom(TSchemaTreeNode *Invisible, TSchemaTreeNode *Start, const TMatch &Match)
{
    if (!Start || Start == Invisible) {
        for (const auto &child : Invisible->Children)
            if (TSchemaTreeNode *found = SearchSubtree(child.get(), Match))
                return found;
        return nullptr;
    }
    if (TSchemaTreeNode *found = SearchSubtree(Start, Match))
        return found;
    // Climbs from Start and takes up only what lies after it; nothing wraps around. With A holding
    // A1, A2 and A3, and B after A, a search from A2 tests A2, A3 and B but neither A1 nor A. The
    // climb ends at the invisible root, which has no parent.
    for (TSchemaTreeNode *node = Start; node->Parent; node = node->Parent) {
        const auto &siblings = node->Parent->Children;
        for (int i = node->Row() + 1; i < int(siblings.size()); ++i)
            if (TSchemaTreeNode *found = SearchSubtree(siblings[size_t(i)].get(), Match))
                return found;
    }
    return nullptr;
}

} // namespace

TSchemaTreeNode *TSchemaTree::FindNode(const QObject *Obj, TSchemaTreeNode *Start, int Kind) const
{
    if (!Obj)
        return nullptr;
    // Nodes that wait to be made would be missed by the search, so the ones that may hold Obj are
    // made first. A lookup can thus add rows to the tree although the method is const.
    FetchOwnerOf(Obj);
    return SearchFrom(FInvisible.get(), Start, [Obj, Kind](const TSchemaTreeNode *Node) {
        return Node->Object == Obj && (Kind == 0 || Node->Kind == Kind);
    });
}

TSchemaTreeNode *TSchemaTree::FindCollectionNode(const QObject *Collection, TSchemaTreeNode *Start,
                                                 const QString &Caption) const
{
    if (!Collection)
        return nullptr;
    FetchOwnerOf(Collection);
    // Caption tells apart nodes that stand for the same collection, without regard to case; an
    // empty one takes the first found.
    return SearchFrom(FInvisible.get(), Start, [Collection, &Caption](const TSchemaTreeNode *Node) {
        return Node->Object == Collection &&
               (Caption.isEmpty() || Node->Caption.compare(Caption, Qt::CaseInsensitive) == 0);
    });
}
