// Answers the next modal dialog or message box of a test: once a modal
// widget of type T is up, Act runs on it (and should close it).
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

template <class T> void WhenModal(std::function<void(T *)> Act)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, Act] {
        if (auto *modal = qobject_cast<T *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            Act(modal);
        }
    });
    timer->start();
}
