/*
 * Holds a table index with its columns and converts it to and from the text and property forms in
 * which callers supply it. An index owns a collection of columns; a column reaches its index
 * through that collection and finds the matching table field by looking up its own name. The kind
 * of index follows from the option flags, a stored constraint flag and the expression text kept in
 * Props, so several setters adjust more than one of them. Writing a column list rebuilds the
 * collection, so the lists that flag columns must be applied afterwards. Property access by name
 * handles a few pseudo-properties first and leaves the rest to the base class.
 */
#include "schema/model/objects/indexdefinition.h"

#include "rtl/objects/stringlist.h"
#include "rtl/objects/typinfo.h"
#include "rtl/objects/updateguard.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "schema/model/core/assignhelpers.h"
#include "schema/model/core/compareitem.h"
#include "schema/model/core/schemamessages.h"
#include "schema/model/core/schemaroutines.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/tabledefinition.h"

namespace {

// Props key of the expression text. The index has no member for the text, so GetIndexExpression
// and SetIndexExpression both go through this key.
const QString PropComputedBy = QStringLiteral("ComputedBy");

// Display names of the index options, in option order.
const std::array<const char *, 6> OptionDisplayNames = {
    "Primary", "Unique", "Descending", "Case Insensitive", "Expression", "Non Maintained"};

// Gives "True", the same text SetPropValue accepts for FieldsDescending, so a value read from that
// pseudo-property can be written back.
QString BoolText(bool Value)
{
    return Value ? QStringLiteral("True") : QStringLiteral("False");
}

// The pseudo-property of an index sorted one way as a whole.
bool IsFieldsDescending(const QString &PropName)
{
    return AnsiSameText(PropName, QStringLiteral("FieldsDescending"));
}

} // namespace

QStringList SplitFieldList(const QString &List)
{
    QStringList items;
    int position = 1;
    // The position counts from 1 and ExtractDelimited has to move it forward, or the loop would
    // not end. An empty list yields no items, since 1 is already greater than 0.
    while (position <= List.size())
        items.append(ExtractDelimited(List, QStringLiteral(";"), position));
    return items;
}

// --- TIndexField ---

TIndexField::TIndexField(TCollection *Collection) : TTableCollectionItem(Collection) {}

TIndexDefinition *TIndexField::GetIndexDef() const
{
    // Null when the column is not held by a TIndexFields collection, for example when it was
    // created without one.
    auto *fields = qobject_cast<TIndexFields *>(Collection());
    return fields ? fields->GetIndexDef() : nullptr;
}

// The lookup runs by name on each call and nothing is cached, so renaming the column changes the
// result at once. Callers must handle null, both for a missing table and for a name the table does
// not have.
TFieldDefinition *TIndexField::GetTableField() const
{
    TTableDefinition *table = GetTableDef();
    return table ? table->GetFieldDefs()->Find(GetName()) : nullptr;
}

int TIndexField::GetFieldItemID() const
{
    TFieldDefinition *field = GetTableField();
    return field ? field->GetItemID() : 0;
}

int TIndexField::GetItemID()
{
    return Index() + 1;
}

QString TIndexField::GetSchemaClassName() const
{
    return QStringLiteral("IndexField");
}

bool TIndexField::Compare(TCompareItem *Node)
{
    auto *dest = qobject_cast<TIndexField *>(Node->Dest());
    // The test of dest comes first because the later terms dereference it; a node without a
    // matching index field is simply unequal.
    bool equal = dest && Index() == dest->Index() && GetProps()->Equals(dest->GetProps()) &&
                 GetDescription() == dest->GetDescription() &&
                 FCaseInsensitive == dest->FCaseInsensitive && FDescending == dest->FDescending;
    // When items are matched by name, the names themselves are compared. Otherwise the ItemIDs of
    // the table fields decide, so two columns with different names are still equal if both names
    // lead to fields with the same ItemID.
    if (equal)
        equal = MatchItemsByName(this, dest) ? SamePropText(Node, this, GetName(), dest,
                                                            dest->GetName(), QStringLiteral("Name"))
                                             : GetFieldItemID() == dest->GetFieldItemID();
    Node->SetEqual(equal);
    return equal;
}

