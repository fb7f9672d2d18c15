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
    FCh = FBuffer.at(FBufIndex++);
    ++FColumn;
}

qint64 TDovLexer::CharPosition() const
{
    return FStream->pos() - FBufCount + FBufIndex - 1;
}

void TDovLexer::StartToken()
{
    if (FLastToken == EndOfRecord) {
        ++FLine;
        FColumn = 0;
    }
    FTokenPos = CharPosition();
    // Keeps the buffer's capacity from token to token.
    FText.resize(0);
}

int TDovLexer::Finish(int Token)
{
    FValue = QString::fromUtf8(FText);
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
        while (Ch() != 0) {
            if (Ch() == QuoteChar) {
                ReadChar();
                if (Ch() != QuoteChar)
                    break;
            }
            AddChar(Ch());
            ReadChar();
        }
        return Finish(tkQuotedValue);
    }
    while (Ch() != 0 && Ch() != '\r' && !(Ch() == '\n' && EndOfRecord >= 0) && !IsSeparator(Ch())) {
        AddChar(Ch());
        ReadChar();
    }
    return Finish(tkValue);
}
