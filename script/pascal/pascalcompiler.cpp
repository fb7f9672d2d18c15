// The grammar of the Pascal-syntax front end and the p-code it emits.
#include "script/pascal/pascalcompiler.h"

#include "rtl/text/sysutils.h"
#include "script/engine/scriptcode.h"

namespace {

// Parses procedures, functions and expressions by recursive descent and emits p-code while
// reading, with no tree in between. The methods share the current token: each starts on the first
// token of its construct and stops on the first token after it. Expression code leaves its value
// as the current result, and opPushResult stacks that value before the next operand replaces it.
// Forward jumps are emitted with operand 0 and patched once their target index is known.
// CompileHeader must run before CompileBody, which counts the symbols declared so far as
// parameters and resolves the function result from them.
constexpr unsigned KindSet(std::initializer_list<int> Kinds)
{
    // Bit n stands for kind n, so kinds 1 and 3 give binary 1010, which is 10. A kind must be
    // smaller than the bit width of unsigned, or the shift is undefined.
    unsigned set = 0;
    for (int kind : Kinds)
        set |= 1u << kind;
    return set;
}

// Bits 0 to 4, so a search with this mask accepts symbols of kind 0 through 4, constants among
// them.
constexpr unsigned AnyKind = 0x1F;
constexpr unsigned VariableKinds = KindSet({skVariable, skInParam, skOutParam, skVarParam});
// By-reference parameters are left out because CompileFor loads, stores and steps the slot
// directly, without the ByRef instructions.
constexpr unsigned LoopKinds = KindSet({skVariable, skInParam});

// The slot of such a parameter refers to the caller's variable, so reads and stores of its value
// need the ByRef form of an instruction.
bool IsReference(const TSymbol *Symbol)
{
    return Symbol->Kind == skOutParam || Symbol->Kind == skVarParam;
}

} // namespace

// Counts the nesting of statements and expressions, refusing too deep a nest
// before the compiler's own recursion could exhaust the stack.
class TDovPasCompiler::TNestingGuard
{
public:
    explicit TNestingGuard(TDovPasCompiler *Compiler) : FCompiler(Compiler)
    {
        // The count rises before the test, so level 200 still passes and level 201 is refused.
        // When the constructor is left by an exception the destructor does not run and the count
        // stays one too high; the reset in CompileHeader clears that for the next compilation.
        if (++FCompiler->FNesting > MaxNesting)
            FCompiler->Error(ceNestedTooDeeply);
    }
    ~TNestingGuard() { --FCompiler->FNesting; }
    // A copy would decrement the counter a second time on destruction.
    TNestingGuard(const TNestingGuard &) = delete;
    TNestingGuard &operator=(const TNestingGuard &) = delete;

private:
    TDovPasCompiler *FCompiler;
};

// One name of a designator with its arguments: none, "(" or "[".
struct TDovPasCompiler::TDesignatorPart
{
    QString Name;
    // True for the name that opens the designator, which may be a local symbol. After a dot it is
    // false, and the name belongs to the object pushed just before.
    bool First = true;
    // Holds the opening token itself, '(' or '[', or 0 when the name has no arguments.
    int Brackets = 0;
    // The number of arguments already pushed, which becomes an operand of the emitted instruction.
    int Count = 0;
};

TDovPasCompiler::TDovPasCompiler()
{
    // The registry is handed this very object, so an instance has to outlive its use there; the
    // function-local static in DovPascalCompiler does so until program exit.
    RegisterCompiler(QStringLiteral("Pascal"), this);
}

TDovPasCompiler *DovPascalCompiler()
{
    // Constructed on the first call, so a caller that runs earlier in static initialization than
    // StartupCompiler still gets a finished, registered compiler.
    static TDovPasCompiler compiler;
    return &compiler;
}

namespace {
// Registers the language when the library is loaded.
[[maybe_unused]] const TDovPasCompiler *StartupCompiler = DovPascalCompiler();
} // namespace

