// TDiagramTableView: the box that shows one table or view of the schema on a
// diagram page: a header band with the name and icons, the fields, and up to
// three collapsible regions listing the table's relation ends, indexes and
// triggers. It is bound to its table by name and item id, follows renames and
// frees itself when the table leaves the schema. The free routines beside it
// find table views and schema tables and give the row texts.
#pragma once

#include "diagram/document/diagramobject.h"
#include "diagram/document/diagrampage.h"
#include "diagram/shapes/export.h"

#include <QFlags>
#include <QSet>
#include <vector>

class TDatabaseSchema;
class TIndexDefinition;
class TRelation;
class TTableDefinition;
class TTriggerDefinition;

ORVANE_DIAGRAM_SHAPES_EXPORT extern const QString STableExistsOnPage;
ORVANE_DIAGRAM_SHAPES_EXPORT extern const QString SProduceSQLIsOff;

class ORVANE_DIAGRAM_SHAPES_EXPORT TDiagramTableView : public TDiagramObject
{
    Q_OBJECT
    Q_PROPERTY(QString TableName READ GetTableName WRITE SetTableName)
    Q_PROPERTY(TViewRegions ShowRegions READ GetShowRegions WRITE SetShowRegions)
    Q_PROPERTY(TViewFields ShowFields READ GetShowFields WRITE SetShowFields)
public:
    // The regions top to bottom; Region parameters are these values.
    enum class TViewRegionEx { vrFields, vrRelations, vrIndexes, vrTriggers };
    // The collapsible regions as set members: bit 1 Relations, bit 2 Indexes,
    // bit 3 Triggers.
    enum TViewRegion { vrRelations = 0x2, vrIndexes = 0x4, vrTriggers = 0x8 };
    Q_DECLARE_FLAGS(TViewRegions, TViewRegion)
    Q_FLAG(TViewRegions)
    enum TViewField { vfPK = 1, vfFK = 2, vfNotNull = 4, vfIndex = 8 };
    Q_DECLARE_FLAGS(TViewFields, TViewField)
    Q_FLAG(TViewFields)

    static constexpr int HeaderHeight = 20;
    static constexpr int DefaultRowHeight = 16;
    static constexpr int RegionCount = 4;
    // The set member of a region.
    static TViewRegions RegionBit(int Region) { return TViewRegions(1 << Region); }

    // 140 x 140, white with a grey frame, no table bound.
    Q_INVOKABLE explicit TDiagramTableView(TComponent *AOwner = nullptr);
    // The lines drawn to the box go with it.
    ~TDiagramTableView() override;

    QString GetTableName() const;
    void SetTableName(const QString &Value);
    TViewRegions GetShowRegions() const { return FShowRegions; }
    // Stores only; callers lay the page out again.
    void SetShowRegions(TViewRegions Value) { FShowRegions = Value; }
    TViewFields GetShowFields() const { return FShowFields; }
    void SetShowFields(TViewFields Value);

    // The bound table; an unbound view looks its table up first when the
    // document has a schema and is not updating.
    TTableDefinition *GetTable() const;
    TPersistent *GetMapItem() const override;
    QAccessible::Role GetAccessibleRole() const override { return QAccessible::Grouping; }
    QString GetAccessibleName() const override { return GetTableName(); }
    int RowHeight() const { return FRowHeight; }
    int GetVisibleFieldCount() const;
    // The field flags of field Index (recomputed when the field count changed).
    TViewFields FieldFlags(int Index) const;
    // Total height of a set of regions (bit 1 << region) for a box of that size.
    int GetRegionsHeight(unsigned Regions, QPoint Size) const;
    // The height of one region for a box of that size (0 when absent).
    int GetRegionHeight(int Region, QPoint Size) const;
    TRect GetRegionRect(int Region, QPoint Size) const;
    // Y offset from the box top where the line of relation end Index
    // attaches. Within a layout of the page the relations region is measured
    // once for all the lines of the box.
    int GetRelationY(int Index, QPoint Size) const;
    // The row under a shape-local point: the row index, -1 for a region
    // header or the more marker, -3 for the box header; Region tells where.
    int RowAt(int X, int Y, int &Region) const;
    // The item of a row of a region: a field, relation end, index or trigger.
    TPersistent *RowItem(int Region, int Row) const;
    // LinkCount := the number of the table's relation ends that a line on
    // the page shows (ShownEnds: those of ShownRelationEnds).
    void CountRelationLines();
    void CountRelationLines(const QSet<const TRelation *> &ShownEnds);
    int LinkCount() const { return FLinkCount; }
    // Whether a region is shown: its page text is set and the table has items of it.
    bool RegionPresent(int Region) const;
    int RegionItemCount(int Region) const;

