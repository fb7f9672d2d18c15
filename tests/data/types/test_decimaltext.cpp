// Exact numbers as decimal text: the text of a value and their numeric order.
#include "data/types/decimaltext.h"

#include "rtl/data/variant.h"
#include "rtl/text/exceptions.h"

#include <gtest/gtest.h>

TEST(DecimalText, KeepsEveryDigitOfAValue)
{
    // The 18 digits are more than a double holds exactly, so the text cannot have passed through
    // one. The outer blanks are trimmed.
    EXPECT_EQ(DecimalText(TVariant(QStringLiteral(" 12345678901234.5678 "))),
              "12345678901234.5678");
    // A currency counts ten-thousandths, so -5 is -0.0005.
    EXPECT_EQ(DecimalText(TVariant::FromCurrencyScaled(-5)), "-0.0005");
    EXPECT_EQ(DecimalText(TVariant(qint64(1) << 60)), "1152921504606846976");
    EXPECT_EQ(DecimalText(TVariant(0.1)), "0.1");
    EXPECT_THROW(DecimalText(TVariant(QStringLiteral("12,5"))), Exception);
    EXPECT_EQ(ScaledDecimalText(-1230, 2), "-12.30");
}

TEST(DecimalText, TextsCompareAsNumbers)
{
    // The order goes by value, so exponents, trailing zeros and a negative zero do not matter. A
    // text that is no number sorts low, here below -1E9.
    const struct
    {
        const char *A;
        const char *B;
        int Sign;
    } cases[] = {
        {"1.50", "1.5", 0},
        {"1E2", "100", 0},
        {"-0.000", "0", 0},
        {"9.5", "10", -1},
        {"0.001", "0.01", -1},
        {"-2", "-10", 1},
        {"-1", "0.5", -1},
        {"123456789012345678901", "123456789012345678900.9", 1},
        {"not a number", "-1E9", -1},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CompareDecimalTexts(QString::fromLatin1(c.A), QString::fromLatin1(c.B)), c.Sign)
            << c.A << " " << c.B;
        // Swapping the two texts must flip the sign, or a sort would be inconsistent.
        EXPECT_EQ(CompareDecimalTexts(QString::fromLatin1(c.B), QString::fromLatin1(c.A)), -c.Sign)
            << c.B << " " << c.A;
    }
}
