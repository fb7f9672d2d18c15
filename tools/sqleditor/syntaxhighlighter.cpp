/*
 * Colours a text document by running a line scanner over each block and turning the scanner's
 * attributes into character formats. The formats are kept in the order of the scanner's
 * attributes, so an attribute's Index finds its format. For each block, the range left by the
 * block above goes into the scanner, the tokens are read to the end of the line, and the final
 * range is stored as the block's state. A new palette recolours the document at once; changed word
 * lists do so from the event loop.
 */
#include "tools/sqleditor/syntaxhighlighter.h"

#include "tools/sqleditor/htmlhighlighter.h"
#include "tools/sqleditor/pascalhighlighter.h"
#include "tools/sqleditor/sqlhighlighter.h"

#include <QFont>
#include <QPalette>
#include <QTextDocument>
#include <QTimer>

namespace {

// Whether Color reads on a dark background.
bool IsDark(const QColor &Color)
{
    return Color.lightness() < 128;
}

// Color, lightened on a dark background so that it stands out from it:
// lightness 0 to 255 becomes 160 to 240, so colours that differ in lightness
// still differ; black becomes the palette's text colour.
QColor ReadableColor(const QColor &Color, const QColor &Background, const QColor &Text)
{
    // An invalid colour goes back unchanged, which lets BuildFormats leave the foreground unset.
    if (!Color.isValid() || !IsDark(Background))
        return Color;
    if (Color.lightness() == 0)
        return Text;
    const QColor hsl = Color.toHsl();
    // Hue and saturation stay, and the division rounds down: lightness 128 gives 160 + 10240 / 255
    // = 200.
    return QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), 160 + hsl.lightness() * 80 / 255)
        .toRgb();
}

} // namespace

// The cast picks the base constructor that takes a parent, so the document is attached by
// setDocument at the end, when the formats that highlightBlock indexes exist.
TSyntaxHighlighter::TSyntaxHighlighter(TSyntaxScanner *Scanner, QTextDocument *Document)
    : QSyntaxHighlighter(static_cast<QObject *>(Document)), FScanner(Scanner)
{
    FScanner->setParent(this);
    BuildFormats();
    connect(FScanner, &TSyntaxScanner::Changed, this, &TSyntaxHighlighter::ScheduleRehighlight);
    setDocument(Document);
}

void TSyntaxHighlighter::SetPalette(const QPalette &Palette)
{
    const QColor background = Palette.color(QPalette::Base);
    const QColor text = Palette.color(QPalette::Text);
    // Recolouring scans the whole document, so a palette that changes neither of the two colours
    // used here costs nothing.
    if (background == FBackground && text == FText)
        return;
    FBackground = background;
    FText = text;
    BuildFormats();
    rehighlight();
}

QTextCharFormat TSyntaxHighlighter::GetFormat(const TSyntaxAttribute &Attribute) const
{
    // Attribute must come from this highlighter's own scanner, because its Index is used
    // unchecked.
    return FFormats[size_t(Attribute.Index)];
}

void TSyntaxHighlighter::BuildFormats()
{
    FFormats.clear();
    for (const TSyntaxAttribute &attribute : FScanner->GetAttributes()) {
        QTextCharFormat format;
        const QColor color = ReadableColor(attribute.Foreground, FBackground, FText);
        // An attribute without colour, bold or italic leaves an empty format, which highlightBlock
        // treats as plain text.
        if (color.isValid())
            format.setForeground(color);
        if (attribute.Bold)
            format.setFontWeight(QFont::Bold);
        if (attribute.Italic)
            format.setFontItalic(true);
        FFormats.push_back(format);
    }
}

void TSyntaxHighlighter::ScheduleRehighlight()
{
    // Several changes in a row share one pass: three Changed signals before the event loop runs
    // recolour the document once.
    if (FRehighlightPending)
        return;
    FRehighlightPending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the pass, so that a change signalled during it can schedule another.
        FRehighlightPending = false;
        rehighlight();
    });
}

void TSyntaxHighlighter::highlightBlock(const QString &Text)
{
    // The state is -1 when there is no block above or it has no state yet; the scanner then starts
    // with nothing left open.
    const int previous = previousBlockState();
    if (previous < 0)
        FScanner->ResetRange();
    else
        FScanner->SetRange(previous);
    // Neighbouring tokens of one format get it in one call; tokens shown
    // plainly need none.
    const QTextCharFormat *runFormat = nullptr;
    qsizetype runStart = 0;
    qsizetype runEnd = 0;
    // SetLine already scans the first token, so the loop tests for the end before it calls Next.
    for (FScanner->SetLine(Text, currentBlock().blockNumber()); !FScanner->GetEol();
         FScanner->Next()) {
        const TSyntaxAttribute *attribute = FScanner->GetTokenAttribute();
        const QTextCharFormat *format = attribute && !FFormats[size_t(attribute->Index)].isEmpty()
                                            ? &FFormats[size_t(attribute->Index)]
                                            : nullptr;
        if (format != runFormat) {
            if (runFormat)
                setFormat(int(runStart), int(runEnd - runStart), *runFormat);
            runFormat = format;
            runStart = FScanner->GetTokenPos();
        }
        runEnd = FScanner->GetTokenPos() + FScanner->GetTokenLength();
    }
    // The loop sets a run's format when the next run starts, so the last run of the line is still
    // open here.
    if (runFormat)
        setFormat(int(runStart), int(runEnd - runStart), *runFormat);
    setCurrentBlockState(FScanner->GetRange());
}

TSyntaxHighlighter *CreateSyntaxHighlighter(int Kind, QTextDocument *Document, bool SharedLists)
{
    switch (Kind) {
    case skPascal:
        return new TSyntaxHighlighter(new TSynHighlighterPascal, Document);
    case skSQL: {
        auto *scanner = new TSynHighlighterCustomSQL;
        scanner->SetSharedKeywords(SharedLists);
        scanner->SetSharedIdentifiers(SharedLists);
        return new TSyntaxHighlighter(scanner, Document);
    }
    case skHTML:
        return new TSyntaxHighlighter(new TSynHighlighterHTML, Document);
    default:
        return nullptr;
    }
}

TSynHighlighterCustomSQL *GetSQLHighlighter(const QSyntaxHighlighter *Highlighter)
{
    const auto *syntax = qobject_cast<const TSyntaxHighlighter *>(Highlighter);
    return syntax ? qobject_cast<TSynHighlighterCustomSQL *>(syntax->GetScanner()) : nullptr;
}
