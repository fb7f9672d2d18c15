// The navigation history of an editor list: the objects opened, newest last,
// with the current position.
#include "ui/editors/editorlist.h"

#include <algorithm>

THistoryItem::THistoryItem(TCollection *Collection) : TCollectionItem(Collection) {}

THistoryItem::~THistoryItem() = default;

THistoryItem *TDovEditorList::GetHistoryItem(int Index) const
{
    // The cast holds because the collection was constructed with THistoryItem's meta-object as its
    // item class.
    return static_cast<THistoryItem *>(FHistory->Items(Index));
}

void TDovEditorList::AddHistory(const QString &Caption, QObject *AObject, int ItemId, int Kind,
                                const TDovEditorFormClass *FormClass)
{
    // Going somewhere new from an earlier entry forgets the later ones.
    while (FHistory->Count() > FHistoryIndex + 1)
        FHistory->Delete(FHistory->Count() - 1);
    // The tail is cut by now, so the last entry is the current one; reopening its object adds no
    // duplicate.
    if (FHistory->Count() > 0 && GetHistoryItem(FHistory->Count() - 1)->Obj == AObject)
        return;
    auto *item = static_cast<THistoryItem *>(FHistory->Add());
    item->Caption = Caption;
    item->Obj = AObject;
    item->ItemId = ItemId;
    item->Kind = Kind;
    item->FormClass = FormClass;
    while (FHistory->Count() > MaxHistory)
        FHistory->Delete(0);
    // Read after trimming: the 21st entry is added at index 20, and dropping entry 0 moves it to
    // 19.
    FHistoryIndex = item->Index();
}

void TDovEditorList::DeleteHistory(int Index)
{
    FHistory->Delete(Index);
    // Deleting the only entry leaves -1, from which AddHistory starts again at 0.
    if (FHistoryIndex >= FHistory->Count())
        FHistoryIndex = FHistory->Count() - 1;
}

THistoryItem *TDovEditorList::GoToHistory(int Index)
{
    // With 5 entries, 9 becomes 4 and -2 becomes 0. The inner max keeps the upper bound from
    // falling below 0 when the history is empty.
    FHistoryIndex = std::clamp(Index, 0, std::max(FHistory->Count() - 1, 0));
    return FHistory->Count() > 0 ? GetHistoryItem(FHistoryIndex) : nullptr;
}

bool TDovEditorList::CanGoHistory(bool Back) const
{
    return Back ? FHistoryIndex > 0 : FHistoryIndex < FHistory->Count() - 1;
}
