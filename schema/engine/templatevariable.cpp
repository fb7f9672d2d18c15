/*
 * Turns the text of one template variable into flags, a kind, a name and, for lists, items with a
 * separator. The constructor drives the work and the helpers share one view of the text: most of
 * them cut off the part they understand, so that what is left at the end is the name. That makes
 * their order part of the syntax. OffsetValue later applies the number found during parsing to
 * values that are written or read.
 */
#include "schema/engine/templatevariable.h"

#include "rtl/text/sysutils.h"
#include "rtl/text/texthash.h"

namespace {

// Answers None for a name that is not in the table, which is how a property is told from a word.
// The table is built once, on the first call.
TTemplateWord WordOfName(QStringView Name)
{
    static const TTextMap<TTemplateWord> words = {
        {QStringLiteral("go"), TTemplateWord::Go},
        {QStringLiteral("br"), TTemplateWord::LineBreak},
        {QStringLiteral("term"), TTemplateWord::Term},
        {QStringLiteral("tab"), TTemplateWord::Tab},
        {QStringLiteral("__create"), TTemplateWord::MarkCreate},
        {QStringLiteral("__alter"), TTemplateWord::MarkAlter},
        {QStringLiteral("__drop"), TTemplateWord::MarkDrop},
        {QStringLiteral("sqldatatype"), TTemplateWord::DataType},
        {QStringLiteral("sqlfieldtype"), TTemplateWord::FieldType},
        {QStringLiteral("indexname"), TTemplateWord::IndexName},
        {QStringLiteral("localname"), TTemplateWord::LocalName},
        {QStringLiteral("schemaname"), TTemplateWord::SchemaName},
        {QStringLiteral("before_alter"), TTemplateWord::BeforeAlter},
        {QStringLiteral("alter_failed"), TTemplateWord::AlterFailed},
        {QStringLiteral("alter_succeed"), TTemplateWord::AlterSucceed},
        {QStringLiteral("after_alter"), TTemplateWord::AfterAlter},
        {QStringLiteral("setterm"), TTemplateWord::SetTerm},
        {QStringLiteral("dummy"), TTemplateWord::Dummy},
        {QStringLiteral("__ignore"), TTemplateWord::Ignore},
        {QStringLiteral("__replace"), TTemplateWord::Replace},
        {QStringLiteral("__recreate"), TTemplateWord::Recreate},
        {QStringLiteral("dependant"), TTemplateWord::Dependant},
        {QStringLiteral("in_place"), TTemplateWord::InPlace},
        {QStringLiteral("retyped"), TTemplateWord::Retyped},
        {QStringLiteral("keeps_columns"), TTemplateWord::KeepsColumns},
        {QStringLiteral("enum_additions"), TTemplateWord::EnumAdditions},
        {QStringLiteral("enum_renames"), TTemplateWord::EnumRenames},
        {QStringLiteral("enum_remade"), TTemplateWord::EnumRemade},
        {QStringLiteral("enum_kept"), TTemplateWord::EnumKept},
        {QStringLiteral("narrows"), TTemplateWord::Narrows},
        {QStringLiteral("aside"), TTemplateWord::Aside},
        {QStringLiteral("keyed_rename"), TTemplateWord::KeyedRename},
    };
    const auto found = words.find(Name);
    return found == words.end() ? TTemplateWord::None : found->second;
}

// Reads the prefixes at the start of Text (in any order) into Variable and
// passes over them.
void ReadPrefixes(QStringView &Text, TTemplateVariable &Variable)
{
    // Each continue goes through the loop's mid(1) and so drops one prefix. The first other
    // character returns and stays in Text for the caller; repeated prefixes do no harm.
    for (; !Text.isEmpty(); Text = Text.mid(1)) {
        switch (Text.front().unicode()) {
        case u'?':
            Variable.Silent = true;
            continue;
        case u'~':
            Variable.Untracked = true;
            continue;
        case u'^':
            Variable.SourceOnly = true;
            continue;
        case u'/':
            Variable.AsString = true;
            continue;
        case u'\'':
            Variable.NameAsString = true;
            continue;
        case u'+':
            Variable.Append = true;
            continue;
        // Unlike the other prefixes this one sets Kind, so the constructor no longer looks for a
        // kind mark: in "!$x" the name is "$x".
        case u'!':
            Variable.Kind = TTemplateVariableKind::Change;
            continue;
        }
        return;
    }
}

// "names|separator|...": the names, trimmed, and the separator.
void SplitListSpec(QStringView Spec, TTemplateVariable &Variable)
{
    // Spec is a copy of the view, so the caller's body, and with it Name, keeps the whole list
    // text. For example "a; b|, |x" gives the items "a" and "b" and the separator ", "; without a
    // bar the separator stays empty.
    const qsizetype bar = Spec.indexOf(u'|');
    if (bar >= 0) {
        const qsizetype next = Spec.indexOf(u'|', bar + 1);
        Variable.Separator =
            (next < 0 ? Spec.mid(bar + 1) : Spec.mid(bar + 1, next - bar - 1)).toString();
    }
    // An empty item is skipped in a list of statements but ends a list of children: "a;;b" gives
    // "a" and "b" for the first and only "a" for the second.
    for (QStringView item : (bar < 0 ? Spec : Spec.left(bar)).split(u';')) {
        const QString name = Trim(item.toString());
        if (!name.isEmpty())
            Variable.Items.append(name);
        else if (Variable.Kind == TTemplateVariableKind::ChildList)
            break;
    }
}

// Reads a number that ends a property's name ("IdentityStart-1") into the
// variable's Offset and passes over it.
void ReadOffset(QStringView &Body, TTemplateVariable &Variable)
{
    // Walks back over the digits, so that sign ends at the first of them: 14 in "IdentityStart-1",
    // with the "-" at 13.
    qsizetype sign = Body.size();
    while (sign > 0 && Body.at(sign - 1).isDigit())
        --sign;
    // Leaves the body alone when it ends in no digit, when no "+" or "-" stands before the digits
    // ("Field1"), or when nothing precedes the sign ("-1"), as the name would then be empty.
    if (sign == Body.size() || sign < 2 || (Body.at(sign - 1) != u'-' && Body.at(sign - 1) != u'+'))
        return;
    bool valid = false;
    const int offset = Body.mid(sign).toInt(&valid);
    // A number too large for an int is not taken as an offset and remains part of the name.
    if (!valid)
        return;
    Variable.Offset = Body.at(sign - 1) == u'-' ? -offset : offset;
    Body = Body.left(sign - 1);
}

} // namespace

