/*
 * Checks what comes back from an ODBC connection, in two ways: by writing literals and comparing
 * them with expected values, and by reading one table through two statements that must agree. The
 * second check expects a filled table named block with the columns id, s and note. A failed ASSERT
 * leaves the helper but not the test that called it, so a caller's next statements still run. The
 * text builder at the end supplies long mixed input.
 */
#include "roundtrip.h"

#include "adapters/bde/odbcconnection.h"
#include "rtl/data/dataset.h"

#include <gtest/gtest.h>

// Cases must hold at least one entry, as an empty list leaves a comma with nothing after it in the
// SQL, and the database must not have a table round_trip yet.
void CheckRoundTrip(TODBCConnection &Connection, const QList<TValueCase> &Cases)
{
    QStringList columns, declarations, literals, nulls;
    for (qsizetype index = 0; index < Cases.size(); ++index) {
        columns.append(QStringLiteral("c%1").arg(index));
        declarations.append(columns.last() + u' ' + Cases[index].Type);
        literals.append(Cases[index].Literal);
        nulls.append(QStringLiteral("NULL"));
    }
    // The arg call with three arguments fills its places in one pass, so a literal that itself
    // contains %1 goes in unchanged.
    Connection.ExecuteScript(
        QStringLiteral("CREATE TABLE round_trip (id INTEGER NOT NULL PRIMARY KEY, %1);\n"
                       "INSERT INTO round_trip VALUES (1, %2);\n"
                       "INSERT INTO round_trip VALUES (2, %3);\n")
            .arg(declarations.join(QStringLiteral(", ")), literals.join(QStringLiteral(", ")),
                 nulls.join(QStringLiteral(", "))));

    const TQueryRows result = Connection.Query(
        QStringLiteral("SELECT %1 FROM round_trip ORDER BY id").arg(columns.join(u',')));
    EXPECT_EQ(result.Columns, columns);
    ASSERT_EQ(result.Rows.size(), 2);
    for (qsizetype index = 0; index < Cases.size(); ++index) {
        SCOPED_TRACE(Cases[index].Type.toStdString());
        const QVariant &value = result.Rows[0].value(index);
        // QVariant compares numbers across types, so an int 1 equals a 64-bit 1; the type name is
        // compared apart to catch that.
        EXPECT_STREQ(value.typeName(), Cases[index].Expected.typeName());
        EXPECT_EQ(value, Cases[index].Expected) << value.toString().left(80).toStdString();
        EXPECT_FALSE(result.Rows[1].value(index).isValid());
    }
}

void CheckBoundReading(TODBCConnection &Connection, const QString &Columns)
{
    const QString blocks = QStringLiteral("SELECT %1 FROM block ORDER BY id").arg(Columns);
    const QString single = QStringLiteral("SELECT %1, note FROM block ORDER BY id").arg(Columns);
    const std::unique_ptr<TDataSet> bound = Connection.OpenQuery(blocks);
    const std::unique_ptr<TDataSet> unbound = Connection.OpenQuery(single);
    ASSERT_GT(bound->RecordCount(), 0);
    ASSERT_EQ(bound->RecordCount(), unbound->RecordCount());
    // The column note comes last in the second statement, so equal field numbers mean the same
    // column in both.
    ASSERT_EQ(bound->FieldCount() + 1, unbound->FieldCount());
    // Byte arrays compare by their bytes; other values by type and value.
    const auto text = [](const TVariant &Value) {
        return (VarIsArray(Value) ? QString::fromLatin1(Value.ToBytes().toHex()) : VarToStr(Value))
            .left(40)
            .toStdString();
    };
    // Both data sets step together; the equal record counts asserted above let the end of one
    // stand for both.
    for (int row = 1; !bound->Eof(); ++row, bound->Next(), unbound->Next()) {
        for (int field = 0; field < bound->FieldCount(); ++field) {
            const TVariant value = bound->Fields(field)->Value();
            const TVariant expected = unbound->Fields(field)->Value();
            const bool same =
                value.Type() == expected.Type() &&
                (VarIsArray(value) ? value.ToBytes() == expected.ToBytes() : value == expected);
            EXPECT_TRUE(same) << "row " << row << ", "
                              << bound->Fields(field)->FieldName().toStdString() << ": "
                              << text(value) << " instead of " << text(expected);
        }
    }

    const TQueryRows boundRows = Connection.Query(blocks);
    const TQueryRows unboundRows = Connection.Query(single);
    ASSERT_EQ(boundRows.Rows.size(), unboundRows.Rows.size());
    for (qsizetype row = 0; row < boundRows.Rows.size(); ++row) {
        QVariantList expected = unboundRows.Rows[row];
        // Drops the value of note, so that both lists have the same length.
        expected.removeLast();
        EXPECT_EQ(boundRows.Rows[row], expected) << "row " << row + 1;
    }

    const TQueryRows longTexts =
        Connection.Query(QStringLiteral("SELECT s FROM block WHERE id IN (1, 601) ORDER BY id"));
    ASSERT_EQ(longTexts.Rows.size(), 2);
    // The pair repeated 5,000 times is 10,000 UTF-16 units, so with the id the texts are 10,001
    // and 10,003 units long; a cut shows at the end.
    EXPECT_EQ(longTexts.Rows[0].value(0).toString(), QStringLiteral("ä€").repeated(5000) + u'1');
    EXPECT_EQ(longTexts.Rows[1].value(0).toString(), QStringLiteral("ä€").repeated(5000) + "601");
}

QString LongText(int Length)
{
    const QString pattern = QStringLiteral("Abc äöü ΩΨ 漢字 \U0001F600 ");
    QString text;
    // Whole patterns are added, so no surrogate pair is split and the text may be longer than
    // asked: the pattern has 17 units, and a Length of 20 gives 34. Zero or less gives an empty
    // text.
    while (text.size() < Length)
        text += pattern;
    return text;
}
