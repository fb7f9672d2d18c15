// TSynHighlighterPascal: the highlighter of Pascal texts (scripts and the
// Pascal previews). Reserved words in bold, comments ("//" to the end of the
// line, "{ }" and "(* *)" over several lines) in grey, strings ('...' with
// doubled apostrophes, #13 and #$0D character codes) in navy.
#pragma once

#include "tools/sqleditor/export.h"

#include "tools/sqleditor/syntaxscanner.h"

// Token kinds of the Pascal highlighter.
enum class TPascalTokenKind : quint8 {
    Comment,
    Identifier,
    Key,
    Number,
    Space,
    String,
    Symbol,
    Null
};

class ORVANE_TOOLS_SQLEDITOR_EXPORT TSynHighlighterPascal : public TSyntaxScanner
{
    Q_OBJECT
public:
    // Ranges: normal text, inside a "{ }" comment, inside a "(* *)" comment.
    static constexpr int rsNormal = 0;
    static constexpr int rsBraceComment = 1;
    static constexpr int rsParenComment = 2;

    explicit TSynHighlighterPascal(QObject *Parent = nullptr);

    QString GetLanguageName() const override;
    QString GetSampleSource() const override;
    QString GetDefaultFilter() const override;
    bool IsIdentChar(char32_t Char) const override;
    void Next() override;
    bool GetEol() const override { return FTokenKind == TPascalTokenKind::Null; }
    int GetTokenKind() const override { return int(FTokenKind); }
    const TSyntaxAttribute *GetTokenAttribute() const override;
    void ResetRange() override { FRange = rsNormal; }

private:
    void CommentProc();
    void StringProc();
    void NumberProc();

    TPascalTokenKind FTokenKind = TPascalTokenKind::Null;
};
