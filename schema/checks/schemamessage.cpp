// The message catalogue and the schema tester's message items.
#include "schema/checks/schemamessage.h"

#include "rtl/objects/typinfo.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "schema/model/core/schemaitem.h"
#include "schema/model/core/schemaroutines.h"

namespace {

// Texts indexed by code: the entry at position N belongs to the enumerator of value N, so
// smcTableDuplicateName (9) reads the tenth entry. A text put in or taken out in the middle shifts
// those after it onto the wrong codes, and one missing at the end still compiles, because the
// array fills its tail with empty strings. Between "<%" and "%>" stands the name of a published
// property of TDBSchemaMessage; a name that is no such property shows as "ERROR". The entries left
// empty are those of smcNone, smcInvalidPropValue and smcCustomMessage.
const std::array<QString, SchemaMessageCodeCount> MessageTexts = {
    QString(),
    QStringLiteral("Schema name is missing"),
    QStringLiteral("Invalid enumeration name"),
    QStringLiteral("Enumeration \"<%EnumName%>\" is empty"),
    QStringLiteral("Invalid item in enumeration \"<%EnumName%>\""),
    QStringLiteral("Duplicate identifier in enumeration \"<%EnumName%>\""),
    QStringLiteral("Invalid Integer value in enumeration \"<%EnumName%>\""),
    QStringLiteral("Duplicate value (all values must be unique!) in enumeration \"<%EnumName%>\""),
    QStringLiteral("Invalid or empty table name"),
    QStringLiteral("Duplicate table name \"<%TableName%>\""),
    QStringLiteral("Duplicate identifier in table \"<%TableName%>\""),
    QStringLiteral("No fields defined for table \"<%TableName%>\""),
    QStringLiteral("No primary index defined for table \"<%TableName%>\""),
    QStringLiteral("Invalid or empty field name \"<%TableName%>\""),
    QStringLiteral("Duplicate field name \"<%TableName%>\".\"<%FieldName%>\""),
    QStringLiteral("Domain \"<%DomainName%>\" not found in \"<%TableName%>\".\"<%FieldName%>\""),
    QStringLiteral("Field type undefined \"<%TableName%>\".\"<%FieldName%>\""),
    QStringLiteral("Data type not supported by database engine \"<%ContextName%>\""),
    QStringLiteral("Invalid field size \"<%TableName%>\".\"<%FieldName%>\""),
    QStringLiteral("Aggregate expression must not be empty \"<%TableName%>\".\"<%FieldName%>\""),
    QStringLiteral("Aggregate relation not found \"<%TableName%>\".\"<%FieldName%>\""),
    QStringLiteral("Aggregate relation type if invalid \"<%TableName%>\".\"<%FieldName%>\". Must "
                   "be One-To-Many or One-To-One."),
    QStringLiteral("Field not found in index \"<%IndexName%>\" in table \"<%TableName%>\""),
    QStringLiteral("Field in index \"<%IndexName%>\" in table \"<%TableName%>\" cannot be indexed"),
    QStringLiteral("Invalid or empty index name in table \"<%TableName%>\""),
    QStringLiteral("Duplicate index \"<%IndexName%>\" in table \"<%TableName%>\""),
    QStringLiteral(
        "No fields or expression defined for index \"<%IndexName%>\" in table \"<%TableName%>\""),
    QStringLiteral("Invalid or empty relation name in table \"<%TableName%>\""),
    QStringLiteral("Duplicate relation \"<%RelationName%>\" in table \"<%TableName%>\""),
    QStringLiteral("Invalid or empty trigger name in table \"<%TableName%>\""),
    QStringLiteral("Duplicate trigger name \"<%TriggerName%>\" in table \"<%TableName%>\""),
    QStringLiteral("Primary index for table \"<%TableName%>\" must exist if upon-commit trigger "
                   "\"<%TriggerName%>\" is defined"),
    QStringLiteral("Definition is empty for trigger \"<%TriggerName%>\""),
    QStringLiteral("Invalid or empty view name \"<%ViewName%>\""),
    QStringLiteral("Duplicate view name \"<%ViewName%>\""),
    QStringLiteral("Definition is empty for view \"<%ViewName%>\""),
    QStringLiteral("Invalid or empty stored procedure name \"<%StoredProcName%>\""),
    QStringLiteral("Duplicate stored procedure name \"<%StoredProcName%>\""),
    QStringLiteral("Definition is empty for stored procedure \"<%StoredProcName%>\""),
    QStringLiteral("Invalid or empty domain name \"<%DomainName%>\""),
    QStringLiteral("Duplicate domain name \"<%DomainName%>\""),
    QStringLiteral("Domain type undefined \"<%DomainName%>\""),
    QStringLiteral("Invalid data size in domain \"<%DomainName%>\""),
    QStringLiteral("Invalid or empty sequence name \"<%SequenceName%>\""),
    QStringLiteral("Duplicate sequence name \"<%SequenceName%>\""),
    QStringLiteral("Invalid parameters in sequence \"<%SequenceName%>\""),
    QStringLiteral("Invalid or empty table check constraint name \"<%TableConstraintName%>\" in "
                   "table \"<%TableName%>\""),
    QStringLiteral("Duplicate table check constraint name \"<%TableConstraintName%>\" in table "
                   "\"<%TableName%>\""),
    QStringLiteral("Definition is empty for table check constraint \"<%TableConstraintName%>\" in "
                   "table \"<%TableName%>\""),
    QStringLiteral("Invalid or empty relationship name"),
    QStringLiteral("Duplicate relationship name \"<%RelationshipName%>\""),
    QStringLiteral("One of key fields not found in relationship \"<%RelationshipName%>\""),
    QStringLiteral("Master table not found in relationship \"<%RelationshipName%>\""),
    QStringLiteral("Detail table not found in relationship \"<%RelationshipName%>\""),
    QStringLiteral("Master key fields not indexed  in relationship \"<%RelationshipName%>\""),
    QStringLiteral("Detail key fields not indexed  in relationship \"<%RelationshipName%>\""),
    QStringLiteral("Master and detail key fields have different types or sizes in relationship "
                   "\"<%RelationshipName%>\""),
    QStringLiteral("Different number of master and detail key fields defined for relationship "
                   "\"<%RelationshipName%>\""),
    QStringLiteral("No key fields defined for relationship \"<%RelationshipName%>\""),
    QStringLiteral("Cannot enforce \"master record optional\" condition due to \"not null\" "
                   "constraint in relationship \"<%RelationshipName%>\""),
    QStringLiteral("Cannot enforce \"master record NOT optional\" condition due to lack of \"not "
                   "null\" constraint in relationship \"<%RelationshipName%>\""),
    QStringLiteral("Cannot enforce 0..1:1 condition due to lack of \"unique\" constraint or index "
                   "in relationship \"<%RelationshipName%>\""),
    QStringLiteral("Cannot enforce 0..N:1 condition due to \"unique\" constraint in relationship "
                   "\"<%RelationshipName%>\""),
    QStringLiteral("Domain name \"<%DomainName%>\" does not match case of the referred domain"),
    QStringLiteral("Field in index \"<%IndexName%>\" in table \"<%TableName%>\" does not match "
                   "case of the referred field"),
    QStringLiteral("Master key field name does not match referred field in relationship "
                   "\"<%RelationshipName%>\""),
    QStringLiteral("Detail key field name does not match referred field in relationship "
                   "\"<%RelationshipName%>\""),
    QStringLiteral("Field name \"<%TableName%>\".\"<%FieldName%>\" contains characters or patterns "
                   "not allowed by database engine"),
    QStringLiteral("Domain name \"<%DomainName%>\" contains characters or patterns not allowed by "
                   "database engine"),
    QStringLiteral("Index name \"<%IndexName%>\" in table \"<%TableName%>\" contains characters or "
                   "patterns not allowed by database engine"),
    QStringLiteral("Constraint name \"<%TableConstraintName%>\" in table \"<%TableName%>\" "
                   "contains characters or patterns not allowed by database engine"),
    QStringLiteral("Trigger name \"<%TriggerName%>\" for table \"<%TableName%>\" contains "
                   "characters or patterns not allowed by database engine"),
    QStringLiteral("Table name \"<%TableName%>\" contains characters or patterns not allowed by "
                   "database engine"),
    QStringLiteral("View name \"<%ViewName%>\" contains characters or patterns not allowed by "
                   "database engine"),
    QStringLiteral("Procedure name \"<%StoredProcName%>\" contains characters or patterns not "
                   "allowed by database engine"),
    QStringLiteral("Foreign key name \"<%RelationshipName%>\" contains characters or patterns not "
                   "allowed by database engine"),
    QStringLiteral("Sequence name \"<%SequenceName%>\" contains characters or patterns not "
                   "allowed by database engine"),
    QStringLiteral("Duplicate object name \"<%CustomObjectName%>\""),
    QStringLiteral("Invalid or empty object name \"<%CustomObjectName%>\""),
    QStringLiteral("Object name \"<%CustomObjectName%>\" contains characters or patterns not "
                   "allowed by database engine"),
    QStringLiteral("Identifier exceeds maximum allowed length for this database"),
    QStringLiteral("Enumeration \"<%EnumName%>\" not found in \"<%TableName%>\".\"<%FieldName%>\""),
    QString(),
    QString(),
    QStringLiteral("Unknown"),
    QStringLiteral("Names without quotes in \"<%ContextName%>\" are read by the database engine "
                   "in another case than the quoted names they refer to"),
    QStringLiteral("Name \"<%ContextName%>\" is written without quotes, but the database engine "
                   "reads it as written only in quotes"),
    QStringLiteral("Definition of \"<%ContextName%>\" is not written in the language of the "
                   "database engine"),
    QStringLiteral("Default value of \"<%ContextName%>\" is not written in a form the database "
                   "engine reads"),
};

// Indexed by TDBSchemaMessageSeverity, so the order must stay that of smsHint, smsWarning and
// smsError.
const std::array<QString, 3> SeverityTexts = {QStringLiteral("Hint"), QStringLiteral("Warning"),
                                              QStringLiteral("Error")};

// Takes the place of a macro that cannot be resolved, so that the rest of the message is still
// shown.
const QString SMacroError = QStringLiteral("ERROR");

} // namespace

