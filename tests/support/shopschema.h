// A small shop schema with one object of nearly every kind, shared by the
// comparison and version history tests and built with the schema builder.
#pragma once

#include "rtl/objects/stringlist.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "tests/support/schemabuilder.h"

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
    AddTrigger(orders, QStringLiteral("TRG_ORDERS"),
               QStringLiteral("CREATE TRIGGER TRG_ORDERS ..."));
    AddCheck(orders, QStringLiteral("CHK_ID"), QStringLiteral("ID > 0"));
    TTableDefinition *notes =
        AddTable(Schema, QStringLiteral("NOTES"), {QStringLiteral("ID"), QStringLiteral("TEXT")});
    notes->SetDescription(QStringLiteral("Memo"));
    AddView(Schema, QStringLiteral("V_ORDERS"), QStringLiteral("SELECT * FROM ORDERS"));
    AddForeignKey(Schema, QStringLiteral("FK_ORDERS_CUSTOMERS"), QStringLiteral("ORDERS"),
                  QStringLiteral("CUSTOMERS"), QStringLiteral("CUST_ID"));
    AddDomain(Schema, QStringLiteral("DMONEY"), ftCurrency);
    TEnumeration *status = Schema.GetEnumerations()->Add();
    status->SetName(QStringLiteral("STATUS"));
    // Stored with its display label, which reads the Name when there is no
    // Description: a copy would read that back as its Description.
    status->SetDescription(QStringLiteral("Order status"));
    status->GetItems()->Add(QStringLiteral("Open"));
    AddSequence(Schema, QStringLiteral("GEN_ID"));
    AddProcedure(Schema, QStringLiteral("SP_TOTAL"),
                 QStringLiteral("CREATE PROCEDURE SP_TOTAL AS BEGIN END"));
    Schema.GetModules()->Add()->SetName(QStringLiteral("MOD_UTIL"));
    Schema.GetCustomObjects()->Add()->SetName(QStringLiteral("ROLE_ADMIN"));
}
