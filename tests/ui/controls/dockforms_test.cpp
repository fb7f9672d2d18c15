/*
 * Docks, drops, hides and reloads tool windows by direct calls, without the mouse, and checks the
 * panel's clients, parents and geometry. The fixture's windows carry object names because a layout
 * finds its windows by name. Layout tests either save a panel and load the text again or write the
 * bytes by hand: version, hidden names with their count, a number, then zones up to the end mark
 * -1. A zone is a level, an orientation byte, a limit and a name; a tab host adds its page count
 * and names. LoadFromStream() answers damage with false, LoadLayout() with an error.
 */
#include "widgettest.h"

#include "docktesthelpers.h"

#include "tests/support/errors.h"

#include "ui/controls/alignlayout.h"
#include "ui/controls/docking/dockableform.h"
#include "ui/controls/docking/dockpanel.h"
#include "ui/controls/docking/docktree.h"
#include "ui/controls/tabcontrol.h"
#include "ui/controls/docking/tabdockhost.h"

#include <QBuffer>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The main window's left dock panel with the schema tree and connections windows.
struct TDockFixture : ::testing::Test
{
    QWidget Window;
    TDovDockPanel *Panel;
    TDovDockableForm *Tree;
    TDovDockableForm *Connections;
    TDovDockableForm *Versions;

    TDockFixture()
    {
        // The name lets a layout refer to the main window itself, which the test of refused
        // layouts relies on.
        Window.setObjectName(QStringLiteral("frmSchemaEditor"));
        new TDovAlignLayout(&Window);
        Window.resize(600, 400);
        Panel = new TDovDockPanel(&Window);
        Panel->SetAlign(alLeft);
        Panel->SetDockSite(true);
        Tree = MakeForm(QStringLiteral("frmSchemaTree"), QStringLiteral("Schema"));
        Connections = MakeForm(QStringLiteral("frmConnections"), QStringLiteral("Databases"));
        Versions = MakeForm(QStringLiteral("frmVersions"), QStringLiteral("Versions"));
        Window.show();
    }

    // This body runs before Window is destroyed, so the three forms are deleted here, wherever
    // they are docked, and leave their parent's child list in time. A test must therefore not
    // delete them itself.
    ~TDockFixture() override
    {
        for (TDovDockableForm *form : {Tree, Connections, Versions})
            delete form;
    }

    // The form starts hidden at 200 by 150, and docking it shows it. Its name has to be unique
    // within the window, or a layout could pick the wrong form.
    TDovDockableForm *MakeForm(const QString &Name, const QString &Caption)
    {
        auto *form = new TDovDockableForm(&Window);
        form->setObjectName(Name);
        form->setWindowTitle(Caption);
        form->resize(200, 150);
        new QLineEdit(form);
        return form;
    }

    TDovTabDockHost *HostOf(QWidget *Form) { return TabHostOf(Form); }
    QString Layout() { return PanelLayout(Panel); }
};

} // namespace

TEST_F(TDockFixture, TheFirstWindowSizesThePanel)
{
    Panel->DockClient(Tree);
    // The panel takes its width from the first window: 200 for the form and 4 more. When the last
    // client leaves, the width falls back to 0.
    EXPECT_EQ(Panel->width(), 200 + 3 + 1);
    EXPECT_EQ(Panel->DockClients(), QList<QWidget *>{Tree});
    EXPECT_TRUE(Tree->isVisible());
    EXPECT_EQ(Tree->HostDockSite(), Panel);
    Panel->UndockClient(Tree);
    EXPECT_EQ(Panel->width(), 0);
    EXPECT_FALSE(Tree->isVisible());
}

TEST_F(TDockFixture, ADropOntoTheMiddleMakesATabHost)
{
    Panel->DockClient(Tree);
    // The middle of the form is its tab zone. The new host takes Tree's place as the panel's
    // client, and both forms become its pages.
    Tree->DockClientDropped(Connections, Tree->rect().center(), false);
    TDovTabDockHost *host = HostOf(Tree);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(HostOf(Connections), host);
    EXPECT_EQ(Panel->DockClients(), QList<QWidget *>{host});
    EXPECT_EQ(host->PageControl()->PageCount(), 2);
    EXPECT_EQ(host->windowTitle(), QStringLiteral("Schema"));

    // Taking one page out closes the host; the other window takes its place.
    host->UndockPage(Connections);
    // The host goes through events posted to the loop. Without a running event loop,
    // processEvents() does not carry out deferred deletes, so these are sent separately before the
    // panel is checked.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Panel->DockClients(), QList<QWidget *>{Tree});
    EXPECT_EQ(Tree->parentWidget(), Panel);
    EXPECT_TRUE(Tree->isVisible());
}

