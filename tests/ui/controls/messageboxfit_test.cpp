// Message boxes are wide enough for their whole title in a window manager's
// title bar, as they are shown and when their text changes while they are up.
#include "widgettest.h"

#include "tests/support/answermodal.h"

#include "ui/controls/messageboxfit.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class MessageBoxTitle : public ::testing::TestWithParam<const char *>
{
protected:
    static void SetUpTestSuite() { TMessageBoxTitleFit::Install(); }
};

} // namespace

TEST_P(MessageBoxTitle, TheBoxIsWideEnoughForItsWholeTitle)
{
    const QString title = QString::fromUtf8(GetParam());
    QObject owner;
    int shown = 0, changed = 0, needed = 0;
    AnswerModal<QMessageBox>(&owner, [&](QMessageBox *Box) {
        shown = Box->width();
        needed = TMessageBoxTitleFit::TitleWidth(Box);
        Box->setText(QStringLiteral("Saved again."));
        QCoreApplication::processEvents();
        changed = Box->width();
        GrabWidget(*Box, QStringLiteral("messagebox-title"));
        QTest::mouseClick(Box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    QMessageBox::information(nullptr, title, QStringLiteral("Saved."));
    QFont bold = QApplication::font();
    bold.setBold(true);
    EXPECT_GE(needed,
              QFontMetrics(bold).horizontalAdvance(title) + TMessageBoxTitleFit::TitleBarAllowance);
    EXPECT_GE(shown, needed);
    EXPECT_GE(changed, needed);
}

INSTANTIATE_TEST_SUITE_P(Titles, MessageBoxTitle,
                         ::testing::Values("Dovetta Orvane",
                                           "Dovetta Orvane - Generate Schema Documentation"));