// Both bounds are tested because operator[] of the array does no check of its own. A number
// outside 0 to 88, as a cast from an integer may give, reads as an empty text, the same as a code
// without one.
QString MessageText(TDBSchemaMessageCode Code)
{
    return Code >= 0 && Code < SchemaMessageCodeCount ? MessageTexts[Code] : QString();
}

// Stricter than MessageText: at() throws std::out_of_range for a value that is none of the three
// severities, where an unknown code gives an empty text.
QString SeverityText(TDBSchemaMessageSeverity Severity)
{
    return SeverityTexts.at(Severity);
}

// ---------------------------------------------------------------------------
// TDBSchemaMessage

TDBSchemaMessage::TDBSchemaMessage(TCollection *Collection) : TCollectionItem(Collection) {}

// The name is read from the object at the time of the call, so a later rename shows in the
// message, while the names in FObjectNames stay as they were stored.
QString TDBSchemaMessage::GetContextName() const
{
    // Once the object is freed the QPointer holds null, and qobject_cast passes null on. Texts
    // built on ContextName, such as that of smcNameNeedsQuotes, then show empty quotes.
    if (auto *item = qobject_cast<TSchemaCollectionItem *>(FSchemaObject.data()))
        return item->GetFullName();
    return QString();
}

// Resolves a macro through the property system, not through a list of its own: "TableName" finds
// the property of that name, whose getter reads the smoTable slot. A new macro therefore needs a
// Q_PROPERTY and nothing here.
QString TDBSchemaMessage::GetMacroValue(const QString &MacroName) const
{
    const TPropInfo *info = GetPropInfo(this, MacroName);
    if (!info)
        return SMacroError;
    // A property that exists but cannot be turned into text ends in the same "ERROR" as one that
    // does not exist, so a caller that builds a display text meets no Exception from here.
    try {
        return GetPropText(this, *info);
    } catch (const Exception &) {
        return SMacroError;
    }
}