TEST_F(TDockFixture, ADropOntoTheLeftFifthDocksBeside)
{
    Panel->DockClient(Tree);
    // At 2 pixels from the left edge the point is well inside the first fifth, about 40 pixels of
    // a form some 200 wide. Connections therefore comes before Tree in the client list as well as
    // on screen.
    Tree->DockClientDropped(Connections, QPoint(2, Tree->height() / 2), false);
    EXPECT_EQ(Panel->DockClients(), (QList<QWidget *>{Connections, Tree}));
    EXPECT_LT(Connections->x(), Tree->x());
    EXPECT_EQ(Connections->y(), Tree->y());
}

TEST_F(TDockFixture, DropZonesOfAForm)
{
    // A fifth of 100 by 200 is 20 pixels across and 40 down. So x = 10 is left and x = 90 right, y
    // = 10 is top and y = 190 bottom, and (50, 100) is the tab zone. The point at x = 150 lies
    // outside the form and gives no zone. The preview for the left zone covers half the form, 50
    // by 200.
    Tree->resize(100, 200);
    QRect preview;
    EXPECT_EQ(Tree->GetFormDropZone(QPoint(10, 100), preview), TDovDockableForm::dzLeft);
    EXPECT_EQ(preview.size(), QSize(50, 200));
    EXPECT_EQ(Tree->GetFormDropZone(QPoint(50, 10), preview), TDovDockableForm::dzTop);
    EXPECT_EQ(Tree->GetFormDropZone(QPoint(90, 100), preview), TDovDockableForm::dzRight);
    EXPECT_EQ(Tree->GetFormDropZone(QPoint(50, 190), preview), TDovDockableForm::dzBottom);
    EXPECT_EQ(Tree->GetFormDropZone(QPoint(50, 100), preview), TDovDockableForm::dzTab);
    EXPECT_EQ(Tree->GetFormDropZone(QPoint(150, 100), preview), TDovDockableForm::dzNone);
    // The same point is refused while Tree floats and accepted once it is docked, so a form takes
    // drops only as a docked window.
    EXPECT_FALSE(Tree->DockOver(Connections, QPoint(50, 100), preview));
    Panel->DockClient(Tree);
    EXPECT_TRUE(Tree->DockOver(Connections, QPoint(50, 100), preview));
}

TEST_F(TDockFixture, AHiddenWindowShowsDockedInItsPanelAgain)
{
    Panel->DockClient(Tree);
    Panel->DockClient(Connections);
    Panel->DockClient(Versions);
    // Hiding a docked window also undocks it, and the panel is remembered as its last dock site.
    // ShowDocked() uses that site and then clears it.
    Connections->hide();
    EXPECT_EQ(Connections->GetLastDockSite(), Panel);
    EXPECT_EQ(Panel->DockClients(), (QList<QWidget *>{Tree, Versions}));
    Connections->ShowDocked(false);
    EXPECT_EQ(Connections->HostDockSite(), Panel);
    EXPECT_TRUE(Connections->isVisible());
    EXPECT_EQ(Connections->GetLastDockSite(), nullptr);
}

// With two windows left in the panel a returning window docks in the panel itself; with a single
// one left it joins that window in a tab host.
TEST_F(TDockFixture, ShowingBesideASingleWindowMakesATabHost)
{
    Panel->DockClient(Tree);
    Panel->DockClient(Connections);
    Connections->hide();
    Connections->ShowDocked(false);
    Panel->UndockClient(Connections);
    // UndockClient() is not relied on to remember the panel, so the site to return to is set by
    // hand.
    Connections->SetLastDockSite(Panel);
    Connections->ShowDocked(false);
    TDovTabDockHost *host = HostOf(Tree);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(HostOf(Connections), host);
}

TEST_F(TDockFixture, AClosedTabHostComesBackWithTheShownPage)
{
    Panel->DockClient(Tree);
    Tree->DockClientDropped(Connections, Tree->rect().center(), true);
    TDovTabDockHost *host = HostOf(Tree);
    ASSERT_NE(host, nullptr);
    host->PageControl()->AddPage(Versions, Versions->windowTitle());
    // Closing hides the host but keeps it alive with its pages, whose last dock site is now the
    // host's page control. Showing one page brings the whole host back with that page in front and
    // its caption as the title.
    host->close();
    EXPECT_FALSE(host->isVisible());
    EXPECT_EQ(Versions->GetLastDockSite(), host->PageControl());
    Versions->ShowDocked(false);
    EXPECT_TRUE(host->isVisible());
    EXPECT_EQ(host->PageControl()->GetActivePage(), Versions);
    EXPECT_EQ(host->windowTitle(), QStringLiteral("Versions"));
}

