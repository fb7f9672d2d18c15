// Matching templates against the script: literal text, optional groups,
// alternatives, candidate lists and the variables that are no property
// values (those are read in ddlvalues.cpp).
#include "rtl/sysutils.h"
#include "schema/ddl/ddlparserimpl.h"
#include "schema/engine/engineprofile.h"
#include "schema/model/schemaroutines.h"
#include "schema/engine/statementtemplate.h"

namespace {

// Variables that the generator writes and that stand for nothing in a script.
bool IsIgnoredVariable(const QString &Name)
{
    static const QStringList ignored = {
        QStringLiteral("tab"),          QStringLiteral("br"),
        QStringLiteral("term"),         QStringLiteral("before_alter"),
        QStringLiteral("alter_failed"), QStringLiteral("alter_succeed"),
        QStringLiteral("after_alter"),  QStringLiteral("__create"),
        QStringLiteral("__alter"),      QStringLiteral("__drop")};
    return Name.isEmpty() || Name.startsWith(u'?') || Name.startsWith(u'!') ||
           ignored.contains(Name, Qt::CaseInsensitive);
}

bool IsConstant(const QString &Name)
{
    return Name.contains(u'=');
}

// An included template that may be absent: empty, made only of "&" lists, or
// made only of optional groups.
bool IsOptionalTemplate(const TFmtExpression *Expr)
{
    bool lists = true;
    bool groups = true;
    for (const TFmtOperand &operand : Expr->Operands()) {
        if (operand.Kind == TFmtOperandKind::Literal && DDLTemplateWords(operand.Text).isEmpty())
            continue;
        lists = lists && operand.Kind == TFmtOperandKind::Variable && operand.Text.startsWith(u'&');
        groups = groups && operand.Kind == TFmtOperandKind::Group;
    }
    return lists || groups;
}

} // namespace

void DDLSplitList(const QString &Name, QStringList &Items, QString &Separator)
{
    const QString text = Name.mid(1);
    const qsizetype bar = text.indexOf(u'|');
    Items = (bar < 0 ? text : text.left(bar)).split(u';');
    Separator = bar < 0 ? QString() : text.mid(bar + 1).section(u'|', 0, 0);
}

const TFmtExpression *TDDLParser::FindStatement(const QString &Name) const
{
    return FStatements.value(Trim(Name).toUpper());
}

void TDDLParser::Push(const TFmtExpression *Expr)
{
    // The same template again at the same place would never end.
    for (const TStackEntry &entry : FStack) {
        if (entry.Expr != Expr || entry.Mark != FLookAhead.Start)
            continue;
        QStringList chain;
        for (const TStackEntry &item : FStack)
            chain.append(TemplateLabel(item.Expr));
        chain.append(TemplateLabel(Expr));
        throw EDDLParserError(STemplateRecursion.arg(chain.join(QStringLiteral(" -> "))));
    }
    FStack.push_back({Expr, FLookAhead.Start});
}

