// Bindings of lists, string lists, collections, streams and iterators.
#include "script/packages/packages.h"

#include "rtl/objects/collection.h"
#include "rtl/objects/stringlist.h"
#include "rtl/streams/fileio.h"
#include "rtl/text/memorybudget.h"
#include "rtl/text/sysutils.h"
#include "script/engine/introspector.h"
#include "script/engine/script.h"
#include "script/engine/scriptcode.h"
#include "script/engine/scripterrors.h"
#include "script/packages/arguments.h"
#include "script/packages/iterators.h"
#include "script/packages/objectlist.h"

#include <QFile>

namespace {

// The object of an argument: an object reference or nil.
QObject *ObjectArg(TDovScript *Script, int Count, int K)
{
    // Null and Empty both stand for nil here, so a script can pass either to store a nil entry.
    // Other values go through VarToObject.
    const TVariant value = Arg(Script, Count, K);
    if (VarIsNull(value) || VarIsEmpty(value))
        return nullptr;
    return VarToObject(value);
}

// Gives the native object behind a member call as the class the binding needs. The cast yields
// null for a missing object as well as for one of another class, and both end in the script error,
// so callers use the result without testing it.
template <class T> T *Self(QObject *Instance)
{
    auto *self = qobject_cast<T *>(Instance);
    if (!self)
        RaiseScriptError(SNotAnObject);
    return self;
}

// Global functions

void CreateList(TDovScript *Script, quint8, QObject *, int)
{
    // The new list goes straight to AdoptObject and no pointer to it is kept here. The other
    // functions that make an object for a script hand it over in the same way.
    Script->Result = Script->AdoptObject(new TList);
}

void CreateStringList(TDovScript *Script, quint8, QObject *, int)
{
    Script->Result = Script->AdoptObject(new TStringList);
}

// Opens a file by name and mode. The mode 0xFFFF creates the file or empties an existing one; with
// other modes the file must exist already. The stream stays in a unique_ptr until it is open, so
// an error raised on the way frees it.
void CreateFileStream(TDovScript *Script, quint8, QObject *, int Count)
{
    const QString fileName = StrArg(Script, Count, 1);
    const int mode = IntArg(Script, Count, 2);
    auto file = std::make_unique<QFile>(fileName);
    if (mode == 0xFFFF) {
        if (!file->open(QIODevice::ReadWrite | QIODevice::Truncate))
            RaiseCreateError(fileName, file->errorString());
    } else {
        // The two lowest bits choose the access and the higher bits are ignored: 0x42 & 3 is 2,
        // which opens for reading and writing. Both 0 and 3 open for reading.
        const int access = mode & 3;
        const QIODevice::OpenMode openMode = access == 1   ? QIODevice::WriteOnly
                                             : access == 2 ? QIODevice::ReadWrite
                                                           : QIODevice::ReadOnly;
        // The existence test comes first because Qt would create a missing file when it opens one
        // for writing. The same test then picks the reason in the message, as a file that was
        // never opened has no error text of its own.
        if (!QFile::exists(fileName) || !file->open(openMode))
            throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2")
                                  .arg(fileName, QFile::exists(fileName)
                                                     ? file->errorString()
                                                     : QStringLiteral("No such file")));
    }
    // Ownership leaves the unique_ptr only here, after the open has succeeded.
    Script->Result = Script->AdoptObject(file.release());
}

// TList

void ListAdd(TDovScript *Script, quint8, QObject *Instance, int Count)
{
    // The result is the index of the new entry, which is the old count.
    Script->Result = TVariant(Self<TList>(Instance)->Add(ObjectArg(Script, Count, 1)));
}

void ListInsert(TDovScript *Script, quint8, QObject *Instance, int Count)
{
    Self<TList>(Instance)->Insert(IntArg(Script, Count, 1), ObjectArg(Script, Count, 2));
}

void ListDelete(TDovScript *Script, quint8, QObject *Instance, int Count)
{
    Self<TList>(Instance)->Delete(IntArg(Script, Count, 1));
}

// Serves as both reader and writer of the property. CallKind tells which: on an assignment the new
// value arrives in Script->Result, and otherwise the result is left there.
void ListCount(TDovScript *Script, quint8 CallKind, QObject *Instance, int)
{
    if (CallKind == ckAssign)
        Self<TList>(Instance)->SetCount(Script->Result.ToInteger());
    else
        Script->Result = TVariant(Self<TList>(Instance)->Count());
}

