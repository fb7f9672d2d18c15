/*
 * Adds a line number gutter and indentation by the lines above to a plain text editor. The gutter
 * is a separate widget lying in the left viewport margin, so its width, scrolling and font have to
 * follow the editor through the signals and events handled here. Keys go to the completion first,
 * then to the smart Tab and Backspace, then to QPlainTextEdit. The smart keys compute in shown
 * columns, with tabs expanded, and convert back to text positions only for the edit.
 */
#include "tools/sqleditor/syntaxeditor.h"

#include "tools/sqleditor/codecompletion.h"
#include "tools/sqleditor/editorgutter.h"
#include "tools/sqleditor/syntaxhighlighter.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTextBlock>

namespace {
// Columns of a tab, as the text shows them.
constexpr int TabWidth = 8;
// Space between the line numbers and the gutter's edges.
constexpr int GutterMargin = 6;
// Width of the gutter while line numbers are off.
constexpr int PlainGutterWidth = 16;

// The shown column of the character at Index of Text (tabs expanded).
int ColumnOf(const QString &Text, int Index)
{
    int column = 0;
    // A tab moves to the next multiple of TabWidth: in "a" followed by a tab, the column after the
    // tab is (1 / 8 + 1) * 8 = 8.
    for (int i = 0; i < Index && i < Text.size(); ++i)
        column = Text.at(i) == QLatin1Char('\t') ? (column / TabWidth + 1) * TabWidth : column + 1;
    return column;
}

// The index of the first character at or after the shown Column; the length
// when the text ends before it.
int IndexOfColumn(const QString &Text, int Column)
{
    for (int i = 0; i < Text.size(); ++i)
        if (ColumnOf(Text, i) >= Column)
            return i;
    return int(Text.size());
}

bool IsBlank(QChar C)
{
    return C == QLatin1Char(' ') || C == QLatin1Char('\t');
}

// The shown width of the leading blanks of Text; -1 for a blank line.
int IndentOf(const QString &Text)
{
    int i = 0;
    while (i < Text.size() && IsBlank(Text.at(i)))
        ++i;
    return i == Text.size() ? -1 : ColumnOf(Text, i);
}
} // namespace

bool IsIdentifierChar(QChar C)
{
    return C.isLetterOrNumber() || C == QLatin1Char('_');
}

TSyntaxEditor::TSyntaxEditor(QWidget *parent)
    : QPlainTextEdit(parent), FGutter(new TEditorGutter(this))
{
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(NoWrap);
    viewport()->setCursor(Qt::IBeamCursor);
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { UpdateGutterWidth(); });
    connect(this, &QPlainTextEdit::updateRequest, this, &TSyntaxEditor::UpdateGutter);
    // Comes last, as it needs the gutter and sets its first width.
    ApplySettings(FSettings);
}

// The completions go while the editor they call is still one.
TSyntaxEditor::~TSyntaxEditor()
{
    qDeleteAll(findChildren<TCodeCompletion *>(Qt::FindDirectChildrenOnly));
}

void TSyntaxEditor::ApplySettings(const TSyntaxEditorSettings &Settings)
{
    FSettings = Settings;
    QFont editorFont(QStringLiteral("Courier New"));
    editorFont.setStyleHint(QFont::TypeWriter);
    editorFont.setFixedPitch(true);
    // QFont accepts only point sizes above zero.
    editorFont.setPointSize(std::max(1, Settings.FontSize));
    setFont(editorFont);
    FGutter->setFont(editorFont);
    // Measured after setFont, with the new font. The tab stop has to equal TabWidth spaces, or
    // ColumnOf would disagree with what is shown.
    setTabStopDistance(fontMetrics().horizontalAdvance(QLatin1Char(' ')) * TabWidth);
    // Needed even when the font stays the same, since LineNumbers may have changed.
    UpdateGutterWidth();
    FGutter->update();
}

void TSyntaxEditor::SetHighlighter(TSyntaxHighlighter *Value)
{
    FHighlighter = Value;
    // Null is allowed and leaves the editor without a highlighter; later palette changes reach the
    // current one through changeEvent.
    if (FHighlighter)
        FHighlighter->SetPalette(palette());
}

int TSyntaxEditor::GutterWidth() const
{
    if (!FSettings.LineNumbers)
        return PlainGutterWidth;
    // The width grows with the digits of the last line number: 100 lines at 8 pixels a digit give
    // 2 * 6 + 3 * 8 = 36.
    const int digits = int(QString::number(std::max(1, blockCount())).size());
    return 2 * GutterMargin + fontMetrics().horizontalAdvance(QLatin1Char('9')) * digits;
}

void TSyntaxEditor::UpdateGutterWidth()
{
    // The margin keeps the text clear of the strip that the gutter is then laid over; both must
    // use the same width.
    setViewportMargins(GutterWidth(), 0, 0, 0);
    const QRect area = contentsRect();
    FGutter->setGeometry(area.left(), area.top(), GutterWidth(), area.height());
}

void TSyntaxEditor::UpdateGutter(const QRect &Rect, int Dy)
{
    // A nonzero Dy means the text was scrolled, so the gutter's pixels move along; otherwise only
    // the strip beside the changed area is repainted.
    if (Dy)
        FGutter->scroll(0, Dy);
    else
        FGutter->update(0, Rect.y(), FGutter->width(), Rect.height());
}