// --- TIndexFields ---

TIndexFields::TIndexFields(TIndexDefinition *AOwner)
    : TTableDefItemsCollection(AOwner, &TIndexField::staticMetaObject)
{
    // Add and GetItem use static_cast to TIndexField, so the collection must hold items of that
    // class.
    MakeItemsOf<TIndexField>();
}

TIndexDefinition *TIndexFields::GetIndexDef() const
{
    return qobject_cast<TIndexDefinition *>(GetOwner());
}

TTableDefinition *TIndexFields::GetTableDef() const
{
    TIndexDefinition *index = GetIndexDef();
    return index ? index->GetTableDef() : nullptr;
}

// --- TIndexDefinition ---

TIndexDefinition::TIndexDefinition(TCollection *Collection)
    : TTableCollectionItem(Collection), FIndexFields(new TIndexFields(this))
{}

TIndexDefinition::~TIndexDefinition()
{
    // The index is the owner of its column collection, which the constructor creates; pointers
    // handed out by GetIndexFields end with the index.
    delete FIndexFields;
}

QString TIndexDefinition::GetDisplayProps() const
{
    QStringList names;
    for (int i = 0; i < int(OptionDisplayNames.size()); ++i)
        if (FOptions.testFlag(TIndexOption(1 << i)))
            names.append(QString::fromLatin1(OptionDisplayNames[i]));
    return names.join(QStringLiteral(", "));
}

bool TIndexDefinition::GetIsExpression() const
{
    return FOptions.testFlag(ixExpression) || !GetIndexExpression().isEmpty();
}

void TIndexDefinition::SetIsExpression(bool Value)
{
    // The comparison is with the combined state, not the option alone. If an expression text
    // already exists, setting true returns here without touching the option or the columns.
    if (Value == GetIsExpression())
        return;
    FOptions.setFlag(ixExpression, Value);
    // Columns and expression exclude each other here: switching on drops the columns, switching
    // off drops the text. Without clearing the text, GetIsExpression would go on returning true
    // after being set to false.
    if (FOptions.testFlag(ixExpression))
        FIndexFields->Clear();
    else
        SetIndexExpression(QString());
}

void TIndexDefinition::SetUniqueConstraint(bool Value)
{
    if (Value == GetUniqueConstraint())
        return;
    FUniqueConstraint = Value;
    // GetUniqueConstraint hides the flag on an index that is not unique, so the unique option is
    // added to make the new value visible. A primary key already counts as unique and keeps its
    // options unchanged.
    if (Value && !GetUnique())
        FOptions |= ixUnique;
}

// Works as a command rather than a value: each non-empty write appends one more column, and the
// getter returns an empty string.
void TIndexDefinition::SetAddIndexField(const QString &Value)
{
    if (!Value.isEmpty())
        FIndexFields->Add()->SetName(Value);
}

// Applies to the last column, so it has to follow the AddIndexField write that created that
// column. With no columns it does nothing.
void TIndexDefinition::SetAddDescField(bool Value)
{
    if (FIndexFields->Count() > 0)
        FIndexFields->GetItem(FIndexFields->Count() - 1)->SetDescending(Value);
}

void TIndexDefinition::SetIndexFields(TIndexFields *Value)
{
    FIndexFields->Assign(Value);
}

QString TIndexDefinition::FieldList(bool (TIndexField::*Test)() const) const
{
    QStringList names;
    for (int i = 0; i < FIndexFields->Count(); ++i) {
        TIndexField *field = FIndexFields->GetItem(i);
        // A null Test accepts every column, which is how GetFields obtains the full list.
        if (!Test || (field->*Test)())
            names.append(field->GetName());
    }
    return names.join(QLatin1Char(';'));
}

