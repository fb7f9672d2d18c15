// The program's last guard in the event dispatch: an error that a command
// leaves to the event loop is shown in an error box, a silent abort shows
// nothing, and the program goes on taking events.
#include "tests/support/answermodal.h"

#include "app/common/editorcommon.h"
#include "app/shell/application.h"

#include "rtl/text/exceptions.h"

#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

struct TGuardCase
{
    const char *Name;
    std::function<void()> Raise;
    // The message shown, empty for none.
    QString Shown;
};

class ApplicationGuard : public ::testing::TestWithParam<TGuardCase>
{
protected:
    // A click on the button delivered as the program's application object
    // delivers it; false when the delivery raised.
    bool Click()
    {
        const QPointF at = QRectF(FButton.rect()).center();
        const QPointF global = FButton.mapToGlobal(at);
        bool delivered = true;
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, global, Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            delivered =
                NotifyShowingErrors(&FButton,
                                    [this, &event] {
                                        return QApplication::instance()->notify(&FButton, &event);
                                    }) &&
                delivered;
        }
        return delivered;
    }

    QPushButton FButton{QStringLiteral("Load")};
};

} // namespace

TEST_P(ApplicationGuard, AnErrorLeftToTheEventLoopIsShownAndTheProgramGoesOn)
{
    FButton.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&FButton));
    int clicks = 0;
    QObject::connect(&FButton, &QPushButton::clicked, [&clicks] {
        if (++clicks == 1)
            GetParam().Raise();
    });
    QString shown;
    AnswerModal<QMessageBox>(&FButton, [&shown](QMessageBox *Box) {
        shown = Box->text();
        EXPECT_EQ(Box->windowTitle(), SAppTitle);
        EXPECT_EQ(Box->icon(), QMessageBox::Critical);
        QTest::mouseClick(Box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    EXPECT_FALSE(Click());
    QTest::qWait(50);
    EXPECT_EQ(shown, GetParam().Shown);
    // The next click is taken as usual.
    EXPECT_TRUE(Click());
    EXPECT_EQ(clicks, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, ApplicationGuard,
    ::testing::Values(
        TGuardCase{"FileError",
                   [] { throw EFOpenError(QStringLiteral("Cannot open file \"a.dsd\"")); },
                   QStringLiteral("Cannot open file \"a.dsd\"")},
        TGuardCase{"StandardError", [] { throw std::runtime_error("out of range"); },
                   QStringLiteral("out of range")},
        TGuardCase{"SilentAbort", [] { Abort(); }, QString()}),
    [](const ::testing::TestParamInfo<TGuardCase> &Info) { return Info.param.Name; });
