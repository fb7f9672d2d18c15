// The test helper that answers modal windows: a box it does not expect, or
// none at all, fails the test at once instead of leaving it waiting.
#include "tests/support/answermodal.h"

#include <gtest/gtest-spi.h>

#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>

namespace {
bool HasText(QWidget *Modal, const QString &Text)
{
    auto *box = qobject_cast<QMessageBox *>(Modal);
    return box && box->text() == Text;
}
} // namespace

TEST(AnswerModal, AnotherMessageBoxFailsTheTestWithItsTextAndIsClosed)
{
    QObject owner;
    bool answered = false;
    QElapsedTimer shown;
    int result = -1;
    EXPECT_NONFATAL_FAILURE(
        {
            AnswerModal(
                &owner, [&answered](QWidget *) { answered = true; },
                [](QWidget *Modal) { return HasText(Modal, QStringLiteral("Saved.")); });
            QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"),
                            QStringLiteral("Table T has no fields"), QMessageBox::Ok);
            shown.start();
            result = box.exec();
        },
        "Table T has no fields");
    EXPECT_LT(shown.elapsed(), AnswerModalWait::Timeout.count() / 2);
    EXPECT_EQ(result, QMessageBox::Rejected);
    EXPECT_FALSE(answered);
}

TEST(AnswerModal, ABoxThatAnotherAnswerTakesIsNoFailure)
{
    QObject owner;
    QString first, second;
    AnswerModal(
        &owner, [&first](QWidget *Modal) { first = static_cast<QMessageBox *>(Modal)->text(); },
        [](QWidget *Modal) { return HasText(Modal, QStringLiteral("First")); });
    AnswerModal<QMessageBox>(&owner, [&second](QMessageBox *Box) {
        second = Box->text();
        Box->accept();
    });
    QMessageBox box(QMessageBox::Information, QString(), QStringLiteral("Second"),
                    QMessageBox::Ok);
    box.exec();
    EXPECT_EQ(second, QStringLiteral("Second"));
    EXPECT_EQ(first, QString());
}

TEST(AnswerModal, NoWindowWithinTheTimeoutFailsTheTest)
{
    QObject owner;
    bool answered = false;
    EXPECT_NONFATAL_FAILURE(
        {
            AnswerModal(&owner, [&answered](QWidget *) { answered = true; });
            QTest::qWait(int(AnswerModalWait::Timeout.count()) + 500);
        },
        "did not come");
    EXPECT_FALSE(answered);
}

TEST(AnswerModal, AnotherDialogUpWhenTheTimeoutEndsIsClosed)
{
    QObject owner;
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Table Properties"));
    // Only so that the test ends should the answer leave the dialog up.
    QTimer::singleShot(int(AnswerModalWait::Timeout.count()) * 2, &dialog, &QDialog::accept);
    QElapsedTimer shown;
    int result = -1;
    EXPECT_NONFATAL_FAILURE(
        {
            AnswerModal<QMessageBox>(&owner, [](QMessageBox *Box) { Box->accept(); });
            shown.start();
            result = dialog.exec();
        },
        "closed \"Table Properties\"");
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_LT(shown.elapsed(), AnswerModalWait::Timeout.count() * 3 / 2);
}
