/*
 * Checks the layout text coding, in which a byte becomes two letters, AA for 0 and PP for 255.
 */
#include "ui/controls/docking/dockpanel.h"

#include <gtest/gtest.h>

TEST(LayoutText, EncodesEachByteAsTwoLetters)
{
    EXPECT_EQ(EncodeLayoutText(QByteArray("\x00\xFF", 2)), QStringLiteral("AAPP"));
}

TEST(LayoutText, DecodingIgnoresAnOddTrailingLetter)
{
    QByteArray data;
    ASSERT_TRUE(DecodeLayoutText(QStringLiteral("AAPPC"), data));
    EXPECT_EQ(data, QByteArray("\x00\xFF", 2));
}

TEST(LayoutText, DecodingRefusesLettersOutsideAToP)
{
    // Starts non-empty to show that a refused decode clears it.
    QByteArray data("x");
    EXPECT_FALSE(DecodeLayoutText(QStringLiteral("AAZZ"), data));
    EXPECT_TRUE(data.isEmpty());
}
