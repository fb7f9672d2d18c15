#include "tools/console/busyrun.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>

TBusyRun::TBusyRun()
{
    Resume();
}

TBusyRun::~TBusyRun()
{
    Pause();
}

void TBusyRun::Pause()
{
    // What waits in the queue goes through the filter. Network messages wait
    // for the event loop: their work may end what runs.
    QApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
    QApplication::instance()->removeEventFilter(this);
    QGuiApplication::restoreOverrideCursor();
}

void TBusyRun::Resume()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    FModal = QApplication::activeModalWidget();
    QApplication::instance()->installEventFilter(this);
}

bool TBusyRun::eventFilter(QObject *, QEvent *Event)
{
    // A window opened meanwhile that asks the user takes its input; Qt keeps
    // it from the windows behind.
    if (QApplication::activeModalWidget() != FModal)
        return false;
    // The closing of a window is a click too. A shortcut override taken keeps
    // a key from firing its shortcut.
    const bool close = Event->type() == QEvent::Close;
    if (!close && !Event->isInputEvent())
        return false;
    Event->setAccepted(!close);
    return true;
}
