/*
 * Checks how column values of the engine's types turn into QVariants, with TypeCases as the single
 * source for both the table and the expected results. SetUp makes case n into column Cn, and Row()
 * drops the leading MARKER column, so index n of a row is case n again. The last test needs no
 * database: it fills a row descriptor by hand, binds it and passes the column straight to
 * IBColumnValue.
 */
#include "ibtestdatabase.h"

#include "adapters/ib/ibcharset.h"
#include "adapters/ib/ibrowbuffer.h"
#include "adapters/ib/ibvalue.h"
#include "rtl/text/exceptions.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>

#include <cstring>

namespace {

struct TypeCase
{
    // Type and Literal are pasted as they are into CREATE TABLE and INSERT, so both must be valid
    // SQL, with quotes included where the type needs them.
    QString Type;
    QString Literal;
    // The variant's type is compared as well as its value. Integers are expected as qint64, and
    // NUMERIC and DECIMAL as text, because a double cannot hold 18 digits such as
    // 99999999999999.9999 exactly.
    QVariant Expected;
};

QByteArray Bytes(std::initializer_list<char> Values)
{
    // The size is passed along so that zero bytes survive: {0, 0xFF} gives two bytes, where a C
    // string would end at the first.
    return QByteArray(Values.begin(), qsizetype(Values.size()));
}

// Longer than the blob reader's buffer.
const QString LongText = QStringLiteral("aß").repeated(4000) + QStringLiteral("cö").repeated(4000) +
                         QStringLiteral("ü€").repeated(4000);

// A new case needs only a new entry, as its position gives the column name. Several entries sit on
// a limit: -0.05 must keep its sign although the whole part is 0, -9223372036854775.808 is the
// smallest 64-bit integer at scale 3, and .2509 seconds comes back as 250 milliseconds. CHAR is
// padded to its width in characters, not bytes: 'ab' in CHAR(5) gains three spaces, while 'äöü'
// already fills CHAR(3) with six bytes of UTF-8.
const QList<TypeCase> TypeCases = {
    {QStringLiteral("SMALLINT"), QStringLiteral("-32768"), qint64(-32768)},
    {QStringLiteral("INTEGER"), QStringLiteral("2147483647"), qint64(2147483647)},
    {QStringLiteral("BIGINT"), QStringLiteral("9223372036854775807"),
     qint64(9223372036854775807LL)},
    {QStringLiteral("NUMERIC(4,1)"), QStringLiteral("-0.5"), QStringLiteral("-0.5")},
    {QStringLiteral("NUMERIC(9,2)"), QStringLiteral("12.34"), QStringLiteral("12.34")},
    {QStringLiteral("DECIMAL(18,4)"), QStringLiteral("-123456.7891"),
     QStringLiteral("-123456.7891")},
    {QStringLiteral("NUMERIC(18,4)"), QStringLiteral("99999999999999.9999"),
     QStringLiteral("99999999999999.9999")},
    {QStringLiteral("NUMERIC(18,2)"), QStringLiteral("-0.05"), QStringLiteral("-0.05")},
    {QStringLiteral("NUMERIC(18,3)"), QStringLiteral("-9223372036854775.808"),
     QStringLiteral("-9223372036854775.808")},
    {QStringLiteral("FLOAT"), QStringLiteral("1.5"), 1.5},
    {QStringLiteral("DOUBLE PRECISION"), QStringLiteral("2.5e-3"), 2.5e-3},
    {QStringLiteral("VARCHAR(20)"), QStringLiteral("'Grüße, 世界'"), QStringLiteral("Grüße, 世界")},
    {QStringLiteral("VARCHAR(20)"), QStringLiteral("''"), QStringLiteral("")},
    {QStringLiteral("CHAR(5)"), QStringLiteral("'ab'"), QStringLiteral("ab   ")},
    {QStringLiteral("CHAR(3)"), QStringLiteral("'äöü'"), QStringLiteral("äöü")},
    {QStringLiteral("CHAR(3) CHARACTER SET WIN1252"), QStringLiteral("'é'"), QStringLiteral("é  ")},
    {QStringLiteral("VARCHAR(10) CHARACTER SET NONE"), QStringLiteral("'plain'"),
     QStringLiteral("plain")},
    {QStringLiteral("CHAR(4) CHARACTER SET OCTETS"), QStringLiteral("x'01020304'"),
     Bytes({1, 2, 3, 4})},
    {QStringLiteral("VARCHAR(8) CHARACTER SET OCTETS"), QStringLiteral("x'00FF'"),
     Bytes({0, char(0xFF)})},
    {QStringLiteral("DATE"), QStringLiteral("'2024-02-29'"), QDate(2024, 2, 29)},
    {QStringLiteral("DATE"), QStringLiteral("'0001-01-01'"), QDate(1, 1, 1)},
    {QStringLiteral("TIME"), QStringLiteral("'13:45:30.2509'"), QTime(13, 45, 30, 250)},
    {QStringLiteral("TIMESTAMP"), QStringLiteral("'1858-11-17 00:00:00'"),
     QDateTime(QDate(1858, 11, 17), QTime(0, 0))},
    {QStringLiteral("TIMESTAMP"), QStringLiteral("'9999-12-31 23:59:59.999'"),
     QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999))},
    {QStringLiteral("BOOLEAN"), QStringLiteral("TRUE"), true},
    {QStringLiteral("BOOLEAN"), QStringLiteral("FALSE"), false},
    {QStringLiteral("BLOB SUB_TYPE TEXT"), QStringLiteral("'Zeile 1\nZeile 2 ✓'"),
     QStringLiteral("Zeile 1\nZeile 2 ✓")},
    {QStringLiteral("BLOB SUB_TYPE TEXT"),
     QStringLiteral("CAST(RPAD('', 8000, 'aß') AS BLOB SUB_TYPE TEXT) || RPAD('', 8000, 'cö') || "
                    "RPAD('', 8000, 'ü€')"),
     LongText},
    {QStringLiteral("BLOB SUB_TYPE BINARY"), QStringLiteral("x'00FF10'"),
     Bytes({0, char(0xFF), 0x10})},
    {QStringLiteral("BLOB SUB_TYPE BINARY"), QStringLiteral("x''"), QByteArray()},
};

