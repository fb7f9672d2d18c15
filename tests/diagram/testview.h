// A shape class and a view for the diagram tests: the shape draws a framed
// box with its name and counts what the document asks of it; the view shows
// a page at its zoom, scrolled by the page's scroll position, and records
// what it is told.
#pragma once

#include "diagram/document/diagram.h"
#include "diagram/document/diagramobject.h"
#include "diagram/document/diagrampage.h"
#include "diagram/document/diagramview.h"
#include "ui/colors/qtcolors.h"

#include <QPainter>
#include <QStringList>
#include <functional>

class TTestShape : public TDiagramObject
{
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER Caption)
    Q_PROPERTY(bool Orphan MEMBER Orphan)
public:
    Q_INVOKABLE explicit TTestShape(TComponent *AOwner = nullptr) : TDiagramObject(AOwner) {}

    void LinkToSchema(bool Value) override
    {
        Links.append(Value);
        // A shape whose schema object is gone frees itself.
        // An orphan's schema object exists only where it was copied from: it
        // keeps in a clipboard container and goes in any other document.
        const bool orphaned =
            Orphan && GetDiagram() && !GetDiagram()->inherits("TDiagramSelection");
        if (Value && (FreeWhenLinked || orphaned) && Owner())
            Free();
    }
    bool CheckMinSize() override
    {
        ++MinSizeChecks;
        return TDiagramObject::CheckMinSize();
    }
    QPoint GetMinSize() const override { return MinSize; }
    bool UpdateLayout(TDiagramObject *View) override
    {
        ++Layouts;
        return TDiagramObject::UpdateLayout(View);
    }
    // Follows a drag as a rectangle: a frame as feedback, the new bounds at the commit.
    void MoveResize(const TRect &SelRect, QPoint Offset, int Part, int Stage) override
    {
        TDiagramObject::MoveResize(SelRect, Offset, Part, Stage);
        if (Stage == dsFeedback)
            ToggleDragFrame(SelRect, Offset, Part);
        else if (Stage == dsCommit)
            ApplyDrag(SelRect, Offset, Part);
    }
    void ClickAt(Qt::KeyboardModifiers, int X, int Y) override { Clicks.append(QPoint(X, Y)); }
    void SetExpanded(bool Value) override { Expanded = Value; }
    bool CanAlign() const override { return Alignable; }
    TAlignment GetAlignment() const override { return TextAlignment; }
    void SetAlignment(TAlignment Value) override { TextAlignment = Value; }
    void GetHintText(QPoint, QString &Text) const override { Text = Hint; }
    void CopyFrom(TDiagramObject *Source) override
    {
        TDiagramObject::CopyFrom(Source);
        if (auto *shape = qobject_cast<TTestShape *>(Source)) {
            Caption = shape->Caption;
            Expanded = shape->Expanded;
            TextAlignment = shape->TextAlignment;
            Alignable = shape->Alignable;
            FreeWhenLinked = shape->FreeWhenLinked;
            Orphan = shape->Orphan;
        }
        if (OnCopyFrom)
            OnCopyFrom(this);
    }
    void ObjectsRenamed(const QHash<QString, QString> &NewNames) override
    {
        for (auto it = NewNames.cbegin(); it != NewNames.cend(); ++it)
            Renames.append(it.key() + QLatin1String("->") + it.value());
    }
    void Paint(QPainter *Canvas, bool) override
    {
        const TRect r = MulDivRect(GetClientRect(), GetPageDPI(), 96);
        Canvas->setPen(QPen(ToQColor(FBorderColor), 1));
        Canvas->setBrush(ToQColor(FColor));
        Canvas->drawRect(r.ToQRect().adjusted(0, 0, -1, -1));
        Canvas->setPen(ToQColor(FFont.GetColor()));
        Canvas->drawText(r.ToQRect().adjusted(4, 4, -4, -4), Qt::AlignLeft | Qt::AlignTop,
                         Caption.isEmpty() ? GetName() : Caption);
    }

    QString Caption;
    QList<bool> Links;
    int MinSizeChecks = 0;
    int Layouts = 0;
    QStringList Renames;
    QPoint MinSize{20, 8};
    bool FreeWhenLinked = false;
    bool Orphan = false;
    QList<QPoint> Clicks;
    bool Expanded = false;
    bool Alignable = true;
    TAlignment TextAlignment = taLeftJustify;
    QString Hint;
    // Told of every copy this shape takes.
    static inline std::function<void(TTestShape *)> OnCopyFrom;
};

