// TDiagramPage: one page of a diagram document. A large drawing area made of
// printer sheets, with its paper set-up, the display settings of the database
// shapes, its zoom and the shapes lying on it in z-order (index 0 at the
// bottom). Coordinates are page units of 1/96 inch; at zoom Z the page draws
// at DPI = MulDiv(96, Z, 100).
#pragma once

#include "diagram/document/export.h"
#include "diagram/document/geometry.h"
#include "rtl/objects/color.h"

#include "rtl/objects/component.h"

#include <QList>
#include <memory>
#include <vector>

class IDiagramView;
class QPainter;
class QPrinter;
class QImage;
class QRegion;
class TDiagram;
class TDiagramObject;
class TShapeIndex;
class TShapeKeys;
class TUndoStack;

class ORVANE_DIAGRAM_DOCUMENT_EXPORT TDiagramPage : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(int Width READ GetWidth WRITE SetWidth)
    Q_PROPERTY(int Height READ GetHeight WRITE SetHeight)
    Q_PROPERTY(int BorderLeft READ GetBorderLeft WRITE SetBorderLeft)
    Q_PROPERTY(int BorderTop READ GetBorderTop WRITE SetBorderTop)
    Q_PROPERTY(int BorderRight READ GetBorderRight WRITE SetBorderRight)
    Q_PROPERTY(int BorderBottom READ GetBorderBottom WRITE SetBorderBottom)
    Q_PROPERTY(TPaperFormat PaperFormat READ GetPaperFormat WRITE SetPaperFormat)
    Q_PROPERTY(TPrinterOrientation Orientation READ GetOrientation WRITE SetOrientation)
    Q_PROPERTY(QString PageName READ GetPageName WRITE SetPageName)
    Q_PROPERTY(bool ShowPageBorders READ GetShowPageBorders WRITE SetShowPageBorders)
    Q_PROPERTY(
        bool ShowRelationNames READ GetShowRelationNames WRITE SetShowRelationNames STORED false)
    Q_PROPERTY(TFieldText FieldText READ GetFieldText WRITE SetFieldText)
    Q_PROPERTY(TRelationText RelationText READ GetRelationText WRITE SetRelationText)
    Q_PROPERTY(TIndexText IndexText READ GetIndexText WRITE SetIndexText)
    Q_PROPERTY(TTriggerText TriggerText READ GetTriggerText WRITE SetTriggerText)
    Q_PROPERTY(TRelationText TextInRelation READ GetTextInRelation WRITE SetTextInRelation)
    Q_PROPERTY(TDrawRelStyle RelationStyle READ GetRelationStyle WRITE SetRelationStyle)
    Q_PROPERTY(int Color READ GetColor WRITE SetColor)
    Q_CLASSINFO("default:Orientation", "poPortrait")
    Q_CLASSINFO("default:ShowPageBorders", "True")
    Q_CLASSINFO("default:FieldText", "ftName")
    Q_CLASSINFO("default:RelationText", "rtNone")
    Q_CLASSINFO("default:IndexText", "itNone")
    Q_CLASSINFO("default:TriggerText", "ttNone")
    Q_CLASSINFO("default:TextInRelation", "rtName")
    Q_CLASSINFO("ident:Color", "TColor")
