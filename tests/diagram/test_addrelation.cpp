// The add-relation dialog and its key-field pairs.
#include "diagram/dialogs/addrelation.h"
#include "diagram/dialogs/relationfields.h"
#include "rtl/text/exceptions.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/relationship.h"
#include "schema/model/objects/tabledefinition.h"
#include "tests/support/schemabuilder.h"
#include "ui/grids/collectionview.h"
#include "ui/grids/valueeditor.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class AddRelationTest : public ::testing::Test
{
protected:
    AddRelationTest()
    {
        FCustomers = AddKeyedTable(FSchema, QStringLiteral("CUSTOMERS"));
        FOrders = AddKeyedTable(FSchema, QStringLiteral("ORDERS"));
        AddField(FOrders, QStringLiteral("CUSTOMER_ID"));
        FNotes = AddTable(FSchema, QStringLiteral("NOTES"), {QStringLiteral("TEXT_ID")});
        FServices.SetModified = [this] { ++Modified; };
        // Each new object gets the same name, which is enough because no test here makes more than
        // one relationship.
        FServices.InitNewObject = [this](TSchemaCollectionItem *Item) {
            Item->SetName(QStringLiteral("Relationship1"));
        };
        FServices.ExpandNameTemplate = [](const QString &Kind, const QString &Table,
                                          const QString &Field, const QString &FKTable,
                                          const QString &FKField, TSchemaCollectionItem *) {
            // Only the "ForeignKey" kind is expanded; another kind comes back unchanged as the
            // name. ORDERS, CUSTOMER_ID, CUSTOMERS and ID give FK_ORDERS_CUSTOMER_ID_CUSTOMERS_ID,
            // with the child side first.
            return Kind == QStringLiteral("ForeignKey")
                       ? QStringLiteral("FK_%1_%2_%3_%4").arg(Table, Field, FKTable, FKField)
                       : Kind;
        };
    }
    // Saves a picture of the widget for looking at, in the folder named by the environment
    // variable. Without the variable nothing is written, and a failed save does not fail the test.
    void Keep(QWidget *Widget, const QString &Name)
    {
        const QByteArray folder = qgetenv("ORVANE_TEST_OUTPUT");
        if (!folder.isEmpty())
            Widget->grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + Name);
    }

    TDatabaseSchema FSchema;
    TTableDefinition *FCustomers;
    TTableDefinition *FOrders;
    TTableDefinition *FNotes;
    TRelationshipServices FServices;
    int Modified = 0;
    QStringList Errors;
};

TEST(RelationFields, SetKeyFieldsPairsTheLists)
{
    TRelationFieldCollection pairs;
    // The parent list comes first and the child list second. They are paired by position, and the
    // longer one sets the count: A goes with X, while B gets a pair whose child field is blank.
    pairs.SetKeyFields(QStringLiteral("A;B"), QStringLiteral("X"));
    ASSERT_EQ(pairs.Count(), 2);
    EXPECT_EQ(pairs.GetItem(0)->GetParentKeyField(), QStringLiteral("A"));
    EXPECT_EQ(pairs.GetItem(0)->GetChildKeyField(), QStringLiteral("X"));
    EXPECT_EQ(pairs.GetItem(1)->GetParentKeyField(), QStringLiteral("B"));
    EXPECT_TRUE(pairs.GetItem(1)->GetChildKeyField().isEmpty());
    // The flag picks the side that is joined: false takes the parent fields, true the child
    // fields.
    EXPECT_EQ(pairs.GetKeyFieldList(false, QStringLiteral(";")), QStringLiteral("A;B"));
    EXPECT_EQ(pairs.GetKeyFieldList(true, QString()), QStringLiteral("X"));
}