// The numbers must stay in step with the ce constants. A new constant without a case here is
// reported as "Unknown error".
QString TDovPasCompiler::GetErrorText(int ErrorCode)
{
    switch (ErrorCode) {
    case 1001:
        return QStringLiteral("Parser internal error");
    case 1002:
        return QStringLiteral("Syntax Error");
    case 1003:
        return QStringLiteral("Identifier redeclared");
    case 1004:
        return QStringLiteral("Unexpected end of script");
    case 1005:
        return QStringLiteral("Invalid number format");
    case 1006:
        return QStringLiteral("Unterminated string");
    case 1007:
        return QStringLiteral("Constant expected");
    case 1008:
        return QStringLiteral("Label redeclared");
    case 1009:
        return QStringLiteral("Assignable expression expected to the left of ':='");
    case 1010:
        return QStringLiteral("Assignment in expressions is not supported");
    case 1011:
        return QStringLiteral("This form of method call is not allowed");
    case 1012:
        return QStringLiteral("Invalid parameter");
    case 1013:
        return QStringLiteral("To or downto keywords expected");
    case 1014:
        return QStringLiteral("Loop variable must be a local variable or an input parameter");
    case 1015:
        return QStringLiteral("Label not found");
    case 1016:
        return QStringLiteral("Variable not found or cannot be assigned to");
    case 1017:
        return QStringLiteral("Statements or expressions nested too deeply");
    default:
        return QStringLiteral("Unknown error");
    }
}

// Builds an empty method from the symbols the code already has. In parameters a and b followed by
// a var parameter c give "(a, b;  var c)", which is then placed after the script name.
QString TDovPasCompiler::GetStubText(TDovScriptCode *ACode)
{
    if (ACode->GetIsExpression())
        return QString();
    QString list;
    for (int i = 0; i < ACode->Symbols.Count(); ++i) {
        const TSymbol *symbol = ACode->Symbols.Items(i);
        // Relies on the parameter kinds lying next to each other, from skInParam to skVarParam;
        // constants and local variables outside that range are skipped.
        if (symbol->Kind < skInParam || symbol->Kind > skVarParam)
            continue;
        if (!list.isEmpty())
            list += symbol->Kind == skInParam ? QStringLiteral(", ") : QStringLiteral("; ");
        if (symbol->Kind == skOutParam)
            list += QStringLiteral(" out ");
        else if (symbol->Kind == skVarParam)
            list += QStringLiteral(" var ");
        list += symbol->Name;
    }
    if (!list.isEmpty())
        list = QLatin1Char('(') + list + QLatin1Char(')');
    const QString form =
        ACode->GetReturnsValue()
            ? QStringLiteral("function %s%s;\r\nbegin\r\n  Result := NULL;\r\nend;")
            : QStringLiteral("procedure %s%s;\r\nbegin\r\nend;");
    return Format(form, {ACode->GetScriptName(), list});
}

// ---------------------------------------------------------------------------
// Header and body

void TDovPasCompiler::CompileHeader()
{
    // Clears what an earlier compilation left in this shared object. With -1, AssignmentSlot
    // treats no name as the function's own until CompileBody has declared the result.
    FResultSlot = -1;
    FNesting = 0;
    if (Token != tkProcedure && Token != tkFunction)
        return;
    IsFunction = Token == tkFunction;
    NextToken();
    // CommentText keeps the last comment read, so a comment before the keyword, or between it and
    // the name, becomes the description. This has to happen before more tokens are read, since a
    // later comment would replace it.
    Code->SetDescription(CommentText.trimmed());
    // A header without a name leaves a method that cannot be called by name.
    Code->SetScriptName(Token == tkIdentifier ? TokenText : QString());
    if (Token == tkIdentifier)
        NextToken();
    if (Token == '(')
        CompileParameters();
    Expect(';');
}

