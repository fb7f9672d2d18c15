// Test classes that carry one published property of every kind the
// component stream knows.
#pragma once

#include "rtl/data/variant.h"
#include "rtl/objects/collection.h"
#include "rtl/objects/component.h"
#include "rtl/objects/stringlist.h"
#include "rtl/streams/filer.h"
#include "rtl/text/exceptions.h"

// The invokable constructor lets a collection that knows only the meta-object make items. The
// class has no Assign of its own, and test_classes.cpp relies on that: copying a collection of
// these items must throw EConvertError.
class TProbeItem : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER Caption)
    Q_PROPERTY(int Value MEMBER Value)
public:
    Q_INVOKABLE explicit TProbeItem(TCollection *Collection = nullptr) : TCollectionItem(Collection)
    {}
    // A property the item defines itself, written when set.
    void DefineProperties(TFiler *Filer) override
    {
        TCollectionItem::DefineProperties(Filer);
        // Extra has no Q_PROPERTY, so this is its way into the stream. At 0 it is not written,
        // which matches its initial value.
        Filer->DefineProperty(
            QStringLiteral("Extra"), [this](TReader *Reader) { Extra = Reader->ReadInteger(); },
            [this](TWriter *Writer) { Writer->WriteInteger(Extra); }, Extra != 0);
    }
    QString Caption;
    int Value = 0;
    int Extra = 0;
};

// An item whose constructor fails once its base has joined the collection.
class TFailingItem : public TCollectionItem
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFailingItem(TCollection *Collection = nullptr) : TCollectionItem(Collection)
    {
        // The base is complete here, so the throw runs its destructor but not that of
        // TFailingItem. The tests expect an empty collection afterwards and this message, even if
        // the update fails too.
        throw EListError(QStringLiteral("item failed"));
    }
};

class TProbe : public TComponent
{
    Q_OBJECT
public:
    enum TProbeColor { pcRed, pcGreen, pcBlue };
    Q_ENUM(TProbeColor)
    enum TProbeOption { poFirst = 0x1, poSecond = 0x2, poThird = 0x4 };
    // Each option has a bit of its own: "[poThird, poFirst]" sets 0x4 and 0x1, which is 5, and
    // reads back as "poFirst,poThird".
    Q_DECLARE_FLAGS(TProbeOptions, TProbeOption)
    Q_FLAG(TProbeOptions)

private:
    // The tests expect Number to be the first property after Name and Tag, and to have no default.
    // Where a default is given below, it repeats the member's initial value, as with 5 for
    // Defaulted; change both together.
    Q_PROPERTY(int Number MEMBER Number)
    Q_PROPERTY(int Defaulted MEMBER Defaulted)
    Q_PROPERTY(bool Flag MEMBER Flag)
    Q_PROPERTY(TProbeColor Color MEMBER Color)
    Q_PROPERTY(TProbeOptions Options READ GetOptions WRITE SetOptions)
    Q_PROPERTY(double Real MEMBER Real)
    Q_PROPERTY(float Single MEMBER Single)
    Q_PROPERTY(double When MEMBER When)
    Q_PROPERTY(double Money MEMBER Money)
    Q_PROPERTY(qint64 Big MEMBER Big)
    Q_PROPERTY(QString Text MEMBER Text)
    Q_PROPERTY(TStrings *Lines READ GetLines WRITE SetLines)
    Q_PROPERTY(TCollection *Items READ GetItems WRITE SetItems)
    Q_PROPERTY(TVariant Var MEMBER Var)
    Q_PROPERTY(int Hidden MEMBER Hidden STORED false)
    Q_PROPERTY(int Conditional MEMBER Conditional)
    Q_CLASSINFO("default:Defaulted", "5")
    Q_CLASSINFO("default:Flag", "False")
    Q_CLASSINFO("default:Color", "pcRed")
    Q_CLASSINFO("default:Options", "[]")
    Q_CLASSINFO("default:Real", "0")
    Q_CLASSINFO("default:Single", "0")
    Q_CLASSINFO("default:When", "0")
    Q_CLASSINFO("default:Money", "0")
    Q_CLASSINFO("default:Big", "0")
    Q_CLASSINFO("float:When", "date")
    Q_CLASSINFO("float:Money", "currency")
    Q_CLASSINFO("stored:Conditional", "IsConditionalStored")

public:
    Q_INVOKABLE explicit TProbe(TComponent *AOwner = nullptr)
        : TComponent(AOwner), Items(&TProbeItem::staticMetaObject)
    {}

    TStrings *GetLines() { return &Lines; }
    // Copies into the member instead of keeping the pointer, so Value stays with the caller;
    // SetItems works the same way.
    void SetLines(TStrings *Value) { Lines.Assign(Value); }
    TCollection *GetItems() { return &Items; }
    void SetItems(TCollection *Value) { Items.Assign(Value); }
    TProbeOptions GetOptions() const { return Options; }
    void SetOptions(TProbeOptions Value) { Options = Value; }
    // The "stored:Conditional" entry above names this method as text, so a rename has to change
    // both. A value of 5 or 100 is not stored, 500 is.
    Q_INVOKABLE bool IsConditionalStored() const { return Conditional > 100; }

    void GetChildren(const std::function<void(TComponent *)> &Proc, TComponent *) override
    {
        for (int i = 0; i < ComponentCount(); ++i)
            Proc(Components(i));
    }

    int Number = 0;
    int Defaulted = 5;
    bool Flag = false;
    TProbeColor Color = pcRed;
    TProbeOptions Options;
    double Real = 0;
    float Single = 0;
    // When and Money are both plain doubles; only their "float:" entries tell a date from a
    // currency amount.
    double When = 0;
    double Money = 0;
    qint64 Big = 0;
    QString Text;
    TStringList Lines;
    TCollection Items;
    TVariant Var;
    int Hidden = 0;
    int Conditional = 0;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TProbe::TProbeOptions)

// An enumeration two of whose names differ only in case.
class TCaseProbe : public TComponent
{
    Q_OBJECT
public:
    // CKONE has the value 3, yet looking up "CKONE" must give ckOne, 1, because the first name
    // declared wins. Reordering the names would change that result.
    enum TCaseKey { ckOne = 1, ckTwo = 2, CKONE = 3 };
    Q_ENUM(TCaseKey)

private:
    Q_PROPERTY(TCaseKey Key MEMBER Key)

public:
    using TComponent::TComponent;
    TCaseKey Key = ckOne;
};
