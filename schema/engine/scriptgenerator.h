// TScriptGenerator writes the SQL of one script for a target engine from its
// profile's statement templates. It always works on a comparison: a create
// script compares nothing with the object, a drop script the object with
// nothing, an update script the old state (source) with the new one
// (destination).
//
// One generator serves one script. Everything that a generation keeps while
// it runs (failed alters, the tables the script creates or drops, the depth
// of type expansions, identifier quoting) lives in the generator, so a
// profile shared by the registry is never written to and several scripts may
// be generated at once.
#pragma once

#include "schema/engine/export.h"

#include "rtl/objects/cachedcast.h"
#include "rtl/text/textappend.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/statementtemplate.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <array>
#include <deque>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

// The line break between the statements of a script.
inline const QString CRLF = QStringLiteral("\r\n");

class TCollection;
class TCompareItem;
class TCompareSchema;
class TDatabaseSchema;
class TDomain;
class TFieldDefinition;
class TIndexField;
class TPersistent;
struct TPropInfo;
class TSchemaCollectionItem;
class TTableDefinition;
struct TEngineStatement;

// Heads an update script for each object that one side could not read and
// the other holds: the script leaves it as it is.
inline const QString SObjectNotCompared =
    QStringLiteral("%1 was not compared: one side could not read it");

class ORVANE_SCHEMA_ENGINE_EXPORT TScriptGenerator
{
public:
    // QuoteIdentifiers is the schema's EncloseIdentifiersInQuotes.
    explicit TScriptGenerator(const TDBEngineProfile &Profile, bool QuoteIdentifiers = true);
    TScriptGenerator(const TScriptGenerator &) = delete;
    TScriptGenerator &operator=(const TScriptGenerator &) = delete;

    // Whole schemas: either side may be missing (create, drop).
    QString GetCreateSchemaSQL(TDatabaseSchema *Schema);
    QString GetUpdateSchemaSQL(TDatabaseSchema *Source, TDatabaseSchema *Dest);
    QString GetDropSchemaSQL(TDatabaseSchema *Schema);
    // One schema object.
    QString GetCreateObjectSQL(TSchemaCollectionItem *Item);
    QString GetUpdateObjectSQL(TSchemaCollectionItem *Source, TSchemaCollectionItem *Dest);
    QString GetDropObjectSQL(TSchemaCollectionItem *Item);
    // The starting definition text of a new object.
    QString GetObjectTemplateSQL(TSchemaCollectionItem *Item);

    // The text of one template variable for Node (the resolver of the
    // templates); it may mark Node changed or unchanged.
    QString GetTemplateValue(TCompareItem *Node, const TTemplateVariable &Variable);
    // A statement of the profile expanded for Node, with its header.
    QString Expand(const QString &Name, TCompareItem *Node);

    // The drop script of Node's source, a line break, the create script of
    // its destination; for a domain or type that columns or domains use,
    // GetRemadeTypeSQL.
    QString GetRecreateObjectSQL(TCompareItem *Node);
    // The rebuild of an altered table with its rows copied over, followed by
    // the foreign keys of the tables that reference it.
    QString GetRebuildTableSQL(TCompareItem *Node);
    // "identity.on" or "identity.off" for a table with an identity field;
    // empty for any other table.
    QString GetIdentitySQL(TTableDefinition *Table, bool On);

private:
    QString SchemaScript(TDatabaseSchema *Source, TDatabaseSchema *Dest);
    // The statement of an object's action and what the profile writes after
    // it ("<kind>.after.<action>", such as a table's foreign keys and
    // triggers), or one of the two.
    enum class TObjectParts { Whole, Main, After };
    QString ObjectScript(TSchemaCollectionItem *Source, TSchemaCollectionItem *Dest,
                         TObjectParts Parts = TObjectParts::Whole);
    // A statement expanded for Node.
    QString Expand(const TEngineStatement *Statement, TCompareItem *Node);
    // The statement evaluated for Node, with its header in front, appended
    // to Out.
    void EvaluateWithHeader(const TEngineStatement *Statement, const TEngineStatement *Header,
                            TCompareItem *Node, QString &Out);
    // GetTemplateValue appending to Out: lists and included statements are
    // written where they end up.
    void AppendTemplateValue(TCompareItem *Node, const TTemplateVariable &Variable, QString &Out);
    // AppendTemplateValue of a variable that may take back its text or
    // restore the node's Equal.
    void AppendOtherValue(TCompareItem *Node, const TTemplateVariable &Variable, QString &Out);

