// TSynHighlighterHTML: the highlighter of HTML texts (the text boxes'
// mini-HTML). Tags with their names, attribute names and values, character
// entities and comments; a tag or a comment may run over several lines.
#pragma once

#include "tools/sqleditor/export.h"

#include "tools/sqleditor/syntaxscanner.h"

// Token kinds of the HTML highlighter.
enum class THTMLTokenKind : quint8 {
    Comment,
    Tag,       // "<name", "</name", ">" and "/>"
    Attribute, // an attribute's name inside a tag
    Value,     // an attribute's value
    Entity,    // "&amp;", "&#169;"
    Space,
    Symbol, // "=" and other characters inside a tag
    Text,
    Null
};

class ORVANE_TOOLS_SQLEDITOR_EXPORT TSynHighlighterHTML : public TSyntaxScanner
{
    Q_OBJECT
public:
    // Ranges: text, inside a tag after its name, inside a comment.
    static constexpr int rsText = 0;
    static constexpr int rsTag = 1;
    static constexpr int rsComment = 2;

    explicit TSynHighlighterHTML(QObject *Parent = nullptr);

    QString GetLanguageName() const override;
    QString GetSampleSource() const override;
    QString GetDefaultFilter() const override;
    bool IsIdentChar(char32_t Char) const override;
    void Next() override;
    bool GetEol() const override { return FTokenKind == THTMLTokenKind::Null; }
    int GetTokenKind() const override { return int(FTokenKind); }
    const TSyntaxAttribute *GetTokenAttribute() const override;
    void ResetRange() override { FRange = rsText; }

private:
    void CommentProc();
    void TagProc();
    void TextProc();
    // Advances over a tag or attribute name: word characters, "-", ":", ".".
    void SkipName();

    THTMLTokenKind FTokenKind = THTMLTokenKind::Null;
};
