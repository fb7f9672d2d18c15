#include "widgettest.h"

#include "docktesthelpers.h"

#include "ui/controls/alignlayout.h"
#include "ui/controls/docking/dockableform.h"
#include "ui/controls/docking/dockdrag.h"
#include "ui/controls/docking/dockhelper.h"
#include "ui/controls/docking/dockpanel.h"
#include "ui/controls/docking/docktree.h"
#include "ui/controls/docking/tabdockhost.h"
#include "ui/controls/formhelpertabset.h"
#include "ui/controls/tabcontrol.h"
#include "ui/controls/framedpanel.h"

#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QSizeGrip>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Presses the left button at a point of a caption bar, moves the mouse to a
// screen point in steps and, unless told otherwise, releases it there.
void DragCaption(QWidget *Caption, const QPoint &From, const QPoint &To, bool Release = true)
{
    QTest::mousePress(Caption, Qt::LeftButton, {}, From);
    const QPoint start = Caption->mapToGlobal(From);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(Caption, Caption->mapFromGlobal(start + (To - start) * step / 4));
    if (Release)
        QTest::mouseRelease(Caption, Qt::LeftButton, {}, Caption->mapFromGlobal(To));
}

// A point of a widget in screen coordinates.
QPoint Screen(const QWidget *Widget, const QPoint &Point)
{
    return Widget->mapToGlobal(Point);
}

// Where a floating window dropped with its top-left at Point lies: moved up as
// far as it would reach below the screen's available area.
QPoint KeptOnScreen(const QWidget *Window, QPoint Point)
{
    const QRect area = Window->screen()->availableGeometry();
    Point.setY(std::min(Point.y(), area.bottom() + 1 - Window->height()));
    return Point;
}

QRect ScreenRect(const QWidget *Widget, const QRect &Rect)
{
    return QRect(Widget->mapToGlobal(Rect.topLeft()), Rect.size());
}

// A window with an empty left dock panel and three floating tool windows.
struct TDockDragFixture : ::testing::Test
{
    QWidget Window;
    TDovDockPanel *Panel;
    TDovDockableForm *Tree;
    TDovDockableForm *Connections;
    TDovDockableForm *Versions;

    TDockDragFixture()
    {
        Window.setObjectName(QStringLiteral("frmSchemaEditor"));
        new TDovAlignLayout(&Window);
        Window.setGeometry(100, 100, 800, 500);
        Panel = new TDovDockPanel(&Window);
        Panel->SetAlign(alLeft);
        Panel->SetDockSite(true);
        Panel->SetPanelSize(0);
        Window.show();
        Tree = MakeForm(QStringLiteral("frmSchemaTree"), QStringLiteral("Schema"), 0);
        Connections = MakeForm(QStringLiteral("frmConnections"), QStringLiteral("Databases"), 1);
        Versions = MakeForm(QStringLiteral("frmVersions"), QStringLiteral("Versions"), 2);
    }

    ~TDockDragFixture() override
    {
        for (TDovDockableForm *form : {Tree, Connections, Versions})
            delete form;
    }

    TDovDockableForm *MakeForm(const QString &Name, const QString &Caption, int Index)
    {
        auto *form = new TDovDockableForm(&Window);
        form->setObjectName(Name);
        form->setWindowTitle(Caption);
        new QLineEdit(form);
        form->setGeometry(500, 150 + 160 * Index, 200, 150);
        form->show();
        return form;
    }

    // The caption bar by which a window is dragged: its own while it
    // floats, else the dock panel's over it.
    QWidget *CaptionOf(TDovDockForm *Form)
    {
        return Form->FloatCaption() ? Form->FloatCaption() : Form->parentWidget();
    }

    // A point in the middle of the caption bar's text.
    QPoint GrabPoint(TDovDockForm *Form)
    {
        if (Form->FloatCaption())
            return QPoint(30, 8);
        const QRect caption = Panel->GetDockManager()->CaptionRect(Form);
        return caption.topLeft() + QPoint(30, 8);
    }

    void Drag(TDovDockForm *Form, const QPoint &To, bool Release = true)
    {
        DragCaption(CaptionOf(Form), GrabPoint(Form), To, Release);
    }

    TDovTabDockHost *HostOf(QWidget *Form) { return TabHostOf(Form); }
    QString Layout() { return PanelLayout(Panel); }
};

} // namespace

