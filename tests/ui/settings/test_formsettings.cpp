/*
 * Checks the component that keeps a window's place, size, state, visibility and chosen properties
 * in a profile section. A test builds a form, calls Loaded to apply what is stored, and calls
 * SaveSettings, or closes or hides the window, to store it again. The section is named after the
 * window's object name unless another name is set. The component finds its profile by name, or
 * takes the default one, which is why the fixture marks its profile as default.
 */
#include "ui/settings/appprofile.h"
#include "ui/settings/formsettings.h"
#include "ui/settings/inifile.h"

#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QTemporaryDir>
#include <QWidget>

namespace {

// A panel that publishes its height, as the program's panels do.
class TPanel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int Height READ height WRITE SetHeight)
public:
    using QWidget::QWidget;
    // QWidget publishes its height read-only, so a writable property needs this setter. The width
    // stays as it is.
    void SetHeight(int Value) { resize(width(), Value); }
};

// A form as the program builds one: its settings component comes first.
struct TForm
{
    explicit TForm(Qt::WindowFlags Flags = Qt::Window) : Widget(nullptr, Flags)
    {
        // This name is also the section that the fixture's Section and Write use by default.
        Widget.setObjectName("frmSample");
        // The panel does not exist yet when the component is built, so properties of the panel can
        // be resolved only later, in Loaded.
        Settings = new TDovFormSettings(&Widget);
        Panel = new TPanel(&Widget);
        Panel->setObjectName("pnlProperties");
        Panel->setGeometry(0, 0, 100, 40);
        // These are the designed bounds that tests expect back whenever stored values are not
        // applied.
        Widget.setGeometry(10, 20, 300, 200);
    }
    QWidget Widget;
    // Neither pointer is deleted here: both objects are given Widget when they are made, and a
    // QWidget deletes its children.
    TDovFormSettings *Settings;
    TPanel *Panel;
};

class FormSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FProfile.SetUserFolder(FUser.path());
        FProfile.SetMachineFolders({});
        FProfile.SetStoreIn(TDovAppProfile::psIniFile);
        FProfile.SetRegIniPath("forms.ini");
        FProfile.SetDefaultProfile(true);
    }
    QString Section(const QString &Name = "frmSample")
    {
        TStringList values;
        FProfile.ReadSectionValues(Name, &values);
        return values.Text();
    }
    // Replaces the whole section, so keys from an earlier save do not linger.
    void Write(const QString &Text)
    {
        TStringList lines;
        lines.SetText(Text);
        FProfile.WriteSectionValues("frmSample", &lines);
    }

    QTemporaryDir FUser;
    TDovAppProfile FProfile;
};

TEST_F(FormSettings, PositionAndSizeComeBack)
{
    {
        TForm form;
        form.Widget.setGeometry(100, 120, 320, 210);
        form.Settings->SaveSettings();
    }
    // The right and bottom edges are exclusive: 100 + 320 = 420 and 120 + 210 = 330.
    EXPECT_EQ(Section(), "Left=100\r\nTop=120\r\nWidth=320\r\nHeight=210\r\nWindowState=0\r\n"
                         "NLeft=100\r\nNTop=120\r\nNRight=420\r\nNBottom=330\r\n");
    TForm form;
    form.Settings->Loaded();
    EXPECT_EQ(form.Widget.geometry(), QRect(100, 120, 320, 210));
}

