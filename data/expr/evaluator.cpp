/*
 * Evaluates an expression by walking its tree. The constructor parses the text once into nodes
 * that the evaluator owns; each evaluation then goes down from the root and looks up identifiers
 * through the scope class and object. An identifier's binding is kept in its node after the first
 * evaluation, so the scope object must outlive the evaluator. Functions receive their call node
 * unevaluated and ask back through Argument for the values they need.
 */
#include "data/expr/evaluator.h"

#include "data/expr/expressioncontext.h"
#include "data/expr/parser.h"

ORVANE_EXCEPTION_DEFINE(EExpressionError)

namespace {

// Resolves nothing: the scope of an evaluator made without one.
const TExpressionContext &NoScope()
{
    static const TExpressionContext scope;
    return scope;
}

} // namespace

int TExpression::ArgumentCount() const
{
    int count = 0;
    while (count < 3 && Operands[count])
        ++count;
    return count + int(More.size());
}

// Arguments 0 to 2 are in Operands, and index 3 is the first of More. An index past the end gives
// null, which the evaluator's Argument turns into Empty.
const TExpression *TExpression::Argument(int Index) const
{
    if (Index < 0)
        return nullptr;
    if (Index < 3)
        return Operands[Index];
    return Index - 3 < More.size() ? More.at(Index - 3) : nullptr;
}

TEvaluator::TEvaluator(const QString &Expression, const TExpressionContext *ScopeClass,
                       void *ScopeObject)
    : TEvaluator(Expression, ScopeClass, ScopeObject, DefaultFunctions())
{}

// FFunctions is a reference, so the list passed in must live as long as the evaluator. Without a
// scope class, one that raises for each name is used; an empty expression leaves FRoot null.
TEvaluator::TEvaluator(const QString &Expression, const TExpressionContext *ScopeClass,
                       void *ScopeObject, const TFunctionList &Functions)
    : FExpression(Expression), FScopeClass(ScopeClass ? ScopeClass : &NoScope()),
      FScopeObject(ScopeObject), FFunctions(Functions)
{
    if (!Expression.isEmpty()) {
        TExpressionParser parser(*this, FFunctions);
        FRoot = parser.Parse();
    }
}

TEvaluator::~TEvaluator() = default;

// FNodes owns the nodes. The vector may grow and move its pointers, but the nodes stay where they
// are, so raw pointers between them remain valid.
TExpression *TEvaluator::NewNode(const TToken &Token, int Kind)
{
    auto node = std::make_unique<TExpression>();
    node->Token = Token;
    node->NodeKind = Kind;
    FNodes.push_back(std::move(node));
    return FNodes.back().get();
}

TVariant TEvaluator::Evaluate() const
{
    return FRoot ? Evaluate(FRoot) : TVariant();
}

TVariant TEvaluator::Argument(const TExpression &Call, int Index) const
{
    const TExpression *argument = Call.Argument(Index - 1);
    return argument ? Evaluate(argument) : TVariant();
}

const TIdentBinding &TEvaluator::Bind(const TExpression *Node) const
{
    // Bound is set even when the context returns an empty binding, so it is not asked again; if
    // BindIdent raises, Bound stays unset and the next evaluation retries.
    if (!Node->Bound) {
        Node->Binding = FScopeClass->BindIdent(FScopeObject, VarToStr(Node->Token.Value));
        Node->Bound = true;
    }
    return Node->Binding;
}

// The view may point into Holder, which the caller must keep unchanged for as long as it uses the
// view.
QAnyStringView TEvaluator::TextOf(const TExpression *Node, QString &Holder) const
{
    if (Node->NodeKind == ekIdentifier)
        if (const TIdentBinding &binding = Bind(Node); binding.Text)
            if (const std::optional<QAnyStringView> text = binding.Text())
                return *text;
    Holder = VarToStr(Evaluate(Node));
    return Holder;
}

