/*
 * Copying clones the view's selected shapes into a private container, streams it to bytes and puts
 * these on the clipboard beside a metafile picture. Pasting checks the root class in the stream
 * header, reads the container, renames its shapes and clones them into the target diagram within
 * one update batch. Shapes may drop out when that batch ends, so undo is recorded afterwards from
 * the view's selection, which serves as the list of shapes that stayed. The clipboard commands of
 * TDiagramControl are implemented here too.
 */
#include "diagram/view/diagramclipboard.h"

#include "diagram/document/diagramobject.h"
#include "diagram/document/diagrampage.h"
#include "diagram/document/emf.h"
#include "diagram/document/undostack.h"
#include "diagram/view/diagramcontrol.h"
#include "rtl/objects/classregistry.h"
#include "rtl/objects/scopeexit.h"
#include "rtl/streams/filer.h"
#include "rtl/text/exceptions.h"

#include <QBuffer>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>

const QString SPasteMismatch = QStringLiteral("Some of the diagram objects cannot be pasted "
                                              "because they do not match related schema objects");
const QString SNotADiagramSelection = QStringLiteral("The clipboard does not hold diagram objects");

const QString TDiagramSelection::SelectionName = QStringLiteral("SelectedDiagramObjects");
const QString TDiagramSelection::DefaultPageName = QStringLiteral("default");
const QString TDiagramSelection::MimeType =
    QStringLiteral("application/x-dovorvane-diagram-selection");
const QString TDiagramSelection::MetafileMimeType = QStringLiteral("image/x-emf");

namespace {

// The constant exists for its initializer, which registers the container class during static
// initialization, before a stream can name it.
const bool Registered = [] {
    RegisterClass<TDiagramSelection>();
    return true;
}();

// Only pages and shapes may be read into a clipboard container.
const QMetaObject *SelectionChildClass(const QString &ClassName)
{
    const QMetaObject *cls = FindClass(ClassName);
    // Subclasses pass as well, so new kinds of shapes need no change here. Throwing keeps a class
    // of another kind from being handed back to the reader.
    if (!cls->inherits(&TDiagramPage::staticMetaObject) &&
        !cls->inherits(&TDiagramObject::staticMetaObject))
        throw EReadError(SNotADiagramSelection);
    return cls;
}

} // namespace

TDiagramSelection::TDiagramSelection(TComponent *AOwner) : TDiagram(AOwner)
{
    SetName(SelectionName);
}

TDiagramPage *TDiagramSelection::GetSelectionPage()
{
    return PageCount() > 0 ? Pages(0) : AddPage(DefaultPageName);
}

// Adds to the page without emptying it, so a second call on the same container would collect both
// selections. CopyToClipboard uses a new container for each copy.
bool TDiagramSelection::CopyShapes(TDiagramControl *View)
{
    TDiagramPage *page = GetSelectionPage();
    if (View->GetSelectionCount() == 0)
        return false;
    BeginUpdate();
    const TScopeExit endUpdate([this] { EndUpdate(); });
    for (int i = 0; i < View->GetSelectionCount(); ++i) {
        TDiagramObject *copy = CopyShape(View->GetSelected(i), nullptr);
        copy->SetPage(page);
        InsertComponent(copy);
    }
    return true;
}

bool TDiagramSelection::CopySelection(TDiagramControl *View)
{
    // The update batch has already ended when CopyShapes returns, so the count tells whether any
    // copy is still on the page.
    if (!CopyShapes(View) || GetSelectionPage()->GetObjectCount() == 0)
        return false;
    // One data object carries both formats, so they replace the clipboard's content together. The
    // clipboard takes ownership of it in setMimeData.
    auto *mime = new QMimeData;
    mime->setData(MimeType, SaveToBytes());
    std::unique_ptr<TEmfDevice> picture = View->CopyAsMetafile();
    mime->setData(MetafileMimeType, picture->Data());
    QGuiApplication::clipboard()->setMimeData(mime);
    return true;
}

QByteArray TDiagramSelection::SaveToBytes()
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    TWriter writer(&buffer);
    writer.WriteRootComponent(this);
    // The writer buffers its output; without the flush the end of the stream could be missing from
    // the returned bytes.
    writer.FlushBuffer();
    return data;
}

std::unique_ptr<TDiagramSelection> TDiagramSelection::ReadFromBytes(const QByteArray &Data)
{
    {
        // A reader of its own looks at the header, so that the real one below starts again at the
        // first byte. The root's class name must match exactly, and a mismatch throws before a
        // container is created.
        TReader header(Data);
        header.ReadSignature();
        int flags = 0;
        int childPos = 0;
        header.ReadPrefix(flags, childPos);
        if (header.ReadStr() != QLatin1String(staticMetaObject.className()))
            throw EReadError(SNotADiagramSelection);
    }
    auto selection = std::make_unique<TDiagramSelection>();
    TReader reader(Data);
    // Must be set before reading starts, as the children's classes are looked up during
    // ReadRootComponent.
    reader.OnFindComponentClass = SelectionChildClass;
    reader.ReadRootComponent(selection.get());
    return selection;
}

