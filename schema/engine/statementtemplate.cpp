/*
 * Parses statement templates into trees of literals, variables, groups and alternatives, and
 * expands such a tree for a node into script text. The node's Equal flag steers the expansion: an
 * expression sets it to true, leaves it to the appender of its variables to clear, and takes back
 * its text if the flag is still true at the end. Parsing also sorts the operands, so that an
 * expression whose checks find no difference can skip the rest. A named statement is entered on a
 * stack of its thread, which stops recursion and runaway growth, and gets its header once it has
 * written something.
 */
#include "schema/engine/statementtemplate.h"

#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "rtl/text/textappend.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/templatevariable.h"
#include "schema/model/core/compareitem.h"

#include <QStringList>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// A '>' is not among them: outside a variable it is plain text, so "a > b" needs no backslash.
bool EndsExpression(QChar C)
{
    return C == u']' || C == u'|' || C == u'}';
}

// A value variable that reads a property of the node's object.
bool ReadsProperty(const TTemplateVariable &Variable)
{
    return Variable.Word == TTemplateWord::None || Variable.Word == TTemplateWord::FieldType;
}

// A word that writes a fixed text and looks at nothing.
bool IsTextWord(TTemplateWord Word)
{
    return Word == TTemplateWord::Go || Word == TTemplateWord::LineBreak ||
           Word == TTemplateWord::Term || Word == TTemplateWord::Tab;
}

// The named expansions under way on this thread, innermost last: a statement
// that is expanded again for the same node would never end.
struct TExpansion
{
    // The statement's own name, which outlives the expansion.
    const QString *Name = nullptr;
    const TCompareItem *Node = nullptr;
    // For the outermost expansion of its node: the expansions of that node
    // made beneath it so far.
    int NodeExpansions = 0;
};
// Includes nest no deeper than MaxTemplateIncludeDepth: the expansions fit
// in a fixed array, which needs no set-up on first use from a thread.
struct TActiveExpansions
{
    std::array<TExpansion, MaxTemplateIncludeDepth> Items;
    size_t Count = 0;
};
thread_local TActiveExpansions ActiveExpansions;

// Holds one place on the stack while a statement is expanded. Guards must end in the reverse order
// of their making, as local variables do, because the destructor just drops the last entry.
class TExpansionGuard
{
public:
    TExpansionGuard(const QString &Name, const TCompareItem *Node) : FActive(ActiveExpansions)
    {
        // The limits are tested before the entry is added: a constructor that throws runs no
        // destructor, so Count must still be as it was.
        if (FActive.Count >= FActive.Items.size())
            throw EDatabaseError(STemplateIncludesTooDeep.arg(Name).arg(MaxTemplateIncludeDepth));
        TExpansion *outermost = nullptr;
        // Only entries of the same node matter: a statement may be expanded beneath itself for
        // another node.
        for (size_t i = 0; i < FActive.Count; ++i) {
            TExpansion &active = FActive.Items[i];
            if (active.Node != Node)
                continue;
            if (!outermost)
                outermost = &active;
            // Names of another length differ, whatever their case.
            if (active.Name == &Name ||
                (active.Name->size() == Name.size() && SameText(*active.Name, Name))) {
                QStringList chain;
                for (size_t j = i; j < FActive.Count; ++j)
                    chain.append(*FActive.Items[j].Name);
                chain.append(Name);
                throw EDatabaseError(STemplateRecursion.arg(chain.join(QStringLiteral(" -> "))));
            }
        }
        // Without recursion the work can still multiply: if a includes b twice and b includes c
        // twice, 2 + 4 = 6 expansions are counted on a's entry. The count does not fall when an
        // inner expansion ends.
        if (outermost && ++outermost->NodeExpansions > MaxTemplateExpansionsPerNode)
            throw EDatabaseError(
                STemplateTooLarge.arg(*outermost->Name).arg(MaxTemplateExpansionsPerNode));
        FActive.Items[FActive.Count++] = {&Name, Node};
    }
    ~TExpansionGuard() { --FActive.Count; }
    TExpansionGuard(const TExpansionGuard &) = delete;
    TExpansionGuard &operator=(const TExpansionGuard &) = delete;

private:
    // This thread's expansions, looked up once.
    TActiveExpansions &FActive;
};

// Raised by the parser when groups nest too deeply; the constructor names
// the statement.
struct TNestedTooDeeply
{
};

} // namespace

