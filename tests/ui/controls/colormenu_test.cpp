/*
 * Drives a colour popup menu and the tool bar that hosts it with simulated mouse clicks, then
 * checks the results in action state, icon pixels and reference images. In the fixture tests a
 * click on a button's right edge opens the menu for that button's action, and a click on a swatch
 * writes the colour to the action, repaints the strip at the foot of its icon in the shared image
 * list and triggers it. Menu tests must therefore open before they pick. The tool bar tests build
 * their own windows and cover colour styles, scaled images and hidden commands.
 */
#include "widgettest.h"

#include "ui/controls/action.h"
#include "ui/controls/colormenu.h"
#include "ui/controls/imagelist.h"
#include "ui/controls/toolbar.h"

#include <QColorDialog>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// An action with a published colour, as the diagram's colour actions have.
class TColorAction : public TDovAction
{
    Q_OBJECT
    Q_PROPERTY(uint Color READ GetColor WRITE SetColor)
public:
    using TDovAction::TDovAction;
    // The menu cannot name this class, which is private to the test, so a picked colour can arrive
    // here only through the Color property. Renaming the property would break that link without a
    // compile error.
    uint GetColor() const { return FColor; }
    void SetColor(uint Value) { FColor = Value; }

private:
    // Zero is the value the cancelled dialog test expects to find untouched.
    uint FColor = 0;
};

struct TColorMenuFixture : ::testing::Test
{
    // Declared first because the initialisers below take its address. As their parent it also
    // deletes the tool bar, menu and action, so they need no delete.
    QWidget Window;
    TDovImageList Images{16, 16};
    TDovToolBar *ToolBar = new TDovToolBar(&Window);
    TDovColorPopupMenu *Menu = new TDovColorPopupMenu(&Window);
    TColorAction *Action = new TColorAction(QStringLiteral("Fill"), &Window);
    TDovToolButton *Button;
    int Triggered = 0;

    TColorMenuFixture()
    {
        QPixmap icon(16, 16);
        icon.fill(QColor(0, 128, 0));
        Images.Add(icon);
        Action->SetImages(&Images);
        Action->SetImageIndex(0);
        QObject::connect(Action, &QAction::triggered, [this] { ++Triggered; });
        Menu->SetPopupComponent(ToolBar);
        Button = ToolBar->AddButton(Action, Menu);
        Window.resize(300, 100);
        ToolBar->resize(300, 26);
        Window.show();
        // An EXPECT, since googletest's ASSERT macros return from the function and cannot be used
        // in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Window));
    }

    // Clicks 4 pixels inside the right edge, so the press lands on the drop-down part of the
    // button and not on the part that runs the action. A failed ASSERT here leaves only this
    // helper; the calling test goes on.
    void OpenMenu()
    {
        QTest::mouseClick(Button, Qt::LeftButton, {}, QPoint(Button->width() - 4, 8));
        ASSERT_TRUE(Menu->isVisible());
        ASSERT_EQ(Menu->GetAction(), Action);
    }

    // Index counts all the menu's items, hidden ones included: 0 to 39 are swatches, 40 is the
    // custom entry and 41 is none. The menu must be open, as the click goes to the item's place in
    // the grid.
    void Pick(int Index)
    {
        TColorMenuItem *item = Menu->Items().at(Index);
        QTest::mouseClick(Menu->GetGrid(), Qt::LeftButton, {}, Menu->ItemRect(item).center());
    }

    // Samples row 14 of the 16, inside the coloured strip. Row 4 lies above the strip and keeps
    // the icon's own green.
    QColor BarColour() const { return Images.GetImage(0).toImage().pixelColor(8, 14); }
};

} // namespace

TEST_F(TColorMenuFixture, PickingASwatchColoursTheActionAndItsIcon)
{
    OpenMenu();
    EXPECT_EQ(Button->mapToGlobal(QPoint(0, Button->height())), Menu->pos());
    Pick(2);
    EXPECT_FALSE(Menu->isVisible());
    // Colours are stored with red in the lowest byte, so 0x0000FF is pure red, the same colour as
    // QColor(255, 0, 0) on the next line.
    EXPECT_EQ(Action->GetColor(), 0x0000FFu);
    EXPECT_EQ(BarColour(), QColor(255, 0, 0));
    EXPECT_EQ(Images.GetImage(0).toImage().pixelColor(8, 4), QColor(0, 128, 0));
    // The action's own icon must be renewed too, not just the picture in the image list.
    EXPECT_EQ(Action->icon().pixmap(16, 16).toImage().pixelColor(8, 14), QColor(255, 0, 0));
    EXPECT_EQ(Triggered, 1);
}

