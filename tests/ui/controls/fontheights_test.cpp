// Caption bars and tab strips grow with the font: at the designed font they
// keep their designed heights, with a large font they hold its whole line.
#include "widgettest.h"

#include "ui/controls/formhelpertabset.h"
#include "ui/controls/framedpanel.h"
#include "tests/support/textink.h"
#include "ui/controls/fontline.h"

#include <QFont>
#include <QFontMetrics>
#include <gtest/gtest.h>

namespace {

QFont SizedFont(int Points)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(Points);
    return font;
}

} // namespace

TEST(FontHeights, TheCaptionBarHoldsTheFontsLine)
{
    for (const int points : {8, 20}) {
        TDovFramedPanel panel;
        panel.setFont(SizedFont(points));
        const int line = QFontMetrics(panel.font()).height();
        // The bar never drops below 16 pixels, and above that it follows the font's line plus 2.
        EXPECT_EQ(panel.CaptionHeight(), std::max(16, FontLineHeight(panel.font()) + 2)) << points;
        // Measured against Qt's own metrics as well, so the check does not rest on FontLineHeight
        // alone.
        EXPECT_GE(panel.CaptionHeight(), line + 2) << points;
        EXPECT_EQ(panel.contentsMargins().top(), 1 + panel.CaptionHeight()) << points;
    }
}

TEST(FontHeights, TheHelperTabStripHoldsTheFontsLine)
{
    for (const int points : {8, 20}) {
        TFormHelperTabset tabs;
        tabs.setFont(SizedFont(points));
        const int line = QFontMetrics(tabs.font()).height();
        // The strip is at least 25 high and otherwise 2 more than a tab, which itself leaves 4 or
        // more around the line.
        EXPECT_EQ(tabs.height(), std::max(25, tabs.TabHeight() + 2)) << points;
        EXPECT_GE(tabs.TabHeight(), line + 4) << points;
    }
}

TEST(FontHeights, TheCaptionBarShowsTheWholeCaption)
{
    // Marks above the capital and strokes below the baseline reach the top and bottom of the line,
    // where a bar that is too low would cut first.
    const QString caption = QStringLiteral("\u00c4gy_");
    for (const QString family : {"DejaVu Sans", "Liberation Sans"}) {
        for (int points = 7; points <= 20; ++points) {
            QFont font(family);
            font.setPointSize(points);
            const auto shot = [&](const QString &Caption) {
                TDovFramedPanel panel;
                panel.resize(300, 100);
                panel.setFont(font);
                panel.SetCaption(Caption);
                return panel.grab().toImage().copy(panel.CaptionRect());
            };
            // The two shots differ only in the caption, so the rows that differ are the text's.
            // They must match the rows the same text takes in that font by itself.
            EXPECT_EQ(InkRows(shot(caption), shot(QString())), InkRows(caption, font))
                << family.toStdString() << " " << points;
        }
    }
}
