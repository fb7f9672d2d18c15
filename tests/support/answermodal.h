// Answering a modal window as a user would, from the event loop it runs.
#pragma once

#include <QApplication>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs Answer once on the first modal window that is up and that Wanted takes
// (any modal window when Wanted is empty). The wait belongs to Owner: an answer
// still waiting when Owner goes, as a test's fixture does, never runs.
inline void AnswerModal(QObject *Owner, std::function<void(QWidget *)> Answer,
                        std::function<bool(QWidget *)> Wanted = {})
{
    auto *timer = new QTimer(Owner);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout,
                     [timer, Answer = std::move(Answer), Wanted = std::move(Wanted)] {
                         QWidget *modal = QApplication::activeModalWidget();
                         if (modal && (!Wanted || Wanted(modal))) {
                             timer->stop();
                             timer->deleteLater();
                             Answer(modal);
                         }
                     });
    timer->start();
}

// The same for the first modal window of class T.
template <class T> void AnswerModal(QObject *Owner, std::function<void(T *)> Answer)
{
    AnswerModal(
        Owner, [Answer = std::move(Answer)](QWidget *Modal) { Answer(static_cast<T *>(Modal)); },
        [](QWidget *Modal) { return qobject_cast<T *>(Modal) != nullptr; });
}
