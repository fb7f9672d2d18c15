#include "schema/model/core/schemaitem.h"

#include "rtl/objects/cachedcast.h"
#include "rtl/objects/itempool.h"
#include "rtl/objects/typinfo.h"
#include "rtl/objects/updateguard.h"
#include "rtl/streams/filer.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/destroyeditems.h"
#include "schema/model/core/keynames.h"
#include "schema/model/core/liveitems.h"
#include "schema/model/core/schemamessages.h"
#include "schema/model/core/schemaroutines.h"
#include "schema/model/objects/indexdefinition.h"
#include "schema/model/objects/relationship.h"
#include "schema/model/objects/tabledefinition.h"

#include <QSet>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

namespace {

std::atomic<quint64> NameChangeCount{0};

// The defined property of every schema item.
const QString SItemIDName = QStringLiteral("ItemID");

// A text that starts with a single quote is a quoted literal: up to the
// closing quote, doubled quotes reduced to one. Empty when it yields nothing.
QString DequoteLiteral(const QString &s)
{
    QString result;
    for (qsizetype i = 1; i < s.size(); ++i) {
        if (s.at(i) == QLatin1Char('\'')) {
            if (i + 1 < s.size() && s.at(i + 1) == QLatin1Char('\'')) {
                result.append(QLatin1Char('\''));
                ++i;
                continue;
            }
            break;
        }
        result.append(s.at(i));
    }
    return result;
}

bool IsStringListProp(const QObject *Instance, const TPropInfo &Info)
{
    return Info.Kind == TTypeKind::tkClass &&
           qobject_cast<TStrings *>(GetObjectProp(Instance, Info)) != nullptr;
}

// Whether the item has the name, without regard to case. Most names that
// differ differ in length or in their last character (numbered names share
// the rest): those are told apart here, without a call.
bool IsNamed(const TCollectionItem *Item, const QString &Name)
{
    const QString &name = static_cast<const TSchemaCollectionItem *>(Item)->GetName();
    const qsizetype size = name.size();
    if (size != Name.size())
        return false;
    if (size > 0) {
        const char16_t a = name.back().unicode();
        const char16_t b = Name.back().unicode();
        // Two ASCII characters are the same without regard to case only when
        // they differ at most in the bit that tells the case of a letter.
        if ((a | b) < 0x80 && (a | 0x20) != (b | 0x20))
            return false;
    }
    return AnsiSameText(name, Name);
}

// The bit of a name in a collection's summary of names (FNameBits): names
// that are the same without regard to case have the same bit, as they have
// the same length and, when it is ASCII, the same last character but for
// its case. A name that ends in another character, which may be the same as
// an ASCII letter without regard to case (the Kelvin sign), has every bit.
quint64 NameBit(const QString &Name)
{
    const qsizetype size = Name.size();
    if (size == 0)
        return 1;
    char16_t last = Name.back().unicode();
    if (last >= 0x80)
        return ~quint64(0);
    if (last >= u'A' && last <= u'Z')
        last |= 0x20;
    return quint64(1) << ((quint64(size) * 31 + last) % 64);
}

} // namespace

bool IsValidSchemaItem(const void *Object)
{
    return Object && TLiveItems::Instance().Contains(Object);
}

bool IsDestroyedSchemaItem(const void *Object)
{
    return Object && TLiveItems::Instance().IsDead(Object);
}

void ForgetDestroyedSchemaItem(const void *Object)
{
    TLiveItems::Instance().Forget(Object);
}

TSchemaCollectionItem::TSchemaCollectionItem(TCollection *Collection) : TCollectionItem(nullptr)
{
    TLiveItems::Instance().Insert(this);
    SetCollection(Collection);
}

void *TSchemaCollectionItem::operator new(std::size_t Size)
{
    return ItemPool::Allocate(Size);
}

void TSchemaCollectionItem::operator delete(void *Memory, std::size_t Size) noexcept
{
    ItemPool::Free(Memory, Size);
}

TSchemaCollectionItem::~TSchemaCollectionItem()
{
    if (FExtra)
        FExtra->Props.reset();
    SetCollection(nullptr);
    TLiveItems::Instance().Remove(this);
}

void TSchemaCollectionItem::SetItemIndex(int Value)
{
    if (!Collection())
        return;
    SetIndex(std::clamp(Value - 1, 0, Collection()->Count() - 1));
}

void TSchemaCollectionItem::SetName(const QString &Value)
{
    if (Value == FName)
        return;
    const QString newName = Trim(Value);
    ValidateName(newName);
    const QString oldName = newName == FName ? FName : ExchangeName(newName);
    NameChanged(oldName);
}

