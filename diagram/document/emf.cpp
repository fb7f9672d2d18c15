/*
 * Turns QPainter calls into the bytes of an enhanced metafile held in memory. begin reserves room
 * for the header; updateState then remembers the pen, brush, font and transform, while a clip
 * change is written at once. The drawing methods map their geometry to device pixels, select the
 * objects they need where these differ from the ones already selected, and append their records.
 * end closes the recording and fills in the header, after which TEmfDevice hands out the data.
 */
#include "diagram/document/emf.h"

#include "diagram/document/emfrecords.h"
#include "rtl/objects/color.h"
#include "rtl/streams/fileio.h"
#include "rtl/text/exceptions.h"
#include "ui/colors/qtcolors.h"

#include <QFontMetricsF>
#include <QIODevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTextItem>
#include <QtEndian>
#include <cmath>

namespace {

// One record being built: type and size first, the size filled in at the end.
class TEmfRecord
{
public:
    explicit TEmfRecord(quint32 Type)
    {
        U32(Type);
        U32(0);
    }
    void U32(quint32 Value) { Raw(Value); }
    void I32(qint32 Value) { Raw(Value); }
    void U16(quint16 Value) { Raw(Value); }
    void U8(quint8 Value) { Raw(Value); }
    void F32(float Value) { Raw(Value); }
    // QRect's right and bottom are inclusive, so 800 by 600 pixels at the origin are written as 0,
    // 0, 799, 599.
    void Rect(const QRect &R)
    {
        I32(R.left());
        I32(R.top());
        I32(R.right());
        I32(R.bottom());
    }
    void Bytes(const QByteArray &Data) { FData.append(Data); }
    int Size() const { return int(FData.size()); }
    // Also needed in the middle of a record: drawTextItem calls it between the characters and
    // their advances, so that 82 bytes become 84.
    void Pad()
    {
        while (FData.size() % 4)
            FData.append('\0');
    }
    // Pads before it patches the size at byte 4, because the size has to count the padding.
    // Anything appended afterwards would be missing from it.
    QByteArray Finish()
    {
        Pad();
        qToLittleEndian(quint32(FData.size()), FData.data() + 4);
        return FData;
    }

private:
    // The argument's type decides how many bytes are written, little-endian on every host. The
    // order of the calls is the record's layout, and nothing here checks it.
    template <class T> void Raw(T Value)
    {
        char bytes[sizeof(T)];
        qToLittleEndian(Value, bytes);
        FData.append(bytes, sizeof(T));
    }
    QByteArray FData;
};

quint32 ColorRef(const QColor &Color)
{
    return quint32(FromQColor(Color));
}

// A custom dash pattern is reduced to the plain dashed style. Qt::NoPen would come out as solid,
// so SelectPen sorts it out before it calls this.
quint32 PenStyle(Qt::PenStyle Style)
{
    switch (Style) {
    case Qt::DashLine:
    case Qt::CustomDashLine:
        return PS_DASH;
    case Qt::DotLine:
        return PS_DOT;
    case Qt::DashDotLine:
        return PS_DASHDOT;
    case Qt::DashDotDotLine:
        return PS_DASHDOTDOT;
    default:
        return PS_SOLID;
    }
}

} // namespace

// Keeps two states side by side: what the painter has set, and what the metafile has selected so
// far. The Select methods bring the second in line with the first just before a record that
// depends on it.
class TEmfPaintEngine : public QPaintEngine
{
public:
    // With all features claimed, QPainter emulates none of them and passes its calls on as they
    // are.
    TEmfPaintEngine() : QPaintEngine(AllFeatures) {}

    bool begin(QPaintDevice *Device) override;
    bool end() override;
    void updateState(const QPaintEngineState &State) override;
    void drawPath(const QPainterPath &Path) override;
    void drawPolygon(const QPointF *Points, int Count, PolygonDrawMode Mode) override;
    void drawPixmap(const QRectF &R, const QPixmap &Pixmap, const QRectF &Source) override;
    void drawImage(const QRectF &R, const QImage &Image, const QRectF &Source,
                   Qt::ImageConversionFlags Flags) override;
    void drawTextItem(const QPointF &P, const QTextItem &Item) override;
    Type type() const override { return QPaintEngine::User; }

