/*
 * Splits XML text into tokens in one forward pass and hands each to a handler as soon as it is
 * read. The main loop alternates between character data and markup, and all readers but the CDATA
 * one move through the same two stepping methods, which turn control characters into blanks and
 * count lines. Malformed markup raises no error here: matching tags and judging completeness is
 * left to the handler. A handler ends the parse early through its stop flag, which travels up as
 * an internal exception.
 */
#include "schema/files/xmltokenizer.h"

#include "rtl/text/textcodec.h"

#include <QIODevice>

namespace {

// Thrown by a report whose handler set Stop; ends the parse at once.
struct TStopParse
{
};

class TXmlTokenizer
{
public:
    TXmlTokenizer(QStringView Text, const TXmlTokenHandler &Handler)
        : FText(Text), FHandler(Handler)
    {}

    void Run();

private:
    // The character at the position, seen as a blank when below code 33;
    // a character 0 or the end of the text ends the input.
    void Load();
    // Steps to the next character. After a carriage return the line count
    // goes up and every following character up to code 32 is skipped, so a
    // line break with the indentation after it reads as one blank.
    void Next();
    QChar Peek(qsizetype Offset) const;
    void SkipBlanks();
    void Report(TXmlTokenKind Kind, const QString &Text, const QString &Value = QString());

    void ReadCharData();
    void ReadComment();
    void ReadCData();
    void ReadTag();
    void ReadAttributes();
    QString ReadWord();