void TDDLParser::ApplyStatementName(const TFmtExpression *Expr, TDDLObjectKind &Kind,
                                    TDDLAction &Action)
{
    if (Expr->Name().isEmpty())
        return;
    auto found = FStatementKinds.constFind(Expr);
    if (found == FStatementKinds.constEnd())
        found = FStatementKinds.insert(Expr, KindOfStatement(Expr->Name()));
    if (found->HasKind)
        Kind = found->Kind;
    if (found->HasAction)
        Action = found->Action;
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

bool TDDLParser::MatchTemplate(const TDDLMatchCall &Call)
{
    Push(Call.Expr);
    TDDLMatchState T{Call.Expr, Call.Kind, Call.Action, Call.Object};
    ApplyStatementName(Call.Expr, T.Kind, T.Action);
    for (const TFmtOperand &operand : Call.Expr->Operands()) {
        TDDLStep step = TDDLStep::Go;
        switch (operand.Kind) {
        case TFmtOperandKind::Literal:
            step = MatchLiteral(operand, T);
            break;
        case TFmtOperandKind::Group:
            step = MatchGroup(operand, T);
            break;
        case TFmtOperandKind::Alternatives:
            step = MatchAlternatives(operand, T);
            break;
        case TFmtOperandKind::Variable:
            step = MatchVariable(operand.Text, T);
            break;
        }
        if (step == TDDLStep::Go)
            continue;
        // A template that fails after something of it matched is a syntax
        // error; one that matched nothing, or stops, does not match.
        if (step == TDDLStep::Fail && T.Result)
            RaiseSyntaxError();
        Pop();
        return false;
    }
    if (T.Result && !FSavedDelimiter.isEmpty())
        ApplySavedDelimiter();
    Pop();
    if (T.Result && Call.Count)
        *Call.Count = T.Count;
    return T.Result;
}

// The candidates are tried in order; the first that matches wins. One that
// fails on the way gives way to the next: the reading goes back to where it
// began, the objects it made are deleted again, and its error is kept in
// case none matches.
int TDDLParser::MatchCandidates(const TDDLCandidates &List, TDDLObjectKind Kind, TDDLAction Action,
                                QPointer<TSchemaCollectionItem> *Object, QString *Error)
{
    const QString captured = FCapturedError;
    for (size_t i = 0; i < List.size(); ++i) {
        const TDDLSavedState start = SaveState();
        TDDLMatchCall call;
        call.Expr = List[i];
        call.Kind = Kind;
        call.Action = Action;
        call.Object = Object;
        try {
            if (MatchTemplate(call)) {
                FCapturedError = captured;
                if (Error)
                    Error->clear();
                return int(i);
            }
            if (FLookAhead.Start != start.LookAhead.Start ||
                FLookAhead.Text != start.LookAhead.Text)
                RestoreState(start);
        } catch (const EDDLSyntaxError &error) {
            if (FCapturedError.isEmpty())
                FCapturedError = error.Message();
            if (Error && Error->isEmpty())
                *Error = error.Message() + StackText();
            RestoreState(start);
        }
    }
    return -1;
}

TDDLStep TDDLParser::MatchLiteral(const TFmtOperand &Operand, TDDLMatchState &T)
{
    const QStringList &words = LiteralWords(Operand);
    if (words.isEmpty())
        return TDDLStep::Go;
    if (!FListSeparator.isEmpty() &&
        DDLTrimLiteral(Operand.Text).compare(FListSeparator, Qt::CaseInsensitive) == 0) {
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
    if (MatchTemplate(call)) {
        T.Result = true;
        T.Count += 2;
    }
    return TDDLStep::Go;
}

const TDDLCandidates &TDDLParser::Alternatives(const TFmtOperand &Operand)
{
    auto found = FAlternatives.constFind(&Operand);
    if (found != FAlternatives.constEnd())
        return *found;
    TDDLCandidates list;
    for (const TFmtOperand &alternative : Operand.Sub->Operands())
        list.push_back(alternative.Sub.get());
    return *FAlternatives.insert(&Operand, list);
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
        if (FCapturedError.isEmpty())
            FCapturedError = ErrorCore(error);
        RestoreState(saved);
        TDDLMatchCall call;
        call.Expr = list.back();
        call.Kind = T.Kind;
        call.Action = T.Action;
        call.Object = T.Object;
        if (!MatchTemplate(call))
            return TDDLStep::Go;
    }
    T.Result = true;
    T.Count += 2;
    return TDDLStep::Go;
}

TDDLStep TDDLParser::MatchVariable(const QString &Name, TDDLMatchState &T)
{
    if (IsIgnoredVariable(Name))
        return TDDLStep::Go;
    if (Name.startsWith(u'$'))
        return MatchInclude(Name, T);
    if (Name.startsWith(u'&'))
        return MatchTemplateList(Name, T);
    if (Name.startsWith(u'*'))
        return MatchChildList(Name, T);
    if (IsConstant(Name))
        return Name.contains(u'!') ? TDDLStep::Go : MatchConstant(Name, T);
    if (Name.compare(QLatin1String("setterm"), Qt::CaseInsensitive) == 0) {
        FSavedDelimiter = FLookAhead.Text;
        ReadLookAhead();
        T.Result = true;
        T.Count += 2;
        return TDDLStep::Go;
    }
    if (Name.compare(QLatin1String("sqldatatype"), Qt::CaseInsensitive) == 0)
        return MatchDataType(T);
    if (Name.compare(QLatin1String("sqlfieldtype"), Qt::CaseInsensitive) == 0)
        return MatchFieldType(T);
    if (Name.compare(QLatin1String("dummy"), Qt::CaseInsensitive) == 0) {
        if (!FLookAhead.Special) {
            ReadLookAhead();
            T.Result = true;
        }
        return TDDLStep::Go;
    }
    if (Name.compare(QLatin1String("go"), Qt::CaseInsensitive) == 0) {
        if (FLookAhead.Delimiter) {
            ApplySavedDelimiter();
            ReadNextStatement();
            T.Result = true;
        }
        return TDDLStep::Go;
    }
    return MatchPropertyValue(Name, T);
}

TDDLStep TDDLParser::MatchInclude(const QString &Name, TDDLMatchState &T)
{
    const TFmtExpression *included = FindStatement(Name.mid(1));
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
    if (MatchTemplate(call)) {
        T.Result = true;
        T.Count += count;
        return TDDLStep::Go;
    }
    return IsOptionalTemplate(included) ? TDDLStep::Go : TDDLStep::Fail;
}

bool TDDLParser::RepeatList(const QString &Separator, const std::function<bool()> &MatchItem)
{
    const QStringList separatorWords = DDLTemplateWords(Separator);
    bool matched = false;
    for (;;) {
        const qint64 mark = FLookAhead.Start;
        if (!MatchItem())
            break;
        matched = true;
        if (!separatorWords.isEmpty()) {
            if (MatchWords(separatorWords) < separatorWords.size())
                break;
            FListSeparator = DDLTrimLiteral(Separator);
        }
        // An item that consumed nothing would match again forever.
        if (FLookAhead.Start == mark)
            break;
    }
    return matched;
}

TDDLStep TDDLParser::MatchTemplateList(const QString &Name, TDDLMatchState &T)
{
    QStringList names;
    QString separator;
    DDLSplitList(Name, names, separator);
    TDDLCandidates list;
    for (const QString &name : names)
        if (const TFmtExpression *statement = FindStatement(name))
            list.push_back(statement);
    const bool matched = RepeatList(separator, [&] {
        const int winner = MatchCandidates(list, T.Kind, T.Action, T.Object);
        if (winner < 0)
            return false;
        list.erase(list.begin() + winner);
        return true;
    });
    if (matched) {
        T.Result = true;
        T.Count += 2;
    }
    return TDDLStep::Go;
}

TDDLStep TDDLParser::MatchChildList(const QString &Name, TDDLMatchState &T)
{
    QStringList kinds;
    QString separator;
    DDLSplitList(Name, kinds, separator);
    const QString key = QString::number(int(T.Action)) + Name;
    auto found = FChildLists.constFind(key);
    if (found == FChildLists.constEnd()) {
        QStringList actions;
        if (T.Action == TDDLAction::Create)
            actions = {QStringLiteral("create")};
        else if (T.Action == TDDLAction::Drop)
            actions = {QStringLiteral("drop")};
        else
            actions = {QStringLiteral("add"), QStringLiteral("alter"), QStringLiteral("drop")};
        TDDLCandidates list;
        for (const QString &kind : kinds) {
            if (Trim(kind).isEmpty())
                break;
            for (const QString &action : actions)
                if (const TFmtExpression *statement =
                        FindStatement(StatementName(Trim(kind), action)))
                    list.push_back(statement);
        }
        found = FChildLists.insert(key, list);
    }
    const TDDLCandidates &list = *found;
    const bool matched = RepeatList(separator, [&] {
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

TDDLStep TDDLParser::MatchConstant(const QString &Name, TDDLMatchState &T)
{
    if (!T.Result) {
        const auto [line, column] = LookAheadPosition();
        throw EDDLParserError(SInvalidGrammarAssignment.arg(
            TemplateLabel(T.Expr), Name, QString::number(line), QString::number(column)));
    }
    const qsizetype equals = Name.indexOf(u'=');
    Assign(Name.left(equals), Name.mid(equals + 1), T);
    T.Count += 2;
    return TDDLStep::Go;
}

// A type name that has a type pattern of its own becomes a keyword. The
// pattern of the type the look-ahead names is tried first, then the
// patterns that are named after no type of the profile (the general ones);
// a pattern of another type never reads a type that is not its own. The
// type of the pattern that matched goes to the object's SQL type unless the
// pattern sets it itself.
TDDLStep TDDLParser::MatchDataType(TDDLMatchState &T)
{
    static const QString prefix = QStringLiteral("DATATYPE.");
    if (!FLookAhead.Special) {
        const QString name = ExtractName(FLookAhead.Text);
        if (FStatements.contains(prefix + name.toUpper())) {
            FLookAhead.Text = name;
            FLookAhead.Upper = name.toUpper();
            FLookAhead.Special = true;
            FLookAhead.Word = true;
            FLookAhead.WordStarts = {FLookAhead.Start};
        }
    }
    TDDLCandidates candidates;
    if (FLookAhead.Special && FLookAhead.Word) {
        // The longest run of the leading words that has a pattern.
        QStringList words = FLookAhead.Upper.split(u' ', Qt::SkipEmptyParts);
        for (; !words.isEmpty() && candidates.empty(); words.removeLast())
            if (const TFmtExpression *own = FStatements.value(prefix + words.join(u' ')))
                candidates.push_back(own);
    }
    candidates.insert(candidates.end(), FGeneralDataTypes.begin(), FGeneralDataTypes.end());
    const int winner = MatchCandidates(candidates, T.Kind, T.Action, T.Object);
    // A type that no type pattern reads fails the template.
    if (winner < 0)
        return TDDLStep::Fail;
    T.Result = true;
    T.Count += 2;
    const TFmtExpression *type = candidates[size_t(winner)];
    if (!FTypesSettingSQLType.contains(type))
        Assign(QStringLiteral("sqlfieldtype"), type->Name().mid(prefix.size()), T);
    return TDDLStep::Go;
}

// A name, or keywords that name an SQL type of the profile (the longest run
// of the leading words that does), written as the profile writes the type.
TDDLStep TDDLParser::MatchFieldType(TDDLMatchState &T)
{
    QString type;
    if (!FLookAhead.Special) {
        type = ExtractName(FLookAhead.Text);
        type = FSQLTypes.value(type.toUpper(), type);
        Assign(QStringLiteral("sqlfieldtype"), type, T);
        ReadLookAhead();
    } else {
        QStringList words = FLookAhead.Upper.split(u' ', Qt::SkipEmptyParts);
        if (!FLookAhead.Word)
            words.clear();
        for (; !words.isEmpty(); words.removeLast()) {
            type = FSQLTypes.value(words.join(u' '));
            if (!type.isEmpty())
                break;
        }
        if (type.isEmpty())
            return TDDLStep::Stop;
        Assign(QStringLiteral("sqlfieldtype"), type, T);
        MatchWords({words.join(u' ')});
    }
    T.Result = true;
    T.Count += 2;
    return TDDLStep::Go;
}

void TDDLParser::ApplySavedDelimiter()
{
    if (FSavedDelimiter.isEmpty())
        return;
    FLexer->SetDelimiter(FSavedDelimiter);
    FSavedDelimiter.clear();
}