void TIndexDefinition::MarkFields(const QString &List, void (TIndexField::*Flag)(bool))
{
    const QStringList names = SplitFieldList(List);
    for (int i = 0; i < FIndexFields->Count(); ++i) {
        TIndexField *field = FIndexFields->GetItem(i);
        // Names are compared without regard to case. Empty items are skipped, so a list such as
        // "A;;B" does not flag a column that has no name. An empty list matches nothing and
        // therefore clears the flag on all columns.
        const bool listed = std::any_of(names.begin(), names.end(), [&](const QString &name) {
            return !name.isEmpty() && AnsiSameText(name, field->GetName());
        });
        (field->*Flag)(listed);
    }
}

QString TIndexDefinition::GetCaseInsFields() const
{
    return FieldList(&TIndexField::GetCaseInsensitive);
}

void TIndexDefinition::SetCaseInsFields(const QString &Value)
{
    MarkFields(Value, &TIndexField::SetCaseInsensitive);
}

QString TIndexDefinition::GetDescFields() const
{
    return FieldList(&TIndexField::GetDescending);
}

void TIndexDefinition::SetDescFields(const QString &Value)
{
    MarkFields(Value, &TIndexField::SetDescending);
}

// Looks at the columns and not at the Descending option of the index, so the two can differ.
bool TIndexDefinition::GetFieldsDescending() const
{
    for (int i = 0; i < FIndexFields->Count(); ++i)
        if (!FIndexFields->GetItem(i)->GetDescending())
            return false;
    // The loop finds no ascending column in an empty index either, so the count keeps that case
    // from being reported as descending.
    return FIndexFields->Count() > 0;
}

QString TIndexDefinition::GetFields() const
{
    return FieldList(nullptr);
}

void TIndexDefinition::SetFields(const QString &Value)
{
    // The old columns go with their flags, and new ones start ascending and case-sensitive. Set
    // DescFields and CaseInsFields after this, not before.
    FIndexFields->Clear();
    for (const QString &name : SplitFieldList(Value))
        if (!name.isEmpty())
            FIndexFields->Add()->SetName(name);
}

QString TIndexDefinition::GetFieldProps() const
{
    QStringList props;
    for (int i = 0; i < FIndexFields->Count(); ++i)
        props.append(FIndexFields->GetItem(i)->GetProps()->CommaText());
    return props.join(QStringLiteral(", "));
}

// For an expression index the text is shown even if columns are present.
QString TIndexDefinition::GetDisplayFields() const
{
    return GetIsExpression() ? GetIndexExpression() : GetFields();
}

QString TIndexDefinition::GetIndexExpression() const
{
    return PropsValue(PropComputedBy);
}

void TIndexDefinition::SetIndexExpression(const QString &Value)
{
    GetProps()->SetValue(PropComputedBy, Value);
}

bool TIndexDefinition::HasField(const QString &FieldName) const
{
    return FIndexFields->IndexOf(FieldName) >= 0;
}

void TIndexDefinition::SetFieldsDefinition(const QString &Value)
{
    FIndexFields->Clear();
    int position = 1;
    while (position <= Value.size()) {
        QString item = ExtractDelimited(Value, QStringLiteral(","), position);
        // The upper-case copy serves only to find the keywords in any letter case; the name is cut
        // from the original text and keeps its own case.
        const QString upper = item.toUpper();
        qsizetype p = upper.indexOf(QLatin1String(" ASC"));
        bool descending = false;
        // DESC is looked for only when no ASC was found. With neither keyword the whole item is
        // the name and the column sorts ascending.
        if (p < 0) {
            p = upper.indexOf(QLatin1String(" DESC"));
            descending = p >= 0;
        }
        // Cuts the item just after the space before the keyword. For "Name DESC" p is 4, five
        // characters "Name " remain, and trimming leaves "Name".
        if (p >= 0)
            item.truncate(p + 1);
        item = item.trimmed();
        // Blank items, as between two commas, add no column.
        if (!item.isEmpty()) {
            TIndexField *field = FIndexFields->Add();
            field->SetName(item);
            field->SetDescending(descending);
        }
    }
}

