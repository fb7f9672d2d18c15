/*
 * Packs and reads schema versions, takes lists and names apart, expands macros, finds the
 * collection an item class belongs to and decides when two relationships count as the same. List
 * walks hand one 1-based position to ExtractDelimited again and again until it lies beyond the
 * text. Name parsing rests on SplitQualifiedName, which ExtractName and ExtractTypeName go
 * through. A relationship comparison runs from SameRelationshipProps through SameRelationshipKeys
 * to SameRelationshipText, and PassedOverAgainstDatabase excuses differences in settings that
 * IsKeptByNoEngine names. Nothing here changes after start-up, so the routines can be called in
 * any order.
 */
#include "schema/model/core/schemaroutines.h"

#include "rtl/data/variant.h"
#include "rtl/objects/collection.h"
#include "rtl/objects/stringlist.h"
#include "rtl/objects/typinfo.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "schema/model/core/compareitem.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/definitiontext.h"
#include "schema/model/core/schemakinds.h"
#include "schema/model/core/schemaobjects.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace {

const QString SErrorInVarArrayToStr = QStringLiteral("Error in VarArrayToStr");
// VersionToStr writes this text and ReadVersionParts recognises it, so both must keep using the
// same constant.
const QString SNotAvailable = QStringLiteral("N/A");

// Decimal integer, or Default when the text is none.
int DecimalOr(const QString &Text, int Default)
{
    // The whole text must be a number: "1x" gives Default, and so does a number too large for an
    // int.
    bool ok = false;
    const int value = Text.toInt(&ok, 10);
    return ok ? value : Default;
}

struct TVersionParts
{
    // Still full ints, with -1 for a part that names no version; MakeVersion later keeps only the
    // low 16 bits of each.
    int Major;
    int Minor;
};

// The major and minor numbers a version text names, before they are packed.
TVersionParts ReadVersionParts(const QString &Text)
{
    const QString text = Trim(Text);
    // Two parts of -1 pack to all bits set, which is exactly NoSchemaVersion.
    if (text.isEmpty() || text == SNotAvailable)
        return {-1, -1};
    const qsizetype dot = text.indexOf(u'.');
    if (dot < 0)
        return {DecimalOr(text, -1), 0};
    // Only the first full stop divides the text: "3.1.2" gives major 3, and the rest "1.2" is no
    // integer, so the minor becomes 0.
    return {DecimalOr(text.left(dot), -1), DecimalOr(text.mid(dot + 1), 0)};
}

} // namespace

TSchemaVersion MakeVersion(int Major, int Minor)
{
    // The mask keeps the sign bits of a negative major out of the minor's half. Version 1.5 packs
    // to 5 * 65536 + 1 = 327681.
    return TSchemaVersion((quint32(Minor) << 16) | (quint32(Major) & 0xFFFFu));
}

int VersionMajor(TSchemaVersion Version)
{
    // The cast to qint16 brings the sign back: a stored half of 0xFFFF reads as -1, not 65535.
    return qint16(quint32(Version) & 0xFFFFu);
}

int VersionMinor(TSchemaVersion Version)
{
    return qint16(quint32(Version) >> 16);
}

int CompareVersions(TSchemaVersion A, TSchemaVersion B)
{
    // The halves are compared one by one because the minor sits in the high bits. Compared as
    // plain integers, 1.5 (327681) would come out newer than 2.0 (2).
    if (VersionMajor(A) != VersionMajor(B))
        return VersionMajor(A) > VersionMajor(B) ? 1 : -1;
    if (VersionMinor(A) != VersionMinor(B))
        return VersionMinor(A) > VersionMinor(B) ? 1 : -1;
    return 0;
}

