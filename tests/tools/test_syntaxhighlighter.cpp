/*
 * Tests how a scanner's attributes become text formats in a document, and when lines are scanned
 * again. Most tests build a small SQL document, let the event loop run so that the first colouring
 * takes place, and read back the attribute names at given columns. Formats are compared by value,
 * so attributes that look the same are reported together. Other tests change names, text or
 * palette afterwards and check which lines and colours follow. The shared identifier list is reset
 * by the test that fills it.
 */
#include "tools/sqleditor/syntaxhighlighter.h"

#include "tools/sqleditor/sqlhighlighter.h"

#include "rtl/objects/stringlist.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

namespace {

// The names of the attributes whose format covers Column of Line, joined by
// "/" (attributes may look alike), "-" where the highlighter set none.
QString AttributeAt(const TSyntaxHighlighter &Highlighter, QTextDocument &Document, int Line,
                    int Column)
{
    const QTextBlock block = Document.findBlockByNumber(Line);
    for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
        // Ranges are half open: "count" starts at 7 with length 5 and covers columns 7 to 11, so
        // column 12 already belongs to the next range.
        if (Column < range.start || Column >= range.start + range.length)
            continue;
        QStringList names;
        for (const TSyntaxAttribute &attribute : Highlighter.GetScanner()->GetAttributes())
            if (Highlighter.GetFormat(attribute) == range.format)
                names.append(attribute.Name);
        return names.join(u'/');
    }
    return QStringLiteral("-");
}

// Counts the blocks that the highlighter scans.
class CountingHighlighter : public TSyntaxHighlighter
{
public:
    using TSyntaxHighlighter::TSyntaxHighlighter;
    int Scanned = 0;

protected:
    void highlightBlock(const QString &Text) override
    {
        // Counts calls, so a line scanned again because the line before it ended in another state
        // counts once more.
        ++Scanned;
        TSyntaxHighlighter::highlightBlock(Text);
    }
};

// A document laid out as a plain text editor lays it out: without a layout a
// document reports no changes.
void SetPlainLayout(QTextDocument &Document)
{
    Document.setDocumentLayout(new QPlainTextDocumentLayout(&Document));
}

struct SqlDocument
{
    // The order matters: the layout comes first so that changes are reported, then the text, then
    // the highlighter. The first colouring waits for the event loop, so At() would find no formats
    // without processEvents().
    explicit SqlDocument(const QString &Text, bool Shared = false)
    {
        SetPlainLayout(Document);
        Document.setPlainText(Text);
        Highlighter = CreateSyntaxHighlighter(skSQL, &Document, Shared);
        QCoreApplication::processEvents();
    }
    QString At(int Line, int Column) { return AttributeAt(*Highlighter, Document, Line, Column); }
    QTextDocument Document;
    // A child of Document, which deletes it; the struct must not.
    TSyntaxHighlighter *Highlighter;
};

TEST(SyntaxHighlighter, ColoursTheDocumentByTheScanner)
{
    SqlDocument sql(QStringLiteral("SELECT count(x) FROM t -- note\n"
                                   "WHERE a = 'it''s' { one\n"
                                   "two } AND b > 1..10"));
    EXPECT_EQ(sql.At(0, 0), "Keywords/Strings");
    EXPECT_EQ(sql.At(0, 6), "-"); // a blank
    EXPECT_EQ(sql.At(0, 7), "Function");
    EXPECT_EQ(sql.At(0, 12), "Symbols"); // "(" and the unknown word x
    EXPECT_EQ(sql.At(0, 13), "Symbols");
    EXPECT_EQ(sql.At(0, 24), "Comments");
    EXPECT_EQ(sql.At(1, 10), "Keywords/Strings");
    // Column 14 is the second quote of the doubled pair, so the string does not end there.
    EXPECT_EQ(sql.At(1, 14), "Keywords/Strings");
    // The brace opened at column 18 starts a comment that runs on into the next line and ends at
    // its column 4.
    EXPECT_EQ(sql.At(1, 19), "Comments");
    EXPECT_EQ(sql.At(2, 0), "Comments");
    EXPECT_EQ(sql.At(2, 6), "Keywords/Strings");
    // The text 1..10 starts at column 14 and splits into the number 1, the symbol ".." and the
    // number 10, not into "1." and ".10".
    EXPECT_EQ(sql.At(2, 14), "Numbers");
    EXPECT_EQ(sql.At(2, 15), "Symbols");
    EXPECT_EQ(sql.At(2, 17), "Numbers");
    const QTextCharFormat identifiers =
        sql.Highlighter->GetFormat(*sql.Highlighter->GetScanner()->FindAttribute("Identifiers"));
    EXPECT_EQ(identifiers.foreground().color(), QColor(0, 128, 0));
    EXPECT_EQ(identifiers.fontWeight(), QFont::Bold);
    EXPECT_TRUE(
        sql.Highlighter->GetFormat(*sql.Highlighter->GetScanner()->FindAttribute("Comments"))
            .fontItalic());
}