    QByteArray Data;

private:
    void Write(TEmfRecord &Record);
    void WriteSimple(quint32 Type, quint32 Value);
    quint32 AllocHandle();
    // Selects a new object (or a stock one when Create is empty) in place of *Current.
    void Replace(quint32 &Current, const std::function<void(TEmfRecord &)> &Create,
                 quint32 RecordType, quint32 Stock);
    void SelectPen(bool Use);
    void SelectBrush(bool Use);
    void SelectFont();
    void SetFillMode(Qt::FillRule Rule);
    void ApplyClip();
    void WritePoly(quint32 Type, const QPolygonF &DevicePoints);
    int PenWidth() const;

    // Not owned; begin sets it, and end and the text methods read its size and resolution.
    QPaintDevice *FDevice = nullptr;
    // Counts the header and the end record too, as the header's record count must.
    int FRecords = 0;
    // True marks a handle in use. The list does not shrink during a recording, so its size at the
    // end is the highest handle plus one.
    QList<bool> FHandles; // index 0 is reserved
    QPen FPen;
    QBrush FBrush;
    QFont FFont;
    QTransform FTransform;
    // What the metafile has selected: handles (0 for a stock object) and the
    // values they were made for.
    quint32 FPenHandle = 0;
    quint32 FBrushHandle = 0;
    quint32 FFontHandle = 0;
    // An empty key means that nothing has been selected yet, and "-" that the null pen or brush
    // is.
    QByteArray FSelectedPen;
    QByteArray FSelectedBrush;
    QByteArray FSelectedFont;
    quint32 FFillMode = 0;
    quint32 FTextColor = 0xFFFFFFFF;
    bool FClipSaved = false;
};

// Resets all that an earlier recording left behind, so painting on the device again starts a new
// metafile and drops the old one. The zero fill mode and the all-ones text colour match no real
// value, which makes the first use write its record.
bool TEmfPaintEngine::begin(QPaintDevice *Device)
{
    FDevice = Device;
    Data.clear();
    FRecords = 0;
    FHandles = {true};
    FPenHandle = FBrushHandle = FFontHandle = 0;
    FSelectedPen.clear();
    FSelectedBrush.clear();
    FSelectedFont.clear();
    FFillMode = 0;
    FTextColor = 0xFFFFFFFF;
    FClipSaved = false;
    // The header is written last, when its counts are known.
    Data.fill('\0', EmfHeaderSize);
    ++FRecords;
    WriteSimple(EMR_SETBKMODE, TRANSPARENT_BK);
    // drawTextItem passes on the baseline point that Qt gives it, so the player must align text
    // there.
    WriteSimple(EMR_SETTEXTALIGN, TA_BASELINE);
    setActive(true);
    return true;
}

bool TEmfPaintEngine::end()
{
    // Balances the save that ApplyClip left open; -1 names the most recently saved state.
    if (FClipSaved)
        WriteSimple(EMR_RESTOREDC, quint32(-1));
    TEmfRecord eof(EMR_EOF);
    eof.U32(0);  // palette entries
    eof.U32(16); // their offset
    eof.U32(20); // the record's size, repeated
    Write(eof);

    const int width = FDevice->width();
    const int height = FDevice->height();
    const int dpi = FDevice->logicalDpiX();
    TEmfRecord header(EMR_HEADER);
    header.Rect(QRect(0, 0, width, height));
    // The frame is in hundredths of a millimetre, inclusive like the bounds: 800 pixels at 96 DPI
    // give 21167, so the right edge is 21166.
    header.Rect(QRect(QPoint(0, 0), QPoint(int(std::lround(width * 2540.0 / dpi)) - 1,
                                           int(std::lround(height * 2540.0 / dpi)) - 1)));
    header.U32(EmfSignature);
    header.U32(EmfVersion);
    // The data already holds the reserved header and the end record, so the size and the record
    // count are final here.
    header.U32(quint32(Data.size()));
    header.U32(quint32(FRecords));
    header.U16(quint16(FHandles.size()));
    header.U16(0);
    header.U32(0); // description
    header.U32(0);
    header.U32(0); // palette entries
    // The reference device: a metre square at the picture's resolution.
    const int devicePixels = int(std::lround(1000 * dpi / 25.4));
    // At 96 DPI this is 3780 pixels for 1000 millimetres. A player derives the size of a pixel
    // from that ratio, given again below in micrometres.
    header.I32(devicePixels);
    header.I32(devicePixels);
    header.I32(1000);
    header.I32(1000);
    header.U32(0); // pixel format
    header.U32(0);
    header.U32(0); // OpenGL
    header.I32(1000000);
    header.I32(1000000);
    const QByteArray bytes = header.Finish();
    // Overwrites the reserved bytes one for one. A header of another length than EmfHeaderSize
    // would shift the records or leave the total size wrong.
    Data.replace(0, bytes.size(), bytes);
    setActive(false);
    return true;
}

