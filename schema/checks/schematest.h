// TDBSchemaTester: checks a whole schema against the rules of the model and
// of its target engine's profile, and collects every finding as a coded
// message (schemamessage.h) instead of raising.
#pragma once

#include "schema/checks/export.h"

#include "rtl/objects/component.h"
#include "rtl/text/texthash.h"
#include "schema/checks/schemamessage.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/dbtypes.h"

#include <QHash>
#include <QRegularExpression>

#include <functional>
#include <memory>

class TSchemaCollectionItem;
class TSQLLexer;
class TStringList;
class TEnumeration;
class TTableDefinition;
class TFieldDefinition;
class TIndexDefinition;
class TRelation;
class TTriggerDefinition;
class TViewDefinition;
class TStoredProcDefinition;
class TDomain;
class TSequence;
class TRelationship;
class TTableConstraint;
class TCustomObject;

inline const QString SSchemaNotAssigned = QStringLiteral("Schema is not assigned");
inline const QString SSchemaTestProfileNotFound =
    QStringLiteral("Database engine profile not found: \"%s\"");

class TDBSchemaTester;

// Whether a field of the data type may be held by an index or key.
ORVANE_SCHEMA_CHECKS_EXPORT bool CanBeIndexed(TFieldDataType DataType);

using TOnStatusMessage = std::function<void(QObject *Sender, const QString &StatusMessage)>;
using TOnResultMessage = std::function<void(QObject *Sender, TDBSchemaMessage *ResultMessage)>;
using TOnItemValidate = std::function<void(TDBSchemaTester *ASender, TSchemaCollectionItem *AItem,
                                           TDBSchemaMessageObject MessageObject)>;

class ORVANE_SCHEMA_CHECKS_EXPORT TDBSchemaTester : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(TDBSchemaMessages *TestResults READ GetTestResults WRITE SetTestResults)
    Q_PROPERTY(TDatabaseSchema *Schema READ GetSchema WRITE SetSchema)
    Q_PROPERTY(bool ShowHints READ GetShowHints WRITE SetShowHints)
    Q_PROPERTY(bool ShowWarnings READ GetShowWarnings WRITE SetShowWarnings)
    Q_CLASSINFO("default:ShowHints", "True")
    Q_CLASSINFO("default:ShowWarnings", "True")
