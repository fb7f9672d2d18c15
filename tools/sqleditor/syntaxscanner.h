// TSyntaxScanner: the line-scanning protocol that every highlighter of the
// text editors answers. The editor hands it one line at a time (SetLine) and
// asks for one token after another (Next, until GetEol), each with its kind
// and its display attribute; the range carries what a line leaves open (a
// comment, a tag) into the next line. Scanners need no widget: the editor's
// colouring (TSyntaxHighlighter) and any other reader drive them alike.
#pragma once

#include "tools/sqleditor/export.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringView>

#include <vector>

// A display attribute of a highlighter: a name and the colour and style of
// the tokens shown with it. An invalid Foreground keeps the editor's colour.
struct ORVANE_TOOLS_SQLEDITOR_EXPORT TSyntaxAttribute
{
    QString Name;
    QColor Foreground;
    bool Bold = false;
    bool Italic = false;
    // The place in the highlighter's attribute list.
    int Index = 0;
};

class ORVANE_TOOLS_SQLEDITOR_EXPORT TSyntaxScanner : public QObject
{
    Q_OBJECT
public:
    explicit TSyntaxScanner(QObject *Parent = nullptr) : QObject(Parent) {}

    virtual QString GetLanguageName() const = 0;
    virtual QString GetSampleSource() const = 0;
    virtual QString GetDefaultFilter() const = 0;
    // Whether a character belongs to a word for the editor (word selection,
    // the word at the caret).
    virtual bool IsIdentChar(char32_t Char) const = 0;

    // Takes a line (without its line break) and its number, then scans the
    // first token. Line must stay alive while the line is scanned.
    void SetLine(QStringView Line, int LineNumber);
    // Scans the token that follows the current one.
    virtual void Next() = 0;
    // True once the line is used up.
    virtual bool GetEol() const = 0;
    QStringView GetToken() const { return FLine.mid(FTokenPos, FRun - FTokenPos); }
    qsizetype GetTokenPos() const { return FTokenPos; }
    qsizetype GetTokenLength() const { return FRun - FTokenPos; }
    virtual int GetTokenKind() const = 0;
    // The attribute of the current token; null for tokens shown plainly.
    virtual const TSyntaxAttribute *GetTokenAttribute() const = 0;
    int GetLineNumber() const { return FLineNumber; }

    // What the scanned lines leave open for the next line.
    int GetRange() const { return FRange; }
    void SetRange(int Value) { FRange = Value; }
    virtual void ResetRange() = 0;

    // The attributes in the order they were made.
    const std::vector<TSyntaxAttribute> &GetAttributes() const { return FAttributes; }
    const TSyntaxAttribute *FindAttribute(const QString &Name) const;

signals:
    // What the scanner shows changed (its word lists): lines scanned before
    // may show otherwise now.
    void Changed();

protected:
    // Adds an attribute; colours as red, green, blue.
    int AddAttribute(const QString &Name, QColor Foreground = {}, bool Bold = false,
                     bool Italic = false);
    const TSyntaxAttribute *Attribute(int Index) const { return &FAttributes[size_t(Index)]; }

    // The UTF-16 unit at Pos, 0 past the end of the line.
    char16_t CharAt(qsizetype Pos) const
    {
        return Pos < FLine.size() ? FLine[Pos].unicode() : char16_t(0);
    }
    bool AtEnd() const { return FRun >= FLine.size(); }
    // The code point at Pos and its length in UTF-16 units.
    char32_t CodePointAt(qsizetype Pos, int &Length) const;
    // Advances over one code point (a surrogate pair whole).
    void SkipCodePoint();
    // Advances up to (not over) the end of the line: the end of the buffer, CR
    // or LF.
    void SkipToLineEnd();
    // Whether Char is a white-space character of the scanners: 1 to 32 but
    // LF and CR.
    static bool IsBlank(char16_t Char)
    {
        return Char >= 1 && Char <= 32 && Char != 10 && Char != 13;
    }
    // Letters and digits of any script, and the marks that combine with them,
    // belong to words; "_" too. The scanners add characters of their own.
    static bool IsWordLetter(char32_t Char);
    static bool IsWordPart(char32_t Char);
    // Advances over the word characters from FRun: IsWordPart or Extra.
    void SkipWord(char16_t Extra = u'_');
    // Advances over a line break: CR with an LF after it, or one CR or LF.
    void SkipLineBreak();

    QStringView FLine;
    qsizetype FRun = 0;
    qsizetype FTokenPos = 0;
    int FLineNumber = 0;
    int FRange = 0;

private:
    std::vector<TSyntaxAttribute> FAttributes;
};
