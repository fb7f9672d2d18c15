/*
 * Turns a table definition into the SQL text of one preview kind. PreviewSQL leaves create and
 * drop to the engine profile, with the table's ProduceSQL flag raised meanwhile, and gives the
 * other kinds to a TStatementWriter. The writer first works out a distinct parameter name for the
 * fields, which the conditions of the update and delete statements look up, and then builds its
 * text from the field list, the primary index and the profile's quoting. It keeps a reference to
 * the profile and a pointer to the table, so it must not outlive either.
 */
#include "app/pages/previewstatements.h"

#include "app/document/document.h"

#include "schema/engine/engineprofile.h"
#include "schema/engine/sqlcomment.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/indexdefinition.h"
#include "schema/model/objects/tabledefinition.h"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace {

const QString SCRLF = QStringLiteral("\r\n");

class TStatementWriter
{
public:
    TStatementWriter(const TDBEngineProfile &Profile, TTableDefinition *Table, bool Quote)
        : FProfile(Profile), FTable(Table), FQuote(Quote)
    {
        QSet<QString> used;
        for (int i = 0; i < FieldCount(); ++i) {
            const QString name = Field(i)->GetName();
            QString parameter = ParameterName(name);
            // Different names can reduce to one parameter: "Unit Price" and "Unit_Price" both give
            // Unit_Price, so the second becomes Unit_Price_2. The comparison is in upper case, so
            // names that differ only in case are told apart too.
            for (int n = 2; used.contains(parameter.toUpper()); ++n)
                parameter = ParameterName(name) + u'_' + QString::number(n);
            used.insert(parameter.toUpper());
            FParameters.insert(name.toUpper(), parameter);
        }
    }

    QString Insert() const
    {
        QString columns, values;
        const int count = FieldCount();
        for (int i = 0; i < count; ++i) {
            TFieldDefinition *field = Field(i);
            // The comma is written before the comment, because after a comment that runs to the
            // end of the line it would become part of that comment. The last field gets none.
            const QString separator = i < count - 1 ? QStringLiteral(",") : QString();
            columns += QStringLiteral("  ") + Q(field->GetName()) + separator;
            if (field->GetRequired())
                columns += QStringLiteral("  ") + Comment(QStringLiteral("Not Null"));
            columns += SCRLF;
            values += QStringLiteral(" :") + Q(field->GetName()) + separator;
            // A default expression of nothing but spaces counts as no default.
            if (!field->GetDefaultExpression().trimmed().isEmpty())
                values += QStringLiteral("  ") + Comment(field->GetDefaultExpression());
            values += SCRLF;
        }
        QString text = QStringLiteral("INSERT INTO ") + Q(FTable->GetName()) + SCRLF;
        // A table without fields gets no parentheses at all, here and after VALUES.
        if (!columns.isEmpty())
            text += QStringLiteral("(") + SCRLF + columns + QStringLiteral(")") + SCRLF;
        text += QStringLiteral("VALUES ") + SCRLF;
        if (!values.isEmpty())
            text += QStringLiteral("(") + SCRLF + values + QStringLiteral(")") + SCRLF;
        return text;
    }

    // Splits the fields by the primary index: its fields go to the WHERE conditions, the others to
    // SET. With key ID and fields Name and Qty, the text sets Name and Qty and ends with ID = :ID.
    // Without a primary index all fields are assigned and no WHERE is written.
    QString Update() const
    {
        TIndexDefinition *key = FTable->FindPrimaryIndex();
        QStringList assignments;
        for (int i = 0; i < FieldCount(); ++i) {
            const QString name = Field(i)->GetName();
            if (!key || !key->HasField(name))
                assignments.append(Condition(name));
        }
        QString text =
            QStringLiteral("UPDATE ") + Q(FTable->GetName()) + QStringLiteral(" SET") + SCRLF;
        if (!assignments.isEmpty())
            text += assignments.join(QStringLiteral(",") + SCRLF) + SCRLF;
        if (key)
            text += QStringLiteral("WHERE ") + SCRLF + KeyConditions(key);
        return text;
    }

