// The schema tester: the run over a schema, message filtering and the name
// checks. The per-object tests are in schematestobjects.cpp.
#include "schema/checks/schematest.h"

#include "rtl/objects/stringlist.h"
#include "rtl/objects/typinfo.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "schema/engine/engineprofile.h"
#include "schema/model/core/schemakinds.h"
#include "schema/model/core/schemaroutines.h"
#include "schema/model/objects/customobject.h"
#include "schema/model/objects/domain.h"
#include "schema/model/objects/enumeration.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/relationship.h"
#include "schema/model/objects/sequence.h"
#include "schema/model/objects/storedproc.h"
#include "schema/model/objects/tabledefinition.h"
#include "schema/model/objects/triggerdefinition.h"
#include "schema/model/objects/viewdefinition.h"
#include "sql/sqllexer.h"

namespace {

// The list is sorted before duplicates are set to be ignored, since TStringList regards that
// setting in sorted lists. IndexOf can then search by halves, and a word given twice is kept once.
std::unique_ptr<TStringList> NewSortedList()
{
    auto list = std::make_unique<TStringList>();
    list->SetSorted(true);
    list->SetDuplicates(dupIgnore);
    return list;
}

// The test that the tester runs on every object of one kind of the schema.
using TObjectTest = void (*)(TDBSchemaTester *Tester, TSchemaCollectionItem *Item);

// Pairs a class with a plain function that calls the tester's method for it. The lambda captures
// nothing and so converts to a function pointer. Its static cast is valid just for items of TItem,
// which holds because the pair is chosen by the kind's ItemClass.
template <class TItem, void (TDBSchemaTester::*Test)(TItem *)>
std::pair<const QMetaObject *, TObjectTest> ObjectTest()
{
    return {&TItem::staticMetaObject, [](TDBSchemaTester *Tester, TSchemaCollectionItem *Item) {
                (Tester->*Test)(static_cast<TItem *>(Item));
            }};
}

// The kind's test; none for the kinds that are not tested (modules, version
// updates, scripts). The kinds are tested in their CompareOrder.
TObjectTest ObjectTestOf(const TSchemaObjectKind *Kind)
{
    using T = TDBSchemaTester;
    static const std::pair<const QMetaObject *, TObjectTest> tests[] = {
        ObjectTest<TEnumeration, &T::TestEnumeration>(),
        ObjectTest<TDomain, &T::TestDomain>(),
        ObjectTest<TSequence, &T::TestSequence>(),
        ObjectTest<TTableDefinition, &T::TestTable>(),
        ObjectTest<TRelationship, &T::TestRelationship>(),
        ObjectTest<TViewDefinition, &T::TestView>(),
        ObjectTest<TStoredProcDefinition, &T::TestStoredProc>(),
        ObjectTest<TCustomObject, &T::TestCustomObject>(),
    };
    // The meta-objects are compared by address, so a kind matches by its exact class; one whose
    // ItemClass is derived from a listed class finds no test.
    for (const auto &[itemClass, test] : tests)
        if (itemClass == Kind->ItemClass)
            return test;
    return nullptr;
}

} // namespace

// Maps an object to the kind under which messages report it. Null and classes not listed give
// smoUnknown, which is still a valid slot for a name.
TDBSchemaMessageObject GetSchemaMessageObjectType(const QObject *Object)
{
    if (!Object)
        return smoUnknown;
    if (qobject_cast<const TDatabaseSchema *>(Object))
        return smoSchema;
    const std::pair<const QMetaObject *, TDBSchemaMessageObject> kinds[] = {
        {&TEnumeration::staticMetaObject, smoEnum},
        {&TDomain::staticMetaObject, smoDomain},
        {&TSequence::staticMetaObject, smoSequence},
        {&TStoredProcDefinition::staticMetaObject, smoStoredProc},
        {&TModuleDefinition::staticMetaObject, smoModule},
        {&TViewDefinition::staticMetaObject, smoView},
        {&TTableDefinition::staticMetaObject, smoTable},
        {&TCustomObject::staticMetaObject, smoCustomObject},
        {&TFieldDefinition::staticMetaObject, smoField},
        {&TIndexDefinition::staticMetaObject, smoIndex},
        {&TRelation::staticMetaObject, smoRelation},
        {&TTriggerDefinition::staticMetaObject, smoTrigger},
        {&TTableConstraint::staticMetaObject, smoTableConstraint},
        {&TRelationship::staticMetaObject, smoRelationship}};
    // inherits() accepts derived classes too and the first match wins, so a class derived from
    // another one in the list must stand before it.
    for (const auto &[metaObject, kind] : kinds)
        if (Object->metaObject()->inherits(metaObject))
            return kind;
    return smoUnknown;
}