TEST(SyntaxHighlighter, ShowsObjectNamesSetLater)
{
    SqlDocument own(QStringLiteral("SELECT * FROM Orders"));
    SqlDocument shared(QStringLiteral("SELECT * FROM Orders"), true);
    EXPECT_EQ(own.At(0, 14), "Symbols");
    TStringList names;
    names.Add(QStringLiteral("ORDERS"));
    // The first call reaches only the document with its own lists, the second only the one that
    // uses the shared lists.
    GetSQLHighlighter(own.Highlighter)->SetIdentifiers(&names);
    SetDefaultIdentifiers(&names);
    // The documents are coloured again once control returns to the event loop.
    QCoreApplication::processEvents();
    EXPECT_EQ(own.At(0, 14), "Identifiers");
    EXPECT_EQ(shared.At(0, 14), "Identifiers");
    // Emptying the shared list takes the colour from the shared document alone; the other keeps
    // the names it was given.
    SetDefaultIdentifiers(nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(shared.At(0, 14), "Symbols");
    EXPECT_EQ(own.At(0, 14), "Identifiers");
}

TEST(SyntaxHighlighter, ScansAgainOnlyUntilTheRangeSettles)
{
    QStringList lines;
    for (int i = 0; i < 1000; ++i)
        lines.append(i == 510 ? QStringLiteral("x } y") : QStringLiteral("SELECT a FROM b;"));
    QTextDocument document;
    SetPlainLayout(document);
    document.setPlainText(lines.join(u'\n'));
    auto *highlighter = new CountingHighlighter(new TSynHighlighterCustomSQL, &document);
    QCoreApplication::processEvents();
    EXPECT_EQ(highlighter->Scanned, 1000);

    // A keystroke inside a line scans that line.
    highlighter->Scanned = 0;
    QTextCursor cursor(document.findBlockByNumber(500));
    cursor.insertText(QStringLiteral("x"));
    // No processEvents() is needed here: unlike the first colouring, an edit is scanned at once.
    // The line ends in the same state as before, so the scan stops after it.
    EXPECT_EQ(highlighter->Scanned, 1);

    // An opening brace scans on to the line that closes it.
    highlighter->Scanned = 0;
    cursor.insertText(QStringLiteral("{"));
    EXPECT_EQ(highlighter->Scanned, 11);
    EXPECT_EQ(AttributeAt(*highlighter, document, 505, 0), "Comments");
    EXPECT_EQ(AttributeAt(*highlighter, document, 510, 4), "Symbols");
    // The state kept with a block is the one at its end, from which the next line starts.
    EXPECT_EQ(document.findBlockByNumber(509).userState(),
              TSynHighlighterCustomSQL::rsBraceComment);

    highlighter->Scanned = 0;
    cursor.deletePreviousChar();
    EXPECT_EQ(highlighter->Scanned, 11);
    EXPECT_EQ(AttributeAt(*highlighter, document, 505, 0), "Keywords/Strings");
}

TEST(SyntaxHighlighter, LightensColoursOnADarkBackground)
{
    SqlDocument sql(QStringLiteral("SELECT x -- note"));
    TSyntaxScanner *scanner = sql.Highlighter->GetScanner();
    QPalette dark;
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, QColor(220, 220, 220));
    sql.Highlighter->SetPalette(dark);
    for (const TSyntaxAttribute &attribute : scanner->GetAttributes()) {
        if (!attribute.Foreground.isValid())
            continue;
        const QColor color = sql.Highlighter->GetFormat(attribute).foreground().color();
        // Keyword blue (0, 0, 255) has a lightness of about 127, so it has to be raised to reach
        // 160, while its hue must stay the same.
        EXPECT_GE(color.lightness(), 160) << attribute.Name.toStdString();
        EXPECT_EQ(color.hslHue(), attribute.Foreground.hslHue()) << attribute.Name.toStdString();
    }
    EXPECT_EQ(sql.Highlighter->GetFormat(*scanner->FindAttribute("Symbols")).foreground().color(),
              QColor(220, 220, 220));
    // At() compares with the new formats, so finding a name shows that SetPalette() also coloured
    // the text again, without a turn of the event loop.
    EXPECT_EQ(sql.At(0, 0), "Keywords/Strings");
    EXPECT_EQ(sql.At(0, 10), "Comments");
    EXPECT_NE(sql.Highlighter->GetFormat(*scanner->FindAttribute("Numbers")),
              sql.Highlighter->GetFormat(*scanner->FindAttribute("Keywords")));

    QPalette light;
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::Text, Qt::black);
    sql.Highlighter->SetPalette(light);
    // The exact blue comes back because the colours are worked out from the attributes again, not
    // from the lightened ones.
    EXPECT_EQ(sql.Highlighter->GetFormat(*scanner->FindAttribute("Keywords")).foreground().color(),
              QColor(0, 0, 255));
}

TEST(SyntaxHighlighter, AttachesAHighlighterOfEachKind)
{
    QTextDocument document;
    for (const auto &[kind, language] :
         {std::pair{skPascal, "ObjectPascal"}, std::pair{skSQL, "Custom SQL"},
          std::pair{skHTML, "HTML"}}) {
        TSyntaxHighlighter *highlighter = CreateSyntaxHighlighter(kind, &document);
        ASSERT_NE(highlighter, nullptr);
        EXPECT_EQ(highlighter->GetScanner()->GetLanguageName(), language);
        EXPECT_EQ(highlighter->parent(), &document);
        EXPECT_EQ(GetSQLHighlighter(highlighter) != nullptr, kind == skSQL);
        // Removed before the next kind is attached, so that two highlighters do not colour one
        // document in turn.
        delete highlighter;
    }
    // The number 3 is none of the known kinds and gives null instead of a highlighter.
    EXPECT_EQ(CreateSyntaxHighlighter(3, &document), nullptr);
    EXPECT_EQ(GetSQLHighlighter(nullptr), nullptr);

    TSyntaxHighlighter *shared = CreateSyntaxHighlighter(skSQL, &document, true);
    EXPECT_TRUE(GetSQLHighlighter(shared)->GetSharedKeywords());
    EXPECT_TRUE(GetSQLHighlighter(shared)->GetSharedIdentifiers());
    TSyntaxHighlighter *own = CreateSyntaxHighlighter(skSQL, &document, false);
    EXPECT_FALSE(GetSQLHighlighter(own)->GetSharedKeywords());
    EXPECT_FALSE(GetSQLHighlighter(own)->GetSharedIdentifiers());
}

} // namespace