QString VersionToStr(TSchemaVersion Version)
{
    const int major = VersionMajor(Version);
    const int minor = VersionMinor(Version);
    // The text does not keep such a version: 0.5 is written as "N/A", which StrToVersion reads
    // back as NoSchemaVersion.
    if (major <= 0 || minor < 0)
        return SNotAvailable;
    // The minor is padded to at least two digits and is a whole number, not a fraction: minor 5 is
    // written "1.05" and minor 50 "1.50". StrToVersion reads both "1.5" and "1.05" as minor 5.
    return QString::asprintf("%d.%2.2d", major, minor);
}

TSchemaVersion StrToVersion(const QString &Text)
{
    const TVersionParts parts = ReadVersionParts(Text);
    return MakeVersion(parts.Major, parts.Minor);
}

bool IsVersionText(const QString &Text)
{
    const auto isNumber = [](QStringView Part) {
        // The digit test comes first because toInt alone would also take a sign or blanks. It also
        // turns down a second full stop, which ends up in the minor part: "1.3.2" fails on "3.2".
        if (Part.isEmpty() ||
            !std::all_of(Part.begin(), Part.end(), [](QChar C) { return C >= u'0' && C <= u'9'; }))
            return false;
        bool ok = false;
        const int value = Part.toInt(&ok);
        // A part may be at most 32767, so that it is still positive after VersionMajor or
        // VersionMinor reads it as a signed 16-bit number; ok is false for digits that overflow an
        // int.
        return ok && value <= std::numeric_limits<qint16>::max();
    };
    const qsizetype dot = Text.indexOf(u'.');
    return dot >= 0 && isNumber(QStringView(Text).left(dot)) &&
           isNumber(QStringView(Text).mid(dot + 1));
}

QString ExtractDelimited(const QString &Text, const QString &Delimiter, int &Position)
{
    // With "a;b" and ";", position 1 gives "a" and moves to 3, then "b" moves it to 4, beyond the
    // length of 3, which ends a caller's loop. For "a;" the position after "a" is already 3, so
    // such a loop does not see the empty item at the end.
    if (Position > Text.size())
        return QString();
    // A position of 0 or less is read as 1; from here on the offsets are 0-based.
    const qsizetype start = qMax(Position, 1) - 1;
    // An empty delimiter counts as not found. indexOf would match it at once without moving
    // Position, and a caller's loop would never end.
    qsizetype found = Delimiter.isEmpty() ? -1 : Text.indexOf(Delimiter, start);
    const qsizetype terminator = Text.indexOf(QChar(0), start);
    // A delimiter that ends after the character 0 does not count; the item is then the whole rest
    // of the text, the character 0 included.
    if (found >= 0 && terminator >= 0 && found + Delimiter.size() > terminator)
        found = -1;
    if (found < 0) {
        Position = int(Text.size()) + 1;
        return Text.mid(start);
    }
    Position = int(found + Delimiter.size()) + 1;
    return Text.mid(start, found - start);
}

QString JoinNonEmptyStrings(const TStrings *List, const QString &Separator)
{
    QStringList lines;
    if (List) {
        for (int i = 0; i < List->Count(); ++i) {
            const QString line = List->Strings(i);
            // Skipping empty lines here keeps two separators from standing next to each other in
            // the result.
            if (!line.isEmpty())
                lines.append(line);
        }
    }
    return lines.join(Separator);
}

QString ReplaceListItem(const QString &List, const QString &OldItem, const QString &NewItem)
{
    // An empty OldItem must not match the empty items of a list, and a list shorter than OldItem
    // cannot contain it.
    if (OldItem.isEmpty() || List.size() < OldItem.size())
        return List;
    // Comparing the whole list first also covers an OldItem that itself contains ";", which the
    // loop below could never match because it sees single items.
    if (SameText(List, OldItem))
        return NewItem;
    QString result;
    int position = 1;
    while (position <= List.size()) {
        QString item = ExtractDelimited(List, QStringLiteral(";"), position);
        if (SameText(item, OldItem))
            item = NewItem;
        // The separator depends on the text gathered so far, not on the item count. Empty items at
        // the start therefore vanish (";a" becomes "a"), while one in the middle stays ("a;;b").
        if (!result.isEmpty())
            result += u';';
        result += item;
    }
    return result;
}

