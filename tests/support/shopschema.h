// A small shop schema with one object of nearly every kind, shared by the
// comparison and version history tests.
#pragma once

#include "rtl/stringlist.h"
#include "schema/model/databaseschema.h"
#include "schema/model/schemaobjects.h"

inline TTableDefinition *AddTable(TDatabaseSchema &Schema, const QString &Name,
                                  const QStringList &Fields, const QString &PrimaryKey = {})
{
    TTableDefinition *table = Schema.GetTableDefs()->Add();
    table->SetName(Name);
    for (const QString &name : Fields) {
        TFieldDefinition *field = table->GetFieldDefs()->Add();
        field->SetName(name);
        field->SetDataType(ftInteger);
    }
    if (!PrimaryKey.isEmpty())
        table->GetFieldDefs()->Find(PrimaryKey)->SetIsPrimaryKey(true);
    return table;
}

// A schema with one object of nearly every kind: CUSTOMERS and ORDERS linked
// by FK_ORDERS_CUSTOMERS, an unrelated NOTES table, a view, a domain, an
// enumeration, a sequence, a procedure, a module and a custom object.
inline void BuildShop(TDatabaseSchema &Schema)
{
    AddTable(Schema, QStringLiteral("CUSTOMERS"), {QStringLiteral("ID"), QStringLiteral("NAME")},
             QStringLiteral("ID"));
    TTableDefinition *orders =
        AddTable(Schema, QStringLiteral("ORDERS"),
                 {QStringLiteral("ID"), QStringLiteral("CUST_ID"), QStringLiteral("NOTE")},
                 QStringLiteral("ID"));
    orders->GetFieldDefs()->Find(QStringLiteral("NOTE"))->SetDataType(ftString);
    TTriggerDefinition *trigger = orders->GetTriggers()->Add();
    trigger->SetName(QStringLiteral("TRG_ORDERS"));
    trigger->SetDefinition(QStringLiteral("CREATE TRIGGER TRG_ORDERS ..."));
    TTableConstraint *check = orders->GetConstraints()->Add();
    check->SetName(QStringLiteral("CHK_ID"));
    check->SetCheck(QStringLiteral("ID > 0"));
    TTableDefinition *notes =
        AddTable(Schema, QStringLiteral("NOTES"), {QStringLiteral("ID"), QStringLiteral("TEXT")});
    notes->SetDescription(QStringLiteral("Memo"));
    TTableDefinition *view = Schema.GetTableDefs()->Add(true);
    view->SetName(QStringLiteral("V_ORDERS"));
    view->GetDefinition()->SetText(QStringLiteral("SELECT * FROM ORDERS"));
    TRelationship *link = Schema.GetRelationships()->AddRelationship(QStringLiteral("ORDERS"),
                                                                     QStringLiteral("CUSTOMERS"));
    link->SetName(QStringLiteral("FK_ORDERS_CUSTOMERS"));
    link->SetDetailKeyFields(QStringLiteral("CUST_ID"));
    link->UpdateRelations();
    TDomain *domain = Schema.GetDomains()->Add();
    domain->SetName(QStringLiteral("DMONEY"));
    domain->SetDataType(ftCurrency);
    TEnumeration *status = Schema.GetEnumerations()->Add();
    status->SetName(QStringLiteral("STATUS"));
    // Stored with its display label, which reads the Name when there is no
    // Description: a copy would read that back as its Description.
    status->SetDescription(QStringLiteral("Order status"));
    status->GetItems()->Add(QStringLiteral("Open"));
    Schema.GetSequences()->Add()->SetName(QStringLiteral("GEN_ID"));
    TStoredProcDefinition *proc = Schema.GetStoredProcs()->Add();
    proc->SetName(QStringLiteral("SP_TOTAL"));
    proc->GetDefinition()->SetText(QStringLiteral("CREATE PROCEDURE SP_TOTAL AS BEGIN END"));
    Schema.GetModules()->Add()->SetName(QStringLiteral("MOD_UTIL"));
    Schema.GetCustomObjects()->Add()->SetName(QStringLiteral("ROLE_ADMIN"));
}
