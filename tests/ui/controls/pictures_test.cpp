#include "widgettest.h"

#include "ui/controls/alignlayout.h"
#include "ui/controls/dockhelper.h"
#include "ui/controls/formhelpertabset.h"
#include "ui/controls/framedpanel.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

QLabel *Pane(const QString &Text)
{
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