// The index is the call's argument, while the value to store comes in Script->Result. The list
// itself checks the index in both directions.
void ListItems(TDovScript *Script, quint8 CallKind, QObject *Instance, int Count)
{
    TList *list = Self<TList>(Instance);
    if (CallKind == ckIndexedAssign) {
        list->Put(IntArg(Script, Count, 1),
                  VarIsNull(Script->Result) ? nullptr : VarToObject(Script->Result));
    } else {
        // ObjectToVar and not AdoptObject: the list merely refers to its entries, so reading one
        // must not hand its ownership to the script. A nil entry is passed on as a null pointer.
        Script->Result = ObjectToVar(list->Items(IntArg(Script, Count, 1)));
    }
}

void ListIterator(TDovScript *Script, quint8, QObject *Instance, int)
{
    // The iterator is a new object and is adopted, but it refers to the list weakly, so the list
    // may be destroyed before it.
    Script->Result = Script->AdoptObject(new TDovListIterator(Self<TList>(Instance)));
}

// TStrings

void StringsAdd(TDovScript *Script, quint8, QObject *Instance, int Count)
{
    Script->Result = TVariant(Self<TStrings>(Instance)->Add(StrArg(Script, Count, 1)));
}

void StringsInsert(TDovScript *Script, quint8, QObject *Instance, int Count)
{
    Self<TStrings>(Instance)->Insert(IntArg(Script, Count, 1), StrArg(Script, Count, 2));
}

void StringsDelete(TDovScript *Script, quint8, QObject *Instance, int Count)
{
    TStrings *strings = Self<TStrings>(Instance);
    const int index = IntArg(Script, Count, 1);
    // The index is tested here, before the strings object sees it, so a bad one raises
    // EStringListError with the index in its text. On an empty list no index passes.
    if (index < 0 || index >= strings->Count())
        throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    strings->Delete(index);
}

void StringsClear(TDovScript *, quint8, QObject *Instance, int)
{
    Self<TStrings>(Instance)->Clear();
}

void StringsSave(TDovScript *Script, quint8, QObject *Instance, int Count)
{
    Self<TStrings>(Instance)->SaveToFile(StrArg(Script, Count, 1));
}

void StringsLoad(TDovScript *Script, quint8, QObject *Instance, int Count)
{
    Self<TStrings>(Instance)->LoadFromFile(StrArg(Script, Count, 1));
}

void StringsCount(TDovScript *Script, quint8, QObject *Instance, int)
{
    Script->Result = TVariant(Self<TStrings>(Instance)->Count());
}

// Reads or replaces the whole text in one step, with CallKind and Script->Result used as in
// ListCount.
void StringsText(TDovScript *Script, quint8 CallKind, QObject *Instance, int)
{
    if (CallKind == ckAssign)
        Self<TStrings>(Instance)->SetText(VarToStr(Script->Result));
    else
        Script->Result = TVariant(Self<TStrings>(Instance)->Text());
}

void StringsStrings(TDovScript *Script, quint8 CallKind, QObject *Instance, int Count)
{
    TStrings *strings = Self<TStrings>(Instance);
    const int index = IntArg(Script, Count, 1);
    // The test stands before the branch, so that reading and writing refuse the same indexes.
    // Writing at Count does not append a line.
    if (index < 0 || index >= strings->Count())
        throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    if (CallKind == ckIndexedAssign)
        strings->Put(index, VarToStr(Script->Result));
    else
        Script->Result = TVariant(strings->Get(index));
}

// The argument is a name and not an index, so there is no range to test. On an assignment the
// value for that name comes in Script->Result.
void StringsValues(TDovScript *Script, quint8 CallKind, QObject *Instance, int Count)
{
    TStrings *strings = Self<TStrings>(Instance);
    const QString name = StrArg(Script, Count, 1);
    if (CallKind == ckIndexedAssign)
        strings->SetValue(name, VarToStr(Script->Result));
    else
        Script->Result = TVariant(strings->Values(name));
}

void StringsIterator(TDovScript *Script, quint8, QObject *Instance, int)
{
    Script->Result = Script->AdoptObject(new TDovStringsIterator(Self<TStrings>(Instance)));
}

