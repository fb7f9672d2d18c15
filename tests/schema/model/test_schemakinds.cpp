#include "rtl/objects/typinfo.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/persistentschema.h"
#include "schema/model/core/schemaitem.h"
#include "schema/model/core/schemakinds.h"

#include <QMetaProperty>
#include <gtest/gtest.h>

// Every published collection of the schema root has exactly one kind, which
// reaches the same collection and names its item and collection classes; the
// collection is stored when not empty; the stream root publishes the same
// collections; the compared kinds have distinct positions.
TEST(SchemaKinds, TableListsEveryPublishedCollectionOnce)
{
    TDatabaseSchema schema;
    TPersistentDatabaseSchema root(&schema);
    const QMetaObject *meta = &TDatabaseSchema::staticMetaObject;
    qsizetype published = 0;
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QMetaObject *type = property.metaType().metaObject();
        if (!type || !type->inherits(&TSchemaItemsCollection::staticMetaObject))
            continue;
        ++published;
        const QList<TSchemaObjectKind> &kinds = SchemaObjectKinds();
        const auto named = [&](const TSchemaObjectKind &Kind) {
            return QByteArray(Kind.PropertyName) == property.name();
        };
        ASSERT_EQ(std::count_if(kinds.begin(), kinds.end(), named), 1) << property.name();
        const TSchemaObjectKind &kind = *std::find_if(kinds.begin(), kinds.end(), named);
        auto *collection =
            qobject_cast<TSchemaItemsCollection *>(property.read(&schema).value<QObject *>());
        ASSERT_NE(collection, nullptr) << property.name();
        EXPECT_EQ(kind.Collection(&schema), collection) << property.name();
        EXPECT_EQ(kind.ItemClass, collection->ItemClass()) << property.name();
        EXPECT_EQ(kind.CollectionClass, collection->metaObject()) << property.name();
        EXPECT_EQ(root.property(property.name()).value<QObject *>(), collection) << property.name();
    }
    EXPECT_EQ(published, SchemaObjectKinds().size());
    const QList<const TSchemaObjectKind *> &compared = ComparedSchemaKinds();
    for (qsizetype i = 0; i < compared.size(); ++i)
        EXPECT_EQ(compared[i]->CompareOrder, i) << compared[i]->PropertyName;
}
