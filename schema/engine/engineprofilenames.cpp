// Identifier and literal quoting and the name rules of a profile.
#include "schema/engine/engineprofile.h"

#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "rtl/text/textappend.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaroutines.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/indexdefinition.h"
#include "schema/model/objects/relationship.h"
#include "schema/model/objects/triggerdefinition.h"

#include <algorithm>

namespace {

// Whether C is in the set that Mask describes from Pos (just after "[") up to
// its "]"; Pos is left after the "]". The set holds characters and ranges
// "a-z"; a leading "!" negates it.
bool MatchesSet(QChar C, const QString &Mask, qsizetype &Pos)
{
    bool negate = false;
    if (Pos < Mask.size() && Mask.at(Pos) == u'!') {
        negate = true;
        ++Pos;
    }
    bool found = false;
    while (Pos < Mask.size() && Mask.at(Pos) != u']') {
        const QChar low = Mask.at(Pos++);
        QChar high = low;
        // A "-" makes a range only when a character other than "]" follows it. In "[a-]" the "-"
        // therefore stands for itself, and the set holds "a" and "-".
        if (Pos + 1 < Mask.size() && Mask.at(Pos) == u'-' && Mask.at(Pos + 1) != u']') {
            high = Mask.at(Pos + 1);
            Pos += 2;
        }
        // The scan goes on after a hit, because Pos has to reach the "]" for the caller to
        // continue from there.
        found = found || (C >= low && C <= high);
    }
    // A set without a "]" runs to the end of the mask. Pos then equals the mask size, which also
    // ends the caller's loop.
    if (Pos < Mask.size())
        ++Pos;
    return found != negate;
}

// File-name style mask match of upper-cased texts: "*" any run of
// characters, "?" one character, "[...]" a character set.
bool MatchesMaskAt(const QString &Name, qsizetype N, const QString &Mask, qsizetype M)
{
    while (M < Mask.size()) {
        const QChar m = Mask.at(M);
        if (m == u'*') {
            // Each tail of the name is tried against the rest of the mask, the empty tail
            // included, so "SYS*" also takes "SYS". Once all tails have failed, no other reading
            // of the mask is left.
            for (qsizetype rest = N; rest <= Name.size(); ++rest)
                if (MatchesMaskAt(Name, rest, Mask, M + 1))
                    return true;
            return false;
        }
        // Everything but "*" uses up one character, so a name that has run out fails here. The
        // test has to come before the reads of Name.at(N) below.
        if (N >= Name.size())
            return false;
        if (m == u'[') {
            qsizetype pos = M + 1;
            if (!MatchesSet(Name.at(N), Mask, pos))
                return false;
            M = pos;
        } else {
            if (m != u'?' && m != Name.at(N))
                return false;
            ++M;
        }
        ++N;
    }
    // The mask has to cover the whole name: "SYS" does not match "SYSTEM".
    return N == Name.size();
}

// Both texts are upper-cased, which makes the match ignore case. It also turns a range such as
// "[a-z]" into "[A-Z]", so ranges still fit the upper-cased name.
bool MatchesMask(const QString &Name, const QString &Mask)
{
    return MatchesMaskAt(Name.toUpper(), 0, Mask.toUpper(), 0);
}

} // namespace

QString TDBEngineProfile::QuoteIdentifier(const QString &Name, bool EncloseIdentifiers) const
{
    // With no enclosing and no replacing of spaces there is nothing to change, so the name goes
    // back without building a new text.
    if ((!EncloseIdentifiers || FEncloseNames.isEmpty()) && !FIdSpacesToUnderscores)
        return Name;
    QString result;
    AppendQuotedIdentifier(result, Name, EncloseIdentifiers);
    return result;
}

