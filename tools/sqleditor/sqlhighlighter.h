// TSynHighlighterCustomSQL: the SQL highlighter of every SQL text editor. A
// line scanner (TSyntaxScanner) whose words are looked up in two word lists:
// the object names first (shown as identifiers), then the keywords, data
// types and functions. Each list is either the shared one (DefaultWordList,
// DefaultIdentifierList), which the program fills from the engine profile and
// the open schema, or one of the highlighter's own.
//
// Tokens: "--" and "//" comments to the end of the line, "{ }" comments over
// several lines (range 1 while one is open, 2 otherwise), strings in
// apostrophes (a doubled apostrophe ends one string token and starts the
// next), numbers of digits and "." stopping before "..", words of letters and
// digits of any script, "_" and "#". "/* */" is no comment here.
#pragma once

#include "tools/sqleditor/export.h"

#include "tools/sqleditor/sqlwordlist.h"
#include "tools/sqleditor/syntaxscanner.h"

class ORVANE_TOOLS_SQLEDITOR_EXPORT TSynHighlighterCustomSQL : public TSyntaxScanner
{
    Q_OBJECT
public:
    // Ranges: inside a brace comment that continues on the next line, and
    // normal text.
    static constexpr int rsBraceComment = 1;
    static constexpr int rsNormal = 2;

    explicit TSynHighlighterCustomSQL(QObject *Parent = nullptr);
    ~TSynHighlighterCustomSQL() override;

    QString GetLanguageName() const override;
    QString GetSampleSource() const override;
    QString GetDefaultFilter() const override;
    // Digits, letters of any script and "_".
    bool IsIdentChar(char32_t Char) const override;
    void Next() override;
    bool GetEol() const override { return FTokenKind == TSQLTokenKind::Null; }
    int GetTokenKind() const override { return int(FTokenKind); }
    const TSyntaxAttribute *GetTokenAttribute() const override;
    void ResetRange() override { FRange = rsNormal; }
    // The attribute for a default index: 0 comment, 1 identifier, 2 keyword,
    // 3 string, 4 white space, 5 symbol, 6 number, 7 data type, 8 function;
    // null for any other index.
    const TSyntaxAttribute *GetDefaultAttribute(int Index) const;
    // Words of kind keyword, data type or function.
    bool IsKeyword(QStringView Word) const;

    // Identifier when the object-name list holds Word, else the kind the word
    // list stores with it, else Unknown.
    TSQLTokenKind IdentKind(QStringView Word) const;

    // Load the current word list (the shared one or the highlighter's own)
    // with the built-in keywords, data types or functions and the lines of
    // Extra (may be null), replacing the words of that kind.
    void SetKeywords(const TStrings *Extra);
    void SetDataTypes(const TStrings *Extra);
    void SetFunctions(const TStrings *Extra);
    // Loads the current object-name list with Names.
    void SetIdentifiers(const TStrings *Names);

    // Switch between the shared lists and lists of the highlighter's own; an
    // own word list starts with the built-in words, an own name list empty.
    void SetSharedKeywords(bool Shared);
    void SetSharedIdentifiers(bool Shared);
    bool GetSharedKeywords() const { return FWords == DefaultWordList(); }
    bool GetSharedIdentifiers() const { return FNames == DefaultIdentifierList(); }
    TSQLWordList *GetWordList() const { return FWords; }
    TSQLWordList *GetIdentifierList() const { return FNames; }

private:
    void SelectList(TSQLWordList *&List, TSQLWordList *Value);
    void BraceCommentProc();
    void StringProc();

    TSQLWordList *FWords = nullptr;
    TSQLWordList *FNames = nullptr;
    TSQLTokenKind FTokenKind = TSQLTokenKind::Null;
    // Attribute index by token kind.
    int FKindAttributes[11] = {};
};
