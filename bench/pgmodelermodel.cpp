/*
 * Turns a schema into one XML document by walking it three times: the tables with their columns
 * and primary keys, then the remaining indexes, then the enforced foreign keys. The order matters,
 * since indexes and foreign keys name tables by reference and so come after all of them. The
 * helpers share one stream writer and keep no state of their own; each must close the elements it
 * opens, or what follows would be nested in the wrong place.
 */
#include "pgmodelermodel.h"

#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamWriter>

namespace {

// A name as pgModeler refers to it: quoted unless it is all lower case.
QString Reference(const QString &Name)
{
    // Digits and underscores are plain too, but not a digit at the start: table_1 gives
    // public.table_1, while TABLE_1 gives public."TABLE_1".
    static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_]*$"));
    const QString name =
        plain.match(Name).hasMatch() ? Name : QLatin1Char('"') + Name + QLatin1Char('"');
    return QStringLiteral("public.") + name;
}

// Splits a key's field list at commas or semicolons and trims each name; "ID; NAME;" gives ID and
// NAME, as the empty part after the last semicolon is dropped.
QStringList FieldList(const QString &Fields)
{
    QStringList names =
        Fields.split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts);
    for (QString &name : names)
        name = name.trimmed();
    return names;
}

// Side tells whose columns these are: src-columns for the table that holds the constraint,
// dst-columns for the table it refers to. The names are bare here, without the schema and quotes
// of Reference.
void WriteColumns(QXmlStreamWriter &Xml, const QString &Fields, const QString &Side)
{
    Xml.writeStartElement(QStringLiteral("columns"));
    Xml.writeAttribute(QStringLiteral("names"), FieldList(Fields).join(QLatin1Char(',')));
    Xml.writeAttribute(QStringLiteral("ref-type"), Side);
    Xml.writeEndElement();
}

// The type comes from the field's SQL type, so the schema's types must already be those of the
// engine when the model is saved.
void WriteField(QXmlStreamWriter &Xml, const TFieldDefinition *Field)
{
    Xml.writeStartElement(QStringLiteral("column"));
    Xml.writeAttribute(QStringLiteral("name"), Field->GetName());
    if (Field->GetRequired())
        Xml.writeAttribute(QStringLiteral("not-null"), QStringLiteral("true"));
    Xml.writeStartElement(QStringLiteral("type"));
    Xml.writeAttribute(QStringLiteral("name"), Field->GetSQLFieldType().toLower());
    Xml.writeAttribute(QStringLiteral("length"), QString::number(Field->GetSize()));
    Xml.writeEndElement();
    Xml.writeEndElement();
}

void WriteTable(QXmlStreamWriter &Xml, const TTableDefinition *Table)
{
    Xml.writeStartElement(QStringLiteral("table"));
    Xml.writeAttribute(QStringLiteral("name"), Table->GetName());
    // An element begun with writeEmptyElement takes the attributes that follow and closes itself;
    // a writeEndElement for it would close the table instead.
    Xml.writeEmptyElement(QStringLiteral("schema"));
    Xml.writeAttribute(QStringLiteral("name"), QStringLiteral("public"));
    if (!Table->GetDescription().isEmpty())
        Xml.writeTextElement(QStringLiteral("comment"), Table->GetDescription());
    Xml.writeEmptyElement(QStringLiteral("position"));
    Xml.writeAttribute(QStringLiteral("x"), QStringLiteral("0"));
    Xml.writeAttribute(QStringLiteral("y"), QStringLiteral("0"));
    const TFieldDefinitions *fields = Table->GetFieldDefs();
    for (int i = 0; i < fields->Count(); ++i)
        WriteField(Xml, fields->GetItem(i));
    const TIndexDefinitions *indexes = Table->GetIndexDefs();
    for (int i = 0; i < indexes->Count(); ++i) {
        const TIndexDefinition *index = indexes->GetItem(i);
        // WriteIndexes makes the opposite test, so each index is written once, either here inside
        // its table or there on its own.
        if (!index->GetOptions().testFlag(ixPrimary))
            continue;
        Xml.writeStartElement(QStringLiteral("constraint"));
        Xml.writeAttribute(QStringLiteral("name"), index->GetName());
        Xml.writeAttribute(QStringLiteral("type"), QStringLiteral("pk-constr"));
        Xml.writeAttribute(QStringLiteral("table"), Reference(Table->GetName()));
        WriteColumns(Xml, index->GetFields(), QStringLiteral("src-columns"));
        Xml.writeEndElement();
    }
    Xml.writeEndElement();
}

