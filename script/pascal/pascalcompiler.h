// TDovPasCompiler: the script language, a small Pascal dialect without types
// in which every variable is a variant and every name that is no local symbol
// is looked up at run time in the host objects. It compiles one procedure,
// function or expression per code in a single pass straight to p-code, and is
// registered as "Pascal", the default language.
#pragma once

#include "script/pascal/export.h"

#include "script/engine/compiler.h"

class ORVANE_SCRIPT_PASCAL_EXPORT TDovPasCompiler : public TDovCompiler
{
public:
    TDovPasCompiler();

    QString GetErrorText(int ErrorCode) override;
    QString GetStubText(TDovScriptCode *ACode) override;

    // Token codes besides the single characters (their character codes).
    enum : int {
        tkEnd = -1,
        tkIdentifier = 1001,
        tkString = 1004,
        tkInteger = 1005,
        tkReal = 1006,
        tkAt = 1008,
        tkProcedure = 2001,
        tkFunction = 2002,
        tkBegin = 2003,
        tkEndWord = 2004,
        tkExit = 2005,
        tkBreak = 2006,
        tkIf = 2007,
        tkThen = 2008,
        tkElse = 2009,
        tkWhile = 2010,
        tkDo = 2011,
        tkRepeat = 2012,
        tkUntil = 2013,
        tkFor = 2014,
        tkTo = 2015,
        tkDownto = 2016,
        tkTry = 2017,
        tkFinally = 2018,
        tkExcept = 2019,
        tkRaise = 2020,
        tkException = 2021,
        tkBlockComment = 2024,
        tkLineComment = 2025,
        tkGoto = 2026,
        tkContinue = 2027,
        tkAnd = 3001,
        tkNot = 3002,
        tkOr = 3003,
        tkXor = 3004,
        tkMod = 3005,
        tkDiv = 3006,
        tkAssign = 3007,
        tkGreaterOrEqual = 3008,
        tkLessOrEqual = 3009,
        tkNotEqual = 3010,
        tkIn = 4001,
        tkOut = 4002,
        tkVar = 4003,
        tkConst = 4004,
        tkTrue = 5001,
        tkFalse = 5002,
        tkNull = 5003,
    };

    // Error codes of the language.
    enum : int {
        ceUnexpectedEnd = 1004,
        ceInvalidNumber = 1005,
        ceUnterminatedString = 1006,
        ceConstantExpected = 1007,
        ceNotAssignable = 1009,
        ceAssignmentInExpression = 1010,
        ceInvalidParameter = 1012,
        ceToExpected = 1013,
        ceBadLoopVariable = 1014,
        ceCannotAssign = 1016,
        ceNestedTooDeeply = 1017,
    };
    // Statements and expressions nested deeper than this are refused.
    static constexpr int MaxNesting = 200;

protected:
    void NextToken() override;
    void CompileHeader() override;
    void CompileBody() override;
    void CompileExpression() override;

private:
    class TNestingGuard;
    struct TDesignatorPart;

    void ReadString();
    void ReadNumber();
    void ReadIdentifier();
    // Reads a "(*" or "//" comment; false when it ran to the end of the text.
    bool ReadComment(bool Block);
    void CompileParameters();
    void CompileVarGroup();
    void CompileConstSection();
    TVariant ReadConstant();
    void CompileStatementList();
    void CompileStatement();
    void CompileIdentifierStatement();
    void CompileIf();
    void CompileWhile();
    void CompileRepeat();
    void CompileFor();
    void CompileTry();
    void CompileLoopJump(const char *Kind);
    void ResolveLoopJumps(int ContinueTarget);
    void CompileSimpleExpression();
    void CompileTerm();
    void CompileUnary();
    void CompileFactor();
    // A designator after its first name; in statement position it may be
    // assigned to.
    void CompileDesignator(const QString &FirstName, bool Statement);
    int CompileArguments(int Closer);
    void EmitRead(const TDesignatorPart &Part);
    void EmitStore(const TDesignatorPart &Part);
    void EmitStoreVariable(int Slot, const QString &Name);
    // Slot of "result" when the name is the function's own (same case).
    int AssignmentSlot(const QString &Name) const;

    int FResultSlot = -1;
    int FNesting = 0;
};

// The registered Pascal compiler (registering it on first use).
ORVANE_SCRIPT_PASCAL_EXPORT TDovPasCompiler *DovPascalCompiler();