    // A view, not a copy: the text must outlive the run, as must the handler referred to below.
    QStringView FText;
    const TXmlTokenHandler &FHandler;
    qsizetype FPos = 0;
    QChar FCur;
    // The character Next last stepped over; ReadTag uses it to see a "/" right before the ">".
    QChar FPrev;
    bool FEnd = false;
    // Counts carriage returns only. ReadCharData compares its values to tell whether data spans
    // lines.
    int FLine = 1;
};

void TXmlTokenizer::Load()
{
    FEnd = FPos >= FText.size() || FText[FPos].isNull();
    if (FEnd)
        FCur = QChar();
    else
        FCur = FText[FPos].unicode() < 33 ? QChar(u' ') : FText[FPos];
}

void TXmlTokenizer::Next()
{
    if (FEnd)
        return;
    FPrev = FCur;
    // Asks the text itself, since FCur shows a carriage return as a blank. "a", CR, LF, two
    // blanks, "b" is thus read as "a b".
    const bool wasReturn = FText[FPos] == u'\r';
    ++FPos;
    if (wasReturn) {
        ++FLine;
        while (FPos < FText.size() && !FText[FPos].isNull() && FText[FPos].unicode() <= 32) {
            if (FText[FPos] == u'\r')
                ++FLine;
            ++FPos;
        }
    }
    Load();
}

QChar TXmlTokenizer::Peek(qsizetype Offset) const
{
    return FPos + Offset < FText.size() ? FText[FPos + Offset] : QChar();
}

void TXmlTokenizer::SkipBlanks()
{
    while (!FEnd && FCur == u' ')
        Next();
}

void TXmlTokenizer::Report(TXmlTokenKind Kind, const QString &Text, const QString &Value)
{
    bool stop = false;
    // The position is how far reading has come, not where the token began: after the name for a
    // tag's first token, at the ">" for its end.
    FHandler(FPos, Kind, Text, Value, stop);
    if (stop)
        throw TStopParse();
}

void TXmlTokenizer::Run()
{
    Load();
    try {
        while (!FEnd) {
            ReadCharData();
            if (FEnd)
                break;
            Next(); // the "<"
            // Other markup starting with "!" or "?" goes through ReadTag and is reported as a tag
            // whose name includes that character.
            if (FCur == u'!' && Peek(1) == u'-' && Peek(2) == u'-')
                ReadComment();
            else if (FText.mid(FPos).startsWith(QLatin1StringView("![CDATA[")))
                ReadCData();
            else
                ReadTag();
        }
    } catch (const TStopParse &) {
    }
}

void TXmlTokenizer::ReadCharData()
{
    const int startLine = FLine;
    int firstLine = 0;
    int lastLine = 0;
    QString data;
    while (!FEnd && FCur != u'<') {
        // Notes the lines of the first and the last non-blank character; firstLine 0 means there
        // was none.
        if (FCur != u' ') {
            if (firstLine == 0)
                firstLine = FLine;
            lastLine = FLine;
        }
        data += FCur;
        Next();
    }
    // Data spanning lines loses the blanks of the lines it starts and ends on
    // that hold nothing else; data on one line is kept exactly.
    if (startLine != FLine) {
        // Blanks alone over several lines are mere layout and are not reported; blanks on a single
        // line are.
        if (firstLine == 0) {
            data.clear();
        } else {
            qsizetype from = 0;
            qsizetype to = data.size();
            if (firstLine > startLine)
                while (from < to && data[from] == u' ')
                    ++from;
            if (FLine > lastLine)
                while (to > from && data[to - 1] == u' ')
                    --to;
            data = data.mid(from, to - from);
        }
    }
    if (!data.isEmpty())
        Report(xtCharData, data);
}

void TXmlTokenizer::ReadComment()
{
    Next(); // the "!"
    QString text;
    while (!FEnd) {
        text += FCur;
        Next();
        // The text is reported with its dashes and the final ">" but without the "!". A comment
        // that is never closed runs to the end of the input.
        if (text.endsWith(QLatin1String("-->")))
            break;
    }
    if (!text.isEmpty())
        Report(xtComment, text);
}

void TXmlTokenizer::ReadCData()
{
    // Skips "![CDATA[", eight characters from the "!".
    const qsizetype start = FPos + 8;
    qsizetype end = FText.indexOf(QLatin1StringView("]]>"), start);
    if (end < 0)
        end = FText.size();
    const QStringView text = FText.mid(start, end - start);
    // The section is cut out of the text raw, keeping its line breaks and control characters. As
    // Next is bypassed, the lines must be counted here and FCur refreshed by Load at the end.
    FLine += int(text.count(u'\r'));
    // An unclosed section reaches to the end of the text; the limit keeps the position from
    // passing it.
    FPos = qMin(end + 3, FText.size());
    Report(xtCData, text.toString());
    Load();
}

void TXmlTokenizer::ReadTag()
{
    const bool closing = FCur == u'/';
    if (closing)
        Next();
    QString name;
    while (!FEnd && FCur != u' ' && FCur != u'>') {
        name += FCur;
        Next();
    }
    // Reported before the attributes are read, so the handler knows which element they belong to.
    Report(closing ? xtTagClose : xtTagOpen, name);
    SkipBlanks();
    if (closing) {
        while (!FEnd && FCur != u'>')
            Next();
    } else {
        ReadAttributes();
    }
    // A tag cut off by the end of the text gets no xtTagEnd, which lets a handler notice it.
    if (FEnd)
        return;
    const bool selfClosing = FPrev == u'/';
    Report(xtTagEnd, name);
    if (selfClosing)
        Report(xtTagClose, name);
    // Only now is the ">" passed, so both reports above carry the same position;
    // TXmlParseData::HandleToken recognizes "/>" by that.
    Next(); // the ">"
}

void TXmlTokenizer::ReadAttributes()
{
    while (!FEnd && FCur != u'>') {
        // Skipping stray "=" here guarantees that ReadWord takes at least one character; otherwise
        // it would return empty words forever.
        while (!FEnd && (FCur == u' ' || FCur == u'='))
            Next();
        if (FEnd || FCur == u'>')
            break;
        const QString name = ReadWord();
        SkipBlanks();
        QString value;
        if (!FEnd && FCur == u'=') {
            Next();
            SkipBlanks();
            value = ReadWord();
        }
        // A word without "=" is reported as an attribute with an empty value.
        if (!name.isEmpty())
            Report(xtAttribute, name, value);
    }
}

QString TXmlTokenizer::ReadWord()
{
    QString word;
    // Within double quotes blanks, "=" and ">" belong to the word. A single quote is an ordinary
    // character, and references are left undecoded.
    if (FCur == u'"') {
        Next();
        while (!FEnd && FCur != u'"') {
            word += FCur;
            Next();
        }
        Next(); // the closing quote
        return word;
    }
    while (!FEnd && FCur != u' ' && FCur != u'=' && FCur != u'>') {
        word += FCur;
        Next();
    }
    return word;
}

} // namespace

void ParseXmlText(QStringView Text, const TXmlTokenHandler &Handler)
{
    TXmlTokenizer(Text, Handler).Run();
}

void ParseXmlStream(QIODevice *Stream, const TXmlTokenHandler &Handler)
{
    // Takes everything from the current position on, so the stream ends up at its end even when
    // the handler stops early.
    const QByteArray bytes = Stream->readAll();
    ParseXmlText(DecodeStoredText(bytes.constData(), bytes.size()), Handler);
}

void TDovCustomXmlParser::ParseText(const QString &Text)
{
    ParseXmlText(Text, [this](qsizetype Position, TXmlTokenKind Kind, const QString &Token,
                              const QString &Value,
                              bool &Stop) { HandleToken(Position, Kind, Token, Value, Stop); });
}

// The default handler ignores the token and leaves Stop unset, so the parse runs through the whole
// text.
void TDovCustomXmlParser::HandleToken(qsizetype, TXmlTokenKind, const QString &, const QString &,
                                      bool &)
{}
