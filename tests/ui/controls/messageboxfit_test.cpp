// Message boxes are wide enough for their whole title in a window manager's
// title bar, as they are shown and when their text changes while they are up.
#include "widgettest.h"

#include "tests/support/answermodal.h"

#include "ui/controls/messageboxfit.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWindow>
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

// A size the window system reports late (an earlier, smaller one) does not
// fix the box there: it keeps the size its text and buttons need, which a
// window system without a window manager would otherwise hold it to.
TEST(MessageBoxSize, AStaleSizeReportedLateLeavesTheBoxSizedToItsText)
{
    TMessageBoxTitleFit::Install();
    QWidget parent;
    parent.resize(400, 300);
    parent.show();
    QObject owner;
    QSize needed, minimum, maximum;
    AnswerModal<QMessageBox>(&owner, [&](QMessageBox *Box) {
        QCoreApplication::processEvents();
        needed = Box->size();
        // The window system reports an earlier size, then the one asked for.
        const QPoint at = Box->windowHandle()->position();
        Box->windowHandle()->setGeometry(QRect(at, QSize(200, 30)));
        QCoreApplication::processEvents();
        Box->windowHandle()->setGeometry(QRect(at, needed));
        QTest::qWaitFor([&] { return Box->size() == needed; }, 2000);
        minimum = Box->minimumSize();
        maximum = Box->maximumSize();
        QTest::mouseClick(Box->button(QMessageBox::No), Qt::LeftButton);
    });
    QMessageBox::question(&parent, QStringLiteral("Confirmation"),
                          QStringLiteral("Delete all query statements ?"),
                          QMessageBox::Yes | QMessageBox::No);
    EXPECT_GE(needed.height(), 60);
    EXPECT_EQ(minimum, needed);
    EXPECT_EQ(maximum, needed);
}