// The indexes of the table that are no primary key.
void WriteIndexes(QXmlStreamWriter &Xml, const TTableDefinition *Table)
{
    const TIndexDefinitions *indexes = Table->GetIndexDefs();
    for (int i = 0; i < indexes->Count(); ++i) {
        const TIndexDefinition *index = indexes->GetItem(i);
        if (index->GetOptions().testFlag(ixPrimary))
            continue;
        Xml.writeStartElement(QStringLiteral("index"));
        Xml.writeAttribute(QStringLiteral("name"), index->GetName());
        Xml.writeAttribute(QStringLiteral("table"), Reference(Table->GetName()));
        Xml.writeAttribute(QStringLiteral("unique"), index->GetOptions().testFlag(ixUnique)
                                                         ? QStringLiteral("true")
                                                         : QStringLiteral("false"));
        Xml.writeAttribute(QStringLiteral("index-type"), QStringLiteral("btree"));
        Xml.writeAttribute(QStringLiteral("factor"), QStringLiteral("0"));
        // One idxelement for each field, in the order of the key: "A;B" gives two, A first.
        for (const QString &field : FieldList(index->GetFields())) {
            Xml.writeStartElement(QStringLiteral("idxelement"));
            Xml.writeAttribute(QStringLiteral("use-sorting"), QStringLiteral("false"));
            Xml.writeEmptyElement(QStringLiteral("column"));
            Xml.writeAttribute(QStringLiteral("name"), field);
            Xml.writeEndElement();
        }
        Xml.writeEndElement();
    }
}

// The detail table holds the constraint and the master table is the one referred to. The two
// column lists are matched by position, so their order is kept as the relationship gives it.
void WriteForeignKey(QXmlStreamWriter &Xml, const TRelationship *Relationship)
{
    Xml.writeStartElement(QStringLiteral("constraint"));
    Xml.writeAttribute(QStringLiteral("name"), Relationship->GetName());
    Xml.writeAttribute(QStringLiteral("type"), QStringLiteral("fk-constr"));
    Xml.writeAttribute(QStringLiteral("comparison-type"), QStringLiteral("MATCH SIMPLE"));
    Xml.writeAttribute(QStringLiteral("upd-action"), QStringLiteral("NO ACTION"));
    Xml.writeAttribute(QStringLiteral("del-action"), QStringLiteral("NO ACTION"));
    Xml.writeAttribute(QStringLiteral("ref-table"), Reference(Relationship->GetMasterTableName()));
    Xml.writeAttribute(QStringLiteral("table"), Reference(Relationship->GetDetailTableName()));
    WriteColumns(Xml, Relationship->GetDetailKeyFields(), QStringLiteral("src-columns"));
    WriteColumns(Xml, Relationship->GetMasterKeyFields(), QStringLiteral("dst-columns"));
    Xml.writeEndElement();
}

} // namespace

bool SavePgModelerModel(const TDatabaseSchema &Schema, const QString &FileName)
{
    // Declared before the writer, which keeps a pointer to it, so the file outlives the writer.
    QFile file(FileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    // Stays open around everything below; writeEndDocument closes it.
    xml.writeStartElement(QStringLiteral("dbmodel"));
    xml.writeAttribute(QStringLiteral("default-schema"), QStringLiteral("public"));
    xml.writeStartElement(QStringLiteral("database"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("schema"));
    xml.writeEndElement();
    // The public schema is pgModeler's own: it is declared, not created.
    xml.writeStartElement(QStringLiteral("schema"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("public"));
    xml.writeAttribute(QStringLiteral("sql-disabled"), QStringLiteral("true"));
    xml.writeEndElement();
    const TTableDefinitions *tables = Schema.GetTableDefs();
    for (int i = 0; i < tables->Count(); ++i)
        WriteTable(xml, tables->GetItem(i));
    for (int i = 0; i < tables->Count(); ++i)
        WriteIndexes(xml, tables->GetItem(i));
    // Written last, so a key may refer to any table, even one that comes later in the schema or
    // its own. Relationships that don't enforce a foreign key are left out.
    const TRelationships *relationships = Schema.GetRelationships();
    for (int i = 0; i < relationships->Count(); ++i)
        if (relationships->GetItem(i)->GetEnforceForeignKey())
            WriteForeignKey(xml, relationships->GetItem(i));
    xml.writeEndDocument();
    // The file buffers its writes, so a failure such as a full disk may show only at the flush;
    // both checks are needed before the model counts as written.
    return !xml.hasError() && file.flush();
}