quint64 TSchemaCollectionItem::NameChanges()
{
    return NameChangeCount.load(std::memory_order_relaxed);
}

void TSchemaCollectionItem::SetNameDirect(const QString &Value)
{
    if (FName != Value)
        ExchangeName(Value);
}

QString TSchemaCollectionItem::ExchangeName(const QString &Value)
{
    QString oldName = std::exchange(FName, Value);
    NameChangeCount.fetch_add(1, std::memory_order_relaxed);
    if (TSchemaItemsCollection *collection = SchemaCollection())
        collection->NameStored(this, oldName);
    return oldName;
}

const TSchemaCollectionItem::TExtra &TSchemaCollectionItem::Extra() const
{
    static const TExtra defaults;
    return FExtra ? *FExtra : defaults;
}

template <class T> void TSchemaCollectionItem::SetExtra(T TExtra::*Member, const T &Value)
{
    if (FExtra || Value != Extra().*Member)
        ExtraForWriting().*Member = Value;
}

TSchemaCollectionItem::TExtra &TSchemaCollectionItem::ExtraForWriting() const
{
    if (!FExtra)
        FExtra = std::make_unique<TExtra>();
    return *FExtra;
}

TStrings *TSchemaCollectionItem::GetProps() const
{
    // Most objects never get custom properties: the list is made when first used.
    TExtra &extra = ExtraForWriting();
    if (!extra.Props) {
        extra.Props = std::make_unique<TStringList>();
        auto *self = const_cast<TSchemaCollectionItem *>(this);
        extra.Props->OnChange = [self](TStrings *) { self->PropsChanged(); };
    }
    return extra.Props.get();
}

QString TSchemaCollectionItem::PropsValue(const QString &Name) const
{
    const TStringList *props = PropsList();
    return props ? props->Values(Name) : QString();
}

bool TSchemaCollectionItem::IsPropsStored() const
{
    const TStringList *props = PropsList();
    return props && props->Count() > 0;
}

void TSchemaCollectionItem::SetProps(TStrings *Value)
{
    GetProps()->Assign(Value);
}

QString TSchemaCollectionItem::GetFullName() const
{
    return FName;
}

TDatabaseSchema *TSchemaCollectionItem::GetSchema() const
{
    TSchemaItemsCollection *collection = SchemaCollection();
    return collection ? collection->GetSchema() : nullptr;
}

void TSchemaCollectionItem::PropsChanged() {}

void TSchemaCollectionItem::Updated() {}

void TSchemaCollectionItem::EndUpdate()
{
    if (FUpdateCount > 0)
        --FUpdateCount;
    if (FUpdateCount == 0)
        Updated();
}

void TSchemaCollectionItem::ValidateName(const QString &NewName)
{
    // A name that is given and free passes without a look at the schema,
    // which a refusal asks first: a version checkpoint takes any name.
    if (!NewName.isEmpty() && IsNameFree(NewName))
        return;
    if (TDatabaseSchema *schema = GetSchema(); schema && schema->IsVersionCheckpoint())
        return;
    if (NewName.isEmpty())
        throw EDatabaseError(SNameMustNotBeEmpty.arg(GetSchemaClassName()));
    throw EDatabaseError(SDuplicateName.arg(GetSchemaClassName(), NewName));
}

bool TSchemaCollectionItem::IsNameFree(const QString &Name)
{
    if (TDatabaseSchema::IsTopLevelObject(this)) {
        const TDatabaseSchema *schema = GetSchema();
        return !schema || schema->IsTopLevelNameUnique(this, Name);
    }
    if (const TSchemaItemsCollection *collection = SchemaCollection())
        return !collection->HasOtherNamed(Name, this);
    return IsPropValueUnique(this, Name, QStringLiteral("Name"));
}

void TSchemaCollectionItem::NameChanged(const QString &) {}

int TSchemaCollectionItem::GetItemID()
{
    if (FItemID == 0) {
        TDatabaseSchema *schema = GetSchema();
        if (schema && !schema->IsLoading()) {
            FItemID = schema->NextItemID();
            if (TSchemaItemsCollection *collection = SchemaCollection())
                collection->IDsChanged();
        }
    }
    return FItemID;
}

void TSchemaCollectionItem::SetItemID(int Value)
{
    FItemID = Value;
    if (TSchemaItemsCollection *collection = SchemaCollection())
        collection->IDsChanged();
    if (TDatabaseSchema *schema = GetSchema())
        schema->RaiseHighestItemID(Value);
}

QString TSchemaCollectionItem::GetDisplayLabel() const
{
    return FName;
}