public:
    enum TPaperFormat {
        pfLetter,
        pfLegal,
        pfExecutive,
        pfA3,
        pfA4,
        pfA5,
        pfEnvelope9,
        pfEnvelope10,
        pfEnvelope12,
        pfEnvelope14,
        pfCustom
    };
    Q_ENUM(TPaperFormat)
    enum TPrinterOrientation { poPortrait, poLandscape };
    Q_ENUM(TPrinterOrientation)
    enum TRelationText { rtNone, rtName, rtMultiplicity, rtFields, rtNameAndFields };
    Q_ENUM(TRelationText)
    enum TFieldText { ftName, ftNameAndType };
    Q_ENUM(TFieldText)
    enum TIndexText { itNone, itName, itNameAndFields };
    Q_ENUM(TIndexText)
    enum TTriggerText { ttNone, ttName, ttNameAndType };
    Q_ENUM(TTriggerText)
    enum TDrawRelStyle { drsArrow, drsIE, drsIDEF1X, drsUML };
    Q_ENUM(TDrawRelStyle)

    // The largest drawing area, in millimetres.
    static constexpr QPoint MaxExtent = {2378, 4756};
    static constexpr int MinZoom = 10;
    // Zoom to fit may go further down, so a page of any size fits the view.
    static constexpr int MinFitZoom = 1;
    static constexpr int MaxZoom = 500;
    // The smallest printable area a page read from a file keeps, in page units.
    static constexpr int MinSheetSize = 96;

    // Appends itself to the document's pages and takes a unique name "pg<n>".
    Q_INVOKABLE explicit TDiagramPage(TComponent *AOwner = nullptr);
    ~TDiagramPage() override;

    TDiagram *GetDiagram() const;
    IDiagramView *GetControl() const;
    int GetPageIndex() const;

    int GetObjectCount() const { return int(FObjects.size()); }
    TDiagramObject *GetObject(int Index) const { return FObjects.at(Index); }
    int IndexOfObject(const TDiagramObject *Object) const;
    // Moves a shape to another place in the z-order.
    void MoveObject(int CurIndex, int NewIndex);
    // The z-order indices, ascending, of the visible shapes whose bounds touch
    // R (edges included), from an index of the shapes kept by the page.
    std::vector<int> FindObjects(const TRect &R) const;
    // The shapes whose page key is Key (ASCII letters' case ignored), in z-order.
    std::vector<TDiagramObject *> FindKeyedObjects(const QString &Key) const;
    // A shape's page key may have changed.
    void ObjectKeyChanged(TDiagramObject *Object);
    TUndoStack *GetUndoStack() const { return FUndoStack.get(); }

    int GetWidth() const { return FWidth; }
    void SetWidth(int Value);
    int GetHeight() const { return FHeight; }
    void SetHeight(int Value);
    void SetPageSize(QPoint Size);
    int GetBorderLeft() const { return FBorders[0]; }
    void SetBorderLeft(int Value) { SetBorder(0, Value); }
    int GetBorderTop() const { return FBorders[1]; }
    void SetBorderTop(int Value) { SetBorder(1, Value); }
    int GetBorderRight() const { return FBorders[2]; }
    void SetBorderRight(int Value) { SetBorder(2, Value); }
    int GetBorderBottom() const { return FBorders[3]; }
    void SetBorderBottom(int Value) { SetBorder(3, Value); }
    // Borders 0..3: left, top, right, bottom.
    void SetBorder(int Index, int Value);
    void SetBorders(const TRect &Borders);
    TPaperFormat GetPaperFormat() const { return FPaperFormat; }
    // Does not change the paper size.
    void SetPaperFormat(TPaperFormat Value);
    TPrinterOrientation GetOrientation() const { return FOrientation; }
    void SetOrientation(TPrinterOrientation Value);
    const QString &GetPageName() const { return FPageName; }
    void SetPageName(const QString &Value) { FPageName = Value; }
    bool GetShowPageBorders() const { return FShowPageBorders; }
    void SetShowPageBorders(bool Value) { FShowPageBorders = Value; }
    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    QPoint GetScrollPos() const { return FScrollPos; }
    void SetScrollPos(QPoint Value) { FScrollPos = Value; }

    bool GetShowRelationNames() const { return FTextInRelation != rtNone; }
    void SetShowRelationNames(bool Value) { SetTextInRelation(Value ? rtName : rtNone); }
    TRelationText GetTextInRelation() const { return FTextInRelation; }
    void SetTextInRelation(TRelationText Value);
    TRelationText GetRelationText() const { return FRelationText; }
    void SetRelationText(TRelationText Value);
    TFieldText GetFieldText() const { return FFieldText; }
    void SetFieldText(TFieldText Value);
    TIndexText GetIndexText() const { return FIndexText; }
    void SetIndexText(TIndexText Value);
    TTriggerText GetTriggerText() const { return FTriggerText; }
    void SetTriggerText(TTriggerText Value);
    TDrawRelStyle GetRelationStyle() const { return FRelationStyle; }
    void SetRelationStyle(TDrawRelStyle Value);

    int GetZoom() const { return FZoom; }
    // Clamped to 10..500; the shown page tells the view.
    void SetZoom(int Percent) { SetZoomWithin(Percent, MinZoom); }
    // Clamped to Least..500. A FitScale below 1 draws the page smaller still
    // in the view, for zoom to fit of a page that the least zoom cannot show.
    void SetZoomWithin(int Percent, int Least, double FitScale = 1);
    int GetDPI() const { return FDPI; }
    // 1 at every zoom but a zoom to fit below the least whole zoom.
    double GetFitScale() const { return FFitScale; }
    // The zoom as the view shows it, the fit scale included.
    double GetShownZoom() const;

    // Lets every shape grow to its minimum size; lays the page out again when
    // one had to. True when all were large enough.
    bool CheckMinSizes();
    // Every shape recomputes its geometry (only those linked to View when one is given).
    void UpdateLayout(TDiagramObject *View);
    // While UpdateLayout runs on a page of a document: a number that no other
    // layout of the document's pages had, so that a shape may keep what the
    // lines of one layout ask it; 0 at other times.
    quint64 GetLayoutPass() const { return FLayoutPass; }
    // The first shape that shows the schema item, or none.
    TDiagramObject *FindItemObject(TPersistent *Item) const;
    // The shown page tells the view to recompute its extent and repaint.
    void Changed();

    // The printable area of one sheet: the paper less its borders (never below 1).
    int GetSheetWidth() const;
    int GetSheetHeight() const;
    TRect GetSheetRect(int Col, int Row) const;
    // The drawing area: as many whole sheets as fit in the largest extent, or
    // more when the page was grown beyond it.
    TRect GetPageRect() const;
    // Adds whole sheets to the drawing area until it holds the point (a
    // layout that needs more room than the largest extent gives).
    void GrowTo(QPoint Extent);
    // Gives back the sheets beyond the largest extent that no shape needs.
    void ShrinkToShapes();
    // Columns and rows of sheets; kept as SheetCols and SheetRows.
    QPoint GetSheetCount();
    int GetSheetCols() const { return FSheetCols; }
    int GetSheetRows() const { return FSheetRows; }
    // The sheet holding the point, and the point's offset within it.
    QPoint SheetAt(int X, int Y, QPoint *Offset = nullptr) const;
    // The largest right and bottom edges of all shapes, from (0, 0).
    QPoint GetExtent() const;
    // The bounds of the visible shapes; empty at (0, 0) when none is visible.
    TRect GetUsedRect() const;

    bool GetSheetFlag(int Col, int Row) const;
    void SetSheetFlag(int Col, int Row, bool Value);
    // Marks every sheet up to the one holding the extent.
    void MarkUsedSheets();
    bool HasPrintSheets() const;
    // A click in print preview at a page point: inverts the sheet's flag when
    // it hits the sheet's check box and number.
    bool ToggleSheet(int X, int Y);

    // Paints the page on a canvas; on screen (Printing False) through the
    // bound view, with the sheet grid, the highlight and the print preview.
    // ClipRegion, in device pixels, skips shapes outside it.
    virtual void Paint(QPainter *Canvas, bool Printing, const QRegion *ClipRegion = nullptr);
    // Writes the page as an enhanced metafile at the page's DPI.
    void CreateMetafile(const QString &FileName);
    // Draws the visible shapes at DPI into Bitmap, resized to their bounds and
    // a margin of 16 pixels.
    void DrawToBitmap(QImage &Bitmap, int DPI);
    // Prints the sheets up to the used extent (UsedOnly) or those marked, each
    // Copies times, one printer page per sheet.
    void Print(QPrinter *Printer, bool UsedOnly, int Copies);

    // Copies a page's settings and copies of its shapes.
    void Assign(TPersistent *Source) override;
    void Loaded() override;
    void GetChildren(const std::function<void(TComponent *)> &Proc, TComponent *Root) override;

