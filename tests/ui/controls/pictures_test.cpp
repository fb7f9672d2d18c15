/*
 * Draws whole arrangements of controls and compares each with a stored picture of the given name.
 * Every test sets a fixed font and window size first, because either one would change the pixels.
 * Some tests take several pictures of one window as its state moves on, so the order of their
 * steps is part of what the pictures show.
 */
#include "widgettest.h"

#include "ui/controls/alignlayout.h"
#include "ui/controls/docking/dockableform.h"
#include "ui/controls/docking/dockhelper.h"
#include "ui/controls/docking/dockpanel.h"
#include "ui/controls/formhelpertabset.h"
#include "ui/controls/framedpanel.h"
#include "ui/controls/linkbutton.h"
#include "ui/controls/navpanel.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

QLabel *Pane(const QString &Text)
{
    // Created without a parent, so it belongs to the caller until it is placed in another widget.
    auto *label = new QLabel(Text);
    label->setAutoFillBackground(true);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

TEST(Pictures, PaneAreaWithTwoPanes)
{
    QWidget window;
    window.setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    new TDovAlignLayout(&window);
    window.resize(360, 220);
    auto *helper = new TDovDockHelper(&window);
    helper->SetAlign(alLeft);
    helper->Setup(200, 150);
    helper->hide();
    helper->Tabset()->AddPane(Pane(QStringLiteral("schema tree")), QStringLiteral("Schema"), true);
    helper->Tabset()->AddPane(Pane(QStringLiteral("connections")), QStringLiteral("Databases"),
                              false);
    // The three pictures build on each other: the second adds the active caption, and the third
    // collapses the helper while that caption is still active.
    EXPECT_TRUE(MatchesReference(window, QStringLiteral("dockhelper_inactive")));
    helper->CaptionPanel()->SetActive(true);
    EXPECT_TRUE(MatchesReference(window, QStringLiteral("dockhelper_active")));
    helper->ToggleSize();
    EXPECT_TRUE(MatchesReference(window, QStringLiteral("dockhelper_collapsed")));
}

TEST(Pictures, FramedPanelWithCaptionButtons)
{
    QWidget window;
    window.setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    new TDovAlignLayout(&window);
    window.resize(240, 120);
    auto *panel = new TDovFramedPanel(&window);
    SetControlAlign(panel, alClient);
    panel->SetCaption(QStringLiteral("Properties"));
    EXPECT_TRUE(MatchesReference(window, QStringLiteral("framedpanel")));
}

TEST(Pictures, NavigationPanelsWithLinkButtons)
{
    // The style's numeric value ends up in the picture's name, so renumbering the enumeration
    // would pair styles with the wrong pictures.
    for (const TDovColorStyle style : {dcsStandard, dcsOffice, dcsBlack}) {
        QWidget window;
        window.setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
        window.resize(200, 150);
        auto *panel = new TDovNavPanel(&window);
        panel->SetStyle(style);
        panel->SetCaption(QStringLiteral("Import Source"));
        panel->SetAllowCollapse(true);
        panel->setGeometry(0, 0, 200, 150);
        auto *link = new TDovLinkButton(panel);
        link->SetCaption(QStringLiteral("From a &database"));
        link->move(10, 30);
        auto *button = new TDovLinkButton(panel);
        button->SetStyle(lbsButton);
        button->SetCaption(QStringLiteral("&Start"));
        button->SetDefault(true);
        // Automatic sizing goes off before the geometry is set, so that the button is drawn at 80
        // by 22 and not at the size of its caption.
        button->SetAutoSize(false);
        button->setGeometry(10, 55, 80, 22);
        auto *disabled = new TDovLinkButton(panel);
        disabled->SetCaption(QStringLiteral("Disabled link"));
        disabled->move(10, 85);
        disabled->setEnabled(false);
        EXPECT_TRUE(MatchesReference(window, QStringLiteral("navpanel_%1").arg(int(style))));
    }
}

TEST(Pictures, DockPanelWithDockedWindowsAndATabHost)
{
    QWidget window;
    window.setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    new TDovAlignLayout(&window);
    window.resize(420, 300);
    auto *panel = new TDovDockPanel(&window);
    panel->SetAlign(alLeft);
    panel->SetAutoSplitter(true);
    panel->SetShowSplitterDots(true);
    panel->SetSplitterSize(5);
    panel->setFont(window.font());
    QList<TDovDockableForm *> forms;
    for (const QString &caption :
         {QStringLiteral("Schema"), QStringLiteral("Databases"), QStringLiteral("Versions")}) {
        auto *form = new TDovDockableForm(&window);
        form->setWindowTitle(caption);
        form->setObjectName(caption);
        form->resize(220, 120);
        auto *label = new QLabel(caption.toLower(), form);
        label->move(10, 10);
        forms.append(form);
    }
    // Each drop needs the one before it: the first form docks in the panel, the second is dropped
    // on the first, and the third on the centre of the second, which gives the tab host.
    panel->DockClient(forms[0]);
    forms[0]->DockClientDropped(forms[1], QPoint(100, 110), false);
    forms[1]->DockClientDropped(forms[2], forms[1]->rect().center(), true);
    window.show();
    // Lets the pending layout work finish, so that the picture shows the settled arrangement.
    QCoreApplication::processEvents();
    EXPECT_TRUE(MatchesReference(window, QStringLiteral("dockpanel_docked")));
    // The forms go while the window and the panel still exist. A deleted child leaves its parent,
    // so the window does not delete it a second time.
    for (TDovDockableForm *form : forms)
        delete form;
}
