// The coded findings of the schema tester: message codes, severities and
// object kinds, the message catalogue, and the message item with its
// collection. A message text holds macros "<%Property%>" that the message
// fills from its own published properties.
#pragma once

#include "schema/checks/export.h"

#include "rtl/objects/collection.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>

namespace SchemaTestTypes {
// Gives the namespace a meta-object, which Q_ENUM_NS below needs. The export form makes that
// meta-object visible to other libraries that use these enums.
Q_NAMESPACE_EXPORT(ORVANE_SCHEMA_CHECKS_EXPORT)

enum TDBSchemaMessageCode {
    // The values are implicit and are used as numbers: as the index into the message texts, as the
    // number in GetDisplayName, and as the decimal text by which the tester looks up disabled
    // codes. A code put in the middle would renumber those after it and change all three.
    smcNone,
    smcInvalidSchemaName,
    smcEnumInvalidName,
    smcEnumEmpty,
    smcEnumInvalidItem,
    smcEnumDuplicateIdentifier,
    smcEnumInvalidIntValue,
    smcEnumDuplicateValue,
    smcTableInvalidName,
    smcTableDuplicateName,
    smcTableDuplicateIdentifier,
    smcTableNoFieldsDefined,
    smcTableNoPrimaryIndex,
    smcFieldInvalidName,
    smcFieldDuplicateName,
    smcFieldInvalidDomain,
    smcFieldTypeUndefined,
    // Its text names the object through ContextName, so it needs a schema object set on the
    // message; the names of table and field alone do not show.
    smcFieldTypeNotSupportedByDatabase,
    smcFieldInvalidSize,
    smcFieldInvalidAggExpr,
    smcFieldInvalidRelation,
    smcFieldInvalidRelationType,
    smcIndexFieldNotFound,
    smcIndexInvalidFieldType,
    smcIndexInvalidName,
    smcIndexDuplicateName,
    smcIndexNoFields,
    smcRelationInvalidName,
    smcRelationDuplicateName,
    smcTriggerInvalidName,
    smcTriggerDuplicateName,
    smcTriggerNoPrimaryKey,
    smcTriggerEmptyDefinition,
    smcViewInvalidName,
    smcViewDuplicateName,
    smcViewEmptyDefinition,
    smcStoredProcInvalidName,
    smcStoredProcDuplicateName,
    smcStoredProcEmptyDefinition,
    smcDomainInvalidName,
    smcDomainDuplicateName,
    smcDomainTypeUndefined,
    smcDomainInvalidSize,
    smcSequenceInvalidName,
    smcSequenceDuplicateName,
    smcSequenceInvalidDefinition,
    smcTableConstraintInvalidName,
    smcTableConstraintDuplicateName,
    smcTableConstraintEmptyDefinition,
    smcRelationshipInvalidName,
    smcRelationshipDuplicateName,
    smcRelationshipFieldNotFound,
    smcRelationshipInvalidMasterTable,
    smcRelationshipInvalidDetailTable,
    smcRelationshipMasterKeyFieldsNotIndexed,
    smcRelationshipDetailKeyFieldsNotIndexed,
    smcRelationshipFieldTypeMismatch,
    smcRelationshipFieldCountMismatch,
    smcRelationshipNoKeyFieldsDefined,
    // Reported when "master record optional" cannot be enforced because of a "not null"
    // constraint. The next code is the reverse, a missing "not null" constraint. The two texts are
    // alike, so a swap of either pair is easily missed.
    smcRelationshipMasterRecordNotOptional,
    smcRelationshipMasterRecordOptional,
    smcRelationshipOneToOneCannotBeEnforced,
    smcRelationshipManyToOneCannotBeEnforced,
    smcFieldDomainNameCaseMismatch,
    smcIndexFieldNameCaseMismatch,
    smcRelationshipMasterFieldNameCaseMismatch,
    smcRelationshipDetailFieldNameCaseMismatch,
    smcFieldNameInvalidPattern,
    smcDomainNameInvalidPattern,
    smcIndexNameInvalidPattern,
    smcConstraintNameInvalidPattern,
    smcTriggerNameInvalidPattern,
    smcTableNameInvalidPattern,
    smcViewNameInvalidPattern,
    smcStoredProcNameInvalidPattern,
    smcRelationshipNameInvalidPattern,
    smcSequenceNameInvalidPattern,
    smcCustomObjectDuplicateName,
    smcCustomObjectInvalidName,
    smcCustomObjectNameInvalidPattern,
    // The text has no macro, so the name that is too long must be given as ContextInfo.
    smcIdentifierIsTooLong,
    smcFieldInvalidEnum,
    // Has no text of its own in the catalogue; GetMessageText shows the ContextInfo in its place,
    // without brackets.
    smcInvalidPropValue,
    smcCustomMessage,
    smcUnknown,
    // Codes added later follow, so that the numbers above stay.
    smcUnquotedNameCaseMismatch,
    // This text and the three others from smcUnquotedNameCaseMismatch on use ContextName, so they
    // need SchemaObject and not a name slot.
    smcNameNeedsQuotes,
    smcDefinitionOfOtherEngine,
    // SchemaMessageCodeCount is counted from this enumerator. A code added after it must take its
    // place there, or the new code falls outside the catalogue.
    smcDefaultOfOtherEngine
};
// Makes the enumerator names known to the meta-object system, so that a default such as "smcNone"
// in the class info of TDBSchemaMessage can be matched to its value.
Q_ENUM_NS(TDBSchemaMessageCode)

enum TDBSchemaMessageSeverity { smsHint, smsWarning, smsError };
Q_ENUM_NS(TDBSchemaMessageSeverity)

enum TDBSchemaMessageObject {
    // These values are also the slots of the name array in TDBSchemaMessage: a message on a field
    // keeps the field's name in slot 3 and its table's name in slot 2.
    smoSchema,
    smoEnum,
    smoTable,
    smoField,
    smoIndex,
    smoRelation,
    smoTrigger,
    smoRelationship,
    smoDomain,
    smoView,
    smoStoredProc,
    smoSequence,
    smoTableConstraint,
    smoCustomObject,
    smoModule,
    // Must stay last, since SchemaMessageObjectCount is taken from it. It has a slot of its own
    // too, so a name stored for an object of unknown kind is still within the array.
    smoUnknown
};
Q_ENUM_NS(TDBSchemaMessageObject)

} // namespace SchemaTestTypes