void TEmfPaintEngine::Write(TEmfRecord &Record)
{
    Data.append(Record.Finish());
    ++FRecords;
}

void TEmfPaintEngine::WriteSimple(quint32 Type, quint32 Value)
{
    TEmfRecord record(Type);
    record.U32(Value);
    Write(record);
}

// Takes the lowest free index, which keeps the handle count in the header small.
quint32 TEmfPaintEngine::AllocHandle()
{
    for (int i = 1; i < FHandles.size(); ++i)
        if (!FHandles.at(i)) {
            FHandles[i] = true;
            return quint32(i);
        }
    FHandles.append(true);
    return quint32(FHandles.size() - 1);
}

// The new object is created and selected before the old one is deleted, so no object is deleted
// while it is still selected. Both therefore hold a handle for a moment: with pen 1 and brush 2 in
// use, the next pen gets 3, and only then does 1 become free again.
void TEmfPaintEngine::Replace(quint32 &Current, const std::function<void(TEmfRecord &)> &Create,
                              quint32 RecordType, quint32 Stock)
{
    const quint32 old = Current;
    if (Create) {
        Current = AllocHandle();
        TEmfRecord record(RecordType);
        record.U32(Current);
        Create(record);
        Write(record);
        WriteSimple(EMR_SELECTOBJECT, Current);
    } else {
        Current = 0;
        WriteSimple(EMR_SELECTOBJECT, Stock);
    }
    if (old) {
        WriteSimple(EMR_DELETEOBJECT, old);
        FHandles[int(old)] = false;
    }
}

// Cosmetic pens ignore the transform; others grow with its horizontal scale. The result is at
// least one pixel: 1.5 at scale 2 gives 3, and 0.4 at scale 1 gives 1.
int TEmfPaintEngine::PenWidth() const
{
    if (FPen.isCosmetic() || FPen.widthF() == 0)
        return std::max(1, int(std::lround(FPen.widthF())));
    return std::max(1, int(std::lround(FPen.widthF() * std::abs(FTransform.m11()))));
}

// Passing false asks for no outline whatever the painter's pen is. The key holds the width in
// device pixels, so a change of scale alone can bring a new pen, while drawing again with the same
// values writes nothing.
void TEmfPaintEngine::SelectPen(bool Use)
{
    const bool none = !Use || FPen.style() == Qt::NoPen;
    QByteArray key("-");
    if (!none)
        key = QByteArray::number(PenStyle(FPen.style())) + ',' + QByteArray::number(PenWidth()) +
              ',' + QByteArray::number(ColorRef(FPen.color()));
    if (key == FSelectedPen)
        return;
    FSelectedPen = key;
    if (none) {
        Replace(FPenHandle, nullptr, EMR_CREATEPEN, NULL_PEN);
        return;
    }
    Replace(
        FPenHandle,
        [this](TEmfRecord &R) {
            R.U32(PenStyle(FPen.style()));
            R.I32(PenWidth());
            R.I32(0);
            R.U32(ColorRef(FPen.color()));
        },
        EMR_CREATEPEN, NULL_PEN);
}

// Works as SelectPen does, but the colour alone makes the key: each style other than Qt::NoBrush
// is written as a solid brush.
void TEmfPaintEngine::SelectBrush(bool Use)
{
    const bool none = !Use || FBrush.style() == Qt::NoBrush;
    const QByteArray key = none ? QByteArray("-") : QByteArray::number(ColorRef(FBrush.color()));
    if (key == FSelectedBrush)
        return;
    FSelectedBrush = key;
    if (none) {
        Replace(FBrushHandle, nullptr, EMR_CREATEBRUSHINDIRECT, NULL_BRUSH);
        return;
    }
    Replace(
        FBrushHandle,
        [this](TEmfRecord &R) {
            R.U32(BS_SOLID);
            R.U32(ColorRef(FBrush.color()));
            R.U32(0);
        },
        EMR_CREATEBRUSHINDIRECT, NULL_BRUSH);
}

