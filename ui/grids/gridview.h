// TDovGridView: a custom-drawn grid that owns no data. Row and column counts,
// captions, widths, cell texts, colours, states, edit types and value lists
// all come through virtual operations whose base versions fire events; the
// collection and object views override them. The grid scrolls by whole rows
// vertically and by pixels horizontally, and owns one in-place editor.
#pragma once

#include "ui/grids/export.h"

#include "ui/grids/celltextcache.h"
#include "ui/grids/gridtypes.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <functional>

class QMenu;
class TDovValueEditor;

class ORVANE_UI_GRIDS_EXPORT TDovGridView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit TDovGridView(QWidget *Parent = nullptr);
    ~TDovGridView() override;

    // Events; each is fired by the virtual operation of the same purpose.
    std::function<void(TDovGridView *, int ACol, int ARow, QString &AText)> OnGetCellText;
    std::function<void(TDovGridView *, int ACol, int ARow, QString &AText)> OnSetCellText;
    std::function<void(TDovGridView *, int ACol, int ARow, qint64 &AMin, qint64 &AMax,
                       QStringList *AValueList)>
        OnCellEdit;
    std::function<TDovCellStates(TDovGridView *, int ACol, int ARow)> OnCellState;
    std::function<void(TDovGridView *, int ACol, int ARow, TAlignment &AAlignment, QColor &AColor,
                       QFont &AFont, QColor &AFontColor)>
        OnCellProps;
    std::function<void(TDovGridView *, int ACol, int ARow, TDovEditType &AEditType)> OnCellEditType;
    std::function<void(TDovGridView *)> OnCurCellChanged;
    std::function<void(TDovGridView *, int ACol, int ARow)> OnChanged;
    std::function<void(TDovGridView *, QPainter &Canvas, const QRect &Rect, int ACol, int ARow,
                       const QString &CellText, bool &HandledDrawing)>
        OnCellDraw;
    std::function<void(TDovGridView *, int ACol)> OnColumnClick;

    // Properties.
    TDovListViewShowOptions ShowOptions() const { return FShowOptions; }
    void SetShowOptions(TDovListViewShowOptions Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    TBorderStyle Borders() const { return FBorders; }
    void SetBorders(TBorderStyle Value);
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle Value);
    QColor Color() const { return FColor; }
    void SetColor(const QColor &Value);
    QColor HighlightColor() const { return FHighlightColor; }
    void SetHighlightColor(const QColor &Value);
    QColor RowSelectColor() const { return FRowSelectColor; }
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    // Stores the read-only state without selecting the current cell again.
    void SetReadOnlyQuietly(bool Value) { FReadOnly = Value; }
    // Until set, the row, caption and header heights follow the font: never
    // less than the designed 17, 21 and 21 pixels, more when the font's line
    // is taller than the designed 14 pixels.
    int RowHeight() const { return FRowHeight; }
    // A height below one pixel is taken as one pixel.
    void SetRowHeight(int Value);
    int CaptionHeight() const { return FCaptionHeight; }
    void SetCaptionHeight(int Value);
    int HeaderHeight() const { return FHeaderHeight; }
    void SetHeaderHeight(int Value);
    int MarkerWidth() const { return FMarkerWidth; }
    void SetMarkerWidth(int Value);
    int MaxEditorWidth() const { return FMaxEditorWidth; }
    void SetMaxEditorWidth(int Value) { FMaxEditorWidth = Value; }
    TNumberedRow NumberedRow() const { return FNumberedRow; }
    void SetNumberedRow(TNumberedRow Value);
    TAutoAddRow AutoAddRow() const { return FAutoAddRow; }
    void SetAutoAddRow(TAutoAddRow Value);
    int MarkerGlyphWidth() const { return FMarkerGlyphWidth; }
    void SetMarkerGlyphWidth(int Value) { FMarkerGlyphWidth = Value; }
    bool ShowCheckText() const { return FShowCheckText; }
    void SetShowCheckText(bool Value) { FShowCheckText = Value; }
    bool RepaintRowOnApply() const { return FRepaintRowOnApply; }
    void SetRepaintRowOnApply(bool Value) { FRepaintRowOnApply = Value; }
    QMenu *PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(QMenu *Value) { FPopupMenu = Value; }
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool Value) { FShowHint = Value; }

    int CurCol() const { return FCurCol; }
    int CurRow() const { return FCurRow; }
    int TopRow() const { return FTopRow; }
    int PageRows() const { return FPageRows; }
    int LeftOffset() const { return FLeftOffset; }
    int TotalWidth() const { return FTotalWidth; }
    int VisibleRowCount() const;
    bool EditorMode() const { return FEditorMode; }
    void SetEditorMode(bool Value) { FEditorMode = Value; }
    bool Modified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }
    bool GetModified() const;
    TDovValueEditor *Editor() const { return FEditor; }
    TGridZone MouseState() const { return FMouseState; }
    int HotCol() const { return FHotCol; }
    bool HeaderPressed() const { return FHeaderPressed; }
    bool CaptionHot() const { return FCaptionHot; }
    bool CaptionPressed() const { return FCaptionPressed; }
    QPoint DownPoint() const { return FDownPoint; }
    QPoint HintCell() const { return FHintCell; }

    // Effective band sizes: zero when the band is switched off.
    int CaptionH() const;
    int HeaderH() const;
    int MarkerW() const;
    // The size of the area that shows cells.
    int DataWidth() const;
    int DataHeight() const;

    // Virtual operations, in the order the descendants override them.
    virtual void SetRowCount(int Value);
    virtual int GetRowCount() const;
    virtual int GetColCount() const;
    virtual QString GetColCaption(int ACol) const;
    virtual void GetColInfo(int ACol, TAlignment &Alignment, bool &ColumnClick,
                            TItemSortOption &SortOption, TColumnSizingOption &SizingOption) const;
    virtual void CalcGridWidth();
    virtual void SetColWidth(int ACol, int Width);
    virtual void MoveCol(int FromCol, int ToCol);
    virtual void AutoSizeCols(int Width, int Height);
    virtual TDovEditType GetCellEditType(int ACol, int ARow);
    virtual void GetCellText(int ACol, int ARow, QString &Text);
    virtual void SetCellText(int ACol, int ARow, QString &Text);
    virtual void GetCellProps(int ACol, int ARow, TAlignment &Alignment, QColor &Color, QFont &Font,
                              QColor &FontColor);
    virtual TDovCellStates GetCellState(int ACol, int ARow, TDovCellStates Default);
    virtual void GetCellEditInfo(int ACol, int ARow, TCellEditInfo &Info);
    virtual bool ExecDialog(int ACol, int ARow, QString &Text);
    virtual void CellAction(int ACol, int ARow, int Key);
    virtual void DrawMarker(QPainter &Canvas, int ARow, const QRect &Rect);
    virtual void CurCellChanged(bool Changed, int Key);
    virtual void CellChanged(int ACol, int ARow);
    virtual void DoAutoAddRow();
    virtual bool RowMoved(int OldRow, int NewRow);
    virtual void LayoutChanged();
    virtual void GetColBounds(int ACol, int ARow, int &Left, int &Width) const;

    // Cell addressing and geometry.
    bool IsValidRow(int ARow) const { return ARow >= 0 && ARow < GetRowCount(); }
    bool IsValidCol(int ACol) const { return ACol >= 0 && ACol < GetColCount(); }
    bool IsValidCell(int ACol, int ARow) const { return IsValidCol(ACol) && IsValidRow(ARow); }
    int GetCurCell(int Index) const { return Index == 0 ? FCurCol : FCurRow; }
    void SetCurCell(int Index, int Value);
    void CellChanged() { CellChanged(FCurCol, FCurRow); }
    void Rebuild();
    void UpdateLayout();
    // The rectangle of a cell, band or strip in viewport coordinates; rows
    // -1 (header), -2 (header and visible rows), columns -1 (marker) and
    // other negatives (the full width).
    QRect GetCellRect(int ACol, int ARow, bool Scrolled) const;
    struct THitInfo
    {
        TGridZone Zone;
        int Col;
    };
    THitInfo HitTest(int X, int Y) const;
    QPoint MouseToCell(int X, int Y) const;
    void InvalidateCell(int ACol, int ARow, bool WholeRow = false);
    bool IsCellVisible(int ACol, int ARow) const;
    bool SetTopRow(int Value);
    // Scrolls by a wheel or touchpad event's vertical delta; true when the
    // top row changed.
    bool WheelScroll(const QWheelEvent *Event);
    void SetLeftOffset(int Value);
    // The hint text of the cell under Point (viewport coordinates) and where
    // it shows; false when the cell text fits.
    bool GetCellHint(const QPoint &Point, QString &Text, QPoint &Where);

    // Interaction.
    void SelectCell(int ACol, int ARow, bool Force, int Key);
    void SelectCell(const QPoint &Cell, bool Force, int Key)
    {
        SelectCell(Cell.x(), Cell.y(), Force, Key);
    }
    void ReselectCell(const QPoint &Cell);
    void ReselectCell() { ReselectCell(QPoint(FCurCol, FCurRow)); }
    bool CanShowEditor() const;
    void ToggleEditorMode();
    void CancelEdit();
    void ApplyEdit();
    void UpdateEditorPosition();
    void ScrollToCell(int ACol, int ARow);

    // Keys the grid handles, also forwarded by its editor; true when handled.
    virtual bool KeyDown(int Key, Qt::KeyboardModifiers Modifiers);

