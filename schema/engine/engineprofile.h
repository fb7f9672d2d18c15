// TDBEngineProfile: the description of one target database engine, read from
// a ".dbp" profile file: engine settings, extra property definitions,
// statement templates (optionally laid over those of a base file), the map
// between SQL types and field data types, type synonyms and the catalog
// queries of reverse engineering.
//
// A profile that sits in the process-wide registry may be read by several
// threads at once: nothing about one script generation is kept in the profile
// (identifier quoting is an argument), the lists do not change after loading,
// and the statements built on first use are built under the profile's lock.
#pragma once

#include "schema/engine/export.h"

#include "rtl/objects/component.h"
#include "rtl/objects/stringlist.h"
#include "rtl/text/texthash.h"
#include "schema/model/core/dbtypes.h"
#include "schema/model/core/valuesalike.h"
#include "sql/sqlstring.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class TDatabaseSchema;
class TFmtExpression;
class TSQLLexer;
class TSchemaCollectionItem;

inline const QString SIdentifierTooLong = QStringLiteral("Identifier is too long: \"%1\"");
inline const QString SProfileNotAFile = QStringLiteral("Engine profile %1 is not a regular file");
inline const QString SProfileTooLarge = QStringLiteral("Engine profile %1 is larger than %2 bytes");
inline const QString SBaseProfileOutside =
    QStringLiteral("Base profile \"%1\" is not a file name in the profile folder");

// Profiles and base profiles are read up to this size.
constexpr qint64 MaxProfileFileSize = 16 * 1024 * 1024;

// How an engine folds the case of a name written without quotes.
enum class TIdentifierCase { None, Upper, Lower };

// One statement of the profile: its name, its template text as written and
// the template parsed.
struct ORVANE_SCHEMA_ENGINE_EXPORT TEngineStatement
{
    QString Name;
    QString Template;
    std::shared_ptr<const TFmtExpression> Expression;
    // The statement Name ".header", when the profile has one.
    const TEngineStatement *Header = nullptr;
};