TEST_F(FormSettings, MaximizedFormComesBackMaximizedAndRestoresToItsNormalRectangle)
{
    // State 2 is maximized. The N values hold the rectangle to restore to, 440 - 40 = 400 wide and
    // 350 - 50 = 300 high, while Left to Height describe the maximized window and must not be used
    // for it.
    Write("WindowState=2\r\nNLeft=40\r\nNTop=50\r\nNRight=440\r\nNBottom=350\r\n"
          "Left=0\r\nTop=0\r\nWidth=800\r\nHeight=600");
    TForm form;
    // The flag is added to the options already set, so these stay on.
    form.Settings->SetSettings(form.Settings->GetSettings() | TDovFormSettings::fcoWindowState);
    form.Settings->Loaded();
    form.Widget.show();
    EXPECT_TRUE(form.Widget.isMaximized());
    form.Widget.showNormal();
    EXPECT_EQ(form.Widget.geometry(), QRect(40, 50, 400, 300));

    // Saving while maximized must keep the normal rectangle. Storing the current bounds there
    // would lose the size to restore to.
    form.Widget.showMaximized();
    form.Settings->SaveSettings();
    EXPECT_TRUE(Section().contains("WindowState=2\r\nNLeft=40\r\nNTop=50\r\nNRight=440\r\n"
                                   "NBottom=350\r\n"))
        << Section().toStdString();
}

TEST_F(FormSettings, FormOnAMissingMonitorKeepsItsDesignedBounds)
{
    // A left edge of 5000 lies beyond the screen. The stored bounds are then refused as a whole:
    // the size stays 300 by 200 too, although 400 by 300 would fit.
    Write("Left=5000\r\nTop=100\r\nWidth=400\r\nHeight=300");
    TForm form;
    form.Settings->Loaded();
    EXPECT_EQ(form.Widget.geometry(), QRect(10, 20, 300, 200));
}

TEST_F(FormSettings, DialogKeepsItsDesignedSize)
{
    Write("Left=70\r\nTop=80\r\nWidth=640\r\nHeight=480");
    // A dialog's border cannot be sized, so only the stored place is applied and 640 by 480 is
    // ignored.
    TForm form(Qt::Dialog);
    form.Settings->Loaded();
    EXPECT_EQ(form.Widget.geometry(), QRect(70, 80, 300, 200));
}

TEST_F(FormSettings, CustomPropertiesOfTheFormAndItsComponents)
{
    Write("pnlProperties.Height=77\r\nmissing.Height=5\r\nWindowTitle=Schema");
    TForm form;
    // An entry is "component.property", or just a property of the form itself. The list mixes
    // usable entries with a component that does not exist, an entry without a property name and an
    // unknown property; the last three are passed over without an error.
    form.Settings->GetCustomProps()->SetText("pnlProperties.Height\r\nmissing.Height\r\n"
                                             "windowTitle\r\npnlProperties.\r\nNoSuchProperty");
    form.Settings->Loaded();
    EXPECT_EQ(form.Panel->height(), 77);
    form.Panel->SetHeight(91);
    form.Settings->SaveSettings();
    TStringList values;
    FProfile.ReadSectionValues("frmSample", &values);
    EXPECT_EQ(values.Values("pnlProperties.Height"), "91");
    // An entry whose component is not found is not written either, so its stored value survives
    // the save.
    EXPECT_EQ(values.Values("missing.Height"), "5");
    EXPECT_EQ(values.IndexOfName("NoSuchProperty"), -1);
    EXPECT_EQ(values.IndexOfName("pnlProperties."), -1);
}

TEST_F(FormSettings, VisibilityAndSectionName)
{
    TForm form;
    form.Settings->SetSectionName("Tools");
    // With only this option the four bounds keys are left out, but the state and the normal
    // rectangle are still written: 10 + 300 = 310 and 20 + 200 = 220.
    form.Settings->SetSettings(TDovFormSettings::fcoVisible);
    form.Widget.show();
    form.Settings->SaveSettings();
    EXPECT_EQ(Section("Tools"), "WindowState=0\r\nNLeft=10\r\nNTop=20\r\nNRight=310\r\n"
                                "NBottom=220\r\nVisible=1\r\n");
    TForm other;
    other.Settings->SetSectionName("Tools");
    other.Settings->SetSettings(TDovFormSettings::fcoVisible);
    // The second form is never shown by the test; loading the stored Visible=1 shows it.
    other.Settings->Loaded();
    EXPECT_TRUE(other.Widget.isVisible());
}