QString TSchemaCollectionItem::GetDisplayName() const
{
    return FName.isEmpty() ? TCollectionItem::GetDisplayName() : FName;
}

QString TSchemaCollectionItem::GetSchemaClassName() const
{
    // Made once for the last class asked about: scripts ask every object.
    thread_local struct
    {
        const QMetaObject *Class = nullptr;
        QString Name;
    } last;
    const QMetaObject *meta = metaObject();
    if (meta != last.Class) {
        last.Name = ClassName().mid(1);
        last.Class = meta;
    }
    return last.Name;
}

QString TSchemaCollectionItem::GetUniqueName(const QString &BaseName) const
{
    return MakeUniqueName(Collection(), this, BaseName.isEmpty() ? GetSchemaClassName() : BaseName);
}

void TSchemaCollectionItem::UpdateDefinition(const QString &) {}

void TSchemaCollectionItem::UpdateFrom(TSchemaCollectionItem *Source, bool)
{
    Assign(Source);
}

void TSchemaCollectionItem::Assign(TPersistent *Source)
{
    auto *src = qobject_cast<TSchemaCollectionItem *>(Source);
    if (!src) {
        TCollectionItem::Assign(Source);
        return;
    }
    if (src == this)
        return;
    const QMetaObject *shared = metaObject();
    while (!src->metaObject()->inherits(shared))
        shared = shared->superClass();
    AssignItem(src, shared);
}

void TSchemaCollectionItem::AssignItem(TSchemaCollectionItem *Source, const QMetaObject *Class)
{
    TDatabaseSchema *mine = GetSchema();
    TDatabaseSchema *theirs = Source->GetSchema();
    if (mine && theirs && mine->GetSchemaGUID() == theirs->GetSchemaGUID())
        SetItemID(Source->GetItemID());
    SetNameDirect(Source->FName);
    // Most items have no custom properties: a copy makes no list for them.
    if (TStringList *props = Source->PropsList())
        GetProps()->Assign(props);
    else if (PropsList())
        PropsList()->Clear();
    AssignPublishedProps(this, Source, Class);
    AssignState(Source);
}

void TSchemaCollectionItem::DefineProperties(TFiler *Filer)
{
    TCollectionItem::DefineProperties(Filer);
    Filer->DefineProperty(
        SItemIDName, [this](TReader *r) { ReadItemID(r); },
        [this](TWriter *w) { w->WriteInteger(GetItemID()); }, true);
    Filer->DefineProperty(
        QStringLiteral("OldIndex"), [this](TReader *r) { SetOldIndex(r->ReadInteger()); },
        [this](TWriter *w) { w->WriteInteger(OldIndex()); }, OldIndex() >= 0);
}

bool TSchemaCollectionItem::ReadDefinedProperty(TReader *Reader, const QString &Name)
{
    // As DefineProperties finds it: the ItemID comes before the class's own.
    if (!IsDefinedPropName(Name, SItemIDName))
        return false;
    ReadItemID(Reader);
    return true;
}

bool TSchemaCollectionItem::IsDefinedPropName(const QString &Name, const QString &Defined)
{
    // Files mostly spell the name as it is written: that is told by the
    // text, without folding the case.
    return Name.size() == Defined.size() &&
           (std::memcmp(Name.constData(), Defined.constData(), Name.size() * sizeof(QChar)) == 0 ||
            AnsiSameText(Name, Defined));
}

void TSchemaCollectionItem::ReadItemID(TReader *Reader)
{
    SetItemID(Reader->ReadInteger());
}

const QString &TSchemaCollectionItem::GetCategory() const
{
    return Extra().Category;
}

void TSchemaCollectionItem::SetCategory(const QString &Value)
{
    SetExtra(&TExtra::Category, Value);
}

void TSchemaCollectionItem::SetOldIndex(int Value)
{
    SetExtra(&TExtra::OldIndex, Value);
}

const QString &TSchemaCollectionItem::GetDescription() const
{
    return Extra().Description;
}

void TSchemaCollectionItem::SetDescription(const QString &Value)
{
    SetExtra(&TExtra::Description, Value);
}

QString TSchemaCollectionItem::GetPropValue(const QString &PropName)
{
    return GetPropValue(PropName, GetPropInfo(this, PropName));
}

namespace {

// Whether PropName is Name, whatever its case (names of another length are
// not, without a look at their letters).
bool IsPropName(const QString &PropName, QLatin1StringView Name)
{
    return PropName.size() == Name.size() && PropName.compare(Name, Qt::CaseInsensitive) == 0;
}

const QLatin1StringView SFullName("FullName");
const QLatin1StringView SItemID("ItemID");

} // namespace

