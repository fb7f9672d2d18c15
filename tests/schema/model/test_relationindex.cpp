// A relationship keeps the places of its ends in their tables' lists of
// relations under "RelationIndex": read in any case of letters, refused
// with the usual read error when its value is not a list, and left unset
// when a file does not have it.
#include "rtl/streams/filer.h"
#include "rtl/text/exceptions.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "tests/support/shopschema.h"

#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>

namespace {

using TStoredIndexes = QList<QPair<int, int>>;

// The shop with a second foreign key between its two tables, so that the
// ends of one table stand at places 0 and 1.
QByteArray ShopWithTwoKeys()
{
    TDatabaseSchema schema;
    BuildShop(schema);
    AddForeignKey(schema, QStringLiteral("FK_ORDERS_CUSTOMERS_2"), QStringLiteral("ORDERS"),
                  QStringLiteral("CUSTOMERS"), QStringLiteral("CUST_ID"));
    return schema.SaveToString();
}

// Each relationship's places as read, the master end's then the detail end's.
TStoredIndexes StoredIndexes(const TDatabaseSchema &Schema)
{
    TStoredIndexes indexes;
    const TRelationships *relationships = Schema.GetRelationships();
    for (int i = 0; i < relationships->Count(); ++i) {
        const auto *relationship = static_cast<const TRelationship *>(relationships->GetItem(i));
        indexes.append(
            {relationship->GetStoredIndex(rsMaster), relationship->GetStoredIndex(rsDetail)});
    }
    return indexes;
}

// Loads Stream, handling each read error; the messages are returned.
QStringList LoadLeniently(TDatabaseSchema &Schema, const QByteArray &Stream)
{
    QStringList messages;
    Schema.OnReadError = [&messages](TReader *, const QString &Message, bool &Handled) {
        messages.append(Message);
        Handled = true;
    };
    Schema.LoadFromString(Stream);
    return messages;
}

// The stream with each "RelationIndex" property's name and value given to
// Change, which returns what stands there instead.
QByteArray WithEachRelationIndex(const QByteArray &Stream,
                                 const std::function<QByteArray(const QByteArray &)> &Change)
{
    // The name's length byte, the name, then a list of two small integers.
    const QByteArray name = QByteArrayLiteral("\x0dRelationIndex");
    const QByteArray value = QByteArray("\x01\x02", 2);
    QByteArray changed;
    qsizetype from = 0;
    for (qsizetype at = Stream.indexOf(name); at >= 0; at = Stream.indexOf(name, from)) {
        const qsizetype end = at + name.size() + 6;
        EXPECT_TRUE(Stream.mid(at + name.size()).startsWith(value));
        changed += Stream.mid(from, at - from) + Change(Stream.mid(at, end - at));
        from = end;
    }
    EXPECT_GT(from, 0) << "no RelationIndex written";
    changed += Stream.mid(from);
    // The resource header's length field, just before the signature.
    const qsizetype body = changed.indexOf("TPF0");
    const quint32 length = qFromLittleEndian<quint32>(changed.constData() + body - 4);
    qToLittleEndian<quint32>(length + quint32(changed.size() - Stream.size()),
                             changed.data() + body - 4);
    return changed;
}

} // namespace

TEST(RelationIndex, IsReadInAnyCaseOfLetters)
{
    const QByteArray stream = ShopWithTwoKeys();
    TDatabaseSchema plain;
    EXPECT_TRUE(LoadLeniently(plain, stream).isEmpty());
    const TStoredIndexes expected = StoredIndexes(plain);
    ASSERT_EQ(expected.size(), 2);
    EXPECT_NE(expected[0], expected[1]);

    for (const char *spelling : {"relationindex", "RELATIONINDEX", "rELATIONiNDEX"}) {
        SCOPED_TRACE(spelling);
        const QByteArray spelt = WithEachRelationIndex(stream, [spelling](const QByteArray &Prop) {
            return Prop.left(1) + spelling + Prop.mid(14);
        });
        TDatabaseSchema schema;
        EXPECT_EQ(LoadLeniently(schema, spelt), QStringList());
        EXPECT_EQ(StoredIndexes(schema), expected);
    }
}

TEST(RelationIndex, ABadValueIsReportedAndAMissingOneLeftUnset)
{
    // A short string of the list's length stands in for it.
    const QByteArray bad = WithEachRelationIndex(ShopWithTwoKeys(), [](const QByteArray &Prop) {
        return Prop.left(14) + QByteArray("\x06\x04") + "abcd";
    });
    TDatabaseSchema strict;
    EXPECT_THROW(strict.LoadFromString(bad), EReadError);

    TDatabaseSchema lenient;
    const QStringList messages = LoadLeniently(lenient, bad);
    ASSERT_EQ(messages.size(), 2);
    for (const QString &message : messages)
        EXPECT_TRUE(message.startsWith(QStringLiteral("Error reading ")) &&
                    message.endsWith(QStringLiteral(".RelationIndex: Invalid property value")))
            << message.toStdString();
    EXPECT_EQ(StoredIndexes(lenient), TStoredIndexes({{-1, -1}, {-1, -1}}));

    TDatabaseSchema missing;
    EXPECT_TRUE(LoadLeniently(missing, WithEachRelationIndex(ShopWithTwoKeys(),
                                                             [](auto &) { return QByteArray(); }))
                    .isEmpty());
    EXPECT_EQ(StoredIndexes(missing), TStoredIndexes({{-1, -1}, {-1, -1}}));
    EXPECT_EQ(missing.GetRelationships()->Count(), 2);
}
