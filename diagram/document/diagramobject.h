// TDiagramObject: the base of every shape on a diagram page. It holds what
// all shapes share (bounds in page units, font, colours, flag bits), keeps
// the shape in its page's z-order and declares the virtual protocol through
// which pages, the view and the document drive every shape. The owner of a
// shape is the document; in streams it is written under its page.
#pragma once

#include "diagram/document/export.h"
#include "diagram/document/font.h"
#include "diagram/document/geometry.h"
#include "rtl/objects/color.h"

#include "rtl/objects/component.h"

#include <QAccessible>
#include <QHash>
#include <QPointer>
#include <cstddef>
#include <vector>

class IDiagramView;
class QPainter;
class TDiagram;
class TDiagramPage;

// Cursors of the hit parts, as the view shows them.
using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crSizeAll = -22;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crVSplit = -15;
constexpr TCursor crHSplit = -14;

// Hit parts: 0 nothing, 1 to 9 the handles in numeric-keypad layout (5 the
// body), above 9 a shape's own parts.
constexpr int hpNone = 0;
constexpr int hpBody = 5;
// The cursor of a hit part: the sizing cursors for the handles, crSizeAll for
// the body, crDefault for nothing and for a shape's own parts.
ORVANE_DIAGRAM_DOCUMENT_EXPORT TCursor PartCursor(int Part);
// The Qt cursor shape of a cursor.
ORVANE_DIAGRAM_DOCUMENT_EXPORT Qt::CursorShape ToQtCursor(TCursor Cursor);

// Drag stages of MoveResize.
constexpr int dsCancel = -1;
constexpr int dsFeedback = 0;
constexpr int dsCommit = 1;

ORVANE_DIAGRAM_DOCUMENT_EXPORT extern const QString SInsert;

class ORVANE_DIAGRAM_DOCUMENT_EXPORT TDiagramObject : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(TAlignment Alignment READ GetAlignment WRITE SetAlignment)
    Q_PROPERTY(int Left READ GetLeft WRITE SetLeft)
    Q_PROPERTY(int Top READ GetTop WRITE SetTop)
    Q_PROPERTY(int Width READ GetWidth WRITE SetWidth)
    Q_PROPERTY(int Height READ GetHeight WRITE SetHeight)
    Q_PROPERTY(TFont *Font READ GetFont WRITE SetFont)
    Q_PROPERTY(int Color READ GetColor WRITE SetColor)
    Q_PROPERTY(int BorderColor READ GetBorderColor WRITE SetBorderColor)
    Q_PROPERTY(bool Visible READ GetVisible WRITE SetVisible)
    Q_PROPERTY(bool Locked READ GetLocked WRITE SetLocked)
    Q_CLASSINFO("stored:Font", "IsFontStored")
    Q_CLASSINFO("ident:Color", "TColor")
    Q_CLASSINFO("ident:BorderColor", "TColor")
    Q_CLASSINFO("default:Visible", "True")
    Q_CLASSINFO("default:Locked", "False")