void SplitQualifiedName(const QString &Text, QString &Owner, QString &Name)
{
    // Working on a trimmed copy lets a caller pass the same string as Text and as Owner or Name,
    // although both are cleared next.
    const QString text = Trim(Text);
    Owner.clear();
    Name.clear();
    if (text.isEmpty())
        return;
    const qsizetype last = text.size() - 1;
    const QChar close = text.at(last);
    // The last character decides the form: a closing quote or bracket means a quoted name, whose
    // full stops belong to the name and must not split it.
    if (close == u'"' || close == u'`' || close == u']') {
        const QChar open = close == u']' ? QChar(u'[') : close;
        // Inside the quotes a doubled closing character stands for itself.
        qsizetype opening = last - 1;
        // Scans backwards for the opening character. The doubled pair has to be tested first,
        // because for double and back quotes the opening and closing characters are the same and
        // half a pair would pass for the opening. In dbo.[a]]b] the scan steps over "b", jumps the
        // pair "]]", passes "a" and stops at "[".
        while (opening >= 0) {
            if (text.at(opening) == close && opening > 0 && text.at(opening - 1) == close)
                opening -= 2;
            else if (text.at(opening) == open)
                break;
            else
                --opening;
        }
        // A closing character without an opening one is dropped and the rest is the name, with no
        // owner.
        if (opening < 0) {
            Name = text.left(last);
            return;
        }
        Name = text.mid(opening + 1, last - opening - 1);
        // Halves the doubled characters, so "a]]b" taken from the brackets becomes "a]b".
        if (Name.contains(close))
            Name.replace(QString(2, close), QString(close));
        // The owner keeps its own quotes and any further parts: for "db"."dbo"."t" it is
        // "db"."dbo" with the quotes still there. Only the one full stop before the name is
        // removed.
        Owner = text.left(opening);
        if (Owner.endsWith(u'.'))
            Owner.chop(1);
        return;
    }
    qsizetype separator = last;
    // Stops at the last full stop, so "db.dbo.t" splits into "db.dbo" and "t". A control character
    // such as a tab or line break separates as well, and the separator itself goes to neither
    // part.
    while (separator >= 0 && text.at(separator) != u'.' && text.at(separator).unicode() >= u' ')
        --separator;
    if (separator < 0) {
        Name = text;
        return;
    }
    Name = text.mid(separator + 1);
    Owner = text.left(separator);
}

QString ExtractName(const QString &Text)
{
    QString owner, name;
    SplitQualifiedName(Text, owner, name);
    return name;
}

void SplitSchemaName(const QString &Name, QString &Schema, QString &Local)
{
    // Splits at the first full stop, unlike SplitQualifiedName: "a.b.c" gives "a" and "b.c".
    // Schema must not be the same string as Name, since it is assigned before Local is read from
    // Name.
    const qsizetype dot = Name.indexOf(u'.');
    Schema = dot < 0 ? QString() : Name.left(dot);
    Local = dot < 0 ? Name : Name.mid(dot + 1);
}

QString LocalName(const QString &Name)
{
    QString schema, local;
    SplitSchemaName(Name, schema, local);
    return local;
}

QString ExtractTypeName(const QString &Text)
{
    // The name before the brackets may hold no full stop and must not be missing, so "dbo.[name]"
    // and "[name]" do not match and are read as quoted names. Without this test "INTEGER[4]" would
    // go to ExtractName and come back as "4".
    static const QRegularExpression arrayType(
        QStringLiteral(R"(^\s*[A-Za-z_][A-Za-z0-9_ ]*(\[[^\]]*\])+\s*$)"));
    // Only an array type has brackets after its name.
    if (!Text.contains(u'['))
        return ExtractName(Text);
    return arrayType.match(Text).hasMatch() ? Text.trimmed() : ExtractName(Text);
}

QString GetValueFromIndex(const TStrings *List, int Index)
{
    return List->ValueFromIndex(Index);
}

