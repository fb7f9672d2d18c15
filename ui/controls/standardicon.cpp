/*
 * Wraps a style's standard icon in an icon engine that fetches it late. Creating the icon stores
 * only which pixmap is wanted; the first call that needs the real icon goes through Icon(), which
 * asks the style and keeps the answer for later calls.
 */
#include "ui/controls/standardicon.h"

#include <QApplication>
#include <QIconEngine>

namespace {

// Hands every question on to the style's icon, looked up on the first one.
class TStandardIconEngine : public QIconEngine
{
public:
    explicit TStandardIconEngine(QStyle::StandardPixmap Pixmap) : FPixmap(Pixmap) {}

    void paint(QPainter *Painter, const QRect &Rect, QIcon::Mode Mode, QIcon::State State) override
    {
        Icon().paint(Painter, Rect, Qt::AlignCenter, Mode, State);
    }
    QSize actualSize(const QSize &Size, QIcon::Mode Mode, QIcon::State State) override
    {
        return Icon().actualSize(Size, Mode, State);
    }
    // The pixmap at the size asked for, which QIcon has already scaled for
    // the screen.
    QPixmap pixmap(const QSize &Size, QIcon::Mode Mode, QIcon::State State) override
    {
        return Icon().pixmap(Size, 1.0, Mode, State);
    }
    QList<QSize> availableSizes(QIcon::Mode Mode, QIcon::State State) override
    {
        return Icon().availableSizes(Mode, State);
    }
    QString iconName() override { return Icon().name(); }
    bool isNull() override { return Icon().isNull(); }
    QString key() const override { return QStringLiteral("TStandardIconEngine"); }
    // A copy made after the lookup carries the icon along; one made before it looks up on its own.
    QIconEngine *clone() const override { return new TStandardIconEngine(*this); }

private:
    const QIcon &Icon()
    {
        // The flag is kept apart from the icon, so that a null icon from the style also counts as
        // looked up.
        if (!FLookedUp) {
            FIcon = QApplication::style()->standardIcon(FPixmap);
            FLookedUp = true;
        }
        return FIcon;
    }

    QStyle::StandardPixmap FPixmap;
    QIcon FIcon;
    bool FLookedUp = false;
};

} // namespace

QIcon DeferredStandardIcon(QStyle::StandardPixmap Pixmap)
{
    return QIcon(new TStandardIconEngine(Pixmap));
}
