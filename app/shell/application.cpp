/*
 * Routes Qt's event delivery through ReportErrors, so that an error raised in a handler ends in a
 * message box instead of leaving the event loop. notify passes the real delivery as a function to
 * NotifyShowingErrors, whose static flag tells whether a box is already up.
 */
#include "app/shell/application.h"

#include "app/common/editorcommon.h"

#include "rtl/objects/scopeexit.h"
#include "rtl/text/reporterrors.h"
#include "ui/controls/messageboxfit.h"

#include <QMessageBox>

#include <cstdio>

namespace {

// The window a receiver belongs to, else the active one.
QWidget *ErrorParent(QObject *Receiver)
{
    auto *widget = qobject_cast<QWidget *>(Receiver);
    return widget && widget->isVisible() ? widget->window() : QApplication::activeWindow();
}

} // namespace

TDovApplication::TDovApplication(int &Argc, char **Argv) : QApplication(Argc, Argv)
{
    TMessageBoxTitleFit::Install();
}

bool TDovApplication::notify(QObject *Receiver, QEvent *Event)
{
    return NotifyShowingErrors(
        Receiver, [this, Receiver, Event] { return QApplication::notify(Receiver, Event); });
}

bool NotifyShowingErrors(QObject *Receiver, const std::function<bool()> &Deliver)
{
    static bool showing = false;
    // Stays false when Deliver raises, as the assignment is then not reached.
    bool result = false;
    ReportErrors([&result, &Deliver] { result = Deliver(); },
                 [Receiver](const QString &Message) {
                     if (showing) {
                         std::fputs(qPrintable(Message + QLatin1Char('\n')), stderr);
                         return;
                     }
                     showing = true;
                     // The box runs its own event loop, so events come through here again while it
                     // is up; the flag is cleared however the box ends.
                     const TScopeExit shown([] { showing = false; });
                     QMessageBox::critical(ErrorParent(Receiver), SAppTitle, Message);
                 });
    return result;
}
