// The start page tab and the about box: their looks, the start page opened
// from the Tools menu and at first show with no tab open, the about box's
// version text and the links it hands to the desktop.
#include "apptest.h"

#include "app/document/document.h"
#include "app/shell/aboutbox.h"
#include "app/shell/mainwindow.h"
#include "app/shell/startpage.h"
#include "app/shell/versioninfo.h"

#include "schema/engine/engineprofileregistry.h"
#include "tests/support/testpaths.h"
#include "ui/controls/tabcontrol.h"
#include "ui/editors/editor.h"
#include "ui/editors/editorformclass.h"
#include "ui/editors/editorlist.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Collects the addresses the desktop is asked to open.
class TUrlRecorder : public QObject
{
    Q_OBJECT
public:
    // Qt calls the handler by the name given here, so "Open" has to match a slot of this class.
    // Schemes is a member with an initializer and is therefore filled before this loop reads it.
    TUrlRecorder()
    {
        for (const QString &scheme : Schemes)
            QDesktopServices::setUrlHandler(scheme, this, "Open");
    }
    // The handlers are registered for the whole application, so they are taken back before the
    // object they point to is gone.
    ~TUrlRecorder() override
    {
        for (const QString &scheme : Schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }
    QStringList Urls;

public slots:
    // Addresses are kept in the order they arrive, which lets a test compare the whole list with
    // the order of its clicks.
    void Open(const QUrl &Url) { Urls.append(Url.toString()); }

private:
    // Addresses of any other scheme are not caught by this object.
    const QStringList Schemes = {QStringLiteral("http"), QStringLiteral("mailto")};
};

// Making the window and showing it are separate steps, because the first show decides whether the
// start page opens. A test can thus save a file or close tabs before ShowWindow. FModule exists
// from the start, FWindow only after MakeWindow.
class StartPageTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LoadEngineProfiles(&ProfileOwner, TestPaths::Dbdefs()); }
    static void TearDownTestSuite() { FreeEngineProfiles(&ProfileOwner); }

    // Files are put after the program name, as on a command line; without any, the program starts
    // on a new document.
    void MakeWindow(const QStringList &Files = {})
    {
        FWindow = std::make_unique<TfrmSchemaEditor>(
            FModule.get(), QStringList{QStringLiteral("DovOrvane")} + Files);
        // Answers No to every question from here on, so closing a changed document does not wait
        // for a user.
        FModule->OnAsk = [](QMessageBox::Icon, const QString &, QMessageBox::StandardButtons) {
            return QMessageBox::No;
        };
        FWindow->resize(1000, 700);
    }
    void ShowWindow()
    {
        FWindow->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(FWindow.get()));
    }
    // A test that works on a page or dialog alone has no window, hence the check.
    ~StartPageTest() override
    {
        if (FWindow)
            FWindow->close();
    }
    // Looks the page up afresh on each call and gives null once its tab is closed, so tests call
    // it again after a close and do not keep the pointer.
    TfrmStartPage *StartPage() const
    {
        return qobject_cast<TfrmStartPage *>(
            FModule->DocumentEditors()->FindForm(EditorFormClass<TfrmStartPage>()));
    }
    QStringList TabCaptions() const
    {
        // In tab order, so last() is the rightmost tab.
        QStringList captions;
        for (int i = 0; i < FWindow->EditorTabs()->TabCount(); ++i)
            captions << FWindow->EditorTabs()->GetTabCaption(i);
        return captions;
    }

    static inline TComponent ProfileOwner{nullptr};
    TTestProfile FTest;
    std::unique_ptr<TdmSchema> FModule = std::make_unique<TdmSchema>(FTest.Profile.get());
    // Declared after FModule and so destroyed before it, since the window works on that module.
    std::unique_ptr<TfrmSchemaEditor> FWindow;
};

} // namespace

