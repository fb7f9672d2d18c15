// Matching templates against the script: literal text, optional groups,
// alternatives, candidate lists and the variables that are no property
// values (those are read in ddlvalues.cpp).
#include "rtl/objects/typinfo.h"
#include "rtl/text/sysutils.h"
#include "schema/ddl/ddlparserimpl.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/statementtemplate.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaroutines.h"
#include "schema/model/objects/domain.h"
#include "schema/model/objects/fielddefinition.h"

#include <algorithm>

namespace {

// Variables that the generator writes and that stand for nothing in a script:
// silent ones, change marks, and the words of layout and of alters.
bool IsIgnoredVariable(const TTemplateVariable &Variable)
{
    if (Variable.Silent || Variable.Kind == TTemplateVariableKind::Change)
        return true;
    if (Variable.Kind != TTemplateVariableKind::Value)
        return false;
    switch (Variable.Word) {
    case TTemplateWord::LineBreak:
    case TTemplateWord::Term:
    case TTemplateWord::Tab:
    case TTemplateWord::MarkCreate:
    case TTemplateWord::MarkAlter:
    case TTemplateWord::MarkDrop:
    case TTemplateWord::BeforeAlter:
    case TTemplateWord::AlterFailed:
    case TTemplateWord::AlterSucceed:
    case TTemplateWord::AfterAlter:
        return true;
    default:
        return Variable.Name.isEmpty() && !Variable.HasCondition;
    }
}

// Array dimensions in the form the catalogs give them: "[4]", "[3, 0:2]",
// with a lower bound of 1 left out and one blank after each comma.
QString ArrayDimensions(const QString &Text)
{
    QString result;
    for (const QString &group : Text.split(u'[', Qt::SkipEmptyParts)) {
        QStringList bounds;
        for (QString bound : group.section(u']', 0, 0).split(u',')) {
            bound.remove(u' ');
            if (bound.startsWith(QLatin1String("1:")))
                bound.remove(0, 2);
            bounds.append(bound);
        }
        result += u'[' + bounds.join(QLatin1String(", ")) + u']';
    }
    return result;
}

} // namespace

bool TDDLParser::IsOptionalTemplate(const TFmtExpression *Expr)
{
    bool lists = true;
    bool groups = true;
    for (const TFmtOperand &operand : Expr->Operands()) {
        if (operand.Kind == TFmtOperandKind::Literal && Literal(operand.Text).Words.isEmpty())
            continue;
        lists = lists && operand.Kind == TFmtOperandKind::Variable &&
                operand.Variable->Kind == TTemplateVariableKind::TemplateList;
        groups = groups && operand.Kind == TFmtOperandKind::Group;
    }
    return lists || groups;
}

const TFmtExpression *TDDLParser::FindStatement(const QString &Name) const
{
    return FStatements.value(DDLUpper(Trim(Name)));
}

void TDDLParser::Push(const TFmtExpression *Expr)
{
    // The same template again at the same place would never end. The stack
    // holds the templates in the order of the places they began at: those
    // that began here are at its top.
    for (auto entry = FStack.rbegin(); entry != FStack.rend() && entry->Mark == FLookAhead.Start;
         ++entry) {
        if (entry->Expr != Expr)
            continue;
        QStringList chain;
        for (const TStackEntry &item : FStack)
            chain.append(TemplateLabel(item.Expr));
        chain.append(TemplateLabel(Expr));
        throw EDDLParserError(STemplateRecursion.arg(chain.join(QStringLiteral(" -> "))));
    }
    FStack.push_back({Expr, FLookAhead.Start});
}

const TDDLParser::TTemplateParts &TDDLParser::TemplateParts(const TFmtExpression *Expr)
{
    return Cached(FTemplateParts, Expr, [&] {
        TTemplateParts parts;
        if (!Expr->Name().isEmpty())
            parts.Statement = KindOfStatement(Expr->Name());
        for (const TFmtOperand &operand : Expr->Operands()) {
            const TDDLLiteral *literal =
                operand.Kind == TFmtOperandKind::Literal ? &Literal(operand.Text) : nullptr;
            parts.Literals.push_back(literal);
            parts.PassedOver.push_back(literal ? literal->Words.isEmpty()
                                               : operand.Kind == TFmtOperandKind::Variable &&
                                                     IsIgnoredVariable(*operand.Variable));
        }
        return parts;
    });
}

void TDDLParser::ApplyStatementName(const TStatementKind &Statement, TDDLObjectKind &Kind,
                                    TDDLAction &Action)
{
    if (Statement.HasKind)
        Kind = Statement.Kind;
    if (Statement.HasAction)
        Action = Statement.Action;
}

