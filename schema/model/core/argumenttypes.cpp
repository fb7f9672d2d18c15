// The types of a routine's parameter list, read the way the engine reads a
// parameter: [mode] [name] type, where the name is a word only when the words
// after it still make a whole type. The engine takes a type without its
// modifiers and array bounds and under its own name: "numeric(10, 2)" is
// NUMERIC, "int array[4]" INTEGER[] and "timestamptz" TIMESTAMP WITH TIME
// ZONE.
#include "schema/model/core/argumenttypes.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <algorithm>

namespace {

// A word of a parameter in upper case outside quotes, without what follows
// it in parentheses or brackets: a type's modifiers and array bounds.
struct TParameterWord
{
    QString Word;
    QString Modifiers;
    bool Array = false;
};

QList<TParameterWord> ParameterWords(const QString &Parameter)
{
    QList<TParameterWord> words;
    TParameterWord word;
    int depth = 0;
    bool blank = false;
    for (qsizetype i = 0; i < Parameter.size(); ++i) {
        const QChar c = Parameter[i];
        if (c.isSpace()) {
            blank = true;
            continue;
        }
        const bool opens = c == u'(' || c == u'[';
        // A word ends at a blank, unless its modifiers or bounds follow.
        if (depth == 0 && blank && !opens && !(word.Word.isEmpty() && !word.Array)) {
            words.append(word);
            word = TParameterWord();
        }
        blank = false;
        QString &part = depth == 0 && !opens ? word.Word : word.Modifiers;
        if (c == u'"' || c == u'\'') {
            const qsizetype close = Parameter.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? Parameter.size() : close + 1;
            if (!word.Array)
                part += Parameter.sliced(i, end - i);
            i = end - 1;
            continue;
        }
        if (opens) {
            ++depth;
            word.Array = word.Array || c == u'[';
        } else if ((c == u')' || c == u']') && depth > 0) {
            --depth;
        }
        // Array bounds make no other type: they are left out.
        if (!(depth > 0 || c == u']') || !word.Array)
            part += c.toUpper();
    }
    if (!word.Word.isEmpty() || word.Array)
        words.append(word);
    return words;
}

bool IsMode(const QString &Word)
{
    static const QStringList modes = {QStringLiteral("IN"), QStringLiteral("OUT"),
                                      QStringLiteral("INOUT"), QStringLiteral("VARIADIC")};
    return modes.contains(Word);
}

// The engine's name of a type of one word that it knows by others too.
QString OwnTypeName(const TParameterWord &Word)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("INT"), QStringLiteral("INTEGER")},
        {QStringLiteral("INT4"), QStringLiteral("INTEGER")},
        {QStringLiteral("INT2"), QStringLiteral("SMALLINT")},
        {QStringLiteral("INT8"), QStringLiteral("BIGINT")},
        {QStringLiteral("FLOAT4"), QStringLiteral("REAL")},
        {QStringLiteral("FLOAT8"), QStringLiteral("DOUBLE PRECISION")},
        {QStringLiteral("BOOL"), QStringLiteral("BOOLEAN")},
        {QStringLiteral("DEC"), QStringLiteral("NUMERIC")},
        {QStringLiteral("DECIMAL"), QStringLiteral("NUMERIC")},
        {QStringLiteral("VARCHAR"), QStringLiteral("CHARACTER VARYING")},
        {QStringLiteral("BPCHAR"), QStringLiteral("CHARACTER")},
        {QStringLiteral("VARBIT"), QStringLiteral("BIT VARYING")},
        {QStringLiteral("TIMESTAMPTZ"), QStringLiteral("TIMESTAMP WITH TIME ZONE")},
        {QStringLiteral("TIMETZ"), QStringLiteral("TIME WITH TIME ZONE")},
    };
    // FLOAT(p) is REAL up to 24 binary digits.
    if (Word.Word == u"FLOAT") {
        bool number = false;
        const int digits = QStringView(Word.Modifiers).mid(1).chopped(1).toInt(&number);
        return number && digits <= 24 ? QStringLiteral("REAL") : QStringLiteral("DOUBLE PRECISION");
    }
    return names.value(Word.Word, Word.Word);
}

