// A schema holding one object of every kind, each with its settings away from
// the defaults: it survives a save and a load whole, and renames reach every
// reference.
#include "rtl/objects/stringlist.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "tests/support/everykindschema.h"
#include "tests/support/tabletestsupport.h"

#include <gtest/gtest.h>

TEST(EveryKind, SurvivesSaveAndLoadWhole)
{
    // Two checks complete each other. Equal bytes show that a load loses nothing that was written,
    // but a setting that was never written would be missing from both streams alike, so the live
    // objects are compared property by property as well.
    TDatabaseSchema schema;
    BuildEveryKind(schema);
    EXPECT_EQ(schema.GetVersionLabel(), QStringLiteral("1.05"));
    const QByteArray first = schema.SaveToString();

    TDatabaseSchema loaded;
    loaded.LoadFromString(first);
    EXPECT_EQ(loaded.SaveToString(), first);
    ExpectSameProperties(&schema, &loaded, QStringLiteral("schema"));
    EXPECT_EQ(loaded.GetSchemaGUID(), schema.GetSchemaGUID());
    EXPECT_EQ(loaded.GetVersionLabel(), QStringLiteral("1.05"));
    EXPECT_EQ(loaded.HighestItemID(), schema.HighestItemID());

    // Every object keeps its ItemID.
    int checked = 0;
    // A null class with the exact flag off lets items of every class through.
    schema.ForEachItem(nullptr, false, nullptr,
                       [&](TDatabaseSchema *, TSchemaCollectionItem *Item, void *, bool &) {
                           TSchemaCollectionItem *match = loaded.FindItemByID(Item->GetItemID());
                           // A failed ASSERT leaves only this callback, not the test: the walk
                           // goes on with the next item, and the null match is not used.
                           ASSERT_NE(match, nullptr) << qPrintable(Item->GetFullName());
                           EXPECT_EQ(match->GetFullName(), Item->GetFullName());
                           ++checked;
                       });
    // Guards against a walk that visits little or nothing, in which case the checks inside the
    // callback would pass without having compared much.
    EXPECT_GE(checked, 20);
}

TEST(EveryKind, RenamesReachEveryReference)
{
    TDatabaseSchema schema;
    BuildEveryKind(schema);
    // The pointers are fetched once and kept, because the tables can no longer be found under
    // these names after the renames. Renaming keeps the object itself, so they stay valid.
    TTableDefinition *customers = schema.GetTableDefs()->Find(QStringLiteral("CUSTOMERS"));
    TTableDefinition *orders = schema.GetTableDefs()->Find(QStringLiteral("ORDERS"));
    TRelationship *rel = schema.GetRelationships()->GetItem(0);

    customers->SetName(QStringLiteral("CLIENTS"));
    EXPECT_EQ(rel->GetMasterTableName(), QStringLiteral("CLIENTS"));

    // A master field's new name has to arrive in two places: the key list of the relationship and
    // the primary key of its own table.
    customers->GetFieldDefs()->Find(QStringLiteral("ID"))->SetName(QStringLiteral("CLIENT_ID"));
    EXPECT_EQ(rel->GetMasterKeyFields(), QStringLiteral("CLIENT_ID"));
    EXPECT_EQ(customers->GetPrimaryKeyFields(), QStringLiteral("CLIENT_ID"));

    // On the detail side the index follows too. Only the renamed column changes in its list; the
    // second column, ID, stays as it was.
    orders->GetFieldDefs()->Find(QStringLiteral("CUSTOMER_ID"))->SetName(QStringLiteral("CLIENT"));
    EXPECT_EQ(rel->GetDetailKeyFields(), QStringLiteral("CLIENT"));
    EXPECT_EQ(orders->GetIndexDefs()->Find(QStringLiteral("IX_ORDERS_CUSTOMER"))->GetFields(),
              QStringLiteral("CLIENT;ID"));

    schema.GetDomains()->GetItem(0)->SetName(QStringLiteral("D_TEXT"));
    EXPECT_EQ(customers->GetFieldDefs()->Find(QStringLiteral("NAME"))->GetDomain(),
              QStringLiteral("D_TEXT"));

    // A rename to a name already taken raises and changes nothing.
    schema.GetDomains()->Add()->SetName(QStringLiteral("D_OTHER"));
    // Three of the taken names are written in another case than the object that holds them, such
    // as "orders" against ORDERS, so the clash must be found without regard to case. "client" is
    // taken because CUSTOMER_ID was renamed to CLIENT above.
    const struct
    {
        TSchemaCollectionItem *Item;
        QString Taken;
    } clashes[] = {
        {customers, QStringLiteral("orders")},
        {orders->GetFieldDefs()->Find(QStringLiteral("TOTAL")), QStringLiteral("client")},
        {orders->GetIndexDefs()->Find(QStringLiteral("IX_ORDERS_CUSTOMER")),
         orders->FindPrimaryIndex()->GetName()},
        {schema.GetDomains()->GetItem(0), QStringLiteral("d_other")},
    };
    for (const auto &c : clashes) {
        // The snapshot is taken anew for each clash. Comparing the whole stream afterwards also
        // catches a rename that was refused for the item but had already reached a reference
        // elsewhere.
        const QByteArray snapshot = schema.SaveToString();
        const QString oldName = c.Item->GetName();
        EXPECT_THROW(c.Item->SetName(c.Taken), EDatabaseError) << qPrintable(oldName);
        EXPECT_EQ(c.Item->GetName(), oldName);
        EXPECT_EQ(schema.SaveToString(), snapshot);
    }
}

