/*
 * Builds the on-screen diagram view that the view tests drive and turns gestures into Qt mouse
 * events. The constructor gives the view a hand-stepped timer and callbacks that record warnings
 * and links, and only then attaches the document. A drag is a press, moves sent straight to the
 * viewport and a release.
 */
#include "viewfixture.h"

#include <QImage>
#include <QMouseEvent>

TShownDiagram::TShownDiagram()
{
    RegisterTestShape();
    View.resize(420, 320);
    auto timer = std::make_unique<TManualTimer>();
    // The raw pointer is taken first, because the local unique_ptr gives the timer away two
    // statements later.
    Timer = timer.get();
    View.SetBlinkTimer(std::move(timer));
    View.OnWarning = [this](const QString &Text) { Warnings.append(Text); };
    View.OnAcceptLinkObject = [](TDiagramControl *, TDiagramObject *, bool &Accept) {
        Accept = true;
    };
    View.OnCreateLink = [this](TDiagramControl *, TDiagramObject *Source,
                               TDiagramObject *Destination) {
        Links.append(std::make_pair(Source, Destination));
    };
    Page = Diagram.AddPage(QStringLiteral("p"));
    View.SetDiagram(&Diagram);
    View.show();
    View.UpdateExtent();
}

TTestShape *TShownDiagram::AddShape(const TRect &Bounds, const QString &Caption)
{
    return AddTestShape(Diagram, Page, Bounds, Caption);
}

QStringList TShownDiagram::Names() const
{
    QStringList names;
    for (int i = 0; i < Page->GetObjectCount(); ++i)
        names.append(Page->GetObject(i)->GetName());
    return names;
}

void ViewTest::Move(QPoint P, Qt::MouseButtons Buttons, Qt::KeyboardModifiers Mods)
{
    // QTest's mouseMove carries no buttons: send the event itself.
    QMouseEvent event(QEvent::MouseMove, P, Port()->mapToGlobal(P), Qt::NoButton, Buttons, Mods);
    QApplication::sendEvent(Port(), &event);
}

void ViewTest::Drag(QPoint From, QPoint To, Qt::KeyboardModifiers Mods)
{
    Press(From, Mods);
    // The last step lands exactly on To, where the release follows. A drag by (40, 20) passes the
    // offsets (10, 5), (20, 10), (30, 15) and (40, 20).
    for (int step = 1; step <= 4; ++step)
        Move(From + (To - From) * step / 4, Qt::LeftButton, Mods);
    Release(To, Mods);
}

void KeepImage(const QImage &Image, const QString &Name)
{
    const QByteArray folder = qgetenv("ORVANE_TEST_OUTPUT");
    if (!folder.isEmpty())
        Image.save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + Name);
}
