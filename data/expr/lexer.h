// TLexer: the tokenizer of the expression language: symbols, keywords,
// identifiers (plain, "quoted" or [bracketed]), numbers, 'strings',
// whitespace and -- or /* */ comments. Positions count from 1.
#pragma once

#include "data/expr/export.h"

#include "rtl/data/variant.h"

#include <QList>
#include <QPair>
#include <QString>

enum TTokenKind : quint8 {
    ttChar = 0,
    ttSymbol = 1,
    ttKeyword = 2,
    ttIdentifier = 3,
    ttNumber = 4,
    ttString = 5,
    ttWhitespace = 6,
    ttComment = 7,
    ttEnd = 9
};

// Operator and keyword numbers of the tokens.
enum TTokenId {
    tiNone = 0,
    tiOr = 1,
    tiAnd = 2,
    tiPlus = 3,
    tiMinus = 4,
    tiMultiply = 5,
    tiDivide = 6,
    tiNot = 7,
    tiTrue = 8,
    tiFalse = 9,
    tiNull = 10,
    tiOpen = 11,
    tiIs = 12,
    tiEqual = 13,
    tiGreater = 14,
    tiLess = 15,
    tiGreaterEqual = 16,
    tiLessEqual = 17,
    tiNotEqual = 18,
    tiLike = 19,
    tiClose = 20,
    tiDot = 21,
    tiComma = 22,
    tiConcat = 23
};

struct TToken
{
    TTokenKind Kind = ttEnd;
    TVariant Value;
    int Id = tiNone;
    int StartPos = 1;
    int EndPos = 1; // just after the token
    int LineStart = 1;
};

// Entries (text, Id) sorted by text.
using TLexerTable = QList<QPair<QString, int>>;

enum TLexerOption {
    loSkipWhitespace = 1,
    loSkipComments = 2,
    loKeepQuotes = 4,
    loStripIdentDelimiters = 8,
    loUpperCaseWords = 16
};

class ORVANE_DATA_EXPR_EXPORT TLexer
{
public:
    TLexer(const QString &Text, int Options);
    TLexer(const QString &Text, int Options, const TLexerTable &Symbols,
           const TLexerTable &Keywords);

    const TToken &NextToken();
    const TToken &Token() const { return FToken; }
    void Reset();

    static const TLexerTable &DefaultSymbols();
    static const TLexerTable &DefaultKeywords();

private:
    // Scans one token at Pos (0-based); false for skipped whitespace and comments.
    bool Scan(int &Pos);
    int ScanNumber(int &Pos);
    static int FindEntry(const TLexerTable &Table, const QString &Text);

    QString FText;
    int FOptions;
    TLexerTable FSymbols;
    TLexerTable FKeywords;
    TToken FToken;
    int FLineStart = 1;
};