// Kind and action of a statement name: its first part names the kind, its
// last part the verb; "define" sets the kind only, and any other verb, or a
// name without a known kind, sets nothing.
TDDLParser::TStatementKind TDDLParser::KindOfStatement(const QString &Name) const
{
    TStatementKind result;
    TDDLObjectKind kind;
    if (!DDLObjectKindOfName(Name.section(u'.', 0, 0), FProfile.CustomObjects(), kind))
        return result;
    const QString verb = Name.section(u'.', -1);
    auto is = [&](const char *Word) {
        return verb.compare(QLatin1String(Word), Qt::CaseInsensitive) == 0;
    };
    if (is("create") || is("add"))
        result = {true, kind, true, TDDLAction::Create};
    else if (is("alter"))
        result = {true, kind, true, TDDLAction::Alter};
    else if (is("drop"))
        result = {true, kind, true, TDDLAction::Drop};
    else if (is("define"))
        result = {true, kind, false, TDDLAction::Create};
    return result;
}

TDDLMatch TDDLParser::MatchTemplate(const TDDLMatchCall &Call)
{
    Push(Call.Expr);
    TDDLMatchState state{Call.Expr, Call.Kind, Call.Action, Call.Object};
    const TTemplateParts &parts = TemplateParts(Call.Expr);
    ApplyStatementName(parts.Statement, state.Kind, state.Action);
    const std::vector<TFmtOperand> &operands = Call.Expr->Operands();
    for (size_t i = 0; i < operands.size(); ++i) {
        if (parts.PassedOver[i])
            continue;
        const TFmtOperand &operand = operands[i];
        TDDLStep step = TDDLStep::Go;
        switch (operand.Kind) {
        case TFmtOperandKind::Literal:
            step = MatchLiteral(*parts.Literals[i], state);
            break;
        case TFmtOperandKind::Group:
            step = MatchGroup(operand, state);
            break;
        case TFmtOperandKind::Alternatives:
            step = MatchAlternatives(operand, state);
            break;
        case TFmtOperandKind::Variable:
            step = MatchVariable(*operand.Variable, state);
            break;
        }
        if (step == TDDLStep::Go)
            continue;
        // A template that fails after something of it matched is a syntax
        // error; one that matched nothing, or stops, does not match. The
        // stack stays as it is for the error's message: the candidates that
        // take the error back go back to their own.
        if (step == TDDLStep::Error || (step == TDDLStep::Fail && state.Result))
            return TDDLMatch::SyntaxError;
        Pop();
        return TDDLMatch::None;
    }
    Pop();
    if (state.Result && Call.Count)
        *Call.Count = state.Count;
    return state.Result ? TDDLMatch::Matched : TDDLMatch::None;
}

// The candidates are tried in order; the first that matches wins. One that
// fails on the way gives way to the next: the reading goes back to where it
// began, the objects it made are deleted again, and its error is kept in
// case none matches.
int TDDLParser::MatchCandidates(TDDLCandidateSpan List, TDDLObjectKind Kind, TDDLAction Action,
                                QPointer<TSchemaCollectionItem> *Object, QString *Error)
{
    const TDDLCaughtError captured = FCapturedError;
    std::optional<TCandidateError> first;
    auto keep = [&](const TDDLCaughtError &Caught, const TDDLCaughtError &Within) {
        if (Error && !first)
            first = TCandidateError{Caught, Within, FStack};
        if (FCapturedError.IsEmpty())
            FCapturedError = Caught;
    };
    for (size_t i = 0; i < List.size(); ++i) {
        if (FailsAtStart(List[i], Action))
            continue;
        const TDDLSavedState start = SaveState();
        TDDLMatchCall call;
        call.Expr = List[i];
        call.Kind = Kind;
        call.Action = Action;
        call.Object = Object;
        try {
            const TDDLMatch match = MatchTemplate(call);
            if (match == TDDLMatch::Matched) {
                // Most often no error was caught: nothing to put back then.
                if (!captured.IsEmpty() || !FCapturedError.IsEmpty())
                    FCapturedError = captured;
                return int(i);
            }
            if (match == TDDLMatch::SyntaxError) {
                keep({QString(), FLookAhead.Start, FLookAhead.Text}, FCapturedError);
                RestoreState(start);
            } else if (FLookAhead.Start != start.LookAhead.Start ||
                       FLookAhead.Text != start.LookAhead.Text) {
                RestoreState(start);
            }
        } catch (const EDDLSyntaxError &error) {
            keep({error.Message(), -1, QString()}, {});
            RestoreState(start);
        }
    }
    if (first) {
        *Error = CaughtErrorText(first->Error);
        if (!first->Within.IsEmpty())
            *Error += QStringLiteral(" (") + CaughtErrorText(first->Within) + u')';
        *Error += StackText(first->Stack);
    }
    return -1;
}

