// The schema tester's check of the SQL texts that the user writes (checks,
// views, triggers, procedures): a script encloses every name it writes in
// quotes, so that a name keeps its case, while the engine reads a name
// written without quotes in its own case (Firebird in upper case, PostgreSQL
// in lower case). A text that names a column or table without quotes then
// misses it when the quoted name is in another case.
#include "schema/checks/schematest.h"

#include "schema/engine/engineprofile.h"
#include "schema/model/objects/tabledefinition.h"
#include "schema/model/objects/viewdefinition.h"
#include "sql/sqltext.h"

namespace {

struct TPlainWord
{
    QString Text;
    // Followed by ".": it names a table or view, or an alias of one.
    bool Qualifies = false;
};

// The words of an SQL text outside string literals, names in the engine's
// enclosing characters and comments; the parts of a dotted name are words
// of their own. Enclose is the engine's opening and closing character.
QList<TPlainWord> PlainWords(const QString &Text, const QString &Enclose)
{
    const QChar opener = Enclose.front();
    const QChar closer = Enclose.size() > 1 ? Enclose.at(1) : opener;
    QList<TPlainWord> words;
    qsizetype i = 0;
    while (i < Text.size()) {
        const QChar c = Text.at(i);
        if (const qsizetype end = SQLCommentEnd(Text, i); end > i) {
            i = end;
        } else if (c == u'\'') {
            i = SQLQuotedEnd(Text, i, c);
        } else if (c == opener) {
            i = SQLQuotedEnd(Text, i, closer, opener == closer);
        } else if (IsSQLWordChar(c)) {
            qsizetype end = i + 1;
            while (end < Text.size() && IsSQLWordChar(Text.at(end)))
                ++end;
            // Numbers and parameters ($1) are no names.
            if (c.isLetter() || c == u'_')
                words.append({Text.mid(i, end - i), end < Text.size() && Text.at(end) == u'.'});
            i = end;
        } else {
            ++i;
        }
    }
    return words;
}

bool IsRelation(const TSchemaCollectionItem *Item)
{
    return qobject_cast<const TTableDefinition *>(Item) ||
           qobject_cast<const TViewDefinition *>(Item);
}

} // namespace

void TDBSchemaTester::CheckUnquotedNames(TSchemaCollectionItem *Item,
                                         TDBSchemaMessageObject ObjectType, const QString &Text)
{
    if (!FShowWarnings || !EnclosesIdentifiers() || !FProfile ||
        FProfile->EncloseNames().isEmpty() || FProfile->IdentifierCase() == TIdentifierCase::None ||
        !TestedSchema())
        return;
    TNameIndex single;
    const TNameIndex &names = SchemaNames(FSQLNames, single, false);
    // The objects a word may name: a qualifier only tables and views.
    const auto named = [&names](const TPlainWord &Word) {
        QList<const TSchemaCollectionItem *> items;
        if (const auto found = names.find(Word.Text); found != names.end())
            for (const TSchemaCollectionItem *item : found->second)
                if (!Word.Qualifies || IsRelation(item))
                    items.append(item);
        return items;
    };
    const QList<TPlainWord> words = PlainWords(Text, FProfile->EncloseNames());
    // A qualifier that names no table or view is an alias the text gives one
    // (or a record such as a trigger's NEW): the text's own name throughout.
    TTextSet aliases;
    for (const TPlainWord &word : words)
        if (word.Qualifies && named(word).isEmpty())
            aliases.insert(word.Text);
    QStringList mismatched;
    for (const TPlainWord &word : words) {
        if (aliases.count(word.Text) || mismatched.contains(word.Text, Qt::CaseInsensitive))
            continue;
        const QList<const TSchemaCollectionItem *> items = named(word);
        const QString read = FProfile->FoldIdentifier(word.Text);
        if (!items.isEmpty() &&
            std::none_of(items.begin(), items.end(), [&read](const TSchemaCollectionItem *Named) {
                return Named->GetName() == read;
            }))
            mismatched.append(word.Text);
    }
    if (!mismatched.isEmpty())
        AddMessage(smcUnquotedNameCaseMismatch, ObjectType, smsWarning, Item,
                   mismatched.join(QStringLiteral(", ")));
}