class ORVANE_SCHEMA_ENGINE_EXPORT TDBEngineProfile
    : public TComponent,
      public std::enable_shared_from_this<TDBEngineProfile>
{
    Q_OBJECT
    Q_PROPERTY(QString EngineName READ GetEngineName WRITE SetEngineName)
    Q_PROPERTY(TStrings *EngineProps READ GetEngineProps WRITE SetEngineProps)
    Q_PROPERTY(TStrings *PropDefs READ GetPropDefs WRITE SetPropDefs)
    Q_PROPERTY(TStrings *Statements READ GetStatements WRITE SetStatements)
    Q_PROPERTY(TStrings *FieldTypeMap READ GetFieldTypeMap WRITE SetFieldTypeMap)
    Q_PROPERTY(TStrings *Synonyms READ GetSynonyms WRITE SetSynonyms)
    Q_PROPERTY(TStrings *InfoSchemaSQL READ GetInfoSchemaSQL WRITE SetInfoSchemaSQL)
    Q_PROPERTY(TStrings *InfoSchemaValueMap READ GetInfoSchemaValueMap WRITE SetInfoSchemaValueMap)
    Q_PROPERTY(TStrings *InfoSchemaFieldMap READ GetInfoSchemaFieldMap WRITE SetInfoSchemaFieldMap)
public:
    Q_INVOKABLE explicit TDBEngineProfile(TComponent *AOwner = nullptr);
    ~TDBEngineProfile() override;

    // Published lists; assigning copies the lines.
    const QString &GetEngineName() const { return FEngineName; }
    // Writes the "EngineName" line of EngineProps.
    void SetEngineName(const QString &Value);
    TStrings *GetEngineProps() const { return FEngineProps; }
    void SetEngineProps(TStrings *Value) { FEngineProps->Assign(Value); }
    TStrings *GetPropDefs() const { return FPropDefs; }
    void SetPropDefs(TStrings *Value) { FPropDefs->Assign(Value); }
    TStrings *GetStatements() const { return FStatements; }
    void SetStatements(TStrings *Value) { FStatements->Assign(Value); }
    TStrings *GetFieldTypeMap() const { return FFieldTypeMap; }
    void SetFieldTypeMap(TStrings *Value) { FFieldTypeMap->Assign(Value); }
    TStrings *GetSynonyms() const { return FSynonyms; }
    void SetSynonyms(TStrings *Value) { FSynonyms->Assign(Value); }
    TStrings *GetInfoSchemaSQL() const { return FInfoSchemaSQL; }
    void SetInfoSchemaSQL(TStrings *Value) { FInfoSchemaSQL->Assign(Value); }
    TStrings *GetInfoSchemaValueMap() const { return FInfoSchemaValueMap; }
    void SetInfoSchemaValueMap(TStrings *Value) { FInfoSchemaValueMap->Assign(Value); }
    TStrings *GetInfoSchemaFieldMap() const { return FInfoSchemaFieldMap; }
    void SetInfoSchemaFieldMap(TStrings *Value) { FInfoSchemaFieldMap->Assign(Value); }
    // The [Statements] lines of the base file named by "Uses".
    const TStrings *GetBaseStatements() const { return FBaseStatements; }

    // Extra property definitions of an object kind ([Properties] lines
    // "Kind.Property=definition").
    virtual void GetPropertyNames(const QString &Kind, TStrings *Target) const;
    virtual QString GetPropertyDef(const QString &Kind, const QString &PropertyName) const;

    // Loading. An empty FileName means ProfileFileName. A missing file raises
    // the file-open error; a missing base file leaves the profile without base.
    void LoadFromFile(const QString &FileName = QString());
    // Whether the profile file or its base file exists and is newer than the
    // time stamp recorded at loading.
    bool NeedsReload() const;
    // Reloads the profile in place when NeedsReload. Profiles of the registry
    // are reloaded by GetEngineProfile instead, which replaces them.
    void CheckReload();
    const QString &ProfileFileName() const { return FProfileFileName; }
    void SetProfileFileName(const QString &Value) { FProfileFileName = Value; }
    const QDateTime &ProfileFileDate() const { return FProfileFileDate; }
    // The base file named by "Uses", relative to the profile's folder; empty
    // without one.
    QString BaseFileName() const;

    // Statements, merged with the base and built on first use after a change.
    const TEngineStatement *FindStatement(QStringView Name) const;
    int GetStatementCount() const;
    const TEngineStatement &GetStatement(int Index) const;
    // The words of the statements' literal texts: sorted, case-insensitive,
    // without duplicates.
    const TStringList *GetKeywords() const;

    // Settings of [Engine].
    QString GetDisplayName() const;
    const QString &DisplayName() const { return FDisplayName; }
    const QString &Uses() const { return FUses; }
    bool Domains() const { return FDomains; }
    bool Triggers() const { return FTriggers; }
    bool IndexNamesUnique() const { return FIndexNamesUnique; }
    // Whether the engine has schemas (DefaultSchema): the name of an object
    // of another schema than the default one is "schema.name".
    bool SchemaNames() const { return FSchemaNames; }
    bool NamedPrimaryKeys() const { return FNamedPrimaryKeys; }
    // Whether a column declared PRIMARY KEY is NOT NULL without saying so
    // (SQLite's is not: "PrimaryKeyNotNull=no").
    bool PrimaryKeyNotNull() const { return FPrimaryKeyNotNull; }
    // Whether renaming a column keeps the keys on it (Firebird's do not:
    // "RenamesKeyColumns=no").
    bool RenamesKeyColumns() const { return FRenamesKeyColumns; }
    // Whether renaming a table rewrites the foreign keys that refer to it,
    // which then stay as they are (SQLite's do:
    // "RenamesReferencedTables=yes").
    bool RenamesReferencedTables() const { return FRenamesReferencedTables; }
    // Whether a table renamed or moved keeps its triggers, whose texts the
    // catalog then gives under the table's new name, so that a trigger that
    // changes in nothing else stays as it is (PostgreSQL's do:
    // "TriggersFollowRenamedTables=yes").
    bool TriggersFollowRenamedTables() const { return FTriggersFollowRenamedTables; }
    // Whether a column whose type is a domain may be an identity column
    // (PostgreSQL's may not: "IdentityOfDomains=no").
    bool IdentityOfDomains() const { return FIdentityOfDomains; }
    // Whether an identity column may be one of several columns of a primary
    // key (SQLite's AUTOINCREMENT may not: "IdentityInCompoundKeys=no").
    bool IdentityInCompoundKeys() const { return FIdentityInCompoundKeys; }
    // Whether each field of an index sorts in a direction of its own
    // (Firebird sorts a whole index one way: "IndexFieldDirections=no").
    bool IndexFieldDirections() const { return FIndexFieldDirections; }
    // Whether a column that numbers itself is NOT NULL by its type, whatever
    // its field says (PostgreSQL's SERIAL and identity columns are:
    // "IdentityNotNull=yes").
    bool IdentityNotNull() const { return FIdentityNotNull; }
    // Whether a column that numbers itself may have a default besides
    // (Firebird's and PostgreSQL's may not: "IdentityDefaults=no"); where
    // not, one typed for it reads as none.
    bool IdentityDefaults() const { return FIdentityDefaults; }
    // Whether a column may be an array of a type ("VARCHAR[]"), which the type
    // lookups read as its element type, with that type's size ("ArrayTypes=yes").
    bool ArrayTypes() const { return FArrayTypes; }
    // Whether routines of one name with other parameter types are routines
    // of their own, overloads (PostgreSQL's are: "RoutineOverloads=yes"); where
    // they are not, two routines of one name are duplicates.
    bool RoutinesOverload() const { return FRoutinesOverload; }
    bool NamesCaseSensitive() const { return FNamesCaseSensitive; }
    // How the engine folds an identifier written without quotes
    // ("IdentifierCase=upper" or "lower"; "none", the default, keeps it).
    TIdentifierCase IdentifierCase() const { return FIdentifierCase; }
    // Name as the engine knows it when it was written without quotes.
    QString FoldIdentifier(const QString &Name) const;
    // The name (or ";"-separated list of names) of the object as the engine
    // holds it: as it stands where a script writes it in quotes (Quoted) or
    // where the object's own text makes it so (NamedInQuotesByOwnText; Item
    // may be none), else folded.
    QString HeldName(const TPersistent *Item, const QString &Name, bool Quoted) const;
    const QStringList &TopLevelObjects() const { return FTopLevelObjects; }
    const QStringList &CustomObjects() const { return FCustomObjects; }
    const QStringList &NamePatterns() const { return FNamePatterns; }
    int MaxIdLength() const { return FMaxIdLength; }
    const QString &ViewObjects() const { return FViewObjects; }
    QChar QuoteChar() const { return FQuoteChar; }
    // How the engine reads a backslash in a string: where it has E'...'
    // strings ([Engine] EscapeStrings=yes), a server setting may make a
    // backslash in '...' an escape, so texts holding one are written E'...'.
    TSQLStringForm StringForm() const { return FStringForm; }
    const QString &DateFormat() const { return FDateFormat; }
    const QString &DateConvert() const { return FDateConvert; }
    // The opening and closing characters of identifiers; empty for none.
    const QString &EncloseNames() const { return FEncloseNames; }
    const QString &CommentChars() const { return FCommentChars; }
    bool SupportsScripts() const { return FSupportsScripts; }
    const QString &DefaultTerm() const { return FDefaultTerm; }
    const QString &OutputTerm() const { return FOutputTerm; }
    const QString &CommentFormat() const { return FCommentFormat; }
    const TStringList *IdentifierVariables() const { return FIdentifierVariables; }
    bool SupportsFunctionTemplate() const { return FSupportsFunctionTemplate; }
    // Whether the engine keeps a column's declared type as it was written
    // (TypeNamesAsWritten=yes): any words, never mapped to a synonym, in the
    // writer's own letter case.
    bool TypeNamesAsWritten() const { return FTypeNamesAsWritten; }
    const QString &DisabledMessages() const { return FDisabledMessages; }
    // Any [Engine] value by key, a value read as a comma list (such as the
    // DDL parser's LiteralPrefixes or ImportObjects), and whether a value
    // is "yes" (in any case).
    QString EngineValue(const QString &Key) const;
    QStringList EngineList(const QString &Key) const;
    bool EngineFlag(const QString &Key) const;

    // Quoting. EncloseIdentifiers is the script's choice (the schema's
    // EncloseIdentifiersInQuotes); the closing character inside a name is
    // doubled. Where the engine has schemas (DefaultSchema), the name of an
    // object of another schema ("sales.orders") is quoted part by part.
    QString QuoteIdentifier(const QString &Name, bool EncloseIdentifiers = true) const;
    // QuoteIdentifier appended to Out.
    void AppendQuotedIdentifier(QString &Out, const QString &Name,
                                bool EncloseIdentifiers = true) const;
    // A ";"-separated field list as a "," list of quoted names.
    QString QuoteFieldList(const QString &List, bool EncloseIdentifiers = true) const;
    // A string literal in QuoteChar, inner QuoteChar doubled, in the form
    // the engine reads as Text under every setting of its server
    // (StringForm).
    QString QuoteString(const QString &Text) const;
    // QuoteString appended to Out.
    void AppendQuotedString(QString &Out, const QString &Text) const;

    // SQL type map.
    void GetSQLFieldTypes(TStrings *List, bool SupportedOnly) const;
    // The supported SQL types a domain may have: where no domain numbers
    // itself (IdentityOfDomains=no), none of those that do (NoDomainOfType).
    void GetDomainSQLTypes(TStrings *List) const;
    // Whether the SQL type numbers itself (ftAutoInc) where no domain does
    // (IdentityOfDomains=no): a domain of it is one of the type its script
    // writes.
    bool NoDomainOfType(const QString &SQLType) const;
    QString FieldTypeToSQLType(const QString &FieldTypeName) const;
    // The data type an SQL type (or its synonym) maps to; ftUnknown when it
    // maps to none or to a name that is no data type.
    DbTypes::TFieldDataType SQLTypeToDataType(const QString &SQLType) const;
    // The name of that data type ("ftUnknown" for none).
    QString SQLTypeToFieldType(const QString &SQLType) const;
    // Whether two SQL type names name the same type: alike without regard to
    // case once each synonym is replaced by the type it stands for (INT and
    // INTEGER); an engine that keeps types as written (TypeNamesAsWritten)
    // holds a synonym apart.
    bool SameSQLType(const QString &A, const QString &B) const;
    // One line for every map entry that names no data type.
    QStringList FieldTypeMapErrors() const;
    bool IsSQLTypeSupported(const QString &SQLType) const;
    // Whether a script may give a column the type: a supported one or, where
    // the engine keeps types as written (TypeNamesAsWritten), a synonym of one.
    bool IsSQLTypeAccepted(const QString &SQLType) const;
    // Fields (of every table, in order), then domains, without an SQL type
    // get the one their data type maps to.
    void UpdateSQLFieldTypes(TDatabaseSchema *Schema) const;
    // Fields and domains typed by a synonym of a type get the type itself,
    // as the engine keeps it (INT is INTEGER), unless the engine keeps types
    // as written (TypeNamesAsWritten).
    void UseOwnTypeNames(TDatabaseSchema *Schema) const;
    bool HasUnsupportedTypes(TDatabaseSchema *Schema) const;
    // Unsupported SQL types become their synonym, else their data type's type.
    void ConvertUnsupportedTypes(TDatabaseSchema *Schema) const;
    // The character sets and collations of character columns and domains
    // that the catalog gives as none are none: a set that is the database's
    // default ("DefaultCharacterSet") or stands for no set at all (a name of
    // "NoCharacterSets"), a collation named as its set (the set's default)
    // and a column's collation that is its domain's. Nothing without either
    // setting. A database's own default set (DatabaseDefault, as its
    // catalog gives it) stands in for the profile's when it is known.
    void DropDefaultCharacterSets(TDatabaseSchema *Schema,
                                  const QString &DatabaseDefault = QString()) const;
    // The same for one column or domain after the designer set its
    // CharacterSet or Collation (PropName); other objects and properties
    // are left alone.
    void DropDefaultCharacterSet(TSchemaCollectionItem *Item, const QString &PropName) const;
    // Whether values of CharacterSet or Collation (PropName) of two columns
    // or domains read alike, each value that reads as none (as above) taken
    // as none; otherwise without regard to case.
    bool SameCharacterSetValue(const TSchemaCollectionItem *ItemA, const QString &A,
                               const TSchemaCollectionItem *ItemB, const QString &B,
                               const QString &PropName) const;
    // The value of a property of the engine's own ([Properties]) as the
    // engine reads it: an empty value is the definition's Default, and so is
    // any value where the definition does not apply to the object (its
    // Enabled condition, as "Identity=True", fails). Other values, and those
    // of properties without a definition for the object's kind, read as
    // they are.
    QString PropValueAsRead(const TSchemaCollectionItem *Item, const QString &PropName,
                            const QString &Value) const;
    // Whether the definition of the property for the object's kind applies
    // to it: True without such a definition or without an Enabled condition.
    bool PropApplies(const TSchemaCollectionItem *Item, const QString &PropName) const;
    // Whether a definition of some kind gives the property a Default or an
    // Enabled condition, so that its values read otherwise than as they are.
    bool HasPropReading(const QString &PropName) const;
    // The definition of a property of the engine's own for one kind of
    // object (its Default and its Enabled condition), read when PropDefs are
    // set; a pointer to one lasts until they change.
    struct TPropReading;
    // The definition of the property for the object's kind; null without
    // one that gives a Default or an Enabled condition.
    const TPropReading *FindPropReading(const TSchemaCollectionItem *Item,
                                        const QString &PropName) const;
    // The same for every object of the class, where the class alone decides
    // their kind: every index reads the Index definitions, every field the
    // Field ones, every end of a relationship the Relationship ones, so that
    // a caller that meets many objects of one class looks it up once. None
    // for other classes, whose objects each name their kind (a table may be
    // a view).
    std::optional<const TPropReading *> ClassPropReading(const QMetaObject *Class,
                                                         const QString &PropName) const;
    // PropApplies and PropValueAsRead by the definition found (or none) for
    // the object; a value also as it reads where the definition is known to
    // apply to its object (Applies) or not.
    static bool ReadingApplies(const TPropReading *Reading, const TSchemaCollectionItem *Item);
    static QString ValueAsRead(const TPropReading *Reading, const TSchemaCollectionItem *Item,
                               const QString &Value);
    static QString ValueAsRead(const TPropReading *Reading, const QString &Value, bool Applies);
    // Whether two values of a property that holds names (IsNameProp) of two
    // objects (either may be none) name the same: a value of an object whose
    // schema writes names without quotes (EncloseIdentifiersInQuotes off)
    // reads as the engine folds it (FoldIdentifier).
    bool SameNames(const TSchemaCollectionItem *ItemA, const QString &A,
                   const TSchemaCollectionItem *ItemB, const QString &B) const;
    // The SQL text with each name in quotes that the engine holds as the
    // same name written without them ("orders" where it folds names to lower
    // case, any plain name where it keeps their case) written without them,
    // outside strings: what two texts are compared by where the engine reads
    // them.
    QString NamesAsHeld(const QString &Text) const;
    // Whether two texts of an SQL text property (IsSQLTextProp) mean the same
    // to the engine: SameSQLText of their NamesAsHeld.
    bool SameSQLTextAsHeld(const QString &PropName, const QString &A, const QString &B) const;
    // Whether two values of a property of two objects (either may be none)
    // mean the same to the engine: SQL texts (IsSQLTextProp) by SameSQLText
    // of their NamesAsHeld, names as SameNames, character sets and collations
    // as SameCharacterSetValue, the numbers of two sequences as
    // SequenceNumber gives them, the size, precision and scale of two fields or
    // domains whose scripts write the same data type (GetDataTypeSQL) alike,
    // their SQL types as SameSQLType and their data types alike where those
    // are (two columns of the same SQL type have the same DataType), the
    // engine's own properties as PropValueAsRead gives them, without regard to
    // case. False for any other property, which the caller compares as it
    // compares values.
    bool SamePropValue(const TSchemaCollectionItem *ItemA, const QString &A,
                       const TSchemaCollectionItem *ItemB, const QString &B,
                       const QString &PropName) const;
    // The Increment, InitialValue or CurrentValue (PropName) of a sequence
    // as the engine keeps it, where 0 or no value stands for the engine's
    // own (see sequencenumbers.cpp); none for other objects and properties.
    std::optional<qint64> SequenceNumber(const TSchemaCollectionItem *Item, const QString &PropName,
                                         const QString &Value) const;
    // SamePropValue as the values test of a comparison (TCompareSchema),
    // which the profile must outlive.
    TValuesAlike ValuesAlike() const;
    // Whether the engine's catalog can give the property back: [Engine]
    // NotKept lists those it keeps nowhere (Description on an engine without
    // comments), which a comparison with its database passes over.
    bool KeepsProperty(const QString &PropName) const;
    // The SQL type the engine keeps for a field or domain of that type:
    // [Engine] IdentityType for an identity column where the engine gives
    // every one that type (SQLite's INTEGER PRIMARY KEY); for a domain of a
    // type that numbers itself where no domain does (IdentityOfDomains=no),
    // the type its script writes (PostgreSQL's SERIAL domain is an INTEGER
    // one); else SQLType.
    QString KeptSQLType(TSchemaCollectionItem *Item, const QString &SQLType) const;
    // The value the engine gives the property of a field that numbers
    // itself (GetIdentity), whatever the field says, so that the field's own
    // makes no difference: Required "True" where IdentityNotNull is set,
    // DefaultExpression none where IdentityDefaults=no. Nothing for any other
    // property or item.
    std::optional<QString> ValueByIdentity(const TSchemaCollectionItem *Item,
                                           const QString &PropName) const;
    // Whether the scripts make objects of the item's kind (it has a create
    // statement): the engine's database holds none of another kind (a
    // domain where the engine has no domains, an enumeration anywhere).
    bool MakesKind(const TSchemaCollectionItem *Item) const;

    // Name rules.
    bool IsNameAllowed(const QString &Name) const;
    // Name itself; raises SIdentifierTooLong when it is longer than MaxIdLength.
    QString CheckIdentifierLength(const QString &Name) const;
    bool IsIdentifierVariable(const QString &VariableName) const;
    bool IsTopLevelObject(const QString &Kind) const;
    // Whether a view may hold items of that table collection class (fields,
    // indexes, relation ends, triggers, check constraints).
    bool IsViewItemSupported(const QMetaObject *CollectionClass) const;
    bool SupportsReverseEngineering() const { return FInfoSchemaSQL->Count() > 0; }

    // Scripts. The header line names the engine (and the delimiter and
    // comment markers when they are not the usual ones) so that a script
    // reader can read the script back; the terminator follows every
    // generated statement. Each script is written by a generator of its own
    // (see TScriptGenerator); QuoteIdentifiers is the schema's
    // EncloseIdentifiersInQuotes.
    QString GetScriptHeader() const;
    QString GetStatementTerm() const;
    // The words by which the engine's own script tool changes its delimiter
    // ("SET TERM"): the text in front of the variable of the "setterm"
    // pattern; empty when the profile has none.
    QString SetTermPhrase() const;
    // Sets Lexer to read strings and comments as the engine does: E'...'
    // strings with backslash escapes ([Engine] EscapeStrings=yes), nested
    // block comments (NestedComments=yes) and, with DollarQuotes, strings in
    // dollar quotes (DollarQuotes=yes).
    void SetLexerReading(TSQLLexer &Lexer, bool DollarQuotes) const;
    QString GetCreateSchemaSQL(TDatabaseSchema *Schema, bool QuoteIdentifiers = true) const;
    QString GetUpdateSchemaSQL(TDatabaseSchema *Source, TDatabaseSchema *Dest,
                               bool QuoteIdentifiers = true) const;
    QString GetDropSchemaSQL(TDatabaseSchema *Schema, bool QuoteIdentifiers = true) const;
    QString GetCreateObjectSQL(TSchemaCollectionItem *Item, bool QuoteIdentifiers = true) const;
    QString GetUpdateObjectSQL(TSchemaCollectionItem *Source, TSchemaCollectionItem *Dest,
                               bool QuoteIdentifiers = true) const;
    QString GetDropObjectSQL(TSchemaCollectionItem *Item, bool QuoteIdentifiers = true) const;
    QString GetObjectTemplateSQL(TSchemaCollectionItem *Item, bool QuoteIdentifiers = true) const;
    // The data type a script writes for a field or domain (its <sqldatatype>).
    QString GetDataTypeSQL(TSchemaCollectionItem *Item) const;

private:
    friend class TEngineProfileRegistry;

    TStringList *NewList(bool AffectsStatements);
    void ListChanged(bool AffectsStatements);
    void ReadSettings();
    // Reads the file into the lists without touching the registry.
    void ReadProfileFile(const QString &FileName);
    // Registers the profile when it has a name, unregisters it otherwise.
    void UpdateRegistration();
    void BuildStatements() const;
    const std::vector<TEngineStatement> &ParsedStatements() const;

    QString FEngineName;
    TStringList *FEngineProps;
    TStringList *FPropDefs;
    TStringList *FStatements;
    TStringList *FFieldTypeMap;
    TStringList *FSynonyms;
    TStringList *FInfoSchemaSQL;
    TStringList *FInfoSchemaValueMap;
    TStringList *FInfoSchemaFieldMap;
    TStringList *FBaseStatements;

    QString FProfileFileName;
    QDateTime FProfileFileDate;
    bool FReadingFile = false;

    // Settings of [Engine].
    QString FDisplayName;
    QString FUses;
    bool FDomains = false;
    bool FTriggers = false;
    bool FIndexNamesUnique = false;
    bool FSchemaNames = false;
    bool FNamedPrimaryKeys = false;
    bool FPrimaryKeyNotNull = true;
    bool FRenamesKeyColumns = true;
    bool FRenamesReferencedTables = false;
    bool FTriggersFollowRenamedTables = false;
    bool FIdentityOfDomains = true;
    bool FArrayTypes = false;
    bool FIdentityInCompoundKeys = true;
    bool FIndexFieldDirections = true;
    bool FIdentityNotNull = false;
    bool FIdentityDefaults = true;
    bool FRoutinesOverload = false;
    bool FNamesCaseSensitive = false;
    TIdentifierCase FIdentifierCase = TIdentifierCase::None;
    QStringList FTopLevelObjects;
    QStringList FCustomObjects;
    QStringList FNamePatterns;
    int FMaxIdLength = 1024;
    QString FViewObjects;
    QChar FQuoteChar = u'\'';
    TSQLStringForm FStringForm = TSQLStringForm::Plain;
    QString FDateFormat;
    QString FDateConvert;
    QString FEncloseNames;
    QString FCommentChars;
    bool FSupportsScripts = false;
    QString FDefaultTerm;
    QString FOutputTerm;
    QString FCommentFormat;
    TStringList *FIdentifierVariables;
    TTextSet FIdentifierSet; // the same names, for lookups
    bool FSupportsFunctionTemplate = false;
    bool FTypeNamesAsWritten = false;
    QString FDisabledMessages;
    bool FIdSpacesToUnderscores = false;

    // Built on first use after a change of the lists.
    mutable std::mutex FStatementsLock;
    mutable bool FStatementsBuilt = false;
    mutable std::vector<TEngineStatement> FParsedStatements;
    // Position of the first statement of each name.
    mutable TTextMap<size_t> FStatementIndex;
    TStringList *FKeywords;
    // The answers of SQLTypeToDataType by SQL type as asked: a document asks
    // for the same few types once per field.
    mutable std::mutex FFieldTypesLock;
    mutable QHash<QString, DbTypes::TFieldDataType> FFieldTypeOfSQLType;
    // Counts the changes of the lists, so that an answer found from lists
    // changed meanwhile is not kept.
    mutable quint64 FFieldTypesGeneration = 0;
    // The definitions of PropDefs that give a Default or an Enabled
    // condition, by property name; read again whenever PropDefs change, so
    // that readers on other threads change nothing.
    TTextMap<std::vector<TPropReading>> FPropReadings;
    void ReadPropReadings();
    // The one of Definitions (those of one property) for the kind, or for
    // the object's kind; null for none.
    static const TPropReading *KindReading(const std::vector<TPropReading> &Definitions,
                                           QStringView Kind);
    static const TPropReading *ItemReading(const std::vector<TPropReading> &Definitions,
                                           const TSchemaCollectionItem *Item);
};