// The two directions undo each other: with an Offset of -1 the value 10 is written as 9, and 9 is
// read back as 10.
QString TTemplateVariable::OffsetValue(const QString &Value, bool Written) const
{
    bool number = false;
    const qlonglong value = Value.trimmed().toLongLong(&number);
    // Value goes back exactly as given here, surrounding spaces included; only a shifted number is
    // formatted anew.
    if (!Offset || !number)
        return Value;
    return QString::number(Written ? value + Offset : value - Offset);
}

TTemplateVariable::TTemplateVariable(const QString &Text) : Text(Text)
{
    QStringView body = Text;
    // The condition is cut off first, so that marks inside the compared value are not read as
    // syntax and the later steps see the true end of the name. Only the first "=" splits: "a!=b=c"
    // is the name "a", negated, compared with "b=c". The compared value is not trimmed.
    if (const qsizetype equals = body.indexOf(u'='); equals >= 0) {
        HasCondition = true;
        Compared = body.mid(equals + 1).toString();
        body = body.left(equals);
        if (body.endsWith(u'!')) {
            Negated = true;
            body.chop(1);
        }
    }
    // Prefixes have to stand before the kind mark: "?$x" is a silent include of "x", while "$?x"
    // includes a statement named "?x".
    ReadPrefixes(body, *this);
    if (Kind == TTemplateVariableKind::Value && !body.isEmpty()) {
        const QChar mark = body.front();
        if (mark == u'$')
            Kind = TTemplateVariableKind::Include;
        else if (mark == u'&')
            Kind = TTemplateVariableKind::TemplateList;
        else if (mark == u'*')
            Kind = TTemplateVariableKind::ChildList;
        if (Kind != TTemplateVariableKind::Value)
            body = body.mid(1);
    }
    // Only values and changes have a trailing "/", an offset or a word. For lists and includes
    // these characters stay in the name and Word remains None.
    switch (Kind) {
    case TTemplateVariableKind::TemplateList:
    case TTemplateVariableKind::ChildList:
        SplitListSpec(body, *this);
        break;
    case TTemplateVariableKind::Include:
        break;
    case TTemplateVariableKind::Value:
    case TTemplateVariableKind::Change:
        // Has to come before ReadOffset, which looks for digits at the very end: "Start-1/" gives
        // ToLineEnd, an Offset of -1 and the name "Start".
        if (body.endsWith(u'/')) {
            ToLineEnd = true;
            body.chop(1);
        }
        ReadOffset(body, *this);
        // Looked up after the offset is gone, so a word followed by a number, such as "tab+1", is
        // still found as a word.
        Word = WordOfName(body);
        break;
    }
    // Most variables are a bare name: the written text serves as it is.
    Name = body.size() == Text.size() ? Text : body.toString();
    // Compared with the stripped name, so prefixes, an offset or a condition around it make no
    // difference.
    KeyFieldList = Name.compare(QLatin1String("KeyFields"), Qt::CaseInsensitive) == 0 ||
                   Name.compare(QLatin1String("ForeignKeyFields"), Qt::CaseInsensitive) == 0;
}

// Built on the first call and kept until the program ends, so callers may hold on to the
// reference.
const TTemplateVariable &SQLFieldTypeVariable()
{
    // A text of its own, not a literal: property look-ups remember such names.
    static const TTemplateVariable variable(QString::fromLatin1("sqlfieldtype"));
    return variable;
}