private:
    friend class TDiagramObject;
    void PaintObject(QPainter *Canvas, TDiagramObject *Object, bool Printing,
                     const QRegion *ClipRegion, bool Outline);
    // A page rectangle holding every shape that may paint into Clip, a
    // rectangle of device pixels.
    TRect ClipToPage(const QRect &Clip, bool Printing) const;
    void PaintSheetGrid(QPainter *Canvas, IDiagramView *View);
    void PaintPrintPreview(QPainter *Canvas, IDiagramView *View);
    bool IsShown() const;
    // Sets the DPI for output without zoom events.
    void SetOutputDPI(int DPI) { FDPI = DPI; }
    void ClampBorders();
    // A shape moved, resized, showed or hid, or the z-order changed.
    void ShapesChanged();
    // A shape joins the top of the z-order, or leaves the page.
    void AddObject(TDiagramObject *Object);
    void RemoveObject(TDiagramObject *Object);

    QList<TDiagramObject *> FObjects;
    std::unique_ptr<TShapeIndex> FShapeIndex;
    std::unique_ptr<TShapeKeys> FShapeKeys;
    std::unique_ptr<TUndoStack> FUndoStack;
    TPaperFormat FPaperFormat = pfLetter;
    TPrinterOrientation FOrientation = poPortrait;
    QString FPageName;
    int FWidth = 816;
    int FHeight = 1056;
    int FBorders[4] = {48, 48, 48, 48};
    TColor FColor = clWhite;
    QPoint FScrollPos;
    bool FShowPageBorders = true;
    // The point the drawing area must hold beyond the largest extent.
    QPoint FRoom;
    int FSheetCols = 0;
    int FSheetRows = 0;
    std::vector<bool> FPrintSheets;
    quint64 FLayoutPass = 0;
    int FZoom = 100;
    int FDPI = 96;
    double FFitScale = 1;
    TRelationText FTextInRelation = rtName;
    TRelationText FRelationText = rtNone;
    TFieldText FFieldText = ftName;
    TIndexText FIndexText = itNone;
    TTriggerText FTriggerText = ttNone;
    TDrawRelStyle FRelationStyle = drsIE;
};
