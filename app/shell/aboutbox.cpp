/*
 * Builds the about box as a dialog of fixed size with labels placed by hand, three of which act as
 * links. The constructor makes the labels and installs the dialog as event filter on the link
 * labels. eventFilter then underlines a link while the mouse is over it and, when the left button
 * is released, hands it to OpenLink, which forms the address from the label's own text.
 * ShowAboutBox runs the dialog modally from the stack.
 */
#include "app/shell/aboutbox.h"

#include "app/shell/versioninfo.h"

#include "app/common/appimages.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

namespace {

QLabel *AddLabel(QWidget *Parent, const char *Name, const QString &Text, const QRect &Bounds)
{
    auto *label = new QLabel(Text, Parent);
    label->setObjectName(QString::fromLatin1(Name));
    label->setGeometry(Bounds);
    return label;
}

} // namespace

TfrmAbout::TfrmAbout(QWidget *Parent) : QDialog(Parent)
{
    setWindowTitle(QStringLiteral("About ") + QGuiApplication::applicationDisplayName());
    setFixedSize(377, 280);
    // Centred on the screen.
    if (const QScreen *screen = Parent ? Parent->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("pnlHeader"));
    header->setGeometry(0, 0, 377, 64);
    // A child widget does not fill its own background by default; without this the white Window
    // colour would not show.
    header->setAutoFillBackground(true);
    QPalette palette = header->palette();
    palette.setColor(QPalette::Window, Qt::white);
    header->setPalette(palette);
    auto *logo = AddLabel(header, "imgLogo", QString(), QRect(8, 8, 48, 48));
    logo->setPixmap(ProgramIcon().pixmap(48, 48));
    lblVersion =
        AddLabel(header, "lblVersion", GetVersionString(QCoreApplication::applicationFilePath()),
                 QRect(68, 8, 300, 48));
    QFont versionFont(QStringLiteral("Arial"));
    versionFont.setBold(true);
    lblVersion->setFont(versionFont);
    lblVersion->setWordWrap(true);

    // Makes one row: the caption at x = 16 and the link at x = 120, both 20 high from Top. A
    // QLabel with plain text has no click signal, so the event filter supplies hover and click.
    const auto link = [this](const char *Caption, const QString &Text, const char *Name, int Top) {
        AddLabel(this, "", QString::fromLatin1(Caption), QRect(16, Top, 100, 20));
        QLabel *label = AddLabel(this, Name, Text, QRect(120, Top, 240, 20));
        label->setCursor(Qt::PointingHandCursor);
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, Qt::blue);
        label->setPalette(colours);
        label->installEventFilter(this);
        return label;
    };
    lblWebSite = link("Web site:", SWebSite, "lblWebSite", 84);
    lblProductPage = link("Product page:", SProductPage, "lblProductPage", 108);
    lblEMail = link("E-Mail us at:", SEMailAddress, "lblEMail", 132);
    lblCopyright = AddLabel(this, "lblCopyright", SCopyrightNotice, QRect(16, 168, 345, 40));
    lblCopyright->setWordWrap(true);

    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setGeometry(286, 240, 75, 25);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmAbout::~TfrmAbout() = default;

bool TfrmAbout::eventFilter(QObject *Watched, QEvent *Event)
{
    // The filter is installed on the three link labels alone, so a QLabel that arrives here is a
    // link.
    auto *label = qobject_cast<QLabel *>(Watched);
    if (!label)
        return QDialog::eventFilter(Watched, Event);
    switch (Event->type()) {
    case QEvent::Enter:
    case QEvent::Leave: {
        QFont font = label->font();
        // Enter and Leave share this branch; the comparison is true on entering and false on
        // leaving.
        font.setUnderline(Event->type() == QEvent::Enter);
        label->setFont(font);
        break;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(Event)->button() == Qt::LeftButton)
            OpenLink(label);
        break;
    default:
        break;
    }
    return QDialog::eventFilter(Watched, Event);
}

void TfrmAbout::OpenLink(QLabel *Link)
{
    // The link texts carry no scheme, so it is added here. The e-mail label is told apart by its
    // pointer, not by its text.
    const QString scheme = Link == lblEMail ? QStringLiteral("mailto:") : QStringLiteral("http://");
    QDesktopServices::openUrl(QUrl(scheme + Link->text()));
}

void ShowAboutBox(QWidget *Parent)
{
    TfrmAbout dialog(Parent);
    dialog.exec();
}