TEST_F(StartPageTest, ThePageShowsTheTitleOnItsHeaderBand)
{
    // The page stands alone here, without a main window or a document.
    TfrmStartPage page;
    page.resize(600, 300);
    EXPECT_EQ(page.windowTitle(), QStringLiteral("Start Page"));
    EXPECT_EQ(page.GetImageIndex(), 1);
    EXPECT_FALSE(page.acceptDrops());
    EXPECT_EQ(page.Title()->text(), QStringLiteral("Dovetta Orvane"));
    EXPECT_EQ(page.Title()->pos(), QPoint(22, 18));
    EXPECT_EQ(page.Title()->font().family(), QStringLiteral("Impact"));
    EXPECT_EQ(page.Title()->font().pixelSize(), 24);
    EXPECT_EQ(page.Title()->palette().color(QPalette::WindowText), QColor(Qt::white));
    // The samples below are image pixels, which match widget coordinates at a device pixel ratio
    // of 1. Going down at x = 5 they meet the header band, the two bevel rows 63 and 64, and the
    // body; the point (590, 290) shows that the body colour reaches the far corner of the 600 by
    // 300 page.
    const QImage image = page.grab().toImage();
    EXPECT_EQ(image.pixelColor(5, 5), QColor(112, 148, 214));
    EXPECT_EQ(image.pixelColor(5, 64), QColor(255, 255, 255)) << "the bevel's light edge";
    EXPECT_EQ(image.pixelColor(5, 63), QColor(160, 160, 160)) << "the bevel's shadow";
    EXPECT_EQ(image.pixelColor(5, 100), QColor(241, 241, 255));
    EXPECT_EQ(image.pixelColor(590, 290), QColor(241, 241, 255));
    KeepPicture(&page, QStringLiteral("startpage.png"));
}

TEST_F(StartPageTest, TheToolsMenuOpensTheStartPageTab)
{
    MakeWindow();
    ShowWindow();
    QAction *command = FWindow->FindCommand(QStringLiteral("actToolStartPage"));
    ASSERT_TRUE(command);
    EXPECT_EQ(command->text(), QStringLiteral("Start Page"));
    EXPECT_TRUE(FWindow->Menu(QStringLiteral("mnuTools"))->actions().contains(command));
    // The start page greeted the new document; closed, the command opens it again.
    ASSERT_TRUE(StartPage());
    FModule->DocumentEditors()->CloseEditor(StartPage()->GetEditor(), true);
    // Counted after the start page is closed, so the checks below expect tabs + 1 with the page
    // open and tabs again without it.
    const int tabs = FWindow->EditorTabs()->TabCount();
    EXPECT_GT(tabs, 0);
    EXPECT_EQ(StartPage(), nullptr);
    command->trigger();
    ASSERT_TRUE(StartPage());
    EXPECT_TRUE(StartPage()->isVisible());
    EXPECT_EQ(FWindow->EditorTabs()->TabCount(), tabs + 1);
    EXPECT_EQ(TabCaptions().last(), QStringLiteral("Start Page"));
    // Once more: the same tab comes to the front.
    command->trigger();
    // Unchanged count: a second trigger must not open a second page.
    EXPECT_EQ(FWindow->EditorTabs()->TabCount(), tabs + 1);
    KeepPicture(FWindow.get(), QStringLiteral("startpage-window.png"));
    // Closing the tab frees the page.
    FModule->DocumentEditors()->CloseEditor(StartPage()->GetEditor(), true);
    EXPECT_EQ(StartPage(), nullptr);
    EXPECT_EQ(FWindow->EditorTabs()->TabCount(), tabs);
}

// A program started without a schema to open shows the start page in front
// of the new document's diagram; one started on a schema file does not.
TEST_F(StartPageTest, TheFirstShowGreetsANewDocumentWithTheStartPage)
{
    MakeWindow();
    // Checks the starting condition: the greeting is meant for a new document, so the test would
    // prove nothing on another.
    ASSERT_TRUE(FModule->IsNewSchema());
    ShowWindow();
    ASSERT_TRUE(StartPage());
    EXPECT_TRUE(StartPage()->isVisible());
    EXPECT_EQ(FModule->DocumentEditors()->GetActiveEditor(), StartPage()->GetEditor());
    EXPECT_EQ(TabCaptions().size(), 2);
}

