/*
 * Checks the lookup of bitmaps by name: found ones are kept under a name without case, and failed
 * lookups leave nothing behind.
 */
#include "widgettest.h"

#include "ui/controls/resimages.h"

#include <gtest/gtest.h>

TEST(ResImages, NamesAreFoundWithoutRegardToCase)
{
    TDovResImages images;
    const QPixmap *lower = images.GetBitmap(QStringLiteral("dov_column"));
    ASSERT_NE(lower, nullptr);
    // The same pointer, and not just an equal picture, shows that both spellings share one entry.
    EXPECT_EQ(images.GetBitmap(QStringLiteral("DOV_COLUMN")), lower);
    EXPECT_EQ(images.Count(), 1);
    EXPECT_EQ(lower->size(), QSize(16, 16));
}

TEST(ResImages, BitmapsAreTransparentOnTheirBottomLeftColour)
{
    TDovResImages images(QString(), {QStringLiteral("Dov_Column")});
    // Names given to the constructor are loaded at once, before any lookup.
    EXPECT_EQ(images.Count(), 1);
    const QImage image = images.GetBitmap(QStringLiteral("DOV_COLUMN"))->toImage();
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(image.pixelColor(5, 4), QColor(0, 0, 160));
}

TEST(ResImages, AMissingNameIsNeverCached)
{
    TDovResImages images;
    EXPECT_EQ(images.GetBitmap(QStringLiteral("missing")), nullptr);
    EXPECT_EQ(images.GetBitmap(QStringLiteral("missing")), nullptr);
    // A name containing a path is refused, although it ends in a known bitmap.
    EXPECT_EQ(images.GetBitmap(QStringLiteral("../bitmaps/dov_column")), nullptr);
    EXPECT_EQ(images.Count(), 0);
}

TEST(ResImages, AnotherFolderIsAnotherModule)
{
    TDovResImages images(QStringLiteral(":/nowhere"));
    EXPECT_EQ(images.GetBitmap(QStringLiteral("dov_column")), nullptr);
}