// TCollection

void CollectionAdd(TDovScript *Script, quint8, QObject *Instance, int)
{
    // The collection makes the item and goes on holding it, so the script gets a plain reference
    // and does not adopt it.
    Script->Result = ObjectToVar(Self<TCollection>(Instance)->Add());
}

void CollectionInsert(TDovScript *Script, quint8, QObject *Instance, int Count)
{
    Script->Result = ObjectToVar(Self<TCollection>(Instance)->Insert(IntArg(Script, Count, 1)));
}

void CollectionDelete(TDovScript *Script, quint8, QObject *Instance, int Count)
{
    Self<TCollection>(Instance)->Delete(IntArg(Script, Count, 1));
}

void CollectionClear(TDovScript *, quint8, QObject *Instance, int)
{
    Self<TCollection>(Instance)->Clear();
}

void CollectionIterator(TDovScript *Script, quint8, QObject *Instance, int)
{
    Script->Result = Script->AdoptObject(new TDovCollectionIterator(Self<TCollection>(Instance)));
}

void CollectionCount(TDovScript *Script, quint8, QObject *Instance, int)
{
    Script->Result = TVariant(Self<TCollection>(Instance)->Count());
}

// Reading gives a reference to the item. Assigning copies the contents of another item into the
// one at that index, so the item in the collection stays the same object and references to it
// still hold.
void CollectionItems(TDovScript *Script, quint8 CallKind, QObject *Instance, int Count)
{
    TCollectionItem *item = Self<TCollection>(Instance)->Items(IntArg(Script, Count, 1));
    if (CallKind != ckIndexedAssign) {
        Script->Result = ObjectToVar(item);
        return;
    }
    // The cast gives null for nil and for an object that is not a collection item, which is
    // reported before Assign is reached.
    auto *source = qobject_cast<TCollectionItem *>(VarToObject(Script->Result));
    if (!source)
        RaiseScriptError(Format(SErrorAssigningProperty, {QStringLiteral("Items")}));
    item->Assign(source);
}

// TStream

QIODevice *Stream(QObject *Instance)
{
    // Works for each QIODevice, so the stream members do not depend on the object being a file
    // made by CreateFileStream.
    return Self<QIODevice>(Instance);
}

// Reads byte by byte up to a carriage return or the end of the stream. At the end, the bytes
// collected so far are the result, which is an empty string when nothing was left, so an empty
// line and the end look alike to the script.
void StreamReadLine(TDovScript *Script, quint8, QObject *Instance, int)
{
    QIODevice *stream = Stream(Instance);
    QByteArray line;
    char c = 0;
    while (stream->getChar(&c)) {
        if (c == '\r') {
            // Takes the line feed of the pair that WriteLine writes, so that the next call starts
            // on the next line.
            stream->getChar(&c);
            break;
        }
        line += c;
    }
    // The bytes are decoded together at the end, because a UTF-8 character may span several of
    // them and could not be decoded one byte at a time.
    Script->Result = TVariant(QString::fromUtf8(line));
}

void StreamWriteLine(TDovScript *Script, quint8, QObject *Instance, int Count)
{
    // The comparison below counts bytes and not characters: a one-letter text such as "é" gives 2
    // bytes, plus 2 for the line end. A short write and the -1 of a failed one both differ from
    // that size.
    const QByteArray bytes = StrArg(Script, Count, 1).toUtf8() + "\r\n";
    if (Stream(Instance)->write(bytes) != bytes.size())
        throw EWriteError(SWriteError);
}

// Reads up to a number of bytes into a script variable and returns how many came. The variable's
// text is overlaid and not replaced: with "abcdef" in it, a count of 4 and only "XY" left in the
// stream, it becomes "XYcdef" and the result is 2.
void StreamRead(TDovScript *Script, quint8, QObject *Instance, int Count)
{
    // The reference is kept as a value, since it is needed twice: to read the old text and to
    // store the new one.
    const TVariant buffer = Arg(Script, Count, 1);
    if (buffer.Type() != varVarRef)
        RaiseScriptError(QStringLiteral("Read needs a variable reference (@Buffer)"));
    const int count = IntArg(Script, Count, 2);
    if (count < 0)
        throw EReadError(SReadError);
    // The count comes from the script, so it is reserved before a buffer or text of that size is
    // made.
    ReserveText(count);
    QString text = VarToStr(Script->Deref(buffer));
    // A failed read gives no bytes, so it shows as a result of 0 and not as an error.
    const QByteArray bytes = Stream(Instance)->read(count);
    if (text.size() < count)
        text.resize(count, QLatin1Char(' '));
    // Latin-1 turns each byte into exactly one character, so positions in the text match positions
    // in the data. UTF-8 decoding would break that.
    text.replace(0, bytes.size(), QString::fromLatin1(bytes));
    Script->StoreByRef(buffer, TVariant(text));
    Script->Result = TVariant(int(bytes.size()));
}

