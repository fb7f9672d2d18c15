// The comparison result as the compare window shows it: nodes for differing
// properties under each altered object (pruned of what does not differ under
// the comparison's options), the text of a side's cell with the long-value
// rule, the row colours, and the flat array of visible rows with expanding
// and collapsing.
#pragma once

#include "tools/compare/export.h"

#include "rtl/objects/persistent.h"
#include "schema/model/core/compareitem.h"
#include "schema/model/core/schemaroutines.h"

#include <QColor>
#include <QList>
#include <QPair>

#include <functional>

class TDBEngineProfile;
class TSchemaCollectionItem;
class TSchemaVersionHistory;

inline const QString SDoubleClickToView = QStringLiteral("<double click to view>");
inline const QString SInvalidObject = QStringLiteral("invalid object");

// One property of one side of a differing pair.
class ORVANE_TOOLS_COMPARE_EXPORT TItemPropInfo : public TPersistent
{
    Q_OBJECT
public:
    TItemPropInfo(const QString &Name, const QString &Value);
    QString Name;
    QString Value;
    // Longer than 32 characters or holding a carriage return.
    bool IsLong = false;
};

// A node for one differing property; it owns both of its sides.
class ORVANE_TOOLS_COMPARE_EXPORT TCompareProps final : public TCompareItem
{
public:
    TCompareProps(TItemPropInfo *Source, TItemPropInfo *Dest, TCompareItem *Parent);
    ~TCompareProps() override;
};

// Whether two property texts are the same under the comparison's options.
using TTextEquals = std::function<bool(const QString &A, const QString &B)>;

// Prunes the tree under Node: relation ends go, an altered pair gets a
// property node per differing property (in name order, before its other
// children) and stays only with children left. True when Node stays. SQL
// texts that read as the same SQL (SameSQLText) are no difference, nor is
// against a schema read from a database what no engine keeps
// (PassedOverAgainstDatabase); with Profile, neither are values that the
// engine reads alike (TDBEngineProfile::SamePropValue), as its update
// scripts take them.
ORVANE_TOOLS_COMPARE_EXPORT bool PruneCompareNode(TCompareItem *Node, const TTextEquals &Equals,
                                                  const TDBEngineProfile *Profile = nullptr);
// The text of a cell: "Kind: name" for a schema object, "name: value" for a
// property (the long-value text for a long one), empty for none.
ORVANE_TOOLS_COMPARE_EXPORT QString CompareCellText(TPersistent *Object);
ORVANE_TOOLS_COMPARE_EXPORT QColor CompareRowColor(TCompareAction Action);
// The history index of the checkpoint to compare with the one before it for
// Version: the newest one not above Version; -1 without such a pair.
ORVANE_TOOLS_COMPARE_EXPORT int FindVersionComparison(TSchemaVersionHistory *History,
                                                      TSchemaVersion Version);

// Whether an item passes a selection of kinds: no item, an item of kind 0,
// or one whose kind is selected (a custom object by its class name);
// relationships, modules, version updates and SQL scripts never pass.
ORVANE_TOOLS_COMPARE_EXPORT bool SelectionAccepts(const QList<QPair<QString, int>> &Selection,
                                                  TSchemaCollectionItem *Item, int Kind);

struct TCompareRow
{
    quint8 Level = 0;
    bool Expanded = false;
    TCompareItem *Node = nullptr;
    TCompareItem *ParentNode = nullptr;
    int ImageIndex = 0;
    int ParentRow = -1;
    bool HasChildren = false;
};

// The visible rows: entry 0 the root (never shown), entry r + 1 the shown
// row r; children of an expanded row follow it directly.
class ORVANE_TOOLS_COMPARE_EXPORT TCompareRows
{
public:
    enum TExpandMode { emExpand, emCollapse, emToggle };

    // The image of a node's row (the larger of its sides' images).
    std::function<int(TCompareItem *Node)> OnImageIndex;
    // The number of shown rows changed (after the outermost change).
    std::function<void(int RowCount)> OnRowCountChanged;

    // The root entry alone, expanded one level; none for a null root.
    void Reset(TCompareItem *Root);
    void Clear();
    int RowCount() const { return qMax(0, int(FRows.size()) - 1); }
    // The entry of shown row r is Entry(r + 1).
    const TCompareRow &Entry(int Index) const { return FRows.at(Index); }
    void ExpandRow(int Index, TExpandMode Mode, bool Recursive);
    void FullExpand();
    void FullCollapse();
    // Removes the entry with its descendants; its parent loses the expand
    // sign when no child row of it is left.
    void RemoveRow(int Index);

private:
    TCompareRow MakeRow(TCompareItem *Node, TCompareItem *Parent, int ParentRow, int Level) const;
    void Changed();

    QList<TCompareRow> FRows;
    int FUpdateLevel = 0;
};