// Changes the container too, since its shapes get new names. An exception while copying stops the
// loop, but the shapes pasted before it stay and get their undo record before it is thrown again.
bool TDiagramSelection::PasteDiagramSelection(TDiagramControl *View)
{
    TDiagram *diagram = View->GetDiagram();
    TDiagramPage *target = View->GetPage();
    if (PageCount() == 0 || Pages(0)->GetObjectCount() == 0 || !diagram || !target)
        return false;
    TDiagramPage *source = Pages(0);
    // Fresh names: cleared first, so that no new name meets an old one.
    for (int i = 0; i < source->GetObjectCount(); ++i)
        source->GetObject(i)->SetName(QString());
    for (int i = 0; i < source->GetObjectCount(); ++i)
        source->GetObject(i)->SetName(diagram->GetUniqueName(QStringLiteral("obj")));

    // The shapes that remove themselves when the batch ends record nothing.
    View->SetUndoSuspended(true);
    diagram->BeginUpdate();
    // From here on the selection collects just the pasted shapes, which the undo record and the
    // count at the end rely on.
    View->ClearSelection();
    const QPoint mouse = View->ConvertPoint(View->viewport()->mapFromGlobal(QCursor::pos()), true);
    const QPoint at(std::max(0, mouse.x()), std::max(0, mouse.y()));
    // Only the left and top are used. Shapes at (40, 60) and (100, 20) give the corner (40, 20);
    // with the mouse at (200, 300) the offset is (160, 280), and they land at (200, 340) and (260,
    // 300), keeping their distance.
    const TRect used = [source] {
        TRect r = source->GetObject(0)->GetBoundsRect();
        for (int i = 1; i < source->GetObjectCount(); ++i) {
            r.Left = std::min(r.Left, source->GetObject(i)->GetLeft());
            r.Top = std::min(r.Top, source->GetObject(i)->GetTop());
        }
        return r;
    }();
    const QPoint offset = at - used.TopLeft();
    std::exception_ptr failure;
    int pasted = 0;
    for (int i = 0; i < source->GetObjectCount() && !failure; ++i) {
        TDiagramObject *shape = source->GetObject(i);
        TDiagramObject *copy = nullptr;
        try {
            copy = CopyShape(shape, diagram);
            copy->SetPage(target);
            copy->SetLeft(shape->GetLeft() + offset.x());
            copy->SetTop(shape->GetTop() + offset.y());
            View->SelectObject(copy, true);
            ++pasted;
        } catch (...) {
            // The half-finished copy goes at once. The pointer is still null when CopyShape itself
            // threw, and deleting null does nothing.
            delete copy;
            failure = std::current_exception();
        }
    }
    {
        // Undo is resumed even if ending the batch throws; otherwise the view would stay without
        // undo.
        const TScopeExit resume([View] { View->SetUndoSuspended(false); });
        diagram->EndUpdate();
    }
    if (View->GetSelectionCount() > 0) {
        View->BeginUndoAction(SPaste);
        for (int i = 0; i < View->GetSelectionCount(); ++i)
            View->RecordUndo(View->GetSelected(i), ukInsert);
        diagram->SetModified(true);
        View->Repaint();
    }
    // With 5 shapes pasted and 3 still selected, 2 have dropped out and the user is told.
    if (View->GetSelectionCount() < pasted) {
        if (View->OnWarning)
            View->OnWarning(SPasteMismatch);
        else
            QMessageBox::warning(View, QGuiApplication::applicationDisplayName(), SPasteMismatch);
    }
    if (failure)
        std::rethrow_exception(failure);
    return true;
}

// The view's clipboard commands ------------------------------------------------

void TDiagramControl::CopyToClipboard()
{
    TDiagramSelection selection;
    selection.CopySelection(this);
}

void TDiagramControl::CutToClipboard()
{
    CopyToClipboard();
    DeleteSelection();
}

bool TDiagramControl::CanPaste() const
{
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    return mime && mime->hasFormat(TDiagramSelection::MimeType);
}

void TDiagramControl::PasteFromClipboard()
{
    if (!CanPaste())
        return;
    const QByteArray data =
        QGuiApplication::clipboard()->mimeData()->data(TDiagramSelection::MimeType);
    // A damaged or foreign stream throws in ReadFromBytes, before the view is touched. The
    // temporary container lives until the paste returns.
    TDiagramSelection::ReadFromBytes(data)->PasteDiagramSelection(this);
}

std::unique_ptr<TEmfDevice> TDiagramControl::CopyAsMetafile()
{
    const int dpi = FPage ? FPage->GetDPI() : 96;
    // Page units are 96 to the inch. At 144 DPI a selection of 200 x 100 gives a picture of 300 x
    // 150; an empty one still gets 1 x 1.
    const TRect size = MulDivRect({0, 0, FSelRect.Width(), FSelRect.Height()}, dpi, 96);
    auto picture =
        std::make_unique<TEmfDevice>(QSize(std::max(1, size.Right), std::max(1, size.Bottom)), dpi);
    QPainter painter(picture.get());
    if (FDiagram) {
        TFont font;
        font.Assign(FDiagram->GetFont());
        ScaleFont(&font, dpi, 96);
        painter.setFont(font.ToQFont());
    }
    if (FPage)
        for (int i = 0; i < FPage->GetObjectCount(); ++i) {
            TDiagramObject *shape = FPage->GetObject(i);
            if (!shape->GetVisible() || !shape->GetFlag(TDiagramObject::flSelected))
                continue;
            // The picture starts at the selection's top left corner, so each shape is moved by its
            // distance from there. Going through the page in order keeps the overlaps as on
            // screen.
            const QPoint origin =
                MulDivPoint(shape->GetBoundsRect().TopLeft() - FSelRect.TopLeft(), dpi, 96);
            painter.save();
            painter.translate(origin);
            painter.setPen(QPen(Qt::black, 1));
            painter.setBrush(Qt::white);
            shape->Paint(&painter, true);
            painter.restore();
        }
    // Ended explicitly, so that the device has finished recording before the picture is handed
    // out.
    painter.end();
    return picture;
}
