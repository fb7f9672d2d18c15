/*
 * Holds a diagram document: its pages, a sorted list of named stored components, and the link
 * between the pages' shapes and a schema document. BeginUpdate unlinks the shapes; the outermost
 * EndUpdate links them again, lays out the pages and repaints, and loading a file or adding a page
 * runs inside such a bracket. Loaded rebuilds the stored list after reading and sets
 * FLinkAfterRead, so that the next linking outside an update reports shapes that drop out.
 * Notification keeps FDocument and the stored list free of destroyed components.
 */
#include "diagram/document/diagram.h"

#include "diagram/document/diagramobject.h"
#include "diagram/document/diagrampage.h"
#include "diagram/document/diagramview.h"
#include "diagram/document/droppedshapes.h"
#include "diagram/document/undostack.h"
#include "rtl/objects/classregistry.h"
#include "rtl/objects/scopeexit.h"
#include "rtl/streams/fileio.h"
#include "rtl/streams/filer.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "schema/versions/versionhistory.h"

#include <charconv>
#include <iterator>
#include <optional>

const QString TDiagram::StoredDocumentName = QStringLiteral("StoredDocument");
const QString TDiagram::VersionHistoryName = QStringLiteral("VersionHistory");

namespace {

// Diagram documents and their pages, and the version histories they hold,
// are read from streams.
const bool Registered = [] {
    RegisterClass<TDiagram>();
    RegisterClass<TDiagramPage>();
    RegisterVersionHistoryClasses();
    return true;
}();

} // namespace

TDiagram::TDiagram(TComponent *AOwner) : TComponent(AOwner)
{
    Clear();
}

TDiagram::~TDiagram()
{
    Destroying();
    // The schema document may outlive this object, so it must stop notifying it.
    if (FDocument)
        FDocument->RemoveFreeNotification(this);
    FDocument = nullptr;
    FreeOwnedComponents();
}

// Takes the last component and reads the count anew each round, since destroying one component may
// take others with it.
void TDiagram::FreeOwnedComponents()
{
    // Every page goes: its shapes need not tidy up the page they leave (a
    // table box freeing its lines would look at every shape of the page).
    for (TDiagramPage *page : std::as_const(FPages))
        page->SetComponentState(csDestroying);
    // Each goes while still owned: pages and shapes leave the document's
    // lists and the view as they are destroyed.
    while (ComponentCount() > 0)
        delete Components(ComponentCount() - 1);
}

void TDiagram::Clear()
{
    // The view lets go of its page before the pages are destroyed.
    if (FControl)
        FControl->SetPage(nullptr);
    FreeOwnedComponents();
    FStoredComponents.clear();
    // A check still pending from an earlier read would concern shapes that are gone.
    FLinkAfterRead = false;
}

int TDiagram::IndexOfPage(const TDiagramPage *Page) const
{
    return int(FPages.indexOf(const_cast<TDiagramPage *>(Page)));
}

TDiagramPage *TDiagram::AddPage(const QString &PageName)
{
    BeginUpdate();
    // Ends the update on every way out, an exception included, so the count stays balanced.
    const TScopeExit endUpdate([this] { EndUpdate(); });
    auto *page = new TDiagramPage(this);
    page->SetPageName(PageName);
    return page;
}

bool TDiagram::DeletePage(TDiagramPage *Page)
{
    if (!Page)
        return false;
    // Whether the page is shown, and its index, must be read before the page is deleted.
    const bool shown = FControl && FControl->GetPage() == Page;
    int index = IndexOfPage(Page);
    delete Page;
    // The page that moves up takes the place of the deleted one, or the new last page does:
    // deleting index 2 of three pages gives 1. With no page left the index is 0, which the test
    // below rejects.
    index = std::clamp(index, 0, std::max(0, PageCount() - 1));
    if (shown && index < PageCount())
        FControl->SetPage(FPages.at(index));
    return true;
}

void TDiagram::MovePage(int CurIndex, int NewIndex)
{
    FPages.move(CurIndex, NewIndex);
}

QString TDiagram::GetUniqueName(const QString &Prefix)
{
    // The number is written straight after the prefix: one string made a
    // try, for a page of every table of a large schema names tens of
    // thousands of shapes.
    QString name;
    do {
        char digits[12];
        // FCounter runs on between calls, so names already tried are not searched again: with the
        // counter at 7 and Table7 taken, the result is Table8. to_chars writes no terminating
        // zero, so the length comes from its end pointer.
        const char *end = std::to_chars(std::begin(digits), std::end(digits), FCounter++).ptr;
        name = Prefix;
        name.append(QLatin1StringView(digits, end - digits));
    } while (FindComponent(name));
    return name;
}