    // A word of the templates with a meaning of its own.
    void WordValue(TCompareItem *Node, const TTemplateVariable &Variable, QString &Out);
    // The property a variable names, tracked and quoted as the variable
    // asks, appended to Out; RawValue, when given, receives the value before
    // quoting.
    void PropertyWord(TCompareItem *Node, const TTemplateVariable &Variable, QString &Out,
                      QString *RawValue = nullptr);
    // Whether the property a condition names ("<Name=value>") has the
    // compared value (IsComparedValue).
    bool PropertyMatches(TCompareItem *Node, const TTemplateVariable &Variable);
    // A class's published property of a variable's name (null when it has
    // none), whether the class is that of index fields, and the property's
    // declared default as text (the old state of a new object).
    struct TClassProp
    {
        const QMetaObject *Class = nullptr;
        const TPropInfo *Info = nullptr;
        bool IndexField = false;
        QString Default;
        // The class is one of schema items that give the property's value
        // as they hold it (PropValueAsStored), other than a string list.
        bool AsStored = false;
        // The class is one of schema items.
        bool SchemaItem = false;
        // The engine's own property as the class's objects read it, where
        // the class decides it (TDBEngineProfile::ClassPropReading).
        std::optional<const TDBEngineProfile::TPropReading *> Reading;
    };
    // What the generator needs to know of a property variable (or of the
    // statement an include names), worked out once per variable and
    // generator.
    struct TVariableFacts
    {
        // The profile quotes the value as an identifier.
        bool Identifier = false;
        // "sqlfieldtype": synonyms of a type are the same type.
        bool FieldType = false;
        // The property is SQL text (IsSQLTextProp).
        bool SQLText = false;
        // "CharacterSet" or "Collation": values that read as none are none.
        bool CharacterSet = false;
        // "Required" or "DefaultExpression", which the engine may give a
        // column that numbers itself (ValueByIdentity).
        bool ByIdentity = false;
        // A property of the engine's own whose definition gives a default or
        // the condition under which it applies (HasPropReading).
        bool EngineProp = false;
        // "RelationshipName" of a foreign key, which an engine-named key
        // keeps under any name.
        bool RelationshipName = false;
        // "Domain": the domain a column follows.
        bool DomainName = false;
        // "ForeignTable": the table a foreign key references.
        bool ForeignTable = false;
        // "Signature" of a routine, which a routine renamed in place keeps.
        bool Signature = false;
        // "Name": the object's own name, which a script that writes names
        // without quotes quotes where the object's text makes it in quotes
        // (NamedInQuotes).
        bool OwnName = false;
        // The property holds a name or a list of names (an identifier, a
        // list of columns, IsNameProp), which a string gives as the engine
        // holds it (HeldName).
        bool Names = false;
        // "Signature", or "Definition" of a trigger: what an object renamed
        // in place keeps under its new name (TextUnderNewName).
        bool RenamedText = false;
        // "Fields" or "DescFields" of a key or index, "KeyFields" or
        // "ForeignKeyFields" of a foreign key: a list of columns.
        bool KeyColumns = false;
        // "Domain.<property>": the property of the field's domain.
        bool DomainScoped = false;
        QString DomainProperty;
        // What each class met so far has of the variable: a variable meets
        // few classes, most often the one it met last. A deque keeps each in
        // its place as more are added.
        std::deque<TClassProp> Props;
        const TClassProp *LastProp = nullptr;
        // The statement that an include variable names.
        const TEngineStatement *Included = nullptr;
        // The entry of FReadValues that keeps the last value read of the
        // property (variables that name one property alike share it).
        qsizetype ValueSlot = 0;
    };
    TVariableFacts &VariableFacts(const TTemplateVariable &Variable);
    // A variable's entry of the recently met ones.
    using TRecentFacts = std::pair<const TTemplateVariable *, TVariableFacts *>;
    // VariableFacts of a variable not in its entry, which it takes.
    TVariableFacts &StoredVariableFacts(const TTemplateVariable &Variable, TRecentFacts &Recent);
    // What Object's class has of the variable.
    const TClassProp &ClassProp(TVariableFacts &Facts, const TTemplateVariable &Variable,
                                const QObject *Object) const;
    // ClassProp of a class other than the one the variable met last.
    const TClassProp &OtherClassProp(TVariableFacts &Facts, const TTemplateVariable &Variable,
                                     const QObject *Object) const;
    // An object as a schema item (null for none, and for no object) and the
    // definition of the engine's own property of the variable for it, looked
    // up once per class where the class decides it.
    struct TEngineItem
    {
        const TSchemaCollectionItem *Item = nullptr;
        const TDBEngineProfile::TPropReading *Reading = nullptr;
    };
    TEngineItem EngineItem(TVariableFacts &Facts, const TTemplateVariable &Variable,
                           TPersistent *Object) const;
    // The variable's property of Object as text, looked up once per class.
    QString PropertyText(TCompareItem *Node, TVariableFacts &Facts,
                         const TTemplateVariable &Variable, TPersistent *Object);
    // Node->GetPropValue, read once while the script goes on writing the
    // same node: a template reads some properties several times (the type
    // of a field in each of its alternatives and in its type pattern).
    QString ReadProperty(TCompareItem *Node, TPersistent *Object, const TVariableFacts &Facts,
                         const QString &Name, const TClassProp &Prop);
    // Node->GetPropValue without a look at what the node's or the object's
    // class might work out, where the class says there is nothing.
    static QString ReadPropValue(TCompareItem *Node, TPersistent *Object, const QString &Name,
                                 const TClassProp &Prop);
    // Forgets the values read: the model may have changed since.
    void ForgetReadValues() { ++FReadStamp; }
    // The variable's property of the node's object (of its source when the
    // variable says so); DestProp receives what the destination's class has
    // of the variable when the destination was read.
    QString PropertyValue(TCompareItem *Node, const TTemplateVariable &Variable,
                          TVariableFacts &Facts, const TClassProp *&DestProp);
    // Marks Node changed when the property differs from the old state;
    // DestValue is the destination's value and DestProp what its class has
    // of the variable, when already read.
    void TrackProperty(TCompareItem *Node, const TTemplateVariable &Variable, TVariableFacts &Facts,
                       const QString *DestValue, const TClassProp *DestProp = nullptr);
    // The type text of the node's field or domain appended to Out (nothing
    // when Silent); Tracked, a change of the type or of what its pattern
    // shows marks the node.
    void AppendDataType(TCompareItem *Node, bool Silent, bool Tracked, QString &Out);
    // The text the type pattern Statement writes for Item alone.
    QString WrittenType(const TEngineStatement *Statement, TPersistent *Item);
    // RawType receives the node's "sqlfieldtype" as read, before quoting;
    // reading it marks no change.
    QString TypeOfNode(TCompareItem *Node, QString &RawType);
    QString IndexNameText(TCompareItem *Node, bool SourceOnly);
    // The text of "enum_additions", "enum_renames" or "enum_remade" for
    // Node.
    QString EnumText(TCompareItem *Node, TTemplateWord Word);
    // The quoted text of "localname" or "schemaname" for Node, which marks
    // a change of that part of the name unless untracked.
    QString NamePartText(TCompareItem *Node, const TTemplateVariable &Variable);
    void TemplateList(TCompareItem *Node, const TTemplateVariable &List, QString &Out);
    void ChildList(TCompareItem *Node, const TTemplateVariable &List, QString &Out);
    // What a child list needs of each child, read once per list: the
    // action and the two class checks only for children of a listed kind
    // (the action is -1 until then).
    struct TChildInfo
    {
        QString Kind;
        int Action = -1;
        bool IsIndex = false;
        bool IsTable = false;
        // Reads the action and the class checks of Child, the first time.
        void Read(TCompareItem *Child);
    };
    // The infos of Node's children for a child list nested Depth lists deep:
    // those of the node's last list at that depth while its children are the
    // same (a table's columns, indexes and comments are lists of one node),
    // else new ones with the kinds of the children.
    QList<TChildInfo> ListChildren(TCompareItem *Node, size_t Depth);
    struct TListChildren
    {
        const TCompareItem *Node = nullptr;
        const TPersistent *Source = nullptr;
        const TPersistent *Dest = nullptr;
        quint64 Stamp = 0;
        QList<TCompareItem *> Items;
        QList<TChildInfo> Children;
    };
    // The passes of a child list: the children to create, drop, add or alter.
    enum class TChildPass { Create, Drop, Add, Alter };
    // The statements of one kind token of a child list for one pass, for
    // the children of the pass's action; an alter without a statement of its
    // own recreates the child (drop, add). Tokens joined by "+" share a group
    // and are joined; Token counts the tokens of the list.
    struct TKindStatements
    {
        QString Kind;
        const TEngineStatement *Statement = nullptr;
        const TEngineStatement *DropStatement = nullptr;
        bool Recreate = false;
        int Action = 0;
        int Group = 0;
        int Token = 0;
        bool Joined = false;
        // The token drops children and adds none: a round that takes
        // objects away, whose altered children go in the order that drops
        // them.
        bool TakesAway = false;
    };
    QList<TKindStatements> ChildStatements(const TTemplateVariable &List, TChildPass Pass);
    // Writes the children of the kinds of one pass; false when the node's
    // children changed while they were written, and writing stopped.
    bool ExpandChildKinds(TCompareItem *Node, QList<TChildInfo> &Children,
                          const TTemplateVariable &List, TChildPass Pass, const QString &LineBreak,
                          QString &Result, bool &First);
    // The statement an include variable names, and that of a data type,
    // looked up once per generator.
    const TEngineStatement *IncludedStatement(const TTemplateVariable &Variable);
    const TEngineStatement *DataTypeStatement(const QString &SQLType);
    const TEngineStatement *WrittenTypeStatement(const QString &SQLType);
    // The statement of a type: WrittenTypeStatement where the profile keeps
    // type names as written, else DataTypeStatement.
    const TEngineStatement *TypeStatement(const QString &SQLType, bool AsWritten);
    QString AlterWord(TCompareItem *Node, TTemplateWord Word);
    // Puts the children of a whole-schema node, with their infos, in the
    // order that creates them (used objects first) or, Dropping, in the
    // order that drops them; for the kinds a Group of more than one writes
    // together, tables, views, routines and aggregates are put in order among
    // each other too (scriptorder.cpp).
    void ArrangeChildren(TCompareItem *Node, QList<TChildInfo> &Children, bool Dropping,
                         std::span<const TKindStatements> Group);
    // The kinds that the statements of Group write together; none for a group
    // of one.
    static QStringList JoinedKinds(std::span<const TKindStatements> Group);
    // Puts the children that the joined kinds of Group write in an update of
    // a whole schema (Group ordered by token, each token's added children
    // before its altered ones) first, in the order that the separate lists of
    // the kinds would write them, except where a table or view calls a
    // routine or a routine names a table or view written after it, or an
    // added object names an altered one of its kind; a group whose kinds only
    // drop (Group with each kind's dropped children, then its altered ones)
    // goes in the order that drops them, users first (scriptorder.cpp).
    void ArrangeJoinedChildren(TCompareItem *Node, QList<TChildInfo> &Children,
                               const QList<TKindStatements> &Group);
    // Gives Node's children, with their infos, the order Order.
    static void ReorderChildren(TCompareItem *Node, QList<TChildInfo> &Children,
                                const QList<TCompareItem *> &Order);

