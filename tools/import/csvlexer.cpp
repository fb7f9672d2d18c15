/*
 * Splits a byte stream into CSV tokens. Reset loads the first block and character and has to run
 * before the first NextToken; from then on the current character is one already read but not yet
 * used. NextToken picks the kind of token from that character, gathers its bytes and passes them
 * to Finish, which decodes them as UTF-8. Oddities met on the way are counted in FFindings and do
 * not stop the reading.
 */
#include "tools/import/csvlexer.h"

#include <QIODevice>

TDovLexer::TDovLexer(QIODevice *Stream, int BlockSize)
    : FStream(Stream), FBlockSize(BlockSize > 0 ? BlockSize : 1024)
{
    FBuffer.resize(FBlockSize);
    FStartPos = FStream->pos();
    FText.reserve(255);
}

TDovLexer::~TDovLexer() = default;

void TDovLexer::Reset()
{
    if (FStream->pos() != FStartPos)
        FStream->seek(FStartPos);
    FLine = 0;
    FColumn = 0;
    FLastToken = -1;
    FTextLine = 0;
    FFindings = {};
    FBufCount = 0;
    FBufIndex = 0;
    ReadBlock();
    ReadChar();
}

void TDovLexer::ReadBlock()
{
    const qint64 Read = FStream->read(FBuffer.data(), FBlockSize);
    FBufCount = Read > 0 ? static_cast<int>(Read) : 0;
    FBufIndex = 0;
}

void TDovLexer::ReadChar()
{
    if (FBufIndex >= FBufCount)
        ReadBlock();
    if (FBufIndex >= FBufCount) {
        FCh = 0;
        return;
    }
    const char C = FBuffer.at(FBufIndex++);
    if (FTextLine == 0 || FCh == '\n' || (FCh == '\r' && C != '\n'))
        ++FTextLine;
    FCh = C;
    ++FColumn;
    if (C == 0) {
        FFindings.NulLine = FTextLine;
        FFindings.NulPosition = CharPosition();
    }
}

qint64 TDovLexer::CharPosition() const
{
    return FStream->pos() - FBufCount + FBufIndex - 1;
}

void TDovLexer::StartToken()
{
    // The record number moves on only at the token after a line end, so the line end token still
    // carries the number of the record it closes.
    if (FLastToken == EndOfRecord) {
        ++FLine;
        FColumn = 0;
    }
    FTokenPos = CharPosition();
    FTokenLine = FTextLine;
    // Keeps the buffer's capacity from token to token.
    FText.resize(0);
}

int TDovLexer::Finish(int Token)
{
    // Without the reset, a sequence cut off at the end of one token would spill into the next.
    FDecoder.resetState();
    FValue = FDecoder.decode(FText);
    FValueInvalid = FDecoder.hasError();
    if (FValueInvalid && FFindings.InvalidTexts++ == 0)
        FFindings.FirstInvalidLine = FTokenLine;
    FLastToken = Token;
    return Token;
}

void TDovCSVLexer::SetSeparators(const QString &Chars)
{
    FSeparators.reset();
    for (const QChar C : Chars)
        if (C.unicode() < 256)
            FSeparators.set(C.unicode());
}

void TDovCSVLexer::NoteQuotedValue(bool Closed)
{
    // The current character follows the closing quote on its line.
    if (!Closed) {
        FFindings.UnclosedQuoteLine = TokenLine();
    } else if (TextLine() > TokenLine() && FFindings.MultiLineValues++ == 0) {
        FFindings.FirstMultiLineStart = TokenLine();
        FFindings.FirstMultiLineEnd = TextLine();
    }
}

int TDovCSVLexer::NextToken()
{
    StartToken();
    const char C = Ch();
    if (C == 0)
        return Finish(tkEOF);
    if ((C == '\r' || C == '\n') && EndOfRecord >= 0) {
        ReadChar();
        if (C == '\r' && Ch() == '\n')
            ReadChar();
        return Finish(EndOfRecord);
    }
    if (IsSeparator(C)) {
        AddChar(',');
        ReadChar();
        return Finish(static_cast<unsigned char>(C));
    }
    if (QuoteChar != 0 && C == QuoteChar) {
        ReadChar();
        bool Closed = false;
        while (Ch() != 0) {
            if (Ch() == QuoteChar) {
                // Steps past the quote to see what follows: a second quote is kept as text, so
                // "a""b" in quotes gives a"b, and anything else, the end of the data included,
                // closes the value.
                ReadChar();
                Closed = Ch() != QuoteChar;
                if (Closed)
                    break;
            }
            AddChar(Ch());
            ReadChar();
        }
        NoteQuotedValue(Closed);
        return Finish(tkQuotedValue);
    }
    bool blanks = false;
    while ((Ch() == ' ' || Ch() == '\t') && !IsSeparator(Ch())) {
        AddChar(Ch());
        ReadChar();
        blanks = true;
    }
    if (blanks && QuoteChar != 0 && Ch() == QuoteChar && FFindings.QuotesAfterBlanks++ == 0)
        FFindings.FirstQuoteAfterBlanksLine = TokenLine();
    while (Ch() != 0 && Ch() != '\r' && !(Ch() == '\n' && EndOfRecord >= 0) && !IsSeparator(Ch())) {
        AddChar(Ch());
        ReadChar();
    }
    return Finish(tkValue);
}
