// TDiagramSelection: a diagram document used only to carry shapes through the
// clipboard. Its one page "default" holds copies of the copied shapes. On the
// clipboard it travels as its component stream in our own MIME type, beside
// an enhanced metafile picture of the shapes.
#pragma once

#include "diagram/document/diagram.h"
#include "diagram/view/export.h"

#include <QByteArray>
#include <memory>

class TDiagramControl;

ORVANE_DIAGRAM_VIEW_EXPORT extern const QString SPasteMismatch;
ORVANE_DIAGRAM_VIEW_EXPORT extern const QString SNotADiagramSelection;

class ORVANE_DIAGRAM_VIEW_EXPORT TDiagramSelection : public TDiagram
{
    Q_OBJECT
public:
    static const QString SelectionName;
    static const QString DefaultPageName;
    // The clipboard formats: the component stream and the metafile picture.
    static const QString MimeType;
    static const QString MetafileMimeType;

    Q_INVOKABLE explicit TDiagramSelection(TComponent *AOwner = nullptr);

    // The container's page, added when there is none.
    TDiagramPage *GetSelectionPage();
    // Copies the view's selection into the container and, when anything was
    // copied, puts it on the clipboard with its metafile picture.
    bool CopySelection(TDiagramControl *View);
    // Pastes the container's shapes into the view's page at the mouse
    // position, under fresh names, as one undo action "Paste".
    bool PasteDiagramSelection(TDiagramControl *View);

    // The component stream of the container, without resource header.
    QByteArray SaveToBytes();
    // Reads a container from a component stream. The stream's root must be a
    // diagram selection and its children pages and shapes; anything else, and
    // any length that runs past the data, raises a read error.
    static std::unique_ptr<TDiagramSelection> ReadFromBytes(const QByteArray &Data);

private:
    // Copies the view's selection into the page; false when nothing is selected.
    bool CopyShapes(TDiagramControl *View);
};