// A floating window dragged to the edge of an empty panel shows the strip
// the panel would take and docks there on release.
TEST_F(TDockDragFixture, AWindowDraggedOntoAnEmptyPanelDocksThere)
{
    ASSERT_NE(Tree->FloatCaption(), nullptr);
    Drag(Tree, Screen(&Window, QPoint(3, 200)), false);
    TDovDockDrag *drag = TDovDockDrag::Current();
    ASSERT_NE(drag, nullptr);
    ASSERT_NE(drag->Frame(), nullptr);
    EXPECT_TRUE(drag->Frame()->isVisible());
    EXPECT_TRUE(drag->Frame()->IsDocking());
    EXPECT_EQ(drag->Frame()->geometry(), ScreenRect(&Window, QRect(0, 0, 800 / 4, 500)));
    QTest::mouseRelease(Tree->FloatCaption(), Qt::LeftButton, {},
                        Tree->FloatCaption()->mapFromGlobal(Screen(&Window, QPoint(3, 200))));

    EXPECT_EQ(TDovDockDrag::Current(), nullptr);
    EXPECT_EQ(Panel->DockClients(), QList<QWidget *>{Tree});
    EXPECT_EQ(Tree->parentWidget(), Panel);
    EXPECT_EQ(Tree->FloatCaption(), nullptr);
    EXPECT_TRUE(Tree->isVisible());
    EXPECT_EQ(Panel->width(), 200 + 3 + 1);
}

// Onto the middle of a docked window both go into a tab host; dragged by
// the caption out of the panel a window floats where it was dropped; the
// layout then saved is read back into the same arrangement.
TEST_F(TDockDragFixture, DockingIntoATabHostFloatingOutAndTheLayoutKeepsIt)
{
    Drag(Tree, Screen(&Window, QPoint(3, 200)));
    ASSERT_EQ(Panel->DockClients(), QList<QWidget *>{Tree});

    const QPoint middle = Screen(Tree, Tree->rect().center());
    Drag(Connections, middle, false);
    QRect zone;
    ASSERT_EQ(Tree->GetFormDropZone(Tree->rect().center(), zone), TDovDockableForm::dzTab);
    ASSERT_NE(TDovDockDrag::Current(), nullptr);
    EXPECT_EQ(TDovDockDrag::Current()->Frame()->geometry(), zone);
    QTest::mouseRelease(Connections->FloatCaption(), Qt::LeftButton, {},
                        Connections->FloatCaption()->mapFromGlobal(middle));
    TDovTabDockHost *host = HostOf(Tree);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(HostOf(Connections), host);
    EXPECT_EQ(Panel->DockClients(), QList<QWidget *>{host});

    // Dropped onto the host's caption bar, in the panel's top fifth,
    // Versions docks above the host.
    const QPoint top = Screen(Panel, Panel->GetDockManager()->CaptionRect(host).center());
    Drag(Versions, top, false);
    const QRect client = Panel->ClientRect();
    EXPECT_EQ(TDovDockDrag::Current()->Frame()->geometry(),
              ScreenRect(Panel, QRect(client.topLeft(), QSize(client.width(), client.height() / 2))));
    QTest::mouseRelease(Versions->FloatCaption(), Qt::LeftButton, {},
                        Versions->FloatCaption()->mapFromGlobal(top));
    EXPECT_EQ(Panel->DockClients(), (QList<QWidget *>{Versions, host}));
    EXPECT_EQ(Versions->parentWidget(), Panel);

    // Dragged by its caption into the window's middle, it floats there.
    const QPoint grab = GrabPoint(Versions);
    const QPoint drop = Screen(&Window, QPoint(500, 250));
    const QRect captionBar = Panel->GetDockManager()->CaptionRect(Versions);
    const QSize size = Versions->size() + QSize(0, TDovDockTree::GrabberSize);
    Drag(Versions, drop);
    EXPECT_EQ(Panel->DockClients(), QList<QWidget *>{host});
    EXPECT_TRUE(Versions->isWindow());
    EXPECT_TRUE(Versions->isVisible());
    EXPECT_NE(Versions->FloatCaption(), nullptr);
    EXPECT_EQ(Versions->geometry(), QRect(drop - (grab - captionBar.topLeft()), size));

    const QString text = Layout();
    Panel->UndockClient(host);
    auto *other = new TDovDockPanel(&Window);
    other->SetAlign(alRight);
    other->SetDockSite(true);
    other->LoadLayout(text);
    ASSERT_EQ(other->DockClients().size(), 1);
    auto *loaded = qobject_cast<TDovTabDockHost *>(other->DockClients().first());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->PageWindow(0), Tree);
    EXPECT_EQ(loaded->PageWindow(1), Connections);
    EXPECT_TRUE(Versions->isWindow());
}