// The engine name that the [Engine] section of a profile file gives, read
// without reading the rest of the profile; raises what loading the file
// raises when it is no regular file or too large.
ORVANE_SCHEMA_ENGINE_EXPORT QString ReadProfileEngineName(const QString &FileName);

// Whether the property is a column's or domain's CharacterSet or Collation.
ORVANE_SCHEMA_ENGINE_EXPORT bool IsCharacterSetProp(const QString &PropName);

// Whether the property holds names of objects: an object's Name, the tables,
// key fields and relation names of a relationship, the domain of a column.
ORVANE_SCHEMA_ENGINE_EXPORT bool IsNameProp(const QString &PropName);

// The kind of object the property definitions ([Properties] lines
// "Kind.Property=...") of the item are for: every index is an Index, every
// field a Field, an end of a relationship the Relationship, other objects
// their schema class.
ORVANE_SCHEMA_ENGINE_EXPORT QString PropDefinitionKind(const TSchemaCollectionItem *Item);

// Copies into Target the content lines of the section Name of a profile
// file's lines: every line after the section's first header up to the next
// header, trimmed. Target is emptied when the section is missing.
ORVANE_SCHEMA_ENGINE_EXPORT void ReadProfileSection(const QString &Name,
                                                    const QStringList &FileLines, TStrings *Target);