TEST_F(StartPageTest, TheFirstShowOfAnOpenedSchemaShowsNoStartPage)
{
    // The file has to exist before MakeWindow, which hands its name to the program as a start
    // argument.
    const QString file = FTest.Path(QStringLiteral("shop.dbs"));
    FModule->SaveToFile(file, false);
    MakeWindow({file});
    ASSERT_FALSE(FModule->IsNewSchema());
    ShowWindow();
    EXPECT_EQ(StartPage(), nullptr);
    EXPECT_GT(FWindow->EditorTabs()->TabCount(), 0);
}

TEST_F(StartPageTest, TheFirstShowOpensTheStartPageOnlyWithoutTabs)
{
    MakeWindow();
    // Closes the tabs between making and showing the window, so the first show finds none and the
    // start page ends up as the sole tab.
    FModule->DocumentEditors()->CloseAll(false);
    ASSERT_EQ(FWindow->EditorTabs()->TabCount(), 0);
    ShowWindow();
    ASSERT_TRUE(StartPage());
    EXPECT_EQ(TabCaptions(), QStringList({"Start Page"}));
}

TEST_F(StartPageTest, TheAboutBoxShowsTheVersionAndOpensItsLinks)
{
    TfrmAbout about;
    EXPECT_EQ(about.windowTitle(),
              QStringLiteral("About ") + QGuiApplication::applicationDisplayName());
    EXPECT_EQ(about.size(), QSize(377, 280));
    // The version comes from the running test executable, the same file the box is expected to
    // read, so no fixed number is needed here.
    EXPECT_EQ(about.lblVersion->text(), GetVersionString(QCoreApplication::applicationFilePath()));
    EXPECT_TRUE(about.lblVersion->font().bold());
    EXPECT_EQ(about.lblCopyright->text(), SCopyrightNotice);
    about.show();
    KeepPicture(&about, QStringLiteral("aboutbox.png"));

    // Has to exist before the clicks, or the links would go to the real desktop.
    TUrlRecorder recorder;
    // The order of the labels is the order of the addresses expected below.
    for (QLabel *link : {about.lblWebSite, about.lblProductPage, about.lblEMail})
        QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(recorder.Urls, QStringList({QStringLiteral("http://") + SWebSite,
                                          QStringLiteral("http://") + SProductPage,
                                          QStringLiteral("mailto:") + SEMailAddress}));

    // A link is underlined while the mouse is over it.
    QEvent enter(QEvent::Enter);
    // sendEvent delivers at once, so the font can be checked on the next line without moving the
    // real mouse.
    QCoreApplication::sendEvent(about.lblWebSite, &enter);
    EXPECT_TRUE(about.lblWebSite->font().underline());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(about.lblWebSite, &leave);
    EXPECT_FALSE(about.lblWebSite->font().underline());

    auto *close = about.findChild<QPushButton *>(QStringLiteral("btnClose"));
    ASSERT_TRUE(close);
    close->click();
    // The Close button ends the box as a rejection, the same result as Escape.
    EXPECT_EQ(about.result(), QDialog::Rejected);
    EXPECT_FALSE(about.isVisible());
}

TEST_F(StartPageTest, HelpAboutShowsTheAboutBoxModally)
{
    MakeWindow();
    ShowWindow();
    QAction *command = FWindow->FindCommand(QStringLiteral("actAbout"));
    ASSERT_TRUE(command);
    EXPECT_EQ(command->text(), QStringLiteral("&About..."));
    EXPECT_TRUE(FWindow->Menu(QStringLiteral("mnuHelp"))->actions().contains(command));
    QString shown;
    // Queued before the command is triggered, because trigger does not return while the modal box
    // is open. The timer fires inside the box's own event loop and closes it there.
    QTimer::singleShot(0, [&shown] {
        // Without an about box in front, shown stays empty and the check on its prefix fails.
        if (auto *about = qobject_cast<TfrmAbout *>(QApplication::activeModalWidget())) {
            shown = about->windowTitle();
            about->reject();
        }
    });
    command->trigger();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("About ")));
    // The box must not pile up as a child of the main window each time the command is used.
    EXPECT_EQ(FWindow->findChild<TfrmAbout *>(), nullptr) << "freed after closing";
}

#include "startpage_test.moc"