public:
    enum TAlignment { taLeftJustify, taRightJustify, taCenter };
    Q_ENUM(TAlignment)

    // Flag bits.
    static constexpr int flVisible = 0;
    static constexpr int flLocked = 1;
    static constexpr int flSelected = 2;
    static constexpr int flDragging = 3;
    // The farthest a shape's edge or size may be from the page's origin:
    // bounds read from a file are clamped to it, so that sums and scalings
    // of them never overflow.
    static constexpr int MaxCoordinate = 1 << 20;

    // White with a black border at (10, 10), 100 x 100, visible, with the
    // document's font; on no page until SetPage.
    Q_INVOKABLE explicit TDiagramObject(TComponent *AOwner = nullptr);
    ~TDiagramObject() override;
    // Frees the shape. Shapes are freed through here, not by delete, so that
    // the current undo action of their page keeps their whole state first.
    void Free();

    // Shapes, made by the ten thousand for a page of a large schema, take
    // their memory from a pool of large blocks (see rtl/objects/itempool.h).
    static void *operator new(std::size_t Size);
    static void operator delete(void *Memory, std::size_t Size) noexcept;
    // Construction in place stays as it is.
    static void *operator new(std::size_t, void *Place) noexcept { return Place; }
    static void operator delete(void *, void *) noexcept {}

    // The virtual protocol, with the defaults of a plain rectangle.
    // Stores the fill colour and repaints; the document is not marked modified.
    virtual void SetColor(TColor Value);
    // Stores the frame colour, marks the document modified and repaints.
    virtual void SetBorderColor(TColor Value);
    virtual void SetFont(TFont *Value);
    virtual TAlignment GetAlignment() const { return taLeftJustify; }
    virtual void SetAlignment(TAlignment) {}
    virtual QPoint GetMinSize() const { return {20, 8}; }
    virtual QPoint GetPreferredSize() const { return {FWidth, FHeight}; }
    // Raises Width and Height to the minimum size; true when nothing changed.
    virtual bool CheckMinSize();
    // 5 for a page point inside the bounds (right and bottom edges excluded), else 0.
    virtual int HitTest(QPoint P) const;
    virtual void GetCursor(QPoint P, int Part, TCursor &Cursor) const;
    // The nine handles of the bounds.
    virtual void HitHandle(std::vector<TDiagramHandle> &Handles) const;
    virtual void ClickAt(Qt::KeyboardModifiers Shift, int X, int Y);
    virtual void ZoomChanged();
    // Draws the shape with the canvas's origin at its top-left; coordinates
    // are the shape's own to scale by the page DPI. The base draws the
    // rectangle (0, 0, Width, Height) with the canvas's pen and brush.
    virtual void Paint(QPainter *Canvas, bool Printing);
    // A red frame three pixels wide inside the scaled bounds.
    virtual void PaintOutline(QPainter *Canvas);
    // One step of a drag: feedback (0), commit (1) or cancel (-1).
    virtual void MoveResize(const TRect &SelRect, QPoint Offset, int Part, int Stage);
    virtual void SetExpanded(bool) {}
    // Raises an error to refuse a page.
    virtual void ValidatePage(TDiagramPage *) {}
    // Whether the shape has a page key: a name no other shape of a page may
    // share (a table view's table name), ASCII letters' case ignored. A shape
    // whose key changes tells its page (TDiagramPage::ObjectKeyChanged).
    virtual bool HasPageKey() const { return false; }
    virtual QString GetPageKey() const { return QString(); }
    // Follows shapes that took new names all at once (the copies of a page):
    // a shape named by a key (in upper case) now goes by its value.
    virtual void ObjectsRenamed(const QHash<QString, QString> &) {}
    // Copies bounds, colours and font, the name when this shape has none,
    // and the page (joining it when this shape has an owner).
    virtual void CopyFrom(TDiagramObject *Source);
    virtual void GetHintText(QPoint, QString &Text) const { Text.clear(); }
    virtual void InvalidateLinked() {}
    virtual void GetInsertCaption(QString &Caption) const { Caption = SInsert; }
    virtual bool RefersToView(bool, TDiagramObject *) const { return false; }
    virtual bool RefersToItem(TPersistent *) const { return false; }
    virtual bool CanAlign() const { return true; }
    // The schema object that image maps link the shape to; none gives the
    // shape no map area.
    virtual TPersistent *GetMapItem() const { return nullptr; }
    // What screen readers are told of the shape.
    virtual QAccessible::Role GetAccessibleRole() const { return QAccessible::Graphic; }
    virtual QString GetAccessibleName() const { return QString(); }
    // The rectangles of the shape's map areas in page units: the bounds
    // inflated by 1.
    virtual void GetMapAreas(std::vector<TRect> &Areas) const;
    // Answers whether the document is updating; subclasses recompute their
    // geometry unless it is.
    virtual bool UpdateLayout(TDiagramObject *View);
    virtual void LinkToSchema(bool) {}
    // Repaints the shape when it lies on the shown page.
    virtual void ItemChanged(TPersistent *Item);

    int GetLeft() const { return FLeft; }
    void SetLeft(int Value);
    int GetTop() const { return FTop; }
    void SetTop(int Value);
    int GetWidth() const { return FWidth; }
    void SetWidth(int Value);
    int GetHeight() const { return FHeight; }
    void SetHeight(int Value);
    TColor GetColor() const { return FColor; }
    TColor GetBorderColor() const { return FBorderColor; }
    TFont *GetFont() { return &FFont; }
    const TFont *GetFont() const { return &FFont; }
    bool GetFlag(int Index) const;
    void SetFlag(int Index, bool Value);
    bool GetVisible() const { return GetFlag(flVisible); }
    void SetVisible(bool Value) { SetFlag(flVisible, Value); }
    bool GetLocked() const { return GetFlag(flLocked); }
    void SetLocked(bool Value) { SetFlag(flLocked, Value); }

    TRect GetBoundsRect() const { return {FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }
    // Applies the minimum size and keeps the shape inside the page.
    void SetBoundsRect(const TRect &R);
    TRect GetClientRect() const { return {0, 0, FWidth, FHeight}; }
    int GetPageDPI() const;
    // Whether the shape's text is tall enough at the page's scale to be read;
    // the view leaves smaller text out.
    bool TextLegible() const;
    static constexpr int MinLegibleTextHeight = 4;
    int GetZOrder() const;
    TDiagram *GetDiagram() const;
    IDiagramView *GetDiagramControl() const;
    TDiagramPage *GetPage() const { return FPage; }
    // Moves the shape to the top of another page's z-order, after ValidatePage.
    void SetPage(TDiagramPage *Page);
    // Where a drag by Offset at Part of the selection rectangle puts the shape.
    void CalcDragRect(const TRect &SelRect, QPoint Offset, TRect &R, int Part) const;
    // Repaints the shape's area in the view.
    void Invalidate();
    // Marks the document modified (and repaints) unless the shape is read.
    void Modified(bool Repaint);
    // Reports a click on one of the shape's items to the view.
    void ContainedObjectClick(TPersistent *Item);
    Q_INVOKABLE bool IsFontStored() const;

    void Assign(TPersistent *Source) override;
    void Loaded() override;
    TComponent *GetParentComponent() const override;
    void SetParentComponent(TComponent *Parent) override;

protected:
    void InvalidateArea();
    // Tells the page that the bounds changed, after writing them directly.
    void BoundsChanged();
    // Steps of a drag for the shapes that follow it as rectangles: the frame
    // the shape would have, drawn (or erased) as the view's feedback, and the
    // commit to that rectangle, which relays the page's shapes linked to it.
    void ToggleDragFrame(const TRect &SelRect, QPoint Offset, int Part) const;
    void ApplyDrag(const TRect &SelRect, QPoint Offset, int Part);

    TColor FColor = clWhite;
    TColor FBorderColor = clBlack;
    TFont FFont;
    int FLeft = 10;
    int FTop = 10;
    int FWidth = 100;
    int FHeight = 100;

private:
    friend class TDiagramPage;
    // The view lets go of the shape; once only.
    void NoticeDestruction();

    QPointer<TDiagramPage> FPage;
    quint8 FFlags = 1 << flVisible;
    bool FDestructionNoticed = false;
    // In the page's list of shapes; a copy kept for undo knows its page
    // without being in it.
    bool FOnPage = false;
};
