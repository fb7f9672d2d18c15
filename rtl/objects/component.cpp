/*
 * Keeps a tree of components in which an owner deletes what it owns and finds its named components
 * through an index. Insert and Remove change the list, the index and the back pointer together;
 * SetName moves the index entry when a name changes. Free notifications are links held on both
 * sides, so whichever end dies first tells the other and clears its link. Destruction runs in a
 * fixed order: mark the subtree, tell the linked components, delete the owned ones, then leave the
 * owner.
 */
#include "rtl/objects/component.h"

#include "rtl/text/exceptions.h"

namespace {

bool IsValidIdent(const QString &s)
{
    // ASCII letters, digits and underscore only, with no leading digit: "Page1" passes, "1Page"
    // and "" do not.
    if (s.isEmpty())
        return false;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
        const bool digit = c >= u'0' && c <= u'9';
        if (!(letter || (i > 0 && digit)))
            return false;
    }
    return true;
}

} // namespace

TComponent::TComponent(TComponent *AOwner)
{
    // The component joins still unnamed, so no name is checked here and the index gets its entry
    // only from a later SetName.
    if (AOwner)
        AOwner->InsertComponent(this);
}

TComponent::~TComponent()
{
    // Marks the whole subtree first, so that whoever is notified below already finds IsDestroying
    // true.
    Destroying();
    // Tell everyone who asked, while this object is still whole.
    while (!FFreeNotifies.IsEmpty()) {
        // Taken out before the call, and the loop tests the set afresh each time, so a
        // Notification may itself drop links.
        TComponent *other = FFreeNotifies.TakeLast();
        other->Notification(this, TOperation::opRemove);
        other->FFreeNotifies.Remove(this);
    }
    DestroyComponents();
    if (FOwner)
        FOwner->ComponentFreed(this);
}

void TComponent::Destroying()
{
    // A subtree marked through its owner is not walked again when each component's own destructor
    // gets here.
    if (FComponentState.testFlag(csDestroying))
        return;
    FComponentState |= csDestroying;
    for (TComponent *c : std::as_const(FComponents))
        c->Destroying();
}

void TComponent::SetName(const QString &NewName)
{
    if (FName == NewName)
        return;
    // An empty name is allowed: it makes the component unnamed and takes it out of the owner's
    // index.
    if (!NewName.isEmpty() && !IsValidIdent(NewName))
        throw EComponentError(QStringLiteral("'%1' is not a valid component name").arg(NewName));
    if (FOwner)
        FOwner->ValidateRename(this, FName, NewName);
    else
        ValidateRename(nullptr, FName, NewName);
    if (FOwner) {
        // The old key goes before the new one comes: renaming "Box" to "BOX" gives the same key
        // twice, and the other order would delete the fresh entry.
        if (!FName.isEmpty())
            FOwner->FNameIndex.remove(NameKey(FName));
        if (!NewName.isEmpty())
            FOwner->FNameIndex.insert(NameKey(NewName), this);
    }
    FName = NewName;
    setObjectName(NewName);
}

void TComponent::ValidateRename(TComponent *AComponent, const QString &CurName,
                                const QString &NewName)
{
    // A change of case alone skips the search, and a null component, as SetName passes without an
    // owner, checks nothing.
    if (AComponent && !NewName.isEmpty() && CurName.compare(NewName, Qt::CaseInsensitive) != 0) {
        TComponent *existing = FindComponent(NewName);
        if (existing && existing != AComponent)
            throw EComponentError(
                QStringLiteral("A component named %1 already exists").arg(NewName));
    }
}

int TComponent::ComponentIndex() const
{
    return FOwner ? int(FOwner->FComponents.indexOf(const_cast<TComponent *>(this))) : -1;
}

TComponent *TComponent::FindComponent(const QString &AName) const
{
    return AName.isEmpty() ? nullptr : FNameIndex.value(NameKey(AName));
}

void TComponent::InsertComponent(TComponent *AComponent)
{
    // The empty current name makes ValidateRename treat the name as new here; it throws before
    // anything has been changed.
    if (!AComponent->FName.isEmpty())
        ValidateRename(AComponent, QString(), AComponent->FName);
    Insert(AComponent);
    // Only the owner is told of an insert: no owned component acts on one, and
    // telling each of them makes filling a large owner quadratic.
    Notification(AComponent, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent *AComponent)
{
    // Everyone is told before Remove, while the component still has its owner and its place in the
    // list.
    Notification(AComponent, TOperation::opRemove);
    for (TComponent *c : std::as_const(FComponents))
        if (c != AComponent)
            c->Notification(AComponent, TOperation::opRemove);
    Remove(AComponent);
}

void TComponent::ComponentFreed(TComponent *AComponent)
{
    // Those that hold on to the component asked to be told of its end and
    // have been; telling every other owned one as well would make freeing
    // the components of a large owner one by one quadratic.
    Notification(AComponent, TOperation::opRemove);
    Remove(AComponent);
}

void TComponent::Insert(TComponent *AComponent)
{
    FComponents.append(AComponent);
    if (!AComponent->FName.isEmpty())
        FNameIndex.insert(NameKey(AComponent->FName), AComponent);
    AComponent->FOwner = this;
}

void TComponent::Remove(TComponent *AComponent)
{
    AComponent->FOwner = nullptr;
    // Components mostly go in the reverse order they came: search from the end.
    if (const qsizetype index = FComponents.lastIndexOf(AComponent); index >= 0)
        FComponents.removeAt(index);
    if (!AComponent->FName.isEmpty())
        FNameIndex.remove(NameKey(AComponent->FName));
}

void TComponent::DestroyComponents()
{
    while (!FComponents.isEmpty()) {
        TComponent *c = FComponents.last();
        // Detached before the delete, the component finds no owner in its destructor and does not
        // call ComponentFreed on an owner that is itself going away.
        Remove(c);
        delete c;
    }
}

void TComponent::SetComponentState(TComponentStateFlag Flag, bool On)
{
    FComponentState.setFlag(Flag, On);
}

void TComponent::FreeNotification(TComponent *AComponent)
{
    if (!AComponent || AComponent == this)
        return;
    // Both sides record the link, so the watcher's own end also removes it from the watched
    // component's set.
    FFreeNotifies.Add(AComponent);
    AComponent->FFreeNotifies.Add(this);
}

void TComponent::RemoveFreeNotification(TComponent *AComponent)
{
    RemoveNotification(AComponent);
    AComponent->RemoveNotification(this);
}

void TComponent::RemoveNotification(TComponent *AComponent)
{
    FFreeNotifies.Remove(AComponent);
}

void TComponent::Notification(TComponent *, TOperation) {}

void TComponent::Loading()
{
    FComponentState |= csLoading;
}

void TComponent::Loaded()
{
    // Clears csLoading alone; csReading stays until EndReading.
    FComponentState &= ~TComponentState(csLoading);
}

void TComponent::GetChildren(const std::function<void(TComponent *)> &, TComponent *) {}
