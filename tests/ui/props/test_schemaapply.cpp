// Buffers of every kind of schema object applied back onto a schema: the
// result and the schema's own checks are those of making the same changes
// directly.
#include "ui/props/nodecollection.h"
#include "ui/props/properties.h"

#include "rtl/text/exceptions.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemakinds.h"
#include "schema/model/core/schemaobjects.h"
#include "tests/support/errors.h"
#include "tests/support/printers.h"
#include "tests/support/schemadifferences.h"
#include "tests/support/shopschema.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Loads the collections of a schema into buffers, for tests that edit a buffer, apply it and
// compare the outcome with a second schema changed by direct calls. One set of three string
// properties, FProps, serves the buffers, and refused writes are gathered in FErrors.
class TSchemaApplyFixture : public ::testing::Test
{
protected:
    TSchemaApplyFixture()
    {
        FProps.GetPropDefs()->AddStrings({"Name=String", "Description=String", "Category=String"});
    }

    // Items named <PropertyName>1 .. Count in the kind's collection.
    static TSchemaItemsCollection *Fill(TDatabaseSchema &Schema, const TSchemaObjectKind &Kind,
                                        int Count)
    {
        // The kind itself knows which collection of the schema holds its objects, so the tests can
        // run over the kinds without naming them.
        TSchemaItemsCollection *collection = Kind.Collection(&Schema);
        for (int i = 1; i <= Count; ++i)
            static_cast<TSchemaCollectionItem *>(collection->Add())->SetName(Name(Kind, i));
        return collection;
    }
    // Names differ only in their number, so a test can tell from a list of names which item went
    // where.
    static QString Name(const TSchemaObjectKind &Kind, int Number)
    {
        return QString::fromLatin1(Kind.PropertyName) + QString::number(Number);
    }
    static QStringList Names(const TSchemaItemsCollection *Collection)
    {
        QStringList names;
        for (int i = 0; i < Collection->Count(); ++i)
            names.append(Collection->GetItem(i)->GetName());
        return names;
    }

    // A buffer of the collection that logs what it could not write.
    std::unique_ptr<TANodeCollection> Buffer(TSchemaItemsCollection *Collection)
    {
        // The error handler is set before anything can be applied, so that a refused write ends up
        // in FErrors. LoadFromCollection also ties the buffer to its collection, which is where
        // changes are later written.
        auto buffer = std::make_unique<TANodeCollection>(QString(), nullptr, &FProps);
        buffer->OnApplyError = LogErrors();
        buffer->LoadFromCollection(Collection, QString());
        return buffer;
    }

    TDovProperties FProps;
    // Holds entries such as "Name: message" in the order they were reported. It grows over the
    // whole test, so a test that loops over kinds and expects errors must clear it in each round.
    QStringList FErrors;
    TApplyErrorEvent LogErrors()
    {
        // The handler records the error and returns, so the remaining values are still applied. It
        // captures the fixture, which must outlive the buffers that use it.
        return [this](QObject *, const QString &PropName, const Exception &Error) {
            FErrors.append(PropName + QStringLiteral(": ") + Error.Message());
        };
    }
};

} // namespace