// Adds the name to the end of Out and leaves what Out already holds unchanged. With "[" and "]" as
// the enclosing pair, a]b is written as [a]]b].
void TDBEngineProfile::AppendQuotedIdentifier(QString &Out, const QString &Name,
                                              bool EncloseIdentifiers) const
{
    const bool enclose = EncloseIdentifiers && !FEncloseNames.isEmpty();
    // The opening character is at index 0 and the closing one at index 1, so a FEncloseNames that
    // is not empty must hold at least two characters.
    const char16_t close = enclose ? FEncloseNames.at(1).unicode() : u'\0';
    // One look at each character: whether the name has a schema part, and
    // whether it holds the closing character (a usual name has neither).
    bool qualified = false;
    bool closing = false;
    for (const QChar c : Name) {
        qualified = qualified || c == u'.';
        closing = closing || (enclose && c.unicode() == close);
    }
    // Both parts pass through this method again, so each is enclosed by itself and the dot stays
    // outside: parts dbo and Orders give [dbo].[Orders]. The calls have also replaced the spaces,
    // hence the return.
    if (QString schema, local; FSchemaNames && qualified) {
        SplitSchemaName(Name, schema, local);
        AppendQuotedIdentifier(Out, schema, EncloseIdentifiers);
        AppendText(Out, u'.');
        AppendQuotedIdentifier(Out, local, EncloseIdentifiers);
        return;
    }
    // Marks where this name begins, so that the replacing of spaces below does not touch earlier
    // text in Out.
    const qsizetype start = Out.size();
    if (enclose && !closing) {
        AppendEnclosedText(Out, FEncloseNames.at(0), Name, QChar(close));
    } else {
        if (enclose)
            AppendText(Out, FEncloseNames.at(0));
        if (!closing) {
            AppendText(Out, Name);
        } else {
            for (const QChar c : Name) {
                if (c.unicode() == close)
                    AppendText(Out, c);
                AppendText(Out, c);
            }
        }
        if (enclose)
            AppendText(Out, QChar(close));
    }
    if (FIdSpacesToUnderscores)
        for (qsizetype i = start; i < Out.size(); ++i)
            if (Out.at(i) == u' ')
                Out[i] = u'_';
}

// Turns a list separated by ";" into one separated by ",": with "[" and "]", A;B becomes [A],[B],
// and without enclosing it becomes A,B.
QString TDBEngineProfile::QuoteFieldList(const QString &List, bool EncloseIdentifiers) const
{
    const QString list = Trim(List);
    // An empty list must leave here, or the code below would write an enclosed empty name.
    if (list.isEmpty())
        return list;
    if (!EncloseIdentifiers || FEncloseNames.isEmpty())
        return QString(list).replace(u';', u',');
    // One pass: every name enclosed, a closing character in it doubled.
    const QChar open = FEncloseNames.at(0);
    const QChar close = FEncloseNames.at(1);
    QString result;
    result.reserve(list.size() + 8);
    result += open;
    for (const QChar c : list) {
        if (c == u';') {
            result += close;
            result += u',';
            result += open;
            continue;
        }
        if (c == close)
            result += close;
        result += c;
    }
    result += close;
    return result;
}

QString TDBEngineProfile::QuoteString(const QString &Text) const
{
    return SQLString(Text, FQuoteChar, FStringForm);
}

void TDBEngineProfile::AppendQuotedString(QString &Out, const QString &Text) const
{
    AppendSQLString(Out, Text, FQuoteChar, FStringForm);
}

// FNamePatterns lists the names that are refused: one matching mask is enough to forbid a name,
// and with no masks every name is allowed.
bool TDBEngineProfile::IsNameAllowed(const QString &Name) const
{
    for (const QString &mask : FNamePatterns)
        if (MatchesMask(Name, mask))
            return false;
    return true;
}

// A name of exactly FMaxIdLength characters still passes. The name is returned unchanged, so the
// check can stand inside an expression.
QString TDBEngineProfile::CheckIdentifierLength(const QString &Name) const
{
    if (Name.size() > FMaxIdLength)
        throw EDatabaseError(SIdentifierTooLong.arg(Name));
    return Name;
}

QString TDBEngineProfile::FoldIdentifier(const QString &Name) const
{
    switch (FIdentifierCase) {
    case TIdentifierCase::Upper:
        return Name.toUpper();
    case TIdentifierCase::Lower:
        return Name.toLower();
    case TIdentifierCase::None:
        break;
    }
    return Name;
}

// A quoted name keeps its spelling, whether Quoted says so or the item's own text does; any other
// name is folded.
QString TDBEngineProfile::HeldName(const TPersistent *Item, const QString &Name, bool Quoted) const
{
    return Quoted || NamedInQuotesByOwnText(Item, Name) ? Name : FoldIdentifier(Name);
}

bool IsNameProp(const QString &PropName)
{
    static const QStringList names{QStringLiteral("Name"),
                                   QStringLiteral("DetailTableName"),
                                   QStringLiteral("MasterTableName"),
                                   QStringLiteral("DetailKeyFields"),
                                   QStringLiteral("MasterKeyFields"),
                                   QStringLiteral("DetailRelationName"),
                                   QStringLiteral("MasterRelationName"),
                                   QStringLiteral("Domain")};
    return names.contains(PropName, Qt::CaseInsensitive);
}