bool TSchemaCollectionItem::PropValueAsStored(const QString &PropName, const TPropInfo *Info) const
{
    return Info || (!IsPropName(PropName, SFullName) && !IsPropName(PropName, SItemID));
}

QString TSchemaCollectionItem::GetPropValue(const QString &PropName, const TPropInfo *Info)
{
    // Reading a custom property does not make the Props list: most items
    // have none, and scripts ask every item for several.
    if (const TPropInfo *info = Info) {
        if (info->Kind == TTypeKind::tkClass) {
            if (auto *list = qobject_cast<TStrings *>(GetObjectProp(this, *info)))
                return list->Text();
            return PropsValue(PropName);
        }
        return GetPropText(this, *info);
    }
    if (IsPropName(PropName, SFullName))
        return GetFullName();
    if (IsPropName(PropName, SItemID))
        return QString::number(GetItemID());
    return PropsValue(PropName);
}

void TSchemaCollectionItem::SetPropValue(const QString &PropName, const QString &Value)
{
    if (PropName.compare(QLatin1String("UpdateDefinition"), Qt::CaseInsensitive) == 0) {
        UpdateDefinition(Value);
        return;
    }
    const TPropInfo *info = GetPropInfo(this, PropName);
    if (!info) {
        GetProps()->SetValue(PropName, Value);
        return;
    }
    if (info->Kind == TTypeKind::tkClass) {
        if (auto *list = qobject_cast<TStrings *>(GetObjectProp(this, *info)))
            list->SetText(Value);
        else
            GetProps()->SetValue(PropName, Value);
        return;
    }
    if (info->Name == QLatin1String("Name")) {
        SetName(ExtractName(Value));
        return;
    }
    if (info->Name == QLatin1String("Description")) {
        if (Value.startsWith(QLatin1Char('\''))) {
            const QString literal = DequoteLiteral(Value);
            SetDescription(literal.isEmpty() ? Value : literal);
        } else {
            SetDescription(Value);
        }
        return;
    }
    switch (info->Kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkEnumeration:
    case TTypeKind::tkFloat:
    case TTypeKind::tkSet:
    case TTypeKind::tkVariant:
    case TTypeKind::tkArray:
    case TTypeKind::tkRecord:
    case TTypeKind::tkDynArray:
        if (Value.isEmpty())
            return;
        break;
    default:
        break;
    }
    SetPropText(this, *info, Value);
}

bool ForEachStoredProp(TSchemaCollectionItem *Item,
                       const std::function<bool(const TPropInfo &)> &Visit)
{
    for (const TPropInfo *info : GetPropList(Item->metaObject())) {
        // The stored test comes first: reading a list property may make it.
        if (!IsStoredProp(Item, *info))
            continue;
        bool text = false;
        switch (info->Kind) {
        case TTypeKind::tkInteger:
        case TTypeKind::tkChar:
        case TTypeKind::tkWChar:
        case TTypeKind::tkEnumeration:
        case TTypeKind::tkFloat:
        case TTypeKind::tkString:
        case TTypeKind::tkLString:
        case TTypeKind::tkWString:
        case TTypeKind::tkSet:
        case TTypeKind::tkVariant:
        case TTypeKind::tkInt64:
            text = true;
            break;
        case TTypeKind::tkClass:
            text = IsStringListProp(Item, *info);
            break;
        default:
            break;
        }
        if (text && !Visit(*info))
            return false;
    }
    return true;
}

void GetStoredPropNames(TSchemaCollectionItem *Item, TStrings *List)
{
    QStringList names;
    ForEachStoredProp(Item, [&names](const TPropInfo &Info) {
        names.append(Info.Name);
        return true;
    });
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    for (const QString &name : std::as_const(names))
        List->Add(name);
}

void TSchemaCollectionItem::GetPropNames(TStrings *List)
{
    GetStoredPropNames(this, List);
    const TStringList *props = PropsList();
    for (int i = 0; props && i < props->Count(); ++i) {
        const QString name = props->Names(i);
        if (!name.isEmpty())
            List->Add(name);
    }
}

// --- TTableCollectionItem ---

TTableCollectionItem::TTableCollectionItem(TCollection *Collection)
    : TSchemaCollectionItem(Collection)
{}

TTableDefinition *TTableCollectionItem::GetTableDef() const
{
    TCollection *collection = Collection();
    if (!collection || !(collection->Marks() & TSchemaItemsCollection::cmTableItems))
        return nullptr;
    return static_cast<TTableDefItemsCollection *>(collection)->GetTableDef();
}

QString TTableCollectionItem::GetTableName() const
{
    TTableDefinition *table = GetTableDef();
    return table ? table->GetName() : QString();
}