// The text is built anew on each call from the code and the current property values; nothing is
// cached, so setters may be called in any order after the message is added.
QString TDBSchemaMessage::GetMessageText() const
{
    // The lambda hands the name between the marks to GetMacroValue. With TableName "orders" and
    // FieldName "id", smcFieldDuplicateName gives: Duplicate field name "orders"."id".
    QString text = ExpandMacros(
        MessageText(FCode), QStringLiteral("<%"), QStringLiteral("%>"),
        [this](const QString &Name, void *) { return GetMacroValue(Name); }, nullptr);
    // The context is added after the macros are expanded, so a "<%" inside a context, which may be
    // a name or text of the schema, is shown as it stands.
    if (!FContextInfo.isEmpty()) {
        // smcInvalidPropValue has no catalogue text, so its context is the message itself and gets
        // no brackets. For other codes the context is an addition: smcIdentifierIsTooLong with
        // "orders" ends in: for this database ('orders').
        if (FCode == smcInvalidPropValue)
            text += u' ' + FContextInfo;
        else
            text += QStringLiteral(" ('") + FContextInfo + QStringLiteral("')");
    }
    return text;
}

QString TDBSchemaMessage::GetDisplayName() const
{
    // The precision in %3.3d pads the code with zeros to three digits, so that the numbers line up
    // in a list: an error of code 9 for the table "orders" reads: [Error] 009 Duplicate table name
    // "orders".
    return Format(QStringLiteral("[%s] %3.3d %s"),
                  {SeverityText(FSeverity), int(FCode), GetMessageText()});
}