QString TIndexDefinition::GetIndexPropStr() const
{
    QString result;
    for (int i = 0; i < FIndexFields->Count(); ++i) {
        TIndexField *field = FIndexFields->GetItem(i);
        // The parts follow each other without separators: a descending, case-sensitive column Id
        // gives "IdFalseTrueId" and then its Props text. Column order matters, so the same columns
        // in another order give another text.
        result += field->GetName() + BoolText(field->GetCaseInsensitive()) +
                  BoolText(field->GetDescending()) + field->GetName() +
                  field->GetProps()->CommaText();
    }
    return result + GetIndexExpression();
}

void TIndexDefinition::FixFieldNames()
{
    TTableDefinition *table = GetTableDef();
    if (!table)
        return;
    for (int i = 0; i < FIndexFields->Count(); ++i) {
        TIndexField *indexField = FIndexFields->GetItem(i);
        // Columns that match no table field, such as parts of an expression, keep their names as
        // they are.
        if (TFieldDefinition *field = table->GetFieldDefs()->Find(indexField->GetName()))
            indexField->SetName(field->GetName());
    }
}

void TIndexDefinition::Assign(TPersistent *Source)
{
    if (qobject_cast<TIndexDefinition *>(Source)) {
        // The guard lives until the return, so the whole base class copy runs inside one update
        // block of the collection.
        const TUpdateGuard update(Collection());
        TTableCollectionItem::Assign(Source);
        return;
    }
    if (!IsNamedItem(Source)) {
        TTableCollectionItem::Assign(Source);
        return;
    }
    SetName(GetStrProp(Source, RequiredProp(Source, QStringLiteral("Name"))));
    // Apart from the name, the source's properties are optional: one that the source lacks leaves
    // the current value of this index in place.
    auto takeText = [&](const char *Name, void (TIndexDefinition::*Set)(const QString &)) {
        if (const TPropInfo *info = GetPropInfo(Source, QString::fromLatin1(Name)))
            (this->*Set)(GetStrProp(Source, *info));
    };
    // The order matters. SetFields rebuilds the columns, and the next two calls flag columns by
    // name; run earlier, their flags would be lost with the old columns.
    takeText("Fields", &TIndexDefinition::SetFields);
    takeText("DescFields", &TIndexDefinition::SetDescFields);
    takeText("CaseInsFields", &TIndexDefinition::SetCaseInsFields);
    // Replaces all options at once and takes the source's number bit for bit, so both sides must
    // give the bits the same meaning.
    if (const TPropInfo *info = GetPropInfo(Source, QStringLiteral("Options")))
        FOptions = TIndexOptions::fromInt(int(GetOrdProp(Source, *info)));
    // A non-empty expression makes this an expression index.
    if (const TPropInfo *info = GetPropInfo(Source, QStringLiteral("Expression")))
        SetIndexExpression(GetStrProp(Source, *info));
}

void TIndexDefinition::AssignState(TSchemaCollectionItem *Source)
{
    // The setter may add the unique option, depending on whether the index already counts as
    // unique. The options must therefore be in place first, or a copied primary key would look
    // non-unique at this point.
    if (auto *source = qobject_cast<TIndexDefinition *>(Source))
        SetUniqueConstraint(source->GetUniqueConstraint());
}