// Returns the position of the match, or else the place where the name has to be inserted to keep
// the list sorted. For B in the list A, C the search ends with low at 1, between the two.
int TDiagram::StoredIndex(const QString &Name, bool *Found) const
{
    // Binary search of the sorted list, names compared without regard to case.
    int low = 0;
    int high = int(FStoredComponents.size()) - 1;
    while (low <= high) {
        const int mid = (low + high) / 2;
        const int c = CompareText(FStoredComponents.at(mid).first, Name);
        if (c == 0) {
            if (Found)
                *Found = true;
            return mid;
        }
        if (c < 0)
            low = mid + 1;
        else
            high = mid - 1;
    }
    if (Found)
        *Found = false;
    return low;
}

// Looks the name up and, when a class is given, creates the missing component with this document
// as owner. Without a class a missing name gives null.
TComponent *TDiagram::GetStoredComponent(const QString &Name, const QMetaObject *ComponentClass)
{
    bool found = false;
    const int index = StoredIndex(Name, &found);
    if (found)
        return FStoredComponents.at(index).second;
    if (!ComponentClass)
        return nullptr;
    const QString className = QString::fromLatin1(ComponentClass->className());
    TComponent *component = CreateComponent(className, this);
    if (!component)
        throw EClassNotFound(QStringLiteral("Class %1 not found").arg(className));
    component->SetName(Name);
    // The failed search already gave the sorted position, so no second search is needed.
    FStoredComponents.insert(index, {Name, component});
    return component;
}

void TDiagram::SetStoredComponent(const QString &Name, TComponent *Component)
{
    if (!Component) {
        RemoveStoredComponent(Name);
        return;
    }
    // A component with another owner is copied into one of the document's own, created with the
    // same class if the name is new; the caller's object stays where it is.
    if (Component->Owner() != this) {
        GetStoredComponent(Name, Component->metaObject())->Assign(Component);
        return;
    }
    TComponent *old = GetStoredComponent(Name);
    if (old == Component)
        return;
    // Taken off the list before it is destroyed, so the list never holds a dangling pointer.
    if (old) {
        Unlist(Name);
        delete old;
    }
    // A component already listed under another name is being renamed, and its old entry must go or
    // it would be listed twice. The loop ends right after Unlist because the list it walks has
    // changed.
    for (const auto &[name, component] : std::as_const(FStoredComponents))
        if (component == Component) {
            Unlist(name);
            break;
        }
    // The owner keeps names unique, so the name is free in the list now.
    Component->SetName(Name);
    FStoredComponents.insert(StoredIndex(Name), {Name, Component});
}

void TDiagram::RemoveStoredComponent(const QString &Name)
{
    if (TComponent *component = GetStoredComponent(Name)) {
        Unlist(Name);
        delete component;
    }
}

void TDiagram::Unlist(const QString &Name)
{
    bool found = false;
    const int index = StoredIndex(Name, &found);
    if (found)
        FStoredComponents.removeAt(index);
}

QStringList TDiagram::StoredComponentNames() const
{
    QStringList names;
    for (const auto &entry : FStoredComponents)
        names.append(entry.first);
    return names;
}

TSchemaVersionHistory *TDiagram::VersionHistory(bool Create)
{
    // The cast also gives null when a component of another class is stored under this name.
    return qobject_cast<TSchemaVersionHistory *>(GetStoredComponent(
        VersionHistoryName, Create ? &TSchemaVersionHistory::staticMetaObject : nullptr));
}

void TDiagram::SetDocument(TComponent *Value)
{
    if (Value == FDocument)
        return;
    // The shapes unlink while FDocument still points to the old document, and link again once the
    // new one is in place.
    LinkObjects(false);
    if (FDocument)
        FDocument->RemoveFreeNotification(this);
    FDocument = Value;
    if (FDocument)
        FDocument->FreeNotification(this);
    LinkObjects(true);
}

void TDiagram::LinkObjects(bool Value)
{
    // True for the first linking after a read that happens outside any update. The flag is cleared
    // at once, so later walks do not report.
    const bool afterRead = Value && FLinkAfterRead && !IsUpdating();
    if (afterRead)
        FLinkAfterRead = false;
    QStringList leftOut;
    for (TDiagramPage *page : std::as_const(FPages)) {
        std::optional<TPageShapesWatch> watch;
        // The watch has to exist before the shapes are linked, since linking is what makes some of
        // them disappear.
        if (afterRead)
            watch.emplace(page);
        // A shape may free itself: go on with the one below it.
        for (int i = page->GetObjectCount() - 1; i >= 0;
             i = std::min(i - 1, page->GetObjectCount() - 1))
            page->GetObject(i)->LinkToSchema(Value);
        if (const QString text = watch ? watch->LeftOut() : QString(); !text.isEmpty())
            leftOut.append(text);
    }
    if (leftOut.isEmpty())
        return;
    // Losing shapes makes the document differ from what was read, so it counts as modified.
    SetModified(true);
    // The shapes are gone already, whatever the handler answers.
    for (const QString &text : std::as_const(leftOut)) {
        bool handled = false;
        // No stream is being read at this point, so the handler gets a null reader.
        ReaderError(nullptr, text, handled);
    }
}

