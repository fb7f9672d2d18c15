// A diagram document whose pages show tables its stored schema does not
// have: the shop schema without ORDERS (and its foreign key), with page
// "Main" holding boxes of CUSTOMERS, ORDERS and NOTES and the line from
// ORDERS to CUSTOMERS, and page "Second" holding boxes of NOTES and ORDERS.
#pragma once

#include "diagram/document/diagram.h"
#include "diagram/document/diagrampage.h"
#include "diagram/shapes/relationline.h"
#include "diagram/shapes/tableview.h"
#include "tests/support/shopschema.h"

#include <gtest/gtest.h>

inline void WriteMissingTablesDiagram(const QString &FileName)
{
    TDatabaseSchema shop;
    BuildShop(shop);
    TDiagram diagram;
    diagram.SetDocument(&shop);
    const auto addBox = [&diagram](TDiagramPage *Page, const char *Table, int Left) {
        auto *box = new TDiagramTableView(&diagram);
        box->SetName(diagram.GetUniqueName(QStringLiteral("obj")));
        box->SetTableName(QString::fromLatin1(Table));
        box->SetPage(Page);
        box->SetBoundsRect({Left, 10, Left + 120, 90});
        return box;
    };
    TDiagramPage *main = diagram.AddPage(QStringLiteral("Main"));
    TDiagramTableView *customers = addBox(main, "CUSTOMERS", 10);
    TDiagramTableView *orders = addBox(main, "ORDERS", 200);
    addBox(main, "NOTES", 400);
    auto *line = new TDiagramRelation(&diagram);
    line->SetName(diagram.GetUniqueName(QStringLiteral("obj")));
    line->SetRelationship(qobject_cast<TRelationship *>(
        shop.GetRelationships()->Find(QStringLiteral("FK_ORDERS_CUSTOMERS"))));
    line->SetSrcTableView(orders);
    line->SetDestTableView(customers);
    line->SetPage(main);
    TDiagramPage *second = diagram.AddPage(QStringLiteral("Second"));
    addBox(second, "NOTES", 10);
    addBox(second, "ORDERS", 200);
    ASSERT_EQ(main->GetObjectCount(), 4);
    // Detached from the schema, the shapes stay while their objects go.
    diagram.BeginUpdate();
    delete shop.GetRelationships()->Find(QStringLiteral("FK_ORDERS_CUSTOMERS"));
    delete shop.GetTableDefs()->Find(QStringLiteral("ORDERS"));
    diagram.SaveToFile(FileName);
    diagram.SetDocument(nullptr);
    diagram.Clear();
    diagram.EndUpdate();
}

// The read errors that loading that document reports, one for each page.
inline const QStringList MissingTablesLeftOut = {
    QStringLiteral("Page \"Main\": shapes of objects the schema does not have were left out: "
                   "table box ORDERS, relationship line CUSTOMERS - ORDERS"),
    QStringLiteral("Page \"Second\": shapes of objects the schema does not have were left out: "
                   "table box ORDERS"),
};