// A docked window as tall as the panel, dragged out near the bottom of the
// screen, floats within the screen's available area, and the frame shown
// while dragging shows that place.
TEST_F(TDockDragFixture, AWindowDraggedOutFloatsWithinTheScreen)
{
    Drag(Tree, Screen(&Window, QPoint(3, 200)));
    ASSERT_EQ(Panel->DockClients(), QList<QWidget *>{Tree});
    const QRect area = Window.screen()->availableGeometry();
    const QPoint drop(Screen(&Window, QPoint(500, 0)).x(), area.bottom() - 40);
    const QSize size = Tree->size() + QSize(0, TDovDockTree::GrabberSize);
    ASSERT_GT(drop.y() + size.height(), area.bottom()) << "the drop reaches below the screen";
    Drag(Tree, drop, false);
    ASSERT_NE(TDovDockDrag::Current(), nullptr);
    const QRect shown = TDovDockDrag::Current()->Frame()->geometry();
    QTest::mouseRelease(CaptionOf(Tree), Qt::LeftButton, {}, CaptionOf(Tree)->mapFromGlobal(drop));
    ASSERT_TRUE(Tree->isWindow());
    EXPECT_TRUE(area.contains(Tree->geometry()))
        << Tree->geometry().y() << "+" << Tree->height() << " in " << area.height();
    EXPECT_EQ(Tree->size(), size.boundedTo(area.size()));
    EXPECT_EQ(Tree->geometry().bottom(), area.bottom());
    EXPECT_EQ(shown, Tree->geometry());

    // Larger than the area, it is made as large as the area.
    Tree->FloatAt(&Window, QRect(area.topLeft() - QPoint(50, 50), area.size() + QSize(100, 300)));
    EXPECT_EQ(Tree->geometry(), area);
}

// A press that moves less than the drag distance, and a drag cancelled with
// Esc, leave the window where it was.
TEST_F(TDockDragFixture, AShortMoveOrEscLeavesTheWindowAlone)
{
    const QRect before = Tree->geometry();
    Drag(Tree, Screen(Tree->FloatCaption(), QPoint(31, 9)));
    EXPECT_EQ(TDovDockDrag::Current(), nullptr);

    const QPoint edge = Screen(&Window, QPoint(3, 200));
    Drag(Tree, edge, false);
    ASSERT_NE(TDovDockDrag::Current(), nullptr);
    QTest::keyClick(Tree->FloatCaption(), Qt::Key_Escape);
    EXPECT_EQ(TDovDockDrag::Current(), nullptr);
    QTest::mouseRelease(Tree->FloatCaption(), Qt::LeftButton, {},
                        Tree->FloatCaption()->mapFromGlobal(edge));

    EXPECT_TRUE(Panel->DockClients().isEmpty());
    EXPECT_TRUE(Tree->isWindow());
    EXPECT_EQ(Tree->geometry(), before);
}

namespace {

// The main window's side pane areas with the schema tree shown in the left.
struct TPaneDragFixture : ::testing::Test
{
    QWidget Window;
    TDovDockHelper *Left;
    TDovDockHelper *Right;
    TDovDockForm *Tree;
    TDovDockForm *Other;

    TPaneDragFixture()
    {
        new TDovAlignLayout(&Window);
        Window.setGeometry(100, 100, 800, 500);
        Left = MakeArea(alLeft);
        Right = MakeArea(alRight);
        Other = MakePane(QStringLiteral("DB Connections"));
        Tree = MakePane(QStringLiteral("Database Schema"));
        Window.show();
    }

    TDovDockForm *MakePane(const QString &Caption)
    {
        auto *pane = new TDovDockForm(&Window);
        pane->setWindowTitle(Caption);
        pane->resize(180, 300);
        pane->hide();
        pane->SetDockHelper(Left);
        Left->Tabset()->AddPane(pane, Caption, true);
        return pane;
    }

    TDovDockHelper *MakeArea(TAlign Align)
    {
        auto *area = new TDovDockHelper(&Window);
        area->SetAlign(Align);
        area->Setup(150, 150);
        area->SetDockSite(true);
        area->hide();
        return area;
    }
};

} // namespace

