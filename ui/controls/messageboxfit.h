// Message boxes wide enough for their whole title. A window manager draws a
// window's title in its own title bar beside its buttons and cuts what does
// not fit, while a message box takes its width from its text: a short
// message under the program's name showed a cut name.
#pragma once

#include "ui/controls/export.h"

#include <QObject>

class QWidget;

class ORVANE_UI_CONTROLS_EXPORT TMessageBoxTitleFit : public QObject
{
    Q_OBJECT
public:
    // What a title bar takes beside the title: the window menu button and
    // the minimize, maximize and close buttons, up to 28 pixels each, and a
    // margin of 14 pixels at either end.
    static constexpr int TitleBarAllowance = 4 * 28 + 2 * 14;

    // Watches the message boxes of the application from now on; the
    // application owns the watcher.
    static void Install();
    // The width a window needs to show its whole title in a title bar: the
    // title in the application's font made bold, as title bars draw it, and
    // the allowance, no wider than the screen's available width.
    static int TitleWidth(const QWidget *Window);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    using QObject::QObject;
};