namespace {

QChar CharOf(char C)
{
    // The cast through uchar keeps Latin-1 codes above 127 positive: 0xE9 becomes U+00E9.
    return QChar(uchar(C));
}

QChar CharOf(QChar C)
{
    return C;
}

// Matches without recursion: after a mismatch the last "*" takes one more character and the rest
// is tried again; earlier stars need no retry. For "abcbd" against "a*bd", the "b" at index 1
// matches but the "c" after it is not "d"; the star then grows to "bc", and "bd" matches at index
// 3. The comparison is case-sensitive.
template <class TText, class TPattern> bool MatchesLikeIn(TText Text, TPattern Pattern)
{
    const auto pattern = [&](qsizetype P) { return CharOf(Pattern.data()[P]); };
    qsizetype t = 0;
    qsizetype p = 0;
    // Where the last "*" was met, to retry from the next text position.
    qsizetype starPattern = -1;
    qsizetype starText = 0;
    while (t < Text.size()) {
        // Tested before the literal comparison, so a "*" in the pattern is a wildcard even where
        // the text has a "*" too.
        if (p < Pattern.size() && pattern(p) == u'*') {
            if (p + 1 == Pattern.size())
                return true;
            starPattern = ++p;
            starText = t;
        } else if (p < Pattern.size() &&
                   (pattern(p) == u'_' || pattern(p) == CharOf(Text.data()[t]))) {
            ++p;
            ++t;
        } else if (starPattern >= 0) {
            p = starPattern;
            t = ++starText;
        } else {
            return false;
        }
    }
    // Stars left at the end of the text match an empty run; anything else left in the pattern
    // fails the match.
    while (p < Pattern.size() && pattern(p) == u'*')
        ++p;
    return p == Pattern.size();
}

// Calls Function with the text as a Latin-1 or UTF-16 view (UTF-8 is
// matched by its characters, not its bytes).
template <class TFunction> bool WithCharacters(QAnyStringView Text, TFunction Function)
{
    return Text.visit([&](auto text) {
        // The converted string is a temporary that lives until Function has returned, so Function
        // must not keep the view.
        if constexpr (std::is_same_v<decltype(text), QUtf8StringView>)
            return Function(QStringView(text.toString()));
        else
            return Function(text);
    });
}

} // namespace

bool MatchesLike(QAnyStringView Text, QAnyStringView Pattern)
{
    return WithCharacters(Text, [&](auto text) {
        return WithCharacters(Pattern, [&](auto pattern) { return MatchesLikeIn(text, pattern); });
    });
}

TVariant TEvaluator::Evaluate(const TExpression *Node) const
{
    // Operands are evaluated on demand, so OR and AND skip the right side once the left one
    // decides.
    auto operand = [&](int Index) { return Evaluate(Node->Operands[Index]); };
    switch (Node->NodeKind) {
    case ekOr:
        return TVariant(operand(0).ToBoolean() || operand(1).ToBoolean());
    case ekAnd:
        return TVariant(operand(0).ToBoolean() && operand(1).ToBoolean());
    case ekNot:
        return TVariant(!operand(0).ToBoolean());
    case ekAdd:
    case ekConcat: {
        TVariant sum = operand(0) + operand(1);
        if (VarIsStr(sum))
            CheckTextLength(VarToStr(sum).size());
        return sum;
    }
    case ekSubtract:
        return operand(0) - operand(1);
    case ekMultiply:
        return operand(0) * operand(1);
    case ekDivide:
        return operand(0) / operand(1);
    case ekNegate:
        return -operand(0);
    case ekEqual:
        return TVariant(operand(0) == operand(1));
    case ekNotEqual:
        return TVariant(operand(0) != operand(1));
    case ekLess:
        return TVariant(operand(0) < operand(1));
    case ekGreater:
        return TVariant(operand(0) > operand(1));
    case ekLessEqual:
        return TVariant(operand(0) <= operand(1));
    case ekGreaterEqual:
        return TVariant(operand(0) >= operand(1));
    case ekLike: {
        // Each side has its own holder, and both outlive the match that reads the views.
        QString holder;
        const QAnyStringView text = TextOf(Node->Operands[0], holder);
        if (Node->LiteralPattern)
            return TVariant(MatchesLike(text, Node->Pattern));
        QString patternHolder;
        return TVariant(MatchesLike(text, TextOf(Node->Operands[1], patternHolder)));
    }
    case ekIsNull:
        return TVariant(VarIsNull(operand(0)));
    case ekIsNotNull:
        return TVariant(!VarIsNull(operand(0)));
    case ekTrue:
        return TVariant(true);
    case ekFalse:
        return TVariant(false);
    case ekNull:
        return Null();
    case ekLiteral:
        return Node->Token.Value;
    case ekIdentifier: {
        if (const TIdentBinding &binding = Bind(Node); binding.Value)
            return binding.Value();
        TVariant value;
        FScopeClass->GetIdentValue(FScopeObject, VarToStr(Node->Token.Value), value);
        return value;
    }
    case ekQualified: {
        // For a.b.c the count is 3: ResolveObject finds a and fills the resolver, Navigate goes to
        // b and Value reads c. For a.b the loop does not run.
        TExpressionResolver resolver;
        const int count = Node->ArgumentCount();
        void *object = FScopeClass->ResolveObject(
            FScopeObject, VarToStr(Node->Argument(0)->Token.Value), resolver);
        for (int i = 1; i < count - 1; ++i)
            object = resolver.Navigate(object, VarToStr(Node->Argument(i)->Token.Value));
        return resolver.Value(object, VarToStr(Node->Argument(count - 1)->Token.Value));
    }
    case ekFunction:
        return Node->Impl(*this, *Node);
    default:
        break;
    }
    throw EExpressionError(QStringLiteral("Internal error"));
}

void CheckTextLength(qint64 Length)
{
    // A length of exactly 1048576 still passes.
    if (Length > MaxTextLength)
        throw EExpressionError(STextTooLong.arg(MaxTextLength));
}