// The literal texts that a template can begin with, when it reads and
// assigns nothing before one of them: empty literals and variables that stand
// for nothing in a script are passed over; an optional group, and a list of
// children or of templates, add the texts that they (or each of their
// templates) begin with and are passed over; alternatives add the texts that
// each begins with and end the search. A template that reaches its end so
// has matched nothing, and does not match. None when anything else can come
// before a first text. Action is the action that the template is matched
// with.
const std::optional<TDDLFirstLiterals> &TDDLParser::FirstLiterals(const TFmtExpression *Expr,
                                                                  TDDLAction Action)
{
    static const std::optional<TDDLFirstLiterals> unknown;
    auto &cache = FFirstLiterals[int(Action)];
    if (const auto *found = cache.Find(Expr))
        return *found;
    // A template met again on the way to its first texts (through lists of
    // templates that name one another) tells nothing.
    if (std::find(FFirstLiteralsInProgress.begin(), FFirstLiteralsInProgress.end(), Expr) !=
        FFirstLiteralsInProgress.end())
        return unknown;
    FFirstLiteralsInProgress.push_back(Expr);
    TDDLObjectKind kind = TDDLObjectKind::None;
    TDDLAction action = Action;
    ApplyStatementName(TemplateParts(Expr).Statement, kind, action);
    std::optional<TDDLFirstLiterals> first = TDDLFirstLiterals();
    auto add = [&](const TFmtExpression *Part) {
        const std::optional<TDDLFirstLiterals> &inner = FirstLiterals(Part, action);
        if (!inner)
            return false;
        first->Literals.insert(first->Literals.end(), inner->Literals.begin(),
                               inner->Literals.end());
        first->Parts.push_back(Part);
        first->Parts.insert(first->Parts.end(), inner->Parts.begin(), inner->Parts.end());
        return true;
    };
    auto addAll = [&](const TDDLCandidates &Parts) {
        return std::all_of(Parts.begin(), Parts.end(), add);
    };
    bool complete = false;
    for (const TFmtOperand &operand : Expr->Operands()) {
        bool known = true;
        switch (operand.Kind) {
        case TFmtOperandKind::Variable: {
            const TTemplateVariable &variable = *operand.Variable;
            if (IsIgnoredVariable(variable))
                break;
            if (variable.Kind == TTemplateVariableKind::ChildList)
                known = addAll(ChildCandidates(variable, action));
            else if (variable.Kind == TTemplateVariableKind::TemplateList)
                known = addAll(TemplateListItems(variable));
            else
                known = false;
            break;
        }
        case TFmtOperandKind::Literal:
            if (const TDDLLiteral &literal = Literal(operand.Text); !literal.Words.isEmpty()) {
                first->Literals.push_back(&literal);
                complete = true;
            }
            break;
        case TFmtOperandKind::Group:
            known = add(operand.Sub.get());
            break;
        case TFmtOperandKind::Alternatives:
            known = addAll(Alternatives(operand));
            complete = !Alternatives(operand).empty();
            break;
        }
        if (!known) {
            first.reset();
            break;
        }
        if (complete)
            break;
    }
    FFirstLiteralsInProgress.pop_back();
    if (first)
        first->NoteLeads();
    return cache.Insert(Expr, std::move(first));
}

void TDDLFirstLiterals::NoteLeads()
{
    auto note = [](quint64 *Bits, char16_t Char) { Bits[Char >> 6] |= quint64(1) << (Char & 63); };
    for (const TDDLLiteral *literal : Literals) {
        const char16_t trimmedLead = literal->Trimmed.front().unicode();
        if (trimmedLead < 128) {
            note(TrimmedLeads, trimmedLead);
            if (trimmedLead >= u'a' && trimmedLead <= u'z')
                note(TrimmedLeads, trimmedLead - (u'a' - u'A'));
            else if (trimmedLead >= u'A' && trimmedLead <= u'Z')
                note(TrimmedLeads, trimmedLead + (u'a' - u'A'));
        } else {
            OtherTrimmedLead = true;
        }
        const QString &word = literal->Words.front();
        const char16_t lead = word.front().unicode();
        if (lead < 128)
            note(Leads, lead);
        else
            OtherLead = true;
        Number =
            Number || std::all_of(word.cbegin(), word.cend(), [](QChar c) { return c.isDigit(); });
    }
}

