// TDiagram: the diagram document. It is the root of the .dsd component
// stream and owns its pages, every shape drawn on them and the components
// stored with it by name (the schema's version history "VersionHistory", the
// copy of the schema "StoredDocument"). It is bound to the schema document it
// shows and to at most one view.
#pragma once

#include "diagram/document/export.h"
#include "diagram/document/font.h"

#include "rtl/objects/component.h"
#include "rtl/streams/filer.h"

#include <QList>
#include <QString>
#include <utility>

class IDiagramView;
class TDiagramPage;
class TSchemaVersionHistory;

class ORVANE_DIAGRAM_DOCUMENT_EXPORT TDiagram : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(int Counter READ GetCounter WRITE SetCounter)
    Q_PROPERTY(TFont *Font READ GetFont WRITE SetFont)
    Q_PROPERTY(bool DocumentStored READ GetDocumentStored WRITE SetDocumentStored)
    Q_PROPERTY(int StreamVersion READ GetStreamVersion WRITE SetStreamVersion)
    Q_PROPERTY(QString LastEditedPages READ GetLastEditedPages WRITE SetLastEditedPages)
    Q_CLASSINFO("default:DocumentStored", "True")
public:
    // Component names of the stored components the document knows.
    static const QString StoredDocumentName;
    static const QString VersionHistoryName;
    // The format version that every save writes.
    static constexpr int CurrentStreamVersion = 2;

    Q_INVOKABLE explicit TDiagram(TComponent *AOwner = nullptr);
    ~TDiagram() override;

    // The view shows no page; every page, shape and stored component is
    // freed. The bound document and the name counter stay.
    void Clear();

    // Pages, in page order.
    int PageCount() const { return int(FPages.size()); }
    TDiagramPage *Pages(int Index) const { return FPages.at(Index); }
    int IndexOfPage(const TDiagramPage *Page) const;
    // A new last page with that title, made inside a batch update.
    TDiagramPage *AddPage(const QString &PageName);
    // Frees the page; when it was shown, the view shows the page now at its
    // index, or the new last page. False for no page.
    bool DeletePage(TDiagramPage *Page);
    void MovePage(int CurIndex, int NewIndex);

    // Prefix and the counter's value, counting up until no component of the
    // document has that name.
    QString GetUniqueName(const QString &Prefix);
    int GetCounter() const { return FCounter; }
    void SetCounter(int Value) { FCounter = Value; }

    // The component stored under Name; when there is none and a class is
    // given, a new one of that class owned by the document.
    TComponent *GetStoredComponent(const QString &Name,
                                   const QMetaObject *ComponentClass = nullptr);
    // Stores a component of the document under Name (freeing the one stored
    // there before), or a copy of a component owned elsewhere; none removes.
    void SetStoredComponent(const QString &Name, TComponent *Component);
    void RemoveStoredComponent(const QString &Name);
    // The names of the stored components, in their (case-insensitive) order.
    QStringList StoredComponentNames() const;
    // The stored version history; created when there is none and Create is set.
    TSchemaVersionHistory *VersionHistory(bool Create = true);

    TComponent *GetDocument() const { return FDocument; }
    // Binds the schema document: the shapes let go of the old one's objects
    // and look up the new one's. The binding is dropped when it is freed.
    void SetDocument(TComponent *Value);
    IDiagramView *GetControl() const { return FControl; }
    // Set by the view when it is bound to the document.
    void SetControl(IDiagramView *Value) { FControl = Value; }
    // Every shape, page by page and top shape first, attaches to (True) or
    // detaches from the schema. The first attachment outside a batch update
    // after a file is read reports the shapes it left out (boxes of tables
    // and lines of relationships the schema does not have) to OnReadError,
    // one message a page, and marks the document modified.
    void LinkObjects(bool Value);
    // With a view bound, tells the shape of each page that shows the item.
    void SchemaItemChanged(TPersistent *Item);

    // Batch updates: shapes are detached from the schema while one runs and
    // attached and laid out again when the outermost ends.
    void BeginUpdate();
    void EndUpdate();
    // In a batch update, loading or being destroyed.
    bool IsUpdating() const;

    bool GetModified() const { return FModified; }
    // Setting True always tells the view.
    void SetModified(bool Value);
    // Clears the view's selection, attaches every shape and, with a view,
    // clears the undo stacks and repaints.
    void Refresh();
    // Clears the undo stack of every page.
    void ClearUndo();
    // Lays out the shapes of every page.
    void UpdateLayout();
    // How many layouts of its pages the document has run.
    quint64 LayoutPasses() const { return FLayoutPasses; }

    TFont *GetFont() { return &FFont; }
    void SetFont(TFont *Value) { FFont.Assign(Value); }
    // Whether the file carries the schema: saving writes a fresh copy of the
    // bound document as "StoredDocument", loading gives it to the document.
    bool GetDocumentStored() const { return FDocumentStored; }
    void SetDocumentStored(bool Value) { FDocumentStored = Value; }
    // Always the current version, so that every save writes it.
    int GetStreamVersion() const { return CurrentStreamVersion; }
    // Taken only while the document is read.
    void SetStreamVersion(int Value);
    // The version of the file last read (1 for a file without one), or of a new document.
    int StreamVersion() const { return FStreamVersion; }
    const QString &GetLastEditedPages() const { return FLastEditedPages; }
    void SetLastEditedPages(const QString &Value) { FLastEditedPages = Value; }

    // Writes the document as a .dsd file; the file is replaced only once all
    // is written.
    void SaveToFile(const QString &FileName);
    // Clears the document and reads the file, inside a batch update.
    void LoadFromFile(const QString &FileName);
    // Reads a .dsd file (resource header required) into the document.
    void ReadFromFile(const QString &FileName);
    // Offers a read error to OnReadError; unhandled, it stops the read.
    void ReaderError(TReader *Reader, const QString &Message, bool &Handled);

    // Asked for every error while a file is read into the document.
    TReaderError OnReadError;

    void Loaded() override;
    void GetChildren(const std::function<void(TComponent *)> &Proc, TComponent *Root) override;

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    friend class TDiagramPage;
    void FreeOwnedComponents();
    int StoredIndex(const QString &Name, bool *Found = nullptr) const;
    void Unlist(const QString &Name);

    TFont FFont;
    int FCounter = 0;
    QList<TDiagramPage *> FPages;
    TComponent *FDocument = nullptr;
    IDiagramView *FControl = nullptr;
    bool FModified = false;
    int FUpdateCount = 0;
    // The layouts of the pages so far: each layout numbers itself from it.
    quint64 FLayoutPasses = 0;
    bool FDocumentStored = true;
    QList<std::pair<QString, TComponent *>> FStoredComponents; // sorted by name, case ignored
    int FStreamVersion = CurrentStreamVersion;
    bool FVersionRead = false;
    // A file was read and its shapes have not yet been attached.
    bool FLinkAfterRead = false;
    QString FLastEditedPages;
};