using enum SchemaTestTypes::TDBSchemaMessageCode;
using enum SchemaTestTypes::TDBSchemaMessageSeverity;
using enum SchemaTestTypes::TDBSchemaMessageObject;
using SchemaTestTypes::TDBSchemaMessageCode;
using SchemaTestTypes::TDBSchemaMessageObject;
using SchemaTestTypes::TDBSchemaMessageSeverity;

// The highest code is 88, which makes 89 texts. The catalogue array takes its length from this, so
// more texts than codes do not compile.
inline constexpr int SchemaMessageCodeCount = smcDefaultOfOtherEngine + 1;
inline constexpr int SchemaMessageObjectCount = smoUnknown + 1;

// The catalogue text of a code (empty for codes without one) and the display
// word of a severity.
ORVANE_SCHEMA_CHECKS_EXPORT QString MessageText(TDBSchemaMessageCode Code);
ORVANE_SCHEMA_CHECKS_EXPORT QString SeverityText(TDBSchemaMessageSeverity Severity);

// One finding: a code that selects the text, and the values that fill it. The published properties
// are the vocabulary of the macros, so to rename one means to change the texts that use it.
// ContextName has no setter, because it is derived from the schema object.
class ORVANE_SCHEMA_CHECKS_EXPORT TDBSchemaMessage : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(SchemaTestTypes::TDBSchemaMessageCode Code READ GetCode WRITE SetCode)
    Q_PROPERTY(
        SchemaTestTypes::TDBSchemaMessageSeverity Severity READ GetSeverity WRITE SetSeverity)
    Q_PROPERTY(
        SchemaTestTypes::TDBSchemaMessageObject ObjectType READ GetObjectType WRITE SetObjectType)
    Q_PROPERTY(QString ContextInfo READ GetContextInfo WRITE SetContextInfo)
    Q_PROPERTY(QString ContextName READ GetContextName)
    Q_PROPERTY(QString TableName READ GetTableName WRITE SetTableName)
    Q_PROPERTY(QString EnumName READ GetEnumName WRITE SetEnumName)
    Q_PROPERTY(QString FieldName READ GetFieldName WRITE SetFieldName)
    Q_PROPERTY(QString IndexName READ GetIndexName WRITE SetIndexName)
    Q_PROPERTY(QString RelationName READ GetRelationName WRITE SetRelationName)
    Q_PROPERTY(QString TriggerName READ GetTriggerName WRITE SetTriggerName)
    Q_PROPERTY(QString RelationshipName READ GetRelationshipName WRITE SetRelationshipName)
    Q_PROPERTY(QString DomainName READ GetDomainName WRITE SetDomainName)
    Q_PROPERTY(QString ViewName READ GetViewName WRITE SetViewName)
    Q_PROPERTY(QString StoredProcName READ GetStoredProcName WRITE SetStoredProcName)
    Q_PROPERTY(QString SequenceName READ GetSequenceName WRITE SetSequenceName)
    Q_PROPERTY(QString TableConstraintName READ GetTableConstraintName WRITE SetTableConstraintName)
    Q_PROPERTY(QString CustomObjectName READ GetCustomObjectName WRITE SetCustomObjectName)
    Q_CLASSINFO("default:Code", "smcNone")
    Q_CLASSINFO("default:Severity", "smsError")
    Q_CLASSINFO("default:ObjectType", "smoSchema")
