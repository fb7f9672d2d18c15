#include "ui/controls/messageboxfit.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>

void TMessageBoxTitleFit::Install()
{
    qApp->installEventFilter(new TMessageBoxTitleFit(qApp));
}

int TMessageBoxTitleFit::TitleWidth(const QWidget *Window)
{
    QFont font = QApplication::font();
    font.setBold(true);
    const int width =
        QFontMetrics(font).horizontalAdvance(Window->windowTitle()) + TitleBarAllowance;
    return std::min(width, Window->screen()->availableGeometry().width());
}

bool TMessageBoxTitleFit::eventFilter(QObject *Watched, QEvent *Event)
{
    // A message box sizes itself to its layout whenever it is shown or its
    // text or layout changes. Its row of buttons is kept as wide as the
    // title needs, so that each of those sizes fits the whole title; the box
    // itself is never sized here, so a resize reported late by the window
    // system cannot fix it at a size that cuts its text off.
    if (Event->type() != QEvent::Show && Event->type() != QEvent::WindowTitleChange)
        return false;
    auto *box = qobject_cast<QMessageBox *>(Watched);
    if (!box || !box->layout())
        return false;
    auto *buttons = box->findChild<QDialogButtonBox *>(QString(), Qt::FindDirectChildrenOnly);
    if (!buttons)
        return false;
    const QMargins margins = box->layout()->contentsMargins();
    buttons->setMinimumWidth(std::max(0, TitleWidth(box) - margins.left() - margins.right()));
    return false;
}