// A template none of whose first literal texts begins at the look-ahead
// fails there having read nothing and made nothing, so trying it would
// change nothing. Not so when one of them is the list separator just read
// (it is passed over), or when the template or a part of it on the way to
// them is being matched at this very place already (trying it raises the
// recursion error).
bool TDDLParser::FailsAtStart(const TFmtExpression *Expr, TDDLAction Action)
{
    const std::optional<TDDLFirstLiterals> &first = FirstLiterals(Expr, Action);
    return first && FailsAtStart(*first, Expr);
}

bool TDDLParser::IsListSeparator(const TDDLLiteral &Literal) const
{
    return !FListSeparator.isEmpty() && Literal.Trimmed.size() == FListSeparator.size() &&
           AnsiSameText(Literal.Trimmed, FListSeparator);
}

bool TDDLParser::FailsAtStart(const TDDLFirstLiterals &First, const TFmtExpression *Expr) const
{
    const TDDLLookAhead &look = FLookAhead;
    const QChar lead = look.Special && !look.Upper.isEmpty() ? look.Upper.front() : QChar();
    // Most look-aheads begin with none of the words: the words need not be
    // gone through then.
    const bool mayBegin = look.Special ? First.MayLead(lead) : First.Number;
    const bool separator = !FListSeparator.isEmpty() && First.MayBeTrimmed(FListSeparator.front());
    if (mayBegin || separator) {
        for (const TDDLLiteral *literal : First.Literals) {
            const QString &word = literal->Words.front();
            const bool differs = look.Special && word.front() != lead;
            if (!differs && StartsWithWord(word))
                return false;
            if (IsListSeparator(*literal))
                return false;
        }
    }
    // The stack holds the templates in the order of the places they began
    // at: those that began here are at its top.
    for (auto entry = FStack.rbegin(); entry != FStack.rend() && entry->Mark == look.Start;
         ++entry) {
        if (entry->Expr == Expr ||
            std::find(First.Parts.begin(), First.Parts.end(), entry->Expr) != First.Parts.end())
            return false;
    }
    return true;
}

// What the templates of a list can begin with, all together: when none of
// them can begin at the look-ahead, the list need not be gone through.
const std::optional<TDDLFirstLiterals> &
TDDLParser::ListFirstLiterals(const TTemplateVariable &Variable, const TDDLCandidates &List,
                              TDDLAction Action)
{
    return Cached(FListFirstLiterals[int(Action)], &Variable, [&] {
        std::optional<TDDLFirstLiterals> all = TDDLFirstLiterals();
        for (const TFmtExpression *expr : List) {
            const std::optional<TDDLFirstLiterals> &first = FirstLiterals(expr, Action);
            if (!first)
                return std::optional<TDDLFirstLiterals>();
            all->Literals.insert(all->Literals.end(), first->Literals.begin(),
                                 first->Literals.end());
            all->Parts.push_back(expr);
            all->Parts.insert(all->Parts.end(), first->Parts.begin(), first->Parts.end());
        }
        all->NoteLeads();
        return all;
    });
}

bool TDDLParser::ListFailsAtStart(const TTemplateVariable &Variable, const TDDLCandidates &List,
                                  TDDLAction Action)
{
    const std::optional<TDDLFirstLiterals> &first = ListFirstLiterals(Variable, List, Action);
    return first && FailsAtStart(*first, nullptr);
}

// A literal text with words (others are passed over, see TemplateParts).
TDDLStep TDDLParser::MatchLiteral(const TDDLLiteral &Literal, TDDLMatchState &T)
{
    const QStringList &words = Literal.Words;
    if (IsListSeparator(Literal)) {
        FListSeparator.clear();
        return TDDLStep::Go;
    }
    const qsizetype matched = MatchWords(words);
    if (matched > 0) {
        // A text that matched in part has consumed input all the same.
        T.Result = true;
        T.Count += 1;
        FListSeparator.clear();
    }
    return matched == words.size() ? TDDLStep::Go : TDDLStep::Fail;
}

TDDLStep TDDLParser::MatchGroup(const TFmtOperand &Operand, TDDLMatchState &T)
{
    TDDLMatchCall call;
    call.Expr = Operand.Sub.get();
    call.Kind = T.Kind;
    call.Action = T.Action;
    call.Object = T.Object;
    switch (MatchTemplate(call)) {
    case TDDLMatch::Matched:
        T.Result = true;
        T.Count += 2;
        return TDDLStep::Go;
    case TDDLMatch::SyntaxError:
        return TDDLStep::Error;
    case TDDLMatch::None:
        break;
    }
    return TDDLStep::Go;
}

