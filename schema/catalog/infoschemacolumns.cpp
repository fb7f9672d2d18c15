#include "schema/catalog/infoschemacolumns.h"

#include "rtl/data/dataset.h"
#include "rtl/objects/stringlist.h"
#include "rtl/text/sysutils.h"
#include "schema/catalog/reverseengineer.h"
#include "schema/engine/engineprofile.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaitem.h"
#include "schema/model/objects/domain.h"

namespace {

// Definition texts are taken as they are: their blanks and line breaks
// belong to them, and an empty text is a value too.
bool KeepsUntrimmed(const QString &PropName)
{
    return SameText(PropName, QStringLiteral("AddDefinition")) ||
           SameText(PropName, QStringLiteral("Definition")) ||
           SameText(PropName, QStringLiteral("AddDefinitionInLine"));
}

bool IsNonZero(const QString &Value)
{
    return !Value.isEmpty() && Value != QLatin1String("0");
}

bool IsIdentifierChar(QChar C)
{
    return C.isLetterOrNumber() || C == u'_' || C == u'$';
}

// Whether the parenthesis at Value[0] is closed by the last character,
// parentheses inside quoted texts not counting.
bool EnclosedInParentheses(const QString &Value)
{
    if (Value.size() < 2 || !Value.startsWith(u'(') || !Value.endsWith(u')'))
        return false;
    int depth = 0;
    QChar quote;
    for (qsizetype i = 0; i < Value.size(); ++i) {
        const QChar c = Value.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')' && --depth == 0) {
            return i == Value.size() - 1;
        }
    }
    return false;
}

// The text of an auxiliary column, trimmed; a missing column raises the
// missing-field error.
QString Auxiliary(const TDataSet &DataSet, const QString &FieldName)
{
    return Trim(DataSet.FieldByName(FieldName)->AsString());
}

// The texts of auxiliary columns, read in order.
QStringList Auxiliaries(const TDataSet &DataSet, const QStringList &FieldNames)
{
    QStringList values;
    for (const QString &fieldName : FieldNames)
        values.append(Auxiliary(DataSet, fieldName));
    return values;
}

// InfoSchemaTypeText with the details sub type, character set, segment
// length, size, precision and scale in a list.
QString TypeText(const TDBEngineProfile &Profile, const QString &TypeCode,
                 const QStringList &Details)
{
    return InfoSchemaTypeText(Profile, TypeCode, Details.at(0), Details.at(1), Details.at(2),
                              Details.at(3), Details.at(4), Details.at(5));
}

// The value of a stored procedure parameter: its name and its domain or type.
QString ParameterValue(const TDBEngineProfile &Profile, const TDataSet &DataSet)
{
    const QString name = Auxiliary(DataSet, QStringLiteral("_IBParamName"));
    const TField *source = DataSet.FindField(QStringLiteral("_IBParamSrc"));
    const QString domain = source ? Trim(source->AsString()) : QString();
    const QString charSet = Auxiliary(DataSet, QStringLiteral("_IBParamCharSet"));
    if (!domain.isEmpty() && !domain.startsWith(QLatin1String("RDB$"), Qt::CaseInsensitive))
        return name + u' ' + domain + (charSet.isEmpty() ? QString() : u' ' + charSet);
    const QStringList type = Auxiliaries(
        DataSet, {QStringLiteral("_IBParamType"), QStringLiteral("_IBSubType"),
                  QStringLiteral("_IBParamSegLen"), QStringLiteral("_IBParamSize"),
                  QStringLiteral("_IBParamPrecision"), QStringLiteral("_IBParamScale")});
    return name + u' ' +
           TypeText(Profile, type.at(0),
                    {type.at(1), charSet, type.at(2), type.at(3), type.at(4), type.at(5)});
}

// Whether a type names a domain of the object's schema: the catalog gives a
// column of a domain the domain's name as its type, and a domain may be
// named like a synonym of a type (TEXT, MEMO).
bool NamesDomain(const TSchemaCollectionItem &Object, const QString &Type)
{
    const TDatabaseSchema *schema = Object.GetSchema();
    return schema && schema->GetDomains()->Find(Type);
}