TEST_F(TDockFixture, ALayoutWithATabHostIsSavedAndRestored)
{
    Panel->DockClient(Tree);
    Tree->DockClientDropped(Connections, Tree->rect().center(), true);
    Panel->SetPanelSize(230);
    const QString text = Layout();
    QByteArray data;
    ASSERT_TRUE(DecodeLayoutText(text, data));
    EXPECT_TRUE(data.contains("@tabhost"));
    EXPECT_TRUE(data.contains("\x02\x00\x00\x00\x0c\x00\x00\x00"
                              "frmSchemaTree"));

    auto *other = new TDovDockPanel(&Window);
    other->SetAlign(alRight);
    other->SetDockSite(true);
    // Both panels would use the same windows, so the old host leaves its panel first. The loaded
    // host is a new one, into which the named windows are moved in their saved order.
    Panel->UndockClient(HostOf(Tree));
    other->LoadLayout(text);
    ASSERT_EQ(other->DockClients().size(), 1);
    auto *host = qobject_cast<TDovTabDockHost *>(other->DockClients().first());
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->PageWindow(0), Tree);
    EXPECT_EQ(host->PageWindow(1), Connections);
    // The width is stored in the layout, so the right panel gets the 230 pixels set on the left
    // one.
    EXPECT_EQ(other->width(), 230);
}

// Loading a layout with a tab host into a panel that has one moves the pages
// into a new host; the emptied one goes and the layout stays as it was.
TEST_F(TDockFixture, LoadingATabHostLayoutAgainLeavesNoEmptyHosts)
{
    Panel->DockClient(Tree);
    Tree->DockClientDropped(Connections, Tree->rect().center(), true);
    Panel->DockClient(Versions, alRight);
    const QString text = Layout();
    for (int i = 0; i < 3; ++i) {
        Panel->LoadLayout(text);
        EXPECT_EQ(Panel->DockClients().size(), 2);
        // Saving after each load has to give the same text, so sizes may not drift by rounding
        // from one round to the next.
        EXPECT_EQ(Layout(), text);
    }
    // The search covers all descendants of the window, so a forgotten host would be counted even
    // if it is no longer a client of the panel. No deferred deletes are run here, so the emptied
    // hosts have to be gone from the window when LoadLayout() returns.
    EXPECT_EQ(Window.findChildren<TDovTabDockHost *>().size(), 1);
}

TEST_F(TDockFixture, AStreamNamingAMissingWindowLoadsTheRest)
{
    QByteArray data;
    QBuffer stream(&data);
    stream.open(QIODevice::WriteOnly);
    WriteStreamInt(stream, TDovDockTree::StreamVersion);
    WriteStreamInt(stream, 0);
    WriteStreamInt(stream, 0);
    // A nameless top zone at level 0 holds two windows at level 1. No window is called "gone", so
    // that zone is dropped and Versions is docked alone.
    for (const auto &[level, name] : {std::pair(0, QString()), std::pair(1, QStringLiteral("gone")),
                                      std::pair(1, QStringLiteral("frmVersions"))}) {
        WriteStreamInt(stream, level);
        stream.putChar(level == 0 ? 1 : 0);
        WriteStreamInt(stream, 0);
        WriteStreamName(stream, name);
    }
    WriteStreamInt(stream, -1);
    // LoadLayout() reads sizes after the end mark, and the first of the two becomes the panel's
    // width.
    WriteStreamInt(stream, 180);
    WriteStreamInt(stream, 80);
    Panel->LoadLayout(EncodeLayoutText(data));
    EXPECT_EQ(Panel->DockClients(), QList<QWidget *>{Versions});
    EXPECT_EQ(Panel->width(), 180);
}

