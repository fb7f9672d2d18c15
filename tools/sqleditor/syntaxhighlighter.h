// TSyntaxHighlighter colours a QTextDocument with a line scanner
// (TSyntaxScanner): each block is one line, the scanner's range is the
// block's state, so after an edit only the changed blocks are scanned again,
// and the blocks that follow them until the range they start with is the
// same as before. When the scanner's word lists change, the document is
// coloured again once control returns to the event loop.
//
// CreateSyntaxHighlighter attaches a highlighter of a kind (Pascal, SQL,
// HTML) to a document; an editor hands it its palette (again when that
// changes) and asks its scanner which characters make words:
//
//   auto *highlighter = CreateSyntaxHighlighter(skSQL, editor->document(), true);
//   highlighter->SetPalette(editor->palette());
//   highlighter->GetScanner()->IsIdentChar(c);
//   // an engine's words and a schema's names (sqlschemawords.h) for an SQL
//   // highlighter's lists; a null highlighter there means the shared lists
//   if (TSynHighlighterCustomSQL *sql = GetSQLHighlighter(highlighter))
//       SetHighlighterEngineProfile(sql, profile);
#pragma once

#include "tools/sqleditor/export.h"

#include <QColor>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include <vector>

class QPalette;
class TSyntaxScanner;
class TSynHighlighterCustomSQL;
struct TSyntaxAttribute;

// The kinds of syntax editors.
enum TSyntaxKind : int { skPascal = 0, skSQL = 1, skHTML = 2 };

class ORVANE_TOOLS_SQLEDITOR_EXPORT TSyntaxHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    // Takes Scanner over (it becomes the highlighter's child) and colours
    // Document, which owns the highlighter.
    TSyntaxHighlighter(TSyntaxScanner *Scanner, QTextDocument *Document);

    TSyntaxScanner *GetScanner() const { return FScanner; }
    // Adapts the attributes' colours to the editor's colours: on a dark
    // background each colour is lightened until it reads on it, and black
    // becomes the palette's text colour.
    void SetPalette(const QPalette &Palette);
    // The format that the highlighter gives the tokens of an attribute.
    QTextCharFormat GetFormat(const TSyntaxAttribute &Attribute) const;

protected:
    void highlightBlock(const QString &Text) override;

private:
    void BuildFormats();
    void ScheduleRehighlight();

    TSyntaxScanner *FScanner;
    std::vector<QTextCharFormat> FFormats;
    QColor FBackground = Qt::white;
    QColor FText = Qt::black;
    bool FRehighlightPending = false;
};

// A new highlighter of Kind on Document, owned by the document; null for a
// kind that has none. SharedLists: an SQL highlighter uses the shared word
// and object-name lists (true) or lists of its own (false).
ORVANE_TOOLS_SQLEDITOR_EXPORT TSyntaxHighlighter *
CreateSyntaxHighlighter(int Kind, QTextDocument *Document, bool SharedLists = true);
// The SQL scanner of Highlighter; null when it has another.
ORVANE_TOOLS_SQLEDITOR_EXPORT TSynHighlighterCustomSQL *
GetSQLHighlighter(const QSyntaxHighlighter *Highlighter);