// A pane is dragged by the area's caption to the other side's edge, where
// the hidden area would appear; then out into the window, where it floats;
// then by its own caption back into the left area.
TEST_F(TPaneDragFixture, APaneMovesBetweenAreasAndFloats)
{
    QSignalSpy leftMoves(Left, &TDovDockHelper::PaneMoved);
    QSignalSpy rightMoves(Right, &TDovDockHelper::PaneMoved);
    const QPoint edge = Screen(&Window, QPoint(795, 250));
    DragCaption(Left->CaptionPanel(), QPoint(30, 8), edge, false);
    ASSERT_NE(TDovDockDrag::Current(), nullptr);
    EXPECT_EQ(TDovDockDrag::Current()->Frame()->geometry(),
              ScreenRect(&Window, QRect(800 - 200, 0, 200, 500)));
    QTest::mouseRelease(Left->CaptionPanel(), Qt::LeftButton, {},
                        Left->CaptionPanel()->mapFromGlobal(edge));
    EXPECT_TRUE(Right->Tabset()->HasPane(Tree));
    EXPECT_FALSE(Left->Tabset()->HasPane(Tree));
    EXPECT_EQ(Tree->GetDockHelper(), Right);
    EXPECT_TRUE(Right->isVisible());
    EXPECT_EQ(Left->Tabset()->GetActivePane(), Other);
    EXPECT_EQ(leftMoves.count(), 1);
    EXPECT_EQ(rightMoves.count(), 1);

    const QPoint middle = Screen(&Window, QPoint(350, 250));
    DragCaption(Right->CaptionPanel(), QPoint(30, 8), middle);
    EXPECT_FALSE(Right->Tabset()->HasPane(Tree));
    EXPECT_TRUE(Tree->isWindow());
    EXPECT_TRUE(Tree->isVisible());
    EXPECT_EQ(Tree->geometry().topLeft(), KeptOnScreen(Tree, middle - QPoint(30, 8)));
    ASSERT_NE(Tree->FloatCaption(), nullptr);
    ASSERT_NE(Tree->findChild<QSizeGrip *>(), nullptr);
    EXPECT_TRUE(Tree->findChild<QSizeGrip *>()->isVisible());

    // Dropped onto the collapsed left area, it opens the area as its pane.
    Left->SetCollapsed(true);
    DragCaption(Tree->FloatCaption(), QPoint(30, 8), Screen(&Window, QPoint(4, 250)));
    EXPECT_FALSE(Left->GetCollapsed());
    EXPECT_EQ(Left->Tabset()->GetActivePane(), Tree);
    EXPECT_FALSE(Tree->isWindow());
    EXPECT_EQ(Tree->FloatCaption(), nullptr);
    EXPECT_EQ(leftMoves.count(), 2);
}

// A page dragged out of a tab host of two by its tab floats; the host
// closes and the other window takes its place in the panel.
TEST_F(TDockDragFixture, APageDraggedOutByItsTabFloats)
{
    Panel->DockClient(Tree);
    Tree->DockClientDropped(Connections, Tree->rect().center(), true);
    TDovTabDockHost *host = TabHostOf(Connections);
    ASSERT_NE(host, nullptr);
    TDovPageControl *pages = host->PageControl();
    const QRect tab = pages->TabRect(pages->IndexOfPage(Connections));
    const QPoint drop = Screen(&Window, QPoint(500, 250));
    DragCaption(pages, tab.center(), drop);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(Connections->isWindow());
    EXPECT_TRUE(Connections->isVisible());
    EXPECT_EQ(Connections->geometry().topLeft(),
              KeptOnScreen(Connections, drop - (tab.center() - tab.topLeft())));
    EXPECT_EQ(Panel->DockClients(), QList<QWidget *>{Tree});
    EXPECT_EQ(Tree->parentWidget(), Panel);
    EXPECT_TRUE(Window.findChildren<TDovTabDockHost *>().isEmpty());
}

// A tab host dragged onto the middle of a docked window does not become a
// page there: it docks in the panel, and the layout reads back as written.
TEST_F(TDockDragFixture, ATabHostDroppedOntoAWindowStaysATabHostOfThePanel)
{
    Panel->DockClient(Tree);
    Tree->DockClientDropped(Connections, Tree->rect().center(), true);
    TDovTabDockHost *host = TabHostOf(Tree);
    ASSERT_NE(host, nullptr);
    Panel->DockClient(Versions);
    const QPoint middle = Screen(Versions, Versions->rect().center());
    Drag(host, middle, false);
    ASSERT_NE(TDovDockDrag::Current(), nullptr);
    EXPECT_EQ(TDovDockDrag::Current()->Frame()->geometry(), ScreenRect(Panel, Panel->ClientRect()));
    QTest::mouseRelease(Panel, Qt::LeftButton, {}, Panel->mapFromGlobal(middle));

    EXPECT_EQ(Panel->DockClients(), (QList<QWidget *>{Versions, host}));
    EXPECT_EQ(host->parentWidget(), Panel);
    const QString text = Layout();
    Panel->LoadLayout(text);
    EXPECT_EQ(Layout(), text);
    EXPECT_EQ(Panel->DockClients().size(), 2);
}