void TDovPasCompiler::CompileParameters()
{
    // Reads groups such as "a, b: Integer; var c". A modifier holds for the names up to the next
    // semicolon, and the type name is only recorded on the symbols. At least one parameter is
    // required: "()" ends in ceInvalidParameter.
    NextToken();
    for (;;) {
        quint8 kind = skInParam;
        switch (Token) {
        case tkIn:
            break;
        case tkOut:
            kind = skOutParam;
            break;
        case tkVar:
            kind = skVarParam;
            break;
        case tkConst:
            kind = skConstant;
            break;
        case tkIdentifier:
            // Marks a group without a modifier. The current token is then already the first name
            // and must not be skipped below.
            kind = 0xFF;
            break;
        default:
            Error(ceInvalidParameter, TokenText);
        }
        if (kind == 0xFF)
            kind = skInParam;
        else
            NextToken();
        // The symbols from this index on belong to the current group, so the type name read later
        // reaches them and not the earlier groups.
        const int first = SymbolCount();
        DeclareSymbol(Expect(tkIdentifier), kind);
        while (Token == ',') {
            NextToken();
            DeclareSymbol(Expect(tkIdentifier), kind);
        }
        if (Token == ':') {
            NextToken();
            const QString typeName = Expect(tkIdentifier);
            for (int i = first; i < SymbolCount(); ++i)
                GetSymbol(i)->TypeName = typeName;
        }
        if (Token != ';')
            break;
        NextToken();
    }
    Expect(')');
}

void TDovPasCompiler::CompileBody()
{
    // Taken before the declarations add symbols, so it covers the parameters only.
    const int paramCount = SymbolCount();
    for (;;) {
        if (Token == tkVar)
            CompileVarGroup();
        else if (Token == tkConst)
            CompileConstSection();
        else
            break;
    }
    // Declared after the locals, so the parameters keep the lowest slots, yet before opBegin,
    // whose second operand must include it. For a function with parameters a and b and one local
    // c, the operands are 2 and 4.
    if (IsFunction)
        FResultSlot = DeclareSymbol(QStringLiteral("result"), skVariable);
    EmitInt(opBegin, paramCount, SymbolCount());
    MarkStatementLine();
    Expect(tkBegin);
    CompileStatementList();
    Expect(tkEndWord);
    Expect(';');
    // Running off the end returns the result variable, just as the exit statement does.
    if (IsFunction)
        EmitInt(opLoadVar, FResultSlot);
    Emit(opExit);
}

// Reads one group per var keyword. After "var a, b;" another group needs its own var, because
// CompileBody expects a section keyword or begin next.
void TDovPasCompiler::CompileVarGroup()
{
    NextToken();
    const int first = SymbolCount();
    DeclareSymbol(Expect(tkIdentifier), skVariable);
    while (Token == ',') {
        NextToken();
        DeclareSymbol(Expect(tkIdentifier), skVariable);
    }
    if (Token == ':') {
        NextToken();
        const QString typeName = Expect(tkIdentifier);
        for (int i = first; i < SymbolCount(); ++i)
            GetSymbol(i)->TypeName = typeName;
    }
    Expect(';');
}

void TDovPasCompiler::CompileConstSection()
{
    NextToken();
    // One const keyword may introduce several constants; the section ends at the first token after
    // a semicolon that is not an identifier.
    do {
        const QString name = Expect(tkIdentifier);
        Expect('=');
        const TVariant value = ReadConstant();
        DeclareSymbol(name, skConstant, value);
        Expect(';');
    } while (Token == tkIdentifier);
}

TVariant TDovPasCompiler::ReadConstant()
{
    TVariant value;
    switch (Token) {
    case tkString: {
        QString text;
        // Adjacent string tokens form one value: 'a'#13#10'b' arrives as four tokens and gives one
        // string of four characters. The loop has already moved past the last of them, so this
        // case returns without the NextToken below.
        while (Token == tkString) {
            text += TokenText;
            NextToken();
        }
        return TVariant(text);
    }
    case tkInteger:
        value = TVariant(StrToInt(TokenText));
        break;
    case tkReal:
        value = TVariant(TokenText.toDouble());
        break;
    case tkTrue:
        value = TVariant(true);
        break;
    case tkFalse:
        value = TVariant(false);
        break;
    case tkNull:
        value = Null();
        break;
    default:
        Error(ceConstantExpected, TokenText);
    }
    NextToken();
    return value;
}

// ---------------------------------------------------------------------------
// Statements