TEST_F(TColorMenuFixture, OnlyTheSwatchesShowWithoutCustomAndNone)
{
    OpenMenu();
    ASSERT_EQ(Menu->Items().size(), 42);
    // Collects the distinct left edges of the visible items, so its size is the number of columns:
    // 40 swatches in 8 columns makes 5 to a column.
    QSet<int> columns;
    int visible = 0;
    for (TColorMenuItem *item : Menu->Items())
        if (item->isVisible()) {
            ++visible;
            columns.insert(Menu->ItemRect(item).x());
        }
    EXPECT_EQ(visible, 40);
    EXPECT_EQ(columns.size(), 8);
    // Items run down a column before moving right: 0 and 4 share the first column, and 5 starts
    // the second.
    EXPECT_EQ(Menu->ItemRect(Menu->Items().at(4)).x(), Menu->ItemRect(Menu->Items().at(0)).x());
    EXPECT_NE(Menu->ItemRect(Menu->Items().at(5)).x(), Menu->ItemRect(Menu->Items().at(0)).x());
    EXPECT_EQ(Menu->Items().at(26)->toolTip(), QStringLiteral("R:0;G:0;B:255"));
    Menu->close();
}

TEST_F(TColorMenuFixture, WhiteStaysVisibleAndNoneGetsAFrame)
{
    OpenMenu();
    Pick(39);
    // The icon gets a white that is one step off in red, while the action still receives exact
    // white.
    EXPECT_EQ(BarColour(), QColor(0xFE, 0xFF, 0xFF));
    EXPECT_EQ(Action->GetColor(), 0xFFFFFFu);

    Menu->SetNoneAllowed(true);
    OpenMenu();
    EXPECT_TRUE(Menu->Items().at(41)->isEnabled());
    EXPECT_FALSE(Menu->Items().at(40)->isEnabled());
    Pick(41);
    EXPECT_EQ(Action->GetColor(), clNone);
    // With no colour the strip is a black outline, seen at its bottom left corner, filled with the
    // tool bar's button colour.
    EXPECT_EQ(Images.GetImage(0).toImage().pixelColor(0, 15), QColor(Qt::black));
    EXPECT_EQ(BarColour(), ToolBar->palette().color(QPalette::Button));
    EXPECT_EQ(Triggered, 2);
}

TEST_F(TColorMenuFixture, OnPopupColorsSeesTheAction)
{
    TDovAction *seen = nullptr;
    // Must be set before the menu opens, because it is called during opening. The parameter hides
    // the fixture's Action, so the check below compares two separately obtained pointers.
    Menu->OnPopupColors = [&](TDovColorPopupMenu *, TDovAction *Action) { seen = Action; };
    OpenMenu();
    EXPECT_EQ(seen, Action);
    Menu->close();
}

TEST_F(TColorMenuFixture, TheMenuShowsSwatchesAndTheSpecialEntries)
{
    Menu->SetCustomAllowed(true);
    Menu->SetNoneAllowed(true);
    OpenMenu();
    EXPECT_TRUE(MatchesReference(*Menu->GetGrid(), QStringLiteral("colormenu")));
    Menu->close();
}

TEST_F(TColorMenuFixture, CancellingTheColourDialogLeavesTheActionAlone)
{
    Menu->SetCustomAllowed(true);
    OpenMenu();
    // Queued before the pick because the dialog runs its own event loop inside Pick; the timer
    // fires there and closes it. Queued afterwards, it would never get the chance.
    QTimer::singleShot(0, [] { GetColorDialog()->reject(); });
    Pick(40);
    EXPECT_EQ(Action->GetColor(), 0u);
    EXPECT_EQ(Triggered, 0);

    OpenMenu();
    QTimer::singleShot(0, [] {
        // Both calls must reach the same dialog, so GetColorDialog has to return one shared
        // instance.
        GetColorDialog()->setCurrentColor(QColor(10, 20, 30));
        GetColorDialog()->accept();
    });
    Pick(40);
    // 10, 20, 30 is 0A, 14, 1E in hex, and with red lowest that reads 0x1E140A.
    EXPECT_EQ(Action->GetColor(), 0x1E140Au);
    EXPECT_EQ(Triggered, 1);
}

TEST(ColorMenu, AnActionWithoutImagesIsLeftAlone)
{
    TDovToolBar toolBar;
    TDovColorPopupMenu menu;
    menu.SetPopupComponent(&toolBar);
    // A plain TDovAction with neither images nor a Color property, so a pick has nothing to colour
    // and must not trigger it.
    TDovAction action(QStringLiteral("Line"), nullptr);
    int triggered = 0;
    QObject::connect(&action, &QAction::triggered, [&] { ++triggered; });
    TDovToolButton *button = toolBar.AddButton(&action, &menu);
    toolBar.show();
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() - 4, 8));
    ASSERT_TRUE(menu.isVisible());
    QTest::mouseClick(menu.GetGrid(), Qt::LeftButton, {},
                      menu.ItemRect(menu.Items().at(3)).center());
    EXPECT_EQ(triggered, 0);
    EXPECT_EQ(action.GetTag(), 0);
}