QString TTableCollectionItem::GetFullName() const
{
    return GetTableName() + QLatin1Char('.') + GetName();
}

TDatabaseSchema *TTableCollectionItem::GetSchema() const
{
    TTableDefinition *table = GetTableDef();
    return table ? table->GetSchema() : nullptr;
}

QString TTableCollectionItem::SchemaUniqueName(const QString &BaseName, const QString &Prefix) const
{
    const QString pattern = BaseName.isEmpty() ? Prefix + GetTableName() : BaseName;
    TDatabaseSchema *schema = GetSchema();
    if (!schema)
        return MakeUniqueName(Collection(), this, pattern);
    TKeyNames &names = schema->KeyNames();
    // An unnamed item can take none of the names numbered before: the
    // numbers go on where the last name made from the pattern left them.
    int *next = GetName().isEmpty() ? &names.NextNumber(pattern) : nullptr;
    return MakeUniqueName(
        pattern,
        [this, &names](const QString &Candidate) { return names.IsTaken(Candidate, this); }, next);
}

// --- TSchemaItemsCollection ---

TSchemaItemsCollection::TSchemaItemsCollection(TPersistent *AOwner, const QMetaObject *ItemClass)
    : TOwnedCollection(AOwner, ItemClass)
{
    AddMarks(cmSchemaItems);
    ForgetDestroyedSchemaItem(this);
}

TSchemaItemsCollection::~TSchemaItemsCollection()
{
    RemoveMarks(cmSchemaItems);
}

TSchemaCollectionItem *TSchemaItemsCollection::GetItem(int Index) const
{
    return static_cast<TSchemaCollectionItem *>(Items(Index));
}

TDatabaseSchema *TSchemaItemsCollection::GetSchema() const
{
    static TCachedCast<TDatabaseSchema> cast;
    if (!FSchema)
        FSchema = cast(GetOwner());
    return FSchema;
}

struct TSchemaItemsCollection::TNameKey
{
    explicit TNameKey(const QString &AName) : Name(AName), Hash(FoldedHash(AName)) {}

    QString Name;
    // Made once with the key: the index compares it before the names, so
    // that a search passing other names in its bucket compares no texts.
    size_t Hash;

    // Names looked up are mostly spelt as they were stored: those are the
    // same without folding either.
    friend bool operator==(const TNameKey &A, const TNameKey &B)
    {
        return A.Hash == B.Hash && (A.Name == B.Name || AnsiSameText(A.Name, B.Name));
    }
    friend size_t qHash(const TNameKey &Key, size_t Seed) { return Key.Hash ^ Seed; }

private:
    // The hash of the case-folded name, which same names share. An ASCII
    // name, the usual one, is folded and hashed in one pass, character by
    // character; any other is folded whole first.
    static size_t FoldedHash(const QString &Name)
    {
        const qsizetype size = Name.size();
        const char16_t *text = reinterpret_cast<const char16_t *>(Name.constData());
        size_t hash = HashStart;
        for (qsizetype i = 0; i < size; ++i) {
            const char16_t c = text[i];
            if (c >= 0x80)
                return HashOf(Name.toCaseFolded());
            hash = HashStep(hash, c >= u'A' && c <= u'Z' ? char16_t(c | 0x20) : c);
        }
        return HashEnd(hash);
    }
    static size_t HashOf(QStringView Folded)
    {
        size_t hash = HashStart;
        for (const QChar c : Folded)
            hash = HashStep(hash, c.unicode());
        return HashEnd(hash);
    }
    // FNV-1a over the UTF-16 units, with a final mix so that the low bits,
    // which pick the bucket, depend on every character.
    static constexpr size_t HashStart = 0xcbf29ce484222325ULL;
    static size_t HashStep(size_t Hash, char16_t C) { return (Hash ^ C) * 0x100000001b3ULL; }
    static size_t HashEnd(size_t Hash)
    {
        Hash ^= Hash >> 32;
        Hash *= 0xd6e8feb86659fd93ULL;
        return Hash ^ (Hash >> 32);
    }
};

void TSchemaItemsCollection::Notify(TCollectionItem *Item, TCollectionNotification Action)
{
    auto *item = static_cast<TSchemaCollectionItem *>(Item);
    IDsChanged();
    if (Action == TCollectionNotification::cnAdded) {
        // An item joins mostly unnamed, as it is made: no key name then.
        if (FSchemaKeyNames && !item->GetName().isEmpty())
            KeyNameStored(item, QString(), item->GetName());
        // The summary starts again with the first item.
        if (Count() == 1)
            FNameBits = 0;
        if (FNameIndex)
            IndexName(item, item->GetName());
        else
            FNameBits |= NameBit(item->GetName());
    } else if (Action == TCollectionNotification::cnExtracting) {
        if (FSchemaKeyNames && !item->GetName().isEmpty())
            KeyNameStored(item, item->GetName(), QString());
        UnindexName(item, item->GetName());
    }
    TOwnedCollection::Notify(Item, Action);
}

