// Buffered readers of delimited text: a character reader over a stream that
// reads it in blocks, and the CSV tokenizer built on it.
#pragma once

#include "tools/import/export.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <bitset>

class QIODevice;

// What a reader met that well-formed text does not hold; lines are the
// 1-based lines of the text (each CR LF, CR or LF ends one).
struct TDovLexerFindings
{
    // A byte 0, which ends the data: its line and stream offset.
    int NulLine = 0;
    qint64 NulPosition = -1;
    // Values holding bytes that are not UTF-8, and the line of the first.
    int InvalidTexts = 0;
    int FirstInvalidLine = 0;
    // Quoted values that run past the end of their line, and where the
    // first one starts and ends.
    int MultiLineValues = 0;
    int FirstMultiLineStart = 0;
    int FirstMultiLineEnd = 0;
    // A quoted value without its closing quote, which runs to the end of the
    // data: the line where it starts (0 for none).
    int UnclosedQuoteLine = 0;
    // Values that begin with blanks and then a quote, which opens no quoted
    // value there, and the line of the first.
    int QuotesAfterBlanks = 0;
    int FirstQuoteAfterBlanksLine = 0;
};

class ORVANE_TOOLS_IMPORT_EXPORT TDovLexer
{
public:
    // Token codes common to the readers.
    enum : int { tkEOF = 0, tkEndOfRecord = 13 };

    TDovLexer(QIODevice *Stream, int BlockSize);
    virtual ~TDovLexer();
    TDovLexer(const TDovLexer &) = delete;
    TDovLexer &operator=(const TDovLexer &) = delete;

    // Back to where the stream stood when the reader was made; reads the
    // first block and the first character.
    virtual void Reset();
    virtual int NextToken() = 0;

    char Ch() const { return FCh; }
    const QString &Value() const { return FValue; }
    int Line() const { return FLine; }
    int Column() const { return FColumn; }
    // 0-based stream offset of the current token's first character.
    qint64 Position() const { return FTokenPos; }
    int LastToken() const { return FLastToken; }
    // The text line of the current character and of the current token's
    // first character; the lines read so far.
    int TextLine() const { return FTextLine; }
    int TokenLine() const { return FTokenLine; }
    const TDovLexerFindings &Findings() const { return FFindings; }
    // Whether the current token's bytes are not UTF-8 (its Value then holds
    // replacement characters in their place).
    bool ValueInvalid() const { return FValueInvalid; }
    // The code returned for a line end; -1 turns line ends off.
    int EndOfRecord = tkEndOfRecord;

protected:
    void ReadChar();
    qint64 CharPosition() const;
    void StartToken();
    void AddChar(char C) { FText.append(C); }
    int Finish(int Token);
    TDovLexerFindings FFindings;

private:
    void ReadBlock();

    QIODevice *FStream;
    int FBlockSize;
    QByteArray FBuffer;
    int FBufCount = 0;
    int FBufIndex = 0; // 0-based index of the next byte
    qint64 FStartPos = 0;
    char FCh = 0;
    int FLine = 0;
    int FColumn = 0;
    qint64 FTokenPos = 0;
    int FTextLine = 0;
    int FTokenLine = 0;
    QStringDecoder FDecoder{QStringDecoder::Utf8};
    bool FValueInvalid = false;
    int FLastToken = -1;
    QByteArray FText;
    QString FValue;
};

class ORVANE_TOOLS_IMPORT_EXPORT TDovCSVLexer : public TDovLexer
{
public:
    enum : int { tkValue = 1000, tkQuotedValue = 1001 };

    using TDovLexer::TDovLexer;

    // A line end is CR LF, CR alone or LF alone; inside quotes it belongs to
    // the value. Two separators in a row give no value token: callers that
    // place values in columns count the separator tokens. Only a quote that
    // begins a value opens a quoted value: after blanks it is text, with the
    // blanks, and the value is noted in the findings.
    int NextToken() override;

    void SetSeparators(const QString &Chars);
    bool IsSeparator(char C) const { return FSeparators.test(static_cast<unsigned char>(C)); }
    char QuoteChar = '"'; // 0 for none

private:
    void NoteQuotedValue(bool Closed);

    std::bitset<256> FSeparators{1ull << ','};
};
