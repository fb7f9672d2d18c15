/*
 * Keeps the markup and settings of a text and turns them into positioned blocks when a painter
 * asks for them. CalcLayout takes the painter's font and pen as defaults, has the parser or the
 * plain-text splitter fill FBlocks, then measures and aligns the result. Setters that affect the
 * layout end in Invalidate, which drops the blocks with the cached pictures and controls, so that
 * the next CalcLayout starts afresh; a new alignment only shifts the blocks in place. Tables find
 * their columns and rows through running sums of the sizes.
 */
#include "ui/html/htmltext.h"

#include "ui/html/htmlparser.h"

#include "rtl/objects/scopeexit.h"
#include "rtl/text/exceptions.h"
#include "ui/colors/qtcolors.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QRegularExpression>
#include <QWidget>
#include <limits>

QFont AttributesFont(const TTextAttributes &Attributes)
{
    QFont font(Attributes.FontName);
    // A font sized in pixels reports a point size of -1 to ReadTextAttributes; such a size is left
    // out here and QFont keeps its default.
    if (Attributes.FontSize > 0)
        font.setPointSize(Attributes.FontSize);
    font.setBold(Attributes.FontStyle.testFlag(fsBold));
    font.setItalic(Attributes.FontStyle.testFlag(fsItalic));
    font.setUnderline(Attributes.FontStyle.testFlag(fsUnderline));
    font.setStrikeOut(Attributes.FontStyle.testFlag(fsStrikeOut));
    return font;
}

void ApplyTextAttributes(QPainter *Canvas, const TTextAttributes &Attributes)
{
    Canvas->setFont(AttributesFont(Attributes));
    Canvas->setPen(ColorToQColor(Attributes.FontColor));
}

void ReadTextAttributes(const QPainter *Canvas, TTextAttributes &Attributes)
{
    const QFont font = Canvas->font();
    Attributes.FontName = font.family();
    Attributes.FontSize = font.pointSize();
    TFontStyles style;
    if (font.bold())
        style |= fsBold;
    if (font.italic())
        style |= fsItalic;
    if (font.underline())
        style |= fsUnderline;
    if (font.strikeOut())
        style |= fsStrikeOut;
    Attributes.FontStyle = style;
    Attributes.FontColor = FromQColor(Canvas->pen().color());
}

TTextBlock::TTextBlock()
{
    Attributes.HoverColor = 0;
}
TTextBlock::~TTextBlock() = default;

std::unique_ptr<TTextBlock> TTextBlock::CreateFrom(const TTextBlock &Source)
{
    auto block = std::make_unique<TTextBlock>();
    block->Attributes = Source.Attributes;
    block->Href = Source.Href;
    block->Alt = Source.Alt;
    block->Disabled = Source.Disabled;
    return block;
}

THtmlText::THtmlText(const QString &Html) : FHtml(Html) {}

THtmlText::~THtmlText()
{
    FBlocks.clear();
    // Needed here because the entries hold their controls by QPointer, whose destruction does not
    // delete the widget.
    ClearCache();
}

void THtmlText::Assign(TPersistent *Source)
{
    auto *source = qobject_cast<THtmlText *>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    // Holds back the notification of Invalidate: the guard's EndUpdate reports once, after the
    // fields are copied, or leaves it to an outer update still open.
    BeginUpdate();
    TScopeExit guard([this] { EndUpdate(); });
    Invalidate();
    FHtml = source->FHtml;
    FWordWrap = source->FWordWrap;
    FWidth = source->FWidth;
    FHeight = source->FHeight;
    FAlignment = source->FAlignment;
    FHighlightLinks = source->FHighlightLinks;
    FHoverLinks = source->FHoverLinks;
    FHTMLFormatting = source->FHTMLFormatting;
    FEnabled = source->FEnabled;
    FHighlightColor = source->FHighlightColor;
    FHighlightStyles = source->FHighlightStyles;
    FBlockQuoteIndent = source->FBlockQuoteIndent;
}

void THtmlText::CalcLayout(QPainter *Canvas)
{
    if (!Canvas || !Canvas->device())
        throw Exception(QStringLiteral("Canvas is not specified"));
    const int ppi = Canvas->device()->logicalDpiY();
    // Only the resolution is compared, not the painter's font, so a change of font needs
    // Invalidate first.
    if (FLaidOut && FResolution == ppi)
        return;
    ReadTextAttributes(Canvas, FDefaultAttributes);
    FExtent = QPoint();
    FResolution = ppi;
    // The cache stays, unlike in Invalidate; the hover block is reset below because it pointed
    // into these blocks.
    FBlocks.clear();
    FLaidOut = true;
    FHoverBlock = nullptr;
    {
        const QFont savedFont = Canvas->font();
        const QPen savedPen = Canvas->pen();
        // Gives the painter its font and pen back even when the layout throws.
        TScopeExit restore([&] {
            Canvas->setFont(savedFont);
            Canvas->setPen(savedPen);
        });
        if (FHTMLFormatting) {
            TSimpleHtmlParser parser(this, Canvas, this);
            parser.SetBlockQuoteIndent(ScaleValue(FBlockQuoteIndent));
            parser.Execute();
        } else {
            LayoutPlainText(Canvas);
        }
    }
    ComputeExtent();
    if (FWidth >= 0)
        FExtent.setX(FWidth);
    if (FHeight >= 0)
        FExtent.setY(FHeight);
    // The new blocks have not been shifted yet. Without this reset, a second layout with the same
    // alignment would make ApplyAlignment return at once.
    FAppliedAlignment = taLeftJustify;
    ApplyAlignment();
    FControlsPending = true;
    if (OnLayout)
        OnLayout(this);
}

