// Schema files made by hand to break the reader: each must load without
// touching freed memory and report what it refused.
#include "rtl/streams/fileio.h"
#include "rtl/streams/filer.h"
#include "rtl/text/exceptions.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemakinds.h"
#include "tests/support/errors.h"
#include "tests/support/hostilefiles.h"
#include "tests/support/shopschema.h"

#include "tests/support/testpaths.h"
#include <QBuffer>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

struct TPropSpan
{
    QString Name;
    qsizetype Start; // the property's name byte
    qsizetype End;   // just past its value
};

// The root properties of a schema stream with where each one lies.
QList<TPropSpan> RootProperties(const QByteArray &Stream, qsizetype &Body)
{
    const qsizetype start = Stream.indexOf("TPF0");
    TReader reader(Stream.mid(start));
    reader.ReadSignature();
    int flags, childPos;
    reader.ReadPrefix(flags, childPos);
    reader.ReadStr();
    reader.ReadStr();
    Body = start;
    QList<TPropSpan> spans;
    while (!reader.EndOfList()) {
        const qsizetype propStart = start + reader.Position();
        const QString name = reader.ReadStr();
        reader.SkipValue();
        spans.append({name, propStart, start + reader.Position()});
    }
    return spans;
}

// A schema that still holds a relationship of the older per-table form, so
// that its ends are written inside the tables.
void BuildLegacy(TDatabaseSchema &Schema)
{
    AddTable(Schema, QStringLiteral("CUSTOMERS"), {QStringLiteral("ID")}, QStringLiteral("ID"));
    AddTable(Schema, QStringLiteral("ORDERS"),
             {QStringLiteral("ID"), QStringLiteral("CUSTOMER_ID")}, QStringLiteral("ID"));
    TRelationship *legacy = Schema.LegacyRelationships()->Add();
    legacy->BeginUpdate();
    legacy->SetDetailTableName(QStringLiteral("ORDERS"));
    legacy->SetMasterTableName(QStringLiteral("CUSTOMERS"));
    legacy->SetDetailKeyFields(QStringLiteral("CUSTOMER_ID"));
    legacy->SetMasterKeyFields(QStringLiteral("ID"));
    legacy->EndUpdate();
}

void CheckRepeatedCollections(void (*Build)(TDatabaseSchema &))
{
    TDatabaseSchema source;
    Build(source);
    const QByteArray stream = source.SaveToString();
    TDatabaseSchema plain;
    plain.LoadFromString(stream);
    const QByteArray expected = plain.SaveToString();
    qsizetype body = 0;
    const QList<TPropSpan> spans = RootProperties(stream, body);
    int collections = 0;
    for (const TPropSpan &span : spans) {
        if (stream.at(span.Start + 1 + span.Name.size()) != char(TValueType::vaCollection))
            continue;
        ++collections;
        SCOPED_TRACE(span.Name.toStdString());
        QByteArray hostile = stream;
        hostile.insert(span.End, stream.mid(span.Start, span.End - span.Start));
        // The resource header's length field, just before the signature.
        const quint32 length = qFromLittleEndian<quint32>(hostile.constData() + body - 4);
        qToLittleEndian<quint32>(length + quint32(span.End - span.Start),
                                 hostile.data() + body - 4);
        TDatabaseSchema schema;
        QStringList errors;
        schema.OnReadError = [&](TReader *, const QString &Message, bool &Handled) {
            errors.append(Message);
            Handled = true;
        };
        QBuffer buffer(&hostile);
        buffer.open(QIODevice::ReadOnly);
        schema.LoadFromStream(&buffer);
        EXPECT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
        EXPECT_TRUE(errors.value(0).contains(span.Name)) << errors.value(0).toStdString();
        EXPECT_TRUE(schema.SaveToString() == expected);
    }
    EXPECT_GE(collections, 1);
}

TEST(HostileSchemaFile, OnlyARegularFileUpToTheLimitIsRead)
{
    QTemporaryDir dir;
    for (const auto &[name, reason] :
         HostileFiles(dir, QStringLiteral("dbs"), MaxDocumentFileSize)) {
        TDatabaseSchema schema;
        EXPECT_EQ(
            RaisedMessage<EFOpenError>([&schema, &file = name] { schema.LoadFromFile(file); }),
            QStringLiteral("Cannot open file \"%1\". %2").arg(name, reason));
    }
}

} // namespace

// Every root collection written a second time: the second copy is refused
// through the error handler and the first copy's objects stay whole.
TEST(HostileSchemaFile, RepeatedRootCollectionIsRefused)
{
    for (auto build : {BuildShop, BuildLegacy})
        CheckRepeatedCollections(build);
}

// A table whose Props is written as a reference to the root, followed by a
// second TableDefs that would free that table (112 bytes): the reference must
// not be resolved into freed memory.
TEST(HostileSchemaFile, ReferenceOfAFreedItemIsDropped)
{
    TDatabaseSchema schema;
    QStringList errors;
    schema.OnReadError = [&](TReader *, const QString &Message, bool &Handled) {
        errors.append(Message);
        Handled = true;
    };
    schema.LoadFromFile(TestPaths::TestData(QStringLiteral("freed-reference.dbs")));
    // The second TableDefs, and the reference that names no string list.
    EXPECT_EQ(errors.size(), 2) << errors.join(u'\n').toStdString();
    EXPECT_EQ(schema.GetTableDefs()->Count(), 1);
}