const TDDLCandidates &TDDLParser::Alternatives(const TFmtOperand &Operand)
{
    return Cached(FAlternatives, &Operand, [&] {
        TDDLCandidates list;
        for (const TFmtOperand &alternative : Operand.Sub->Operands())
            list.push_back(alternative.Sub.get());
        return list;
    });
}

// When an error is raised while the alternatives are tried, the reading goes
// back to where they began and only the last alternative is tried again; the
// first such error is kept for the syntax error that may follow.
TDDLStep TDDLParser::MatchAlternatives(const TFmtOperand &Operand, TDDLMatchState &T)
{
    const TDDLCandidates &list = Alternatives(Operand);
    if (list.empty())
        return TDDLStep::Go;
    const TDDLSavedState saved = SaveState();
    try {
        if (MatchCandidates(list, T.Kind, T.Action, T.Object) < 0)
            return TDDLStep::Fail;
    } catch (const Exception &error) {
        if (FCapturedError.IsEmpty())
            FCapturedError = {ErrorCore(error), -1, QString()};
        RestoreState(saved);
        TDDLMatchCall call;
        call.Expr = list.back();
        call.Kind = T.Kind;
        call.Action = T.Action;
        call.Object = T.Object;
        const TDDLMatch match = MatchTemplate(call);
        if (match != TDDLMatch::Matched)
            return match == TDDLMatch::SyntaxError ? TDDLStep::Error : TDDLStep::Go;
    }
    T.Result = true;
    T.Count += 2;
    return TDDLStep::Go;
}

// A variable that stands for something in a script (others are passed over,
// see TemplateParts).
TDDLStep TDDLParser::MatchVariable(const TTemplateVariable &Variable, TDDLMatchState &T)
{
    switch (Variable.Kind) {
    case TTemplateVariableKind::Include:
        return MatchInclude(Variable, T);
    case TTemplateVariableKind::TemplateList:
        return MatchTemplateList(Variable, T);
    case TTemplateVariableKind::ChildList:
        return MatchChildList(Variable, T);
    default:
        break;
    }
    if (Variable.HasCondition)
        return Variable.Negated ? TDDLStep::Go : MatchConstant(Variable, T);
    switch (Variable.Word) {
    case TTemplateWord::DataType:
        return MatchDataType(T);
    case TTemplateWord::FieldType:
        return MatchFieldType(T);
    case TTemplateWord::Replace:
        FState.Redefinition = TDDLRedefinition::Replace;
        return TDDLStep::Go;
    case TTemplateWord::Recreate:
        FState.Redefinition = TDDLRedefinition::Recreate;
        return TDDLStep::Go;
    case TTemplateWord::Dummy:
        if (!FLookAhead.Special) {
            ReadLookAhead();
            T.Result = true;
        }
        return TDDLStep::Go;
    case TTemplateWord::Go:
        if (FLookAhead.Delimiter) {
            ReadNextStatement();
            T.Result = true;
        } else if (T.Result && FLookAhead.Word) {
            // The statement goes on with words where its template ends: what
            // they say (PARTITION BY, WITH options) is not read, so neither
            // is the statement.
            return TDDLStep::Fail;
        }
        return TDDLStep::Go;
    default:
        return MatchPropertyValue(Variable, T);
    }
}

TDDLStep TDDLParser::MatchInclude(const TTemplateVariable &Variable, TDDLMatchState &T)
{
    const TFmtExpression *included =
        Cached(FIncludes, &Variable, [&] { return FindStatement(Variable.Name); });
    if (!included || included->Operands().empty())
        return TDDLStep::Go;
    TDDLMatchCall call;
    call.Expr = included;
    call.Kind = T.Kind;
    call.Action = T.Action;
    call.Object = T.Object;
    // The included template counts as if it were written in place.
    int count = 0;
    call.Count = &count;
    switch (MatchTemplate(call)) {
    case TDDLMatch::Matched:
        T.Result = true;
        T.Count += count;
        return TDDLStep::Go;
    case TDDLMatch::SyntaxError:
        return TDDLStep::Error;
    case TDDLMatch::None:
        break;
    }
    return IsOptionalTemplate(included) ? TDDLStep::Go : TDDLStep::Fail;
}

template <class MatchItem>
bool TDDLParser::RepeatList(const QString &Separator, const MatchItem &Item)
{
    const TDDLLiteral &separator = Literal(Separator);
    const QStringList &separatorWords = separator.Words;
    bool matched = false;
    for (;;) {
        const qint64 mark = FLookAhead.Start;
        if (!Item())
            break;
        matched = true;
        if (!separatorWords.isEmpty()) {
            if (MatchWords(separatorWords) < separatorWords.size())
                break;
            FListSeparator = separator.Trimmed;
        }
        // An item that consumed nothing would match again forever.
        if (FLookAhead.Start == mark)
            break;
    }
    return matched;
}