// ---------------------------------------------------------------------------
// Run state: the lists that exist only while a schema is tested.

class TDBSchemaTester::TRunScope
{
public:
    // Made once the run's lists and FRunSchema are set; from then on the destructor ends the run,
    // also when a test or a handler throws.
    explicit TRunScope(TDBSchemaTester *Tester) : FTester(Tester) {}
    ~TRunScope()
    {
        FTester->FIdentifierList.reset();
        // The name indexes hold bare pointers to schema items, which may be deleted after the run,
        // so they must not outlive it.
        FTester->FTopLevelNames.reset();
        FTester->FSQLNames.reset();
        // From here TestedSchema gives the assigned schema again, and SchemaNames no longer keeps
        // an index between calls.
        FTester->FRunSchema = nullptr;
        FTester->DoStatusMessage(QStringLiteral("Done."));
        // Without this list CheckIdentifier skips its keyword test, so a call outside a run
        // reports no keywords.
        FTester->FKeywordList.reset();
    }

private:
    TDBSchemaTester *FTester;
};

TDBSchemaTester::TDBSchemaTester(TComponent *AOwner)
    : TComponent(AOwner), FTestResults(new TDBSchemaMessages(this)), FDisabledCodes(new TStringList)
{}

// Both objects are created in the constructor and belong to the tester. The schema does not and is
// left alone.
TDBSchemaTester::~TDBSchemaTester()
{
    delete FTestResults;
    delete FDisabledCodes;
}

void TDBSchemaTester::SetTestResults(TDBSchemaMessages *Value)
{
    FTestResults->Assign(Value);
}

// The schema is not owned. The free notification lets the tester drop its pointer when the schema
// is deleted first; it is withdrawn from the old schema before the new one is registered. Setting
// the same schema again changes nothing.
void TDBSchemaTester::SetSchema(TDatabaseSchema *Value)
{
    if (Value == FSchema)
        return;
    if (FSchema)
        FSchema->RemoveFreeNotification(this);
    FSchema = Value;
    if (FSchema)
        FSchema->FreeNotification(this);
}

// Called when a component is freed; clears the pointer so that a later TestSchema without an
// argument throws instead of using a deleted schema.
void TDBSchemaTester::Notification(TComponent *AComponent, TOperation Operation)
{
    if (Operation == TOperation::opRemove && AComponent == FSchema)
        FSchema = nullptr;
    TComponent::Notification(AComponent, Operation);
}

// The error count is kept apart from the list of messages, so the two must be reset together.
void TDBSchemaTester::ClearResults()
{
    FTestResults->Clear();
    FErrorCount = 0;
}

// During a run this is the schema given to TestSchema, which may be another than the assigned one.
// Checks that need the schema ask here, so that they judge names by the settings of the schema
// under test. May be null outside a run.
TDatabaseSchema *TDBSchemaTester::TestedSchema() const
{
    return FRunSchema ? FRunSchema : FSchema;
}

bool TDBSchemaTester::EnclosesIdentifiers() const
{
    const TDatabaseSchema *schema = TestedSchema();
    return schema && schema->GetEncloseIdentifiersInQuotes();
}

// Case counts when names are written in quotes and the engine then tells case apart; if either is
// not so, or no profile is set, it does not.
bool TDBSchemaTester::CaseMatters() const
{
    return EnclosesIdentifiers() && FProfile && FProfile->NamesCaseSensitive();
}

bool TDBSchemaTester::IsMessageDisabled(TDBSchemaMessageCode Code) const
{
    // Codes are looked up as decimal text without leading zeros: 9 is found as "9", not as "009",
    // although GetDisplayName shows it that way.
    return FDisabledCodes->Count() > 0 && FDisabledCodes->IndexOf(QString::number(Code)) >= 0;
}

// Replaces the whole list. "12,80" turns off smcTableNoPrimaryIndex and smcIdentifierIsTooLong.
// TestSchema calls this with the profile's list, so codes set beforehand do not last into a run.
void TDBSchemaTester::SetDisabledMessages(const QString &CommaText)
{
    FDisabledCodes->SetCommaText(CommaText);
}

