// The clipboard: copy and paste between two documents through the real
// views, fresh names, the warning for shapes without schema objects, and
// clipboard data that is not ours or is damaged.
#include "viewfixture.h"

#include "diagram/view/diagramclipboard.h"
#include "rtl/streams/filer.h"
#include "rtl/text/exceptions.h"

#include <QBuffer>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QMimeData>

namespace {

// Adds a second document to the one of the base fixture, so that a copy in one view can be pasted
// into the other.
class DiagramClipboardTest : public ViewTest
{
protected:
    // Puts the mouse over a page point of the second view.
    void PointAt(QPoint PagePoint)
    {
        // The cursor is placed in screen coordinates, so the page point goes through the viewport
        // first. A paste puts the shapes where the mouse is.
        QCursor::setPos(G.View.viewport()->mapToGlobal(G.At(PagePoint)));
    }
    void PutOnClipboard(const QByteArray &Data)
    {
        // The clipboard takes ownership of the mime data, so it is not deleted here.
        auto *mime = new QMimeData;
        mime->setData(TDiagramSelection::MimeType, Data);
        QGuiApplication::clipboard()->setMimeData(mime);
    }
    QByteArray Copied() const
    {
        return QGuiApplication::clipboard()->mimeData()->data(TDiagramSelection::MimeType);
    }
    // What a paste of bad data must leave alone.
    QString State() const
    {
        // Names, undo entries and the modified flag in one string, so that a single comparison
        // before and after a paste shows whether any of them changed.
        QString state = G.Names().join(',') + ';' +
                        QString::number(G.Page->GetUndoStack()->Count()) + ';' +
                        QString::number(G.Diagram.GetModified());
        return state;
    }

    TShownDiagram G;
};

} // namespace

TEST_F(DiagramClipboardTest, CopyPutsTheSelectionStreamAndAMetafile)
{
    TTestShape *a = F.AddShape({100, 100, 200, 150}, QStringLiteral("A"));
    F.AddShape({300, 300, 340, 340}, QStringLiteral("not copied"));
    F.View.SelectObject(a, false);
    EXPECT_FALSE(G.View.CanPaste() && Copied().isEmpty());
    F.View.CopyToClipboard();
    EXPECT_TRUE(G.View.CanPaste());
    const QByteArray data = Copied();
    EXPECT_TRUE(data.startsWith("TPF0"));
    std::unique_ptr<TDiagramSelection> read = TDiagramSelection::ReadFromBytes(data);
    EXPECT_EQ(read->GetName(), "SelectedDiagramObjects");
    ASSERT_EQ(read->PageCount(), 1);
    EXPECT_EQ(read->Pages(0)->GetPageName(), "default");
    ASSERT_EQ(read->Pages(0)->GetObjectCount(), 1);
    auto *copy = qobject_cast<TTestShape *>(read->Pages(0)->GetObject(0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), a->GetName());
    EXPECT_EQ(copy->Caption, "A");
    EXPECT_EQ(copy->GetBoundsRect(), a->GetBoundsRect());
    // The picture: an EMF header record, 100 x 50 pixels at zoom 100.
    const QByteArray emf =
        QGuiApplication::clipboard()->mimeData()->data(TDiagramSelection::MetafileMimeType);
    // Checked before the bytes are read: a shorter header would not reach the signature at offset
    // 40. The record type 1 is stored low byte first, so it shows in the first byte.
    ASSERT_GE(emf.size(), 88);
    EXPECT_EQ(emf.at(0), 1);
    EXPECT_EQ(emf.mid(40, 4), QByteArray(" EMF"));
    // Nothing selected: nothing copied.
    F.View.ClearSelection();
    // The earlier copy would otherwise still be there and CanPaste would stay true, hiding that
    // the empty selection copied nothing.
    QGuiApplication::clipboard()->clear();
    F.View.CopyToClipboard();
    EXPECT_FALSE(G.View.CanPaste());
}