const TDDLCandidates &TDDLParser::TemplateListItems(const TTemplateVariable &Variable)
{
    return Cached(FTemplateLists, &Variable, [&] {
        TDDLCandidates items;
        for (const QString &name : Variable.Items)
            if (const TFmtExpression *statement = FindStatement(name))
                items.push_back(statement);
        return items;
    });
}

TDDLStep TDDLParser::MatchTemplateList(const TTemplateVariable &Variable, TDDLMatchState &T)
{
    // Each template of the list matches once at most.
    const TDDLCandidates &items = TemplateListItems(Variable);
    // The templates not matched yet: the whole list until one matches.
    TDDLCandidateList rest;
    TDDLCandidateSpan list(items);
    const bool matched = RepeatList(Variable.Separator, [&] {
        // What none of the list can begin with, none of the rest can.
        if (ListFailsAtStart(Variable, items, T.Action))
            return false;
        const int winner = MatchCandidates(list, T.Kind, T.Action, T.Object);
        if (winner < 0)
            return false;
        if (rest.empty() && list.data() == items.data())
            rest.append(items.data(), qsizetype(items.size()));
        rest.erase(rest.begin() + winner);
        list = TDDLCandidateSpan(rest.data(), size_t(rest.size()));
        return true;
    });
    if (matched) {
        T.Result = true;
        T.Count += 2;
    }
    return TDDLStep::Go;
}

const TDDLCandidates &TDDLParser::ChildCandidates(const TTemplateVariable &Variable,
                                                  TDDLAction Action)
{
    return Cached(FChildLists[int(Action)], &Variable, [&] {
        QStringList actions;
        if (Action == TDDLAction::Create)
            actions = {QStringLiteral("create")};
        else if (Action == TDDLAction::Drop)
            actions = {QStringLiteral("drop")};
        else
            actions = {QStringLiteral("add"), QStringLiteral("alter"), QStringLiteral("drop")};
        TDDLCandidates list;
        for (const QString &kind : Variable.Items)
            for (const QString &action : actions)
                if (const TFmtExpression *statement = FindStatement(StatementName(kind, action)))
                    list.push_back(statement);
        return list;
    });
}

TDDLStep TDDLParser::MatchChildList(const TTemplateVariable &Variable, TDDLMatchState &T)
{
    const TDDLCandidates &list = ChildCandidates(Variable, T.Action);
    const bool matched = RepeatList(Variable.Separator, [&] {
        if (ListFailsAtStart(Variable, list, T.Action))
            return false;
        // Each child starts from the current object.
        QPointer<TSchemaCollectionItem> child = *T.Object;
        return MatchCandidates(list, T.Kind, T.Action, &child) >= 0;
    });
    if (matched) {
        T.Result = true;
        T.Count += 2;
    }
    return TDDLStep::Go;
}

TDDLStep TDDLParser::MatchConstant(const TTemplateVariable &Variable, TDDLMatchState &T)
{
    if (!T.Result) {
        const auto [line, column] = LookAheadPosition();
        throw EDDLParserError(SInvalidGrammarAssignment.arg(
            TemplateLabel(T.Expr), Variable.Text, QString::number(line), QString::number(column)));
    }
    Assign(Variable, Variable.Compared, T);
    T.Count += 2;
    return TDDLStep::Go;
}

// The name of a type of another schema than the engine's ("sales.amount", a
// domain or a type made by a script) as ParsedObjectName reads it; empty for
// a type without a schema and for the engine's own (SystemSchema:
// pg_catalog.int4).
QString TDDLParser::UserTypeName(const QString &Text) const
{
    if (!FProfile.SchemaNames())
        return QString();
    QString owner, name;
    SplitQualifiedName(Text, owner, name);
    if (owner.isEmpty() ||
        SameText(ExtractName(owner), FProfile.EngineValue(QStringLiteral("SystemSchema"))))
        return QString();
    return ParsedObjectName(FProfile, Text);
}