    // In an update of a whole schema, finds the objects that name others the
    // update drops and makes anew, and the changed objects that others name
    // which the update changes in place; adds nodes for the unchanged
    // dependants, so the child lists drop them first and make them again
    // after (scriptdependants.cpp). Any other script has neither.
    void FindDependants(TCompareSchema *Node);
    // The primary keys and unique constraints that hold a column the update
    // renames, where the profile says its engine refuses such a rename
    // (RenamesKeyColumns=no), or a column whose change the profile's
    // "field.keyed.alter" marks, and the foreign keys on such a column or
    // key: they go before the change and come back after it.
    void FindRenamedKeys(TCompareSchema *Node);
    // The computed columns that read a column whose change the profile's
    // "field.remade.alter" marks, which the engine refuses while such a
    // column reads it: they go before the change and come back after it.
    void FindComputedUsers(TCompareSchema *Node);
    // The numbered (identity) columns of a renamed table, which the update
    // looks at as changed columns: a sequence the engine named after the
    // table and the column follows the new name.
    void FindNumberedColumns(TCompareSchema *Node);
    // The changed tables that the update makes anew, where the profile
    // renames the references to a table renamed in place.
    void FindRebuiltTables(TCompareSchema *Node);
    // The columns the update renames, where the engine's keys and the
    // foreign keys that reference them follow such a rename
    // (RenamesKeyColumns).
    void FindRenamedColumns(TCompareSchema *Node);
    // The list of columns Fields of the key or foreign key Item (its
    // property PropName) with the new names of the columns that the update
    // renames in place.
    QString FollowedColumns(TPersistent *Item, const QString &PropName,
                            const QString &Fields) const;
    // Whether the profile's "<kind>.remade" statement marks a change for
    // Node: the update drops the object and makes it anew. Node and its
    // children keep their Equal.
    bool IsRemade(TCompareItem *Node);
    // Whether the profile's Statement marks a change for Node, as above.
    bool IsRemade(TCompareItem *Node, const QString &Statement);
    // Whether the foreign key of Node is one the engine keeps without a name
    // on both sides (EngineNamed): its RelationshipName is none of its own.
    bool EngineNamedKey(TCompareItem *Node);
    // "True" when Node's object is among Objects, else empty.
    static QString FlagText(TCompareItem *Node, const QSet<const TPersistent *> &Objects);

