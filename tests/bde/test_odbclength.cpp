// The lengths a driver reports beside what it writes into a buffer, read so
// that nothing past the buffer is ever taken, and a length no value can have
// is an error.
#include "adapters/bde/odbclength.h"
#include "rtl/text/exceptions.h"

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

namespace {

TEST(ODBCLengthTest, AReportedLengthGivesThePartOfTheBufferThatHoldsTheValue)
{
    constexpr qint64 room = 16;
    const struct
    {
        qint64 Length;
        bool Text;
        TODBCPiece Piece;
    } cases[] = {
        {SQL_NULL_DATA, true, {true, 0, false}},
        {SQL_NULL_DATA, false, {true, 0, false}},
        {SQL_NO_TOTAL, true, {false, room - 1, true}},
        {SQL_NO_TOTAL, false, {false, room, true}},
        {0, true, {false, 0, false}},
        {0, false, {false, 0, false}},
        // Exactly filled: text keeps its last byte for the ending zero.
        {room - 1, true, {false, room - 1, false}},
        {room, false, {false, room, false}},
        {room, true, {false, room - 1, true}},
        {room + 1, false, {false, room, true}},
        {qint64(1) << 62, true, {false, room - 1, true}},
        {std::numeric_limits<qint64>::max(), false, {false, room, true}},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testing::Message() << testCase.Length << (testCase.Text ? " text" : " bytes"));
        EXPECT_EQ(ODBCPiece(testCase.Length, room, testCase.Text), testCase.Piece);
    }
}

TEST(ODBCLengthTest, ANegativeLengthThatMeansNothingIsAnError)
{
    for (const qint64 length : {qint64(-7), qint64(-2), qint64(-3), qint64(-5),
                                std::numeric_limits<qint64>::min()}) {
        SCOPED_TRACE(length);
        try {
            ODBCPiece(length, 16, true);
            ADD_FAILURE() << "no EDatabaseError";
        } catch (const EDatabaseError &error) {
            EXPECT_EQ(error.Message(), SODBCBadLength.arg(length));
        }
    }
}

// Names and messages are read only up to the buffer's last byte, which the
// driver keeps for the ending zero; a negative length reads up to the first
// zero in the buffer.
TEST(ODBCLengthTest, ANameNeverReachesPastItsBuffer)
{
    const char buffer[8] = {'c', 'o', 'l', 'u', 'm', 'n', 'X', 'Y'};
    const char ended[8] = {'i', 'd', '\0', 'j', 'u', 'n', 'k', '!'};
    const struct
    {
        const char *Buffer;
        qint64 Length;
        QString Text;
    } cases[] = {
        {buffer, 0, QString()},
        {buffer, 3, QStringLiteral("col")},
        {buffer, 7, QStringLiteral("columnX")},
        {buffer, 8, QStringLiteral("columnX")},
        {buffer, 30000, QStringLiteral("columnX")},
        {buffer, -7, QStringLiteral("columnX")},
        {ended, -1, QStringLiteral("id")},
        {ended, 2, QStringLiteral("id")},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.Length);
        EXPECT_EQ(ODBCText(testCase.Buffer, sizeof buffer, testCase.Length), testCase.Text);
    }
}

} // namespace