// Prepares what the checks need from the engine profile: keywords, reserved words, the forms and
// the reader of definitions. FProfile must be set before, as it is used without a test.
void TDBSchemaTester::BuildKeywordList()
{
    FKeywordList = NewSortedList();
    const TStringList *keywords = FProfile->GetKeywords();
    // Stored in upper case because CheckIdentifier looks names up by their upper-case form;
    // "Order" and "order" both find "ORDER".
    for (int i = 0; i < keywords->Count(); ++i)
        FKeywordList->Add(keywords->Strings(i).toUpper());
    FReservedWords.clear();
    for (const QString &word : FProfile->EngineList(QStringLiteral("ReservedWords")))
        FReservedWords.insert(word);
    // A form that is no valid expression checks nothing, as one not given.
    const auto form = [this](const char *Key) {
        const QRegularExpression expression(FProfile->EngineValue(QString::fromLatin1(Key)),
                                            QRegularExpression::CaseInsensitiveOption);
        return expression.isValid() ? expression : QRegularExpression();
    };
    FRoutineForm = form("RoutineForm");
    FTriggerForm = form("TriggerForm");
    FDefinitionReader = TSQLLexer::CreateFromString({}, FProfile->CommentChars());
    FProfile->SetLexerReading(*FDefinitionReader, true);
    // One string of the settings that the stored form answers depend on. The zero character keeps
    // the parts apart, so that "ab" and "c" do not read the same as "a" and "bc".
    const QString reading = QStringList{FRoutineForm.pattern(),
                                        FTriggerForm.pattern(),
                                        FProfile->CommentChars(),
                                        QString::number(FDefinitionReader->EscapeStrings()),
                                        QString::number(FDefinitionReader->NestedComments()),
                                        QString::number(FDefinitionReader->DollarQuoting())}
                                .join(QChar(0));
    // Answers found under other forms or another reading of the text no longer hold, as after a
    // change of engine, so they are dropped as a whole.
    if (reading != FFormReading)
        FFormAnswers.clear();
    FFormReading = reading;
    // Drops answers that do not carry the number of the run before. With FFormRun at 4, those
    // marked 4 stay and those marked 3 go, then the number becomes 5. Counting up first would drop
    // the answers marked 4 as well.
    FFormAnswers.removeIf([this](const auto &Answer) { return Answer.value().Run != FFormRun; });
    ++FFormRun;
    FDefaultForm = form("DefaultForm");
}

void TDBSchemaTester::DoStatusMessage(const QString &Text)
{
    if (OnStatusMessage)
        OnStatusMessage(this, Text);
}

void TDBSchemaTester::DoItemValidate(TSchemaCollectionItem *Item, TDBSchemaMessageObject ObjectType)
{
    if (OnItemValidate)
        OnItemValidate(this, Item, ObjectType);
}

// The single way by which the checks report. A disabled code is neither counted nor kept. Errors
// are otherwise always kept, warnings and hints by their switches. Returns null for a message not
// kept, so a caller that wants to add to it must test the result.
TDBSchemaMessage *TDBSchemaTester::AddMessage(TDBSchemaMessageCode Code,
                                              TDBSchemaMessageObject ObjectType,
                                              TDBSchemaMessageSeverity Severity, QObject *Object,
                                              const QString &ContextInfo)
{
    const bool disabled = IsMessageDisabled(Code);
    if (Severity == smsError && !disabled)
        ++FErrorCount;
    const bool kept =
        !disabled && (Severity == smsError || (Severity == smsWarning && FShowWarnings) ||
                      (Severity == smsHint && FShowHints));
    if (!kept)
        return nullptr;
    TDBSchemaMessage *message = FTestResults->AddMessage(Code, ObjectType, Severity);
    message->SetSchemaObject(Object);
    message->SetContextInfo(ContextInfo);
    // The names are copied now, so the text keeps them after the object is gone. Object may be
    // null, as for the schema name, and the slots then stay empty.
    if (Object) {
        if (const TPropInfo *name = GetPropInfo(Object, QStringLiteral("Name")))
            message->SetObjectName(ObjectType, GetStrProp(Object, *name));
        // Parts of a table need its name as well, for texts such as
        // "<%TableName%>"."<%FieldName%>".
        if (auto *tableItem = qobject_cast<TTableCollectionItem *>(Object))
            message->SetTableName(tableItem->GetTableName());
        // Lets the texts for a missing domain or enumeration name what the field refers to.
        if (auto *field = qobject_cast<TFieldDefinition *>(Object)) {
            message->SetDomainName(field->GetDomain());
            message->SetEnumName(field->GetEnumeration());
        }
    }
    // Called last, so the handler sees the message with its names and context filled in. Messages
    // that were filtered out do not reach it.
    if (OnResultMessage)
        OnResultMessage(this, message);
    return message;
}