void TSyntaxEditor::resizeEvent(QResizeEvent *Event)
{
    QPlainTextEdit::resizeEvent(Event);
    UpdateGutterWidth();
}

void TSyntaxEditor::changeEvent(QEvent *Event)
{
    QPlainTextEdit::changeEvent(Event);
    if (Event->type() == QEvent::PaletteChange && FHighlighter)
        FHighlighter->SetPalette(palette());
    if (Event->type() == QEvent::FontChange) {
        FGutter->setFont(font());
        UpdateGutterWidth();
    }
}

void TSyntaxEditor::PaintGutter(QPaintEvent *Event)
{
    // Paints on the gutter, not on the editor, so this may run only during the gutter's own paint
    // event.
    QPainter painter(FGutter);
    painter.fillRect(Event->rect(), palette().color(QPalette::Window));
    if (!FSettings.LineNumbers)
        return;
    painter.setPen(QColor(128, 128, 128));
    painter.setFont(font());
    QTextBlock block = firstVisibleBlock();
    // contentOffset turns document positions into viewport positions, which keeps the numbers
    // level with their lines.
    qreal top = blockBoundingGeometry(block).translated(contentOffset()).top();
    const int width = FGutter->width() - GutterMargin;
    const int lineHeight = fontMetrics().height();
    while (block.isValid() && top <= Event->rect().bottom()) {
        const qreal bottom = top + blockBoundingRect(block).height();
        if (block.isVisible() && bottom >= Event->rect().top())
            painter.drawText(0, int(top), width, lineHeight, Qt::AlignRight | Qt::AlignTop,
                             QString::number(block.blockNumber() + 1));
        block = block.next();
        top = bottom;
    }
}

// Finds the start of the next word after Column in the nearest line above that has one. With "foo
// bar" above, column 0 gives 5; column 6 lies in the last word, so the search goes on further up.
// The result is greater than Column, or -1 when no line fits.
int TSyntaxEditor::SmartTabColumn(const QTextBlock &Block, int Column)
{
    for (QTextBlock above = Block.previous(); above.isValid(); above = above.previous()) {
        const QString text = above.text();
        if (text.trimmed().isEmpty())
            continue;
        int i = IndexOfColumn(text, Column);
        if (i >= text.size())
            continue;
        while (i < text.size() && !IsBlank(text.at(i)))
            ++i;
        while (i < text.size() && IsBlank(text.at(i)))
            ++i;
        if (i < text.size())
            return ColumnOf(text, i);
    }
    return -1;
}

bool TSyntaxEditor::SmartTab()
{
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection())
        return false;
    const int column = ColumnOf(cursor.block().text(), cursor.positionInBlock());
    const int target = SmartTabColumn(cursor.block(), column);
    // On false the key press goes on to the ordinary Tab.
    if (target <= column)
        return false;
    cursor.insertText(QString(target - column, QLatin1Char(' ')));
    setTextCursor(cursor);
    return true;
}

// Takes the caret back to the indentation of the nearest line above that is indented less, or to
// column 0. It works only when nothing but blanks precede the caret; otherwise it returns false
// and the ordinary Backspace deletes.
bool TSyntaxEditor::SmartBackspace()
{
    QTextCursor cursor = textCursor();
    const QString text = cursor.block().text();
    const int index = cursor.positionInBlock();
    if (cursor.hasSelection() || index == 0)
        return false;
    for (int i = 0; i < index; ++i)
        if (!IsBlank(text.at(i)))
            return false;
    const int column = ColumnOf(text, index);
    int target = 0;
    for (QTextBlock above = cursor.block().previous(); above.isValid(); above = above.previous()) {
        // Blank lines give -1 and are passed over, so they do not count as column 0.
        const int indent = IndentOf(above.text());
        if (indent >= 0 && indent < column) {
            target = indent;
            break;
        }
    }
    // A tab that spans the target goes, and spaces fill up to the target.
    int from = IndexOfColumn(text, target);
    if (from > 0 && ColumnOf(text, from) > target)
        --from;
    // With one tab before the caret (column 8) and a target of 4, from steps back to 0 and fill is
    // 4: the tab is replaced by four spaces. With six spaces and the same target, from is 4, fill
    // is 0 and two spaces go.
    const int fill = target - ColumnOf(text, from);
    cursor.setPosition(cursor.block().position() + from, QTextCursor::KeepAnchor);
    cursor.insertText(QString(fill, QLatin1Char(' ')));
    setTextCursor(cursor);
    return true;
}

void TSyntaxEditor::keyPressEvent(QKeyEvent *Event)
{
    if (FCompletion && FCompletion->HandleKey(Event))
        return;
    // The keypad modifier is ignored; with Shift, Ctrl or Alt held the smart keys stay out of the
    // way.
    const bool plain = !(Event->modifiers() & ~Qt::KeypadModifier);
    if (plain && !isReadOnly() && FSettings.SmartTabs) {
        if (Event->key() == Qt::Key_Tab && SmartTab())
            return;
        if (Event->key() == Qt::Key_Backspace && SmartBackspace())
            return;
    }
    QPlainTextEdit::keyPressEvent(Event);
    // Called after the base class, so the completion finds the typed text already in the document.
    if (FCompletion)
        FCompletion->TextTyped(Event->text());
}