// Reads a whole type from Words[From] on: its name as the engine gives it
// (plus "[]" for an array) in Type, and the position after it; -1 when the
// words there make no type.
qsizetype ReadType(const QList<TParameterWord> &Words, qsizetype From, QString &Type)
{
    const auto word = [&Words](qsizetype i) {
        return i < Words.size() ? QStringView(Words.at(i).Word) : QStringView();
    };
    const auto oneOf = [](QStringView Word, std::initializer_list<const char16_t *> Choices) {
        return std::any_of(Choices.begin(), Choices.end(),
                           [Word](const char16_t *Choice) { return Word == Choice; });
    };
    const QStringView first = word(From);
    if (first.isEmpty() || IsMode(first.toString()) || first.startsWith(u'(') ||
        first.startsWith(u'['))
        return -1;
    qsizetype i = From + 1;
    if (first == u"DOUBLE") {
        if (word(i) != u"PRECISION")
            return -1;
        Type = QStringLiteral("DOUBLE PRECISION");
        ++i;
    } else if (oneOf(first, {u"NATIONAL", u"CHARACTER", u"CHAR", u"NCHAR", u"BIT"})) {
        if (first == u"NATIONAL" && !oneOf(word(i++), {u"CHARACTER", u"CHAR"}))
            return -1;
        Type = first == u"BIT" ? QStringLiteral("BIT") : QStringLiteral("CHARACTER");
        if (word(i) == u"VARYING") {
            Type += QStringLiteral(" VARYING");
            ++i;
        }
    } else if (oneOf(first, {u"TIME", u"TIMESTAMP"})) {
        Type = first.toString();
        if (oneOf(word(i), {u"WITH", u"WITHOUT"})) {
            if (word(i + 1) != u"TIME" || word(i + 2) != u"ZONE")
                return -1;
            if (word(i) == u"WITH")
                Type += QStringLiteral(" WITH TIME ZONE");
            i += 3;
        }
    } else if (first == u"INTERVAL") {
        // The fields of an interval are modifiers too.
        Type = QStringLiteral("INTERVAL");
        const std::initializer_list<const char16_t *> fields = {u"YEAR", u"MONTH",  u"DAY",
                                                                u"HOUR", u"MINUTE", u"SECOND"};
        if (oneOf(word(i), fields)) {
            ++i;
            if (word(i) == u"TO") {
                if (!oneOf(word(i + 1), fields))
                    return -1;
                i += 2;
            }
        }
    } else {
        Type = OwnTypeName(Words.at(From));
    }
    bool array = false;
    for (qsizetype w = From; w < i; ++w)
        array = array || Words.at(w).Array;
    if (word(i) == u"ARRAY") {
        array = true;
        ++i;
    }
    if (array)
        Type += QStringLiteral("[]");
    return i;
}

} // namespace

QString ParameterTypeKey(const QString &Parameter)
{
    const QList<TParameterWord> words = ParameterWords(Parameter);
    if (words.isEmpty())
        return QString();
    qsizetype i = 0;
    if (words.size() > 1 && IsMode(words.constFirst().Word))
        ++i;
    QString type;
    if (ReadType(words, i, type) == words.size())
        return type;
    // The first word is the parameter's name, which a mode may follow.
    ++i;
    if (words.size() > i + 1 && IsMode(words.at(i).Word))
        ++i;
    if (ReadType(words, i, type) == words.size())
        return type;
    // Not a type that can be read: its words as they stand.
    QStringList rest;
    for (qsizetype w = std::min(i, words.size() - 1); w < words.size(); ++w)
        rest.append(words.at(w).Word + words.at(w).Modifiers);
    return rest.join(u' ');
}

QString ParameterNameKey(const QString &Parameter)
{
    const QList<TParameterWord> words = ParameterWords(Parameter);
    qsizetype i = words.size() > 1 && IsMode(words.constFirst().Word) ? 1 : 0;
    QString type;
    if (i >= words.size() || ReadType(words, i, type) == words.size())
        return QString();
    return words.at(i).Word;
}
