/*
 * Turns source text into p-code and leaves the grammar to a subclass, while a registry maps
 * language names to compilers. Compile resets the reader, which loads the first character and
 * token, and then calls the subclass's header, body or expression hook. The hooks consume tokens
 * and emit instructions; a forward jump is emitted with an open target and filled in later, by
 * index or by name through Fixups. The reader and the emitters work on the script in Code, so an
 * instance handles one compile at a time.
 */
#include "script/engine/compiler.h"

#include "rtl/text/sysutils.h"
#include "script/engine/scriptcode.h"
#include "script/engine/scripterrors.h"

namespace {

const QString DefaultLanguage = QStringLiteral("Pascal");

// Upper-cased language name to its compiler.
QMap<QString, TDovCompiler *> &CompilerRegistry()
{
    static QMap<QString, TDovCompiler *> registry;
    return registry;
}

} // namespace

void RegisterCompiler(const QString &Name, TDovCompiler *Compiler)
{
    CompilerRegistry().insert(Name.toUpper(), Compiler);
}

void UnregisterCompiler(TDovCompiler *Compiler)
{
    auto &registry = CompilerRegistry();
    // One compiler can stand under several names, so the walk goes on after a hit. erase returns
    // the following entry, which keeps the iterator valid.
    for (auto it = registry.begin(); it != registry.end();) {
        if (it.value() == Compiler)
            it = registry.erase(it);
        else
            ++it;
    }
}

TDovCompiler *FindCompiler(const QString &Name)
{
    const QString key = Name.isEmpty() ? DefaultLanguage.toUpper() : Name.toUpper();
    TDovCompiler *compiler = CompilerRegistry().value(key);
    if (!compiler)
        RaiseScriptError(Format(SCompilerNotFound, {Name}));
    return compiler;
}

TDovCompiler::TDovCompiler() = default;

TDovCompiler::~TDovCompiler()
{
    UnregisterCompiler(this);
}

void TDovCompiler::Reset()
{
    Position = 1;
    Line = 1;
    Column = 0;
    TokenLine = 1;
    TokenColumn = 1;
    LastIndex = -1;
    TokenText.clear();
    CommentText.clear();
    LoopDepth = 0;
    IsFunction = false;
    StatementLine = 0;
    Ch = QChar(0);
    // The character comes first because a token is read starting from Ch.
    NextChar();
    NextToken();
}

void TDovCompiler::NextChar()
{
    // Reads the next character into Ch; Line and Column are then those of Ch
    // (a carriage return is passed over).
    if (Ch == QLatin1Char('\n')) {
        // Ch still holds the previous character here, so a newline belongs to the line it ends and
        // the character after it gets column 1.
        Column = 1;
        ++Line;
    } else {
        ++Column;
    }
    const QString &text = Code->GetCode();
    do {
        // Position counts from 1. Past the end of the text Ch is a null character, and further
        // calls give it again.
        Ch = Position <= text.size() ? text.at(Position - 1) : QChar(0);
        ++Position;
    } while (Ch == QLatin1Char('\r'));
}

void TDovCompiler::NextToken()
{
    TokenLine = Line;
    TokenColumn = Column;
}

QString TDovCompiler::Expect(int AToken)
{
    const QString text = TokenText;
    if (Token != AToken)
        Error(ceSyntaxError, TokenText);
    NextToken();
    return text;
}

QString TDovCompiler::GetErrorText(int ErrorCode)
{
    return QStringLiteral("Error %1").arg(ErrorCode);
}

void TDovCompiler::Error(int ErrorCode, const QString &Info)
{
    QString text = GetErrorText(ErrorCode);
    if (text.isEmpty())
        text = QStringLiteral("Error %1").arg(ErrorCode);
    // The position reported is where the current token began, not where the reader stands.
    throw EDovScriptCompileError(ErrorCode, text, Info, Code->GetScriptName(), TokenLine,
                                 TokenColumn);
}

void TDovCompiler::CheckSyntax(TDovScriptCode *ACode)
{
    if (ACode->GetIsExpression())
        return;
    Code = ACode;
    Reset();
    CompileHeader();
}

