// The names that the texts of schema objects may hold, found without parsing:
// the scripts put objects in order by them and find the objects that use one
// another.
#pragma once

#include <QString>
#include <QStringView>

#include <algorithm>

class QMetaObject;
class TSchemaCollectionItem;
class TTableDefinition;
struct TPropInfo;

// The published "Definition" property of the class last met: the texts of
// many objects of few classes are read in a row.
struct TDefinitionProp
{
    const QMetaObject *Class = nullptr;
    const TPropInfo *Info = nullptr;
};

// The texts of an object that may name other objects: the body of a view,
// routine, module or custom object; the checks and computed columns of a
// table. Reading a table makes none of the lists it has not made yet. Known,
// when given, keeps the property looked up for the next object.
QString ReferringText(TSchemaCollectionItem *Item, TDefinitionProp *Known = nullptr);
// The defaults of a table's columns, by which it may call routines.
QString DefaultsText(const TTableDefinition *Table);

// Text case-folded; an ASCII name, the usual kind, without a look at the
// Unicode tables.
inline QString FoldedName(QStringView Text)
{
    if (!std::all_of(Text.begin(), Text.end(), [](QChar Char) { return Char.unicode() < 0x80; }))
        return Text.toString().toCaseFolded();
    QString name(Text.size(), Qt::Uninitialized);
    std::transform(Text.begin(), Text.end(), name.begin(), [](QChar Char) {
        return Char >= u'A' && Char <= u'Z' ? QChar(Char.unicode() + (u'a' - u'A')) : Char;
    });
    return name;
}

inline bool IsNameChar(QChar Char)
{
    return Char.isLetterOrNumber() || Char == u'_' || Char == u'$' || Char == u'#';
}

// Calls Found with every name the text may hold, case-folded: each run of
// name characters, and the text between double quotes, back quotes or
// brackets; two such names joined by a full stop are also found as one
// ("sales.orders", the name of an object of another schema).
template <class TFound> void ForEachName(const QString &Text, TFound Found)
{
    const qsizetype count = Text.size();
    QString previous;
    qsizetype previousEnd = -1;
    const auto found = [&](qsizetype Start, qsizetype End, QString Name) {
        if (previousEnd >= 0 && previousEnd + 1 == Start && Text.at(previousEnd) == u'.')
            Found(previous + u'.' + Name);
        Found(Name);
        previous = std::move(Name);
        previousEnd = End;
    };
    for (qsizetype i = 0; i < count;) {
        const QChar c = Text.at(i);
        const QChar close = c == u'"' ? u'"' : c == u'`' ? u'`' : c == u'[' ? u']' : QChar();
        if (!close.isNull()) {
            const qsizetype end = Text.indexOf(close, i + 1);
            if (end < 0)
                return;
            found(i, end + 1, FoldedName(QStringView(Text).sliced(i + 1, end - i - 1)));
            i = end + 1;
        } else if (IsNameChar(c)) {
            qsizetype end = i + 1;
            while (end < count && IsNameChar(Text.at(end)))
                ++end;
            found(i, end, FoldedName(QStringView(Text).sliced(i, end - i)));
            i = end;
        } else {
            ++i;
        }
    }
}