TFmtExpression::TFmtExpression(const QString &Template, const QString &Name) : FName(Name)
{
    // Trimming comes before the look for '~', so " ~a" is untracked. Nested expressions are not
    // trimmed: in "[ ~a]" the '~' is plain text.
    const QString text = Trim(Template);
    qsizetype pos = 0;
    try {
        Parse(text, pos, 0);
    } catch (const TNestedTooDeeply &) {
        throw EDatabaseError(STemplateTooDeep.arg(Name).arg(MaxTemplateNesting));
    }
}

TFmtExpression::~TFmtExpression() = default;

// Reads one expression from Pos on, leaves Pos behind the character that ended it and returns that
// character, or a null QChar at the end of the text. Depth is 0 for the whole template and one
// more for each group or alternative inside.
QChar TFmtExpression::Parse(const QString &Text, qsizetype &Pos, int Depth)
{
    if (Depth > MaxTemplateNesting)
        throw TNestedTooDeeply();
    // An untracked expression still writes its text when something in it differs, but hides that
    // difference from the expression around it.
    if (Pos < Text.size() && Text.at(Pos) == u'~') {
        FUntracked = true;
        ++Pos;
    }
    QString literal;
    // Plain characters gather into one operand, which must be stored before the next operand of
    // another kind, or the text would end up behind it.
    auto flush = [&] {
        if (!literal.isEmpty())
            FOperands.push_back(
                {TFmtOperandKind::Literal, std::exchange(literal, {}), nullptr, nullptr});
    };
    auto sub = [&] {
        auto expression = std::unique_ptr<TFmtExpression>(new TFmtExpression);
        const QChar end = expression->Parse(Text, Pos, Depth + 1);
        return std::pair(std::move(expression), end);
    };
    while (Pos < Text.size()) {
        const QChar c = Text.at(Pos++);
        if (c == u'\\') {
            if (Pos < Text.size())
                literal += Text.at(Pos++);
        } else if (c == u'<') {
            flush();
            // Within a name only '>' and the backslash are special, so brackets and bars belong to
            // it. A name without '>' runs to the end of the text.
            QString name;
            while (Pos < Text.size()) {
                const QChar v = Text.at(Pos++);
                if (v == u'>')
                    break;
                if (v != u'\\')
                    name += v;
                else if (Pos < Text.size())
                    name += Text.at(Pos++);
            }
            auto variable = std::make_unique<const TTemplateVariable>(name);
            FOperands.push_back({TFmtOperandKind::Variable, name, std::move(variable), nullptr});
        } else if (c == u'[') {
            flush();
            FOperands.push_back({TFmtOperandKind::Group, QString(), nullptr, sub().first});
        } else if (c == u'{') {
            flush();
            auto container = std::unique_ptr<TFmtExpression>(new TFmtExpression);
            QChar end;
            // A bar or a bare ']' ends one alternative and starts the next; '}' or the end of the
            // text ends them all.
            do {
                auto [alternative, ended] = sub();
                container->FOperands.push_back(
                    {TFmtOperandKind::Group, QString(), nullptr, std::move(alternative)});
                end = ended;
            } while (end == u'|' || end == u']');
            // Parse classifies only what it reads itself. The container is filled here, and the
            // expression around it will read its FValuesOnly.
            container->Classify();
            FOperands.push_back(
                {TFmtOperandKind::Alternatives, QString(), nullptr, std::move(container)});
        } else if (EndsExpression(c)) {
            flush();
            Classify();
            return c;
        } else {
            literal += c;
        }
    }
    flush();
    Classify();
    return QChar();
}