TEST_F(FormSettings, ClosingTheFormSavesIt)
{
    TForm form;
    form.Settings->Loaded();
    form.Widget.show();
    // The place kept is the frame's, the size the client area's.
    form.Widget.move(33, 44);
    form.Widget.resize(250, 150);
    // Closing alone must save, as SaveSettings is not called here.
    form.Widget.close();
    EXPECT_TRUE(Section().startsWith("Left=33\r\nTop=44\r\nWidth=250\r\nHeight=150\r\n"))
        << Section().toStdString();
}

TEST_F(FormSettings, WithoutAProfileNothingIsLoadedOrSaved)
{
    // With no default profile to find, loading and saving do nothing, whereas asking for the
    // profile directly raises.
    FProfile.SetDefaultProfile(false);
    TForm form;
    form.Settings->Loaded();
    form.Settings->SaveSettings();
    EXPECT_EQ(Section(), "");
    try {
        form.Settings->GetProfile();
        FAIL();
    } catch (const EComponentError &e) {
        EXPECT_EQ(e.Message(), "Application profile not found: (default)");
    }
    FProfile.SetProfileName("Named");
    form.Settings->SetProfileName("named");
    EXPECT_EQ(form.Settings->GetProfile(), &FProfile);
}

TEST_F(FormSettings, AFreedProfileIsForgotten)
{
    TForm form;
    {
        // This profile dies before the form does. The component must drop its pointer then, so
        // that the next GetProfile searches again and raises instead of returning a dead object.
        TDovAppProfile named;
        named.SetProfileName("Temporary");
        named.SetUserFolder(FUser.path());
        named.SetStoreIn(TDovAppProfile::psIniFile);
        form.Settings->SetProfileName("Temporary");
        EXPECT_EQ(form.Settings->GetProfile(), &named);
    }
    EXPECT_THROW(form.Settings->GetProfile(), EComponentError);
}

TEST_F(FormSettings, BorderStyleOfTheForm)
{
    QWidget window, tool(nullptr, Qt::Tool), dialog(nullptr, Qt::Dialog);
    QWidget frameless(nullptr, Qt::Window | Qt::FramelessWindowHint), fixed;
    // Equal minimum and maximum sizes make a border that cannot be dragged, hence bsSingle.
    fixed.setFixedSize(100, 100);
    EXPECT_EQ(TDovFormSettings::FormBorderStyle(&window), TDovFormSettings::bsSizeable);
    EXPECT_EQ(TDovFormSettings::FormBorderStyle(&tool), TDovFormSettings::bsSizeToolWindow);
    EXPECT_EQ(TDovFormSettings::FormBorderStyle(&dialog), TDovFormSettings::bsDialog);
    EXPECT_EQ(TDovFormSettings::FormBorderStyle(&frameless), TDovFormSettings::bsNone);
    EXPECT_EQ(TDovFormSettings::FormBorderStyle(&fixed), TDovFormSettings::bsSingle);

    Write("Width=500\r\nHeight=400");
    TForm form(Qt::Dialog);
    // The dialog of this form would keep its designed size. Once the style is changed to a
    // sizeable tool window, the stored 500 by 400 applies and the window type follows.
    form.Settings->SetBorderStyle(TDovFormSettings::bsSizeToolWindow);
    form.Settings->SetUpdateBorderStyle(true);
    form.Settings->Loaded();
    EXPECT_EQ(form.Widget.size(), QSize(500, 400));
    EXPECT_EQ(form.Widget.windowType(), Qt::Tool);
}

TEST_F(FormSettings, AStoredSizeLargerThanTheScreenIsClampedWithTheFrameOnIt)
{
    // The stored bounds still overlap the screen, so they are pulled in rather than refused. On a
    // free area of 800 by 600 at 0,0 with a title bar of 20, the window lands at 0,20 with size
    // 800 by 580.
    Write("Left=-50\r\nTop=-40\r\nWidth=5000\r\nHeight=4000");
    TForm form;
    form.Settings->Loaded();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const int titleBar = form.Widget.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    EXPECT_EQ(form.Widget.pos(), available.topLeft() + QPoint(0, titleBar));
    EXPECT_EQ(form.Widget.size(), available.size() - QSize(0, titleBar));
    EXPECT_TRUE(available.contains(form.Widget.geometry().adjusted(0, -titleBar, 0, 0)));
}