// Mirrors the named-item branch of Assign: the name is required on the destination, while other
// properties are written only if it has them.
void TIndexDefinition::AssignTo(TPersistent *Dest)
{
    if (!IsNamedItem(Dest)) {
        TTableCollectionItem::AssignTo(Dest);
        return;
    }
    SetStrProp(Dest, RequiredProp(Dest, QStringLiteral("Name")), GetName());
    auto setText = [&](const char *Name, const QString &Value) {
        if (const TPropInfo *info = GetPropInfo(Dest, QString::fromLatin1(Name)))
            SetStrProp(Dest, *info, Value);
    };
    setText("Fields", GetFields());
    if (const TPropInfo *info = GetPropInfo(Dest, QStringLiteral("Options")))
        SetOrdProp(Dest, *info, FOptions.toInt());
    setText("DescFields", GetDescFields());
    setText("CaseInsFields", GetCaseInsFields());
    // For an index that is not an expression index, the destination's Expression is left untouched
    // rather than emptied.
    if (GetIsExpression())
        setText("Expression", GetIndexExpression());
}

QString TIndexDefinition::GetDisplayName() const
{
    if (GetName().isEmpty() && GetPrimaryKey())
        return QStringLiteral("<Primary>");
    return TTableCollectionItem::GetDisplayName();
}

void TIndexDefinition::ValidateName(const QString &NewName)
{
    if (!NewName.isEmpty() && !IsPropValueUnique(this, NewName, QStringLiteral("Name")))
        throw EDatabaseError(SDuplicateName.arg(QStringLiteral("Index"), NewName));
}

void TIndexDefinition::SetPropValue(const QString &PropName, const QString &Value)
{
    // Appends to the expression instead of replacing it, so repeated writes build a list: "A" and
    // then "B" give "A, B". A blank existing text gets no separator.
    if (AnsiSameText(PropName, QStringLiteral("AddExpression"))) {
        QString expression = GetIndexExpression();
        if (!expression.trimmed().isEmpty())
            expression += QStringLiteral(", ");
        expression += Value;
        SetIndexExpression(expression);
        if (!expression.isEmpty())
            SetIsExpression(true);
        // SetIsExpression returns early once the text alone makes this an expression index, so the
        // columns are cleared here as well.
        if (GetIsExpression())
            FIndexFields->Clear();
    } else if (AnsiSameText(PropName, QStringLiteral("SetFieldsDefinition"))) {
        SetFieldsDefinition(Value);
    } else if (IsFieldsDescending(PropName)) {
        // A script that sorts the whole index one way.
        for (int i = 0; i < FIndexFields->Count(); ++i)
            FIndexFields->GetItem(i)->SetDescending(AnsiSameText(Value, QStringLiteral("True")));
    } else {
        TTableCollectionItem::SetPropValue(PropName, Value);
    }
}

namespace {

bool IsIndexPropStr(const QString &PropName)
{
    return AnsiSameText(PropName, QStringLiteral("indexpropstr"));
}

bool IsKeyFields(const QString &PropName)
{
    return AnsiSameText(PropName, QStringLiteral("KeyFields"));
}

} // namespace

QString TIndexDefinition::GetPropValue(const QString &PropName, const TPropInfo *Info)
{
    // The pseudo-names are answered only when no property information was passed; with Info the
    // request goes to the base class, even under one of these names.
    if (!Info && IsIndexPropStr(PropName))
        return GetIndexPropStr();
    // The columns as a key's list, which scripts write quoted and separated.
    if (!Info && IsKeyFields(PropName))
        return GetFields();
    // Whether the index sorts descending as a whole, as engines that keep
    // one direction per index write it.
    if (!Info && IsFieldsDescending(PropName))
        return BoolText(GetFieldsDescending());
    return TTableCollectionItem::GetPropValue(PropName, Info);
}

// The three pseudo-names are computed on reading, so without Info they never count as stored. A
// name added to GetPropValue in the same way needs an exclusion here too.
bool TIndexDefinition::PropValueAsStored(const QString &PropName, const TPropInfo *Info) const
{
    return (Info || (!IsIndexPropStr(PropName) && !IsKeyFields(PropName) &&
                     !IsFieldsDescending(PropName))) &&
           TTableCollectionItem::PropValueAsStored(PropName, Info);
}