public:
    Q_INVOKABLE explicit TDBSchemaTester(TComponent *AOwner = nullptr);
    ~TDBSchemaTester() override;

    TDBSchemaMessages *GetTestResults() const { return FTestResults; }
    // Copies the given messages into TestResults.
    void SetTestResults(TDBSchemaMessages *Value);
    TDatabaseSchema *GetSchema() const { return FSchema; }
    void SetSchema(TDatabaseSchema *Value);
    bool GetShowHints() const { return FShowHints; }
    void SetShowHints(bool Value) { FShowHints = Value; }
    bool GetShowWarnings() const { return FShowWarnings; }
    void SetShowWarnings(bool Value) { FShowWarnings = Value; }
    int ErrorCount() const { return FErrorCount; }
    // The profile of the last run; kept after it.
    TDBEngineProfile *Profile() const { return FProfile.get(); }
    // The codes switched off by the profile of the last run.
    const TStringList *DisabledCodes() const { return FDisabledCodes; }

    TOnStatusMessage OnStatusMessage;
    TOnResultMessage OnResultMessage;
    TOnItemValidate OnItemValidate;

    // Runs every test on Schema (none: the Schema property). Raises only when
    // there is no schema or no profile for its TargetDB.
    virtual void TestSchema(TDatabaseSchema *Schema = nullptr);
    virtual void TestEnumeration(TEnumeration *Item);
    virtual void TestTable(TTableDefinition *Item);
    virtual void TestField(TFieldDefinition *Item);
    virtual void TestIndex(TIndexDefinition *Item);
    virtual void TestRelation(TRelation *Item);
    virtual void TestTrigger(TTriggerDefinition *Item);
    virtual void TestView(TViewDefinition *Item);
    virtual void TestStoredProc(TStoredProcDefinition *Item);
    virtual void TestDomain(TDomain *Item);
    virtual void TestSequence(TSequence *Item);
    virtual void TestRelationship(TRelationship *Item);
    virtual void TestTableConstraint(TTableConstraint *Item);
    virtual void TestCustomObject(TCustomObject *Item);

    // Adds a message unless its code is switched off or its severity is
    // filtered out (then the result is none). Errors of codes not switched
    // off are counted in ErrorCount either way.
    TDBSchemaMessage *AddMessage(TDBSchemaMessageCode Code, TDBSchemaMessageObject ObjectType,
                                 TDBSchemaMessageSeverity Severity, QObject *Object = nullptr,
                                 const QString &ContextInfo = QString());
    void ClearResults();

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    class TRunScope;

    TDatabaseSchema *TestedSchema() const;
    bool EnclosesIdentifiers() const;
    bool CaseMatters() const;
    bool CheckIdentifier(QObject *Object, const QString &Name, TDBSchemaMessageCode Code);
    bool CheckUniqueName(TSchemaCollectionItem *Item);
    bool IsNameUniqueInSchema(TSchemaCollectionItem *Item) const;
    using TNameIndex = TTextMap<QList<const TSchemaCollectionItem *>>;
    // The objects of the tested kinds (a table's parts included), by name:
    // with TopLevelOnly those that share one name space in the schema, else
    // every one that SQL names (all but enumerations).
    TNameIndex CollectNames(const TDatabaseSchema *Schema, bool TopLevelOnly) const;
    // CollectNames of the tested schema: made once per run and kept in
    // RunNames, outside a run made anew into Single.
    const TNameIndex &SchemaNames(std::unique_ptr<TNameIndex> &RunNames, TNameIndex &Single,
                                  bool TopLevelOnly) const;
    // A text (check, view, trigger or procedure) that names schema objects
    // without quotes while their quoted names are not in the case the engine
    // reads such names in.
    void CheckUnquotedNames(TSchemaCollectionItem *Item, TDBSchemaMessageObject ObjectType,
                            const QString &Text);
    // Whether the engine reads Name, written without quotes, as another name
    // or not as a name at all: a character other than a letter, digit, "_"
    // or "$" (or a digit first), a letter case the engine folds, a reserved
    // word of the engine (ReservedWords).
    bool NeedsQuotes(const QString &Name) const;
    // A routine or trigger whose definition is not in the form the engine's
    // own take (the profile's RoutineForm and TriggerForm): a script for the
    // engine could not make it.
    // A field's default that the engine cannot read as written (the
    // profile's DefaultForm, matched against the whole default) is a warning.
    void CheckDefaultForm(TFieldDefinition *Item);
    void CheckDefinitionForm(TSchemaCollectionItem *Item, TDBSchemaMessageObject ObjectType,
                             const QString &Definition);
    bool IsNameAllowed(const QString &Name) const;
    bool IsMessageDisabled(TDBSchemaMessageCode Code) const;
    void SetDisabledMessages(const QString &CommaText);
    void BuildKeywordList();
    void DoStatusMessage(const QString &Text);
    void DoItemValidate(TSchemaCollectionItem *Item, TDBSchemaMessageObject ObjectType);
    // The identifier, uniqueness and pattern checks of a named object.
    void CheckNames(TSchemaCollectionItem *Item, TDBSchemaMessageObject ObjectType,
                    TDBSchemaMessageCode InvalidCode, TDBSchemaMessageCode DuplicateCode,
                    TDBSchemaMessageCode PatternCode);
    // Views and stored procedures: names, an empty definition, the pattern,
    // then the names the definition writes without quotes.
    void CheckDefinedObject(TSchemaCollectionItem *Item, TDBSchemaMessageObject ObjectType,
                            const QString &Definition, TDBSchemaMessageCode InvalidCode,
                            TDBSchemaMessageCode DuplicateCode, TDBSchemaMessageCode EmptyCode,
                            TDBSchemaMessageCode PatternCode);
    void CheckRelationshipKeys(TRelationship *Item, TStrings *MasterKeys, TStrings *DetailKeys);

    TDBSchemaMessages *FTestResults;
    TDatabaseSchema *FSchema = nullptr;
    TDatabaseSchema *FRunSchema = nullptr;
    bool FShowHints = true;
    bool FShowWarnings = true;
    std::unique_ptr<TStringList> FIdentifierList;
    // The top-level names and all SQL names of the schema of the run under
    // way, each made on first use.
    mutable std::unique_ptr<TNameIndex> FTopLevelNames;
    mutable std::unique_ptr<TNameIndex> FSQLNames;
    TStringList *FDisabledCodes;
    std::unique_ptr<TStringList> FKeywordList;
    // The profile's ReservedWords, RoutineForm and TriggerForm of the last
    // run, the forms compiled once for all its routines and triggers, and
    // the lexer that reads their definitions as the engine reads comments
    // and strings, made once for all of them.
    TTextSet FReservedWords;
    QRegularExpression FRoutineForm;
    QRegularExpression FTriggerForm;
    std::unique_ptr<TSQLLexer> FDefinitionReader;
    // Whether the definition of each routine and trigger has the engine's
    // form, kept from one run to the next while the forms and the way
    // comments are read stay as they were (FFormReading): a test run again
    // reads only the definitions changed. A run keeps the answers of the
    // objects it met.
    struct TFormAnswer
    {
        QString Definition;
        bool Trigger = false;
        bool OwnForm = false;
        unsigned Run = 0;
    };
    QString FFormReading;
    QHash<const QObject *, TFormAnswer> FFormAnswers;
    unsigned FFormRun = 0;
    QRegularExpression FDefaultForm;
    TEngineProfilePtr FProfile;
    int FErrorCount = 0;
};

// The message object kind of an object (none gives smoUnknown).
ORVANE_SCHEMA_CHECKS_EXPORT TDBSchemaMessageObject
GetSchemaMessageObjectType(const QObject *Object);