class IBValues : public IBTestDatabase
{
protected:
    // One table with a column C<n> for every case; a row with every case's
    // value (marker 1) and one with only nulls (marker 0).
    void SetUp() override
    {
        IBTestDatabase::SetUp();
        // The three lists start with the marker and grow together, so a name and its literal share
        // a position in the INSERT.
        QStringList columns = {QStringLiteral("MARKER INTEGER")};
        QStringList names = {QStringLiteral("MARKER")};
        QStringList literals = {QStringLiteral("1")};
        for (qsizetype index = 0; index < TypeCases.size(); ++index) {
            names.append(QStringLiteral("C%1").arg(index));
            // Case 3, for example, becomes "C3 NUMERIC(4,1)".
            columns.append(names.last() + u' ' + TypeCases[index].Type);
            literals.append(TypeCases[index].Literal);
        }
        Database.Execute(QStringLiteral("CREATE TABLE VALS (%1)").arg(columns.join(u", ")));
        // Both texts go into one arg() call, which replaces the markers in a single pass and does
        // not look for markers in the inserted text.
        Database.Execute(QStringLiteral("INSERT INTO VALS (%1) VALUES (%2)")
                             .arg(names.join(u", "), literals.join(u", ")));
        // Columns left out of the INSERT have no default and so become NULL.
        Database.Execute(QStringLiteral("INSERT INTO VALS (MARKER) VALUES (0)"));
    }

    // The values of one row in the order of TypeCases, or an empty list after a failure. Callers
    // must check the size before they index into it.
    QVariantList Row(int Marker)
    {
        const TQueryRows result =
            Database.Query(QStringLiteral("SELECT * FROM VALS WHERE MARKER = %1").arg(Marker));
        // The row count is tested first because first() needs a list that is not empty. The added
        // 1 is the MARKER column.
        if (result.Rows.size() != 1 || result.Rows.first().size() != TypeCases.size() + 1) {
            // FAIL cannot be used here, as it returns without a value.
            ADD_FAILURE() << "unexpected result shape";
            return {};
        }
        return result.Rows.first().mid(1);
    }
};