QString TIndexDefinition::GetUniqueName(const QString &BaseName) const
{
    // The primary key is tested first, so a key that also carries the constraint flag gets "PK_"
    // and not "UQ_".
    if (GetPrimaryKey())
        return SchemaUniqueName(BaseName, QStringLiteral("PK_"));
    return SchemaUniqueName(BaseName,
                            GetUniqueConstraint() ? QStringLiteral("UQ_") : QStringLiteral("IX_"));
}

QString TIndexDefinition::GetSchemaClassName() const
{
    if (GetPrimaryKey())
        return QStringLiteral("PrimaryKey");
    if (GetUniqueConstraint())
        return QStringLiteral("Unique");
    // A unique index without the constraint flag also ends up here; the unique option alone does
    // not make it a "Unique".
    return QStringLiteral("Index");
}

bool TIndexDefinition::IsEngineNamed() const
{
    return GetPrimaryKey() && PropsValue(QStringLiteral("EngineNamed")) == QLatin1String("True");
}

QString TIndexDefinition::GetMatchName()
{
    // All engine-named keys share one match name, the single character U+0001, so two of them pair
    // up although their made-up names differ.
    return IsEngineNamed() ? QString(QChar(1)) : TTableCollectionItem::GetMatchName();
}

bool TIndexDefinition::Compare(TCompareItem *Node)
{
    auto *dest = qobject_cast<TIndexDefinition *>(Node->Dest());
    const bool childrenDiffer = CompareChildCollections(
        Node, {{FIndexFields, dest ? dest->FIndexFields : nullptr}}, MatchItemsByName(this, dest));
    // Both sides must be engine-named before the name is left out; if only one is, a different
    // name still counts as a difference.
    const bool unnamed = dest && IsEngineNamed() && dest->IsEngineNamed();
    const bool equal =
        (unnamed ? CompareWithout(Node, {QStringLiteral("Name")}) : TTableCollectionItem::Compare(Node)) &&
        FOptions == dest->FOptions;
    // The node records only the index's own settings, while the return value also covers the
    // columns. If just a column differs, the node is marked equal but the result is false.
    Node->SetEqual(equal);
    return equal && !childrenDiffer;
}

// --- TIndexDefinitions ---

TIndexDefinitions::TIndexDefinitions(TPersistent *AOwner)
    : TTableDefItemsCollection(AOwner, &TIndexDefinition::staticMetaObject)
{
    // Add, GetItem and Find cast to TIndexDefinition without a check and rely on this item class.
    MakeItemsOf<TIndexDefinition>();
    FSchemaKeyNames = true;
}

TIndexDefinition *TIndexDefinitions::GetIndexForFields(const QString &Fields,
                                                       bool CaseInsensitive) const
{
    QList<TIndexDefinition *> candidates;
    for (int i = 0; i < Count(); ++i) {
        TIndexDefinition *index = GetItem(i);
        const TIndexOptions options = index->GetOptions();
        if (options.testAnyFlags(ixDescending | ixExpression))
            continue;
        if (CaseInsensitive && !options.testFlag(ixCaseInsensitive))
            continue;
        candidates.append(index);
    }
    // Exact matches are sought among all candidates first, so an index on just these columns wins
    // over a longer one that comes earlier in the collection.
    for (TIndexDefinition *index : std::as_const(candidates))
        if (AnsiSameText(index->GetFields(), Fields))
            return index;
    const qsizetype n = Fields.size();
    // Accepts a longer index only if the match ends at a column boundary. For "A;B" n is 3:
    // "A;B;C" has ";" at position 3 and fits, while "A;BC" has "C" there and does not. Column
    // order counts, so "B;A" does not fit either.
    for (TIndexDefinition *index : std::as_const(candidates)) {
        const QString fields = index->GetFields();
        if (AnsiSameText(fields.left(n), Fields) &&
            (fields.size() == n || (fields.size() > n && fields.at(n) == QLatin1Char(';'))))
            return index;
    }
    return nullptr;
}