void TDovCompiler::Compile(TDovScriptCode *ACode)
{
    Code = ACode;
    try {
        Reset();
        Code->PCode.clear();
        Code->PCode.reserve(std::size_t(Code->GetCode().size() / 5 + 1));
        if (Code->GetIsExpression()) {
            CompileExpression();
            Emit(opExit);
        } else {
            Labels.clear();
            Fixups.clear();
            CompileHeader();
            CompileBody();
            // A label can follow the jumps to it, so targets are filled in after the whole body.
            // Any name left in Fixups has no label, and the first in key order is reported.
            ResolveGotos();
            if (!Fixups.isEmpty())
                Error(ceLabelNotFound, Fixups.firstKey());
        }
        Code->PCode.shrink_to_fit();
    } catch (...) {
        Code->PCode.clear();
        Labels.clear();
        Fixups.clear();
        throw;
    }
    Labels.clear();
    Fixups.clear();
}

QString TDovCompiler::GetStubText(TDovScriptCode *)
{
    return QString();
}

int TDovCompiler::Emit(quint8 OpCode)
{
    TDovPCodeRec rec;
    rec.OpCode = OpCode;
    rec.Line = quint16(StatementLine);
    Code->PCode.push_back(std::move(rec));
    LastIndex = int(Code->PCode.size()) - 1;
    return LastIndex;
}

int TDovCompiler::EmitName(quint8 OpCode, const QString &AName, int AParamCount)
{
    const int index = EmitInt(OpCode, 0, AParamCount);
    Instruction(index).Name = AName;
    return index;
}

int TDovCompiler::EmitInt(quint8 OpCode, qint32 Value, int AParamCount)
{
    // ParamCount is one byte, so 256 would be stored as 0. Checking before Emit keeps a rejected
    // call out of the p-code.
    if (AParamCount > 255)
        Error(ceSyntaxError, QStringLiteral("more than 255 arguments"));
    const int index = Emit(OpCode);
    TDovPCodeRec &rec = Instruction(index);
    rec.Operand.Int = Value;
    rec.ParamCount = quint8(AParamCount);
    return index;
}

int TDovCompiler::EmitDouble(quint8 OpCode, double Value)
{
    const int index = Emit(OpCode);
    Instruction(index).Operand.Double = Value;
    return index;
}

int TDovCompiler::EmitBool(quint8 OpCode, bool Value)
{
    const int index = Emit(OpCode);
    Instruction(index).Operand.Bool = Value;
    return index;
}

// The reference is good until the next Emit, which may move the records as the p-code grows.
TDovPCodeRec &TDovCompiler::Instruction(int Index)
{
    return Code->PCode.at(std::size_t(Index));
}

void TDovCompiler::PatchToNext(int Index)
{
    // With the last instruction at 7, the jump gets 8, the index the next Emit will use.
    Instruction(Index).Operand.Int = LastIndex + 1;
}

void TDovCompiler::AddFixup(const QString &AName, int Index)
{
    Fixups.insert(AName.toUpper(), Index);
}

void TDovCompiler::ResolveFixups(const QString &AName, int Target)
{
    const QString key = AName.toUpper();
    // Several jumps can wait for one name. They are removed once patched, so that Compile does not
    // report them as lacking a label.
    for (int index : Fixups.values(key))
        Instruction(index).Operand.Int = Target;
    Fixups.remove(key);
}

void TDovCompiler::DefineLabel(const QString &AName)
{
    const QString key = AName.toUpper();
    if (Labels.contains(key))
        Error(ceLabelRedeclared, AName);
    Labels.insert(key, LastIndex + 1);
}

void TDovCompiler::ResolveGotos()
{
    for (auto it = Labels.cbegin(); it != Labels.cend(); ++it)
        ResolveFixups(it.key(), it.value());
}

int TDovCompiler::DeclareSymbol(const QString &AName, quint8 Kind, const TVariant &Value)
{
    if (FindSymbol(AName) >= 0)
        Error(ceIdentifierRedeclared, AName);
    if (SymbolCount() >= 255)
        Error(ceSyntaxError, QStringLiteral("more than 255 symbols"));
    auto symbol = std::make_unique<TSymbol>();
    symbol->Kind = Kind;
    symbol->Name = AName;
    symbol->Value = Value;
    return Code->Symbols.Add(std::move(symbol));
}

int TDovCompiler::FindSymbol(const QString &AName, unsigned Kinds) const
{
    for (int i = 0; i < Code->Symbols.Count(); ++i) {
        const TSymbol *symbol = Code->Symbols.Items(i);
        // Kind 2 is tested with the bit value 4; the default set 0x1F takes kinds 0 to 4.
        if ((Kinds & (1u << symbol->Kind)) && symbol->Name.compare(AName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int TDovCompiler::SymbolCount() const
{
    return Code->Symbols.Count();
}

TSymbol *TDovCompiler::GetSymbol(int Index) const
{
    return Code->Symbols.Items(Index);
}