namespace {

// The stored published properties of an item whose text differs in Other.
QStringList StoredDifferences(QObject *Item, QObject *Other)
{
    // Works in two modes. With Other given, the result holds the bare names of the properties
    // whose texts differ. With Other null, it holds every stored property as "name=value", which
    // the recursion below uses to turn a nested item into text.
    QStringList names;
    for (const TPropInfo *info : GetPropList(Item->metaObject())) {
        if (info->NeverStored)
            continue;
        // Makes one comparable text of a property. Plain values use their property text, string
        // lists their lines, and collections the texts of all their items. Any other object, or
        // none at all, gives an empty text.
        const auto text = [info](QObject *Object) {
            if (info->Kind != TTypeKind::tkClass)
                return GetPropText(Object, *info);
            QObject *value = GetObjectProp(Object, *info);
            if (auto *list = qobject_cast<TStrings *>(value))
                return list->Text();
            auto *collection = qobject_cast<TCollection *>(value);
            QString items;
            // The collection is tested in the loop condition, so a null or foreign object runs no
            // iteration. Each nested item ends with a semicolon, which keeps two items with one
            // property apart from one item with two.
            for (int i = 0; collection && i < collection->Count(); ++i)
                items += StoredDifferences(collection->Items(i), nullptr).join(u',') + u';';
            return items;
        };
        if (!Other || text(Item) != text(Other))
            names.append(info->Name + (Other ? QString() : u'=' + text(Item)));
    }
    return names;
}

} // namespace