void TSchemaItemsCollection::KeyNameStored(TSchemaCollectionItem *Item, const QString &OldName,
                                           const QString &NewName) const
{
    if (TDatabaseSchema *schema = GetSchema())
        if (TKeyNames *names = schema->KeyNamesIfGathered())
            names->Renamed(Item, OldName, NewName);
}

void TSchemaItemsCollection::NameStored(TSchemaCollectionItem *Item, const QString &OldName)
{
    if (FSchemaKeyNames)
        KeyNameStored(Item, OldName, Item->GetName());
    // Every item is named as a file is read, mostly in a collection without
    // an index: only the summary of names hears of it, without a call.
    if (!FNameIndex) {
        FNameBits |= NameBit(Item->GetName());
        return;
    }
    UnindexName(Item, OldName);
    IndexName(Item, Item->GetName());
}

void TSchemaItemsCollection::IndexName(TSchemaCollectionItem *Item, const QString &Name) const
{
    FNameBits |= NameBit(Name);
    if (!FNameIndex || Name.isEmpty())
        return;
    // One look-up: an entry made now takes the item, one there before
    // becomes shared.
    const qsizetype before = FNameIndex->size();
    TSchemaCollectionItem *&entry = (*FNameIndex)[TNameKey{Name}];
    entry = FNameIndex->size() != before ? Item : nullptr;
}

void TSchemaItemsCollection::UnindexName(TSchemaCollectionItem *Item, const QString &Name) const
{
    if (!FNameIndex || Name.isEmpty())
        return;
    const auto entry = FNameIndex->find(TNameKey{Name});
    if (entry == FNameIndex->end() || (entry.value() && entry.value() != Item))
        return;
    // The name was shared: it stays with the others that have it.
    TSchemaCollectionItem *left = nullptr;
    int count = 0;
    if (!entry.value())
        for (TCollectionItem *item : ItemList())
            if (item != Item && IsNamed(item, Name)) {
                left = static_cast<TSchemaCollectionItem *>(item);
                if (++count > 1)
                    return;
            }
    if (count == 0)
        FNameIndex->erase(entry);
    else
        entry.value() = left;
}

const TSchemaItemsCollection::TIDIndex *TSchemaItemsCollection::IDIndex() const
{
    if (FIDIndex || FIDIndexUnfit || Count() < IndexedCount)
        return FIDIndex.get();
    auto index = std::make_unique<TIDIndex>();
    index->reserve(Count());
    for (TCollectionItem *item : ItemList()) {
        auto *schemaItem = static_cast<TSchemaCollectionItem *>(item);
        // An item still without an ID takes one when asked, and some kinds
        // answer with another object's ID: those collections are scanned.
        const int id = schemaItem->RawItemID();
        if (id == 0 || schemaItem->GetItemID() != id || index->contains(id)) {
            FIDIndexUnfit = true;
            return nullptr;
        }
        index->insert(id, schemaItem);
    }
    FIDIndex = std::move(index);
    return FIDIndex.get();
}

bool TSchemaItemsCollection::MayHaveName(const QString &Name) const
{
    return (FNameBits & NameBit(Name)) != 0;
}

const TSchemaItemsCollection::TNameIndex *
TSchemaItemsCollection::NameIndex(const QString &Name) const
{
    if (Name.isEmpty())
        return nullptr;
    if (!FNameIndex && Count() >= IndexedCount) {
        FNameIndex = std::make_unique<TNameIndex>();
        FNameIndex->reserve(Count());
        for (TCollectionItem *item : ItemList())
            IndexName(static_cast<TSchemaCollectionItem *>(item),
                      static_cast<TSchemaCollectionItem *>(item)->GetName());
    }
    return FNameIndex.get();
}

bool TSchemaItemsCollection::HasOtherNamed(const QString &Name,
                                           const TSchemaCollectionItem *Except) const
{
    if (!MayHaveName(Name))
        return false;
    if (const TNameIndex *index = NameIndex(Name)) {
        // A shared name (null) is had by some item other than Except, even
        // when no item is excepted.
        const auto entry = index->constFind(TNameKey{Name});
        return entry != index->cend() && (!entry.value() || entry.value() != Except);
    }
    for (TCollectionItem *item : ItemList())
        if (item != Except && IsNamed(item, Name))
            return true;
    return false;
}