// Returns false for an empty name or one that holds an enclosing character; the caller then
// reports the error. A name that is too long, a keyword or in need of quotes is reported here and
// does not make the result false.
bool TDBSchemaTester::CheckIdentifier(QObject *Object, const QString &Name,
                                      TDBSchemaMessageCode Code)
{
    if (Name.isEmpty())
        return false;
    const TDBSchemaMessageObject objectType = GetSchemaMessageObjectType(Object);
    // The name of an object of another schema is two identifiers
    // ("sales.orders"), each within the engine's length.
    QString schema, local = Name;
    if (FProfile && FProfile->SchemaNames())
        SplitSchemaName(Name, schema, local);
    // Takes the longer of the two parts: "sales.orders" counts as 6, not 12, and passes a limit of
    // 10. Where the engine has no schema names the whole name is in local and counts as 12.
    if (FProfile && std::max(schema.size(), local.size()) > FProfile->MaxIdLength())
        AddMessage(smcIdentifierIsTooLong, objectType, smsError, Object, Name);
    // Quoted names may be keywords, so this matters without quotes. It warns with the caller's
    // code, which can thus appear as a warning here and as an error from CheckNames. A keyword is
    // not reported a second time as needing quotes.
    if (!EnclosesIdentifiers() && FKeywordList && FKeywordList->IndexOf(Name.toUpper()) >= 0)
        AddMessage(Code, objectType, smsWarning, Object, Name);
    else if (!EnclosesIdentifiers() && objectType != smoSchema && objectType != smoEnum &&
             NeedsQuotes(Name))
        AddMessage(smcNameNeedsQuotes, objectType, smsWarning, Object);
    // Which characters enclose names is known from the profile; without one a name that is not
    // empty passes.
    if (!FProfile)
        return true;
    const QString &enclosing = FProfile->EncloseNames();
    return std::none_of(Name.begin(), Name.end(),
                        [&enclosing](QChar c) { return enclosing.contains(c); });
}

// How far a name must be unique depends on the engine: across the schema for kinds the profile
// calls top-level, by parameters for routines that may overload, and otherwise among the items
// that IsPropValueUnique compares. The order matters: a routine of a top-level kind is never
// treated as an overload.
bool TDBSchemaTester::CheckUniqueName(TSchemaCollectionItem *Item)
{
    if (FProfile && FProfile->IsTopLevelObject(Item->GetSchemaClassName()))
        return IsNameUniqueInSchema(Item);
    // Routines of one name whose parameters are of other types are overloads
    // where the engine has them.
    const auto *routine = qobject_cast<const TStoredProcDefinition *>(Item);
    if (routine && Item->SchemaCollection() && FProfile && FProfile->RoutinesOverload())
        return routine->IsOverloadOfEach(Item->SchemaCollection()->FindAll(Item->GetName()));
    return IsPropValueUnique(Item, Item->GetName(), QStringLiteral("Name"));
}

// Maps each name to the items that bear it. With TopLevelOnly the profile decides which items take
// part and must be set; CheckUniqueName tests that first. Otherwise everything but enumerations is
// taken, from the tested kinds and from the collections the tables own.
TDBSchemaTester::TNameIndex TDBSchemaTester::CollectNames(const TDatabaseSchema *Schema,
                                                          bool TopLevelOnly) const
{
    TNameIndex names;
    const auto collect = [this, &names, TopLevelOnly](const TSchemaItemsCollection *Collection) {
        for (int i = 0; i < Collection->Count(); ++i) {
            const TSchemaCollectionItem *item = Collection->GetItem(i);
            if (TopLevelOnly ? FProfile->IsTopLevelObject(item->GetSchemaClassName())
                             : !qobject_cast<const TEnumeration *>(item))
                names[item->GetName()].append(item);
        }
    };
    // Each table takes part by its own kind name ("Table" or "View").
    TTableDefinitions *tables = Schema->GetTableDefs();
    for (const TSchemaObjectKind *kind : ComparedSchemaKinds()) {
        if (!ObjectTestOf(kind))
            continue;
        const TSchemaItemsCollection *collection = kind->Collection(Schema);
        collect(collection);
        if (collection != tables)
            continue;
        for (int i = 0; i < tables->Count(); ++i)
            for (TSchemaItemsCollection *owned : tables->GetItem(i)->VisitedCollections())
                collect(owned);
    }
    return names;
}