void TDovPasCompiler::CompileStatementList()
{
    // A semicolon separates statements here. In "a; b; end" the last one is followed by an empty
    // statement, which CompileStatement accepts by returning at the closing keyword.
    CompileStatement();
    while (Token == ';') {
        NextToken();
        CompileStatement();
    }
}

void TDovPasCompiler::CompileStatement()
{
    // Counts one level for as long as the statement is being compiled, including the statements
    // nested inside it.
    const TNestingGuard guard(this);
    MarkStatementLine();
    switch (Token) {
    case ';':
    case tkEndWord:
    case tkUntil:
    case tkFinally:
    case tkExcept:
        // An empty statement. The token stays unread because the enclosing construct expects to
        // find it.
        return;
    case tkIdentifier:
        CompileIdentifierStatement();
        return;
    case tkBegin:
        NextToken();
        CompileStatementList();
        Expect(tkEndWord);
        return;
    case tkExit:
        NextToken();
        // Loads the result variable first, so that it is the current result when opExit runs.
        if (IsFunction)
            EmitInt(opLoadVar, FResultSlot);
        Emit(opExit);
        return;
    case tkIf:
        CompileIf();
        return;
    case tkWhile:
        CompileWhile();
        return;
    case tkRepeat:
        CompileRepeat();
        return;
    case tkFor:
        CompileFor();
        return;
    case tkBreak:
        CompileLoopJump("BREAK");
        return;
    case tkContinue:
        CompileLoopJump("CONTINUE");
        return;
    case tkGoto: {
        NextToken();
        const QString name = Expect(tkIdentifier);
        // The target may lie further down, so the jump is emitted with 0 and noted under the
        // label's name until its index is known.
        AddFixup(name, EmitInt(opJump, 0));
        return;
    }
    case tkTry:
        CompileTry();
        return;
    case tkRaise:
        NextToken();
        // The operand is required; "raise;" stops with a syntax error in CompileFactor.
        CompileExpression();
        Emit(opRaiseResult);
        return;
    default:
        Error(ceSyntaxError, TokenText);
    }
}

// Used only for plain assignments. Inside function F, "F := 1" stores into the result slot,
// whereas F within an expression goes through EmitRead and, when no symbol has that name, becomes
// a call.
int TDovPasCompiler::AssignmentSlot(const QString &Name) const
{
    if (IsFunction && FResultSlot >= 0 && Name == Code->GetScriptName())
        return FResultSlot;
    return FindSymbol(Name, AnyKind);
}

void TDovPasCompiler::EmitStoreVariable(int Slot, const QString &Name)
{
    // A name that is no local symbol is stored by name and left to the run time to find.
    if (Slot < 0) {
        EmitName(opStoreProp, Name, 0);
        return;
    }
    const TSymbol *symbol = GetSymbol(Slot);
    if (symbol->Kind == skConstant)
        Error(ceCannotAssign, Name);
    EmitInt(IsReference(symbol) ? opStoreVarByRef : opStoreVar, Slot);
}

void TDovPasCompiler::CompileIdentifierStatement()
{
    // Kept now because NextToken overwrites TokenText. The token after the name then decides
    // between a designator, a label, a bare name and an assignment.
    const QString name = TokenText;
    NextToken();
    switch (Token) {
    case '(':
    case '.':
    case '[':
        CompileDesignator(name, true);
        return;
    case ':':
        NextToken();
        DefineLabel(name);
        CompileStatement();
        return;
    case ';':
    case tkEndWord:
    case tkElse:
    case tkUntil:
    case tkFinally:
    case tkExcept:
        // A name standing alone is compiled as a read: for a local symbol that is a load, for
        // another name a call with no arguments.
        EmitRead(TDesignatorPart{name});
        return;
    case tkAssign: {
        NextToken();
        CompileExpression();
        EmitStoreVariable(AssignmentSlot(name), name);
        return;
    }
    default:
        Error(ceSyntaxError, TokenText);
    }
}