TSchemaCollectionItem *TSchemaItemsCollection::Find(const QString &Name) const
{
    if (!MayHaveName(Name))
        return nullptr;
    if (const TNameIndex *index = NameIndex(Name)) {
        const auto entry = index->constFind(TNameKey{Name});
        if (entry == index->cend())
            return nullptr;
        if (entry.value())
            return entry.value();
    }
    // Several items share the name (or the collection is small): the first
    // in collection order wins.
    for (TCollectionItem *item : ItemList())
        if (IsNamed(item, Name))
            return static_cast<TSchemaCollectionItem *>(item);
    return nullptr;
}

QList<TSchemaCollectionItem *> TSchemaItemsCollection::FindAll(const QString &Name) const
{
    QList<TSchemaCollectionItem *> found;
    if (!MayHaveName(Name))
        return found;
    if (const TNameIndex *index = NameIndex(Name)) {
        const auto entry = index->constFind(TNameKey{Name});
        if (entry == index->cend())
            return found;
        if (entry.value()) {
            found.append(entry.value());
            return found;
        }
    }
    for (TCollectionItem *item : ItemList())
        if (IsNamed(item, Name))
            found.append(static_cast<TSchemaCollectionItem *>(item));
    return found;
}

int TSchemaItemsCollection::IndexOf(const QString &Name) const
{
    TSchemaCollectionItem *item = Find(Name);
    return item ? item->Index() : -1;
}

TSchemaCollectionItem *TSchemaItemsCollection::FindByID(int ID) const
{
    if (const TIDIndex *index = IDIndex())
        return index->value(ID);
    for (TCollectionItem *item : ItemList()) {
        auto *schemaItem = static_cast<TSchemaCollectionItem *>(item);
        if (schemaItem->GetItemID() == ID)
            return schemaItem;
    }
    return nullptr;
}

QString TSchemaCollectionItem::GetMatchName()
{
    return AnsiCaseFolded(GetName());
}

QString TSchemaItemsCollection::MatchKey(TSchemaCollectionItem *Item, bool MatchByName)
{
    // Folded once for the last kind asked about: a collection holds one kind.
    thread_local QString lastKind, lastPrefix;
    const QString kind = Item->GetSchemaClassName();
    if (kind != lastKind) {
        lastKind = kind;
        lastPrefix = AnsiCaseFolded(kind) + QChar(0);
    }
    return lastPrefix + (MatchByName ? Item->GetMatchName() : QString::number(Item->GetItemID()));
}

TSchemaCollectionItem *TSchemaItemsCollection::FindMatchingItem(TSchemaCollectionItem *Other,
                                                                bool MatchByName) const
{
    const QString key = MatchKey(Other, MatchByName);
    for (TCollectionItem *item : ItemList()) {
        auto *candidate = static_cast<TSchemaCollectionItem *>(item);
        if (MatchKey(candidate, MatchByName) == key)
            return candidate;
    }
    return nullptr;
}

TSchemaCollectionItem *
TSchemaItemsCollection::FindCounterpart(const TSchemaCollectionItem *Item) const
{
    return Find(Item->GetName());
}

// An item without a name (a key whose name the engine makes) matches none:
// those of this collection go, and every one of the source is added.
void TSchemaItemsCollection::MergeItems(TSchemaItemsCollection *Source)
{
    const auto match = [](const TSchemaItemsCollection *Items, const TSchemaCollectionItem *Item) {
        return Item->GetName().isEmpty() ? nullptr : Items->FindCounterpart(Item);
    };
    int i = 0;
    while (i < Count()) {
        TSchemaCollectionItem *item = GetItem(i);
        if (TSchemaCollectionItem *src = match(Source, item)) {
            item->Assign(src);
            ++i;
        } else {
            delete item;
        }
    }
    for (int j = 0; j < Source->Count(); ++j) {
        TSchemaCollectionItem *src = Source->GetItem(j);
        if (!match(this, src))
            static_cast<TSchemaCollectionItem *>(Add())->Assign(src);
    }
}

void TSchemaItemsCollection::Sort(const TCompareItemsFunc &Compare)
{
    const TCompareItemsFunc compare = Compare ? Compare : CompareItemNames;
    const TUpdateGuard update(this);
    SortItems([&](TCollectionItem *a, TCollectionItem *b) {
        return compare(static_cast<TSchemaCollectionItem *>(a),
                       static_cast<TSchemaCollectionItem *>(b));
    });
}

// --- TTableDefItemsCollection ---