QPoint THtmlText::GetExtent(QPainter *Canvas)
{
    CalcLayout(Canvas);
    return FExtent;
}

// 20 pixels become 30 at 144 dpi. Before the first layout FResolution is 0, and so is the result.
int THtmlText::ScaleValue(int N) const
{
    return int(qRound(double(N) * FResolution / 96.0));
}

void THtmlText::LayoutPlainText(QPainter *Canvas)
{
    const QFontMetrics metrics(Canvas->font(), Canvas->device());
    int y = 0;
    int widest = 0;
    // The pair \r\n stands first in the pattern so that it counts as one break, not two. An empty
    // text still gives one empty line, and so the height of one line.
    const QStringList lines = FHtml.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (const QString &line : lines) {
        auto block = std::make_unique<TTextBlock>();
        ReadTextAttributes(Canvas, block->Attributes);
        block->Text = line;
        const int width = metrics.horizontalAdvance(line);
        block->Rect = {0, y, width, y + metrics.height()};
        block->Baseline = metrics.ascent();
        block->LineStart = true;
        y += metrics.height();
        widest = std::max(widest, width);
        FBlocks.push_back(std::move(block));
    }
    FExtent = QPoint(widest, y);
}

void THtmlText::ComputeExtent()
{
    QPoint extent;
    bool menus = false;
    for (const auto &block : FBlocks) {
        extent.setX(std::max(extent.x(), block->Rect.Right));
        extent.setY(std::max(extent.y(), block->Rect.Bottom));
        menus = menus || block->Kind == tbkMenu || block->Kind == tbkMenuItem;
    }
    // A second pass, since menu entries reach to the right edge of the widest block, which is
    // known only after the first. The extent itself does not grow by this.
    if (menus)
        for (const auto &block : FBlocks)
            if (block->Kind == tbkMenu || block->Kind == tbkMenuItem)
                block->Rect.Right = extent.x();
    FExtent = extent;
    FContentExtent = extent;
}

// Shifts whole lines, a line being the blocks from one LineStart up to the next. The shift is
// worked out from where the blocks stand now, so one alignment can follow another without a new
// layout. In an extent of 200, a line from 10 to 110 moves by 90 for right, by 40 for centre (to
// 50..150) and by -10 for left.
void THtmlText::ApplyAlignment()
{
    if (FAppliedAlignment == FAlignment)
        return;
    const std::size_t count = FBlocks.size();
    std::size_t first = 0;
    while (first < count) {
        std::size_t last = first + 1;
        while (last < count && !FBlocks[last]->LineStart)
            ++last;
        int left = FBlocks[first]->Rect.Left;
        int right = FBlocks[first]->Rect.Right;
        for (std::size_t i = first; i < last; ++i) {
            left = std::min(left, FBlocks[i]->Rect.Left);
            right = std::max(right, FBlocks[i]->Rect.Right);
        }
        int shift = -left;
        if (FAlignment == taRightJustify)
            shift = FExtent.x() - right;
        else if (FAlignment == taCenter)
            shift = (FExtent.x() - (right - left)) / 2 - left;
        for (std::size_t i = first; i < last; ++i)
            FBlocks[i]->Rect = FBlocks[i]->Rect.Offset(shift, 0);
        first = last;
    }
    FAppliedAlignment = FAlignment;
}

// Deletes the cached controls too, so pointers to them or to blocks must not be kept across this
// call. With no layout there is nothing to drop, but the change is still reported.
void THtmlText::Invalidate()
{
    if (FLaidOut) {
        FHoverBlock = nullptr;
        FBlocks.clear();
        FLaidOut = false;
        ClearCache();
        FExtent = QPoint();
    }
    Changed();
}

void THtmlText::Changed()
{
    if (!IsUpdating() && OnChange)
        OnChange(this);
}

// Only the outermost call reports, and it does so even if nothing was changed in between. A call
// without a matching BeginUpdate does nothing.
void THtmlText::EndUpdate()
{
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        Changed();
}

void THtmlText::SetHtml(const QString &Value)
{
    if (FHtml == Value)
        return;
    FHtml = Value;
    Invalidate();
}

// The setters pass their own field by reference. An equal value returns early, which keeps the
// layout and the cached controls alive.
void THtmlText::SetChanging(bool &Field, bool Value)
{
    if (Field == Value)
        return;
    Field = Value;
    Invalidate();
}

void THtmlText::SetChanging(int &Field, int Value)
{
    if (Field == Value)
        return;
    Field = Value;
    Invalidate();
}

