// TDiagramRelation: one schema relationship drawn as an orthogonal line of
// three segments between the table view of its detail table (the source) and
// that of its master table (the destination): a horizontal run from the
// source's side, a vertical segment at MidPoint, and a horizontal run into the
// destination's side. The ends carry the markers of the page's notation and
// optional labels; the line hops over lines below it in the page's z-order.
#pragma once

#include "diagram/document/diagramobject.h"
#include "diagram/shapes/export.h"

#include <QPointer>
#include <vector>

class TDiagramTableView;
Q_MOC_INCLUDE("diagram/shapes/tableview.h")
class TRelation;
class TDatabaseSchema;
class TRelationship;

class ORVANE_DIAGRAM_SHAPES_EXPORT TDiagramRelation : public TDiagramObject
{
    Q_OBJECT
    Q_PROPERTY(TDiagramTableView *SrcTableView READ GetSrcTableView WRITE SetSrcTableView)
    Q_PROPERTY(TDiagramTableView *DestTableView READ GetDestTableView WRITE SetDestTableView)
    Q_PROPERTY(
        QString SrcRelationName READ GetSrcRelationName WRITE SetSrcRelationName STORED false)
    Q_PROPERTY(
        QString DestRelationName READ GetDestRelationName WRITE SetDestRelationName STORED false)
    Q_PROPERTY(int ItemID READ GetItemID WRITE SetItemID)
    Q_PROPERTY(int MidPoint READ GetMidPoint WRITE SetMidPoint)
    Q_PROPERTY(int SrcPos READ GetSrcPos WRITE SetSrcPos)
    Q_PROPERTY(int DestPos READ GetDestPos WRITE SetDestPos)
    Q_CLASSINFO("default:SrcPos", "25")
    Q_CLASSINFO("default:DestPos", "25")
public:
    // Hit parts of the three segments.
    static constexpr int hpFirstRun = 10;
    static constexpr int hpVertical = 11;
    static constexpr int hpLastRun = 12;

    Q_INVOKABLE explicit TDiagramRelation(TComponent *AOwner = nullptr);
    ~TDiagramRelation() override;

    TDiagramTableView *GetSrcTableView() const { return FSrcView; }
    void SetSrcTableView(TDiagramTableView *Value);
    TDiagramTableView *GetDestTableView() const { return FDestView; }
    void SetDestTableView(TDiagramTableView *Value);
    QString GetSrcRelationName() const;
    void SetSrcRelationName(const QString &Value) { FSrcRelationName = Value; }
    QString GetDestRelationName() const;
    void SetDestRelationName(const QString &Value) { FDestRelationName = Value; }
    int GetItemID() const { return FItemID; }
    void SetItemID(int Value) { FItemID = Value; }
    int GetMidPoint() const { return FMidPoint; }
    void SetMidPoint(int Value);
    int GetSrcPos() const { return FSrcPos; }
    void SetSrcPos(int Value);
    int GetDestPos() const { return FDestPos; }
    void SetDestPos(int Value);

    // Binds the line to a relationship: its ItemID and the names of its ends.
    void SetRelationship(TRelationship *Relationship);
    TRelationship *GetRelationship() const { return FRelationship; }
    // The detail-side and master-side relation ends; none when unbound.
    TRelation *GetRelation() const;
    TRelation *GetOtherRelation() const;
    // Start and end points relative to the line's top-left corner.
    QPoint GetStartPoint() const { return FStartPoint; }
    QPoint GetEndPoint() const { return FEndPoint; }

    // Routes a line between the two view rectangles: the attach points and
    // the final MidPoint (in page units).
    void Route(const TRect &Src, const TRect &Dest, int &MidPoint, QPoint &Start,
               QPoint &End) const;
    // The three segments in page units: start, (mid, start y), (mid, end y), end.
    std::vector<QPoint> PagePoints() const;

    int HitTest(QPoint P) const override;
    void HitHandle(std::vector<TDiagramHandle> &Handles) const override;
    void GetCursor(QPoint P, int Part, TCursor &Cursor) const override;
    void ClickAt(Qt::KeyboardModifiers Shift, int X, int Y) override;
    void ZoomChanged() override;
    void Paint(QPainter *Canvas, bool Printing) override;
    void PaintOutline(QPainter *Canvas) override;
    void MoveResize(const TRect &SelRect, QPoint Offset, int Part, int Stage) override;
    void ObjectsRenamed(const QHash<QString, QString> &NewNames) override;
    void Loaded() override;
    void GetHintText(QPoint P, QString &Text) const override;
    void InvalidateLinked() override;
    void GetInsertCaption(QString &Caption) const override;
    bool CanAlign() const override { return false; }
    TPersistent *GetMapItem() const override;
    // The relationship's name and the tables it joins.
    QString GetAccessibleName() const override;
    // One area per segment, each inflated by 2.
    void GetMapAreas(std::vector<TRect> &Areas) const override;
    bool RefersToView(bool SelectedOnly, TDiagramObject *View) const override;
    bool RefersToItem(TPersistent *Item) const override;
    bool UpdateLayout(TDiagramObject *View) override;
    void LinkToSchema(bool Value) override;
    void ItemChanged(TPersistent *Item) override;
    void CopyFrom(TDiagramObject *Source) override;
    void Assign(TPersistent *Source) override;

private:
    // Keeps MidPoint on the page.
    void ClampToPage(int &MidPoint) const;
    // The absolute y where an end attaches, for a view's bounds and a candidate y.
    int AttachY(TDiagramTableView *View, TRelation *End, const TRect &Bounds, int Y) const;
    // Recomputes the bounds from the points and MidPoint (all in page units).
    void SetLineBounds(QPoint Start, QPoint End);
    int MidOffsetNow() const;
    void CopyLineState(const TDiagramRelation *Source);
    // Whether Relationship joins the tables of the line's boxes, detail to
    // master. A line copied from another document knows its relationship by
    // an ID of that document, which here may be another relationship's.
    bool JoinsViews(const TRelationship *Relationship) const;
    // The one relationship of Schema that joins the tables of the line's
    // boxes; none when there is none or more than one.
    TRelationship *RelationshipOfViews(TDatabaseSchema *Schema) const;
    bool IsSelfRelation() const { return FSrcView && FSrcView == FDestView; }
    bool Dragging() const;
    // The width of an end's label (0 source, 1 destination) in the line's
    // font, measured again only when the text or the font changed.
    int LabelWidth(int Side, const QString &Text) const;

    // A label as last measured: its text and width in the line's font.
    struct TMeasuredLabel
    {
        QString Text;
        int Width = -1;
    };

    QPointer<TDiagramTableView> FSrcView;
    QPointer<TDiagramTableView> FDestView;
    QString FSrcViewName;
    QString FDestViewName;
    mutable QString FSrcRelationName;
    mutable QString FDestRelationName;
    TRelationship *FRelationship = nullptr;
    int FItemID = 0;
    int FMidPoint = -1;
    int FMidOffset = -1;
    int FSrcPos = 25;
    int FDestPos = 25;
    QPoint FStartPoint;
    QPoint FEndPoint;
    mutable TMeasuredLabel FMeasuredLabels[2];
    friend class TRelationPainter;
};