QByteArray VarArrayToStr(const TVariant &Value)
{
    // The mask strips the array flag from the type code, leaving the element type to compare with
    // varByte.
    if (!VarIsArray(Value) || (VarType(Value) & varTypeMask) != varByte)
        return QByteArray();
    // Only the first dimension counts; its elements come first in storage.
    try {
        const int low = VarArrayLowBound(Value, 1);
        const int high = VarArrayHighBound(Value, 1);
        if (high < low)
            return QByteArray();
        // The length comes from the bounds, which need not start at 0: bounds 1 to 4 give 4 bytes.
        // Widening before the subtraction keeps extreme bounds from overflowing an int.
        return Value.ToBytes().left(qsizetype(high) - low + 1);
    } catch (const std::exception &) {
        throw Exception(SErrorInVarArrayToStr);
    }
}

TVariant StrToVarArray(const QByteArray &Bytes)
{
    // Null and no bytes stand for each other: VarArrayToStr turns the Null back into an empty byte
    // array.
    if (Bytes.isEmpty())
        return Null();
    return TVariant::FromBytes(Bytes);
}

int PosFrom(const QString &SubStr, const QString &Text, int Start)
{
    return PosEx(SubStr, Text, Start);
}

QString ExpandMacros(const QString &Text, const QString &OpenTag, const QString &CloseTag,
                     const TMacroValueFunc &Callback, void *UserData)
{
    QString result;
    int position = 1;
    // Positions are 1-based as PosFrom gives them, hence the "- 1" in each mid. With "%" for both
    // tags, "a%x%b" opens at 2, the name starts at 3 and closes at 4, so "a" is copied, the
    // callback gets "x", and the search goes on at 5 with "b".
    for (int open = PosFrom(OpenTag, Text, position); open > 0;
         open = PosFrom(OpenTag, Text, position)) {
        result += Text.mid(position - 1, open - position);
        const int nameStart = open + int(OpenTag.size());
        const int close = PosFrom(CloseTag, Text, nameStart);
        // PosFrom also gives 0 for an empty CloseTag, so then the text from the first opening tag
        // on is kept as it is.
        if (close == 0) {
            result += Text.mid(open - 1);
            return result;
        }
        result += Callback(Text.mid(nameStart - 1, close - nameStart), UserData);
        // Continuing behind the closing tag in Text, not in result, is what keeps replacements
        // from being expanded again.
        position = close + int(CloseTag.size());
    }
    result += Text.mid(position - 1);
    return result;
}

void CollectionToStrings(const TCollection *Collection, TStrings *List, const QString &PropName,
                         bool Append)
{
    if (!Append)
        List->Clear();
    for (TCollectionItem *item : Collection->ItemList()) {
        // The property is looked up for each item, so an empty collection raises nothing, whatever
        // PropName is. When an item lacks it, the list has already been cleared and keeps the
        // lines added before that item.
        const TPropInfo *info = GetPropInfo(item, PropName);
        if (!info)
            RaiseUnknownProperty(PropName);
        List->AddObject(GetStrProp(item, *info), item);
    }
}

QString ApplyQuoteStyle(const QString &Identifier, const QString &Style)
{
    if (Style.isEmpty() || SameText(Style, QStringLiteral("d")))
        return AnsiQuotedStr(Identifier, u'"');
    // Only the closing bracket is doubled: "a]b" becomes "[a]]b]", the form SplitQualifiedName
    // undoes.
    if (SameText(Style, QStringLiteral("b")))
        return u'[' +
               StringReplace(Identifier, QStringLiteral("]"), QStringLiteral("]]"), rfReplaceAll) +
               u']';
    if (SameText(Style, QStringLiteral("a")))
        return AnsiQuotedStr(Identifier, u'`');
    if (SameText(Style, QStringLiteral("q")))
        return QuotedStr(Identifier);
    return Identifier;
}