public:
    // Invokable, with the collection as its argument, so that a collection that knows just the
    // class's meta-object can create its items.
    Q_INVOKABLE explicit TDBSchemaMessage(TCollection *Collection = nullptr);

    TDBSchemaMessageCode GetCode() const { return FCode; }
    void SetCode(TDBSchemaMessageCode Value) { FCode = Value; }
    TDBSchemaMessageSeverity GetSeverity() const { return FSeverity; }
    void SetSeverity(TDBSchemaMessageSeverity Value) { FSeverity = Value; }
    TDBSchemaMessageObject GetObjectType() const { return FObjectType; }
    void SetObjectType(TDBSchemaMessageObject Value) { FObjectType = Value; }
    const QString &GetContextInfo() const { return FContextInfo; }
    void SetContextInfo(const QString &Value) { FContextInfo = Value; }
    // The full name of SchemaObject when it is a schema item, else empty.
    QString GetContextName() const;

    // Slot is used as the array index without a check and must be one of the enumerators. The
    // named getters below read the same array, so GetObjectName(smoTable) and GetTableName() give
    // the same string.
    QString GetObjectName(TDBSchemaMessageObject Slot) const { return FObjectNames[Slot]; }
    void SetObjectName(TDBSchemaMessageObject Slot, const QString &Value)
    {
        FObjectNames[Slot] = Value;
    }
// Writes the getter and setter that a Q_PROPERTY above refers to. For TableName and smoTable it
// makes GetTableName and SetTableName on slot 2, so the property and the macro "<%TableName%>"
// share that slot.
#define ORVANE_MESSAGE_NAME(Prop, Slot)                                                            \
    QString Get##Prop() const                                                                      \
    {                                                                                              \
        return FObjectNames[Slot];                                                                 \
    }                                                                                              \
    void Set##Prop(const QString &Value)                                                           \
    {                                                                                              \
        FObjectNames[Slot] = Value;                                                                \
    }
    // Thirteen of the sixteen kinds get named access. smoSchema, smoModule and smoUnknown have
    // none, so a name in those slots is reached by GetObjectName alone and no macro can show it.
    ORVANE_MESSAGE_NAME(TableName, smoTable)
    ORVANE_MESSAGE_NAME(EnumName, smoEnum)
    ORVANE_MESSAGE_NAME(FieldName, smoField)
    ORVANE_MESSAGE_NAME(IndexName, smoIndex)
    ORVANE_MESSAGE_NAME(RelationName, smoRelation)
    ORVANE_MESSAGE_NAME(TriggerName, smoTrigger)
    ORVANE_MESSAGE_NAME(RelationshipName, smoRelationship)
    ORVANE_MESSAGE_NAME(DomainName, smoDomain)
    ORVANE_MESSAGE_NAME(ViewName, smoView)
    ORVANE_MESSAGE_NAME(StoredProcName, smoStoredProc)
    ORVANE_MESSAGE_NAME(SequenceName, smoSequence)
    ORVANE_MESSAGE_NAME(TableConstraintName, smoTableConstraint)
    ORVANE_MESSAGE_NAME(CustomObjectName, smoCustomObject)
#undef ORVANE_MESSAGE_NAME

    // The object concerned; not owned, and none once that object is freed.
    QObject *SchemaObject() const
    {
        return FSchemaObject;
    }
    void SetSchemaObject(QObject *Value)
    {
        FSchemaObject = Value;
    }

    // The catalogue text with its macros filled in, then the context.
    QString GetMessageText() const;
    // A published property's value as text; "ERROR" when there is none or it
    // cannot be read.
    QString GetMacroValue(const QString &MacroName) const;
    // "[Severity] NNN text".
    QString GetDisplayName() const override;
    // Copies code, severity, object type and names from another message.
    void Assign(TPersistent *Source) override;

private:
    // The three initial values are repeated as text in the "default:" class infos above; change
    // both together.
    TDBSchemaMessageCode FCode = smcNone;
    TDBSchemaMessageObject FObjectType = smoSchema;
    TDBSchemaMessageSeverity FSeverity = smsError;
    // One name for each kind, since a text may need several at once, such as index and table.
    // Slots that were not set are empty and show as empty quotes.
    std::array<QString, SchemaMessageObjectCount> FObjectNames;
    QString FContextInfo;
    // A guarded pointer, because messages stay in the results after a run while the objects they
    // point to may be deleted. QPointer turns null by itself then.
    QPointer<QObject> FSchemaObject;
};

// Owns its messages. Adds typed access to the general collection; the item class is fixed in the
// constructor, which is what the casts in GetItem and AddMessage rely on.
class ORVANE_SCHEMA_CHECKS_EXPORT TDBSchemaMessages : public TOwnedCollection
{
    Q_OBJECT
public:
    explicit TDBSchemaMessages(TPersistent *AOwner);

    Q_INVOKABLE TDBSchemaMessage *GetItem(int Index) const;
    Q_INVOKABLE void SetItem(int Index, TDBSchemaMessage *Value);
    // Appends a message with these three values.
    TDBSchemaMessage *AddMessage(TDBSchemaMessageCode Code, TDBSchemaMessageObject ObjectType,
                                 TDBSchemaMessageSeverity Severity);
};