// Translates the special properties of the catalogs and applies the value
// map to the others; PropName and Value are updated in place.
void TranslateValue(const TDBEngineProfile &Profile, const QString &Path, const TDataSet &DataSet,
                    const TSchemaCollectionItem &Object, QString &PropName, QString &Value)
{
    if (SameText(PropName, QStringLiteral("SQLFieldType")) && !Profile.IsSQLTypeSupported(Value) &&
        !Profile.TypeNamesAsWritten() && !NamesDomain(Object, Value)) {
        // The element type of an array type ("INT4[]") is mapped alone.
        const qsizetype dimensions = Value.indexOf(u'[');
        const QString base = dimensions < 0 ? Value : Value.left(dimensions);
        const QString synonym =
            Profile.IsSQLTypeSupported(base) ? QString() : Profile.GetSynonyms()->Values(base);
        if (!synonym.isEmpty())
            Value = synonym + (dimensions < 0 ? QString() : Value.mid(dimensions));
    } else if (SameText(PropName, QStringLiteral("IBDefaultExpression"))) {
        Value = StripKeywordAndParentheses(Value, QStringLiteral("DEFAULT"));
        PropName = QStringLiteral("DefaultExpression");
    } else if (SameText(PropName, QStringLiteral("IBCheck"))) {
        Value = StripKeywordAndParentheses(Value, QStringLiteral("CHECK"));
        PropName = QStringLiteral("Check");
    } else if (SameText(PropName, QStringLiteral("IBFieldType"))) {
        Value = TypeText(
            Profile, Value,
            Auxiliaries(DataSet, {QStringLiteral("_IBSubType"), QStringLiteral("_IBCharSet"),
                                  QStringLiteral("_IBSegLen"), QStringLiteral("_IBSize"),
                                  QStringLiteral("_IBPrecision"), QStringLiteral("_IBScale")}));
        PropName = QStringLiteral("SQLFieldType");
    } else if (SameText(PropName, QStringLiteral("AddParam"))) {
        // The column's own text names the property that collects the parameter.
        PropName = Value;
        Value = ParameterValue(Profile, DataSet);
    } else {
        const QString mapped =
            Profile.GetInfoSchemaValueMap()->Values(Path + u'.' + PropName + u'.' + Value);
        if (!mapped.isEmpty())
            Value = mapped;
    }
}

void ApplyColumn(const TDBEngineProfile &Profile, const QString &Path, const TDataSet &DataSet,
                 const TField &Column, TSchemaCollectionItem *Object,
                 const TReverseEngineerContext &Context)
{
    QString propName = Column.FieldName();
    const QString mappedName = Profile.GetInfoSchemaFieldMap()->Values(Path + u'.' + propName);
    if (!mappedName.isEmpty())
        propName = mappedName;
    if (propName.startsWith(u'_'))
        return;
    QString value = Column.AsString();
    if (!KeepsUntrimmed(propName)) {
        value = Trim(value);
        if (value.isEmpty())
            return;
    }
    TranslateValue(Profile, Path, DataSet, *Object, propName, value);
    value = UniformLineBreaks(value);
    try {
        // The catalog gives names as the engine stores them; an object of
        // another schema keeps it ("sales.orders").
        if (Profile.SchemaNames() && SameText(propName, QStringLiteral("Name")))
            Object->SetName(value);
        else
            Object->SetPropValue(propName, value);
    } catch (Exception &error) {
        error.SetMessage(
            SInfoSchemaInvalidValue.arg(value, propName, Object->GetSchemaClassName()));
        if (Context.ApplicationErrorHandler)
            Context.ApplicationErrorHandler(error);
    }
}

} // namespace

void ApplyInfoSchemaColumns(const TDBEngineProfile &Profile, const QString &Path,
                            const TDataSet &DataSet, TSchemaCollectionItem *Object,
                            const TReverseEngineerContext &Context)
{
    for (int i = 0; i < DataSet.FieldCount(); ++i)
        ApplyColumn(Profile, Path, DataSet, *DataSet.Fields(i), Object, Context);
}

QString InfoSchemaTypeText(const TDBEngineProfile &Profile, const QString &TypeCode,
                           const QString &SubType, const QString &CharSet,
                           const QString &SegmentLength, const QString &Size,
                           const QString &Precision, const QString &Scale)
{
    QString text = Profile.GetSynonyms()->Values(TypeCode);
    if (SameText(text, QStringLiteral("BLOB"))) {
        if (!SubType.isEmpty())
            text += QStringLiteral(" SUB_TYPE ") + SubType;
        if (!SegmentLength.isEmpty())
            text += QStringLiteral(" SEGMENT SIZE ") + SegmentLength;
        if (!CharSet.isEmpty() && !SameText(CharSet, QStringLiteral("NONE")))
            text += QStringLiteral(" CHARACTER SET ") + CharSet;
    } else if (!Size.isEmpty()) {
        text += u'(' + Size + u')';
    } else if (IsNonZero(Precision) || IsNonZero(Scale)) {
        text += u'(' + Precision;
        if (IsNonZero(Scale))
            text += QStringLiteral(", ") + Scale;
        text += u')';
    }
    return text;
}

QString UniformLineBreaks(const QString &Value)
{
    QString result;
    result.reserve(Value.size());
    for (qsizetype i = 0; i < Value.size(); ++i) {
        const QChar c = Value.at(i);
        if (c == u'\r' || c == u'\n') {
            result += QStringLiteral("\r\n");
            if (c == u'\r' && i + 1 < Value.size() && Value.at(i + 1) == u'\n')
                ++i;
        } else {
            result += c.unicode() < 32 && c != u'\t' ? QChar(u' ') : c;
        }
    }
    return result;
}

QString StripKeywordAndParentheses(const QString &Value, const QString &Keyword)
{
    QString text = Trim(Value);
    if (text.startsWith(Keyword, Qt::CaseInsensitive) &&
        (text.size() == Keyword.size() || !IsIdentifierChar(text.at(Keyword.size()))))
        text = Trim(text.mid(Keyword.size()));
    if (EnclosedInParentheses(text))
        text = Trim(text.mid(1, text.size() - 2));
    return text;
}