namespace {

const QString SInvalidCast = QStringLiteral("Invalid class typecast");

// One owner collection reached through the owner's getter.
template <class TOwner, auto Getter> TSchemaItemsCollection *OwnedCollection(QObject *Owner)
{
    // The static_cast checks nothing; CollectionOf must have cast Owner to the entry's OwnerClass
    // before this runs.
    return (static_cast<TOwner *>(Owner)->*Getter)();
}

// One row of the lookup in GetItemCollection: items of ItemClass are held by an owner of
// OwnerClass. With the getter as a template argument, each Collection is a plain function pointer
// of the same type, whatever the owner class.
struct TItemCollectionEntry
{
    const QMetaObject *ItemClass;
    const QMetaObject *OwnerClass;
    TSchemaItemsCollection *(*Collection)(QObject *Owner);
};

template <class TItem, class TOwner, auto Getter> constexpr TItemCollectionEntry Entry()
{
    return {&TItem::staticMetaObject, &TOwner::staticMetaObject, &OwnedCollection<TOwner, Getter>};
}

using TTable = TTableDefinition;

// Holds the items that belong to a table or an index. An item class missing here and among
// ComparedSchemaKinds gets no collection from GetItemCollection.
const TItemCollectionEntry ItemCollections[] = {
    Entry<TFieldDefinition, TTable, &TTable::GetFieldDefs>(),
    Entry<TIndexDefinition, TTable, &TTable::GetIndexDefs>(),
    Entry<TRelation, TTable, &TTable::GetRelations>(),
    Entry<TTriggerDefinition, TTable, &TTable::GetTriggers>(),
    Entry<TTableConstraint, TTable, &TTable::GetConstraints>(),
    Entry<TIndexField, TIndexDefinition, &TIndexDefinition::GetIndexFields>(),
};

// The owner's collection, once the owner is known to be of OwnerClass.
template <class TGetter>
TSchemaItemsCollection *CollectionOf(TPersistent *Owner, const QMetaObject *OwnerClass,
                                     const TGetter &Collection)
{
    if (!Owner)
        return nullptr;
    // The cast also accepts classes derived from OwnerClass and gives null for others, which
    // becomes the exception below.
    QObject *owner = OwnerClass->cast(Owner);
    if (!owner)
        throw EInvalidCast(SInvalidCast);
    return Collection(owner);
}

} // namespace

TSchemaItemsCollection *GetItemCollection(TPersistent *Owner, const QMetaObject *ItemClass)
{
    // Meta-objects are compared by address, so a class derived from a listed item class is not
    // found. The owner is looked at only after a match: an unknown item class gives nullptr even
    // with an owner of the wrong class.
    for (const TItemCollectionEntry &entry : ItemCollections)
        if (entry.ItemClass == ItemClass)
            return CollectionOf(Owner, entry.OwnerClass, entry.Collection);
    // The schema's own collections: those of the objects that checkpoints keep.
    for (const TSchemaObjectKind *kind : ComparedSchemaKinds())
        if (kind->ItemClass == ItemClass)
            return CollectionOf(Owner, &TDatabaseSchema::staticMetaObject, [kind](QObject *Schema) {
                // The static_cast holds because CollectionOf calls this only after casting the
                // owner to TDatabaseSchema.
                return kind->Collection(static_cast<TDatabaseSchema *>(Schema));
            });
    return nullptr;
}

bool AreFieldsRequired(const TTableDefinition *Table, const QString &Fields)
{
    if (!Table)
        return false;
    const QString separator = QStringLiteral(";");
    // Tells a list that names no field from one whose fields all passed: "" and ";;" give false,
    // while "ID;;Name" skips the empty item and depends on the two fields.
    bool named = false;
    int position = 1;
    while (position <= Fields.size()) {
        const QString name = ExtractDelimited(Fields, separator, position);
        if (name.isEmpty())
            continue;
        const TFieldDefinition *field = Table->GetFieldDefs()->Find(name);
        if (!field || !field->GetRequired())
            return false;
        named = true;
    }
    return named;
}