protected:
    void paintEvent(QPaintEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseDoubleClickEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void wheelEvent(QWheelEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void focusInEvent(QFocusEvent *Event) override;
    void focusOutEvent(QFocusEvent *Event) override;
    void changeEvent(QEvent *Event) override;
    void showEvent(QShowEvent *Event) override;
    bool viewportEvent(QEvent *Event) override;
    bool event(QEvent *Event) override;
    void contextMenuEvent(QContextMenuEvent *Event) override;
    void scrollContentsBy(int DX, int DY) override;

    // Steps of the mouse handling that the descendants reuse.
    void SetHotColumn(int ACol, bool Pressed);
    void SetCaptionState(bool Hot, bool Pressed, int X);
    void SizeColumn(int ACol, int X);
    void MoveRowTo(int FromRow, int ToRow);
    void MoveColTo(int FromCol, int ToCol);
    bool IsCheckBoxHit(int ACol, int ARow, int X);

private:
    // The heights not set follow the font's line height.
    void FollowFontHeights();
    friend class TDovValueEditor;
    // Pops up PopupMenu at the screen point; false when there is none.
    bool PopupMenuAt(const QPoint &GlobalPos);
    void PaintCaption(QPainter &Canvas);
    void PaintHeaderCell(QPainter &Canvas, int ACol);
    void PaintMarkerCell(QPainter &Canvas, int ARow);
    class TGridLines;
    void PaintCell(QPainter &Canvas, TGridLines &Lines, int ACol, int ARow, bool Focused);
    // Draws a cell's text at the bottom of Rect, within its margins.
    void DrawCellText(QPainter &Canvas, const QRect &Rect, TAlignment Alignment,
                      const QString &Text, const std::function<void()> &BeforeUncut = {});
    void PaintCheckBox(QPainter &Canvas, const QRect &Box, int State);
    void UpdateScrollBars();
    void UpdateRowSelectColor();
    void MouseDown(Qt::MouseButton Button, int X, int Y, bool DoubleClick);
    bool ScrollTo(int ACol, int ARow);
    int ClampRow(int ARow) const;
    int ClampCol(int ACol) const;
    bool HasPhantomRow() const;
    void UpdateCursor();

    TDovListViewShowOptions FShowOptions = DefaultShowOptions;
    TAlignment FAlignment = taLeftJustify;
    TBorderStyle FBorders = bsNone;
    TScrollStyle FScrollBars = ssNone;
    QColor FColor;
    QColor FHighlightColor;
    QColor FRowSelectColor;
    QString FCaption;
    bool FReadOnly = false;
    int FRowHeight = 17;
    int FCaptionHeight = 21;
    int FHeaderHeight = 21;
    // Which of the three heights were set and no longer follow the font.
    bool FRowHeightSet = false;
    bool FCaptionHeightSet = false;
    bool FHeaderHeightSet = false;
    int FWheelDelta = 0;
    int FMarkerWidth = 17;
    int FMaxEditorWidth = 0;
    TNumberedRow FNumberedRow = nrNone;
    TAutoAddRow FAutoAddRow = arNone;
    int FMarkerGlyphWidth = 0;
    bool FShowCheckText = false;
    bool FRepaintRowOnApply = false;
    QMenu *FPopupMenu = nullptr;
    bool FShowHint = true;

    int FRowCount = 0;
    int FCurCol = -1;
    int FCurRow = -1;
    int FTopRow = 0;
    int FPageRows = 0;
    int FLeftOffset = 0;
    int FTotalWidth = 0;
    bool FEditorMode = false;
    bool FModified = false;
    TDovValueEditor *FEditor = nullptr;

    TGridZone FMouseState = gzIdle;
    int FHotCol = -1;
    bool FHeaderPressed = false;
    bool FCaptionHot = false;
    bool FCaptionPressed = false;
    QPoint FDownPoint{-1, -1};
    QPoint FHintCell{-1, -1};

    TCellTextCache FTextCache;

    bool FInLayout = false;
    bool FSettingScrollBars = false;
    bool FFocusFromEditor = false;
};