    QPoint GetMinSize() const override;
    QPoint GetPreferredSize() const override;
    // The width that shows the table name, every shown field (with its type
    // when the page lists types) and every expanded region row uncut.
    int GetContentWidth() const;
    // Widens the box to its content width; never narrows it.
    void FitContentWidth();
    // Expanding also widens the box to its content width.
    void SetExpanded(bool Value) override;
    void ZoomChanged() override;
    void GetCursor(QPoint P, int Part, TCursor &Cursor) const override;
    void ClickAt(Qt::KeyboardModifiers Shift, int X, int Y) override;
    void MoveResize(const TRect &SelRect, QPoint Offset, int Part, int Stage) override;
    void Paint(QPainter *Canvas, bool Printing) override;
    // The table's name: no two boxes on a page show the same table.
    bool HasPageKey() const override { return true; }
    QString GetPageKey() const override { return GetTableName(); }
    void ValidatePage(TDiagramPage *Page) override;
    bool RefersToItem(TPersistent *Item) const override;
    void LinkToSchema(bool Value) override;
    void ItemChanged(TPersistent *Item) override;
    void GetInsertCaption(QString &Caption) const override;
    void GetHintText(QPoint P, QString &Text) const override;
    void CopyFrom(TDiagramObject *Source) override;
    void Assign(TPersistent *Source) override;

private:
    // Looks the table up when unbound; true when bound. Never frees the box,
    // so that a setter can call it.
    bool Bind();
    // Binds again by the item ID when one is given, else by the table name.
    void BindByName(int ItemID = 0);
    // Copies the shape and the settings of View, bound to the table of that
    // item ID (0: the table named).
    void CopyView(TDiagramTableView *View, const QString &TableName, int ItemID);
    // The table or the remembered name changed: the page finds the box by
    // its table's name. Told once the box is bound anew, if at all.
    void KeyChanged() const;
    void UpdateFieldFlags() const;
    // The top of the relations region for a box of that size.
    int RelationsTop(QPoint Size) const;
    bool PassesFilter(TViewFields Flags) const;
    // Resizes the box to Target (at least its minimum) and lays its lines out.
    void ApplyHeight(int Target, bool RegionToggled);
    // The preferred height for the visible fields as last counted.
    int PreferredHeight() const;
    // Counts the fields again, and resizes a box that showed all of them.
    void FollowFields();
    TDatabaseSchema *Schema() const;

    QString FTableName;
    mutable TTableDefinition *FTable = nullptr;
    mutable int FItemID = 0;
    int FRowHeight = DefaultRowHeight;
    TViewRegions FShowRegions;
    TViewFields FShowFields;
    // The top of the relations region for a box of Size as a layout of the
    // page found it: every line of a layout asks for it.
    struct TRelationsTop
    {
        const TDiagramPage *Page = nullptr;
        quint64 Pass = 0;
        QPoint Size;
        int Top = 0;
    };
    mutable TRelationsTop FRelationsTop;
    mutable std::vector<TViewFields> FFieldFlags;
    mutable int FVisibleFields = 0;
    // The flags are worked out again when next asked for: a box bound and
    // then linked again in one batch update looks its keys up only once.
    mutable bool FFieldFlagsStale = true;
    // The preferred height the box was last sized against or first shown
    // with; -1 before it was shown.
    mutable int FKnownPreferredHeight = -1;
    int FLinkCount = 0;
    friend class TTableViewPainter;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TDiagramTableView::TViewRegions)
Q_DECLARE_OPERATORS_FOR_FLAGS(TDiagramTableView::TViewFields)

// The first table view on the page showing that table (name case ignored).
ORVANE_DIAGRAM_SHAPES_EXPORT TDiagramTableView *FindTableView(TDiagramPage *Page,
                                                              const QString &TableName);
// The first table view on the page bound to that table (the shape that
// TDiagramPage::FindItemObject finds for it), looked up by the table's name.
ORVANE_DIAGRAM_SHAPES_EXPORT TDiagramTableView *FindTableViewOf(TDiagramPage *Page,
                                                                TTableDefinition *Table);
// The relation ends that the bound relationship lines of the page show.
ORVANE_DIAGRAM_SHAPES_EXPORT QSet<const TRelation *> ShownRelationEnds(TDiagramPage *Page);
// By item id above 0, else by name (storing the found table's id); none below 0.
ORVANE_DIAGRAM_SHAPES_EXPORT TTableDefinition *FindSchemaTable(TDatabaseSchema *Schema, int &ItemID,
                                                               const QString &TableName);
ORVANE_DIAGRAM_SHAPES_EXPORT QString GetIndexLabel(TIndexDefinition *Index,
                                                   TDiagramPage::TIndexText Mode);
ORVANE_DIAGRAM_SHAPES_EXPORT QString GetTriggerLabel(TTriggerDefinition *Trigger,
                                                     TDiagramPage::TTriggerText Mode);
// The text of a relation end: the end form for line ends, else the list form.
ORVANE_DIAGRAM_SHAPES_EXPORT QString GetRelationLabel(TRelation *RelationEnd,
                                                      TDiagramPage::TRelationText Mode,
                                                      bool EndForm);
// Count arrowheads, tips stepping outward; Direction 0 left, 1 right, 2 up,
// 3 down; Style 0 lines, 1 bold lines, 2 filled.
ORVANE_DIAGRAM_SHAPES_EXPORT void DrawArrowHead(QPainter *Canvas, int X, int Y, int Length,
                                                int HalfWidth, int Direction, int Style, int Count,
                                                int Thickness, int DPI);
