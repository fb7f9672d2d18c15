// The program's application object. It is the last guard of the event loop:
// an error that a command leaves to the event dispatch is shown in an error
// box over the window it came from, and the program goes on. Its message
// boxes are wide enough for their whole title.
#pragma once

#include "app/shell/export.h"

#include <QApplication>

#include <functional>

class ORVANE_APP_SHELL_EXPORT TDovApplication : public QApplication
{
public:
    TDovApplication(int &Argc, char **Argv);

    bool notify(QObject *Receiver, QEvent *Event) override;
};

// Delivers an event to Receiver through Deliver and shows what the delivery
// raises (a silent abort shows nothing); false when it raised. An error
// raised while such a box is up is written to the error output instead, so
// that a failing paint does not pile boxes on boxes.
ORVANE_APP_SHELL_EXPORT bool NotifyShowingErrors(QObject *Receiver,
                                                 const std::function<bool()> &Deliver);
