#include "ui/controls/messageboxfit.h"

#include <QApplication>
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
    // A message box fixes its size to its text whenever it is shown or its
    // text or layout changes; each time it is widened again.
    if (Event->type() != QEvent::Resize)
        return false;
    auto *box = qobject_cast<QMessageBox *>(Watched);
    if (!box)
        return false;
    const int width = TitleWidth(box);
    if (box->width() < width) {
        const QLayout *layout = box->layout();
        box->setFixedSize(width, layout && layout->hasHeightForWidth()
                                     ? layout->totalHeightForWidth(width)
                                     : box->height());
        // The box would size itself to its text again.
        QCoreApplication::removePostedEvents(box, QEvent::LayoutRequest);
    }
    return false;
}