void StreamWrite(TDovScript *Script, quint8, QObject *Instance, int Count)
{
    // A count beyond the text writes the whole text.
    const QByteArray bytes = StrArg(Script, Count, 1).toLatin1();
    // A negative count is raised to 0 and writes nothing. As Latin-1 has one byte for each
    // character, the count is also a number of characters, which matches StreamRead.
    const int count = std::clamp(IntArg(Script, Count, 2), 0, int(bytes.size()));
    if (Stream(Instance)->write(bytes.constData(), count) != count)
        throw EWriteError(SWriteError);
    Script->Result = TVariant(count);
}

void StreamSize(TDovScript *Script, quint8, QObject *Instance, int)
{
    // Kept at 64 bits, as a file can be larger than an int can hold.
    Script->Result = TVariant(qint64(Stream(Instance)->size()));
}

// TComponent and iterators

void ComponentIterator(TDovScript *Script, quint8, QObject *Instance, int)
{
    Script->Result = Script->AdoptObject(new TDovComponentIterator(Self<TComponent>(Instance)));
}

// This and the next four functions work on the base class, whose Current and Count are virtual, so
// one set serves the iterators of lists, strings, collections and components. Past either end the
// moves give a null object, which is how a script's loop sees that it is done.
void IteratorFirst(TDovScript *Script, quint8, QObject *Instance, int)
{
    Script->Result = ObjectToVar(Self<TDovObjectIterator>(Instance)->First());
}

void IteratorNext(TDovScript *Script, quint8, QObject *Instance, int)
{
    Script->Result = ObjectToVar(Self<TDovObjectIterator>(Instance)->Next());
}

void IteratorPrior(TDovScript *Script, quint8, QObject *Instance, int)
{
    Script->Result = ObjectToVar(Self<TDovObjectIterator>(Instance)->Prior());
}

void IteratorCurrent(TDovScript *Script, quint8, QObject *Instance, int)
{
    Script->Result = ObjectToVar(Self<TDovObjectIterator>(Instance)->Current());
}

void IteratorCount(TDovScript *Script, quint8, QObject *Instance, int)
{
    Script->Result = TVariant(Self<TDovObjectIterator>(Instance)->Count());
}

} // namespace

