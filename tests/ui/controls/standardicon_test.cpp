// A standard icon looked up when first drawn: until then the style is not
// asked; then it draws as the style's own icon does.
#include "ui/controls/standardicon.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>

#include <gtest/gtest.h>

namespace {

// Counts the standard icons the program asks the style for.
class TCountingStyle : public QProxyStyle
{
public:
    TCountingStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    QIcon standardIcon(StandardPixmap Pixmap, const QStyleOption *Option,
                       const QWidget *Widget) const override
    {
        ++Asked;
        return QProxyStyle::standardIcon(Pixmap, Option, Widget);
    }
    mutable int Asked = 0;
};

} // namespace

TEST(DeferredStandardIcon, IsLookedUpWhenFirstDrawnAndDrawsAsTheStylesIcon)
{
    auto *style = new TCountingStyle;
    QApplication::setStyle(style);
    const QIcon own = QApplication::style()->standardIcon(QStyle::SP_TrashIcon);
    style->Asked = 0;
    const QIcon icon = DeferredStandardIcon(QStyle::SP_TrashIcon);
    const QIcon copy = icon;
    EXPECT_EQ(style->Asked, 0);
    EXPECT_EQ(icon.pixmap(16).toImage(), own.pixmap(16).toImage());
    const int lookUp = style->Asked;
    EXPECT_GT(lookUp, 0);
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active})
        for (const int size : {16, 24, 32}) {
            EXPECT_EQ(icon.pixmap(size, mode).toImage(), own.pixmap(size, mode).toImage())
                << mode << " " << size;
            EXPECT_EQ(icon.actualSize(QSize(size, size), mode),
                      own.actualSize(QSize(size, size), mode));
        }
    EXPECT_EQ(icon.availableSizes(), own.availableSizes());
    EXPECT_FALSE(copy.isNull());
    EXPECT_EQ(style->Asked, lookUp);
    QApplication::setStyle(QStringLiteral("Fusion"));
}