void TDovPasCompiler::CompileIf()
{
    NextToken();
    CompileExpression();
    Expect(tkThen);
    const int toElse = EmitInt(opJumpIfNot, 0);
    CompileStatement();
    // An else goes to the nearest if, because the inner CompileStatement has already consumed it
    // before control returns to an outer one.
    if (Token != tkElse) {
        PatchToNext(toElse);
        return;
    }
    // Emitted before toElse is patched, so that a false condition lands behind this jump, on the
    // first instruction of the else branch.
    const int toEnd = EmitInt(opJump, 0);
    PatchToNext(toElse);
    NextToken();
    CompileStatement();
    PatchToNext(toEnd);
}

void TDovPasCompiler::CompileLoopJump(const char *Kind)
{
    NextToken();
    // The fixup name carries the depth, "BREAK2" for a loop inside a loop, so an inner loop does
    // not resolve the jumps of the outer one.
    AddFixup(QString::fromLatin1(Kind) + QString::number(LoopDepth), EmitInt(opJump, 0));
}

// Must be called after the loop's last instruction, because break goes to the index that follows
// it. The names are built before LoopDepth drops, so they match those made by CompileLoopJump.
void TDovPasCompiler::ResolveLoopJumps(int ContinueTarget)
{
    const QString depth = QString::number(LoopDepth);
    ResolveFixups(QStringLiteral("CONTINUE") + depth, ContinueTarget);
    ResolveFixups(QStringLiteral("BREAK") + depth, LastIndex + 1);
    --LoopDepth;
}

void TDovPasCompiler::CompileWhile()
{
    ++LoopDepth;
    // The index of the next instruction to be emitted, here the first one of the condition, which
    // is evaluated again on every pass.
    const int start = LastIndex + 1;
    NextToken();
    CompileExpression();
    Expect(tkDo);
    const int toEnd = EmitInt(opJumpIfNot, 0);
    CompileStatement();
    EmitInt(opJump, start);
    PatchToNext(toEnd);
    ResolveLoopJumps(start);
}

void TDovPasCompiler::CompileRepeat()
{
    ++LoopDepth;
    const int start = LastIndex + 1;
    NextToken();
    CompileStatementList();
    Expect(tkUntil);
    // Gives the condition its own line, since it may stand far below the repeat keyword.
    MarkStatementLine();
    CompileExpression();
    EmitInt(opJumpIfNot, start);
    ResolveLoopJumps(start);
}

void TDovPasCompiler::CompileFor()
{
    NextToken();
    const QString name = Expect(tkIdentifier);
    const int slot = FindSymbol(name, LoopKinds);
    if (slot < 0)
        Error(ceBadLoopVariable, name);
    Expect(tkAssign);
    CompileExpression();
    EmitInt(opStoreVar, slot);
    ++LoopDepth;
    // The test starts here, after the start value has been stored, so that value is computed once.
    // The limit expression lies behind this index and is therefore evaluated again on each pass.
    const int test = EmitInt(opLoadVar, slot);
    Emit(opPushResult);
    if (Token != tkTo && Token != tkDownto)
        Error(ceToExpected, TokenText);
    const bool up = Token == tkTo;
    NextToken();
    CompileExpression();
    Emit(up ? opLessOrEqual : opGreaterOrEqual);
    const int toEnd = EmitInt(opJumpIfNot, 0);
    Expect(tkDo);
    CompileStatement();
    // Continue jumps to this step instead of the test; otherwise the variable would keep its value
    // and the loop would repeat the same pass.
    const int step = EmitInt(up ? opInc : opDec, slot);
    EmitInt(opJump, test);
    PatchToNext(toEnd);
    ResolveLoopJumps(step);
}

void TDovPasCompiler::CompileTry()
{
    NextToken();
    // The operand of opTry becomes the index of the finally or except block once that is known.
    const int tryIndex = EmitInt(opTry, 0);
    CompileStatementList();
    if (Token == tkFinally) {
        // Normal flow runs from here straight into the finally block, whose first index is also
        // the one given to opTry, so a single copy of the block serves both paths.
        Emit(opEndTry);
        PatchToNext(tryIndex);
        NextToken();
        CompileStatementList();
        Expect(tkEndWord);
        Emit(opRaiseException);
        return;
    }
    if (Token != tkExcept)
        Error(ceSyntaxError, TokenText);
    Emit(opEndTry);
    // Carries normal flow past the except block, which is entered only through the index in opTry.
    const int toEnd = EmitInt(opJump, 0);
    PatchToNext(tryIndex);
    NextToken();
    CompileStatementList();
    Expect(tkEndWord);
    Emit(opClearException);
    PatchToNext(toEnd);
}

