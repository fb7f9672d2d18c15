// TDovCompiler: the language-neutral half of the script compiler (reader,
// token positions, emitting and patching p-code, labels and pending jumps,
// symbols, compile errors), and the registry of compilers by language name.
#pragma once

#include "script/engine/export.h"

#include "rtl/data/variant.h"
#include "script/engine/pcode.h"

#include <QMap>
#include <QString>

class TDovScriptCode;
class TSymbol;

class ORVANE_SCRIPT_ENGINE_EXPORT TDovCompiler
{
public:
    TDovCompiler();
    // Removes every registry name of this compiler.
    virtual ~TDovCompiler();
    TDovCompiler(const TDovCompiler &) = delete;
    TDovCompiler &operator=(const TDovCompiler &) = delete;

    // Reads only the header of a method; nothing for an expression.
    virtual void CheckSyntax(TDovScriptCode *ACode);
    // Compiles the code into its p-code; any exception leaves the p-code empty.
    virtual void Compile(TDovScriptCode *ACode);
    // The empty method text for the code's header; the base gives none.
    virtual QString GetStubText(TDovScriptCode *ACode);
    // The language's text of an error code; the base gives "Error <code>".
    virtual QString GetErrorText(int ErrorCode);

protected:
    virtual void Reset();
    virtual void NextChar();
    // Records the token position; a language calls it where its token begins
    // (after the blanks and comments before it), then reads the token.
    virtual void NextToken();
    virtual void CompileHeader() {}
    virtual void CompileBody() {}
    virtual void CompileExpression() {}

    // Raises compile error 1002 unless the current token is AToken; gives the
    // token's text and reads the next token.
    QString Expect(int AToken);
    [[noreturn]] void Error(int ErrorCode, const QString &Info = QString());

    int Emit(quint8 OpCode);
    int EmitName(quint8 OpCode, const QString &AName, int AParamCount);
    int EmitInt(quint8 OpCode, qint32 Value, int AParamCount = 0);
    int EmitDouble(quint8 OpCode, double Value);
    int EmitBool(quint8 OpCode, bool Value);
    void MarkStatementLine() { StatementLine = Line; }
    // The jump at Index goes to the next instruction to be emitted.
    void PatchToNext(int Index);
    void AddFixup(const QString &AName, int Index);
    void ResolveFixups(const QString &AName, int Target);
    void DefineLabel(const QString &AName);
    void ResolveGotos();
    // Raises 1003 when the name exists; returns the new symbol's slot.
    int DeclareSymbol(const QString &AName, quint8 Kind, const TVariant &Value = Null());
    // Slot of the first symbol of that name whose kind is in Kinds (a bit
    // set, 1 << kind), or -1.
    int FindSymbol(const QString &AName, unsigned Kinds = 0x1F) const;
    int SymbolCount() const;
    TSymbol *GetSymbol(int Index) const;
    TDovPCodeRec &Instruction(int Index);

    TDovScriptCode *Code = nullptr;
    int Position = 1;
    QChar Ch;
    int Line = 1;
    int Column = 1;
    int TokenLine = 1;
    int TokenColumn = 1;
    int Token = -1;
    QString TokenText;
    QString CommentText;
    int LastIndex = -1;
    int StatementLine = 0;
    int LoopDepth = 0;
    bool IsFunction = false;
    // Upper-cased label names to instruction indexes; upper-cased target
    // names to the jumps still open.
    QMap<QString, int> Labels;
    QMultiMap<QString, int> Fixups;
};

// Registry. Names are compared without regard to case.
ORVANE_SCRIPT_ENGINE_EXPORT void RegisterCompiler(const QString &Name, TDovCompiler *Compiler);
ORVANE_SCRIPT_ENGINE_EXPORT void UnregisterCompiler(TDovCompiler *Compiler);
// The compiler of a language; the "Pascal" compiler for an empty name;
// raises "Compiler not found for %s" for an unknown one.
ORVANE_SCRIPT_ENGINE_EXPORT TDovCompiler *FindCompiler(const QString &Name);

// Compile error codes shared by every language.
inline constexpr int ceSyntaxError = 1002;
inline constexpr int ceLabelRedeclared = 1008;
inline constexpr int ceIdentifierRedeclared = 1003;
inline constexpr int ceLabelNotFound = 1015;