// Drops the double quotes around names that mean the same without them. With upper-case folding
// "ORDERS" loses its quotes, while "Orders" keeps them, since unquoted it would become ORDERS.
QString TDBEngineProfile::NamesAsHeld(const QString &Text) const
{
    const auto isWord = [](QChar Char) {
        return Char.isLetterOrNumber() || Char == u'_' || Char == u'$';
    };
    QString result;
    // End of the source text already carried over to result. Text is copied only when a pair of
    // quotes is dropped, so 0 after the loop means nothing changed.
    qsizetype copied = 0;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (c == u'\'') {
            // A string holds no names.
            const qsizetype close = Text.indexOf(u'\'', i + 1);
            // A doubled quote needs no case of its own: 'it''s' is passed over as two strings side
            // by side. An unclosed string ends the loop, and its text is kept.
            i = close < 0 ? Text.size() : close;
            continue;
        }
        if (c != u'"')
            continue;
        const qsizetype close = Text.indexOf(u'"', i + 1);
        if (close < 0)
            break;
        const QStringView name = QStringView(Text).sliced(i + 1, close - i - 1);
        // The test for an empty name comes first because name[0] is read after it.
        const bool plain = !name.isEmpty() && !name[0].isDigit() && name[0] != u'$' &&
                           std::all_of(name.begin(), name.end(), isWord);
        if (plain && FoldIdentifier(name.toString()) == name) {
            result.append(QStringView(Text).sliced(copied, i - copied));
            // The name stays a word of its own between its neighbours.
            if (i > 0 && isWord(Text[i - 1]))
                result.append(u' ');
            result.append(name);
            // For example, SELECT"ID"FROM becomes SELECT ID FROM, with a blank added on each side.
            if (close + 1 < Text.size() && isWord(Text[close + 1]))
                result.append(u' ');
            copied = close + 1;
        }
        // Moves to the closing quote even when the quotes stay; otherwise it would be taken for
        // the opening of another name.
        i = close;
    }
    if (copied == 0)
        return Text;
    result.append(QStringView(Text).sliced(copied));
    return result;
}

// Each name is judged by its own item's schema, so the two sides may differ in quoting. With
// upper-case folding, an unquoted Orders equals a quoted ORDERS, but not a quoted Orders. Without
// an item or a schema the name is compared as written.
bool TDBEngineProfile::SameNames(const TSchemaCollectionItem *ItemA, const QString &A,
                                 const TSchemaCollectionItem *ItemB, const QString &B) const
{
    // A name written without quotes is the name the engine folds it to.
    const auto asKept = [this](const TSchemaCollectionItem *Item, const QString &Value) {
        const TDatabaseSchema *schema = Item ? Item->GetSchema() : nullptr;
        return schema ? HeldName(Item, Value, schema->GetEncloseIdentifiersInQuotes()) : Value;
    };
    return asKept(ItemA, A) == asKept(ItemB, B);
}

bool TDBEngineProfile::IsIdentifierVariable(const QString &VariableName) const
{
    return !VariableName.isEmpty() && FIdentifierSet.count(VariableName) > 0;
}

bool TDBEngineProfile::IsTopLevelObject(const QString &Kind) const
{
    return FTopLevelObjects.contains(Kind, Qt::CaseInsensitive);
}

bool TDBEngineProfile::IsViewItemSupported(const QMetaObject *CollectionClass) const
{
    // Ties each collection class to its word in FViewObjects. Classes are compared by the address
    // of their meta-object, so a derived class with its own meta-object does not match, and a
    // class without a row here counts as unsupported.
    const std::pair<const QMetaObject *, const char *> words[] = {
        {&TFieldDefinitions::staticMetaObject, "FIELD"},
        {&TIndexDefinitions::staticMetaObject, "INDEX"},
        {&TRelations::staticMetaObject, "RELATION"},
        {&TTriggerDefinitions::staticMetaObject, "TRIGGER"},
        {&TTableConstraints::staticMetaObject, "CHECK"}};
    for (const auto &[metaObject, word] : words)
        if (CollectionClass == metaObject)
            return FViewObjects.contains(QLatin1String(word));
    return false;
}
