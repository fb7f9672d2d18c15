/*
 * Splits definition text and finds the lines that belong to one object class. The tokenizer takes
 * its delimiter and quote from the list it fills, so callers set both first. The class-line
 * routines all rest on MatchClassPrefix, which makes them agree on what counts as a match.
 */
#include "ui/props/propstrings.h"

#include "rtl/objects/stringlist.h"
#include "rtl/objects/updateguard.h"
#include "rtl/text/sysutils.h"

namespace {

bool IsSkipped(QChar C)
{
    return C.unicode() >= 1 && C.unicode() <= 32;
}

QString SplitLine(const TStrings *Strings, int Index, bool NamePart)
{
    if (Index < 0)
        return QString();
    const QString line = Strings->Get(Index);
    const qsizetype eq = line.indexOf(u'=');
    // Only the first "=" splits, so "A=B=C" gives the name "A" and the value "B=C".
    if (eq < 0)
        return line;
    return NamePart ? line.left(eq) : line.mid(eq + 1);
}

} // namespace

void SplitPropDef(const QString &Definition, QString &TypeName, QString &Attributes)
{
    const qsizetype open = Definition.indexOf(u'(');
    if (open < 0) {
        TypeName = Definition;
        Attributes.clear();
        return;
    }
    TypeName = Definition.left(open);
    // Trimming first lets the closing ")" be found when blanks follow it: "Integer(min:1) " gives
    // "Integer" and "min:1".
    Attributes = Trim(Definition.mid(open + 1));
    if (Attributes.endsWith(u')'))
        Attributes.chop(1);
}

QString StrValueAt(const TStrings *Strings, int Index)
{
    return SplitLine(Strings, Index, false);
}

QString StrNameAt(const TStrings *Strings, int Index)
{
    return SplitLine(Strings, Index, true);
}

void SplitDelimited(TStrings *List, const QString &Text)
{
    const QChar delimiter = List->Delimiter();
    const QChar quote = List->QuoteChar();
    const qsizetype n = Text.size();
    qsizetype i = 0;
    const auto skip = [&] {
        while (i < n && IsSkipped(Text[i]))
            ++i;
    };
    const TUpdateGuard update(List);
    List->Clear();
    skip();
    while (i < n) {
        QString token;
        if (Text[i] == quote) {
            token = AnsiExtractQuotedStr(Text, i, quote);
        } else {
            const qsizetype start = i;
            // A blank does not stop the token but a line break does, so "a b" is one token and
            // "a", line break, "b" are two.
            while (i < n && Text[i] != delimiter && Text[i] >= u' ')
                ++i;
            token = Text.mid(start, i - start);
        }
        List->Add(Trim(token));
        skip();
        if (i < n && Text[i] == delimiter) {
            ++i;
            // Tested before blanks are skipped: with ";" as delimiter, "a;" gives "a" and an empty
            // token, while "a; " gives only "a".
            if (i == n)
                List->Add(QString());
        }
        skip();
    }
}

bool MatchClassPrefix(const QString &Line, const QString &ObjClass, QString &Rest)
{
    if (ObjClass.isEmpty()) {
        Rest = Line;
        return true;
    }
    // The dot is part of the comparison, so "Table" matches "table.Size=Integer" but not
    // "TableView.Size=Integer".
    const QString prefix = UpperCase(ObjClass) + u'.';
    if (UpperCase(Line.left(prefix.size())) == prefix) {
        Rest = Line.mid(prefix.size());
        return true;
    }
    Rest.clear();
    return false;
}

void ExtractClassLines(const TStrings *Source, TStrings *Dest, const QString &ObjClass)
{
    QString rest;
    // The count is read again on each pass, so Dest must be a different list from Source.
    for (int i = 0; i < Source->Count(); ++i)
        if (MatchClassPrefix(Source->Get(i), ObjClass, rest))
            Dest->Add(rest);
}

QString FindClassLine(const TStrings *Strings, const QString &ObjClass)
{
    QString rest;
    for (int i = 0; i < Strings->Count(); ++i)
        if (MatchClassPrefix(Strings->Get(i), ObjClass, rest))
            return rest;
    return QString();
}

void ReplaceClassLine(TStrings *List, const QString &Value, const QString &ObjClass)
{
    QString rest;
    // Without a match the list stays as it was; no line is added.
    for (int i = 0; i < List->Count(); ++i)
        if (MatchClassPrefix(List->Get(i), ObjClass, rest)) {
            List->Put(i, ObjClass + u'.' + Value);
            return;
        }
}
