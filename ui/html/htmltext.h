// THtmlText: a short text in a small HTML dialect, laid out on a painter into
// positioned blocks (text runs, links, pictures, embedded controls, menu
// entries, tables), painted and hit-tested. Lengths written in the markup are
// pixels at 96 dots per inch, scaled to the painter's device.
#pragma once

#include "rtl/objects/color.h"
#include "ui/html/export.h"

#include "rtl/objects/controltypes.h"
#include "rtl/objects/persistent.h"

#include <QFlags>
#include <QHash>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QFont;
class QImage;
class QPainter;
class QWidget;
class THtmlTable;
class TSimpleHtmlParser;

enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFontStyles)

// The most tables a table may hold inside each other; a deeper table's
// markup is read as the content of the cell it stands in.
constexpr int MaxTableNesting = 32;
// The largest length (width, height, padding, border, margin, indent) the
// markup may give, in pixels at 96 dpi; larger ones are cut to it.
constexpr int MaxHtmlLength = 32767;

struct TTextAttributes
{
    QString FontName;
    int FontSize = 0; // points
    TFontStyles FontStyle;
    TColor FontColor = clBlack;
    TColor BgColor = clNone;
    TColor HoverBgColor = clNone;
    TColor HoverColor = clNone;
    // FontColor was written inside the link the text stands in: the link
    // keeps it instead of taking the highlight colour.
    bool LinkColor = false;
};

// The font the attributes describe.
ORVANE_UI_HTML_EXPORT QFont AttributesFont(const TTextAttributes &Attributes);
// Gives the painter the attributes' font and text colour.
ORVANE_UI_HTML_EXPORT void ApplyTextAttributes(QPainter *Canvas, const TTextAttributes &Attributes);
// Fills the font fields and the text colour from the painter's font and pen;
// the three background colours are left alone.
ORVANE_UI_HTML_EXPORT void ReadTextAttributes(const QPainter *Canvas, TTextAttributes &Attributes);

// A rectangle with exclusive right and bottom edges.
struct TTextRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    bool Contains(const QPoint &P) const
    {
        return P.x() >= Left && P.x() < Right && P.y() >= Top && P.y() < Bottom;
    }
    TTextRect Offset(int X, int Y) const { return {Left + X, Top + Y, Right + X, Bottom + Y}; }
    TTextRect United(const TTextRect &R) const
    {
        return {std::min(Left, R.Left), std::min(Top, R.Top), std::max(Right, R.Right),
                std::max(Bottom, R.Bottom)};
    }
    bool operator==(const TTextRect &) const = default;
    QRect ToQRect() const { return QRect(Left, Top, Width(), Height()); }
};

enum TTextBlockKind { tbkText, tbkImage, tbkControl, tbkMenu, tbkMenuItem, tbkTable };

// Name=value attributes of an embedded control, in the order written.
using TControlAttributes = QList<std::pair<QString, QString>>;

class ORVANE_UI_HTML_EXPORT TTextBlock
{
public:
    TTextBlock();
    ~TTextBlock();
    // The next pending block: the formatting, link, hint and disabled mark of
    // Source, nothing else.
    static std::unique_ptr<TTextBlock> CreateFrom(const TTextBlock &Source);

    TTextBlockKind Kind = tbkText;
    QString Text;
    TTextRect Rect;
    int Baseline = 0;
    bool LineStart = false;
    TTextAttributes Attributes;
    QString Href;
    QString Alt;
    bool Disabled = false;
    QString Name;
    int ImageIndex = -1;
    // The attributes of a control while its tag is open.
    std::unique_ptr<TControlAttributes> ControlAttributes;
    // The table of a table block.
    std::unique_ptr<THtmlTable> Table;
};

using TTextBlocks = std::vector<std::unique_ptr<TTextBlock>>;

class THtmlText;
using THtmlTextEvent = std::function<void(THtmlText *Sender)>;
// Asks for the picture named by a "src"; the text owns what is returned.
using TGetImageEvent =
    std::function<void(THtmlText *Sender, const QString &ImgSrc, std::unique_ptr<QImage> &Image)>;
// Asks for the control of a "control" tag; the text owns what is returned.
using TGetControlEvent = std::function<void(THtmlText *Sender, QWidget *AParent,
                                            const QString &ControlType, QWidget *&Control)>;
using TControlEvent = std::function<void(QObject *Sender, QWidget *Control)>;

