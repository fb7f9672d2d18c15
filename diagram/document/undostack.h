// The undo stack of a diagram page: each entry is one user action with its
// caption and the snapshots of the shapes it inserted, changed or deleted.
// Undoing and redoing an entry swaps, re-creates or frees shapes from those
// snapshots.
#pragma once

#include "diagram/document/export.h"

#include <QString>
#include <memory>
#include <vector>

class TComponent;
class TDiagramObject;
class TDiagramPage;

// Undo captions.
ORVANE_DIAGRAM_DOCUMENT_EXPORT extern const QString SMoveResize;
ORVANE_DIAGRAM_DOCUMENT_EXPORT extern const QString SDelete;
ORVANE_DIAGRAM_DOCUMENT_EXPORT extern const QString SAlign;
ORVANE_DIAGRAM_DOCUMENT_EXPORT extern const QString SExpand;
ORVANE_DIAGRAM_DOCUMENT_EXPORT extern const QString SCollapse;
ORVANE_DIAGRAM_DOCUMENT_EXPORT extern const QString SPaste;
ORVANE_DIAGRAM_DOCUMENT_EXPORT extern const QString SColorChanged;
ORVANE_DIAGRAM_DOCUMENT_EXPORT extern const QString SBorderColorChanged;
ORVANE_DIAGRAM_DOCUMENT_EXPORT extern const QString SFontChanged;
ORVANE_DIAGRAM_DOCUMENT_EXPORT extern const QString STextAlignmentChanged;

enum TUndoKind { ukInsert = 0, ukModify = 1, ukDelete = 2 };

// A new shape of Shape's class owned by Owner (or by none) that copied
// Shape; raises the class-not-found error for an unregistered class.
ORVANE_DIAGRAM_DOCUMENT_EXPORT TDiagramObject *CopyShape(TDiagramObject *Shape, TComponent *Owner);

// One snapshot: an ownerless copy of a shape that remembers its page.
class ORVANE_DIAGRAM_DOCUMENT_EXPORT TUndoObject
{
public:
    TUndoObject(TDiagramObject *Shape, TUndoKind Kind);
    ~TUndoObject();
    TUndoObject(const TUndoObject &) = delete;
    TUndoObject &operator=(const TUndoObject &) = delete;

    TDiagramObject *GetShape() const { return FShape.get(); }
    TUndoKind GetKind() const { return FKind; }
    // Undoes (Direction False) or redoes (True) what the snapshot recorded.
    void Apply(bool Direction);

private:
    TDiagramObject *LiveShape() const;
    void Recreate() const;

    std::unique_ptr<TDiagramObject> FShape;
    TUndoKind FKind;
};

// One entry: its snapshots in recording order.
class ORVANE_DIAGRAM_DOCUMENT_EXPORT TUndoList
{
public:
    void AddSnapshot(TDiagramObject *Shape, TUndoKind Kind);
    int Count() const { return int(FItems.size()); }
    const TUndoObject *Items(int Index) const { return FItems.at(size_t(Index)).get(); }
    bool GetReverted() const { return FReverted; }
    // Applies every snapshot in the direction of the Reverted flag, then inverts it.
    void Revert();

private:
    std::vector<std::unique_ptr<TUndoObject>> FItems;
    bool FReverted = false;
};

class ORVANE_DIAGRAM_DOCUMENT_EXPORT TUndoStack
{
public:
    // The most entries kept below a new one.
    static constexpr int MaxEntries = 100;

    explicit TUndoStack(TDiagramPage *Page);
    ~TUndoStack();
    TUndoStack(const TUndoStack &) = delete;
    TUndoStack &operator=(const TUndoStack &) = delete;

    // Drops what could be redone and the oldest entries beyond the limit,
    // then appends an empty entry; nothing while locked.
    void BeginAction(const QString &Caption);
    // The entry snapshots go to; none while an undo or redo runs or while
    // suspended.
    TUndoList *GetCurrentAction() const;
    // While suspended, shapes that free themselves (a paste's shapes without
    // schema objects, lines that lost a table after an undo) record nothing
    // into an entry that is not theirs.
    void SetSuspended(bool Value) { FSuspended = Value; }
    bool GetSuspended() const { return FSuspended; }
    void Undo();
    void Redo();
    int GetUndoCount() const { return std::max(0, FCurrent + 1); }
    int GetRedoCount() const { return std::max(0, Count() - FCurrent - 1); }
    void Clear();
    void Delete(int Index);

    int Count() const { return int(FEntries.size()); }
    const QString &Strings(int Index) const { return FEntries.at(size_t(Index)).first; }
    TUndoList *Objects(int Index) const { return FEntries.at(size_t(Index)).second.get(); }
    int GetCurrent() const { return FCurrent; }
    bool GetBusy() const { return FBusy; }
    bool GetLocked() const { return FLocked; }
    void SetLocked(bool Value) { FLocked = Value; }
    TDiagramPage *GetPage() const { return FPage; }

private:
    void RevertAt(int Index);

    std::vector<std::pair<QString, std::unique_ptr<TUndoList>>> FEntries;
    int FCurrent = -1;
    bool FBusy = false;
    bool FLocked = false;
    bool FSuspended = false;
    TDiagramPage *FPage;
};