// A type name that has a type pattern of its own becomes a keyword. The
// pattern of the type the look-ahead names is tried first, then the
// patterns that are named after no type of the profile (the general ones);
// a pattern of another type never reads a type that is not its own. The
// type of the pattern that matched goes to the object's SQL type unless the
// pattern sets it itself.
TDDLStep TDDLParser::MatchDataType(TDDLMatchState &T)
{
    const qint64 typeStart = FLookAhead.Start;
    if (!FLookAhead.Special) {
        const QString name = ExtractName(FLookAhead.Text);
        if (FindDataType(DDLUpper(name))) {
            FLookAhead.Text = name;
            FLookAhead.Upper = DDLUpper(name);
            FLookAhead.Special = true;
            FLookAhead.Word = true;
            FLookAhead.WordStarts.clear();
            FLookAhead.WordStarts.append(FLookAhead.Start);
        }
    }
    TDDLCandidateList candidates;
    if (FLookAhead.Special && FLookAhead.Word) {
        // The longest run of the leading words that has a pattern.
        const QString &upper = FLookAhead.Upper;
        if (!upper.isEmpty() && std::find(upper.cbegin(), upper.cend(), u' ') == upper.cend()) {
            if (const TFmtExpression *own = FindDataType(FLookAhead.Upper))
                candidates.push_back(own);
        } else {
            QStringList words = FLookAhead.Upper.split(u' ', Qt::SkipEmptyParts);
            for (; !words.isEmpty() && candidates.empty(); words.removeLast())
                if (const TFmtExpression *own = FindDataType(words.join(u' ')))
                    candidates.push_back(own);
        }
    }
    candidates.append(FGeneralDataTypes.data(), qsizetype(FGeneralDataTypes.size()));
    FTypeSize.reset();
    const int winner = MatchCandidates(candidates, T.Kind, T.Action, T.Object);
    // A type that no type pattern reads fails the template.
    if (winner < 0)
        return TDDLStep::Fail;
    T.Result = true;
    T.Count += 2;
    const TFmtExpression *type = candidates[winner];
    if (const auto sqlType = FDataTypeSQLTypes.constFind(type);
        sqlType != FDataTypeSQLTypes.constEnd())
        Assign(SQLFieldTypeVariable(), *sqlType, T);
    if (FProfile.TypeNamesAsWritten())
        Assign(SQLFieldTypeVariable(), WrittenTypeName(typeStart), T);
    // Array dimensions ("text[]", "INTEGER [1:4]") belong to the type.
    QString dimensions;
    while (!FLookAhead.Special && FLookAhead.Text.startsWith(u'[')) {
        dimensions += FLookAhead.Text;
        ReadLookAhead();
    }
    if (!dimensions.isEmpty())
        Assign(SQLFieldTypeVariable(), FSQLType + ArrayDimensions(dimensions), T);
    KeepTypeSize(T);
    return TDDLStep::Go;
}

// The words of the type that begins at Start as the script writes them,
// blanks made single, without its size or dimensions.
QString TDDLParser::WrittenTypeName(qint64 Start)
{
    const QString text = FLexer->GetText(Start, FLookAhead.Start);
    const auto end = std::find_if(text.cbegin(), text.cend(),
                                  [](QChar Char) { return Char == u'(' || Char == u'['; });
    return text.left(end - text.cbegin()).simplified();
}

// The type pattern named after a type name in upper case.
const TFmtExpression *TDDLParser::FindDataType(const QString &Name) const
{
    return FDataTypes.value(Name);
}

// A data type given to a field or domain fills an empty size with the type's
// default. The field or domain gets the data type of its SQL type here, so
// that the size the script gave with the type (none: 0) is what stays. A
// field of a domain has the domain's size.
void TDDLParser::KeepTypeSize(const TDDLMatchState &T)
{
    static const TTemplateVariable size(QStringLiteral("Size"));
    TSchemaCollectionItem *object = T.Object ? T.Object->data() : nullptr;
    auto *field = qobject_cast<TFieldDefinition *>(object);
    auto *domain = field ? nullptr : qobject_cast<TDomain *>(object);
    if ((!field || !field->GetDomain().isEmpty()) && !domain)
        return;
    const TFieldTypeOfSQLType &fieldType =
        FieldTypeOfSQLType(domain ? domain->GetSQLFieldType() : field->GetSQLFieldType());
    // A name the property does not read fails as setting it by name does.
    if (!fieldType.Value)
        object->SetPropValue(QStringLiteral("DataType"), fieldType.Name);
    else if (domain)
        domain->SetDataType(*fieldType.Value);
    else
        field->SetDataType(*fieldType.Value);
    static const QString noSize = QStringLiteral("0");
    const QString &typeSize = FTypeSize ? *FTypeSize : noSize;
    // A field that its statement is about takes a plain size directly.
    const bool ownField = T.Kind == TDDLObjectKind::None || T.Kind == TDDLObjectKind::Field ||
                          T.Kind == TDDLObjectKind::ComputedField;
    if (field && ownField && AssignColumnSize(field, FState.Variable(size), typeSize)) {
        FTypeSize = typeSize;
        return;
    }
    Assign(size, typeSize, T);
}