class ORVANE_UI_HTML_EXPORT THtmlText : public TPersistent
{
    Q_OBJECT
    Q_PROPERTY(QString Html READ GetHtml WRITE SetHtml)
    Q_PROPERTY(int Alignment READ GetAlignment WRITE SetAlignmentValue)
    Q_PROPERTY(bool HighlightLinks READ GetHighlightLinks WRITE SetHighlightLinks)
    Q_PROPERTY(bool HoverLinks READ GetHoverLinks WRITE SetHoverLinks)
    Q_PROPERTY(bool HTMLFormatting READ GetHTMLFormatting WRITE SetHTMLFormatting)
    Q_PROPERTY(int HighlightStyles READ GetHighlightStylesValue WRITE SetHighlightStylesValue)
    Q_PROPERTY(uint HighlightColor READ GetHighlightColor WRITE SetHighlightColor)
    Q_PROPERTY(bool Enabled READ GetEnabled WRITE SetEnabled)
    Q_PROPERTY(int BlockQuoteIndent READ GetBlockQuoteIndent WRITE SetBlockQuoteIndent)

public:
    explicit THtmlText(const QString &Html = QString());
    ~THtmlText() override;

    void Assign(TPersistent *Source) override;

    // Lays the text out unless it is laid out at the painter's resolution.
    void CalcLayout(QPainter *Canvas);
    QPoint GetExtent(QPainter *Canvas);
    // N pixels at 96 dpi in pixels at the layout's resolution.
    int ScaleValue(int N) const;
    // Drops the layout and the cached pictures and controls.
    void Invalidate();
    virtual void Changed();
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    bool IsUpdating() const { return FUpdateCount > 0; }
    bool IsLaidOut() const { return FLaidOut; }

    // Painting and control placement.
    void DrawAt(QPainter *Canvas, int X, int Y);
    void Draw(QPainter *Canvas, const QRect &ClipRect, int X, int Y);
    void PlaceControls(QWidget *Parent, int X, int Y);
    void EnumControls(QObject *Sender, const TControlEvent &Proc) const;

    // Hit tests, in the text's own coordinates.
    QString GetLinkAt(const QPoint &Point, TTextRect *Rect = nullptr) const;
    TTextBlock *GetBlockAt(const QPoint &Point) const;
    bool FindLink(const QString &URL, TTextRect &Rect, TTextBlock **Block = nullptr) const;
    TTextBlock *NextLink(const TTextBlock *Current, bool Backward) const;
    void ResizeBlock(TTextBlock *Block, int NewWidth, int NewHeight);

    // The cache of pictures ("img:" + source) and controls ("ctl:" + name).
    int AddToCache(const QString &Name, std::unique_ptr<QImage> Image);
    int AddToCache(const QString &Name, QWidget *Control);
    int CacheIndexOf(const QString &Name) const;
    void ClearCache();
    int CacheCount() const { return int(FCache.size()); }
    QImage *CachedImage(int Index) const;
    QWidget *CachedControl(int Index) const;

    const TTextBlocks &Blocks() const { return FBlocks; }
    QPoint Extent() const { return FExtent; }
    QPoint ContentExtent() const { return FContentExtent; }
    // Makes the extent at least Minimum, so that background strips and menu
    // entries reach across a window wider or taller than the content.
    void RaiseExtent(const QPoint &Minimum)
    {
        FExtent = QPoint(std::max(FExtent.x(), Minimum.x()), std::max(FExtent.y(), Minimum.y()));
    }
    int Resolution() const { return FResolution; }
    const TTextAttributes &DefaultAttributes() const { return FDefaultAttributes; }
    bool ControlsPending() const { return FControlsPending; }
    TTextBlock *HoverBlock() const { return FHoverBlock; }
    void SetHoverBlock(TTextBlock *Block) { FHoverBlock = Block; }
    QWidget *ParentControl() const { return FParentControl; }
    void SetParentControl(QWidget *Control) { FParentControl = Control; }
    THtmlText *ParentText() const { return FParentText; }

    QString GetHtml() const { return FHtml; }
    void SetHtml(const QString &Value);
    int GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    bool GetHighlightLinks() const { return FHighlightLinks; }
    void SetHighlightLinks(bool Value);
    bool GetHoverLinks() const { return FHoverLinks; }
    void SetHoverLinks(bool Value);
    bool GetHTMLFormatting() const { return FHTMLFormatting; }
    void SetHTMLFormatting(bool Value);
    TFontStyles GetHighlightStyles() const { return FHighlightStyles; }
    void SetHighlightStyles(TFontStyles Value);
    TColor GetHighlightColor() const { return FHighlightColor; }
    void SetHighlightColor(TColor Value) { FHighlightColor = Value; }
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool Value) { FEnabled = Value; }
    int GetBlockQuoteIndent() const { return FBlockQuoteIndent; }
    void SetBlockQuoteIndent(int Value);
    bool GetWordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    int GetWidth() const { return FWidth; }
    void SetWidth(int Value);
    int GetHeight() const { return FHeight; }
    void SetHeight(int Value);

    THtmlTextEvent OnChange;
    THtmlTextEvent OnLayout;
    TGetImageEvent OnGetImage;
    TGetControlEvent OnGetControl;