    // Rebuild helpers.
    // The profile's statement Name for Node, which keeps its Equal.
    QString ProfileText(TCompareItem *Node, const QString &Name);
    QString CopyHeader(TCompareItem *Node, const QString &HeaderName);
    QString KeepIdentitySQL(TCompareItem *Node, TTableDefinition *Old, TTableDefinition *Table);
    QString CopyRows(TCompareItem *Node, TTableDefinition *Target, TTableDefinition *Old,
                     const QString &SourceName, const QString &HeaderName);
    QString RecreateForeignKeys(TTableDefinition *Table);
    // The first half of the rebuild of Old under its own name: its rows
    // copied into Copy, a table of its columns, and Old dropped.
    QString SetRowsAside(TCompareItem *Node, TTableDefinition *Old, TTableDefinition *Copy);
    // The drop of Table once the table named Holder has taken its rows
    // over: through the profile's "table.aside.drop" when it has one, which
    // drops Table only while Holder holds as many rows and else stops with
    // an error that names both, so that on an engine that runs the rebuild
    // without a transaction the rows of a copy that failed stay, however the
    // run goes on; else the plain drop.
    QString DropOnceCopied(TTableDefinition *Table, const QString &Holder);
    // The first halves of the rebuilds of the tables of Columns that the
    // update rebuilds to move them to a domain or type made anew: done before
    // the old one goes aside, which the engine refuses while a key holds
    // such a column; the rebuilds make the tables again afterwards.
    QString SetTablesAside(const QList<TFieldDefinition *> &Columns);
    // The columns of the tables of Schema of the domain or type Type: those
    // that follow the domain, or hold the type or arrays of it.
    static QList<TFieldDefinition *> TypeColumns(TDatabaseSchema *Schema,
                                                 const TSchemaCollectionItem *Type);
    // The domains of Schema based on the domain or type Type.
    static QList<TDomain *> TypeDomains(TDatabaseSchema *Schema, const TSchemaCollectionItem *Type);
    // A domain or type (an enumerated type) that columns or domains use,
    // made anew where the profile moves them over ("<kind>.aside",
    // "<kind>.column.retype"): the old object is renamed aside, the new one
    // made, the columns given it with their values cast (a type's columns
    // through their text, which fails for a value the new type lacks rather
    // than lose it), the domains based on it made anew the same way, the old
    // one dropped. Empty where there is nothing to move.
    // An engine without "<kind>.column.retype" moves the columns with a
    // rebuild of their tables: the old object only goes aside and the new
    // one is made, whether columns use it or not; the profile drops the old
    // one after the tables ("aside").
    QString GetRemadeTypeSQL(TCompareItem *Node);
    // The name of Old's schema that no object of its kind has, which Old
    // goes under while its columns move to its new state.
    static QString AsideName(const TSchemaCollectionItem *Old);
    // Whether a primary key, unique constraint or foreign key holds a
    // column of the domain or type Type.
    static bool HoldsKeyColumn(const TSchemaCollectionItem *Type);