TEST_F(TSchemaApplyFixture, EveryKindTakesAddsDeletesOrderAndValues)
{
    for (const TSchemaObjectKind &kind : SchemaObjectKinds()) {
        SCOPED_TRACE(kind.PropertyName);
        // Both schemas start equal. One is changed through a buffer and the other by direct calls,
        // and at the end they must not differ.
        TDatabaseSchema buffered, direct;
        TSchemaItemsCollection *collection = Fill(buffered, kind, 4);
        TSchemaItemsCollection *directCollection = Fill(direct, kind, 4);

        const auto buffer = Buffer(collection);
        // A QPointer turns null when its object is destroyed, which shows later that the applied
        // delete really destroyed the item and did not merely take it out of the collection.
        QPointer<TSchemaCollectionItem> removed = collection->GetItem(1);
        buffer->Delete(1);
        buffer->GetItem(0)->GetNode().SetValue(QStringLiteral("Description"),
                                               QStringLiteral("changed"));
        // Moving each item to the front in turn reverses the order. After the delete the items are
        // 1, 3, 4; the steps give 3, 1, 4 and then 4, 3, 1. Inserting at 1 then puts the new item
        // 9 between 4 and 3.
        for (int i = 0; i < buffer->Count(); ++i)
            buffer->GetItem(i)->SetIndex(0);
        auto *added = static_cast<TANodeCollectionItem *>(buffer->Insert(1));
        added->GetNode().SetValue(QStringLiteral("Name"), Name(kind, 9));
        added->GetNode().SetValue(QStringLiteral("Description"), QStringLiteral("added"));
        added->GetNode().SetValue(QStringLiteral("Category"), QStringLiteral("new"));
        // No target is given, so the changes go to the collection the buffer was loaded from.
        EXPECT_TRUE(buffer->ApplyToCollection(nullptr, {}));
        EXPECT_EQ(FErrors, QStringList());

        // The same changes made directly.
        directCollection->Delete(1);
        directCollection->GetItem(0)->SetDescription(QStringLiteral("changed"));
        for (int i = 0; i < directCollection->Count(); ++i)
            directCollection->GetItem(i)->SetIndex(0);
        // Add is followed by a move to index 1 once the values are set, which must end in the same
        // order as Insert(1) on the buffer.
        auto *item = static_cast<TSchemaCollectionItem *>(directCollection->Add());
        item->SetName(Name(kind, 9));
        item->SetDescription(QStringLiteral("added"));
        item->SetCategory(QStringLiteral("new"));
        item->SetIndex(1);

        const QStringList expected = {Name(kind, 4), Name(kind, 9), Name(kind, 3), Name(kind, 1)};
        EXPECT_EQ(Names(collection), expected);
        EXPECT_EQ(Names(directCollection), expected);
        // The item deleted in the buffer is gone from the schema as well.
        EXPECT_TRUE(removed.isNull());
        // The changed item was first and is last after the reversal, hence index 3.
        EXPECT_EQ(collection->GetItem(3)->GetDescription(), QStringLiteral("changed"));
        EXPECT_EQ(collection->GetItem(1)->GetDescription(), QStringLiteral("added"));
        EXPECT_EQ(collection->GetItem(1)->GetCategory(), QStringLiteral("new"));
        EXPECT_EQ(collection->GetItem(1)->GetSchema(), &buffered);
        EXPECT_EQ(SchemaDifferences(&direct, &buffered), QStringList());
        // The buffer now mirrors the schema, nothing marked.
        EXPECT_EQ(buffer->GetValueList(QStringLiteral("Name"), QStringLiteral(",")),
                  expected.join(u','));
        // Applying ties the new node to the schema item made for it, so a later apply has an item
        // to update.
        EXPECT_EQ(added->GetSourceItem(), collection->GetItem(1));
        EXPECT_FALSE(added->GetNode().Modified);
    }
}

TEST_F(TSchemaApplyFixture, EveryKindChecksNamesAsDirectly)
{
    for (const TSchemaObjectKind &kind : SchemaObjectKinds()) {
        SCOPED_TRACE(kind.PropertyName);
        TDatabaseSchema buffered, direct;
        TSchemaItemsCollection *collection = Fill(buffered, kind, 2);
        TSchemaItemsCollection *directCollection = Fill(direct, kind, 2);
        // In lower case, so that the check also covers whether the schema's own comparison of
        // names heeds case.
        const QString duplicate = Name(kind, 2).toLower();
        // The expected messages are taken from the schema itself, not written out here. A kind
        // that accepts the name gives empty text, and then the buffer must accept it too.
        const QString directError =
            ErrorOf([&] { directCollection->GetItem(0)->SetName(duplicate); });
        const QString directEmpty =
            ErrorOf([&] { directCollection->GetItem(1)->SetName(QStringLiteral(" ")); });

        const auto buffer = Buffer(collection);
        buffer->GetItem(0)->GetNode().SetValue(QStringLiteral("Name"), duplicate);
        // A good value beside the refused name, to show that one refusal does not hold back the
        // rest of the item.
        buffer->GetItem(0)->GetNode().SetValue(QStringLiteral("Description"),
                                               QStringLiteral("kept"));
        buffer->GetItem(1)->GetNode().SetValue(QStringLiteral("Name"), QStringLiteral(" "));
        // Entries from the kinds before this one would otherwise be compared with this kind's
        // messages.
        FErrors.clear();
        QStringList expected;
        for (const QString &error : {directError, directEmpty})
            if (!error.isEmpty())
                expected.append(QStringLiteral("Name: ") + error);
        // The result is true only if nothing was refused, so it must agree with whether any direct
        // call failed.
        EXPECT_EQ(buffer->ApplyToCollection(nullptr, {}), expected.isEmpty());
        EXPECT_EQ(FErrors, expected);
        EXPECT_EQ(Names(collection), Names(directCollection));
        EXPECT_EQ(collection->GetItem(0)->GetDescription(), QStringLiteral("kept"));
        // A refused name waits in the buffer, marked, for the user to correct.
        EXPECT_EQ(buffer->GetItem(0)->GetNode().IsModified(QStringLiteral("Name")),
                  !directError.isEmpty());
        // The second item was given only a name, so its node stays marked exactly when that name
        // was refused.
        EXPECT_EQ(buffer->GetItem(1)->GetNode().Modified, !directEmpty.isEmpty());
        if (!directError.isEmpty()) {
            EXPECT_EQ(buffer->GetItem(0)->GetNode().GetValue(QStringLiteral("Name")), duplicate);
        }
    }
}

