// An enhanced metafile as a paint device: what a QPainter draws on it is
// recorded as EMF records (pens, brushes, fonts, polygons, polylines, text,
// bitmaps and clip rectangles in device pixels), framed by the metafile's
// header and end record, for other programs to play back.
#pragma once

#include "diagram/document/export.h"

#include <QByteArray>
#include <QPaintDevice>
#include <QSize>
#include <memory>

class TEmfPaintEngine;

class ORVANE_DIAGRAM_DOCUMENT_EXPORT TEmfDevice : public QPaintDevice
{
public:
    // A picture of Size pixels at DPI pixels per inch.
    TEmfDevice(QSize Size, int DPI);
    ~TEmfDevice() override;

    QPaintEngine *paintEngine() const override;
    // The whole metafile once the painter has ended; empty before.
    QByteArray Data() const;
    // Writes the metafile; raises the platform's create error when it cannot.
    void SaveToFile(const QString &FileName) const;

    QSize GetSize() const { return FSize; }
    int GetDPI() const { return FDPI; }

protected:
    int metric(PaintDeviceMetric Metric) const override;

private:
    QSize FSize;
    int FDPI;
    std::unique_ptr<TEmfPaintEngine> FEngine;
};