void TDovPkgClasses::Register()
{
    // The initializer of a static local runs once, however many packages are constructed, so the
    // members are not added a second time.
    static const bool registered = [] {
        RegisterEngineIntrospectors();
        // Functions added to the system scope are called without an object, and so their native
        // side ignores the Instance parameter.
        TDovCustomIntrospector *global =
            TDovCustomIntrospector::Create(&TDovSystemScope::staticMetaObject);
        global->AddMethod(QStringLiteral("CreateList"), CreateList, 0);
        global->AddMethod(QStringLiteral("CreateStringList"), CreateStringList, 0);
        global->AddMethod(QStringLiteral("CreateFileStream"), CreateFileStream, 2);
        // The names repeat those given to AddMethod above, so a renamed function has to be renamed
        // here as well.
        global->Guard({QStringLiteral("CreateList"), QStringLiteral("CreateStringList"),
                       QStringLiteral("CreateFileStream")});

        TDovCustomIntrospector *list = TDovCustomIntrospector::Create(&TList::staticMetaObject);
        list->AddMethod(QStringLiteral("Add"), ListAdd, 1);
        list->AddMethod(QStringLiteral("Insert"), ListInsert, 2);
        list->AddMethod(QStringLiteral("Delete"), ListDelete, 1);
        // The same function is given for reading and for writing and tells them apart by CallKind.
        // Where the writer is nullptr, as for the count of strings, the function does not look at
        // CallKind.
        list->AddProperty(QStringLiteral("Count"), ListCount, ListCount);
        // The default property lets a script index the list itself, and the 1 is the number of
        // indexes.
        list->SetDefaultProperty(ListItems, ListItems, 1);
        list->AddMethod(QStringLiteral("GetIterator"), ListIterator, 0);

        TDovCustomIntrospector *strings =
            TDovCustomIntrospector::Create(&TStrings::staticMetaObject);
        strings->AddMethod(QStringLiteral("Add"), StringsAdd, 1);
        strings->AddMethod(QStringLiteral("Insert"), StringsInsert, 2);
        strings->AddMethod(QStringLiteral("Delete"), StringsDelete, 1);
        strings->AddMethod(QStringLiteral("Clear"), StringsClear, 0);
        strings->AddMethod(QStringLiteral("SaveToFile"), StringsSave, 1);
        strings->AddMethod(QStringLiteral("LoadFromFile"), StringsLoad, 1);
        strings->AddProperty(QStringLiteral("Count"), StringsCount, nullptr);
        strings->AddProperty(QStringLiteral("Text"), StringsText, StringsText);
        strings->AddIndexedProperty(QStringLiteral("Strings"), StringsStrings, StringsStrings, 1);
        strings->AddIndexedProperty(QStringLiteral("Values"), StringsValues, StringsValues, 1);
        // The lines are reachable in two ways, by the name Strings and by indexing the object, and
        // both must use the same function to behave alike.
        strings->SetDefaultProperty(StringsStrings, StringsStrings, 1);
        strings->AddMethod(QStringLiteral("GetIterator"), StringsIterator, 0);
        strings->Guard({QStringLiteral("SaveToFile"), QStringLiteral("LoadFromFile")});

        TDovCustomIntrospector *collection =
            TDovCustomIntrospector::Create(&TCollection::staticMetaObject);
        collection->AddMethod(QStringLiteral("Add"), CollectionAdd, 0);
        collection->AddMethod(QStringLiteral("Insert"), CollectionInsert, 1);
        collection->AddMethod(QStringLiteral("Delete"), CollectionDelete, 1);
        collection->AddMethod(QStringLiteral("Clear"), CollectionClear, 0);
        collection->AddMethod(QStringLiteral("GetIterator"), CollectionIterator, 0);
        collection->AddProperty(QStringLiteral("Count"), CollectionCount, nullptr);
        collection->AddIndexedProperty(QStringLiteral("Items"), CollectionItems, CollectionItems,
                                       1);
        collection->SetDefaultProperty(CollectionItems, CollectionItems, 1);

        TDovCustomIntrospector *stream =
            TDovCustomIntrospector::Create(&QIODevice::staticMetaObject);
        stream->AddMethod(QStringLiteral("ReadLine"), StreamReadLine, 0);
        stream->AddMethod(QStringLiteral("WriteLine"), StreamWriteLine, 1);
        stream->AddMethod(QStringLiteral("Read"), StreamRead, 2);
        stream->AddMethod(QStringLiteral("Write"), StreamWrite, 2);
        stream->AddProperty(QStringLiteral("Size"), StreamSize, nullptr);

        TDovCustomIntrospector *component =
            TDovCustomIntrospector::Create(&TComponent::staticMetaObject);
        component->AddMethod(QStringLiteral("GetIterator"), ComponentIterator, 0);

        // Registered for the base class alone. The Item, Key and Value of a strings iterator are
        // Qt properties of that class and are not added here.
        TDovCustomIntrospector *iterator =
            TDovCustomIntrospector::Create(&TDovObjectIterator::staticMetaObject);
        iterator->AddMethod(QStringLiteral("First"), IteratorFirst, 0);
        iterator->AddMethod(QStringLiteral("Next"), IteratorNext, 0);
        iterator->AddMethod(QStringLiteral("Prior"), IteratorPrior, 0);
        iterator->AddProperty(QStringLiteral("Current"), IteratorCurrent, nullptr);
        iterator->AddProperty(QStringLiteral("Count"), IteratorCount, nullptr);
        return true;
    }();
    Q_UNUSED(registered);
}

TDovPkgClasses::TDovPkgClasses(TComponent *AOwner) : TComponent(AOwner)
{
    Register();
}