// A shown window comes back exactly where it was, its frame on the screen,
// however often it is opened: in a corner of the screen as in its middle.
TEST_F(FormSettings, AShownWindowComesBackExactlyWhereItWas)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    for (const Qt::WindowFlags flags : {Qt::Window, Qt::Dialog}) {
        TForm first(flags);
        first.Settings->Loaded();
        first.Widget.show();
        // The frame before and after the window's client area.
        const QPoint lead =
            first.Widget.geometry().topLeft() - first.Widget.frameGeometry().topLeft();
        // The two offsets can differ, since a title bar makes the frame thicker above than below.
        const QPoint trail =
            first.Widget.frameGeometry().bottomRight() - first.Widget.geometry().bottomRight();
        const QSize size = first.Widget.size();
        // The places are for the client area's top left corner. QRect's bottom right is inclusive,
        // so a window 300 wide that ends at x = 799 starts at 799 - 299 = 500.
        const QList<QPoint> places = {available.topLeft() + lead,
                                      available.bottomRight() - trail -
                                          QPoint(size.width() - 1, size.height() - 1),
                                      available.center()};
        for (const QPoint &place : places) {
            // move places the frame while place means the client area, so the leading frame is
            // taken off first.
            first.Widget.move(place - lead);
            ASSERT_EQ(first.Widget.geometry().topLeft(), place);
            // Hiding saves the window, and the next form reads that section.
            first.Widget.hide();
            // Each opening loads what the one before saved. An error of one frame width would add
            // up over the rounds and show.
            for (int opening = 0; opening < 3; ++opening) {
                TForm again(flags);
                again.Settings->Loaded();
                again.Widget.show();
                EXPECT_EQ(again.Widget.geometry(), QRect(place, size))
                    << place.x() << "," << place.y() << " opening " << opening;
                EXPECT_TRUE(available.contains(again.Widget.frameGeometry()));
                again.Widget.hide();
            }
            first.Widget.show();
        }
    }
}

// A window that the desktop places is no larger than the screen either,
// whether it has the size it was made with or a stored one.
TEST_F(FormSettings, AWindowWithoutAStoredPlaceIsNoLargerThanTheScreen)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    for (const QString &stored : {QString(), QStringLiteral("Width=5000\r\nHeight=4000")}) {
        // Clears what the round before left, so the first case has no stored size at all.
        Write(stored);
        QWidget window;
        // The component is made before the window has its name, so the section name must be looked
        // up at loading time.
        auto *settings = new TDovFormSettings(&window);
        window.setObjectName("frmSample");
        window.resize(4000, 3000);
        settings->Loaded();
        const int titleBar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight);
        EXPECT_EQ(window.size(), available.size() - QSize(0, titleBar)) << qPrintable(stored);
        // Qt sets this attribute once code places a window. While it is clear, the window system
        // chooses the place.
        EXPECT_FALSE(window.testAttribute(Qt::WA_Moved));
    }
}

TEST_F(FormSettings, AWindowWithoutAStoredPlaceIsLeftToTheDesktop)
{
    Write("Width=640\r\nHeight=480");
    QWidget window;
    auto *settings = new TDovFormSettings(&window);
    window.setObjectName("frmSample");
    window.resize(300, 200);
    // Applying the size must go through a plain resize: setGeometry would set WA_Moved and fix the
    // place as well.
    settings->Loaded();
    EXPECT_EQ(window.size(), QSize(640, 480));
    EXPECT_FALSE(window.testAttribute(Qt::WA_Moved));
}

} // namespace

#include "test_formsettings.moc"