    // A name of the old schema as the update leaves it: the new name that
    // Renamed gives its object (a column's type keeps its array
    // dimensions), else Name.
    static QString FollowedName(const QHash<QString, QString> &Renamed, const QString &Name);
    // The signature of the routine Old (Signature), or the text of the
    // trigger Old, as its text gives them under the name of New (and, with
    // FollowTable, a trigger's under the name of New's table): the old value
    // a rename in place keeps. None when the object keeps its name (and a
    // trigger its table), is of another kind, or is a trigger renamed that
    // makes its own routine.
    static std::optional<QString> TextUnderNewName(bool Signature, const TPersistent *Old,
                                                   const TPersistent *New, bool FollowTable);

    QString Quote(const QString &Name) const;

    const TDBEngineProfile &FProfile;
    const bool FQuoteIdentifiers;
    // The profile's statement terminator ("go").
    const QString FStatementTerm;
    // AppendTemplateValue, as the templates call it.
    const TTemplateAppender FAppender;
    // The comparison nodes whose alter the templates marked as failed, and
    // the upper-cased names of the tables the current schema script creates
    // or drops.
    QList<TCompareItem *> FFailedAlters;
    QSet<QString> FCreatedOrDroppedTables;
    // The old states of the objects that the current schema update drops and
    // makes anew because they name others made anew, and of those it changes
    // in place because others name them.
    QSet<const TPersistent *> FDependants;
    // The changed tables that the update makes anew ("table.rebuilt"), found
    // before anything is written (FindRebuiltTables), while no table counts
    // as renamed in place yet: a foreign key whose table is renamed counts as
    // changed then.
    QSet<const TCompareItem *> FRebuiltTables;
    QSet<const TPersistent *> FInPlace;
    // The old states of the routines whose parameters or result are of a
    // domain or type that the current schema update makes anew, and of the
    // tables it rebuilds to move their columns to such a domain or type.
    QSet<const TPersistent *> FRetyped;
    // The nodes of those tables by their old state, and the upper-cased
    // names of those whose rows are set aside and that are not made again
    // yet (SetTablesAside).
    QHash<const TTableDefinition *, TCompareItem *> FRetypedTables;
    QSet<QString> FTablesAside;
    // The new states of the triggers of a table being rebuilt that come back
    // in a later round: the table's create leaves them out.
    QSet<const TPersistent *> FHeldTriggers;
    // Those held triggers that a statement left out, which it would have
    // made.
    QSet<const TPersistent *> FTriggersLeftOut;
    // The domains and types that the current schema update renames in place
    // (without making them anew): their new names by their old ones,
    // case-folded. A column of such a domain or type follows it: its new
    // type is no change.
    QHash<QString, QString> FRenamedTypes;
    // The same of the tables that it renames or moves in place: a foreign
    // key that references such a table follows it.
    QHash<QString, QString> FRenamedTables;
    // The columns that it renames, by the old name of their table and their
    // own old name, case-folded: a key holding one follows it. Those of a
    // table it makes anew are left out once that is known (foreign keys
    // that reference them do not follow them).
    QHash<QString, QHash<QString, QString>> FRenamedColumns;
    // A node-based map: a reference to the facts stays valid while more
    // variables are added.
    std::unordered_map<const TTemplateVariable *, TVariableFacts> FVariableFacts;
    // The facts of recently met variables by their address: the same few
    // hundred variables are met for every object (room enough that two of
    // them seldom take one entry).
    std::array<TRecentFacts, 1024> FRecentFacts{};
    // The last value read of each published property by the lower-case
    // name (the key of FValueSlots), valid while its stamp is FReadStamp:
    // every expansion begun from outside a template starts a new stamp.
    struct TReadValue
    {
        quint64 Stamp = 0;
        const TCompareItem *Node = nullptr;
        const TPersistent *Object = nullptr;
        const TPropInfo *Info = nullptr;
        QString Value;
    };
    QHash<QString, qsizetype> FValueSlots;
    std::vector<TReadValue> FReadValues;
    quint64 FReadStamp = 1;
    // The collection whose items' types TypeOfNode last looked at, and
    // whether their schema targets another engine than the profile's.
    TCollection *FTypesCollection = nullptr;
    bool FForeignTypes = false;
    QHash<QString, const TEngineStatement *> FDataTypeStatements;
    // Types kept as written, with the statement of the type they stand for.
    QHash<QString, const TEngineStatement *> FWrittenTypeStatements;
    // The types TypeStatement met recently, with their statements (the
    // profile keeps type names as written or not for all its scripts).
    struct TRecentType
    {
        QString Type;
        const TEngineStatement *Statement = nullptr;
        bool Valid = false;
    };
    std::array<TRecentType, 8> FRecentTypes;
    size_t FNextRecentType = 0;
    QHash<std::pair<const TTemplateVariable *, int>, QList<TKindStatements>> FChildStatements;
    // The whole-schema node whose children were put in order, its children
    // as first met, and the orders that create and drop them, without and
    // with crossing kinds (empty until asked for).
    TCompareItem *FOrderedNode = nullptr;
    QList<TCompareItem *> FOrderBase;
    std::array<QList<TCompareItem *>, 4> FOrders;
    // The kinds the crossing orders were found for, and whether the children
    // hold crossed objects of more than one kind.
    QStringList FOrderJoined;
    bool FOrderCrossedKinds = true;
    bool FSuppressListChange = false;
    // The infos of the last child list at each depth of nested lists, and
    // the depth of the list being written.
    std::vector<TListChildren> FListChildren;
    size_t FListDepth = 0;
    int FDataTypeDepth = 0;
    // Rebuilds of tables in progress, one within another.
    int FRebuildDepth = 0;

    TCachedCast<TFieldDefinition> FFieldCast;
    // Object as a field (null when it is none), worked out once while the
    // script writes the same object; the answer holds for one stamp of
    // FReadValues.
    TFieldDefinition *FieldOf(TPersistent *Object);
    TPersistent *FCastObject = nullptr;
    TFieldDefinition *FCastField = nullptr;
    quint64 FCastStamp = 0;
};

// Joins the part that Write appends to Result, written in place: an empty
// part is taken back, every further part is preceded by Separator, every part
// by LineBreak.
template <typename TWrite>
void AppendScriptPart(QString &Result, bool &First, const QString &Separator,
                      const QString &LineBreak, TWrite Write)
{
    const qsizetype mark = Result.size();
    if (!First)
        AppendText(Result, Separator);
    AppendText(Result, LineBreak);
    const qsizetype start = Result.size();
    Write();
    if (Result.size() == start)
        TruncateText(Result, mark);
    else
        First = false;
}