TEST_F(IBValues, EveryTypeComesBackAsItsQVariant)
{
    const QVariantList values = Row(1);
    ASSERT_EQ(values.size(), TypeCases.size());
    for (qsizetype index = 0; index < TypeCases.size(); ++index) {
        const TypeCase &testCase = TypeCases[index];
        SCOPED_TRACE((testCase.Type + u' ' + testCase.Literal.left(60)).toStdString());
        // Compared separately because QVariant can call two numbers of different types equal.
        EXPECT_EQ(values[index].metaType(), testCase.Expected.metaType());
        // This holds for the empty string and the empty blob too: an empty value must stay
        // distinct from NULL.
        EXPECT_FALSE(values[index].isNull());
        EXPECT_EQ(values[index], testCase.Expected);
    }
}

TEST_F(IBValues, NullOfEveryTypeIsANullQVariant)
{
    const QVariantList values = Row(0);
    ASSERT_EQ(values.size(), TypeCases.size());
    for (qsizetype index = 0; index < TypeCases.size(); ++index) {
        SCOPED_TRACE(TypeCases[index].Type.toStdString());
        // Stricter than isNull(): the variant must carry no type at all, whatever the column's
        // type is.
        EXPECT_FALSE(values[index].isValid());
    }
}

TEST_F(IBValues, ExpressionsWithoutAColumnType)
{
    // RDB$DATABASE has exactly one row. 7 / 2 is an integer division and gives 3, while 7.0 / 2 is
    // an exact numeric and so comes back as the text "3.5".
    const TQueryRows result =
        Database.Query(QStringLiteral("SELECT NULL, 'lit', 7 / 2, 7.0 / 2 FROM RDB$DATABASE"));
    ASSERT_EQ(result.Rows.size(), 1);
    EXPECT_EQ(result.Rows.first(),
              (QVariantList{QVariant(), QStringLiteral("lit"), qint64(3), QStringLiteral("3.5")}));
}

TEST_F(IBValues, ANullArrayIsNull)
{
    Database.Execute(QStringLiteral("CREATE TABLE ARRS (A INTEGER[3])"));
    Database.Execute(QStringLiteral("INSERT INTO ARRS VALUES (NULL)"));
    EXPECT_EQ(Database.Query(QStringLiteral("SELECT A FROM ARRS")).Rows,
              QList<QVariantList>{{QVariant()}});
}

// What the client library hands over of a broken or hostile server's row:
// a text value whose length lies outside its column's room (longer than the
// room, or a negative room) is refused by name, and nothing outside the
// row's memory is read.
TEST(IBHostileValues, TextOutsideItsColumnsRoomIsRefused)
{
    const struct
    {
        short Type;
        short Room;
        // Used only for SQL_VARYING, whose data starts with its own length. SQL_TEXT has no such
        // prefix and takes its length from the room, which is why that message has -1 twice.
        ISC_USHORT Length;
        const char *Message;
    } cases[] = {
        {SQL_VARYING, 4, 12, "Column NAME claims a value of 12 bytes in a room of 4 bytes"},
        {SQL_VARYING, -2, 0, "Column NAME claims a value of 0 bytes in a room of -2 bytes"},
        {SQL_TEXT, -1, 0, "Column NAME claims a value of -1 bytes in a room of -1 bytes"},
    };
    for (const auto &hostile : cases) {
        SCOPED_TRACE(hostile.Message);
        TIBRowBuffer row;
        row.Descriptor()->sqld = 1;
        XSQLVAR &column = row.Descriptor()->sqlvar[0];
        column.sqltype = hostile.Type;
        column.sqlsubtype = 4; // UTF8
        column.sqllen = hostile.Room;
        // The name has no terminating zero; its length is kept in the field set next.
        std::memcpy(column.aliasname, "NAME", 4);
        column.aliasname_length = 4;
        // Bind comes after the type and room are set and before sqldata is written to.
        row.Bind();
        // Writes the two-byte length in front of the text, so the first case claims 12 bytes where
        // 4 were declared.
        if (hostile.Type == SQL_VARYING)
            std::memcpy(column.sqldata, &hostile.Length, sizeof hostile.Length);
        try {
            IBColumnValue(column, nullptr, nullptr, TIBCharSet());
            // Unlike FAIL, this lets the loop go on to the remaining cases.
            ADD_FAILURE() << "read as a value";
        } catch (const EDatabaseError &error) {
            EXPECT_EQ(error.Message(), QString::fromLatin1(hostile.Message));
        }
    }
}

} // namespace