TTableDefItemsCollection::TTableDefItemsCollection(TPersistent *AOwner,
                                                   const QMetaObject *ItemClass)
    : TSchemaItemsCollection(AOwner, ItemClass)
{
    AddMarks(cmTableItems);
}

TTableDefItemsCollection::~TTableDefItemsCollection()
{
    RemoveMarks(cmTableItems);
}

TTableDefinition *TTableDefItemsCollection::GetTableDef() const
{
    static TCachedCast<TTableDefinition> cast;
    if (!FTableDef)
        FTableDef = cast(GetOwner());
    return FTableDef;
}

TDatabaseSchema *TTableDefItemsCollection::GetSchema() const
{
    TTableDefinition *table = GetTableDef();
    return table ? table->GetSchema() : nullptr;
}

void TTableDefItemsCollection::AssignTo(TPersistent *Dest)
{
    auto *list = qobject_cast<TStrings *>(Dest);
    if (!list) {
        TSchemaItemsCollection::AssignTo(Dest);
        return;
    }
    list->BeginUpdate();
    list->Clear();
    for (int i = 0; i < Count(); ++i)
        list->AddObject(GetItem(i)->GetName(), GetItem(i));
    list->EndUpdate();
}

// --- free routines ---

bool IsPropValueUnique(TSchemaCollectionItem *Item, const QString &Value, const QString &PropName)
{
    TCollection *collection = Item->Collection();
    if (!collection)
        return true;
    if (AnsiSameText(PropName, u"Name")) {
        auto *schemaCollection = qobject_cast<TSchemaItemsCollection *>(collection);
        if (schemaCollection)
            return !schemaCollection->HasOtherNamed(Value, Item);
    }
    for (TCollectionItem *other : collection->ItemList()) {
        if (other == Item)
            continue;
        auto *otherItem = static_cast<TSchemaCollectionItem *>(other);
        const TPropInfo *info = GetPropInfo(otherItem, PropName);
        if (info && GetStrProp(otherItem, *info).compare(Value, Qt::CaseInsensitive) == 0)
            return false;
    }
    return true;
}

QString MakeUniqueName(const TCollection *Collection, const TSchemaCollectionItem *Item,
                       const QString &Pattern)
{
    // A collection of schema items answers through its name index.
    const auto *items = qobject_cast<const TSchemaItemsCollection *>(Collection);
    return MakeUniqueName(Pattern, [Collection, items, Item](const QString &Candidate) {
        if (items)
            return items->HasOtherNamed(Candidate, Item);
        if (!Collection)
            return false;
        for (TCollectionItem *other : Collection->ItemList()) {
            if (other != Item && static_cast<TSchemaCollectionItem *>(other)->GetName().compare(
                                     Candidate, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    });
}

bool IsMadeUniqueFrom(const QString &Name, const QString &Base)
{
    if (Base.isEmpty() || !Name.startsWith(Base, Qt::CaseInsensitive))
        return false;
    return std::all_of(Name.cbegin() + Base.size(), Name.cend(),
                       [](QChar C) { return C.isDigit(); });
}

QString MakeUniqueName(const QString &Pattern, const std::function<bool(const QString &)> &Taken,
                       int *Next)
{
    // The pattern is cut at its markers ("<N>" in either case) once; each
    // candidate puts its number between the parts. Without a marker the
    // pattern itself comes first, then the pattern followed by 2, 3 and so on.
    const auto isMarker = [&Pattern](qsizetype At) {
        return Pattern.at(At) == u'<' &&
               (Pattern.at(At + 1) == u'N' || Pattern.at(At + 1) == u'n') &&
               Pattern.at(At + 2) == u'>';
    };
    QStringList parts;
    qsizetype from = 0;
    for (qsizetype at = 0; at + 2 < Pattern.size(); ++at) {
        if (isMarker(at)) {
            parts.append(Pattern.mid(from, at - from));
            from = at + 3;
            at += 2;
        }
    }
    const bool hasMarker = !parts.isEmpty();
    const bool known = Next && *Next > 0;
    if (!hasMarker && !known && !Taken(Pattern))
        return Pattern;
    parts.append(Pattern.mid(from));
    if (!hasMarker)
        parts.append(QString());
    for (int n = known ? *Next : hasMarker ? 1 : 2;; ++n) {
        QString candidate = parts.join(QString::number(n));
        if (!Taken(candidate)) {
            if (Next)
                *Next = n;
            return candidate;
        }
    }
}

int CompareItemNames(TSchemaCollectionItem *A, TSchemaCollectionItem *B)
{
    return A->GetName().compare(B->GetName(), Qt::CaseInsensitive);
}
