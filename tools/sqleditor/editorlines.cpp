/*
 * Presents a text document as a string list, with one line per text block. No copy of the text is
 * kept: reads go to the document and changes are made in it at once, so edits by the user and by
 * code see each other. The document is also the parent and so frees the list.
 */
#include "tools/sqleditor/editorlines.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {
const QString SListIndexError = QStringLiteral("List index out of bounds (%d)");
} // namespace

TEditorLines::TEditorLines(QTextDocument *Document) : TStrings(Document), FDocument(Document) {}

int TEditorLines::Count() const
{
    // An empty document has one empty block and no lines.
    return FDocument->isEmpty() ? 0 : FDocument->blockCount();
}

QString TEditorLines::Get(int Index) const
{
    if (Index < 0 || Index >= Count())
        Error(SListIndexError, Index);
    return FDocument->findBlockByNumber(Index).text();
}

void TEditorLines::Put(int Index, const QString &S)
{
    if (Index < 0 || Index >= Count())
        Error(SListIndexError, Index);
    // The selection stops before the line break, so the neighbouring lines stay separate.
    QTextCursor cursor(FDocument->findBlockByNumber(Index));
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(S);
}

void TEditorLines::Insert(int Index, const QString &S)
{
    const int count = Count();
    // An index equal to the count is allowed and appends.
    if (Index < 0 || Index > count)
        Error(SListIndexError, Index);
    QTextCursor cursor(FDocument);
    // An empty document already has the block that the first line fills, so no break is added.
    if (count == 0) {
        cursor.insertText(S);
    } else if (Index == count) {
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QLatin1Char('\n') + S);
    } else {
        cursor.setPosition(FDocument->findBlockByNumber(Index).position());
        cursor.insertText(S + QLatin1Char('\n'));
    }
}

void TEditorLines::Delete(int Index)
{
    const int count = Count();
    if (Index < 0 || Index >= count)
        Error(SListIndexError, Index);
    // With the lines a, b and c, deleting index 1 removes positions 2 to 4, which is b and its
    // break; deleting index 2 removes from position 3, the break before c.
    const QTextBlock block = FDocument->findBlockByNumber(Index);
    QTextCursor cursor(FDocument);
    if (count == 1) {
        cursor.select(QTextCursor::Document);
    } else if (Index == count - 1) {
        // The last line goes with the line break before it.
        cursor.setPosition(block.position() - 1);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    } else {
        cursor.setPosition(block.position());
        cursor.setPosition(block.next().position(), QTextCursor::KeepAnchor);
    }
    cursor.removeSelectedText();
}

void TEditorLines::Clear()
{
    // This also drops the undo history, whereas SetText edits through a cursor and can be undone.
    FDocument->clear();
}

void TEditorLines::SetText(const QString &Value)
{
    // Pairs are replaced before single carriage returns, or each pair would give two breaks.
    // "a\r\nb\r\n" becomes "a\nb\n" and, without its last break, two lines.
    QString text = Value;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // The break after the last line ends it and starts no further line.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    QTextCursor cursor(FDocument);
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
}