void TEmfPaintEngine::SelectFont()
{
    // A font set in pixels reports no positive point size, so its pixel size is used. Otherwise 9
    // points at 96 DPI make 12 pixels.
    const qreal points = FFont.pointSizeF() > 0 ? FFont.pointSizeF() * FDevice->logicalDpiY() / 72
                                                : FFont.pixelSize();
    // A negative height asks for the character height instead of the cell height, which includes
    // internal leading. 12 pixels at scale 1.5 are written as -18.
    const int height = -std::max(1, int(std::lround(points * std::abs(FTransform.m22()))));
    // The record's name field has 32 UTF-16 units, and the last must stay zero to end the name.
    const QString face = FFont.family().left(31);
    const QByteArray key = face.toUtf8() + ',' + QByteArray::number(height) + ',' +
                           QByteArray::number(FFont.bold()) + QByteArray::number(FFont.italic()) +
                           QByteArray::number(FFont.underline()) +
                           QByteArray::number(FFont.strikeOut());
    if (key == FSelectedFont)
        return;
    FSelectedFont = key;
    Replace(
        FFontHandle,
        [&](TEmfRecord &R) {
            R.I32(height);
            R.I32(0); // width
            R.I32(0); // escapement
            R.I32(0); // orientation
            R.I32(FFont.bold() ? 700 : 400);
            R.U8(FFont.italic());
            R.U8(FFont.underline());
            R.U8(FFont.strikeOut());
            R.U8(1); // default character set
            R.U8(0); // precisions, quality, pitch and family
            R.U8(0);
            R.U8(0);
            R.U8(0);
            for (int i = 0; i < 32; ++i)
                R.U16(i < face.size() ? face.at(i).unicode() : 0);
        },
        EMR_EXTCREATEFONTINDIRECTW, 0);
}

void TEmfPaintEngine::SetFillMode(Qt::FillRule Rule)
{
    const quint32 mode = Rule == Qt::WindingFill ? WINDING : ALTERNATE;
    if (mode != FFillMode) {
        FFillMode = mode;
        WriteSimple(EMR_SETPOLYFILLMODE, mode);
    }
}

// Only copies what changed. Pens, brushes and fonts wait until something is drawn with them, so
// settings that go unused leave no records.
void TEmfPaintEngine::updateState(const QPaintEngineState &State)
{
    const DirtyFlags flags = State.state();
    if (flags & DirtyPen)
        FPen = State.pen();
    if (flags & DirtyBrush)
        FBrush = State.brush();
    if (flags & DirtyFont)
        FFont = State.font();
    if (flags & DirtyTransform)
        FTransform = State.transform();
    if (flags & (DirtyClipPath | DirtyClipRegion | DirtyClipEnabled))
        ApplyClip();
}

// A clip record can only narrow the clip region, so a clip is widened or removed by restoring the
// state saved before it. At most one saved state is open at a time, which FClipSaved tracks and
// end relies on.
void TEmfPaintEngine::ApplyClip()
{
    if (FClipSaved) {
        WriteSimple(EMR_RESTOREDC, quint32(-1));
        FClipSaved = false;
        // The restored state has other objects selected: select ours again.
        for (quint32 handle : {FPenHandle, FBrushHandle, FFontHandle})
            if (handle)
                WriteSimple(EMR_SELECTOBJECT, handle);
        if (!FPenHandle && !FSelectedPen.isEmpty())
            WriteSimple(EMR_SELECTOBJECT, NULL_PEN);
        if (!FBrushHandle && !FSelectedBrush.isEmpty())
            WriteSimple(EMR_SELECTOBJECT, NULL_BRUSH);
        // So are the text colour and the fill mode: write them again when next used.
        FTextColor = 0xFFFFFFFF;
        FFillMode = 0;
    }
    QPainter *p = painter();
    if (!p || !p->hasClipping())
        return;
    // The clip is reduced to its bounding rectangle in device pixels, rounded outwards, so a clip
    // of another shape lets through more than QPainter would.
    const QRect clip = p->transform().mapRect(p->clipBoundingRect()).toAlignedRect();
    TEmfRecord save(EMR_SAVEDC);
    Write(save);
    FClipSaved = true;
    TEmfRecord intersect(EMR_INTERSECTCLIPRECT);
    intersect.I32(clip.left());
    intersect.I32(clip.top());
    // The record's right and bottom edges are exclusive while QRect's are inclusive, hence the
    // added pixel.
    intersect.I32(clip.right() + 1);
    intersect.I32(clip.bottom() + 1);
    Write(intersect);
}

