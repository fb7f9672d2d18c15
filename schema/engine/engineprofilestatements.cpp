// The statements of a profile: the own [Statements] lines laid over those of
// the base file, and the keywords taken from the templates' literal texts.
#include "schema/engine/engineprofile.h"

#include "rtl/text/sysutils.h"
#include "schema/engine/statementtemplate.h"

namespace {

bool IsWordChar(QChar C)
{
    return (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z') || C == u'_';
}

void AddWords(const QString &Text, TStrings *Keywords)
{
    qsizetype start = -1;
    for (qsizetype i = 0; i <= Text.size(); ++i) {
        const bool word = i < Text.size() && IsWordChar(Text.at(i));
        if (word && start < 0)
            start = i;
        else if (!word && start >= 0) {
            Keywords->Add(Text.mid(start, i - start));
            start = -1;
        }
    }
}

// Adds the words of the literal texts of an expression, also those of its
// groups and alternatives (never variable names).
void CollectLiteralWords(const TFmtExpression &Expression, TStrings *Keywords)
{
    for (const TFmtOperand &operand : Expression.Operands()) {
        if (operand.Kind == TFmtOperandKind::Literal)
            AddWords(operand.Text, Keywords);
        else if (operand.Sub)
            CollectLiteralWords(*operand.Sub, Keywords);
    }
}

// Own lines, other than empty ones and ";" comments, replace the base line of
// their name, are appended when the base has none, and remove it when their
// template is empty.
QStringList MergeStatements(const TStrings *Base, const TStrings *Own)
{
    TStringList merged;
    merged.AddStrings(Base);
    for (int i = 0; i < Own->Count(); ++i) {
        const QString line = Own->Get(i);
        const QString name = Own->Names(i);
        if (line.isEmpty() || line.startsWith(u';') || name.isEmpty())
            continue;
        const int index = merged.IndexOfName(name);
        if (Own->ValueFromIndex(i).isEmpty()) {
            if (index >= 0)
                merged.Delete(index);
        } else if (index >= 0) {
            merged.Put(index, line);
        } else {
            merged.Add(line);
        }
    }
    return merged.ToStringList();
}

} // namespace

void TDBEngineProfile::BuildStatements() const
{
    FParsedStatements.clear();
    FStatementIndex.clear();
    FKeywords->Clear();
    const QStringList lines = FBaseStatements->Count() == 0
                                  ? FStatements->ToStringList()
                                  : MergeStatements(FBaseStatements, FStatements);
    TStringList split;
    split.AddStrings(lines);
    for (int i = 0; i < split.Count(); ++i) {
        const QString name = split.Names(i);
        if (name.isEmpty())
            continue;
        const QString text = split.ValueFromIndex(i);
        auto expression = std::make_shared<const TFmtExpression>(text, name);
        CollectLiteralWords(*expression, FKeywords);
        FStatementIndex.try_emplace(name, FParsedStatements.size());
        FParsedStatements.push_back({name, text, std::move(expression)});
    }
    for (TEngineStatement &statement : FParsedStatements) {
        const auto header = FStatementIndex.find(TemplateHeaderName(statement.Name));
        if (header != FStatementIndex.end())
            statement.Header = &FParsedStatements[header->second];
    }
    FStatementsBuilt = true;
}

const std::vector<TEngineStatement> &TDBEngineProfile::ParsedStatements() const
{
    std::lock_guard lock(FStatementsLock);
    if (!FStatementsBuilt)
        BuildStatements();
    return FParsedStatements;
}

const TEngineStatement *TDBEngineProfile::FindStatement(QStringView Name) const
{
    const std::vector<TEngineStatement> &statements = ParsedStatements();
    const auto found = FStatementIndex.find(Name);
    return found == FStatementIndex.end() ? nullptr : &statements[found->second];
}

int TDBEngineProfile::GetStatementCount() const
{
    return int(ParsedStatements().size());
}

const TEngineStatement &TDBEngineProfile::GetStatement(int Index) const
{
    return ParsedStatements().at(size_t(Index));
}

const TStringList *TDBEngineProfile::GetKeywords() const
{
    ParsedStatements();
    return FKeywords;
}