TEST_F(AddRelationTest, PrefillsThePrimaryKeyAndNamesTheColumns)
{
    TdlgAddRelation dialog(FCustomers, FOrders, FServices);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    Keep(&dialog, QStringLiteral("addrelation.png"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Add Relation"));
    ASSERT_EQ(dialog.Fields()->Count(), 1);
    EXPECT_EQ(dialog.Fields()->GetItem(0)->GetParentKeyField(), QStringLiteral("ID"));
    EXPECT_EQ(dialog.Fields()->GetItem(0)->GetChildKeyField(), QStringLiteral("CUSTOMER_ID"));
    // Column 0 holds the child fields and column 1 the parent fields, the reverse of the order in
    // which the constructor takes the tables. The cell calls below take the column before the row.
    EXPECT_EQ(dialog.edtRelFields->GetColCaption(0), QStringLiteral("Child Fields [ORDERS]"));
    EXPECT_EQ(dialog.edtRelFields->GetColCaption(1), QStringLiteral("Parent Fields [CUSTOMERS]"));
    QString text;
    dialog.edtRelFields->GetCellText(1, 0, text);
    EXPECT_EQ(text, QStringLiteral("ID"));
    // The child column offers the fields of ORDERS, in the order the table has them.
    EXPECT_EQ(dialog.edtRelFields->Columns()->GetColumn(0)->ValueList(),
              QStringList({QStringLiteral("ID"), QStringLiteral("CUSTOMER_ID")}));
    EXPECT_TRUE(dialog.actDeleteField->isEnabled());
}

// The child field proposed for the parent's key is one named after the
// parent when the child has one, else a field of the key's own name (made
// when the child has none), never the child's own primary key.
TEST_F(AddRelationTest, ProposesTheChildFieldNamedAfterTheParent)
{
    struct TCase
    {
        const char *Parent;
        const char *Key;
        QStringList ChildFields;
        const char *ChildKey;
        const char *Proposed;
    };
    // In the first row customer_id wins over id, although id is the name of the parent's key. The
    // second row shows that the underscore may be missing, and the third that the plural CUSTOMERS
    // still matches CUSTOMER_CODE. In the last row the child has no id field, yet id is proposed,
    // because its own key code must not be.
    const TCase cases[] = {
        {"customer", "id", {"id", "total", "customer_id"}, "id", "customer_id"},
        {"customer", "id", {"id", "customerid"}, "", "customerid"},
        {"CUSTOMERS", "CODE", {"CODE", "CUSTOMER_CODE"}, "", "CUSTOMER_CODE"},
        {"customer", "id", {"id", "note"}, "", "id"},
        {"customer", "id", {"id", "note"}, "id", ""},
        {"customer", "id", {"code", "note"}, "code", "id"},
    };
    for (const TCase &c : cases) {
        // A fresh schema for each case keeps the tables of one case out of the next. It is
        // declared before the dialog, so the dialog is destroyed first, while its tables still
        // exist.
        TDatabaseSchema schema;
        TTableDefinition *parent =
            AddTable(schema, QString::fromLatin1(c.Parent), {QString::fromLatin1(c.Key)},
                     QString::fromLatin1(c.Key));
        TTableDefinition *child = AddTable(schema, QStringLiteral("orders"), c.ChildFields,
                                           QString::fromLatin1(c.ChildKey));
        TdlgAddRelation dialog(parent, child, FServices);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // The child's key is part of the file name because two cases propose the same field: id
        // with the key code gives addrelation-idcode.png.
        Keep(&dialog, QStringLiteral("addrelation-%1%2.png")
                          .arg(QString::fromLatin1(c.Proposed), QString::fromLatin1(c.ChildKey)));
        QString childText, parentText;
        dialog.edtRelFields->GetCellText(0, 0, childText);
        dialog.edtRelFields->GetCellText(1, 0, parentText);
        EXPECT_EQ(childText, QString::fromLatin1(c.Proposed)) << c.Parent << " " << c.ChildKey;
        EXPECT_EQ(parentText, QString::fromLatin1(c.Key)) << c.Parent;
    }
}

TEST_F(AddRelationTest, TableWithoutPrimaryKeyPrefillsNothing)
{
    // NOTES is the parent here, so there is no key to fill a pair from. The delete action follows
    // the count: disabled at zero, enabled once a pair has been added.
    TdlgAddRelation dialog(FNotes, FOrders, FServices);
    EXPECT_EQ(dialog.Fields()->Count(), 0);
    EXPECT_FALSE(dialog.actDeleteField->isEnabled());
    dialog.actAddField->trigger();
    EXPECT_EQ(dialog.Fields()->Count(), 1);
    EXPECT_TRUE(dialog.actDeleteField->isEnabled());
    dialog.actDeleteField->trigger();
    EXPECT_EQ(dialog.Fields()->Count(), 0);
}

// Ctrl+Delete while a field name is typed but not yet applied deletes that
// pair and drops what was typed: the pair that moves up keeps its fields.
TEST_F(AddRelationTest, DeletingThePairBeingEditedDropsTheEdit)
{
    TdlgAddRelation dialog(FCustomers, FOrders, FServices);
    dialog.show();
    // Key presses go to the application's focus widget, which exists only while one of its windows
    // is active.
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.edtRelFields->setFocus();
    // The focus widget is looked up at each key press, since focus can move between the grid and
    // its editor.
    const auto keys = [](int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(Key), Modifiers);
    };
    // Adds an empty pair below the prefilled one. Moving up then puts the editor on the prefilled
    // pair, the one to be deleted.
    keys(Qt::Key_Insert, Qt::ControlModifier);
    ASSERT_EQ(dialog.Fields()->Count(), 2);
    keys(Qt::Key_Up);
    ASSERT_EQ(dialog.edtRelFields->CurRow(), 0);
    TDovValueEditor *editor = dialog.edtRelFields->Editor();
    ASSERT_EQ(QApplication::focusWidget(), editor);
    QTest::keyClicks(editor, "CUSTOMER_ID");
    // Makes sure the typed text is still pending in the editor; had it been applied already, the
    // deletion would prove nothing.
    ASSERT_TRUE(editor->isModified());
    keys(Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(dialog.Fields()->Count(), 1);
    // The pair left is the empty one that was added, so text carried over from the deleted row
    // would show up in one of its fields or in the editor.
    EXPECT_EQ(dialog.Fields()->GetItem(0)->GetChildKeyField(), QString());
    EXPECT_EQ(dialog.Fields()->GetItem(0)->GetParentKeyField(), QString());
    EXPECT_EQ(editor->text(), QString());
}

TEST_F(AddRelationTest, OkMakesTheRelationship)
{
    TdlgAddRelation dialog(FCustomers, FOrders, FServices);
    dialog.show();
    QString child = QStringLiteral("CUSTOMER_ID");
    dialog.edtRelFields->SetCellText(0, 0, child);
    dialog.accept();
    TRelationship *relationship = dialog.Relationship();
    ASSERT_NE(relationship, nullptr);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(relationship->GetName(), QStringLiteral("Relationship1"));
    EXPECT_EQ(relationship->GetDetailTableName(), QStringLiteral("ORDERS"));
    EXPECT_EQ(relationship->GetMasterTableName(), QStringLiteral("CUSTOMERS"));
    EXPECT_EQ(relationship->GetDetailKeyFields(), QStringLiteral("CUSTOMER_ID"));
    EXPECT_EQ(relationship->GetMasterKeyFields(), QStringLiteral("ID"));
    EXPECT_TRUE(relationship->GetEnforceForeignKey());
    // CUSTOMER_ID is not the key of ORDERS, so many orders may share a customer, and as the field
    // is not required, the parent record is optional.
    EXPECT_EQ(relationship->GetDetailCardinality(), dcMany);
    EXPECT_TRUE(relationship->GetMasterRecordOptional());
    EXPECT_EQ(relationship->GetDetailRelationName(),
              QStringLiteral("FK_ORDERS_CUSTOMER_ID_CUSTOMERS_ID"));
    EXPECT_FALSE(FOrders->GetFieldDefs()->Find(QStringLiteral("CUSTOMER_ID"))->GetRequired());
    EXPECT_EQ(Modified, 1);
    EXPECT_EQ(FSchema.GetRelationships()->Count(), 1);
}

TEST_F(AddRelationTest, KeyChildFieldMakesAOneToOneRequiredRelationship)
{
    // ID is the primary key of ORDERS, so a customer can match one order at most. Making it
    // required is what turns the optional parent off.
    FOrders->GetFieldDefs()->Find(QStringLiteral("ID"))->SetRequired(true);
    TdlgAddRelation dialog(FCustomers, FOrders, FServices);
    QString child = QStringLiteral("ID");
    dialog.edtRelFields->SetCellText(0, 0, child);
    dialog.accept();
    ASSERT_NE(dialog.Relationship(), nullptr);
    EXPECT_EQ(dialog.Relationship()->GetDetailCardinality(), dcOne);
    EXPECT_FALSE(dialog.Relationship()->GetMasterRecordOptional());
}

TEST_F(AddRelationTest, MissingNameKeepsTheDialogOpen)
{
    TdlgAddRelation dialog(FCustomers, FOrders, FServices);
    dialog.OnShowError = [this](const QString &Message) { Errors.append(Message); };
    dialog.show();
    QString empty;
    // Clears the proposed child field but leaves the parent field ID in place, which is the name
    // the message quotes.
    dialog.edtRelFields->SetCellText(0, 0, empty);
    dialog.accept();
    EXPECT_EQ(Errors,
              QStringList{QStringLiteral("Please specify a field name references field \"ID\"")});
    EXPECT_EQ(dialog.Relationship(), nullptr);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(FSchema.GetRelationships()->Count(), 0);
}

TEST_F(AddRelationTest, MissingFieldIsCreatedOnlyWhenAgreed)
{
    TdlgAddRelation dialog(FCustomers, FOrders, FServices);
    QStringList asked;
    bool agree = false;
    // The answer is captured by reference, so the same dialog can be refused first and agreed to
    // later.
    dialog.Fields()->OnConfirm = [&](const QString &Question) {
        asked.append(Question);
        return agree;
    };
    QStringList refreshed;
    dialog.Fields()->OnFieldsAdded = [&](TTableDefinition *Table) {
        refreshed.append(Table->GetName());
    };
    QString child = QStringLiteral("CUST_NO");
    dialog.edtRelFields->SetCellText(0, 0, child);
    dialog.accept();
    EXPECT_EQ(asked, QStringList{QStringLiteral(
                         "Field \"CUST_NO\" does not exist in table \"ORDERS\". Would you like "
                         "to create it?")});
    // A refusal leaves everything as it was: no relationship and no new field. The dialog keeps
    // its pair, so the second accept needs no new input.
    EXPECT_EQ(dialog.Relationship(), nullptr);
    EXPECT_EQ(FOrders->GetFieldDefs()->Find(QStringLiteral("CUST_NO")), nullptr);
    agree = true;
    dialog.accept();
    ASSERT_NE(dialog.Relationship(), nullptr);
    const TFieldDefinition *created = FOrders->GetFieldDefs()->Find(QStringLiteral("CUST_NO"));
    ASSERT_NE(created, nullptr);
    // The created field takes its type from the parent field it refers to.
    EXPECT_EQ(created->GetDataType(),
              FCustomers->GetFieldDefs()->Find(QStringLiteral("ID"))->GetDataType());
    // A single entry after two accepts shows that the refused one reported no added fields, and
    // that the child table is the one reported.
    EXPECT_EQ(refreshed, QStringList{QStringLiteral("ORDERS")});
}

} // namespace