// Expects points already mapped by the transform and rounds them to whole pixels. Fewer than two
// points write no record.
void TEmfPaintEngine::WritePoly(quint32 Type, const QPolygonF &DevicePoints)
{
    const QPolygon points = DevicePoints.toPolygon();
    if (points.size() < 2)
        return;
    TEmfRecord record(Type);
    record.Rect(points.boundingRect());
    record.U32(quint32(points.size()));
    for (const QPoint &pt : points) {
        record.I32(pt.x());
        record.I32(pt.y());
    }
    Write(record);
}

// A closed polygon gets its outline and filling from one record, while a polyline needs no brush
// and is skipped without a pen. Any mode but WindingMode fills by the odd-even rule.
void TEmfPaintEngine::drawPolygon(const QPointF *Points, int Count, PolygonDrawMode Mode)
{
    QPolygonF polygon;
    for (int i = 0; i < Count; ++i)
        polygon.append(FTransform.map(Points[i]));
    if (Mode == PolylineMode) {
        if (FPen.style() == Qt::NoPen)
            return;
        SelectPen(true);
        WritePoly(EMR_POLYLINE, polygon);
        return;
    }
    SelectPen(true);
    SelectBrush(true);
    SetFillMode(Mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
    WritePoly(EMR_POLYGON, polygon);
}

// Fills first and strokes on top, in separate records. The fill polygons may join several subpaths
// with connecting edges and close open ones, so drawing them with the pen would show lines that
// the path does not have. Curves arrive here already flattened to line segments.
void TEmfPaintEngine::drawPath(const QPainterPath &Path)
{
    if (FBrush.style() != Qt::NoBrush) {
        SelectPen(false);
        SelectBrush(true);
        SetFillMode(Path.fillRule());
        for (const QPolygonF &polygon : Path.toFillPolygons(FTransform))
            WritePoly(EMR_POLYGON, polygon);
    }
    if (FPen.style() != Qt::NoPen) {
        SelectPen(true);
        for (const QPolygonF &polygon : Path.toSubpathPolygons(FTransform))
            WritePoly(EMR_POLYLINE, polygon);
    }
}

void TEmfPaintEngine::drawPixmap(const QRectF &R, const QPixmap &Pixmap, const QRectF &Source)
{
    drawImage(R, Pixmap.toImage(), Source, Qt::AutoColor);
}

void TEmfPaintEngine::drawImage(const QRectF &R, const QImage &Image, const QRectF &Source,
                                Qt::ImageConversionFlags)
{
    // Transparent pixels show white: the record copies the bits as they are.
    const QRect source = Source.toAlignedRect();
    QImage bits(source.size(), QImage::Format_RGB32);
    bits.fill(Qt::white);
    {
        QPainter p(&bits);
        p.drawImage(QPoint(0, 0), Image, source);
    }
    const QRect dest = FTransform.mapRect(R).toAlignedRect();
    const int width = bits.width();
    const int height = bits.height();
    const quint32 headerSize = 40;
    // Four bytes a pixel keep each line a multiple of four, so the lines need no padding: 10 by 10
    // pixels take 400 bytes.
    const quint32 bitsSize = quint32(width) * quint32(height) * 4;
    // The length of the fields up to the bitmap header. The header thus starts at byte 80 and the
    // pixels at byte 120, and both offsets are wrong if a field is added or removed.
    const quint32 fixedSize = 80;
    TEmfRecord record(EMR_STRETCHDIBITS);
    record.Rect(dest);
    record.I32(dest.left());
    record.I32(dest.top());
    record.I32(0);
    record.I32(0);
    record.I32(width);
    record.I32(height);
    record.U32(fixedSize);
    record.U32(headerSize);
    record.U32(fixedSize + headerSize);
    record.U32(bitsSize);
    record.U32(DIB_RGB_COLORS);
    record.U32(SRCCOPY);
    record.I32(dest.width());
    record.I32(dest.height());
    // BITMAPINFOHEADER of a bottom-up 32-bit bitmap.
    record.U32(headerSize);
    record.I32(width);
    record.I32(height);
    record.U16(1);
    record.U16(32);
    for (int i = 0; i < 6; ++i)
        record.U32(i == 1 ? bitsSize : 0);
    // A positive height in the bitmap header means that the bottom line comes first.
    for (int y = height - 1; y >= 0; --y)
        record.Bytes(QByteArray(reinterpret_cast<const char *>(bits.constScanLine(y)), width * 4));
    Write(record);
}

// Takes the font from the item, not from the last updateState, and the text colour from the pen.
// Each UTF-16 unit gets its own advance, so the player keeps Qt's spacing even if its font
// measures differently.
void TEmfPaintEngine::drawTextItem(const QPointF &P, const QTextItem &Item)
{
    const QString text = Item.text();
    if (text.isEmpty())
        return;
    FFont = Item.font();
    SelectFont();
    const quint32 color = ColorRef(FPen.color());
    if (color != FTextColor) {
        FTextColor = color;
        WriteSimple(EMR_SETTEXTCOLOR, color);
    }
    const QPoint origin = FTransform.map(P).toPoint();
    const QFontMetricsF metrics(FFont, FDevice);
    const qreal scale = std::abs(FTransform.m11());
    QList<qint32> advances;
    qreal x = 0;
    int placed = 0;
    // Rounds the running position instead of each width, so the errors do not add up: three
    // characters of 5.4 pixels end at 5, 11 and 16 and get advances of 5, 6 and 5.
    for (const QChar c : text) {
        x += metrics.horizontalAdvance(c) * scale;
        const int next = int(std::lround(x));
        advances.append(next - placed);
        placed = next;
    }
    const QRect bounds(origin.x(), origin.y() - int(metrics.ascent() * scale), placed,
                       int((metrics.ascent() + metrics.descent()) * scale));
    // The length of the fields before the characters, and so the offset at which they start.
    const quint32 fixedSize = 76;
    const quint32 textSize = quint32(text.size()) * 2;
    // The advances start at a multiple of four, where Pad ends below: three characters take 6
    // bytes, rounded up to 8, which gives 84.
    const quint32 dxOffset = fixedSize + ((textSize + 3) / 4) * 4;
    TEmfRecord record(EMR_EXTTEXTOUTW);
    record.Rect(bounds);
    record.U32(GM_COMPATIBLE);
    record.F32(0);
    record.F32(0);
    record.I32(origin.x());
    record.I32(origin.y());
    record.U32(quint32(text.size()));
    record.U32(fixedSize);
    record.U32(0); // options
    // An empty rectangle, as no option asks for clipping or an opaque background.
    record.Rect(QRect(QPoint(0, 0), QPoint(-1, -1)));
    record.U32(dxOffset);
    for (const QChar c : text)
        record.U16(c.unicode());
    record.Pad();
    for (qint32 advance : advances)
        record.I32(advance);
    Write(record);
}

TEmfDevice::TEmfDevice(QSize Size, int DPI)
    : FSize(Size), FDPI(DPI), FEngine(std::make_unique<TEmfPaintEngine>())
{}

// Defined here because the header only declares TEmfPaintEngine, and the unique_ptr needs the
// complete type to delete it.
TEmfDevice::~TEmfDevice() = default;

QPaintEngine *TEmfDevice::paintEngine() const
{
    return FEngine.get();
}

// While a painter is active the header is still zeros, so nothing is handed out until end has run.
QByteArray TEmfDevice::Data() const
{
    return FEngine->isActive() ? QByteArray() : FEngine->Data;
}

// The painter must have ended, or there are no bytes to write. A short write raises an error
// instead of passing for a whole file.
void TEmfDevice::SaveToFile(const QString &FileName) const
{
    const QByteArray data = Data();
    SaveFileWhole(FileName, [&data](QIODevice *Stream) {
        if (Stream->write(data) != data.size())
            throw EWriteError(QStringLiteral("Stream write error"));
    });
}

// Pixels, millimetres and resolution have to agree, since QPainter and the engine's header and
// font heights build on them: 800 pixels at 96 DPI answer 212 millimetres.
int TEmfDevice::metric(PaintDeviceMetric Metric) const
{
    switch (Metric) {
    case PdmWidth:
        return FSize.width();
    case PdmHeight:
        return FSize.height();
    case PdmWidthMM:
        return int(std::lround(FSize.width() * 25.4 / FDPI));
    case PdmHeightMM:
        return int(std::lround(FSize.height() * 25.4 / FDPI));
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return FDPI;
    case PdmNumColors:
        return 0x1000000;
    case PdmDepth:
        return 32;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    default:
        return QPaintDevice::metric(Metric);
    }
}