bool TableHasUniqueKey(const TTableDefinition *Table, const QString &Fields, bool CaseInsensitive)
{
    return Table && Table->IsUniqueKey(Fields, CaseInsensitive);
}

bool IsKeptByNoEngine(const TSchemaCollectionItem *Item, const QString &PropName)
{
    // A catalog tells a relationship's cardinality and whether its master
    // is required only from the keys and columns, which compare themselves.
    static const QStringList relationshipProps{
        QStringLiteral("DetailRelationName"),   QStringLiteral("MasterRelationName"),
        QStringLiteral("MasterOwnsDetails"),    QStringLiteral("DetailCardinality"),
        QStringLiteral("MasterRecordOptional"), QStringLiteral("DetailCondition"),
        QStringLiteral("MasterCondition"),      QStringLiteral("DeleteErrorMessage"),
        QStringLiteral("UpdateErrorMessage"),   QStringLiteral("RequireRecordErrorMessage")};
    // How a field shows and sums its values, and what code is generated of a
    // table, are for the programs written against the schema.
    static const QStringList fieldProps{
        QStringLiteral("DisplayLabel"), QStringLiteral("DisplayFormat"),
        QStringLiteral("DisplayWidth"), QStringLiteral("EditMask"),
        QStringLiteral("Enumeration"),  QStringLiteral("AggregateType"),
        QStringLiteral("RelationName"), QStringLiteral("AggregateExpression")};
    static const QStringList tableProps{QStringLiteral("ObjectType"), QStringLiteral("Replicate"),
                                        QStringLiteral("TypePrefix")};
    // Only the list of the item's own class is searched, so "DisplayLabel" counts for a field but
    // not for a table. An item of another class, or none, has no list, and just Category applies
    // to it.
    const QStringList *props = qobject_cast<const TRelationship *>(Item)      ? &relationshipProps
                               : qobject_cast<const TFieldDefinition *>(Item) ? &fieldProps
                               : qobject_cast<const TTableDefinition *>(Item) ? &tableProps
                                                                              : nullptr;
    return PropName.compare(QLatin1String("Category"), Qt::CaseInsensitive) == 0 ||
           (props && props->contains(PropName, Qt::CaseInsensitive));
}

bool NamedInQuotesByOwnText(const TPersistent *Item, const QString &Name)
{
    // Stays empty for a table that is not a view and for other classes, and an empty text answers
    // false.
    QString text;
    if (const auto *table = qobject_cast<const TTableDefinition *>(Item))
        text = table->GetIsView() ? table->GetDefinition()->Text() : QString();
    else if (const auto *routine = qobject_cast<const TStoredProcDefinition *>(Item))
        text = routine->GetDefinition()->Text();
    else if (const auto *trigger = qobject_cast<const TTriggerDefinition *>(Item))
        text = trigger->GetDefinition();
    return !text.isEmpty() && NamedInQuotes(text, Name);
}

bool AgainstDatabase(const TSchemaCollectionItem *A, const TSchemaCollectionItem *B)
{
    const auto fromDatabase = [](const TSchemaCollectionItem *Item) {
        // An item without a schema counts as not read from a database.
        const TDatabaseSchema *schema = Item ? Item->GetSchema() : nullptr;
        return schema && schema->GetFromDatabase();
    };
    return fromDatabase(A) || fromDatabase(B);
}

bool PassedOverAgainstDatabase(const TSchemaCollectionItem *A, const TSchemaCollectionItem *B,
                               const QString &PropName)
{
    // AgainstDatabase is true only if at least one item exists, so the one chosen here is not
    // null. The property lists follow that item's class, so A and B are expected to be of the same
    // class.
    return AgainstDatabase(A, B) && IsKeptByNoEngine(A ? A : B, PropName);
}