class TTestView : public IDiagramView
{
public:
    TDiagramPage *GetPage() const override { return FPage; }
    void SetPage(TDiagramPage *Page) override { FPage = Page; }
    TRect PageToClient(const TRect &R) const override
    {
        const int dpi = FPage ? FPage->GetDPI() : 96;
        const QPoint scroll = FPage ? FPage->GetScrollPos() : QPoint();
        return MulDivRect(R, dpi, 96).Offset(-scroll.x(), -scroll.y());
    }
    void DiagramChanged() override { ++Changes; }
    void BeginUpdate() override { Calls.append(QStringLiteral("BeginUpdate")); }
    void EndUpdate() override { Calls.append(QStringLiteral("EndUpdate")); }
    void Repaint() override { Calls.append(QStringLiteral("Repaint")); }
    void InvalidateRect(const TRect &R) override { Invalidated.append(R); }
    void PageChanged() override { ++PageChanges; }
    void ZoomChanged() override { ++ZoomChanges; }
    void SetUpdatesLocked(bool Locked) override
    {
        Calls.append(Locked ? QStringLiteral("Lock") : QStringLiteral("Unlock"));
    }
    void ClearSelection() override { Calls.append(QStringLiteral("ClearSelection")); }
    void ObjectDeleted(TDiagramObject *Object) override { Deleted.append(Object->GetName()); }
    void ContainedObjectClick(TPersistent *Item) override { Clicked = Item; }
    TDiagramObject *GetHighlighted() const override { return Highlighted; }
    bool GetBlinkPhaseOdd() const override { return BlinkOdd; }
    bool GetPrePrint() const override { return PrePrint; }
    TDiagramObject *GetSingleSelection() const override { return Selected; }
    void SelectionChanged() override { Calls.append(QStringLiteral("SelectionChanged")); }
    void ToggleFeedbackRect(const TRect &R) override { FeedbackRects.append(R); }
    void ToggleFeedbackLine(QPoint From, QPoint To) override { FeedbackLines.append({From, To}); }

    TDiagramPage *FPage = nullptr;
    int Changes = 0;
    int PageChanges = 0;
    int ZoomChanges = 0;
    QStringList Calls;
    QList<TRect> Invalidated;
    QStringList Deleted;
    TPersistent *Clicked = nullptr;
    TDiagramObject *Highlighted = nullptr;
    bool BlinkOdd = false;
    bool PrePrint = false;
    TDiagramObject *Selected = nullptr;
    QList<TRect> FeedbackRects;
    QList<std::pair<QPoint, QPoint>> FeedbackLines;
};

// The test shape can be read from streams.
void RegisterTestShape();
// A test shape of the document on the page at the given bounds.
TTestShape *AddTestShape(TDiagram &Diagram, TDiagramPage *Page, const TRect &Bounds,
                         const QString &Caption = {});

// A document bound to a view, with the test shape registered for reading.
class TViewedDiagram
{
public:
    TViewedDiagram();
    ~TViewedDiagram() { Diagram.SetControl(nullptr); }
    // A shape on the page at the given bounds.
    TTestShape *AddShape(TDiagramPage *Page, const TRect &Bounds, const QString &Caption = {});

    TDiagram Diagram;
    TTestView View;
};
