// A command that holds the event loop, as a statement sent to a database and
// waited for does. While it runs the busy cursor shows and no window takes
// user input: the connection lets pending events be handled during its
// command, and what the user clicked or typed on windows that could not
// answer is dropped rather than acted on late. A window that asks the user
// during the run (a login) takes its input.
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

class TBusyRun : public QObject
{
public:
    // The busy cursor, and the user input dropped from now on.
    TBusyRun();
    // The input still queued is dropped; then input and the cursor before
    // come back.
    ~TBusyRun() override;

    // For a question asked during the run: as the end of the run, until
    // Resume.
    void Pause();
    void Resume();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    // The modal window up when the input was last taken away.
    QPointer<QWidget> FModal;
};
