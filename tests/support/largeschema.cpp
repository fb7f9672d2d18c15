/*
 * Fills a schema with a regular, repeatable set of numbered tables, fields, indexes and
 * relationships. Tables are made in a first pass and relationships in a second, since a table
 * refers to tables that come after it.
 */
#include "tests/support/largeschema.h"

#include "rtl/objects/updateguard.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"

void BuildLargeSchema(TDatabaseSchema &Schema, int Tables)
{
    const TUpdateGuard update(Schema);
    for (int t = 0; t < Tables; ++t) {
        TTableDefinition *table = Schema.GetTableDefs()->Add();
        table->SetName(QStringLiteral("TABLE_%1").arg(t));
        table->SetDescription(QStringLiteral("Table number %1").arg(t));
        for (int f = 0; f < 20; ++f) {
            TFieldDefinition *field = table->GetFieldDefs()->Add();
            field->SetName(f == 0 ? QStringLiteral("ID") : QStringLiteral("FIELD_%1").arg(f));
            // Every third field from 0 on is an integer: fields 0, 3, 6 to 18 make 7 integers, and
            // the other 13 are strings of size 40.
            field->SetDataType(f % 3 == 0 ? ftInteger : ftString);
            field->SetSQLFieldType(f % 3 == 0 ? QStringLiteral("INTEGER")
                                              : QStringLiteral("VARCHAR"));
            if (f % 3 != 0)
                field->SetSize(40);
            // Required are ID, FIELD_1 and FIELD_2, the fields that the two indexes use.
            field->SetRequired(f < 3);
        }
        TIndexDefinition *primary = table->GetIndexDefs()->Add();
        primary->SetName(QStringLiteral("PK_TABLE_%1").arg(t));
        primary->SetOptions(ixPrimary | ixUnique);
        primary->SetFieldsDefinition(QStringLiteral("ID"));
        TIndexDefinition *second = table->GetIndexDefs()->Add();
        second->SetName(QStringLiteral("IX_TABLE_%1").arg(t));
        second->SetFieldsDefinition(QStringLiteral("FIELD_1,FIELD_2"));
    }
    for (int t = 0; t < Tables; ++t) {
        for (int r = 1; r <= 2; ++r) {
            // The remainder wraps the last tables round to the first: with 100 tables, table 99
            // refers to tables 0 and 1. With fewer than 3 tables some refer to themselves.
            TRelationship *rel = Schema.GetRelationships()->AddRelationship(
                QStringLiteral("TABLE_%1").arg(t),
                QStringLiteral("TABLE_%1").arg((t + r) % Tables));
            rel->SetName(QStringLiteral("FK_%1_%2").arg(t).arg(r));
            rel->SetDetailKeyFields(QStringLiteral("FIELD_%1").arg(r));
            rel->SetMasterKeyFields(QStringLiteral("ID"));
            rel->SetDetailRelationName(QStringLiteral("FK_%1_%2").arg(t).arg(r));
            rel->SetMasterRelationName(QStringLiteral("RFK_%1_%2").arg(t).arg(r));
            rel->SetEnforceForeignKey(true);
        }
    }
}
