// The grid's shared routines: check cell values, the row tint and the images.
#include "ui/grids/gridhelpers.h"

#include <gtest/gtest.h>

TEST(GridHelpers, TextToBool)
{
    const struct
    {
        const char *Text;
        bool Expected;
    } cases[] = {{"T", true},      {"t", true},      {"True", true}, {"TRUE", true},
                 {"1", true},      {" True", false}, {"Yes", false}, {"", false},
                 {"False", false}, {"0", false},     {" 1", false},  {"Tr", false}};
    for (const auto &c : cases)
        EXPECT_EQ(TextToBool(QString::fromLatin1(c.Text)), c.Expected) << c.Text;
    EXPECT_EQ(BoolToText(true), QStringLiteral("True"));
    EXPECT_EQ(BoolToText(false), QStringLiteral("False"));
}

TEST(GridHelpers, NextCheckValue)
{
    const struct
    {
        const char *Text;
        bool AllowNull;
        const char *Expected;
    } cases[] = {
        // Without null: empty counts as false.
        {"", false, "True"},
        {"  ", false, "True"},
        {"False", false, "True"},
        {"True", false, "False"},
        {"true", false, "False"},
        {"T", false, "True"}, // only "True" reads as true here
        {"Maybe", false, "True"},
        // With null: null -> false -> true -> null.
        {"", true, "False"},
        {" ", true, "False"},
        {"False", true, "True"},
        {"TRUE", true, ""},
        {" True", true, "True"}, // untrimmed: not "True", so false
    };
    for (const auto &c : cases) {
        QString text = QString::fromLatin1(c.Text);
        NextCheckValue(text, c.AllowNull);
        EXPECT_EQ(text, QString::fromLatin1(c.Expected)) << c.Text << " " << c.AllowNull;
    }
}

TEST(GridHelpers, NextCheckValueCycles)
{
    QString text;
    QStringList seen;
    for (int i = 0; i < 4; ++i) {
        NextCheckValue(text, true);
        seen << text;
    }
    EXPECT_EQ(seen, (QStringList{"False", "True", "", "False"}));
    text.clear();
    seen.clear();
    for (int i = 0; i < 3; ++i) {
        NextCheckValue(text, false);
        seen << text;
    }
    EXPECT_EQ(seen, (QStringList{"True", "False", "True"}));
}

TEST(GridHelpers, BlendColors)
{
    // Window white toward the classic highlight blue.
    EXPECT_EQ(BlendColors(QColor(255, 255, 255), QColor(0, 120, 215)), QColor(190, 227, 255));
    // 114.5 and 119.5 round to the even neighbour; 110.125 rounds down.
    EXPECT_EQ(BlendColors(QColor(14, 30, 0), QColor(0, 0, 0)), QColor(114, 120, 110));
    // Lightening toward 225 leaves black far from white.
    EXPECT_EQ(BlendColors(QColor(0, 0, 0), QColor(0, 0, 0)), QColor(110, 110, 110));
}

TEST(GridHelpers, ImagesAreNineByNine)
{
    const QList<QImage> &images = GridImages();
    ASSERT_EQ(images.size(), 4);
    for (const QImage &image : images)
        EXPECT_EQ(image.size(), QSize(9, 9));
    // The dialog and drop-down images are transparent where white; the sign
    // boxes are not.
    EXPECT_EQ(qAlpha(images[giDialog].pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(images[giDropDown].pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(images[giDropDown].pixel(4, 6)), 255);
    EXPECT_EQ(qAlpha(images[giMinus].pixel(0, 0)), 255);
    // Plus has the vertical stroke that minus lacks.
    EXPECT_NE(images[giPlus].pixel(4, 2), images[giMinus].pixel(4, 2));
}
