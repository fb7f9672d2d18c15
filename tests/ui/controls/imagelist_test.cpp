/*
 * Checks that an image list can hold a picture as a function that draws it, run no earlier than
 * the first use of its pixels, and that an icon from such an entry matches one built straight from
 * the picture. The comparisons are of rendered pixels, so Badge has to give the same picture on
 * each call.
 */
#include "widgettest.h"

#include "ui/controls/imagelist.h"

#include <QIcon>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// A picture with text on it, as the program's badges are drawn.
QPixmap Badge()
{
    QPixmap pixmap = TDovImageList::CreateImage(16, 16);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x30, 0x60, 0xc0));
    painter.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
    return pixmap;
}

// The icon painted into a picture of that size.
QImage Painted(const QIcon &Icon, const QSize &Size, QIcon::Mode Mode)
{
    QImage image(Size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    Icon.paint(&painter, image.rect(), Qt::AlignCenter, Mode);
    return image;
}

} // namespace

TEST(ImageList, ADrawnImageIsDrawnOnceWhenFirstAskedFor)
{
    TDovImageList images(16, 16);
    int drawn = 0;
    // The count stays 0 while the icon is handed out, GetImage brings it to 1, and painting the
    // icon afterwards must reuse that picture. The expected sides call Badge directly and so leave
    // the count alone.
    const int index = images.AddDrawn([&drawn] {
        ++drawn;
        return Badge();
    });
    EXPECT_EQ(images.Count(), 1);
    EXPECT_TRUE(images.IsValidIndex(index));
    const QIcon icon = images.Icon(index);
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(drawn, 0);
    EXPECT_EQ(images.GetImage(index).toImage(), Badge().toImage());
    EXPECT_EQ(Painted(icon, QSize(16, 16), QIcon::Normal),
              Painted(QIcon(Badge()), QSize(16, 16), QIcon::Normal));
    EXPECT_EQ(drawn, 1);
}

TEST(ImageList, AnIconOfADrawnImageIsTheIconOfTheImage)
{
    TDovImageList images(16, 16);
    const QIcon drawn = images.Icon(images.AddDrawn(Badge));
    const QIcon made = QIcon(Badge());
    // For a 16 by 16 picture these are an exact fit, a larger, a smaller and a non-square request.
    for (const QSize size : {QSize(16, 16), QSize(24, 24), QSize(12, 12), QSize(20, 16)})
        for (const QIcon::Mode mode :
             {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
            EXPECT_EQ(drawn.actualSize(size, mode), made.actualSize(size, mode));
            EXPECT_EQ(drawn.pixmap(size, mode).toImage(), made.pixmap(size, mode).toImage());
            EXPECT_EQ(drawn.pixmap(size, 2.0, mode).toImage(),
                      made.pixmap(size, 2.0, mode).toImage());
            EXPECT_EQ(Painted(drawn, size, mode), Painted(made, size, mode));
        }
    EXPECT_EQ(drawn.availableSizes(), made.availableSizes());
}

TEST(ImageList, AnIconKeepsTheImageItWasMadeOfAndOutlivesTheList)
{
    QIcon icon;
    {
        TDovImageList images(16, 16);
        const int index = images.AddDrawn(Badge);
        icon = images.Icon(index);
        QPixmap other = TDovImageList::CreateImage(16, 16);
        other.fill(Qt::red);
        // The entry is replaced before the icon was ever drawn, so the icon cannot look its
        // picture up by index later. The last check runs after the list is destroyed.
        images.Replace(index, other);
        EXPECT_EQ(images.GetImage(index).toImage(), other.toImage());
    }
    EXPECT_EQ(icon.pixmap(16, 16).toImage(), QIcon(Badge()).pixmap(16, 16).toImage());
}