void TFmtExpression::Classify()
{
    FValuesOnly = std::all_of(FOperands.begin(), FOperands.end(), [](const TFmtOperand &Operand) {
        switch (Operand.Kind) {
        case TFmtOperandKind::Literal:
            return true;
        case TFmtOperandKind::Variable:
            return Operand.Variable->Kind == TTemplateVariableKind::Value;
        case TFmtOperandKind::Group:
        case TFmtOperandKind::Alternatives:
            return Operand.Sub->FValuesOnly;
        }
        return false;
    });
    bool anyCheck = false;
    bool checksWrite = false;
    bool readsMore = false;
    bool onlyChecksAndText = true;
    for (TFmtOperand &operand : FOperands) {
        operand.Check = IsCheck(operand);
        if (operand.Check) {
            const TTemplateVariable &variable = *operand.Variable;
            anyCheck = true;
            checksWrite = checksWrite || (variable.Kind == TTemplateVariableKind::Value &&
                                          !variable.HasCondition && !variable.Silent);
        } else if (WritesTextOnly(operand)) {
            readsMore = readsMore || operand.Kind != TFmtOperandKind::Literal;
        } else {
            onlyChecksAndText = false;
        }
    }
    // Checks go first only where that can pay: either they write nothing that must be moved into
    // place later, or there is more than literals to skip when they find no difference.
    FChecksFirst = anyCheck && onlyChecksAndText && (!checksWrite || readsMore);
}

// A check is a variable that may find a difference. A value word that is neither a check nor mere
// text keeps its whole expression in plain order.
bool TFmtExpression::IsCheck(const TFmtOperand &Operand)
{
    if (Operand.Kind != TFmtOperandKind::Variable)
        return false;
    const TTemplateVariable &variable = *Operand.Variable;
    switch (variable.Kind) {
    case TTemplateVariableKind::Change:
        return true;
    case TTemplateVariableKind::Value:
        return variable.HasCondition || (!variable.Untracked && ReadsProperty(variable));
    default:
        return false;
    }
}

// Accepts what can wait until after the checks because it leaves the flag alone. An untracked
// group does so too: EvaluateInto ends it with the flag true, and EvaluateNested then brings back
// the earlier state.
bool TFmtExpression::WritesTextOnly(const TFmtOperand &Operand)
{
    switch (Operand.Kind) {
    case TFmtOperandKind::Literal:
        return true;
    case TFmtOperandKind::Variable: {
        const TTemplateVariable &variable = *Operand.Variable;
        return variable.Kind == TTemplateVariableKind::Value && !variable.HasCondition &&
               ((variable.Untracked && ReadsProperty(variable)) || IsTextWord(variable.Word));
    }
    case TFmtOperandKind::Group:
        return Operand.Sub->FUntracked && Operand.Sub->FValuesOnly;
    case TFmtOperandKind::Alternatives:
        break;
    }
    return false;
}

inline void TFmtExpression::EvaluateOperand(const TFmtOperand &Operand, TCompareItem *Node,
                                            const TTemplateAppender &Appender, QString &Out) const
{
    switch (Operand.Kind) {
    case TFmtOperandKind::Literal:
        AppendText(Out, Operand.Text);
        break;
    case TFmtOperandKind::Variable:
        Appender(Node, *Operand.Variable, Out);
        break;
    case TFmtOperandKind::Group:
    case TFmtOperandKind::Alternatives:
        EvaluateNested(Operand, Node, Appender, Out);
        break;
    }
}

// The flag starts at true whatever it was, so callers save and combine it themselves. Literals
// alone cannot clear it: "[abc]" writes nothing.
void TFmtExpression::EvaluateInto(TCompareItem *Node, const TTemplateAppender &Appender,
                                  QString &Out) const
{
    const qsizetype start = Out.size();
    Node->SetEqual(true);
    if (FChecksFirst) {
        EvaluateChecksFirst(Node, Appender, Out);
    } else {
        for (const TFmtOperand &operand : FOperands)
            EvaluateOperand(operand, Node, Appender, Out);
    }
    if (Node->Equal())
        TruncateText(Out, start);
    // This must follow the truncation above; set earlier, the flag would take back the text of
    // every untracked expression.
    if (FUntracked)
        Node->SetEqual(true);
}

void TFmtExpression::EvaluateChecksFirst(TCompareItem *Node, const TTemplateAppender &Appender,
                                         QString &Out) const
{
    // The checks write their texts one after the other from start on.
    const qsizetype start = Out.size();
    // Positions, not views, are kept, since Out may move its buffer as it grows.
    QVarLengthArray<qsizetype, 8> ends;
    for (const TFmtOperand &operand : FOperands)
        if (operand.Check) {
            Appender(Node, *operand.Variable, Out);
            ends.append(Out.size());
        }
    // EvaluateInto takes back what the checks wrote.
    if (Node->Equal())
        return;
    // The second pass builds the text in template order behind the checks' texts. With start 0 and
    // checks writing "a" and "bc" around a literal "x", Out holds "abc" with ends 1 and 3, grows
    // to "abcaxbc", and loses its first 3 characters to become "axbc".
    const qsizetype checked = Out.size();
    qsizetype from = start;
    const qsizetype *end = ends.cbegin();
    for (const TFmtOperand &operand : FOperands) {
        if (!operand.Check) {
            EvaluateOperand(operand, Node, Appender, Out);
            continue;
        }
        AppendText(Out, QStringView(Out).sliced(from, *end - from));
        from = *end++;
    }
    if (checked > start)
        Out.remove(start, checked - start);
}

