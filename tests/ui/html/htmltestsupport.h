// A canvas at 96 (or another) dpi with one installed font, so that layouts
// of the tests are exact.
#pragma once

#include "ui/html/htmltext.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <memory>

class THtmlCanvas
{
public:
    explicit THtmlCanvas(int Dpi = 96, QSize Size = QSize(800, 600))
        : FImage(Size, QImage::Format_RGB32)
    {
        FImage.setDotsPerMeterX(int(Dpi / 0.0254 + 0.5));
        FImage.setDotsPerMeterY(int(Dpi / 0.0254 + 0.5));
        FImage.fill(Qt::white);
        FPainter = std::make_unique<QPainter>(&FImage);
        FPainter->setFont(TestFont());
        FPainter->setPen(Qt::black);
    }

    static QFont TestFont()
    {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSize(10);
        return font;
    }

    QPainter *Canvas() { return FPainter.get(); }
    // Ends painting and gives the image.
    const QImage &Finish()
    {
        FPainter->end();
        return FImage;
    }

private:
    QImage FImage;
    std::unique_ptr<QPainter> FPainter;
};

// A text laid out on a 96 dpi canvas.
struct TLaidOutText
{
    explicit TLaidOutText(const QString &Html, int Width = -1, bool WordWrap = false) : Text(Html)
    {
        Text.SetWidth(Width);
        Text.SetWordWrap(WordWrap);
        Text.CalcLayout(Canvas.Canvas());
    }
    const TTextBlock &Block(std::size_t Index) const { return *Text.Blocks().at(Index); }
    std::size_t Count() const { return Text.Blocks().size(); }

    THtmlCanvas Canvas;
    THtmlText Text;
};
