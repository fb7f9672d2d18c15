// TComponent: an owned, named, streamable object. The owner frees the
// components it owns; free notifications tell interested components when a
// component goes away, before anything of it is torn down.
#pragma once

#include "rtl/export.h"

#include "rtl/objects/componentset.h"
#include "rtl/objects/persistent.h"

#include <QHash>
#include <QList>
#include <functional>

enum class TOperation { opInsert, opRemove };

class ORVANE_RTL_EXPORT TComponent : public TPersistent
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ GetName WRITE SetName STORED false)
    Q_PROPERTY(int Tag READ GetTag WRITE SetTag)
    Q_CLASSINFO("default:Tag", "0")
public:
    enum TComponentStateFlag {
        csLoading = 0x1,
        csReading = 0x2,
        csWriting = 0x4,
        csDestroying = 0x8,
        csDesigning = 0x10,
        csAncestor = 0x20,
        csUpdating = 0x40,
        csFixups = 0x80,
        csInline = 0x100,
    };
    Q_DECLARE_FLAGS(TComponentState, TComponentStateFlag)

    Q_INVOKABLE explicit TComponent(TComponent *AOwner = nullptr);
    ~TComponent() override;

    const QString &GetName() const { return FName; }
    virtual void SetName(const QString &NewName);
    int GetTag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }

    TComponent *Owner() const { return FOwner; }
    int ComponentCount() const { return int(FComponents.size()); }
    TComponent *Components(int Index) const { return FComponents.at(Index); }
    int ComponentIndex() const;
    // Owned component of that name (case-insensitive), or none.
    TComponent *FindComponent(const QString &AName) const;
    void InsertComponent(TComponent *AComponent);
    void RemoveComponent(TComponent *AComponent);
    // Frees every owned component.
    void DestroyComponents();

    TComponentState ComponentState() const { return FComponentState; }
    void SetComponentState(TComponentStateFlag Flag, bool On = true);
    bool IsLoading() const { return FComponentState.testFlag(csLoading); }
    bool IsDestroying() const { return FComponentState.testFlag(csDestroying); }

    // Asks to be told (Notification with opRemove) when AComponent is freed.
    void FreeNotification(TComponent *AComponent);
    void RemoveFreeNotification(TComponent *AComponent);

    // Called by the stream reader once a whole tree has been read.
    virtual void Loaded();
    // Enters the loading state; the reader calls it on every object it reads.
    virtual void Loading();
    // Sets the reading state that Loaded clears again.
    void BeginReading() { SetComponentState(csReading); }
    void EndReading() { SetComponentState(csReading, false); }

    // Components the stream writer writes as children of this one.
    virtual void GetChildren(const std::function<void(TComponent *)> &Proc, TComponent *Root);
    // Owner of the children read under this component.
    virtual TComponent *GetChildOwner() { return nullptr; }
    virtual TComponent *GetChildParent() { return this; }
    // The component this one is written under when it is not its owner's
    // direct child (a shape under its page); none by default.
    virtual TComponent *GetParentComponent() const { return nullptr; }
    // Told by the reader which component this one was read under.
    virtual void SetParentComponent(TComponent *) {}

    TPersistent *GetOwner() const override { return FOwner; }
    QString GetNamePath() const override { return FName; }

protected:
    virtual void Notification(TComponent *AComponent, TOperation Operation);
    virtual void ValidateRename(TComponent *AComponent, const QString &CurName,
                                const QString &NewName);
    void Destroying();

private:
    void Insert(TComponent *AComponent);
    void Remove(TComponent *AComponent);
    // The owner's side of freeing an owned component.
    void ComponentFreed(TComponent *AComponent);
    void RemoveNotification(TComponent *AComponent);
    // Key of a name in FNameIndex: names are found without regard to case.
    static QString NameKey(const QString &AName) { return AName.toCaseFolded(); }

    TComponent *FOwner = nullptr;
    QString FName;
    int FTag = 0;
    QList<TComponent *> FComponents;
    // The named ones of FComponents by NameKey, so that finding and checking a
    // name does not search the whole list.
    QHash<QString, TComponent *> FNameIndex;
    TComponentSet FFreeNotifies;
    TComponentState FComponentState;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TComponent::TComponentState)