TEST(EveryKind, AssignCopiesEveryPublishedProperty)
{
    TDatabaseSchema source;
    BuildEveryKind(source);

    // The whole schema, through the stream.
    TDatabaseSchema copy;
    copy.Assign(&source);
    ExpectSameProperties(&source, &copy, QStringLiteral("schema"));

    // Then every object again, item by item, as a version checkpoint is taken
    // over: each collection's items are replaced by copies.
    copy.BeginUpdate();
    // Relationships are replaced before the tables they name. The open update block keeps the
    // links cleared meanwhile, and EndUpdate rebuilds them once both sides are in place.
    for (const char *name :
         {"Relationships", "TableDefs", "Domains", "Sequences", "ViewDefs", "StoredProcs",
          "Modules", "Enumerations", "CustomObjects", "Updates", "Scripts"}) {
        // The property is looked up on the source but used on both schemas, which works because
        // they are of the same class.
        const TPropInfo *info = GetPropInfo(&source, QString::fromLatin1(name));
        qobject_cast<TCollection *>(GetObjectProp(&copy, *info))
            ->Assign(qobject_cast<TCollection *>(GetObjectProp(&source, *info)));
    }
    copy.EndUpdate();
    // What an assigned item keeps of its own: the category of anything but a
    // table, the table name of an update.
    TDomain *domain = copy.GetDomains()->GetItem(0);
    EXPECT_EQ(domain->GetCategory(), QString());
    // The two values that Assign leaves alone are filled in by hand after being checked, so that
    // the full comparison and the byte comparison below can demand equality without exceptions.
    domain->SetCategory(source.GetDomains()->GetItem(0)->GetCategory());
    TDatabaseUpdate *update = copy.GetUpdates()->GetItem(0);
    EXPECT_EQ(update->GetTableName(), QString());
    update->SetTableName(source.GetUpdates()->GetItem(0)->GetTableName());

    ExpectSameProperties(&source, &copy, QStringLiteral("schema"));
    EXPECT_EQ(copy.SaveToString(), source.SaveToString());
    // The relation ends of each table are compared on their own. Their number is asserted first,
    // because the inner loop uses the source's count to index both lists.
    for (int t = 0; t < source.GetTableDefs()->Count(); ++t) {
        TRelations *ends = source.GetTableDefs()->GetItem(t)->GetRelations();
        TRelations *copied = copy.GetTableDefs()->GetItem(t)->GetRelations();
        ASSERT_EQ(copied->Count(), ends->Count());
        for (int i = 0; i < ends->Count(); ++i)
            ExpectSameProperties(ends->GetItem(i), copied->GetItem(i),
                                 ends->GetItem(i)->GetFullName());
    }
}

