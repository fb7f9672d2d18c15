// The reference schema that every engine profile is checked with: one
// object of every kind the model has, fields of every SQL type the profile
// knows, and the typical changes that update scripts are checked with.
#pragma once

#include <QString>
#include <QStringList>

class TDatabaseSchema;
class TDBEngineProfile;

// The definitions that only an engine's own dialect can write; an empty text
// leaves that object out (for engines without it).
struct TReferenceTexts
{
    // "CREATE VIEW V_ORDERS AS ..." over ORDERS and CUSTOMERS.
    QString View;
    // A procedure or function named P_ORDER_COUNT.
    QString Procedure;
    // A trigger named TRG_ORDERS_NOTE on ORDERS.
    QString Trigger;
};

// Fills an empty schema for Profile's engine (TargetDB, SQL types from its
// type map):
// - domain D_CITY (string 30) and sequence SEQ_ORDERS;
// - CUSTOMERS (ID primary key, CODE string 10 with a unique constraint
//   UQ_CUSTOMERS_CODE, NAME string 40 required with index IX_CUSTOMERS_NAME,
//   CITY of domain D_CITY, NOTE string 100);
// - PRODUCTS (ID primary key, TITLE string 50 required, PRICE float with
//   check constraint CHK_PRODUCTS_PRICE "PRICE >= 0");
// - ORDERS (ID primary key, CUSTOMER_ID required, PRODUCT_ID, ORDER_DATE
//   date, QTY integer default 1, NOTE string 100) with foreign key
//   FK_ORDERS_CUSTOMERS (CUSTOMER_ID -> CUSTOMERS, on delete cascade);
// - LOG (ID identity primary key, MESSAGE string 200);
// - ALL_TYPES (ID primary key, then one column Cn for every supported SQL
//   type n of the profile's type map, size 20 where a size is asked for);
// - the view, procedure and trigger of Texts.
void BuildReferenceSchema(TDatabaseSchema &Schema, const TDBEngineProfile &Profile,
                          const TReferenceTexts &Texts);

// The typical changes of a schema, applied to a copy of the reference schema
// (same SchemaGUID, so objects are matched by ItemID).
enum class TTypicalChange {
    AddField,       // CUSTOMERS.EMAIL string 60
    DropField,      // ORDERS.NOTE
    RenameField,    // CUSTOMERS.NOTE -> REMARK
    WidenType,      // CUSTOMERS.NAME string 40 -> 80
    ChangeDefault,  // ORDERS.QTY default 1 -> 5
    AddIndex,       // IX_ORDERS_DATE on ORDERS.ORDER_DATE
    DropIndex,      // IX_CUSTOMERS_NAME
    AddForeignKey,  // FK_ORDERS_PRODUCTS (PRODUCT_ID -> PRODUCTS)
    DropForeignKey, // FK_ORDERS_CUSTOMERS
    AddCheck,       // CHK_ORDERS_QTY "QTY > 0" on ORDERS
    RenameTable,    // PRODUCTS -> ITEMS
};
inline constexpr int TypicalChangeCount = 11;
QString TypicalChangeName(TTypicalChange Change);
void ApplyTypicalChange(TDatabaseSchema &Schema, TTypicalChange Change);