// The stream stops after a complete zone, with no end mark. That is accepted, unlike a stream that
// breaks off within a name or a list of names.
TEST_F(TDockFixture, AStreamEndingEarlyKeepsWhatItRead)
{
    QByteArray data;
    QBuffer stream(&data);
    stream.open(QIODevice::WriteOnly);
    WriteStreamInt(stream, TDovDockTree::StreamVersion);
    WriteStreamInt(stream, 0);
    WriteStreamInt(stream, 0);
    WriteStreamInt(stream, 0);
    stream.putChar(0);
    WriteStreamInt(stream, 0);
    WriteStreamName(stream, QStringLiteral("frmSchemaTree"));
    TDovDockTree *tree = Panel->GetDockManager();
    QBuffer reader(&data);
    reader.open(QIODevice::ReadOnly);
    EXPECT_TRUE(tree->LoadFromStream(reader));
    EXPECT_EQ(Panel->DockClients(), QList<QWidget *>{Tree});
}

TEST_F(TDockFixture, DamagedStreamsAreRefusedAndChangeNothing)
{
    Panel->DockClient(Tree);
    // Writes a header and one zone whose name has a length but no characters, so the length can
    // promise more than the stream holds.
    const auto record = [](qint32 Level, char Orientation, qint32 NameLength) {
        QByteArray data;
        QBuffer stream(&data);
        stream.open(QIODevice::WriteOnly);
        WriteStreamInt(stream, TDovDockTree::StreamVersion);
        WriteStreamInt(stream, 0);
        WriteStreamInt(stream, 0);
        WriteStreamInt(stream, Level);
        stream.putChar(Orientation);
        WriteStreamInt(stream, 0);
        WriteStreamInt(stream, NameLength);
        return data;
    };
    // Zones nested far deeper than any layout the panels write.
    QByteArray deep;
    {
        QBuffer stream(&deep);
        stream.open(QIODevice::WriteOnly);
        WriteStreamInt(stream, TDovDockTree::StreamVersion);
        WriteStreamInt(stream, 0);
        WriteStreamInt(stream, 0);
        // Each zone is the child of the one before, with the orientation alternating between 1 and
        // 2. Reading one call deeper per level could use up the stack, so such depth has to be
        // refused.
        for (int level = 0; level < 100000; ++level) {
            WriteStreamInt(stream, level);
            stream.putChar(char(1 + level % 2));
            WriteStreamInt(stream, 0);
            WriteStreamName(stream, QString());
        }
        WriteStreamInt(stream, -1);
    }
    // The last entry gives its size of 8 explicitly because it contains zero bytes, at which a
    // plain C string would end.
    const QList<QByteArray> damaged = {
        deep,
        record(0, 0, 1000),                                // a name longer than the stream
        record(0, 0, -3),                                  // a negative length
        record(2, 0, 0),                                   // a first zone below the top
        record(0, 7, 0),                                   // an unknown orientation
        record(-5, 0, 0),                                  // a negative level
        QByteArray("\x00\x00\x04\x00\x00\x00\x00\x10", 8), // hidden names the stream cannot hold
    };
    // Tree stays docked after each refusal, so one entry cannot influence the next, and a loader
    // that emptied the panel before finding the damage would fail here.
    for (const QByteArray &data : damaged) {
        QBuffer reader;
        reader.setData(data);
        reader.open(QIODevice::ReadOnly);
        EXPECT_FALSE(Panel->GetDockManager()->LoadFromStream(reader)) << data.toHex().data();
        EXPECT_EQ(Panel->DockClients(), QList<QWidget *>{Tree});
    }
    QByteArray tabHost;
    QBuffer stream(&tabHost);
    stream.open(QIODevice::WriteOnly);
    WriteStreamInt(stream, TDovDockTree::StreamVersion);
    WriteStreamInt(stream, 0);
    WriteStreamInt(stream, 0);
    WriteStreamInt(stream, 0);
    stream.putChar(0);
    WriteStreamInt(stream, 0);
    WriteStreamName(stream, QStringLiteral("@tabhost"));
    // The page count is the largest 32-bit value and no page follows. It must not be used to
    // reserve space before it is compared with what the stream can hold.
    WriteStreamInt(stream, 0x7FFFFFFF);
    QBuffer reader(&tabHost);
    reader.open(QIODevice::ReadOnly);
    EXPECT_FALSE(Panel->GetDockManager()->LoadFromStream(reader));
    EXPECT_EQ(Panel->DockClients(), QList<QWidget *>{Tree});
}