// ---------------------------------------------------------------------------
// Expressions

void TDovPasCompiler::CompileExpression()
{
    const TNestingGuard guard(this);
    CompileSimpleExpression();
    for (;;) {
        quint8 op = 0;
        switch (Token) {
        case '=':
            op = opEqual;
            break;
        case tkNotEqual:
            op = opNotEqual;
            break;
        case '<':
            op = opLess;
            break;
        case '>':
            op = opGreater;
            break;
        case tkLessOrEqual:
            op = opLessOrEqual;
            break;
        case tkGreaterOrEqual:
            op = opGreaterOrEqual;
            break;
        default:
            return;
        }
        // Saves the left operand before the right one overwrites the result. For "a + b * 2" the
        // levels together emit load a, push, load b, push, load 2, opMul, opPlus.
        Emit(opPushResult);
        NextToken();
        CompileSimpleExpression();
        Emit(op);
    }
}

void TDovPasCompiler::CompileSimpleExpression()
{
    CompileTerm();
    for (;;) {
        quint8 op = 0;
        switch (Token) {
        case '+':
            op = opPlus;
            break;
        case '-':
            op = opMinus;
            break;
        case tkOr:
            op = opOr;
            break;
        case tkXor:
            op = opXor;
            break;
        default:
            return;
        }
        // When the left side already decides an or, the jump skips the right side and opOr. It
        // stands before opPushResult so that the skipped path leaves nothing on the stack and the
        // left value remains the result.
        const int shortCut = op == opOr ? EmitInt(opJumpIf, 0) : -1;
        Emit(opPushResult);
        NextToken();
        CompileTerm();
        Emit(op);
        if (shortCut >= 0)
            PatchToNext(shortCut);
    }
}

void TDovPasCompiler::CompileTerm()
{
    CompileUnary();
    for (;;) {
        quint8 op = 0;
        switch (Token) {
        case '*':
            op = opMul;
            break;
        case '/':
            op = opDiv;
            break;
        case tkAnd:
            op = opAnd;
            break;
        case tkMod:
            op = opMod;
            break;
        case tkDiv:
            op = opIDiv;
            break;
        default:
            return;
        }
        // The counterpart of the or shortcut: a false left side skips the right operand and opAnd,
        // again before anything is pushed.
        const int shortCut = op == opAnd ? EmitInt(opJumpIfNot, 0) : -1;
        Emit(opPushResult);
        NextToken();
        CompileUnary();
        Emit(op);
        if (shortCut >= 0)
            PatchToNext(shortCut);
    }
}

void TDovPasCompiler::CompileUnary()
{
    quint8 op = 0;
    switch (Token) {
    case '+':
        op = opUPlus;
        break;
    case '-':
        op = opUMinus;
        break;
    case tkNot:
        op = opNot;
        break;
    default:
        CompileFactor();
        return;
    }
    // Guarded here because a chain such as "- - - x" recurses without passing through
    // CompileExpression. The operand is another unary and not a term, so "-a * b" means "(-a) *
    // b".
    const TNestingGuard guard(this);
    NextToken();
    CompileUnary();
    Emit(op);
}

