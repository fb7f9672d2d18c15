// Answering a modal window as a user would, from the event loop it runs.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <source_location>
#include <string>

namespace AnswerModalWait {
// How long an answer waits for its window before the test fails.
constexpr std::chrono::milliseconds Timeout{10000};
// How long a message box no answer takes may stay up before the test fails:
// long enough for a test's own timer to answer a box it expects.
constexpr std::chrono::milliseconds StrayGrace{500};

using TWanted = std::function<bool(QWidget *)>;

// The answers still waiting, each by the windows it takes.
inline QList<const TWanted *> &Waiting()
{
    static QList<const TWanted *> waiting;
    return waiting;
}

inline bool AnyWaitingTakes(QWidget *Modal)
{
    for (const TWanted *wanted : Waiting())
        if (!*wanted || (*wanted)(Modal))
            return true;
    return false;
}

// A message box up for longer than StrayGrace that no waiting answer takes:
// the test fails with its text and the box is closed, so the command that
// showed it goes on.
class TStrayBox
{
public:
    bool Closed(QWidget *Modal)
    {
        auto *box = qobject_cast<QMessageBox *>(Modal);
        if (!box || AnyWaitingTakes(box))
            return false;
        if (FBox != box) {
            FBox = box;
            FUp.start();
            return false;
        }
        if (!FUp.hasExpired(StrayGrace.count()))
            return false;
        ADD_FAILURE() << "Unexpected message box \"" << box->windowTitle().toStdString()
                      << "\": " << box->text().toStdString();
        box->reject();
        return true;
    }

private:
    QPointer<QMessageBox> FBox;
    QElapsedTimer FUp;
};
} // namespace AnswerModalWait

// Runs Answer once on the first modal window that is up and that Wanted takes
// (any modal window when Wanted is empty). The wait belongs to Owner: an answer
// still waiting when Owner goes, as a test's fixture does, never runs. A message
// box that no waiting answer takes fails the test with its text and is closed;
// no window taken within the timeout fails the test too and ends the wait,
// closing a modal window that is up instead.
inline void AnswerModal(QObject *Owner, std::function<void(QWidget *)> Answer,
                        std::function<bool(QWidget *)> Wanted = {},
                        std::source_location Where = std::source_location::current())
{
    using namespace AnswerModalWait;
    // Listed while the wait lasts: the timer's handler owns it.
    std::shared_ptr<const TWanted> wanted(new TWanted(std::move(Wanted)), [](const TWanted *W) {
        Waiting().removeOne(W);
        delete W;
    });
    Waiting().append(wanted.get());
    auto *timer = new QTimer(Owner);
    timer->setInterval(10);
    QElapsedTimer waited;
    waited.start();
    const auto done = [timer] {
        timer->stop();
        timer->deleteLater();
    };
    QObject::connect(timer, &QTimer::timeout,
                     [done, waited, wanted, Where, stray = std::make_shared<TStrayBox>(),
                      Answer = std::move(Answer)] {
                         QWidget *modal = QApplication::activeModalWidget();
                         if (modal && (!*wanted || (*wanted)(modal))) {
                             done();
                             Waiting().removeOne(wanted.get());
                             Answer(modal);
                         } else if ((!modal || !stray->Closed(modal)) &&
                                    waited.hasExpired(Timeout.count())) {
                             done();
                             Waiting().removeOne(wanted.get());
                             // Another window up in its place, which no other
                             // answer takes, is closed so the test goes on.
                             const bool closing = modal && !AnyWaitingTakes(modal);
                             ADD_FAILURE_AT(Where.file_name(), int(Where.line()))
                                 << "The modal window waited for here did not come within "
                                 << Timeout.count() << " ms"
                                 << (closing ? "; closed \"" + modal->windowTitle().toStdString() +
                                                   "\", which was up instead"
                                             : std::string());
                             if (auto *dialog = qobject_cast<QDialog *>(modal); closing && dialog)
                                 dialog->reject();
                             else if (closing)
                                 modal->close();
                         }
                     });
    timer->start();
}

// The same for the first modal window of class T.
template <class T>
void AnswerModal(QObject *Owner, std::function<void(T *)> Answer,
                 std::source_location Where = std::source_location::current())
{
    AnswerModal(
        Owner, [Answer = std::move(Answer)](QWidget *Modal) { Answer(static_cast<T *>(Modal)); },
        [](QWidget *Modal) { return qobject_cast<T *>(Modal) != nullptr; }, Where);
}
