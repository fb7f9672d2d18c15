/*
 * Turns HTML-like markup into positioned blocks held by a text container, in one pass driven by
 * the tokens of ParseText. HandleToken passes tags and attributes to methods that shape one
 * pending block, FBlock. Text, images, controls and finished tables get their place at the
 * container's cursor and move to its FBlocks, and a fresh pending block follows. FStates remembers
 * what a closing tag has to restore. A table cell becomes the container while its content is read,
 * and CompleteTable settles the columns once all cells are known. NewLine finishes a line by
 * aligning baselines and moving the cursor down.
 */
#include "ui/html/htmlparser.h"

#include "schema/files/xmltext.h"

#include "rtl/objects/scopeexit.h"
#include "ui/colors/qtcolors.h"

#include <QImage>
#include <QMetaProperty>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <limits>

namespace {

// No tag may have the code 0: GetTagCode returns it for unknown names, and FTag holds it when no
// known tag is being handled.
enum : int {
    tagFont = 256,
    tagBold = 512,
    tagAnchor = 768,
    tagUnderline = 1024,
    tagItalic = 1280,
    tagStrikeOut = 1536,
    tagBreak = 1792,
    tagDiv = 2048,
    tagBlockQuote = 2304,
    tagParagraph = 2560,
    tagImage = 2816,
    tagControl = 3072,
    tagDisabled = 3328,
    tagMenu = 3584,
    tagMenuItem = 3840,
    tagTable = 4096,
    tagRow = 4352,
    tagCell = 4608,
};

// As with the tags, 0 is kept free as the answer for a name that is not in AttrCodes.
enum : int {
    attrSize = 1,
    attrColor = 2,
    attrFace = 3,
    attrHref = 4,
    attrId = 5,
    attrStyle = 6,
    attrSrc = 7,
    attrType = 8,
    attrWidth = 9,
    attrHeight = 10,
    attrBaseline = 11,
    attrAlt = 12,
    attrBgColor = 13,
    attrHoverBgColor = 14,
    attrHoverColor = 15,
    attrBorderColor = 16,
    attrBorder = 17,
    attrCellPadding = 0x1012,
    attrAlign = 19,
    attrVAlign = 20,
    attrName = 21,
};

// Keys must be lower case, since GetTagCode looks up the lower-case form. Names that share a code
// are fully interchangeable: states are matched by code, so a closing strong ends an opening b.
const QHash<QString, int> &TagCodes()
{
    static const QHash<QString, int> codes = {
        {QStringLiteral("font"), tagFont},
        {QStringLiteral("b"), tagBold},
        {QStringLiteral("strong"), tagBold},
        {QStringLiteral("a"), tagAnchor},
        {QStringLiteral("u"), tagUnderline},
        {QStringLiteral("i"), tagItalic},
        {QStringLiteral("em"), tagItalic},
        {QStringLiteral("s"), tagStrikeOut},
        {QStringLiteral("br"), tagBreak},
        {QStringLiteral("div"), tagDiv},
        {QStringLiteral("blockquote"), tagBlockQuote},
        {QStringLiteral("p"), tagParagraph},
        {QStringLiteral("img"), tagImage},
        {QStringLiteral("control"), tagControl},
        {QStringLiteral("input"), tagControl},
        {QStringLiteral("disabled"), tagDisabled},
        {QStringLiteral("menu"), tagMenu},
        {QStringLiteral("menuitem"), tagMenuItem},
        {QStringLiteral("table"), tagTable},
        {QStringLiteral("tr"), tagRow},
        {QStringLiteral("td"), tagCell},
    };
    return codes;
}

// Keys must be lower case here too, because GetAttrCode lowers the name before the lookup.
const QHash<QString, int> &AttrCodes()
{
    static const QHash<QString, int> codes = {
        {QStringLiteral("size"), attrSize},
        {QStringLiteral("color"), attrColor},
        {QStringLiteral("face"), attrFace},
        {QStringLiteral("href"), attrHref},
        {QStringLiteral("id"), attrId},
        {QStringLiteral("style"), attrStyle},
        {QStringLiteral("src"), attrSrc},
        {QStringLiteral("type"), attrType},
        {QStringLiteral("width"), attrWidth},
        {QStringLiteral("height"), attrHeight},
        {QStringLiteral("baseline"), attrBaseline},
        {QStringLiteral("alt"), attrAlt},
        {QStringLiteral("bgcolor"), attrBgColor},
        {QStringLiteral("hbgcolor"), attrHoverBgColor},
        {QStringLiteral("hcolor"), attrHoverColor},
        {QStringLiteral("bordercolor"), attrBorderColor},
        {QStringLiteral("border"), attrBorder},
        {QStringLiteral("cellpadding"), attrCellPadding},
        {QStringLiteral("align"), attrAlign},
        {QStringLiteral("valign"), attrVAlign},
        {QStringLiteral("name"), attrName},
    };
    return codes;
}

// Character codes for the entities that DecodeXmlText replaces in text. The code given to nbsp
// differs from the plain space, so SegmentEnd treats it as part of a word and no line is broken
// there.
const TXmlEntityNames &EntityNames()
{
    static const TXmlEntityNames names = {
        {QStringLiteral("lt"), 60},  {QStringLiteral("gt"), 62},   {QStringLiteral("nbsp"), 31},
        {QStringLiteral("amp"), 38}, {QStringLiteral("quot"), 34}, {QStringLiteral("copy"), 169},
    };
    return names;
}

int GetTagCode(const QString &Name)
{
    // The isLower test saves building a lower-case copy for names that need none; the result is
    // the same either way.
    return TagCodes().value(Name.isLower() ? Name : Name.toLower(), 0);
}

int GetAttrCode(const QString &Name)
{
    return AttrCodes().value(Name.isLower() ? Name : Name.toLower(), 0);
}

// The whole trimmed text has to be a decimal number: " 12 " gives 12, while "12px", "50%" and an
// empty text give Default.
int StrToIntDef(const QString &S, int Default)
{
    bool ok = false;
    const int value = S.trimmed().toInt(&ok);
    return ok ? value : Default;
}

// A length of the markup, cut to MaxHtmlLength either way.
int LengthValue(const QString &S, int Default)
{
    return std::clamp(StrToIntDef(S, Default), -MaxHtmlLength, MaxHtmlLength);
}

// The farthest a position or a sum of sizes of the layout may reach: sizes
// of many cells, blocks or lines added together stop there.
constexpr qint64 MaxLayoutExtent = std::numeric_limits<int>::max() / 4;

// Takes 64 bits so that callers can add before the cut; at least one operand must be widened to
// qint64 first. The limit is 536870911, so two bounded values still add up within an int:
// 1073741822 is below 2147483647.
int Bounded(qint64 Value)
{
    return int(std::clamp(Value, -MaxLayoutExtent, MaxLayoutExtent));
}

bool IsContainerTag(int Tag)
{
    return Tag == tagDiv || Tag == tagParagraph || Tag == tagBlockQuote;
}

// Sets a name=value entry, replacing an entry of the same name.
void SetControlAttribute(TControlAttributes &List, const QString &Name, const QString &Value)
{
    // Names match without regard to case and the last value wins, but the entry keeps its first
    // place in the list, which is the order in which MakeControl applies the attributes.
    for (auto &entry : List)
        if (entry.first.compare(Name, Qt::CaseInsensitive) == 0) {
            entry.second = Value;
            return;
        }
    List.append({Name, Value});
}

qsizetype SkipSpaces(const QString &Text, qsizetype From)
{
    while (From < Text.size() && Text.at(From) == u' ')
        ++From;
    return From;
}

// Index of the property whose name matches without regard to case, as markup may spell it in any
// case, or -1. Inherited properties are searched too, because QMetaObject counts them in.
int FindProperty(const QObject *Object, const QString &Name)
{
    const QMetaObject *meta = Object->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i)
        if (Name.compare(QLatin1String(meta->property(i).name()), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Widgets are sized through resize, not through their read-only width and
// height properties; true when Name was one of these two.
bool SetControlSize(QWidget *Control, const QString &Name, const QString &Value)
{
    const bool width = Name.compare(u"width", Qt::CaseInsensitive) == 0;
    if (!width && Name.compare(u"height", Qt::CaseInsensitive) != 0)
        return false;
    bool ok = false;
    const int size = Value.trimmed().toInt(&ok);
    // Only the named side changes, the other keeps its present size. A value that is no number or
    // is negative is dropped, yet the result is still true, so the caller does not try to write
    // the property instead.
    if (ok && size >= 0)
        Control->resize(width ? size : Control->width(), width ? Control->height() : size);
    return true;
}

} // namespace

// An empty text or an unknown name gives clNone, while a malformed number after "#" gives clBlack,
// so callers can tell "no colour" from a badly written one.
TColor ParseHtmlColor(const QString &S)
{
    if (S.isEmpty())
        return clNone;
    if (S.startsWith(u'#')) {
        // At most six digits are read and further characters are ignored. A lone "#" leaves no
        // digits, so toUInt fails and the result is black.
        const QStringView digits = QStringView(S).mid(1, 6);
        bool ok = false;
        const uint value = digits.toUInt(&ok, 16);
        // toUInt accepts a sign or a "0x" that a colour text never has.
        for (QChar c : digits)
            if (!c.isDigit() && !(c.toLower() >= u'a' && c.toLower() <= u'f'))
                return clBlack;
        return ok ? TColor(value) : clBlack;
    }
    // The values hold red in the lowest byte and blue in the highest: red is 0x0000FF and blue
    // 0xFF0000.
    static const QHash<QString, TColor> names = {
        {QStringLiteral("black"), 0x000000},  {QStringLiteral("maroon"), 0x000080},
        {QStringLiteral("green"), 0x008000},  {QStringLiteral("olive"), 0x008080},
        {QStringLiteral("navy"), 0x800000},   {QStringLiteral("purple"), 0x800080},
        {QStringLiteral("teal"), 0x808000},   {QStringLiteral("gray"), 0x808080},
        {QStringLiteral("silver"), 0xC0C0C0}, {QStringLiteral("red"), 0x0000FF},
        {QStringLiteral("lime"), 0x00FF00},   {QStringLiteral("yellow"), 0x00FFFF},
        {QStringLiteral("blue"), 0xFF0000},   {QStringLiteral("fuchsia"), 0xFF00FF},
        {QStringLiteral("aqua"), 0xFFFF00},   {QStringLiteral("white"), 0xFFFFFF},
    };
    return names.value(S.trimmed().toLower(), clNone);
}

namespace {

// The end of the run of blanks or of other characters that starts at From.
qsizetype SegmentEnd(const QString &Text, qsizetype From)
{
    // From must be a valid index, since the character there decides which kind of run is followed.
    // For "ab  cd" the ends are 2, 4 and 6, so words and blank runs alternate and the result is
    // greater than From, which keeps the callers' loops moving.
    const bool blank = Text.at(From) == u' ';
    qsizetype end = From + 1;
    while (end < Text.size() && (Text.at(end) == u' ') == blank)
        ++end;
    return end;
}

} // namespace

// Heights are whole numbers because blocks are placed on integer coordinates, while Metrics
// measures the advances, which are summed as fractions and rounded late.
TSimpleHtmlParser::TFontInfo::TFontInfo(const QFont &Font, const QPaintDevice *Device)
    : Metrics(Font, Device)
{
    const QFontMetrics whole(Font, Device);
    Height = whole.height();
    Ascent = whole.ascent();
    Descent = whole.descent();
}

// Width of one run as cut by SegmentEnd, taken from the table of runs already measured when it is
// there.
qreal TSimpleHtmlParser::TFontInfo::SegmentAdvance(const QString &Text, qsizetype From,
                                                   qsizetype To)
{
    const QStringView segment = QStringView(Text).mid(From, To - From);
    // The lookup goes by the view, so a run that is already known costs no string copy; the copy
    // is made only for measuring and storing a new one.
    const auto found = Advances.find(segment);
    if (found != Advances.end())
        return found->second;
    const QString copy = segment.toString();
    const qreal advance = Metrics.horizontalAdvance(copy);
    // The table keeps the words met first, which in a long text are the
    // common ones; a small table stays fast.
    if (Advances.size() < 4096)
        Advances.emplace(copy, advance);
    return advance;
}

// Adds the widths of the same runs that FindBreak adds and rounds once at the end. Measuring the
// text in one piece, or rounding run by run, could give a width that disagrees with the one used
// for wrapping.
int TSimpleHtmlParser::TFontInfo::Width(const QString &Text)
{
    qreal width = 0;
    for (qsizetype i = 0; i < Text.size();) {
        const qsizetype end = SegmentEnd(Text, i);
        width += SegmentAdvance(Text, i, end);
        i = end;
    }
    return qRound(width);
}

// Puts the container's cursor, indents and extent back to the start, and takes the first text
// attributes from Canvas, so a caller must set those on the painter beforehand, as CompleteTable
// does. FBlocks is not emptied here: blocks left in it would count as part of the first line,
// because FLineStartIndex is 0 again.
TSimpleHtmlParser::TSimpleHtmlParser(THtmlText *Root, QPainter *Canvas, THtmlText *Container)
    : FRoot(Root), FCanvas(Canvas), FContainer(Container), FBlock(std::make_unique<TTextBlock>())
{
    Container->FCursorX = 0;
    Container->FCursorY = 0;
    Container->FLineStartIndex = 0;
    Container->FExtent = QPoint();
    Container->FLeftIndent = 0;
    Container->FTextIndent = 0;
    Container->FMarginLeft = 0;
    ReadTextAttributes(Canvas, FBlock->Attributes);
}

TSimpleHtmlParser::~TSimpleHtmlParser() = default;

void TSimpleHtmlParser::Execute()
{
    // The source is kept as a member because EndCell cuts the markup of the cells out of it by
    // position.
    FSource = FContainer->FHtml;
    ParseText(FSource);
    // The last line has no tag that ends it; without this call its baselines would stay unaligned
    // and its size would be missing from FExtent.
    if (FBlock)
        NewLine();
}

// Measuring data for the pending block's font. Only name, size and style matter, so a change of
// colour keeps the last font. Other fonts come from FFonts, which is filled on demand.
TSimpleHtmlParser::TFontInfo &TSimpleHtmlParser::Font()
{
    const TTextAttributes &a = FBlock->Attributes;
    if (FLastFont && a.FontSize == FLastAttributes.FontSize &&
        a.FontStyle == FLastAttributes.FontStyle && a.FontName == FLastAttributes.FontName)
        return *FLastFont;
    const QString key = a.FontName + QChar(u'|') + QString::number(a.FontSize) + QChar(u'|') +
                        QString::number(a.FontStyle.toInt());
    auto found = FFonts.find(key);
    if (found == FFonts.end())
        found =
            FFonts.insert(key, std::make_shared<TFontInfo>(AttributesFont(a), FCanvas->device()));
    // A plain pointer is enough: FFonts owns the object through a shared pointer, so it stays
    // where it is when the table grows.
    FLastFont = found->get();
    FLastAttributes = a;
    return *FLastFont;
}

// True between the start of a table and its end whenever no cell is open; inside a cell FBlock is
// the cell's own pending block and the table waits in FSavedBlocks.
bool TSimpleHtmlParser::PendingIsTable() const
{
    return FBlock && FBlock->Kind == tbkTable && FBlock->Table;
}

bool TSimpleHtmlParser::ContainerIsCell() const
{
    return qobject_cast<THtmlCell *>(FContainer) != nullptr;
}

// Depth that a table started now would have: 0 outside any cell, otherwise one more than the depth
// of the enclosing cell. A cell stores this value, so the count goes on when CompleteTable parses
// the cell with a parser of its own.
int TSimpleHtmlParser::TableNesting() const
{
    const auto *cell = qobject_cast<const THtmlCell *>(FContainer);
    return cell ? cell->Nesting + 1 : 0;
}

// The tokens of a tag arrive as open, attributes, end: StartTag sets FTag and the state, Attribute
// refines them, and StartTagEnd acts once all attributes are known. Text comes in Name and is
// decoded only if it contains an "&".
void TSimpleHtmlParser::HandleToken(qsizetype Pos, TXmlTokenKind Kind, const QString &Name,
                                    const QString &Value, bool &)
{
    switch (Kind) {
    case xtCharData:
        // Blanks between the tags of a table are no content of it.
        if (FBlock && !PendingIsTable())
            LayoutText(Name.contains(u'&') ? DecodeXmlText(Name, &EntityNames()) : Name);
        break;
    case xtTagOpen:
        StartTag(Pos, Name);
        break;
    case xtAttribute:
        if (FBlock)
            Attribute(Name, Value);
        break;
    case xtTagEnd:
        StartTagEnd(Pos);
        break;
    case xtTagClose:
        EndTag(Pos, Name);
        break;
    case xtComment:
    case xtCData: // markup has no CDATA sections: skipped as before
        break;
    }
}

// Saves the current state before the tag changes anything, so that the matching end tag can bring
// it back. A line break is left out, as it encloses nothing.
void TSimpleHtmlParser::StartTag(qsizetype, const QString &Name)
{
    FTag = GetTagCode(Name);
    if (FTag == 0 || !FBlock)
        return;
    if (FTag != tagBreak)
        PushState();
    TTextBlock &b = *FBlock;
    switch (FTag) {
    case tagBold:
        b.Attributes.FontStyle |= fsBold;
        break;
    case tagUnderline:
        b.Attributes.FontStyle |= fsUnderline;
        break;
    case tagItalic:
        b.Attributes.FontStyle |= fsItalic;
        break;
    case tagStrikeOut:
        b.Attributes.FontStyle |= fsStrikeOut;
        break;
    case tagAnchor:
        b.Attributes.LinkColor = false;
        break;
    case tagBreak:
        if (!PendingIsTable())
            NewLine();
        break;
    case tagDiv:
    case tagParagraph:
    case tagBlockQuote:
        // The old line is closed before the indents change. PushState has already saved the outer
        // FMarginLeft; the new one is only a starting value that a style may replace before
        // StartTagEnd adds it to FLeftIndent.
        NewLine();
        FContainer->FTextIndent = 0;
        FContainer->FMarginLeft = FTag == tagBlockQuote ? FBlockQuoteIndent : 0;
        break;
    case tagImage:
        b.Kind = tbkImage;
        break;
    case tagControl:
        b.Kind = tbkControl;
        // While this list exists, Attribute collects values in it; they are applied together in
        // MakeControl, when the control is there.
        b.ControlAttributes = std::make_unique<TControlAttributes>();
        break;
    case tagDisabled:
        b.Disabled = true;
        break;
    case tagMenu:
    case tagMenuItem:
        b.Kind = FTag == tagMenu ? tbkMenu : tbkMenuItem;
        b.Attributes.HoverBgColor = clBlue;
        b.Attributes.HoverColor = clHighlightText;
        break;
    case tagTable: {
        if (TableNesting() == MaxTableNesting) {
            // Too deep: the table's markup is read as this cell's content.
            FStates.pop_back();
            FTag = 0;
            return;
        }
        // NewLine keeps the pending block, so b still refers to FBlock and turns into the table
        // here. It stays pending until the end tag, when its size is known.
        NewLine();
        FContainer->FTextIndent = 0;
        b.Kind = tbkTable;
        b.Table = std::make_unique<THtmlTable>();
        b.Table->BorderColor = b.Attributes.FontColor;
        break;
    }
    case tagCell:
        if (PendingIsTable())
            StartCell();
        break;
    default:
        break;
    }
}

void TSimpleHtmlParser::StartTagEnd(qsizetype Pos)
{
    if (!FBlock)
        return;
    switch (FTag) {
    case tagDiv:
    case tagParagraph:
    case tagBlockQuote:
        // Done at the end of the tag because a margin-left style may have changed FMarginLeft.
        // Indents add up: a div with margin 10 holding a quote with margin 40 gives 10, then 50.
        FContainer->FLeftIndent =
            Bounded(qint64(FContainer->FLeftIndent) + FContainer->FMarginLeft);
        break;
    case tagImage:
        // An image has no content to wait for, so its block is placed at once and the state saved
        // by StartTag is taken back without an end tag. The same goes for a control.
        AddObjectBlock();
        PopState(true);
        break;
    case tagControl:
        MakeControl();
        AddObjectBlock();
        PopState(true);
        break;
    case tagCell:
        // The container is already the new cell, set by StartCell. Its content begins after the
        // tag's last character, at Pos.
        if (auto *cell = qobject_cast<THtmlCell *>(FContainer))
            cell->SourceStart = Pos + 1;
        break;
    default:
        break;
    }
}

// Runs the closing action first and then PopState, since the actions still need the values that
// the pop replaces, such as FMarginLeft and the cell as container.
void TSimpleHtmlParser::EndTag(qsizetype Pos, const QString &Name)
{
    FTag = GetTagCode(Name);
    switch (FTag) {
    case tagAnchor:
        // Cleared here as well because PopState does nothing if the top state belongs to another
        // tag, for example a bold tag left open inside the anchor.
        if (FBlock)
            FBlock->Href.clear();
        break;
    case tagDiv:
    case tagParagraph:
    case tagBlockQuote:
        NewLine();
        // Takes off what StartTagEnd added, before PopState brings back the outer margin: with
        // margins 10 and 40 the indent goes from 50 to 10, and then FMarginLeft becomes 10 again
        // for the outer end tag.
        FContainer->FLeftIndent = std::max(0, FContainer->FLeftIndent - FContainer->FMarginLeft);
        break;
    case tagDisabled:
        if (FBlock)
            FBlock->Disabled = false;
        break;
    case tagMenu:
    case tagMenuItem:
        NewLine();
        break;
    case tagTable:
        // The order matters: CompleteTable gives the block its size, AddObjectBlock places it, and
        // NewLine keeps later text off the table's line.
        if (PendingIsTable())
            CompleteTable();
        AddObjectBlock();
        NewLine();
        break;
    case tagRow:
        // Rows are counted at their end tag. Two cells in the first row get columns 0 and 1 of row
        // 0; then the row becomes 1 and the column 0.
        if (PendingIsTable()) {
            FBlock->Table->Row += 1;
            FBlock->Table->Col = 0;
        }
        break;
    case tagCell:
        if (ContainerIsCell())
            EndCell(Pos, Name);
        break;
    default:
        break;
    }
    if (FTag != 0)
        PopState(false);
    // Has to follow PopState: only after the cell's state is removed is FBlock the table block
    // again.
    if (FTag == tagCell && PendingIsTable())
        FBlock->Table->Col += 1;
    FTag = 0;
}

// FBlock must exist. The meaning of an attribute depends on the open tag: for a cell, a table or a
// control it goes to that object, otherwise mostly to the pending block. For a td the cell is
// already the container, because StartCell ran when the tag opened.
void TSimpleHtmlParser::Attribute(const QString &Name, const QString &Value)
{
    const int code = GetAttrCode(Name);
    TTextBlock &b = *FBlock;
    const bool inCell = FTag == tagCell && ContainerIsCell();
    auto *cell = inCell ? static_cast<THtmlCell *>(FContainer) : nullptr;
    const bool inTable = FTag == tagTable && PendingIsTable();
    const bool inControl = FTag == tagControl && b.ControlAttributes;
    switch (code) {
    case attrSize:
        b.Attributes.FontSize = StrToIntDef(Value, 10);
        break;
    case attrColor:
        b.Attributes.FontColor = ParseHtmlColor(Value);
        b.Attributes.LinkColor = true;
        break;
    case attrFace:
        b.Attributes.FontName = Value.trimmed();
        break;
    case attrHref:
        b.Href = Value.trimmed();
        break;
    case attrId:
    case attrName:
        b.Name = Value.trimmed();
        break;
    case attrStyle:
        ApplyStyle(Value);
        break;
    case attrSrc:
        if (FTag == tagImage || FTag == tagMenu || FTag == tagMenuItem)
            LookUpImage(Value.trimmed());
        break;
    // A control's width that is zero or no number, such as "50%", is dropped: it neither enters
    // the list nor reaches the block's rectangle. Elsewhere the default is the present width, so
    // an unreadable value keeps it as the base.
    case attrWidth:
        if (cell)
            cell->FWidth = cell->MinWidth = FRoot->ScaleValue(LengthValue(Value, -1));
        else if (FTag == tagTable && PendingIsTable())
            b.Table->Width = LengthValue(Value, -1);
        else if (inControl && StrToIntDef(Value, 0) > 0)
            SetControlAttribute(*b.ControlAttributes, QStringLiteral("width"), Value);
        else if (!inControl)
            b.Rect.Right = b.Rect.Left + FRoot->ScaleValue(LengthValue(Value, b.Rect.Width()));
        break;
    case attrHeight:
        if (cell)
            cell->FHeight = cell->MinHeight = FRoot->ScaleValue(LengthValue(Value, -1));
        else if (inControl)
            SetControlAttribute(*b.ControlAttributes, QStringLiteral("height"), Value);
        else
            b.Rect.Bottom = b.Rect.Top + FRoot->ScaleValue(LengthValue(Value, b.Rect.Height()));
        break;
    case attrBaseline:
        b.Baseline = FRoot->ScaleValue(LengthValue(Value, 0));
        break;
    case attrAlt:
        b.Alt = Value;
        break;
    case attrBgColor:
        // A control gets its background as an entry named "color", holding the number as text, so
        // that it is applied like the control's other attributes.
        if (inTable)
            b.Table->BgColor = ParseHtmlColor(Value);
        else if (cell)
            cell->BgColor = ParseHtmlColor(Value);
        else if (inControl)
            SetControlAttribute(*b.ControlAttributes, QStringLiteral("color"),
                                QString::number(ParseHtmlColor(Value)));
        else
            b.Attributes.BgColor = ParseHtmlColor(Value);
        break;
    case attrHoverBgColor:
        b.Attributes.HoverBgColor = ParseHtmlColor(Value);
        break;
    case attrHoverColor:
        b.Attributes.HoverColor = ParseHtmlColor(Value);
        break;
    case attrBorderColor:
        if (inTable)
            b.Table->BorderColor = ParseHtmlColor(Value);
        else if (inControl)
            SetControlAttribute(*b.ControlAttributes, Name, Value);
        break;
    case attrBorder:
        if (inTable)
            b.Table->Border = std::max(0, LengthValue(Value, 0));
        else if (inControl)
            SetControlAttribute(*b.ControlAttributes, Name, Value);
        break;
    case attrCellPadding:
        if (inTable)
            b.Table->CellPadding = std::max(0, LengthValue(Value, 0));
        break;
    case attrAlign:
        if (cell) {
            const QString align = Value.trimmed().toLower();
            cell->FAlignment = align == u"right"    ? taRightJustify
                               : align == u"center" ? taCenter
                                                    : taLeftJustify;
        }
        break;
    case attrVAlign:
        if (cell) {
            const QString align = Value.trimmed().toLower();
            cell->VAlign = align == u"right" ? 1 : align == u"center" ? 2 : 0;
        }
        break;
    // The type of a control and names missing from AttrCodes end up here; for a control they are
    // kept under their own name, which MakeControl matches with the widget's properties.
    default:
        if (inControl)
            SetControlAttribute(*b.ControlAttributes, Name, Value);
        break;
    }
}

// Reads "name:value" pairs separated by ";". Font tags take the font properties, and div, p and
// blockquote take the two indents; other tags ignore the style.
void TSimpleHtmlParser::ApplyStyle(const QString &Value)
{
    const bool inFont = FTag == tagFont;
    const bool inContainer = IsContainerTag(FTag);
    if (!inFont && !inContainer)
        return;
    qsizetype pos = 0;
    while (pos < Value.size()) {
        const QString name = ExtractUntilChars(Value, u":;", pos).trimmed().toLower();
        if (pos >= Value.size())
            break;
        // An entry without a colon is skipped. In "color:red;bold;font-size:12" the name "bold"
        // stops at ";", so reading goes on with font-size.
        if (Value.at(pos) == u';') {
            ++pos;
            continue;
        }
        ++pos; // the ":"
        const QString value = ExtractUntilChars(Value, u";", pos).trimmed();
        // May step one past the end after the last value; the loop condition catches that.
        ++pos;
        TTextAttributes &a = FBlock->Attributes;
        if (inFont) {
            if (name == u"font-size") {
                a.FontSize = StrToIntDef(value, 10);
            } else if (name == u"color") {
                a.FontColor = ParseHtmlColor(value);
                a.LinkColor = true;
            } else if (name == u"font-weight") {
                const QString weight = value.toLower();
                if (weight == u"bold")
                    a.FontStyle = fsBold;
                else if (weight == u"italic")
                    a.FontStyle = fsItalic;
                else if (weight == u"underline")
                    a.FontStyle = fsUnderline;
                else if (weight == u"normal")
                    a.FontStyle = {};
            }
        } else if (name == u"text-indent") {
            FContainer->FTextIndent = FRoot->ScaleValue(LengthValue(value, 0));
        } else if (name == u"margin-left") {
            FContainer->FMarginLeft = FRoot->ScaleValue(LengthValue(value, 0));
        }
    }
}

// Finds the image by its source in the root's cache and asks OnGetImage only if it is not there.
// For menus just the index is taken, so that the size still comes from their text in AddTextBlock.
void TSimpleHtmlParser::LookUpImage(const QString &Source)
{
    TTextBlock &b = *FBlock;
    // Images and controls share one cache; the prefixes "img:" and "ctl:" keep a source and a
    // control name of the same text apart.
    const QString key = QStringLiteral("img:") + Source;
    b.ImageIndex = FRoot->CacheIndexOf(key);
    if (b.ImageIndex < 0 && FRoot->OnGetImage) {
        std::unique_ptr<QImage> image;
        FRoot->OnGetImage(FRoot, Source, image);
        b.ImageIndex = FRoot->AddToCache(key, std::move(image));
    }
    if (FTag != tagImage)
        return;
    if (const QImage *image = FRoot->CachedImage(b.ImageIndex)) {
        // Replaces the whole rectangle, so a width or height attribute changes the image's size
        // only when it comes after src. Without an image a square of the line height holds the
        // place.
        b.Rect = {0, 0, image->width(), image->height()};
    } else {
        const int side = Font().Height;
        b.Rect = {0, 0, side, side};
    }
}

// Runs when the tag is complete, so name, tool tip, colours and font are final whatever the order
// of the attributes. It leaves the control's size in b.Rect for AddObjectBlock, which has to be
// called next.
void TSimpleHtmlParser::MakeControl()
{
    TTextBlock &b = *FBlock;
    if (!FRoot->OnGetControl || !b.ControlAttributes)
        return;
    QString controlType;
    for (const auto &entry : *b.ControlAttributes)
        if (entry.first.compare(u"type", Qt::CaseInsensitive) == 0)
            controlType = entry.second.trimmed();
    // Controls without a name get X1, X2 and so on from a counter in the root, which nested
    // parsers share; with an empty name they would all meet in one cache entry.
    if (b.Name.isEmpty())
        b.Name = QStringLiteral("X%1").arg(++FRoot->FGeneratedNames);
    const QString key = QStringLiteral("ctl:") + b.Name;
    b.ImageIndex = FRoot->CacheIndexOf(key);
    if (b.ImageIndex < 0) {
        QWidget *control = nullptr;
        FRoot->OnGetControl(FRoot, FRoot->FParentControl, controlType, control);
        b.ImageIndex = FRoot->AddToCache(key, control);
    }
    if (QWidget *control = FRoot->CachedControl(b.ImageIndex)) {
        try {
            if (control->objectName().isEmpty())
                control->setObjectName(b.Name);
            control->setToolTip(b.Alt);
            if (b.Attributes.BgColor != clNone &&
                FindProperty(control, QStringLiteral("color")) >= 0)
                control->setProperty("color", ColorToQColor(b.Attributes.BgColor));
            control->setFont(AttributesFont(b.Attributes));
            // Width and height go through SetControlSize; other entries are written if the widget
            // has such a property and are otherwise ignored. The size is read after this loop, as
            // the attributes may change it.
            for (const auto &[name, value] : *b.ControlAttributes) {
                const int index = FindProperty(control, name);
                if (!SetControlSize(control, name, value) && index >= 0)
                    control->metaObject()->property(index).write(control, value);
            }
            b.Rect = {0, 0, control->width(), control->height()};
        } catch (...) {
            // A control that refuses its attributes keeps the size it had.
        }
    }
    b.ControlAttributes.reset();
}

// Adds a cell at the table's current row and column and makes it the container, so that the
// following content is laid out in the cell. The table block waits in FSavedBlocks until
// RemoveState brings it back.
void TSimpleHtmlParser::StartCell()
{
    THtmlTable *table = FBlock->Table.get();
    auto cell = std::make_unique<THtmlCell>(FRoot, table);
    // GrowTableToCell indexes these lists by column and row without a check, so they must reach
    // that far before the cell ends.
    if (table->ColWidths.size() <= table->Col)
        table->ColWidths.resize(table->Col + 1);
    if (table->RowHeights.size() <= table->Row)
        table->RowHeights.resize(table->Row + 1);
    cell->Col = table->Col;
    cell->Row = table->Row;
    cell->Nesting = TableNesting();
    cell->FDefaultAttributes = FContainer->FDefaultAttributes;
    cell->FResolution = FContainer->FResolution;
    cell->FLaidOut = true;
    THtmlCell *raw = cell.get();
    table->Cells.push_back(std::move(cell));
    // The new block is made from the table block and therefore has to be created before that block
    // is moved away.
    auto next = TTextBlock::CreateFrom(*FBlock);
    FSavedBlocks.push_back(std::move(FBlock));
    FContainer = raw;
    FBlock = std::move(next);
}

// Raises the column width and row height to hold the cell: the largest of content, set size and
// minimum, plus the frame. With content 80, minimum 100 and frame 6 the column is at least 106
// wide. Sizes only grow here, so one call per cell gives the maximum.
void TSimpleHtmlParser::GrowTableToCell(THtmlTable *Table, THtmlCell *Cell)
{
    Cell->ComputeExtent();
    QPoint &extent = Cell->FExtent;
    extent.setY(std::max({extent.y(), Cell->FHeight, Cell->MinHeight}));
    extent.setX(std::max({extent.x(), Cell->FWidth, Cell->MinWidth}));
    const int frame = Table->Frame();
    Table->ColWidths[Cell->Col] =
        std::max(Table->ColWidths[Cell->Col], Bounded(qint64(extent.x()) + frame));
    Table->RowHeights[Cell->Row] =
        std::max(Table->RowHeights[Cell->Row], Bounded(qint64(extent.y()) + frame));
}

void TSimpleHtmlParser::EndCell(qsizetype Pos, const QString &Name)
{
    auto *cell = static_cast<THtmlCell *>(FContainer);
    // Drops the states of tags left open in the cell, so that its own state is on top for the pop
    // in EndTag. This must come before FBlock is reset: without a block PopState goes on removing
    // states until it finds one.
    PopStateTo(tagCell);
    // Steps back from the ">" over the name, the slash and the "<". If the opening td ends at
    // index 3 and the closing one at 10, the content starts at 4 and ends at 10 - 2 - 2 = 6. The
    // markup is kept so that the cell can be laid out again at another width.
    cell->SourceEnd = std::max(cell->SourceStart, Pos - Name.size() - 2);
    cell->FHtml = FSource.mid(cell->SourceStart, cell->SourceEnd - cell->SourceStart);
    FBlock.reset();
    GrowTableToCell(cell->Table, cell);
}

// Settles the table in two passes. The first gives the cells their column's width and wraps those
// that no longer fit, which may still raise widths and heights; the second hands out the final
// sizes, known only when the first is done.
void TSimpleHtmlParser::CompleteTable()
{
    TTextBlock &tableBlock = *FBlock;
    THtmlTable *table = tableBlock.Table.get();
    const int frame = table->Frame();
    // A table at the top of a text of fixed width fills that width; with an
    // automatic width its columns keep their widest cells.
    if (FContainer == FRoot && FRoot->FWidth >= 0 && !table->ColWidths.isEmpty()) {
        const int last = int(table->ColWidths.size()) - 1;
        // The last column takes what the others leave: at width 300, no indents and a column
        // offset of 100 it gets 200. It may become narrower than its content, which makes the
        // cells below wrap again.
        table->ColWidths[last] = Bounded(qint64(FRoot->FWidth) - FContainer->FLeftIndent -
                                         FContainer->FTextIndent - table->ColOffset(last));
    }
    for (const auto &cell : table->Cells) {
        const int width = table->ColWidths[cell->Col] - frame;
        const bool fits = cell->FContentExtent.x() <= width;
        cell->FWidth = width;
        cell->FWordWrap = true;
        // A cell whose content fits its column is laid out as it would be at
        // that width; only cells narrowed below their content wrap again.
        // So each cell, nested ones too, is laid out once per width.
        if (fits) {
            GrowTableToCell(table, cell.get());
            continue;
        }
        cell->Invalidate();
        cell->FLaidOut = true;
        const QFont savedFont = FCanvas->font();
        const QPen savedPen = FCanvas->pen();
        TScopeExit restore([&] {
            FCanvas->setFont(savedFont);
            FCanvas->setPen(savedPen);
        });
        // The parser's constructor reads its first attributes from the painter, so the table's
        // must be set there before it is created. Font and pen go back at the end of the loop
        // body, also after an exception.
        ApplyTextAttributes(FCanvas, tableBlock.Attributes);
        // Parses the markup saved by EndCell with the cell as container. As this is not the root,
        // tables inside it do not stretch to the full width.
        TSimpleHtmlParser parser(FRoot, FCanvas, cell.get());
        parser.SetBlockQuoteIndent(FBlockQuoteIndent);
        parser.Execute();
        GrowTableToCell(table, cell.get());
    }
    for (const auto &cell : table->Cells) {
        cell->FExtent =
            QPoint(table->ColWidths[cell->Col] - frame, table->RowHeights[cell->Row] - frame);
        cell->FAppliedAlignment = taLeftJustify;
        cell->ApplyAlignment();
    }
    // The offset behind the last column and row is the table's full size, so the offsets must be
    // up to date first. The rectangle starts at 0, 0; AddObjectBlock moves it to the cursor.
    table->UpdateOffsets();
    tableBlock.Rect = {0, 0, table->ColOffset(int(table->ColWidths.size())),
                       table->RowOffset(int(table->RowHeights.size()))};
}

// Has to run before the tag takes effect. For a cell the container stored here is still the outer
// one, and that difference tells RemoveState that a cell is being left.
void TSimpleHtmlParser::PushState()
{
    TState state;
    state.Tag = FTag;
    if (FBlock) {
        state.Attributes = FBlock->Attributes;
        state.Href = FBlock->Href;
        state.Alt = FBlock->Alt;
        state.Disabled = FBlock->Disabled;
        state.ImageIndex = FBlock->ImageIndex;
    }
    state.MarginLeft = FContainer->FMarginLeft;
    state.Container = FContainer;
    FStates.push_back(std::move(state));
}

// Takes back the top state; FStates must not be empty. On leaving a cell the table's block is
// fetched first, so that the attributes are restored to it and not to the cell's block.
void TSimpleHtmlParser::RemoveState()
{
    TState state = std::move(FStates.back());
    FStates.pop_back();
    if (state.Container != FContainer) {
        FContainer = state.Container;
        if (!FSavedBlocks.empty()) {
            FBlock = std::move(FSavedBlocks.back());
            FSavedBlocks.pop_back();
        }
    }
    if (FBlock) {
        FBlock->ImageIndex = state.ImageIndex;
        FBlock->Attributes = state.Attributes;
        FBlock->Href = state.Href;
        FBlock->Alt = state.Alt;
        FBlock->Disabled = state.Disabled;
    }
    FContainer->FMarginLeft = state.MarginLeft;
}

// Without Force, an end tag that does not match the top state is ignored: in bold, italic, end of
// bold, the text stays bold and italic until the italic ends. When there is no pending block the
// match is not asked for, and states are removed until a block is back.
void TSimpleHtmlParser::PopState(bool Force)
{
    if (FStates.empty())
        return;
    if (!Force && FStates.back().Tag != FTag && FBlock)
        return;
    do
        RemoveState();
    while (!FBlock && !FStates.empty());
}

// Leaves the state of Tag itself on the stack for its own end tag; if there is none, the stack is
// emptied.
void TSimpleHtmlParser::PopStateTo(int Tag)
{
    while (!FStates.empty() && FStates.back().Tag != Tag)
        PopState(true);
}

// Where the next block will start, including the indent that EmitIndent has yet to add, so that
// the wrapping reckons with the same room as the placing.
int TSimpleHtmlParser::CurrentX() const
{
    int x = FContainer->FCursorX;
    const int indent = FContainer->FLeftIndent + FContainer->FTextIndent;
    if (FBlock->LineStart && indent > 0)
        x += indent;
    return x;
}

// Finds the last break at which the text from From still fits into Available. Returns its index
// with Width up to there, or -1 with Fits true if all of it fits, or -1 with Fits false if not
// even the first word does. At 10 per character, "aa bb cc" in 60 gives 5 and Width 50, as the
// whole needs 80.
qsizetype TSimpleHtmlParser::FindBreak(const QString &Run, qsizetype From, int Available,
                                       bool &Fits, int &Width)
{
    TFontInfo &font = Font();
    qsizetype found = -1;
    qreal width = 0;
    qsizetype i = From;
    while (i < Run.size()) {
        const qsizetype end = SegmentEnd(Run, i);
        // A break lies before a blank run that follows a word and precedes one.
        if (Run.at(i) == u' ' && i > From && end < Run.size()) {
            // Widths only add up from here, so no later break can fit and the rest of a long text
            // need not be measured.
            if (qRound(width) > Available)
                break;
            found = i;
            Width = qRound(width);
        }
        width += font.SegmentAdvance(Run, i, end);
        i = end;
    }
    Fits = i >= Run.size() && qRound(width) <= Available;
    if (Fits)
        Width = qRound(width);
    return Fits ? -1 : found;
}

// Splits a text over lines when the container wraps and has a positive width; otherwise it becomes
// one block.
void TSimpleHtmlParser::LayoutText(const QString &Text)
{
    const THtmlText &c = *FContainer;
    if (!c.FWordWrap || c.FWidth <= 0) {
        AddTextBlock(Text);
        return;
    }
    qsizetype from = 0;
    while (from < Text.size()) {
        bool fits = false;
        int width = 0;
        const qsizetype cut = FindBreak(Text, from, c.FWidth - CurrentX(), fits, width);
        if (fits) {
            AddTextBlock(from == 0 ? Text : Text.mid(from), width);
            return;
        }
        if (cut >= 0) {
            AddTextBlock(Text.mid(from, cut - from), width);
            // The blanks at the break are dropped, so the next line starts with a word.
            from = SkipSpaces(Text, cut);
        } else if (FBlock->LineStart) {
            from = SkipSpaces(Text, from);
            qsizetype end = from;
            while (end < Text.size() && Text.at(end) != u' ')
                ++end;
            if (end > from)
                AddTextBlock(Text.mid(from, end - from));
            from = SkipSpaces(Text, std::min(end + 1, Text.size()));
        }
        NewLine();
    }
}

// Hands the pending block over to the container and moves the cursor to its right edge. The edge
// and the successor are taken from FBlock before it is moved away.
void TSimpleHtmlParser::AppendPending()
{
    THtmlText &c = *FContainer;
    c.FCursorX = FBlock->Rect.Right;
    auto next = TTextBlock::CreateFrom(*FBlock);
    c.FBlocks.push_back(std::move(FBlock));
    FBlock = std::move(next);
}

// Places the text at the cursor. A size set by attributes comes before the measured one; a
// negative Width means that the caller has not measured the text.
void TSimpleHtmlParser::AddTextBlock(const QString &Text, int Width)
{
    // Must come first, as it may move the cursor at which the block is placed. The same holds in
    // AddObjectBlock.
    EmitIndent();
    TFontInfo &font = Font();
    TTextBlock &b = *FBlock;
    const THtmlText &c = *FContainer;
    b.Text = Text;
    int width = b.Rect.Width();
    if (width <= 0) {
        width = Width >= 0 ? Width : font.Width(Text);
        if (b.Kind == tbkMenu || b.Kind == tbkMenuItem)
            width += 40;
    }
    int height = b.Rect.Height();
    if (height <= 0)
        height = font.Height;
    if (b.Baseline == 0)
        b.Baseline = font.Ascent;
    b.Rect = {c.FCursorX, c.FCursorY, Bounded(qint64(c.FCursorX) + width),
              Bounded(qint64(c.FCursorY) + height)};
    AppendPending();
}

void TSimpleHtmlParser::AddObjectBlock()
{
    EmitIndent();
    TTextBlock &b = *FBlock;
    THtmlText &c = *FContainer;
    b.Text.clear();
    const int width = b.Rect.Width();
    const int height = b.Rect.Height();
    // A baseline of 0 counts as not set. The object then reaches as far below the baseline as the
    // text: height 30 and descent 4 give a baseline of 26.
    if (b.Baseline == 0)
        b.Baseline = height - Font().Descent;
    // Leaves a small gap to whatever stands before the object on the line.
    if (c.FCursorX != 0)
        c.FCursorX = Bounded(qint64(c.FCursorX) + 2);
    b.Rect = {c.FCursorX, c.FCursorY, Bounded(qint64(c.FCursorX) + width),
              Bounded(qint64(c.FCursorY) + height)};
    AppendPending();
}

// Puts an empty block as wide as the indent at the start of a line. It takes over LineStart from
// the pending block, so the indent is not added twice.
void TSimpleHtmlParser::EmitIndent()
{
    THtmlText &c = *FContainer;
    if (!FBlock->LineStart)
        return;
    const int indent = c.FLeftIndent + c.FTextIndent;
    if (indent > 0) {
        TFontInfo &font = Font();
        auto spacer = std::make_unique<TTextBlock>();
        spacer->Attributes = FBlock->Attributes;
        spacer->Disabled = FBlock->Disabled;
        spacer->Rect = {c.FCursorX, c.FCursorY, c.FCursorX + indent, c.FCursorY + font.Height};
        spacer->Baseline = font.Ascent;
        spacer->LineStart = true;
        c.FBlocks.push_back(std::move(spacer));
        c.FCursorX += indent;
        FBlock->LineStart = false;
    }
    // The text indent is for the first line alone: with a left indent of 40 and a text indent of
    // -10 the first line starts at 30 and the following ones at 40.
    c.FTextIndent = 0;
}

// Ends the line: its blocks, all placed with their tops at the cursor, are moved down to a common
// baseline. Text with baseline 12 and height 16 beside an image with baseline 26 and height 30
// moves down by 14, and the line is 26 + 4 = 30 high.
void TSimpleHtmlParser::NewLine()
{
    THtmlText &c = *FContainer;
    if (FBlock)
        FBlock->LineStart = true;
    int ascent = 0;
    int descent = 0;
    const std::size_t count = c.FBlocks.size();
    for (std::size_t i = c.FLineStartIndex; i < count; ++i) {
        const TTextBlock &b = *c.FBlocks[i];
        ascent = std::max(ascent, b.Baseline);
        descent = std::max(descent, b.Rect.Height() - b.Baseline);
    }
    for (std::size_t i = c.FLineStartIndex; i < count; ++i) {
        TTextBlock &b = *c.FBlocks[i];
        b.Rect = b.Rect.Offset(0, ascent - b.Baseline);
    }
    // A line without blocks adds no height, so several calls in a row, as at the ends of nested
    // divs, leave no gap.
    if (ascent + descent > 0)
        c.FCursorY = Bounded(qint64(c.FCursorY) + ascent + descent + FRoot->ScaleValue(1));
    c.FLineStartIndex = int(count);
    // The width has to be taken before the cursor goes back to 0, as FCursorX is the right end of
    // the line just finished.
    c.FExtent.setX(std::max(c.FExtent.x(), c.FCursorX));
    c.FExtent.setY(c.FCursorY);
    c.FCursorX = 0;
}