TEST_F(TSchemaApplyFixture, RenamesReachReferences)
{
    TDatabaseSchema buffered, direct;
    BuildShop(buffered);
    BuildShop(direct);

    // The direct side sets the standard: a field, its table and a domain are renamed, and the
    // schema updates whatever refers to them.
    TTableDefinition *customers = direct.GetTableDefs()->Find(QStringLiteral("CUSTOMERS"));
    customers->GetFieldDefs()->Find(QStringLiteral("ID"))->SetName(QStringLiteral("CUST_NO"));
    customers->SetName(QStringLiteral("CLIENTS"));
    direct.GetDomains()->Find(QStringLiteral("DMONEY"))->SetName(QStringLiteral("DAMOUNT"));

    TANodeCollection tables(QString(), nullptr, &FProps);
    tables.OnApplyError = LogErrors();
    tables.LoadFromCollection(buffered.GetTableDefs(), QString());
    TANodeCollectionItem *table =
        FindNodeByValue(&tables, QStringLiteral("Name"), QStringLiteral("customers"), nullptr);
    ASSERT_NE(table, nullptr);
    // A child collection hangs below the node of its table, so the one apply on tables further
    // down also writes the field's new name.
    TANodeCollection *fields = table->AddChildCollection(QStringLiteral("FieldDefs"), &FProps);
    // The child buffer has to be loaded separately. The node's source item is the table in the
    // schema, and its field definitions are what the child is tied to.
    fields->LoadFromCollection(
        static_cast<TTableDefinition *>(table->GetSourceItem())->GetFieldDefs(), QString());
    // This and the domain below are picked by position, so they must be the same ones that the
    // direct side finds as ID and DMONEY. Any mismatch would show up in the comparison of the
    // schemas.
    fields->GetItem(0)->GetNode().SetValue(QStringLiteral("Name"), QStringLiteral("CUST_NO"));
    table->GetNode().SetValue(QStringLiteral("Name"), QStringLiteral("CLIENTS"));
    EXPECT_TRUE(tables.ApplyToCollection(nullptr, {}));

    TANodeCollection domains(QString(), nullptr, &FProps);
    domains.LoadFromCollection(buffered.GetDomains(), QString());
    domains.GetItem(0)->GetNode().SetValue(QStringLiteral("Name"), QStringLiteral("DAMOUNT"));
    EXPECT_TRUE(domains.ApplyToCollection(nullptr, {}));

    EXPECT_EQ(FErrors, QStringList());
    EXPECT_EQ(SchemaDifferences(&direct, &buffered), QStringList());
    // The test never touches the relationship itself, so its new master name can only come from
    // the rename of the table.
    TRelationship *fk = buffered.GetRelationships()->GetItem(0);
    EXPECT_EQ(fk->GetMasterTableName(), QStringLiteral("CLIENTS"));

    // A view's name is taken by a table as it is directly.
    table->GetNode().SetValue(QStringLiteral("Name"), QStringLiteral("v_orders"));
    EXPECT_FALSE(tables.ApplyToCollection(nullptr, {}));
    // This runs last, after the schemas were compared. The expected message comes from trying the
    // same rename on the direct schema, which has the same tables and views by now.
    EXPECT_EQ(FErrors, QStringList({QStringLiteral("Name: ") + ErrorOf([&] {
                                        customers->SetName(QStringLiteral("v_orders"));
                                    })}));
}