TEST_F(DiagramClipboardTest, PasteIntoAnotherDocumentAtTheMouseUnderFreshNames)
{
    TTestShape *a = F.AddShape({100, 100, 200, 150}, QStringLiteral("A"));
    TTestShape *b = F.AddShape({150, 200, 190, 260}, QStringLiteral("B"));
    G.AddShape({0, 0, 40, 40}, QStringLiteral("already there"));
    F.View.SelectAll();
    F.View.CopyToClipboard();
    // Changes the selection after the copy; both shapes must still arrive, since the paste works
    // from the stream.
    F.View.SelectObject(a, false);
    PointAt({40, 60});
    G.View.PasteFromClipboard();
    ASSERT_EQ(G.Page->GetObjectCount(), 3);
    auto *pastedA = qobject_cast<TTestShape *>(G.Page->GetObject(1));
    auto *pastedB = qobject_cast<TTestShape *>(G.Page->GetObject(2));
    EXPECT_EQ(pastedA->Caption, "A");
    // The top left corner of the copied group, 100,100, moves to the mouse at 40,60. Both shapes
    // shift by -60,-40, so B goes from 150,200 to 90,160 and their distance is kept.
    EXPECT_EQ(pastedA->GetBoundsRect(), (TRect{40, 60, 140, 110}));
    EXPECT_EQ(pastedB->GetBoundsRect(), (TRect{90, 160, 130, 220}));
    EXPECT_EQ(pastedA->GetDiagram(), &G.Diagram);
    EXPECT_EQ(G.View.GetSelectionCount(), 2);
    EXPECT_TRUE(G.Diagram.GetModified());
    EXPECT_EQ(G.Page->GetUndoStack()->Strings(0), SPaste);
    EXPECT_TRUE(G.Warnings.isEmpty());
    // The source is untouched.
    EXPECT_EQ(F.Page->GetObjectCount(), 2);
    EXPECT_EQ(b->GetBoundsRect(), (TRect{150, 200, 190, 260}));
    // Pasting again gives new names again, at the new mouse position.
    PointAt({300, 20});
    G.View.PasteFromClipboard();
    ASSERT_EQ(G.Page->GetObjectCount(), 5);
    QStringList names = G.Names();
    names.removeDuplicates();
    // Five names remain after removing duplicates, so none of the pasted shapes shares a name with
    // another shape on the page.
    EXPECT_EQ(names.size(), 5);
    EXPECT_EQ(G.Page->GetObject(3)->GetBoundsRect(), (TRect{300, 20, 400, 70}));
    // Undo takes the paste away, redo brings it back.
    G.View.Undo();
    // Both shapes of the second paste go with one undo, from 5 to 3, so a paste is a single step.
    EXPECT_EQ(G.Page->GetObjectCount(), 3);
    G.View.Redo();
    EXPECT_EQ(G.Page->GetObjectCount(), 5);
}

TEST_F(DiagramClipboardTest, CutCopiesAndDeletes)
{
    F.AddShape({100, 100, 200, 150}, QStringLiteral("A"));
    F.View.SelectAll();
    F.View.CutToClipboard();
    EXPECT_EQ(F.Page->GetObjectCount(), 0);
    EXPECT_EQ(F.Page->GetUndoStack()->Strings(0), SDelete);
    PointAt({10, 10});
    G.View.PasteFromClipboard();
    // The source shape is already deleted, so the clipboard has to hold its data and not a
    // reference to it.
    EXPECT_EQ(G.Page->GetObjectCount(), 1);
}