void TDovPasCompiler::CompileFactor()
{
    switch (Token) {
    case '(':
        NextToken();
        CompileExpression();
        Expect(')');
        return;
    case tkIdentifier: {
        const QString name = TokenText;
        NextToken();
        CompileDesignator(name, false);
        return;
    }
    case tkString: {
        QString text;
        while (Token == tkString) {
            text += TokenText;
            NextToken();
        }
        EmitName(opLoadStr, text, 0);
        return;
    }
    case tkInteger:
        EmitInt(opLoadInt, StrToInt(TokenText));
        NextToken();
        return;
    case tkReal:
        EmitDouble(opLoadDouble, TokenText.toDouble());
        NextToken();
        return;
    case tkAt: {
        NextToken();
        const QString name = Expect(tkIdentifier);
        const int slot = FindSymbol(name, VariableKinds);
        if (slot < 0)
            Error(ceCannotAssign, name);
        // A by-reference parameter already holds an address, so its slot is loaded as it is; other
        // variables have their address taken. Constants are not in VariableKinds and are refused
        // above.
        EmitInt(IsReference(GetSymbol(slot)) ? opLoadVar : opLoadVarAddr, slot);
        return;
    }
    case tkException:
        Emit(opLoadException);
        NextToken();
        return;
    case tkTrue:
    case tkFalse:
        // Has to precede NextToken, which replaces the Token being tested.
        EmitBool(opLoadBool, Token == tkTrue);
        NextToken();
        return;
    case tkNull:
        Emit(opLoadNull);
        NextToken();
        return;
    default:
        Error(ceSyntaxError, TokenText);
    }
}

// ---------------------------------------------------------------------------
// Designators

int TDovPasCompiler::CompileArguments(int Closer)
{
    NextToken();
    int count = 0;
    for (;;) {
        CompileExpression();
        Emit(opPushResult);
        ++count;
        if (Token != ',')
            break;
        NextToken();
    }
    Expect(Closer);
    return count;
}

void TDovPasCompiler::CompileDesignator(const QString &FirstName, bool Statement)
{
    TDesignatorPart part{FirstName};
    for (;;) {
        if (Token == '(' || Token == '[') {
            // One bracket pair per name; several indexes are written "a[1, 2]".
            part.Brackets = Token;
            part.Count = CompileArguments(Token == '(' ? ')' : ']');
        }
        if (Token == '.') {
            EmitRead(part);
            Emit(opPushResult);
            NextToken();
            part = TDesignatorPart{Expect(tkIdentifier), false};
            continue;
        }
        if (Token == tkAssign) {
            if (!Statement)
                Error(ceAssignmentInExpression);
            if (part.Brackets == '(')
                Error(ceNotAssignable);
            NextToken();
            CompileExpression();
            EmitStore(part);
            return;
        }
        EmitRead(part);
        return;
    }
}

void TDovPasCompiler::EmitRead(const TDesignatorPart &Part)
{
    if (!Part.First) {
        EmitName(Part.Brackets == '[' ? opObjCallArray : opObjCall, Part.Name, Part.Count);
        return;
    }
    // Parentheses mean a call even if a local symbol has the same name. Otherwise a local symbol
    // takes precedence over a host name.
    const int slot = Part.Brackets == '(' ? -1 : FindSymbol(Part.Name, AnyKind);
    if (slot < 0) {
        EmitName(Part.Brackets == '[' ? opCallArray : opCall, Part.Name, Part.Count);
        return;
    }
    const bool reference = IsReference(GetSymbol(slot));
    if (Part.Brackets == '[')
        EmitInt(reference ? opLoadArrayByRef : opLoadArray, slot, Part.Count);
    else
        EmitInt(reference ? opLoadVarByRef : opLoadVar, slot);
}

void TDovPasCompiler::EmitStore(const TDesignatorPart &Part)
{
    if (!Part.First) {
        EmitName(Part.Brackets == '[' ? opObjStorePropArray : opObjStoreProp, Part.Name,
                 Part.Count);
        return;
    }
    // Only a first name with "[" indexes reaches here.
    const int slot = FindSymbol(Part.Name, AnyKind);
    // The indexes are already on the stack and the value to store is the current result.
    if (slot < 0) {
        EmitName(opStorePropArray, Part.Name, Part.Count);
        return;
    }
    const TSymbol *symbol = GetSymbol(slot);
    if (symbol->Kind == skConstant)
        Error(ceCannotAssign, Part.Name);
    EmitInt(IsReference(symbol) ? opStoreArrayByRef : opStoreArray, slot, Part.Count);
}