TEST(ToolBar, StylesPaintTheBarAndItsButtons)
{
    for (const TDovToolBarColorStyle style :
         {tbcsNone, tbcsStudioBlue, tbcsStudioSilver, tbcsStudioOlive}) {
        QWidget window;
        window.setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
        window.resize(200, 28);
        TDovImageList images(16, 16);
        QPixmap icon(16, 16);
        icon.fill(QColor(0, 0, 160));
        images.Add(icon);
        auto *toolBar = new TDovToolBar(&window);
        toolBar->setGeometry(0, 0, 200, 28);
        TDovColorPopupMenu menu;
        // Declared after the window, so it is destroyed first and detaches itself from its parent;
        // the window does not delete it again.
        TDovAction fill(QStringLiteral("Fill"), &window);
        fill.SetImages(&images);
        fill.SetImageIndex(0);
        TDovAction bold(QStringLiteral("Bold"), &window);
        bold.SetImages(&images);
        bold.SetImageIndex(0);
        bold.setCheckable(true);
        bold.setChecked(true);
        TDovAction off(QStringLiteral("Off"), &window);
        off.SetImages(&images);
        off.SetImageIndex(0);
        off.setEnabled(false);
        toolBar->AddButton(&fill, &menu);
        toolBar->AddButton(&bold);
        toolBar->AddButton(&off);
        toolBar->SetColorStyle(style);
        EXPECT_TRUE(MatchesReference(window, QStringLiteral("toolbar_%1").arg(int(style))));
    }
}

// Images drawn for the screen's scale (the test runs at 1 and at 2) show at
// their own size, centred in the button, whether the button is enabled or not.
TEST(ToolBar, ImagesOfAScaledScreenKeepTheirSize)
{
    QWidget window;
    window.resize(200, 28);
    auto *toolBar = new TDovToolBar(&window);
    toolBar->setGeometry(0, 0, 200, 28);
    toolBar->SetColorStyle(tbcsStudioBlue);
    const qreal ratio = qApp->devicePixelRatio();
    // Sized in device pixels: at a ratio of 2 this is 32 by 32, shown as 16 by 16.
    QPixmap sharp(qRound(16 * ratio), qRound(16 * ratio));
    sharp.setDevicePixelRatio(ratio);
    sharp.fill(QColor(200, 0, 0));
    QAction action(QIcon(sharp), QStringLiteral("Cut"), &window);
    TDovToolButton *button = toolBar->AddButton(&action);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const bool enabled : {true, false}) {
        action.setEnabled(enabled);
        const QImage image = button->grab().toImage();
        // The colour in the middle of the button is the image's.
        const QColor ink = image.pixelColor(image.rect().center());
        EXPECT_EQ(ink == QColor(200, 0, 0), enabled);
        QRect drawn;
        // Grows a box around each pixel of the middle colour. Taking the colour from the grab lets
        // the same scan measure the disabled image, whose colour differs. It relies on that colour
        // appearing nowhere else in the button.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == ink)
                    drawn |= QRect(x, y, 1, 1);
        EXPECT_EQ(drawn.size(), sharp.size()) << enabled;
        // The grab is in device pixels, so the tolerance of 2 logical pixels is scaled by the
        // ratio.
        EXPECT_LE(std::abs(drawn.center().x() - image.rect().center().x()), 2 * ratio) << enabled;
        EXPECT_LE(std::abs(drawn.center().y() - image.rect().center().y()), 2 * ratio) << enabled;
    }
}

#include "colormenu_test.moc"

// A button shows while its command is visible; hidden, it leaves no gap.
TEST(ToolBar, AButtonGoesAndComesWithItsCommand)
{
    QWidget window;
    window.resize(200, 28);
    auto *toolBar = new TDovToolBar(&window);
    toolBar->setGeometry(0, 0, 200, 28);
    QAction first(QStringLiteral("New"), &window);
    QAction second(QStringLiteral("Save"), &window);
    TDovToolButton *firstButton = toolBar->AddButton(&first);
    TDovToolButton *secondButton = toolBar->AddButton(&second);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const int place = secondButton->x();
    first.setVisible(false);
    // Gives the event loop time to lay the bar out again before positions are read.
    QTest::qWait(10);
    EXPECT_FALSE(firstButton->isVisible());
    EXPECT_LT(secondButton->x(), place);
    first.setVisible(true);
    QTest::qWait(10);
    EXPECT_TRUE(firstButton->isVisible());
    EXPECT_EQ(secondButton->x(), place);
}
