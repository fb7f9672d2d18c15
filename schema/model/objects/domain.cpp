/*
 * Implements a domain that reports type changes to its schema and renames itself in the fields
 * that refer to it. Properties read and written by name pass through overrides that map an exact
 * number's scale to the size and fill in a missing precision. Comparison treats a NOT NULL turned
 * off as one not stated, working on copies of the custom properties.
 */
#include "schema/model/objects/domain.h"

#include "rtl/objects/stringlist.h"
#include "schema/model/core/compareitem.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaroutines.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/scaleinsize.h"

TDomain::TDomain(TCollection *Collection) : TSchemaCollectionItem(Collection) {}

void TDomain::SetSQLFieldType(const QString &Value)
{
    const QString sqlType = ExtractTypeName(Value);
    if (sqlType == FSQLFieldType)
        return;
    FSQLFieldType = sqlType;
    if (TDatabaseSchema *schema = GetSchema())
        schema->NotifySQLFieldTypeChanged(this, FSQLFieldType);
}

void TDomain::AssignState(TSchemaCollectionItem *Source)
{
    if (auto *source = qobject_cast<TDomain *>(Source))
        FSQLFieldType = source->FSQLFieldType;
}

void TDomain::NameChanged(const QString &OldName)
{
    TDatabaseSchema *schema = GetSchema();
    if (OldName.isEmpty() || !schema)
        return;
    RenameFieldReferences(schema, &TFieldDefinition::GetDomain, &TFieldDefinition::SetDomain,
                          OldName, GetName());
}

QString TDomain::GetSchemaClassName() const
{
    return QStringLiteral("Domain");
}

void TDomain::SetPropValue(const QString &PropName, const QString &Value)
{
    // The test reads the current data type, so the type has to be set before a scale for the value
    // to land in Size.
    if (IsScaleInSize(PropName, FDataType))
        TSchemaCollectionItem::SetPropValue(QStringLiteral("Size"), ScaleSizeText(Value));
    else
        TSchemaCollectionItem::SetPropValue(PropName, Value);
}

namespace {

bool IsPrecision(const QString &PropName)
{
    return PropName.compare(QLatin1StringView("Precision"), Qt::CaseInsensitive) == 0;
}

} // namespace

bool TDomain::PropValueAsStored(const QString &PropName, const TPropInfo *Info) const
{
    // "Scale" and "Precision" are worked out for exact numbers only: for any
    // domain here.
    return (Info || (!IsScaleInSize(PropName, ftBCD) && !IsPrecision(PropName))) &&
           TSchemaCollectionItem::PropValueAsStored(PropName, Info);
}

QString TDomain::GetPropValue(const QString &PropName, const TPropInfo *Info)
{
    // Only a lookup without Info gets the special answers; with Info the base value is returned
    // unchanged.
    if (!Info && IsScaleInSize(PropName, FDataType))
        return QString::number(FSize);
    const QString value = TSchemaCollectionItem::GetPropValue(PropName, Info);
    // An exact number without a precision has one of 0, as a field has: the
    // engine's own.
    if (!Info && value.isEmpty() && (FDataType == ftBCD || FDataType == ftFMTBcd) &&
        IsPrecision(PropName))
        return QStringLiteral("0");
    return value;
}

namespace {

const QString SRequired = QStringLiteral("Required");

// Whether Props say the domain's NOT NULL is off.
bool NotNullOff(const TStrings *Props)
{
    // A null list or a missing line counts as not turned off, so callers may pass the properties
    // of an absent object.
    const int line = Props ? Props->IndexOfName(SRequired) : -1;
    return line >= 0 &&
           Props->ValueFromIndex(line).trimmed().compare(u"False", Qt::CaseInsensitive) == 0;
}

// Props without the line of a NOT NULL that is off.
void KeepNotNullOn(TStringList &Props)
{
    if (NotNullOff(&Props))
        Props.Delete(Props.IndexOfName(SRequired));
}

} // namespace

bool TDomain::Compare(TCompareItem *Node)
{
    auto *dest = qobject_cast<TDomain *>(Node->Dest());
    const TStrings *mine = StoredProps(this);
    const TStrings *theirs = dest ? StoredProps(dest) : nullptr;
    // With no such line on either side the ordinary comparison is enough, and no lists are copied.
    if (!NotNullOff(mine) && !NotNullOff(theirs))
        return TSchemaCollectionItem::Compare(Node);
    // Copies, so that dropping lines below leaves the stored properties of both domains as they
    // are.
    TStringList a;
    TStringList b;
    if (mine)
        a.AddStrings(mine);
    if (theirs)
        b.AddStrings(theirs);
    KeepNotNullOn(a);
    KeepNotNullOn(b);
    // Props are left out of the general comparison and compared from the trimmed copies.
    // "Required=False" against no line leaves neither side a Required line, while against
    // "Required=True" one side keeps its line.
    const bool equal = CompareWithout(Node, {QStringLiteral("Props")}) && SameCustomProps(&a, &b);
    // The node gets the combined result, as the comparison without Props covers only part of it.
    Node->SetEqual(equal);
    return equal;
}

TDomains::TDomains(TPersistent *AOwner) : TSchemaItemsCollection(AOwner, &TDomain::staticMetaObject)
{}