namespace {

// Whether the text property of both relationships is the same, as
// SameRelationshipKeys compares it.
bool SameRelationshipText(const TRelationship *A, const TRelationship *B, const TCompareItem *Node,
                          const char *PropName, const QString &ValueA, const QString &ValueB)
{
    // Equal texts settle the matter first; the property lists and the values test of Node are
    // consulted only for a difference.
    if (ValueA == ValueB)
        return true;
    const QString name = QString::fromLatin1(PropName);
    // The name must be spelled as in the lists of IsKeptByNoEngine, apart from case, or the
    // difference is no longer passed over.
    return PassedOverAgainstDatabase(A, B, name) || SamePropText(Node, A, ValueA, B, ValueB, name);
}

} // namespace

bool SameRelationshipKeys(const TRelationship *A, const TRelationship *B, const TCompareItem *Node)
{
    // Both relationships are dereferenced unchecked, so neither may be null; SameRelationshipProps
    // tests that before it calls this.
    const auto same = [&](const char *PropName, auto Getter) {
        return SameRelationshipText(A, B, Node, PropName, (A->*Getter)(), (B->*Getter)());
    };
    // The names of a foreign key that the engine names are the schema's own.
    const bool sameNames = (A->IsEngineNamed() && B->IsEngineNamed()) ||
                           (same("Name", &TRelationship::GetName) &&
                            same("DetailRelationName", &TRelationship::GetDetailRelationName) &&
                            same("MasterRelationName", &TRelationship::GetMasterRelationName));
    // Table names and key fields count even when the names do not. IsKeptByNoEngine does not list
    // them, nor "Name", so being read from a database excuses no difference in them.
    return sameNames && same("DetailTableName", &TRelationship::GetDetailTableName) &&
           same("MasterTableName", &TRelationship::GetMasterTableName) &&
           same("DetailKeyFields", &TRelationship::GetDetailKeyFields) &&
           same("MasterKeyFields", &TRelationship::GetMasterKeyFields);
}

bool SameRelationshipProps(const TRelationship *A, const TRelationship *B, const TCompareItem *Node)
{
    if (!A || !B)
        return false;
    // A setting no engine keeps is alike against a schema read from a database.
    const auto alike = [A, B](bool Same, const char *PropName) {
        // The setting is compared by the caller and only a difference is looked up by name, so the
        // name passed has to belong to the getter compared beside it.
        return Same || PassedOverAgainstDatabase(A, B, QString::fromLatin1(PropName));
    };
    // The actions, the enforcement, the case setting and CanProduceSQL are compared without alike,
    // so a difference there counts against a database too. A new setting needs alike only if
    // IsKeptByNoEngine lists its property.
    return SameRelationshipKeys(A, B, Node) && SameItemCustomProps(Node, A, B) &&
           alike(A->GetDetailCondition() == B->GetDetailCondition(), "DetailCondition") &&
           alike(A->GetMasterCondition() == B->GetMasterCondition(), "MasterCondition") &&
           alike(A->GetDetailCardinality() == B->GetDetailCardinality(), "DetailCardinality") &&
           alike(A->GetMasterRecordOptional() == B->GetMasterRecordOptional(),
                 "MasterRecordOptional") &&
           alike(A->GetMasterOwnsDetails() == B->GetMasterOwnsDetails(), "MasterOwnsDetails") &&
           A->GetDeleteAction() == B->GetDeleteAction() &&
           A->GetUpdateAction() == B->GetUpdateAction() &&
           A->GetEnforceForeignKey() == B->GetEnforceForeignKey() &&
           A->GetCaseInsensitive() == B->GetCaseInsensitive() &&
           alike(A->GetDeleteErrorMessage() == B->GetDeleteErrorMessage(), "DeleteErrorMessage") &&
           alike(A->GetUpdateErrorMessage() == B->GetUpdateErrorMessage(), "UpdateErrorMessage") &&
           alike(A->GetRequireRecordErrorMessage() == B->GetRequireRecordErrorMessage(),
                 "RequireRecordErrorMessage") &&
           A->CanProduceSQL() == B->CanProduceSQL();
}