    QString Delete() const
    {
        QString text = QStringLiteral("DELETE FROM ") + Q(FTable->GetName()) + SCRLF;
        TIndexDefinition *key = FTable->FindPrimaryIndex();
        // The key must have fields, or the text would end in a WHERE with no condition.
        if (key && key->GetIndexFields()->Count() > 0)
            text += QStringLiteral("WHERE") + SCRLF + KeyConditions(key);
        return text;
    }

    QString Select() const
    {
        QString text = QStringLiteral("SELECT") + SCRLF;
        const int count = FieldCount();
        for (int i = 0; i < count; ++i)
            text += QStringLiteral("  ") + Q(Field(i)->GetName()) +
                    (i < count - 1 ? QStringLiteral(",") : QString()) + SCRLF;
        return text + QStringLiteral("FROM") + SCRLF + QStringLiteral("  ") + Q(FTable->GetName()) +
               SCRLF;
    }

private:
    int FieldCount() const { return FTable->GetFieldDefs()->Count(); }
    TFieldDefinition *Field(int Index) const { return FTable->GetFieldDefs()->GetItem(Index); }
    QString Q(const QString &Name) const { return FProfile.QuoteIdentifier(Name, FQuote); }
    QString Comment(const QString &Text) const
    {
        return CommentLines(FProfile.CommentFormat(), SingleLine(Text));
    }
    // The plain name when it is an identifier; otherwise the name with every
    // other character as "_" (and "P" before a leading digit), so that the
    // statement stays one that a client can prepare.
    static QString ParameterName(const QString &Name)
    {
        QString parameter = Name;
        // "2nd Qty" becomes "2nd_Qty" here and "P2nd_Qty" below. Letters outside ASCII are
        // replaced as well, and an empty name ends up as "P".
        for (QChar &c : parameter)
            if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_')
                c = u'_';
        if (parameter.isEmpty() || parameter.at(0).isDigit())
            parameter.prepend(u'P');
        return parameter;
    }
    // "  Q(name) = :parameter".
    QString Condition(const QString &Name) const
    {
        // The lookup is in upper case, so an index that spells a field in another case still finds
        // its parameter. A name that is no field of the table falls back to its plain parameter
        // name.
        return QStringLiteral("  ") + Q(Name) + QStringLiteral(" = :") +
               FParameters.value(Name.toUpper(), ParameterName(Name));
    }
    // Conditions follow the order of the index fields and are joined by " and" at the line end, so
    // the last line has neither "and" nor a line break.
    QString KeyConditions(TIndexDefinition *Key) const
    {
        QStringList conditions;
        TIndexFields *fields = Key->GetIndexFields();
        for (int i = 0; i < fields->Count(); ++i)
            conditions.append(Condition(fields->GetItem(i)->GetName()));
        return conditions.join(QStringLiteral(" and") + SCRLF);
    }

    const TDBEngineProfile &FProfile;
    TTableDefinition *FTable;
    bool FQuote;
    // The parameter of each field, by its name in upper case.
    QHash<QString, QString> FParameters;
};

} // namespace

QString PreviewSQL(const TDBEngineProfile &Profile, TTableDefinition *Table, TPreviewKind Kind,
                   bool QuoteIdentifiers)
{
    if (Kind == pkCreate || Kind == pkDrop) {
        const bool produce = Table->GetProduceSQL();
        Table->SetProduceSQL(true);
        // The destructor runs after the return expression has been evaluated, so the flag keeps
        // its raised value while the script is built and gets its old value back even if the
        // profile throws.
        struct TRestore
        {
            TTableDefinition *Table;
            bool Value;
            ~TRestore() { Table->SetProduceSQL(Value); }
        } restore{Table, produce};
        return Kind == pkCreate ? Profile.GetCreateObjectSQL(Table, QuoteIdentifiers)
                                : Profile.GetDropObjectSQL(Table, QuoteIdentifiers);
    }
    const TStatementWriter writer(Profile, Table, QuoteIdentifiers);
    switch (Kind) {
    case pkInsert:
        return writer.Insert();
    case pkUpdate:
        return writer.Update();
    case pkDelete:
        return writer.Delete();
    // Create and drop have returned above, so pkSelect is the named kind that arrives here.
    default:
        return writer.Select();
    }
}