TEST_F(TDockFixture, AutoFitDockTabsAsksTheTabHostsToFitAgain)
{
    int asked = 0;
    QObject::connect(Panel, &TDovDockPanel::UpdateTabWidths, [&] { ++asked; });
    Panel->SetAutoFitDockTabs(true);
    // The second call changes nothing, so the signal is sent once.
    Panel->SetAutoFitDockTabs(true);
    EXPECT_EQ(asked, 1);
    // Switched off again because the signal comes with a change to true, which the second half of
    // the test needs.
    Panel->SetAutoFitDockTabs(false);

    // A narrow tab host fits its tabs when the panel asks for it.
    Panel->DockClient(Tree);
    Tree->setWindowTitle(QStringLiteral("A schema tree with a long caption"));
    Tree->DockClientDropped(Connections, Tree->rect().center(), true);
    TDovTabDockHost *host = HostOf(Tree);
    ASSERT_NE(host, nullptr);
    host->PageControl()->SetFitAllPages(false);
    Panel->SetPanelSize(120);
    // Lets the host take its new width before the tabs are measured.
    QCoreApplication::processEvents();
    host->PageControl()->SetTabWidth(0);
    Panel->SetAutoFitDockTabs(true);
    // The two pages share the page control's width less 4 pixels: a control 116 wide would give
    // tabs of 56.
    EXPECT_EQ(host->PageControl()->GetTabWidth(), (host->PageControl()->width() - 4) / 2);
}

TEST_F(TDockFixture, HugeStoredLimitsStillShareThePanel)
{
    QByteArray data;
    QBuffer stream(&data);
    stream.open(QIODevice::WriteOnly);
    WriteStreamInt(stream, TDovDockTree::StreamVersion);
    WriteStreamInt(stream, 0);
    WriteStreamInt(stream, 0x7FFFFFFF);
    // Twice 0x40000000 is already one more than a 32-bit int can hold, so scaling these limits to
    // the panel needs wider arithmetic. An overflow would show as a window outside the panel or
    // without height.
    const std::tuple<int, int, QString> zones[] = {
        {0, 0x7FFFFFFF, QString()},
        {1, 0x40000000, QStringLiteral("frmSchemaTree")},
        {1, 0x7FFFFFFF, QStringLiteral("frmVersions")},
    };
    for (const auto &[level, limit, name] : zones) {
        WriteStreamInt(stream, level);
        stream.putChar(level == 0 ? 1 : 0);
        WriteStreamInt(stream, limit);
        WriteStreamName(stream, name);
    }
    WriteStreamInt(stream, -1);
    // The sizes after the end mark are not part of what LoadFromStream() is given here, so the
    // panel gets its width beforehand.
    Panel->SetPanelSize(200);
    QBuffer reader(&data);
    reader.open(QIODevice::ReadOnly);
    ASSERT_TRUE(Panel->GetDockManager()->LoadFromStream(reader));
    EXPECT_EQ(Panel->DockClients(), (QList<QWidget *>{Tree, Versions}));
    for (QWidget *form : {static_cast<QWidget *>(Tree), static_cast<QWidget *>(Versions)}) {
        EXPECT_TRUE(Panel->rect().contains(form->geometry())) << form->objectName().toStdString();
        EXPECT_GT(form->height(), 0);
    }
}

// A zone, hidden entry or tab host page that names the main window, the dock
// panel itself or nothing at all would make a window its own ancestor: the
// layout is refused and the panel keeps its windows where they are.
TEST_F(TDockFixture, LayoutsNamingAnAncestorOrNothingAreRefused)
{
    // The fixture leaves the panel unnamed, and a layout can refer to it only by name.
    Panel->setObjectName(QStringLiteral("pnlLeft"));
    Panel->DockClient(Tree);
    // Builds a stream with one zone at the top level. The pages are written just for a tab host,
    // since the bytes after any other name would be read as the next zone.
    const auto stream = [](const QStringList &Hidden, const QString &Zone,
                           const QStringList &Pages) {
        QByteArray data;
        QBuffer out(&data);
        out.open(QIODevice::WriteOnly);
        WriteStreamInt(out, TDovDockTree::StreamVersion);
        WriteStreamInt(out, qint32(Hidden.size()));
        for (const QString &name : Hidden)
            WriteStreamName(out, name);
        WriteStreamInt(out, 0);
        WriteStreamInt(out, 0);
        out.putChar(0);
        WriteStreamInt(out, 0);
        WriteStreamName(out, Zone);
        if (Zone == TDovTabDockHost::StreamName) {
            WriteStreamInt(out, qint32(Pages.size()));
            for (const QString &page : Pages)
                WriteStreamName(out, page);
        }
        WriteStreamInt(out, -1);
        return data;
    };
    const QString host = TDovTabDockHost::StreamName;
    const QString window = QStringLiteral("frmSchemaEditor");
    const QString panel = QStringLiteral("pnlLeft");
    const QString versions = QStringLiteral("frmVersions");
    // The list with versions before window puts a valid page ahead of the bad one, so a loader
    // that moves pages while it reads would already have taken Versions away.
    const QList<QByteArray> hostile = {
        stream({}, window, {}),
        stream({}, panel, {}),
        stream({window}, versions, {}),
        stream({panel}, versions, {}),
        stream({}, host, {versions, window}),
        stream({}, host, {panel}),
        stream({}, host, {QString()}),
    };
    for (const QByteArray &data : hostile) {
        QBuffer reader;
        reader.setData(data);
        reader.open(QIODevice::ReadOnly);
        EXPECT_FALSE(Panel->GetDockManager()->LoadFromStream(reader)) << data.toHex().data();
        EXPECT_EQ(Panel->DockClients(), QList<QWidget *>{Tree});
        EXPECT_EQ(Panel->parentWidget(), &Window);
        EXPECT_EQ(Window.parentWidget(), nullptr);
        // Versions must still belong to the main window, which shows that nothing was moved before
        // the refusal.
        EXPECT_EQ(Versions->parentWidget(), &Window);
    }
}