void TFmtExpression::EvaluateNested(const TFmtOperand &Operand, TCompareItem *Node,
                                    const TTemplateAppender &Appender, QString &Out) const
{
    switch (Operand.Kind) {
    case TFmtOperandKind::Literal:
    case TFmtOperandKind::Variable:
        break;
    case TFmtOperandKind::Group: {
        const bool saved = Node->Equal();
        Operand.Sub->EvaluateInto(Node, Appender, Out);
        // A difference found in the group or before it counts for the expression around it.
        Node->SetEqual(Node->Equal() && saved);
        break;
    }
    case TFmtOperandKind::Alternatives:
        // The first alternative that ends with a difference wins and leaves the flag false. One
        // that finds none gives back the earlier state, so that a difference found before the
        // alternatives is not lost.
        for (const TFmtOperand &alternative : Operand.Sub->FOperands) {
            const bool saved = Node->Equal();
            alternative.Sub->EvaluateInto(Node, Appender, Out);
            if (!Node->Equal())
                break;
            Node->SetEqual(saved);
        }
        break;
    }
}

void ExpandStatementInto(const TEngineStatement *Statement, TCompareItem *Node,
                         const TTemplateAppender &Appender, QString &Out)
{
    if (!Statement)
        return;
    const TEngineStatement *header = Statement->Header;
    // The guard lasts until the function returns, so the header is expanded under it as well.
    const TExpansionGuard guard(Statement->Name, Node);
    const bool saved = Node->Equal();
    const qsizetype start = Out.size();
    Statement->Expression->EvaluateInto(Node, Appender, Out);
    if (Node->Equal())
        TruncateText(Out, start);
    Node->SetEqual(Node->Equal() && saved);
    InsertTemplateHeader(header ? header->Expression.get() : nullptr, Out, start, Node, Appender);
}

void InsertTemplateHeader(const TFmtExpression *Header, QString &Out, qsizetype Start,
                          TCompareItem *Node, const TTemplateAppender &Appender)
{
    // A statement that wrote nothing gets no header.
    if (!Header || Out.size() == Start)
        return;
    // Differences found by the header decide only whether the header itself is written; the
    // statement's own result is put back.
    const bool saved = Node->Equal();
    QString header;
    Header->EvaluateInto(Node, Appender, header);
    Node->SetEqual(saved);
    Out.insert(Start, header);
}

QString StatementActionName(TStatementAction Action)
{
    switch (Action) {
    case TStatementAction::Create:
        return QStringLiteral("create");
    case TStatementAction::Alter:
        return QStringLiteral("alter");
    case TStatementAction::Drop:
        return QStringLiteral("drop");
    case TStatementAction::Add:
        return QStringLiteral("add");
    case TStatementAction::None:
        break;
    }
    return QStringLiteral("none");
}

QString StatementName(const QString &Kind, const QString &Action)
{
    return Kind + u'.' + Action;
}

QString AfterStatementName(const QString &Kind, const QString &Action)
{
    return Kind + QStringLiteral(".after.") + Action;
}

QString ImportStatementName(const QString &Kind, const QString &Action)
{
    return Kind + QStringLiteral(".import.") + Action;
}

QString TemplateHeaderName(const QString &Name)
{
    return Name + QStringLiteral(".header");
}

QString ObjectTemplateName(const QString &Kind)
{
    return Kind + QStringLiteral(".template");
}

QString DataTypeStatementName(const QString &SQLType)
{
    return QStringLiteral("datatype.") + SQLType;
}

QString KindOfStatementToken(const QString &Token)
{
    // The cut is at the last dot: "view.after.create" gives "view.after", and a token without a
    // dot is returned whole.
    const qsizetype dot = Token.lastIndexOf(u'.');
    return dot < 0 ? Token : Token.left(dot);
}
