/*
 * Draws a plain page with a coloured band across its top and lays the program's name over the band
 * as a child label, so paintEvent handles only the background and the band's edge.
 */
#include "app/shell/startpage.h"

#include "app/common/editorcommon.h"

#include "rtl/objects/color.h"
#include "ui/colors/qtcolors.h"

#include <QLabel>
#include <QPainter>

TfrmStartPage::TfrmStartPage(QWidget *Parent) : TDovEditorForm(Parent)
{
    setWindowTitle(SStartPageCaption);
    // Windows dragged over the page are refused.
    setAcceptDrops(false);
    FTitle = new QLabel(SAppTitle, this);
    FTitle->setObjectName(QStringLiteral("lblTitle"));
    // A narrow sans font stands in where Impact is not installed.
    QFont font;
    font.setFamilies({QStringLiteral("Impact"), QStringLiteral("Liberation Sans Narrow"),
                      QStringLiteral("DejaVu Sans Condensed")});
    font.setPixelSize(24);
    FTitle->setFont(font);
    QPalette palette = FTitle->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    FTitle->setPalette(palette);
    FTitle->move(22, 18);
    // No layout manages the label, so it is sized here, after the font that determines its size is
    // set.
    FTitle->adjustSize();
}

TfrmStartPage::~TfrmStartPage() = default;

void TfrmStartPage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(PageColor));
    painter.fillRect(QRect(0, 0, width(), HeaderHeight), ToQColor(HeaderColor));
    // The band's lowered bottom edge.
    painter.setPen(ToQColor(clBtnShadow));
    // The band covers rows 0 to 64, so with a height of 65 the shadow falls on row 63 and the
    // highlight on row 64.
    painter.drawLine(0, HeaderHeight - 2, width(), HeaderHeight - 2);
    painter.setPen(ToQColor(clBtnHighlight));
    painter.drawLine(0, HeaderHeight - 1, width(), HeaderHeight - 1);
}
