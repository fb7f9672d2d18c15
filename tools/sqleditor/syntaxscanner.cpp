/*
 * Implements what the scanners share: starting a line, keeping the attribute list and moving FRun
 * over characters, words and line breaks. A token is the text from FTokenPos to FRun, and the
 * derived class's Next uses the Skip methods to move its end.
 */
#include "tools/sqleditor/syntaxscanner.h"

#include <QChar>

void TSyntaxScanner::SetLine(QStringView Line, int LineNumber)
{
    FLine = Line;
    FLineNumber = LineNumber;
    // FRange is left alone, so the caller must set or reset it before this call, which scans the
    // first token at once.
    FRun = 0;
    FTokenPos = 0;
    Next();
}

const TSyntaxAttribute *TSyntaxScanner::FindAttribute(const QString &Name) const
{
    for (const TSyntaxAttribute &attribute : FAttributes)
        if (attribute.Name == Name)
            return &attribute;
    return nullptr;
}

int TSyntaxScanner::AddAttribute(const QString &Name, QColor Foreground, bool Bold, bool Italic)
{
    const int index = int(FAttributes.size());
    // Growing the list can move its elements, so pointers from FindAttribute or Attribute hold
    // only until the next attribute is added; the index stays valid.
    FAttributes.push_back({Name, Foreground, Bold, Italic, index});
    return index;
}

char32_t TSyntaxScanner::CodePointAt(qsizetype Pos, int &Length) const
{
    const QChar first = FLine[Pos];
    // A surrogate without its partner counts as one unit, so scanning still advances over broken
    // text.
    if (first.isHighSurrogate() && Pos + 1 < FLine.size() && FLine[Pos + 1].isLowSurrogate()) {
        Length = 2;
        return QChar::surrogateToUcs4(first, FLine[Pos + 1]);
    }
    Length = 1;
    return first.unicode();
}

void TSyntaxScanner::SkipCodePoint()
{
    int length = 0;
    CodePointAt(FRun, length);
    FRun += length;
}

void TSyntaxScanner::SkipToLineEnd()
{
    while (FRun < FLine.size() && FLine[FRun] != u'\n' && FLine[FRun] != u'\r')
        ++FRun;
}

void TSyntaxScanner::SkipLineBreak()
{
    if (CharAt(FRun) == u'\r' && CharAt(FRun + 1) == u'\n')
        ++FRun;
    ++FRun;
}

bool TSyntaxScanner::IsWordLetter(char32_t Char)
{
    if (Char < 128)
        return (Char >= U'A' && Char <= U'Z') || (Char >= U'a' && Char <= U'z');
    return QChar::isLetter(Char);
}

bool TSyntaxScanner::IsWordPart(char32_t Char)
{
    if (Char < 128)
        return IsWordLetter(Char) || (Char >= U'0' && Char <= U'9') || Char == U'_';
    return QChar::isLetter(Char) || QChar::isDigit(Char) || QChar::isMark(Char);
}

void TSyntaxScanner::SkipWord(char16_t Extra)
{
    while (FRun < FLine.size()) {
        const char16_t unit = FLine[FRun].unicode();
        if (unit < 128) {
            // Extra is compared with ASCII units alone; a character above that range must pass
            // IsWordPart.
            if (unit != Extra && !IsWordPart(unit))
                return;
            ++FRun;
            continue;
        }
        int length = 0;
        if (!IsWordPart(CodePointAt(FRun, length)))
            return;
        FRun += length;
    }
}