TEST_F(DiagramClipboardTest, ShapesWithoutSchemaObjectsAreNotPastedAndWarned)
{
    TTestShape *kept = F.AddShape({100, 100, 200, 150}, QStringLiteral("kept"));
    TTestShape *orphan = F.AddShape({220, 100, 260, 150}, QStringLiteral("orphan"));
    // Marked before the copy, since the paste has only the copied stream to go by.
    orphan->Orphan = true;
    F.View.SelectObject(kept, false);
    F.View.SelectObject(orphan, true);
    F.View.CopyToClipboard();
    PointAt({0, 0});
    G.View.PasteFromClipboard();
    ASSERT_EQ(G.Page->GetObjectCount(), 1);
    EXPECT_EQ(qobject_cast<TTestShape *>(G.Page->GetObject(0))->Caption, "kept");
    EXPECT_EQ(G.Warnings, QStringList({SPasteMismatch}));
    EXPECT_EQ(G.View.GetSelectionCount(), 1);
    ASSERT_EQ(G.Page->GetUndoStack()->Count(), 1);
    // One record in the entry, for the kept shape; an undo must not meet the orphan that was
    // dropped.
    EXPECT_EQ(G.Page->GetUndoStack()->Objects(0)->Count(), 1);
    // Only orphans: nothing pasted, no undo entry, the warning; the orphan
    // that goes records nothing into the earlier entry either.
    F.View.ClearSelection();
    F.View.SelectObject(orphan, false);
    F.View.CopyToClipboard();
    G.View.PasteFromClipboard();
    EXPECT_EQ(G.Page->GetObjectCount(), 1);
    EXPECT_EQ(G.Page->GetUndoStack()->Count(), 1);
    EXPECT_EQ(G.Page->GetUndoStack()->Objects(0)->Count(), 1);
    // The list grows over the test: one warning from the first paste and one from this one.
    EXPECT_EQ(G.Warnings.size(), 2);
}

TEST_F(DiagramClipboardTest, DataOfAnotherRootClassIsRefusedAndChangesNothing)
{
    G.AddShape({0, 0, 40, 40});
    const QString before = State();
    // A whole diagram document is not a selection, even with shapes inside.
    TDiagram document;
    TDiagramPage *page = document.AddPage(QStringLiteral("default"));
    auto *shape = new TTestShape(&document);
    shape->SetName(QStringLiteral("obj1"));
    shape->SetPage(page);
    QByteArray data;
    {
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        TWriter writer(&buffer);
        writer.WriteRootComponent(&document);
        // Flushed while the buffer is still open, so that the byte array holds the complete stream
        // before it goes to the clipboard.
        writer.FlushBuffer();
    }
    PutOnClipboard(data);
    // CanPaste goes by the presence of the format and does not read the content, so the refusal
    // only comes with the paste.
    EXPECT_TRUE(G.View.CanPaste());
    try {
        G.View.PasteFromClipboard();
        // Reached only if no exception came. The try block stands in place of EXPECT_THROW because
        // the message is checked too.
        ADD_FAILURE() << "pasted a document that is not a selection";
    } catch (const EReadError &error) {
        EXPECT_EQ(error.Message(), SNotADiagramSelection);
    }
    EXPECT_EQ(State(), before);
}

TEST_F(DiagramClipboardTest, DamagedOrForeignStreamsRaiseAReadError)
{
    TTestShape *a = F.AddShape({100, 100, 200, 150}, QStringLiteral("A long enough caption"));
    F.View.SelectObject(a, false);
    F.View.CopyToClipboard();
    const QByteArray good = Copied();
    G.AddShape({0, 0, 40, 40});
    const QString before = State();
    QList<QByteArray> bad;
    // Empty data, a cut within the four-byte signature, cuts further in, and a stream short of
    // only its last byte.
    for (int cut : {0, 3, 10, int(good.size()) / 2, int(good.size()) - 1})
        bad.append(good.left(cut));
    // A caption whose length byte promises more than the stream holds.
    QByteArray overlong = good;
    const int at = overlong.indexOf("A long enough caption");
    ASSERT_GT(at, 0);
    // The text is preceded by its length, 21 here. With 250 the reader would have to go beyond the
    // end of the stream; the assertion above keeps the index from being negative.
    overlong[at - 1] = char(250);
    bad.append(overlong);
    // A child of a class that is no page and no shape.
    const int shapeClass = good.indexOf("\x0aTTestShape");
    ASSERT_GT(shapeClass, 0);
    // Class names carry their length in front as well: 0x0a for the ten letters of TTestShape, so
    // 11 bytes are replaced by the 9 of TDiagram. The rest of the stream keeps its form.
    bad.append(good.left(shapeClass) + QByteArray("\x08TDiagram") + good.mid(shapeClass + 11));
    for (const QByteArray &data : std::as_const(bad)) {
        PutOnClipboard(data);
        EXPECT_THROW(G.View.PasteFromClipboard(), EReadError) << data.size();
        // A failed paste leaves nothing behind, so the one state taken at the start serves for the
        // whole list.
        EXPECT_EQ(State(), before);
    }
}