protected:
    friend class TSimpleHtmlParser;

    void ComputeExtent();
    void DrawTable(QPainter *Canvas, const TTextBlock &Block, const TTextRect &Rect);
    void ApplyAlignment();
    void LayoutPlainText(QPainter *Canvas);
    // The text whose cache and hover block serve this one.
    const THtmlText *CacheOwner() const { return FParentText ? FParentText : this; }

    QString FHtml;
    TAlignment FAlignment = taLeftJustify;
    TAlignment FAppliedAlignment = taLeftJustify;
    bool FHighlightLinks = true;
    bool FHoverLinks = false;
    bool FHTMLFormatting = true;
    TFontStyles FHighlightStyles = fsUnderline;
    TColor FHighlightColor = clBlue;
    bool FEnabled = true;
    int FBlockQuoteIndent = 20;
    bool FWordWrap = false;
    int FWidth = -1;
    int FHeight = -1;

    bool FLaidOut = false;
    TTextBlocks FBlocks;
    int FResolution = 0;
    QPoint FExtent;
    QPoint FContentExtent;
    TTextAttributes FDefaultAttributes;
    TTextBlock *FHoverBlock = nullptr;
    QWidget *FParentControl = nullptr;
    THtmlText *FParentText = nullptr;
    bool FControlsPending = false;
    int FUpdateCount = 0;

    // Layout cursor, used while a parser fills the text.
    int FCursorX = 0;
    int FCursorY = 0;
    int FLineStartIndex = 0;
    int FLeftIndent = 0;
    int FTextIndent = 0;
    int FMarginLeft = 0;
    // Names given to the controls of a layout that have none.
    int FGeneratedNames = 0;

private:
    struct TCacheEntry
    {
        QString Name;
        std::unique_ptr<QImage> Image;
        QPointer<QWidget> Control;
    };
    int AddCacheEntry(TCacheEntry Entry);
    void SetAlignmentValue(int Value) { SetAlignment(TAlignment(Value)); }
    int GetHighlightStylesValue() const { return FHighlightStyles.toInt(); }
    void SetHighlightStylesValue(int Value) { SetHighlightStyles(TFontStyles(Value)); }
    void SetChanging(bool &Field, bool Value);
    void SetChanging(int &Field, int Value);

    std::vector<TCacheEntry> FCache;
    QHash<QString, int> FCacheIndex; // lower-cased name -> index
};

// One cell of a table: a text laid out at its column's width.
class ORVANE_UI_HTML_EXPORT THtmlCell : public THtmlText
{
    Q_OBJECT
public:
    THtmlCell(THtmlText *Root, THtmlTable *Table);

    int Col = 0;
    int Row = 0;
    THtmlTable *Table = nullptr;
    int VAlign = 0;
    TColor BgColor = clNone;
    // The size the "width" and "height" attributes ask for, kept through the
    // second layout at the column's width.
    int MinWidth = -1;
    int MinHeight = -1;
    qsizetype SourceStart = 0;
    qsizetype SourceEnd = 0;
    // How many tables hold the cell's table.
    int Nesting = 0;
};

class ORVANE_UI_HTML_EXPORT THtmlTable
{
public:
    THtmlTable();
    ~THtmlTable();

    QList<int> ColWidths;
    QList<int> RowHeights;
    std::vector<std::unique_ptr<THtmlCell>> Cells;
    int Row = 0;
    int Col = 0;
    int CellPadding = 2;
    TColor BorderColor = clBlack;
    int Border = 1;
    TColor BgColor = clNone;
    int Width = 0;

    // The room that the padding and the border take from a cell's size.
    int Frame() const { return 2 * CellPadding + Border; }
    // Offset of a column or row: the sum of the sizes before it; Col or Row
    // past the last gives the whole width or height.
    int ColOffset(int Col) const;
    int RowOffset(int Row) const;
    // Takes the sums of the sizes once the table is complete, so that the
    // offsets of its cells are found without adding the sizes again.
    void UpdateOffsets();

private:
    QList<int> FColStarts;
    QList<int> FRowStarts;
};

// The colour a markup text names: "#" and up to six hexadecimal digits as the
// value itself (red in the lowest byte), or one of the sixteen colour names.
ORVANE_UI_HTML_EXPORT TColor ParseHtmlColor(const QString &S);