void TDiagram::SchemaItemChanged(TPersistent *Item)
{
    // Without a view, the shapes are not told about single schema changes.
    if (!FControl)
        return;
    for (TDiagramPage *page : std::as_const(FPages))
        if (TDiagramObject *object = page->FindItemObject(Item))
            object->ItemChanged(Item);
}

void TDiagram::BeginUpdate()
{
    // Only the outermost call does the work; nested ones just count.
    if (++FUpdateCount != 1)
        return;
    LinkObjects(false);
    if (FControl)
        FControl->BeginUpdate();
}

void TDiagram::EndUpdate()
{
    // A call without a matching BeginUpdate is ignored. The count is back at zero before
    // LinkObjects runs, which lets the check after a read take place.
    if (FUpdateCount == 0 || --FUpdateCount != 0)
        return;
    LinkObjects(true);
    UpdateLayout();
    if (FControl) {
        FControl->EndUpdate();
        FControl->Repaint();
    }
}

bool TDiagram::IsUpdating() const
{
    // Loading and destruction count as updates even when no BeginUpdate is open.
    return FUpdateCount > 0 || IsLoading() || IsDestroying();
}

void TDiagram::SetModified(bool Value)
{
    FModified = Value;
    if (Value && FControl)
        FControl->DiagramChanged();
}

void TDiagram::Refresh()
{
    if (FControl)
        FControl->ClearSelection();
    LinkObjects(true);
    if (FControl) {
        ClearUndo();
        FControl->Repaint();
    }
}

void TDiagram::ClearUndo()
{
    for (TDiagramPage *page : std::as_const(FPages))
        page->GetUndoStack()->Clear();
}

void TDiagram::UpdateLayout()
{
    for (TDiagramPage *page : std::as_const(FPages))
        page->UpdateLayout(nullptr);
}

void TDiagram::SetStreamVersion(int Value)
{
    // The version is accepted only from a stream; FVersionRead tells Loaded that one was there.
    if (!IsLoading())
        return;
    FStreamVersion = Value;
    FVersionRead = true;
}

void TDiagram::SaveToFile(const QString &FileName)
{
    SaveFileWhole(FileName, [this](QIODevice *Stream) { WriteComponentResource(Stream, this); });
}

void TDiagram::LoadFromFile(const QString &FileName)
{
    // Loaded runs inside this bracket, so the EndUpdate at the end does the linking that reports
    // lost shapes.
    BeginUpdate();
    const TScopeExit endUpdate([this] { EndUpdate(); });
    Clear();
    ReadFromFile(FileName);
}

void TDiagram::ReadFromFile(const QString &FileName)
{
    ReadComponentFile(FileName, this,
                      [this](TReader *Reader, const QString &Message, bool &Handled) {
                          ReaderError(Reader, Message, Handled);
                      });
}

void TDiagram::ReaderError(TReader *Reader, const QString &Message, bool &Handled)
{
    Handled = false;
    if (OnReadError)
        OnReadError(Reader, Message, Handled);
}

void TDiagram::Loaded()
{
    TComponent::Loaded();
    // A stream that carries no version counts as version 1. The flag is then reset for the next
    // read.
    if (!FVersionRead)
        FStreamVersion = 1;
    FVersionRead = false;
    FStoredComponents.clear();
    // The list itself is not read from the stream: it is rebuilt from the owned components that
    // have a name and are neither pages nor shapes. StoredIndex gives each its sorted place.
    for (int i = 0; i < ComponentCount(); ++i) {
        TComponent *component = Components(i);
        if (component->GetName().isEmpty() || qobject_cast<TDiagramPage *>(component) ||
            qobject_cast<TDiagramObject *>(component))
            continue;
        FStoredComponents.insert(StoredIndex(component->GetName()),
                                 {component->GetName(), component});
    }
    // The current schema document takes over the stored copy's content before the shapes are
    // linked to it.
    if (FDocumentStored && FDocument)
        FDocument->Assign(GetStoredComponent(StoredDocumentName));
    LinkObjects(true);
    // The shapes, still loading, are attached by the next walk.
    FLinkAfterRead = true;
}

void TDiagram::GetChildren(const std::function<void(TComponent *)> &Proc, TComponent *)
{
    for (TDiagramPage *page : std::as_const(FPages))
        Proc(page);
    // Writing first brings the stored copy of the schema document up to date, or removes it when
    // it is not to be stored. This changes the list, so it has to come before the loop over it.
    if (FDocumentStored)
        SetStoredComponent(StoredDocumentName, FDocument);
    else
        RemoveStoredComponent(StoredDocumentName);
    for (const auto &entry : std::as_const(FStoredComponents))
        if (entry.second)
            Proc(entry.second);
}

void TDiagram::Notification(TComponent *AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove)
        return;
    if (AComponent == FDocument)
        FDocument = nullptr;
    // A component is listed at most once, so the search ends at the first match, before the
    // shifted indexes matter.
    for (int i = 0; i < FStoredComponents.size(); ++i)
        if (FStoredComponents.at(i).second == AComponent) {
            FStoredComponents.removeAt(i);
            break;
        }
}