// Many windows docked side by side, one below another or each across the
// ones before, are written as the panel reads them and read back as they were.
TEST_F(TDockFixture, ManyWindowsDockedInTurnAreSavedAndLoadedBack)
{
    const std::pair<int, QList<TAlign>> cases[] = {
        {40, {alRight}}, {100, {alRight}}, {100, {alBottom}}, {100, {alRight, alBottom}}};
    for (const auto &[count, aligns] : cases) {
        QList<QWidget *> forms;
        for (int i = 0; i < count; ++i) {
            forms.append(MakeForm(QStringLiteral("frmTool%1").arg(i), QStringLiteral("Tool")));
            // With two alignments the windows alternate: the first goes right, the second to the
            // bottom, the third right again, each across the ones before.
            Panel->DockClient(forms.last(), aligns.at(i % aligns.size()));
        }
        const QString text = Layout();
        // The windows move into the other panel and go with it.
        const std::unique_ptr<TDovDockPanel> other(new TDovDockPanel(&Window));
        other->SetAlign(alLeft);
        other->SetDockSite(true);
        // Equal sizes let the shares come out the same, so the saved text can be compared exactly.
        // The panel is destroyed with its windows at the end of each round, which frees the
        // frmTool names for the next.
        other->resize(Panel->size());
        other->LoadLayout(text);
        ASSERT_EQ(other->DockClients(), forms) << count;
        // Rows come back exactly; windows docked across each other nest
        // zones down to no length, whose shares are made up again.
        QString again;
        other->SaveLayout(again);
        if (aligns.size() == 1) {
            EXPECT_EQ(again, text) << count;
        }
    }
}

// A damaged layout gives the docked windows their default arrangement, one
// below another, and says so.
TEST_F(TDockFixture, ADamagedLayoutGivesTheDefaultArrangement)
{
    Panel->DockClient(Tree);
    Panel->DockClient(Connections, alRight);
    Panel->SetPanelSize(300);
    // The windows have to start side by side, or the check for one below another could pass
    // without any rearranging.
    ASSERT_EQ(Tree->y(), Connections->y());
    // The second text is properly encoded but its bytes are no valid layout, so damage is met
    // after the decoding too.
    for (const QString &damaged :
         {QStringLiteral("ZZZZ"), EncodeLayoutText(QByteArray::fromHex("00000400ffffff7f"))}) {
        // LoadLayout() raises its error after the windows have been arranged, so the checks below
        // find both docked and visible.
        EXPECT_EQ(RaisedMessage<EReadError>([&] { Panel->LoadLayout(damaged); }),
                  SDamagedDockLayout);
        EXPECT_EQ(Panel->DockClients(), (QList<QWidget *>{Tree, Connections}));
        EXPECT_EQ(Tree->x(), Connections->x());
        EXPECT_LT(Tree->geometry().bottom(), Connections->geometry().top());
        EXPECT_TRUE(Tree->isVisible() && Connections->isVisible());
        // Docking Connections on the right again undoes the default arrangement, so the next
        // damaged text also starts from windows side by side.
        Panel->UndockClient(Connections);
        Panel->DockClient(Connections, alRight);
    }
}