void THtmlText::SetHighlightLinks(bool Value)
{
    SetChanging(FHighlightLinks, Value);
}

void THtmlText::SetHoverLinks(bool Value)
{
    SetChanging(FHoverLinks, Value);
}

void THtmlText::SetHTMLFormatting(bool Value)
{
    SetChanging(FHTMLFormatting, Value);
}

void THtmlText::SetWordWrap(bool Value)
{
    SetChanging(FWordWrap, Value);
}

void THtmlText::SetBlockQuoteIndent(int Value)
{
    SetChanging(FBlockQuoteIndent, Value);
}

void THtmlText::SetWidth(int Value)
{
    SetChanging(FWidth, Value);
}

void THtmlText::SetHeight(int Value)
{
    SetChanging(FHeight, Value);
}

void THtmlText::SetHighlightStyles(TFontStyles Value)
{
    if (FHighlightStyles == Value)
        return;
    FHighlightStyles = Value;
    Invalidate();
}

void THtmlText::SetAlignment(TAlignment Value)
{
    if (FAlignment == Value)
        return;
    FAlignment = Value;
    // Without a layout there is nothing to shift; the next CalcLayout applies the new alignment.
    if (FLaidOut)
        ApplyAlignment();
}

int THtmlText::AddCacheEntry(TCacheEntry Entry)
{
    // Taken before the entry is moved away. If the name is already there, the index now leads to
    // the new entry, while the older one keeps its number, so indexes handed out earlier stay
    // valid until ClearCache.
    const QString key = Entry.Name.toLower();
    FCache.push_back(std::move(Entry));
    FCacheIndex.insert(key, int(FCache.size()) - 1);
    return int(FCache.size()) - 1;
}

int THtmlText::AddToCache(const QString &Name, std::unique_ptr<QImage> Image)
{
    if (!Image)
        return -1;
    return AddCacheEntry({Name, std::move(Image), nullptr});
}

int THtmlText::AddToCache(const QString &Name, QWidget *Control)
{
    if (!Control)
        return -1;
    // A control already in the cache keeps its first entry and name, and the new name is not
    // recorded.
    for (std::size_t i = 0; i < FCache.size(); ++i)
        if (FCache[i].Control == Control)
            return int(i);
    return AddCacheEntry({Name, nullptr, Control});
}

int THtmlText::CacheIndexOf(const QString &Name) const
{
    return FCacheIndex.value(Name.toLower(), -1);
}

void THtmlText::ClearCache()
{
    // The pointer is null if the widget was already destroyed, for instance by its parent, and
    // deleting null does nothing.
    for (TCacheEntry &entry : FCache)
        delete entry.Control.data();
    FCache.clear();
    FCacheIndex.clear();
}

// Takes any index, including the -1 that CacheIndexOf gives for an unknown name, and answers null
// for one out of range or for an entry that holds a control.
QImage *THtmlText::CachedImage(int Index) const
{
    return Index >= 0 && std::size_t(Index) < FCache.size() ? FCache[Index].Image.get() : nullptr;
}

QWidget *THtmlText::CachedControl(int Index) const
{
    return Index >= 0 && std::size_t(Index) < FCache.size() ? FCache[Index].Control.data()
                                                            : nullptr;
}

THtmlCell::THtmlCell(THtmlText *Root, THtmlTable *Table) : Table(Table)
{
    // Makes CacheOwner answer the root text instead of the cell.
    FParentText = Root;
}

THtmlTable::THtmlTable() = default;
THtmlTable::~THtmlTable() = default;

namespace {

// The sums of Sizes before each index, the last one the whole; the sums
// stop at a quarter of the integer range.
QList<int> Starts(const QList<int> &Sizes)
{
    // Adding in 64 bits and clamping at each step keeps the sums from overflowing, and the quarter
    // leaves room to add positions to them. Sizes 10, 20, 30 give 0, 10, 30, 60.
    constexpr qint64 most = std::numeric_limits<int>::max() / 4;
    QList<int> starts;
    starts.reserve(Sizes.size() + 1);
    qint64 sum = 0;
    starts.append(0);
    for (int size : Sizes) {
        sum = std::clamp(sum + size, -most, most);
        starts.append(int(sum));
    }
    return starts;
}

int Offset(const QList<int> &Sums, const QList<int> &Sizes, int Index)
{
    const int index = std::clamp(Index, 0, int(Sizes.size()));
    // The stored sums are used only if their count fits the sizes; otherwise the sizes before the
    // index are added up again. A size changed in place leaves the count as it was, so
    // UpdateOffsets must follow.
    if (Sums.size() == Sizes.size() + 1)
        return Sums.at(index);
    return Starts(Sizes.first(index)).last();
}

} // namespace

void THtmlTable::UpdateOffsets()
{
    FColStarts = Starts(ColWidths);
    FRowStarts = Starts(RowHeights);
}

int THtmlTable::ColOffset(int Col) const
{
    return Offset(FColStarts, ColWidths, Col);
}

int THtmlTable::RowOffset(int Row) const
{
    return Offset(FRowStarts, RowHeights, Row);
}