TEST(EveryKind, SingleItemsAssignIntoItemsOfAnotherSchema)
{
    TDatabaseSchema source;
    BuildEveryKind(source);
    TTableDefinition *customers = source.GetTableDefs()->Find(QStringLiteral("CUSTOMERS"));
    TTableDefinition *orders = source.GetTableDefs()->Find(QStringLiteral("ORDERS"));
    // These settings move the source items away from the values in the target, so that each stored
    // property differs in at least one of the cases below. The coverage check at the end fails if
    // one is missed.
    SetProps(customers->GetFieldDefs()->Find(QStringLiteral("NAME")),
             {{"Description", "the name"}, {"Note", "kept"}, {"ProduceSQL", "False"}});
    SetProps(orders->GetFieldDefs()->Find(QStringLiteral("CUSTOMER_COUNT")),
             {{"External", "True"}, {"SQLFieldType", "BIGINT"}});
    SetProps(orders->GetIndexDefs()->Find(QStringLiteral("IX_ORDERS_CUSTOMER")),
             {{"UniqueConstraint", "True"},
              {"Description", "by customer"},
              {"Note", "kept"},
              {"ProduceSQL", "False"},
              {"External", "True"}});

    TDatabaseSchema target;
    BuildEveryKind(target);
    // A second relationship, every setting unlike the fixture's.
    TRelationship *other = target.GetRelationships()->AddRelationship(QStringLiteral("CUSTOMERS"),
                                                                      QStringLiteral("ORDERS"));
    // This relationship runs the other way round: its detail key NAME belongs to CUSTOMERS and its
    // master key TOTAL to ORDERS, while the one from BuildEveryKind has CUSTOMERS as master. The
    // table names therefore differ as well.
    SetProps(other, {{"Name", "FK_OTHER"},
                     {"Description", "other"},
                     {"Note", "other"},
                     {"ProduceSQL", "False"},
                     {"External", "True"},
                     {"DetailKeyFields", "NAME"},
                     {"MasterKeyFields", "TOTAL"},
                     {"DetailRelationName", "OTHER_DETAIL"},
                     {"MasterRelationName", "OTHER_MASTER"},
                     {"DetailCondition", "3=3"},
                     {"MasterCondition", "4=4"},
                     {"DetailDescription", "d"},
                     {"MasterDescription", "m"},
                     {"DetailCardinality", "dcLogical"},
                     {"MasterRecordOptional", "True"},
                     {"MasterOwnsDetails", "False"},
                     {"DeleteAction", "raNullify"},
                     {"UpdateAction", "raCascade"},
                     {"EnforceForeignKey", "False"},
                     {"CaseInsensitive", "False"},
                     {"DeleteErrorMessage", "x"},
                     {"UpdateErrorMessage", "y"},
                     {"RequireRecordErrorMessage", "z"}});

    const auto field = [](TDatabaseSchema &Schema, const char *Table, const char *Name) {
        return Schema.GetTableDefs()
            ->Find(QString::fromLatin1(Table))
            ->GetFieldDefs()
            ->Find(QString::fromLatin1(Name));
    };
    const auto index = [](TDatabaseSchema &Schema, const char *Table, const char *Name) {
        TTableDefinition *table = Schema.GetTableDefs()->Find(QString::fromLatin1(Table));
        // An empty name asks for the primary index, so the cases need not know what it is called.
        return *Name ? table->GetIndexDefs()->Find(QString::fromLatin1(Name))
                     : table->FindPrimaryIndex();
    };
    // Fields and indexes are paired crosswise and in both directions, so a flag is switched on in
    // one case and off in another. All pointers are resolved here, before the loop, because Assign
    // also copies the name and a later lookup by the old name would miss.
    const struct
    {
        TSchemaCollectionItem *From;
        TSchemaCollectionItem *Into;
    } cases[] = {
        {field(source, "CUSTOMERS", "NAME"), field(target, "ORDERS", "TOTAL")},
        {field(source, "ORDERS", "TOTAL"), field(target, "CUSTOMERS", "NAME")},
        {field(source, "CUSTOMERS", "ID"), field(target, "ORDERS", "CUSTOMER_COUNT")},
        {field(source, "ORDERS", "CUSTOMER_COUNT"), field(target, "CUSTOMERS", "ID")},
        {index(source, "ORDERS", "IX_ORDERS_CUSTOMER"), index(target, "CUSTOMERS", "")},
        {index(source, "CUSTOMERS", ""), index(target, "ORDERS", "IX_ORDERS_CUSTOMER")},
        {source.GetRelationships()->GetItem(0), other},
    };
    // Which stored properties of each class some case changes: every one, so
    // that a property an Assign forgets shows.
    QHash<const QMetaObject *, QSet<QString>> changed;
    for (const auto &c : cases) {
        const QString what =
            c.From->GetFullName() + QStringLiteral(" into ") + c.Into->GetFullName();
        // The differences must be collected before Assign runs, as none are left afterwards. They
        // are gathered per class over all cases.
        for (const QString &name : StoredDifferences(c.From, c.Into))
            changed[c.From->metaObject()].insert(name);
        // An assigned item keeps its category.
        c.Into->SetCategory(QStringLiteral("kept"));
        c.Into->Assign(c.From);
        EXPECT_EQ(c.Into->GetCategory(), QStringLiteral("kept")) << qPrintable(what);
        // The kept category would count as a difference, so it is copied by hand before the item
        // is required to match its source in full.
        c.Into->SetCategory(c.From->GetCategory());
        EXPECT_EQ(StoredDifferences(c.From, c.Into), QStringList()) << qPrintable(what);
    }
    // Checks the cases themselves: a stored property that no case changed would pass the
    // comparison above even if Assign skipped it. Category is exempt because it is deliberately
    // not copied.
    for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
        QStringList unchanged;
        for (const TPropInfo *info : GetPropList(it.key()))
            if (!info->NeverStored && info->Name != QLatin1String("Category") &&
                !it.value().contains(info->Name))
                unchanged.append(info->Name);
        EXPECT_EQ(unchanged, QStringList()) << it.key()->className();
    }
}