// ContextInfo and SchemaObject are not taken over; this message keeps its own. A copy in a new
// message thus has an empty ContextName until SetSchemaObject is called on it.
void TDBSchemaMessage::Assign(TPersistent *Source)
{
    // The cast gives null for a null source as well as for one of another class, and both go on to
    // the base class.
    if (auto *source = qobject_cast<TDBSchemaMessage *>(Source)) {
        FCode = source->FCode;
        FSeverity = source->FSeverity;
        FObjectType = source->FObjectType;
        FObjectNames = source->FObjectNames;
        // Leaves before the base call below, which is meant for sources that are no message.
        return;
    }
    TCollectionItem::Assign(Source);
}

// ---------------------------------------------------------------------------
// TDBSchemaMessages

TDBSchemaMessages::TDBSchemaMessages(TPersistent *AOwner)
    : TOwnedCollection(AOwner, &TDBSchemaMessage::staticMetaObject)
{}

// The static cast holds because the constructor gives the collection TDBSchemaMessage as its item
// class, so Add creates items of that class.
TDBSchemaMessage *TDBSchemaMessages::GetItem(int Index) const
{
    return static_cast<TDBSchemaMessage *>(Items(Index));
}

// Copies the values into the item already at Index; the item keeps its place and address, and
// Value itself is not put into the collection. What is copied is decided by
// TDBSchemaMessage::Assign.
void TDBSchemaMessages::SetItem(int Index, TDBSchemaMessage *Value)
{
    Items(Index)->Assign(Value);
}

// The message belongs to the collection, so the pointer returned is good until that item is
// removed or the collection cleared. Names, context and object are still empty here; the tester's
// AddMessage fills them.
TDBSchemaMessage *TDBSchemaMessages::AddMessage(TDBSchemaMessageCode Code,
                                                TDBSchemaMessageObject ObjectType,
                                                TDBSchemaMessageSeverity Severity)
{
    auto *message = static_cast<TDBSchemaMessage *>(Add());
    message->SetCode(Code);
    message->SetObjectType(ObjectType);
    message->SetSeverity(Severity);
    return message;
}