const TDDLParser::TFieldTypeOfSQLType &TDDLParser::FieldTypeOfSQLType(const QString &SQLType)
{
    for (qsizetype i = 0; i < FRecentFieldTypeCount; ++i)
        if (FRecentFieldTypes[i].SQLType == SQLType)
            return FRecentFieldTypes[i].Type;
    auto fieldType = FFieldTypes.constFind(SQLType);
    if (fieldType == FFieldTypes.constEnd()) {
        TFieldTypeOfSQLType type{FProfile.SQLTypeToFieldType(SQLType), std::nullopt};
        static const TPropInfo *const dataType =
            GetPropInfo(&TFieldDefinition::staticMetaObject, QStringLiteral("DataType"));
        if (const qint64 value = GetEnumValue(*dataType, type.Name);
            value >= 0 && !type.Name.isEmpty())
            type.Value = DbTypes::TFieldDataType(value);
        fieldType = FFieldTypes.insert(SQLType, type);
    }
    const qsizetype kept = std::min(FRecentFieldTypeCount, qsizetype(FRecentFieldTypes.size()) - 1);
    std::move_backward(FRecentFieldTypes.begin(), FRecentFieldTypes.begin() + kept,
                       FRecentFieldTypes.begin() + kept + 1);
    FRecentFieldTypes[0] = {SQLType, *fieldType};
    FRecentFieldTypeCount = kept + 1;
    return FRecentFieldTypes[0].Type;
}

// The longest run of words from the look-ahead on (plain words and the words
// of keyword phrases alike) that names an SQL type of the profile, as the
// profile writes the type ("character varying" is VARCHAR); the words are
// passed over. Empty, with nothing passed over, when no run names one.
QString TDDLParser::ReadTypeName()
{
    QString type;
    // Where the reading goes back to: where it began, or after the words of
    // the type found last. Saved only when words are passed over from there.
    TDDLSavedState back;
    bool save = true;
    bool passed = false;
    QString words;
    while (FLookAhead.Word) {
        const QString word =
            FLookAhead.Special ? DDLFirstWord(FLookAhead.Upper) : DDLUpper(FLookAhead.Text);
        words += (words.isEmpty() ? QString() : QStringLiteral(" ")) + word;
        if (!FSQLTypePrefixes.contains(words))
            break;
        // The reading never goes back to before words that name a type.
        const auto found = FSQLTypes.constFind(words);
        const bool named = found != FSQLTypes.constEnd();
        if (save && !named)
            back = SaveState();
        save = false;
        passed = true;
        if (FLookAhead.Special)
            MatchWords({word});
        else
            ReadLookAhead();
        if (named) {
            type = *found;
            save = true;
            passed = false;
        }
    }
    if (passed)
        RestoreState(back);
    return type;
}

// The first word of the look-ahead's keywords when the engine takes it as a
// name (NonReservedWords); empty otherwise.
QString TDDLParser::NameKeyword() const
{
    const QString word = FLookAhead.Word ? DDLFirstWord(FLookAhead.Upper) : QString();
    return FNameKeywords.contains(word) ? word : QString();
}

// A name, or words that name an SQL type of the profile (see ReadTypeName).
// A name that names no type (a domain, a type the profile does not know)
// is taken as it is written.
TDDLStep TDDLParser::MatchFieldType(TDDLMatchState &T)
{
    QString type = ReadTypeName();
    if (type.isEmpty() && FLookAhead.Special) {
        // A domain read before may be named by a keyword that the engine
        // takes as a name ("CREATE DOMAIN TERM ..", "a TERM"); the keywords
        // after it stay.
        const QString word = NameKeyword();
        if (word.isEmpty() || !FSchema->GetDomains()->Find(ParsedObjectName(FProfile, word)))
            return TDDLStep::Stop;
        type = DDLFirstWord(FLookAhead.Text);
        MatchWords({word});
    } else if (type.isEmpty()) {
        type = UserTypeName(FLookAhead.Text);
        if (type.isEmpty())
            type = FSQLTypes.value(DDLUpper(ExtractName(FLookAhead.Text)),
                                   ExtractName(FLookAhead.Text));
        ReadLookAhead();
    }
    // An engine that keeps the type as written takes the words that follow
    // as part of it ("UNSIGNED BIG INT").
    if (FProfile.TypeNamesAsWritten())
        while (FLookAhead.Word && !FLookAhead.Special)
            ReadLookAhead();
    Assign(SQLFieldTypeVariable(), type, T);
    T.Result = true;
    T.Count += 2;
    return TDDLStep::Go;
}