// In a run the index is built at the first request and reused, which saves a pass over the schema
// for each item; names changed during the run are not seen. Outside a run the schema may change
// between calls, so the index is built anew into Single, and the reference lives as long as the
// caller's variable.
const TDBSchemaTester::TNameIndex &
TDBSchemaTester::SchemaNames(std::unique_ptr<TNameIndex> &RunNames, TNameIndex &Single,
                             bool TopLevelOnly) const
{
    if (!FRunSchema) {
        Single = CollectNames(TestedSchema(), TopLevelOnly);
        return Single;
    }
    if (!RunNames)
        RunNames = std::make_unique<TNameIndex>(CollectNames(FRunSchema, TopLevelOnly));
    return *RunNames;
}

bool TDBSchemaTester::IsNameUniqueInSchema(TSchemaCollectionItem *Item) const
{
    if (!TestedSchema())
        return true;
    TNameIndex single;
    const TNameIndex &names = SchemaNames(FTopLevelNames, single, true);
    const auto found = names.find(Item->GetName());
    // A name is unique if no other item bears it. The item itself may be in the list or absent
    // from it. If a table and a view are both "orders" and both top-level, each finds the other,
    // so both are reported.
    return found == names.end() ||
           std::all_of(found->second.begin(), found->second.end(),
                       [Item](const TSchemaCollectionItem *Other) { return Other == Item; });
}

bool TDBSchemaTester::IsNameAllowed(const QString &Name) const
{
    return !FProfile || FProfile->IsNameAllowed(Name);
}

// The three checks do not depend on each other, so one name can give several messages. Invalid and
// duplicate names are errors; a pattern the engine does not allow is a warning.
void TDBSchemaTester::CheckNames(TSchemaCollectionItem *Item, TDBSchemaMessageObject ObjectType,
                                 TDBSchemaMessageCode InvalidCode,
                                 TDBSchemaMessageCode DuplicateCode,
                                 TDBSchemaMessageCode PatternCode)
{
    if (!CheckIdentifier(Item, Item->GetName(), InvalidCode))
        AddMessage(InvalidCode, ObjectType, smsError, Item);
    if (!CheckUniqueName(Item))
        AddMessage(DuplicateCode, ObjectType, smsError, Item);
    if (!IsNameAllowed(Item->GetName()))
        AddMessage(PatternCode, ObjectType, smsWarning, Item);
}

// Tests the given schema, or the assigned one if none is given; the assignment itself is not
// changed. Throws when there is neither, or no profile for the target engine.
void TDBSchemaTester::TestSchema(TDatabaseSchema *Schema)
{
    TDatabaseSchema *schema = Schema ? Schema : FSchema;
    if (!schema)
        throw EDatabaseError(SSchemaNotAssigned);
    TEngineProfilePtr profile = FindEngineProfile(schema->GetTargetDB());
    // Thrown before anything of the tester is changed, so the profile and results of the last run
    // are still there.
    if (!profile)
        throw Exception(Format(SSchemaTestProfileNotFound, {schema->GetTargetDB()}));
    FProfile = profile;
    BuildKeywordList();
    DoStatusMessage(QStringLiteral("Processing schema ") + schema->GetSchemaName());
    ClearResults();
    FIdentifierList = NewSortedList();
    // Set before the first check, because the quoting rules are read through TestedSchema. The
    // scope object follows at once to undo it.
    FRunSchema = schema;
    TRunScope scope(this);

    // Must come before the first message, since AddMessage filters by this list as messages
    // arrive.
    SetDisabledMessages(FProfile->DisabledMessages());
    // No object is passed, so the message has no name or context; its text needs none.
    if (!CheckIdentifier(schema, schema->GetSchemaName(), smcInvalidSchemaName))
        AddMessage(smcInvalidSchemaName, smoSchema, smsError);

    // The objects are tested kind by kind, those of one kind in the order of their collection,
    // which is also the order of the messages. Kinds without a test are passed over.
    for (const TSchemaObjectKind *kind : ComparedSchemaKinds()) {
        const TObjectTest test = ObjectTestOf(kind);
        if (!test)
            continue;
        const TSchemaItemsCollection *collection = kind->Collection(schema);
        for (int i = 0; i < collection->Count(); ++i)
            test(this, collection->GetItem(i));
    }
}
