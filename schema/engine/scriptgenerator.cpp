// Script entry points and the resolver of template variables.
#include "schema/engine/scriptgenerator.h"

#include "rtl/objects/stringlist.h"
#include "rtl/objects/typinfo.h"
#include "rtl/text/sysutils.h"
#include "rtl/text/textappend.h"
#include "rtl/text/texthash.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/scriptnames.h"
#include "schema/engine/sqlcomment.h"
#include "schema/engine/statementtemplate.h"
#include "schema/engine/typenarrowing.h"
#include "schema/model/core/compareitem.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/definitiontext.h"
#include "schema/model/core/enumtext.h"
#include "schema/model/core/routinetext.h"
#include "schema/model/core/schemaroutines.h"
#include "schema/model/objects/customobject.h"
#include "schema/model/objects/domain.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/indexdefinition.h"
#include "schema/model/objects/sequence.h"
#include "schema/model/objects/storedproc.h"
#include "schema/model/objects/tabledefinition.h"
#include "schema/model/objects/triggerdefinition.h"
#include "schema/model/objects/viewdefinition.h"

#include <QVarLengthArray>

#include <algorithm>
#include <memory>
#include <optional>
#include <span>

namespace {

// The object kind of a node: that of its destination, else of its source.
QString NodeKind(TCompareItem *Node)
{
    TSchemaCollectionItem *item = Node->GetSchemaItem();
    return item ? item->GetSchemaClassName() : QString();
}

QString ActionName(TCompareItem *Node)
{
    return StatementActionName(static_cast<TStatementAction>(GetCompareAction(Node)));
}

// The action in whose script a "__create", "__alter" or "__drop" marks a
// change.
TStatementAction MarkedAction(TTemplateWord Word)
{
    switch (Word) {
    case TTemplateWord::MarkCreate:
        return TStatementAction::Create;
    case TTemplateWord::MarkAlter:
        return TStatementAction::Alter;
    default:
        return TStatementAction::Drop;
    }
}

// Whether a value variable writes the property of its name: any name but a
// word with a meaning of its own here ("sqlfieldtype" and the words that only
// the DDL parser reads are properties).
bool WritesProperty(TTemplateWord Word)
{
    switch (Word) {
    case TTemplateWord::None:
    case TTemplateWord::FieldType:
    case TTemplateWord::SetTerm:
    case TTemplateWord::Dummy:
    case TTemplateWord::Ignore:
    case TTemplateWord::Replace:
    case TTemplateWord::Recreate:
        return true;
    default:
        return false;
    }
}

// Whether Value is the value a condition compares with, whatever its case.
bool IsComparedValue(QStringView Value, const TTemplateVariable &Variable)
{
    // Texts of other lengths differ in any case.
    return Value.size() == Variable.Compared.size() &&
           Value.compare(Variable.Compared, Qt::CaseInsensitive) == 0;
}

// The schemas other than the engine's default one that the objects of the
// schema lie in (the first parts of their names, SplitSchemaName), in the
// order met, without regard to case.
QStringList OwnerSchemas(TDatabaseSchema *Schema)
{
    QStringList result;
    if (!Schema)
        return result;
    for (const TSchemaItemsCollection *items :
         {static_cast<TSchemaItemsCollection *>(Schema->GetDomains()),
          static_cast<TSchemaItemsCollection *>(Schema->GetCustomObjects()),
          static_cast<TSchemaItemsCollection *>(Schema->GetSequences()),
          static_cast<TSchemaItemsCollection *>(Schema->GetTableDefs()),
          static_cast<TSchemaItemsCollection *>(Schema->GetViewDefs()),
          static_cast<TSchemaItemsCollection *>(Schema->GetStoredProcs())})
        for (int i = 0; i < items->Count(); ++i) {
            QString schema, local;
            SplitSchemaName(items->GetItem(i)->GetName(), schema, local);
            if (!schema.isEmpty() && !result.contains(schema, Qt::CaseInsensitive))
                result.append(schema);
        }
    return result;
}

// The domain gives its columns the property. A domain that allows NULL
// leaves each column its own NOT NULL, which the column writes.
bool DomainGives(const TDomain &Domain, const QString &PropName)
{
    static const QString required = QStringLiteral("Required");
    return PropName.compare(required, Qt::CaseInsensitive) != 0 ||
           SameText(Domain.PropsValue(required).trimmed(), QStringLiteral("True"));
}

} // namespace

TScriptGenerator::TScriptGenerator(const TDBEngineProfile &Profile, bool QuoteIdentifiers)
    : FProfile(Profile), FQuoteIdentifiers(QuoteIdentifiers),
      FStatementTerm(Profile.GetStatementTerm()),
      FAppender([this](TCompareItem *Node, const TTemplateVariable &Variable, QString &Out) {
          AppendTemplateValue(Node, Variable, Out);
      })
{}

QString TScriptGenerator::Quote(const QString &Name) const
{
    return FProfile.QuoteIdentifier(Name, FQuoteIdentifiers);
}

inline TScriptGenerator::TVariableFacts &
TScriptGenerator::VariableFacts(const TTemplateVariable &Variable)
{
    auto &recent = FRecentFacts[(quintptr(&Variable) * quintptr(0x9E3779B97F4A7C15ull)) >> 54 &
                                (FRecentFacts.size() - 1)];
    return recent.first == &Variable ? *recent.second : StoredVariableFacts(Variable, recent);
}

TScriptGenerator::TVariableFacts &
TScriptGenerator::StoredVariableFacts(const TTemplateVariable &Variable, TRecentFacts &Recent)
{
    if (const auto found = FVariableFacts.find(&Variable); found != FVariableFacts.end()) {
        Recent = {&Variable, &found->second};
        return found->second;
    }
    // "Domain.Property" is the property of the field's domain (a Firebird
    // column repeats no NOT NULL that its domain gives).
    static const QString domainScope = QStringLiteral("Domain.");
    const QString &name = Variable.Name;
    TVariableFacts facts;
    facts.Identifier = FProfile.IsIdentifierVariable(name);
    facts.FieldType = SameText(name, SQLFieldTypeVariable().Name);
    facts.SQLText = IsSQLTextProp(name);
    facts.CharacterSet = IsCharacterSetProp(name);
    facts.ByIdentity = SameText(name, QStringLiteral("Required")) ||
                       SameText(name, QStringLiteral("DefaultExpression"));
    facts.EngineProp = !facts.SQLText && FProfile.HasPropReading(name);
    facts.RelationshipName = SameText(name, QStringLiteral("RelationshipName"));
    facts.DomainName = SameText(name, QStringLiteral("Domain"));
    facts.ForeignTable = SameText(name, QStringLiteral("ForeignTable"));
    facts.Signature = SameText(name, QStringLiteral("Signature"));
    facts.OwnName = SameText(name, QStringLiteral("Name"));
    facts.RenamedText = facts.Signature || SameText(name, QStringLiteral("Definition"));
    facts.KeyColumns = SameText(name, QStringLiteral("Fields")) ||
                       SameText(name, QStringLiteral("DescFields")) ||
                       SameText(name, QStringLiteral("KeyFields")) ||
                       SameText(name, QStringLiteral("ForeignKeyFields"));
    facts.Names = facts.Identifier || facts.KeyColumns || IsNameProp(name);
    facts.DomainScoped = name.startsWith(domainScope, Qt::CaseInsensitive);
    if (facts.DomainScoped)
        facts.DomainProperty = name.mid(domainScope.size());
    if (Variable.Kind == TTemplateVariableKind::Include)
        facts.Included = FProfile.FindStatement(name);
    const QString slotName = name.toLower();
    auto slot = FValueSlots.constFind(slotName);
    if (slot == FValueSlots.constEnd()) {
        slot = FValueSlots.insert(slotName, qsizetype(FReadValues.size()));
        FReadValues.emplace_back();
    }
    facts.ValueSlot = *slot;
    TVariableFacts &added = FVariableFacts.emplace(&Variable, std::move(facts)).first->second;
    Recent = {&Variable, &added};
    return added;
}

QString TScriptGenerator::Expand(const QString &Name, TCompareItem *Node)
{
    return Expand(FProfile.FindStatement(Name), Node);
}

QString TScriptGenerator::Expand(const TEngineStatement *Statement, TCompareItem *Node)
{
    ForgetReadValues();
    QString text;
    ExpandStatementInto(Statement, Node, FAppender, text);
    return text;
}

void TScriptGenerator::EvaluateWithHeader(const TEngineStatement *Statement,
                                          const TEngineStatement *Header, TCompareItem *Node,
                                          QString &Out)
{
    const qsizetype start = Out.size();
    Statement->Expression->EvaluateInto(Node, FAppender, Out);
    InsertTemplateHeader(Header ? Header->Expression.get() : nullptr, Out, start, Node, FAppender);
}

// --- entry points ---

namespace {

// The lines of a schema script whose terminator is not the one the engine's
// own tool starts with: it switches the tool to it first and back at its end
// ("SET TERM ^ ;" ... "SET TERM ; ^"), so that the tool runs the script as it
// stands; the program's script reader takes the same lines. None for other
// engines.
struct TToolTermLines
{
    QString First;
    QString Last;
};

TToolTermLines ToolTermLines(const TDBEngineProfile &Profile)
{
    const QString phrase = Profile.SetTermPhrase();
    const QString &term = Profile.OutputTerm();
    const QString &toolTerm = Profile.DefaultTerm();
    if (phrase.isEmpty() || term == toolTerm)
        return {};
    const auto line = [&phrase](const QString &To, const QString &From) {
        return phrase + u' ' + To + u' ' + From + CRLF;
    };
    return {line(term, toolTerm), line(toolTerm, term)};
}

} // namespace

QString TScriptGenerator::SchemaScript(TDatabaseSchema *Source, TDatabaseSchema *Dest)
{
    FCreatedOrDroppedTables.clear();
    FOrderedNode = nullptr;
    ForgetReadValues();
    // Values the engine reads alike are no difference.
    TCompareSchema node(Source, TCompareFilter(), 0, Dest, FProfile.ValuesAlike());
    FindDependants(&node);
    const QString action = ActionName(&node);
    // The script follows the tool's first line in the one text: a script of
    // a large schema is tens of megabytes, not to be copied again.
    const TToolTermLines toolTerm = ToolTermLines(FProfile);
    QString result = toolTerm.First;
    for (const QString &name : node.NotCompared())
        result += CommentLines(FProfile.CommentFormat(), SObjectNotCompared.arg(name)) + CRLF;
    // The schemas that objects come into are made before them; those that
    // objects leave are dropped after them, unless something else is left
    // in them (the engine refuses to drop a schema that is not empty). Only
    // an engine with schemas has them.
    const bool ownerSchemas = FProfile.SchemaNames();
    const QStringList before = ownerSchemas ? OwnerSchemas(Source) : QStringList();
    const QStringList after = ownerSchemas ? OwnerSchemas(Dest) : QStringList();
    const auto schemaStatements = [&](const QString &Setting, const QStringList &Names,
                                      const QStringList &Kept) {
        if (Names.isEmpty())
            return;
        const QString pattern = FProfile.EngineValue(Setting);
        if (pattern.isEmpty())
            return;
        for (const QString &name : Names)
            if (!Kept.contains(name, Qt::CaseInsensitive))
                result +=
                    QString(pattern).replace(QStringLiteral("%s"), Quote(name)) + FStatementTerm;
    };
    schemaStatements(QStringLiteral("CreateOwnerSchema"), after, before);
    ExpandStatementInto(FProfile.FindStatement(StatementName(QStringLiteral("schema"), action)),
                        &node, FAppender, result);
    ExpandStatementInto(
        FProfile.FindStatement(AfterStatementName(QStringLiteral("schema"), action)), &node,
        FAppender, result);
    schemaStatements(QStringLiteral("DropOwnerSchema"), before, after);
    if (toolTerm.First.isEmpty())
        return result;
    // A script without a statement switches nothing.
    if (QStringView(result).sliced(toolTerm.First.size()).trimmed().isEmpty())
        return result.sliced(toolTerm.First.size());
    if (!result.endsWith(u'\n'))
        result += CRLF;
    result += toolTerm.Last;
    return result;
}

QString TScriptGenerator::ObjectScript(TSchemaCollectionItem *Source, TSchemaCollectionItem *Dest,
                                       TObjectParts Parts)
{
    TCompareSchemaItem node(Source, Dest);
    const QString kind = NodeKind(&node);
    const QString action = ActionName(&node);
    QString result;
    if (Parts != TObjectParts::After)
        result += Expand(StatementName(kind, action), &node);
    if (Parts != TObjectParts::Main)
        result += Expand(AfterStatementName(kind, action), &node);
    return result;
}

QString TScriptGenerator::GetCreateSchemaSQL(TDatabaseSchema *Schema)
{
    return SchemaScript(nullptr, Schema);
}

QString TScriptGenerator::GetUpdateSchemaSQL(TDatabaseSchema *Source, TDatabaseSchema *Dest)
{
    return SchemaScript(Source, Dest);
}

QString TScriptGenerator::GetDropSchemaSQL(TDatabaseSchema *Schema)
{
    return SchemaScript(Schema, nullptr);
}

QString TScriptGenerator::GetCreateObjectSQL(TSchemaCollectionItem *Item)
{
    return ObjectScript(nullptr, Item);
}

QString TScriptGenerator::GetUpdateObjectSQL(TSchemaCollectionItem *Source,
                                             TSchemaCollectionItem *Dest)
{
    return ObjectScript(Source, Dest);
}

QString TScriptGenerator::GetDropObjectSQL(TSchemaCollectionItem *Item)
{
    return ObjectScript(Item, nullptr);
}

QString TScriptGenerator::GetObjectTemplateSQL(TSchemaCollectionItem *Item)
{
    TCompareSchemaItem node(nullptr, Item);
    auto *proc = qobject_cast<TStoredProcDefinition *>(Item);
    if (proc && proc->GetIsFunction() && FProfile.SupportsFunctionTemplate())
        return Expand(SFunctionTemplate, &node);
    return Expand(ObjectTemplateName(NodeKind(&node)), &node);
}

// --- the resolver ---

QString TScriptGenerator::GetTemplateValue(TCompareItem *Node, const TTemplateVariable &Variable)
{
    ForgetReadValues();
    QString value;
    AppendTemplateValue(Node, Variable, value);
    return value;
}

void TScriptGenerator::AppendTemplateValue(TCompareItem *Node, const TTemplateVariable &Variable,
                                           QString &Out)
{
    const TTemplateVariableKind kind = Variable.Kind;
    if (Variable.Append || (kind == TTemplateVariableKind::Value && Variable.Name.isEmpty()))
        return;
    if (FDataTypeDepth > 0 && (Variable.Untracked || Variable.HasCondition || Variable.SourceOnly ||
                               kind == TTemplateVariableKind::Change))
        return;
    if (kind == TTemplateVariableKind::Value && WritesProperty(Variable.Word)) {
        // A property compared with a value writes nothing and marks no
        // change but that of the comparison: untracked, it does nothing at
        // all. A property written as it stands has nothing to take back.
        if (Variable.HasCondition) {
            if (!Variable.Untracked)
                Node->SetEqual(Node->Equal() &&
                               PropertyMatches(Node, Variable) == Variable.Negated);
        } else if (!Variable.Untracked && !Variable.Silent) {
            PropertyWord(Node, Variable, Out);
        } else {
            AppendOtherValue(Node, Variable, Out);
        }
        return;
    }
    AppendOtherValue(Node, Variable, Out);
}

void TScriptGenerator::AppendOtherValue(TCompareItem *Node, const TTemplateVariable &Variable,
                                        QString &Out)
{
    const TTemplateVariableKind kind = Variable.Kind;
    // An untracked variable never marks a change, whatever it expands.
    const bool savedEqual = Node->Equal();
    const qsizetype start = Out.size();
    switch (kind) {
    case TTemplateVariableKind::Change:
        Node->SetEqual(false);
        break;
    case TTemplateVariableKind::Include:
        ExpandStatementInto(IncludedStatement(Variable), Node, FAppender, Out);
        break;
    case TTemplateVariableKind::TemplateList:
        TemplateList(Node, Variable, Out);
        break;
    case TTemplateVariableKind::ChildList:
        ChildList(Node, Variable, Out);
        break;
    case TTemplateVariableKind::Value:
        if (WritesProperty(Variable.Word))
            PropertyWord(Node, Variable, Out);
        else
            WordValue(Node, Variable, Out);
        break;
    }

    if (Variable.Untracked)
        Node->SetEqual(savedEqual);
    if (Variable.HasCondition) {
        if (!Variable.Untracked)
            Node->SetEqual(Node->Equal() && IsComparedValue(QStringView(Out).sliced(start),
                                                            Variable) == Variable.Negated);
        TruncateText(Out, start);
    } else if (Variable.Silent) {
        TruncateText(Out, start);
    }
}

void TScriptGenerator::WordValue(TCompareItem *Node, const TTemplateVariable &Variable,
                                 QString &Out)
{
    switch (Variable.Word) {
    case TTemplateWord::Go:
        AppendText(Out, FStatementTerm);
        return;
    case TTemplateWord::LineBreak:
        AppendText(Out, CRLF);
        return;
    case TTemplateWord::Term:
        AppendText(Out, FProfile.OutputTerm());
        return;
    case TTemplateWord::Tab:
        AppendText(Out, u"  ");
        return;
    case TTemplateWord::MarkCreate:
    case TTemplateWord::MarkAlter:
    case TTemplateWord::MarkDrop:
        if (MarkedAction(Variable.Word) == static_cast<TStatementAction>(GetCompareAction(Node)))
            Node->SetEqual(false);
        return;
    case TTemplateWord::DataType:
        AppendDataType(Node, Variable.Silent, !Variable.Untracked, Out);
        return;
    case TTemplateWord::IndexName:
        AppendText(Out, IndexNameText(Node, Variable.SourceOnly));
        return;
    case TTemplateWord::LocalName:
    case TTemplateWord::SchemaName:
        AppendText(Out, NamePartText(Node, Variable));
        return;
    case TTemplateWord::BeforeAlter:
    case TTemplateWord::AlterFailed:
    case TTemplateWord::AlterSucceed:
    case TTemplateWord::AfterAlter:
        AppendText(Out, AlterWord(Node, Variable.Word));
        return;
    case TTemplateWord::Dependant:
        AppendText(Out, FlagText(Node, FDependants));
        return;
    case TTemplateWord::InPlace:
        AppendText(Out, FlagText(Node, FInPlace));
        return;
    case TTemplateWord::Retyped:
        AppendText(Out, FlagText(Node, FRetyped));
        return;
    case TTemplateWord::KeepsColumns: {
        const auto *source = qobject_cast<TTableDefinition *>(Node->Source());
        const auto *dest = qobject_cast<TTableDefinition *>(Node->Dest());
        if (source && dest && KeepsViewColumns(source->DefinitionText(), dest->DefinitionText()))
            AppendText(Out, QStringLiteral("True"));
        return;
    }
    case TTemplateWord::Narrows: {
        const auto *source = qobject_cast<TFieldDefinition *>(Node->Source());
        const auto *dest = qobject_cast<TFieldDefinition *>(Node->Dest());
        const auto *sourceDomain = qobject_cast<TDomain *>(Node->Source());
        const auto *destDomain = qobject_cast<TDomain *>(Node->Dest());
        if ((source && dest && TypeNarrows(FProfile, *source, *dest)) ||
            (sourceDomain && destDomain && TypeNarrows(FProfile, *sourceDomain, *destDomain)))
            AppendText(Out, QStringLiteral("True"));
        return;
    }
    case TTemplateWord::KeyedRename: {
        auto *source = qobject_cast<TDomain *>(Node->Source());
        const auto *dest = qobject_cast<TDomain *>(Node->Dest());
        if (source && dest && FoldedName(source->GetName()) != FoldedName(dest->GetName()) &&
            HoldsKeyColumn(source))
            AppendText(Out, QStringLiteral("True"));
        return;
    }
    case TTemplateWord::Aside:
        if (const auto *old = qobject_cast<TSchemaCollectionItem *>(Node->Source()))
            AppendText(Out, Quote(AsideName(old)));
        return;
    case TTemplateWord::EnumAdditions:
    case TTemplateWord::EnumRenames:
    case TTemplateWord::EnumRemade:
    case TTemplateWord::EnumKept:
        AppendText(Out, EnumText(Node, Variable.Word));
        return;
    default:
        // The words that are properties go to PropertyWord (WritesProperty).
        break;
    }
}

QString TScriptGenerator::NamePartText(TCompareItem *Node, const TTemplateVariable &Variable)
{
    const auto part = [&](TPersistent *Object) -> std::optional<QString> {
        const auto *item = qobject_cast<TSchemaCollectionItem *>(Object);
        if (!item)
            return std::nullopt;
        QString schema, local;
        SplitSchemaName(item->GetName(), schema, local);
        if (Variable.Word == TTemplateWord::LocalName)
            return local;
        return schema.isEmpty() ? FProfile.EngineValue(QStringLiteral("DefaultSchema")) : schema;
    };
    const std::optional<QString> value =
        part(Variable.SourceOnly ? Node->Source() : Node->GetObject());
    if (!value)
        return QString();
    if (!Variable.Untracked && !Variable.SourceOnly && Node->Source() && Node->Dest()) {
        const std::optional<QString> old = part(Node->Source());
        if (old && old->compare(*value, Qt::CaseInsensitive) != 0)
            Node->SetEqual(false);
    }
    return Quote(*value);
}

QString TScriptGenerator::EnumText(TCompareItem *Node, TTemplateWord Word)
{
    const auto *source = qobject_cast<TCustomObject *>(Node->Source());
    const auto *dest = qobject_cast<TCustomObject *>(Node->Dest());
    if (!source || !dest)
        return QString();
    const QString &old = source->GetDefinition();
    const QString &now = dest->GetDefinition();
    if (Word == TTemplateWord::EnumRemade)
        return EnumRemade(old, now) ? QStringLiteral("True") : QString();
    if (Word == TTemplateWord::EnumKept) {
        const std::optional<QStringList> values = EnumTypeValues(old);
        return old != now && values && values == EnumTypeValues(now) ? QStringLiteral("True")
                                                                     : QString();
    }
    const QString type = Quote(dest->GetName());
    QString text;
    // Each statement by its pattern, all or none.
    const auto append = [&](const QString &Pattern, const QString &Value, const QString &Other) {
        if (Pattern.isEmpty())
            return false;
        text += Format(Pattern, {type, FProfile.QuoteString(Value), FProfile.QuoteString(Other)}) +
                FStatementTerm;
        return true;
    };
    if (Word == TTemplateWord::EnumRenames) {
        const std::optional<QList<TEnumRename>> renamed = EnumRenames(old, now);
        const QString pattern = FProfile.EngineValue(QStringLiteral("RenameEnumValue"));
        for (const TEnumRename &rename : renamed ? *renamed : QList<TEnumRename>())
            if (!append(pattern, rename.Old, rename.New))
                return QString();
        return text;
    }
    const std::optional<QList<TEnumAddition>> added = EnumAdditions(old, now);
    const QString before = FProfile.EngineValue(QStringLiteral("AddEnumValueBefore"));
    const QString after = FProfile.EngineValue(QStringLiteral("AddEnumValueAfter"));
    for (const TEnumAddition &addition : added ? *added : QList<TEnumAddition>())
        if (!append(addition.Before ? before : after, addition.Value, addition.Neighbour))
            return QString();
    return text;
}

inline const TScriptGenerator::TClassProp &
TScriptGenerator::ClassProp(TVariableFacts &Facts, const TTemplateVariable &Variable,
                            const QObject *Object) const
{
    const QMetaObject *meta = Object->metaObject();
    if (Facts.LastProp && Facts.LastProp->Class == meta)
        return *Facts.LastProp;
    return OtherClassProp(Facts, Variable, Object);
}

const TScriptGenerator::TClassProp &
TScriptGenerator::OtherClassProp(TVariableFacts &Facts, const TTemplateVariable &Variable,
                                 const QObject *Object) const
{
    const QMetaObject *Class = Object->metaObject();
    const auto known =
        std::find_if(Facts.Props.cbegin(), Facts.Props.cend(),
                     [Class](const TClassProp &Prop) { return Prop.Class == Class; });
    if (known != Facts.Props.cend()) {
        Facts.LastProp = &*known;
        return *known;
    }
    const TPropInfo *info = GetPropInfo(Class, Variable.Name);
    const auto *item = qobject_cast<const TSchemaCollectionItem *>(Object);
    Facts.LastProp = &Facts.Props.emplace_back(TClassProp{
        Class, info, Class->inherits(&TIndexField::staticMetaObject),
        TCompareItem::GetPropDefault(info),
        item && item->PropValueAsStored(Variable.Name, info) &&
            (!info || info->Kind != TTypeKind::tkClass),
        item != nullptr,
        Facts.EngineProp ? FProfile.ClassPropReading(Class, Variable.Name) : std::nullopt});
    return *Facts.LastProp;
}

TScriptGenerator::TEngineItem TScriptGenerator::EngineItem(TVariableFacts &Facts,
                                                           const TTemplateVariable &Variable,
                                                           TPersistent *Object) const
{
    if (!Object)
        return {};
    const TClassProp &prop = ClassProp(Facts, Variable, Object);
    if (!prop.SchemaItem)
        return {};
    const auto *item = static_cast<const TSchemaCollectionItem *>(Object);
    return {item, prop.Reading ? *prop.Reading : FProfile.FindPropReading(item, Variable.Name)};
}

inline TFieldDefinition *TScriptGenerator::FieldOf(TPersistent *Object)
{
    if (Object != FCastObject || FCastStamp != FReadStamp) {
        FCastObject = Object;
        FCastStamp = FReadStamp;
        FCastField = FFieldCast(Object);
    }
    return FCastField;
}

Q_ALWAYS_INLINE QString TScriptGenerator::ReadPropValue(TCompareItem *Node, TPersistent *Object,
                                                        const QString &Name, const TClassProp &Prop)
{
    // A node asks a schema item (TCompareSchemaItem::GetPropValue), which
    // gives what it holds: the published property's text, or else the value
    // in Props. The schema's own node, the one without a parent, reads no
    // custom property.
    if (!Prop.AsStored || (!Prop.Info && !Node->Parent()))
        return Node->GetPropValue(Object, Name, Prop.Info);
    if (Prop.Info)
        return GetPropText(Object, *Prop.Info);
    return static_cast<TSchemaCollectionItem *>(Object)->PropsValue(Name);
}

Q_ALWAYS_INLINE QString TScriptGenerator::ReadProperty(TCompareItem *Node, TPersistent *Object,
                                                       const TVariableFacts &Facts,
                                                       const QString &Name, const TClassProp &Prop)
{
    // Only published properties are kept (the same whatever the case of
    // their names); the others are read once per node as a rule.
    const TPropInfo *Info = Prop.Info;
    if (!Info)
        return ReadPropValue(Node, Object, Name, Prop);
    TReadValue &known = FReadValues[size_t(Facts.ValueSlot)];
    if (known.Stamp != FReadStamp || known.Node != Node || known.Object != Object ||
        known.Info != Info) {
        known.Value = ReadPropValue(Node, Object, Name, Prop);
        known.Stamp = FReadStamp;
        known.Node = Node;
        known.Object = Object;
        known.Info = Info;
    }
    return known.Value;
}

QString TScriptGenerator::PropertyText(TCompareItem *Node, TVariableFacts &Facts,
                                       const TTemplateVariable &Variable, TPersistent *Object)
{
    return Object ? ReadProperty(Node, Object, Facts, Variable.Name,
                                 ClassProp(Facts, Variable, Object))
                  : QString();
}

Q_ALWAYS_INLINE QString TScriptGenerator::PropertyValue(TCompareItem *Node,
                                                        const TTemplateVariable &Variable,
                                                        TVariableFacts &Facts,
                                                        const TClassProp *&DestProp)
{
    TPersistent *object = Variable.SourceOnly ? Node->Source() : Node->GetObject();
    if (!object)
        return QString();
    if (Facts.DomainScoped) {
        TFieldDefinition *field = FieldOf(object);
        TDomain *domain = field ? field->FindDomain() : nullptr;
        return domain ? Node->GetPropValue(domain, Facts.DomainProperty) : QString();
    }
    // An index field shows the properties of the column it names as well
    // (SQLite writes AUTOINCREMENT in the key's column list).
    const TClassProp *prop = &ClassProp(Facts, Variable, object);
    if (object == Node->Dest())
        DestProp = prop;
    if (prop->IndexField && !prop->Info)
        if (TFieldDefinition *field = static_cast<TIndexField *>(object)->GetTableField()) {
            object = field;
            prop = &ClassProp(Facts, Variable, object);
        }
    return ReadProperty(Node, object, Facts, Variable.Name, *prop);
}

bool TScriptGenerator::PropertyMatches(TCompareItem *Node, const TTemplateVariable &Variable)
{
    const TClassProp *destProp = nullptr;
    TVariableFacts &facts = VariableFacts(Variable);
    const QString value = PropertyValue(Node, Variable, facts, destProp);
    if (!facts.EngineProp)
        return IsComparedValue(value, Variable);
    // The engine's own property has the value it reads as: an identity
    // option of a column that is no identity column is none.
    const TEngineItem read =
        EngineItem(facts, Variable, Variable.SourceOnly ? Node->Source() : Node->GetObject());
    return IsComparedValue(TDBEngineProfile::ValueAsRead(read.Reading, read.Item, value), Variable);
}

void TScriptGenerator::PropertyWord(TCompareItem *Node, const TTemplateVariable &Variable,
                                    QString &Out, QString *RawValue)
{
    TVariableFacts &facts = VariableFacts(Variable);
    const TClassProp *destProp = nullptr;
    const QString value = PropertyValue(Node, Variable, facts, destProp);
    if (RawValue)
        *RawValue = value;
    if (!Variable.Untracked)
        TrackProperty(Node, Variable, facts,
                      Variable.SourceOnly || !Node->Dest() ? nullptr : &value, destProp);
    // The object whose own text may name it in quotes: the one whose name
    // is written.
    const auto ownNamed = [&]() -> const TPersistent * {
        return facts.OwnName ? (Variable.SourceOnly ? Node->Source() : Node->GetObject()) : nullptr;
    };
    // Most properties a template asks for are not set: a null value, as it
    // stands, adds nothing.
    if (Variable.Offset) {
        AppendText(Out, Variable.OffsetValue(value, true));
    } else if (Variable.NameAsString) {
        QString name;
        FProfile.AppendQuotedIdentifier(name, value, FQuoteIdentifiers);
        FProfile.AppendQuotedString(Out, name);
    } else if (Variable.AsString) {
        // A name in a string is compared with the engine's catalog, or
        // quoted by the statement itself.
        FProfile.AppendQuotedString(
            Out, facts.Names ? FProfile.HeldName(ownNamed(), value, FQuoteIdentifiers) : value);
    } else if (Variable.KeyFieldList) {
        AppendText(Out, FProfile.QuoteFieldList(value, FQuoteIdentifiers));
    } else if (facts.Identifier) {
        FProfile.AppendQuotedIdentifier(
            Out, value, FQuoteIdentifiers || NamedInQuotesByOwnText(ownNamed(), value));
    } else if (!value.isNull()) {
        AppendText(Out, value);
    }
}

void TScriptGenerator::TrackProperty(TCompareItem *Node, const TTemplateVariable &Variable,
                                     TVariableFacts &Facts, const QString *DestValue,
                                     const TClassProp *DestProp)
{
    if (!Node->Equal())
        return;
    const QString &key = Variable.Name;
    TPersistent *compareWith = Node->Source();
    TPersistent *dest = Node->Dest();
    if (FProfile.Domains()) {
        TFieldDefinition *field = FieldOf(dest);
        if (field && !field->GetDomain().isEmpty() && field->IsDomainProp(key)) {
            TDatabaseSchema *schema = field->GetSchema();
            if (TDomain *domain =
                    schema ? qobject_cast<TDomain *>(schema->GetDomains()->Find(field->GetDomain()))
                           : nullptr;
                domain && DomainGives(*domain, key))
                compareWith = domain;
        }
    }
    if (key.isEmpty() || (Facts.RelationshipName && EngineNamedKey(Node)))
        return;
    if (!dest) {
        Node->SetEqual(false);
        return;
    }
    const QString destRead = DestValue ? QString() : PropertyText(Node, Facts, Variable, dest);
    const QString &destValue = DestValue ? *DestValue : destRead;
    if (Facts.FieldType && compareWith) {
        // Synonyms name the same type: INT in the schema is the catalog's
        // INTEGER. Types that differ may still be one the engine keeps alike
        // (SQLite's INTEGER of every identity column).
        const QString old =
            FollowedName(FRenamedTypes, PropertyText(Node, Facts, Variable, compareWith));
        auto *oldItem = qobject_cast<TSchemaCollectionItem *>(compareWith);
        auto *destItem = qobject_cast<TSchemaCollectionItem *>(dest);
        Node->SetEqual(FProfile.SameSQLType(old, destValue) ||
                       (oldItem && destItem &&
                        FProfile.SameSQLType(FProfile.KeptSQLType(oldItem, old),
                                             FProfile.KeptSQLType(destItem, destValue))));
        return;
    }
    // A column that numbers itself has what the engine gives it whatever its
    // field says (NOT NULL, no default); one that no longer numbers itself
    // keeps that until its field says otherwise.
    if (Facts.ByIdentity && compareWith) {
        if (FProfile.ValueByIdentity(qobject_cast<TSchemaCollectionItem *>(dest), key))
            return;
        if (const std::optional<QString> given =
                FProfile.ValueByIdentity(qobject_cast<TSchemaCollectionItem *>(compareWith), key)) {
            Node->SetEqual(SameText(*given, destValue));
            return;
        }
    }
    if ((Facts.DomainName || Facts.ForeignTable) && compareWith) {
        const QHash<QString, QString> &renamed = Facts.DomainName ? FRenamedTypes : FRenamedTables;
        Node->SetEqual(SameText(
            FollowedName(renamed, PropertyText(Node, Facts, Variable, compareWith)), destValue));
        return;
    }
    if (Facts.RenamedText && compareWith) {
        if (const std::optional<QString> old = TextUnderNewName(
                Facts.Signature, compareWith, dest, FProfile.TriggersFollowRenamedTables())) {
            Node->SetEqual(Facts.Signature ? SameText(*old, destValue)
                                           : FProfile.SameSQLTextAsHeld(key, *old, destValue));
            return;
        }
    }
    if (Facts.KeyColumns && compareWith && !FRenamedColumns.isEmpty()) {
        Node->SetEqual(SameText(
            FollowedColumns(compareWith, key, PropertyText(Node, Facts, Variable, compareWith)),
            destValue));
        return;
    }
    // Without a compare object the old state is the declared default.
    const QString oldRead =
        compareWith ? PropertyText(Node, Facts, Variable, compareWith) : QString();
    // A set or collation that reads as none is none, however a file holds it.
    if (Facts.CharacterSet && compareWith) {
        Node->SetEqual(FProfile.SameCharacterSetValue(
            qobject_cast<TSchemaCollectionItem *>(compareWith), oldRead,
            qobject_cast<TSchemaCollectionItem *>(dest), destValue, key));
        return;
    }
    // The engine's own property compares as it reads; where it does not
    // apply to the new state it is nothing to write. The node is unchanged
    // so far: only values that differ mark it, and only for them is the
    // object asked whether the property applies to it.
    if (Facts.EngineProp) {
        // An empty value of a new object reads as the old state, the
        // object's default; most objects leave most such properties empty.
        if (!compareWith && destValue.isEmpty())
            return;
        const TEngineItem destItem = EngineItem(Facts, Variable, dest);
        const TEngineItem oldItem =
            compareWith ? EngineItem(Facts, Variable, compareWith) : destItem;
        if (!SameText(TDBEngineProfile::ValueAsRead(oldItem.Reading, oldItem.Item, oldRead),
                      TDBEngineProfile::ValueAsRead(destItem.Reading, destValue, true)) &&
            TDBEngineProfile::ReadingApplies(destItem.Reading, destItem.Item))
            Node->SetEqual(false);
        return;
    }
    const QString &old = compareWith ? oldRead
                         : DestProp  ? DestProp->Default
                                     : ClassProp(Facts, Variable, dest).Default;
    // SQL texts are the same when the engine reads them alike (the case of
    // quoted text counts, but a quoted name is the name the engine holds, as
    // SameSQLTextAsHeld reads it; a new object writes what it says, DEFAULT
    // NULL too); other values ignore case. Texts alike character for
    // character are the same either way, without a look at their SQL (texts
    // of other lengths are not, and two empty ones are).
    const bool alike =
        old.size() == destValue.size() && (old.isEmpty() || QStringView(old) == destValue);
    Node->SetEqual(alike || (!Facts.SQLText ? SameText(old, destValue)
                             : compareWith  ? FProfile.SameSQLTextAsHeld(key, old, destValue)
                                            : SQLTextKey(old) == SQLTextKey(destValue)));
}

void TScriptGenerator::AppendDataType(TCompareItem *Node, bool Silent, bool Tracked, QString &Out)
{
    const bool saved = Node->Equal();
    // The type as read, before any quoting: the tracking below compares it.
    QString rawType;
    TFieldDefinition *field = FProfile.Domains() ? FieldOf(Node->Dest()) : nullptr;
    if (field && !field->GetDomain().isEmpty()) {
        static const TTemplateVariable domain(QString::fromLatin1("domain"));
        AppendText(Out, Quote(GetTemplateValue(Node, domain)));
    } else if (const QString type = TypeOfNode(Node, rawType); type.isEmpty()) {
        AppendText(Out, u"{undefined}");
        if (Tracked)
            TrackProperty(Node, SQLFieldTypeVariable(), VariableFacts(SQLFieldTypeVariable()),
                          Node->Dest() ? &rawType : nullptr);
    } else {
        // An array type ("VARCHAR[5]") is its element type's pattern (with
        // the field's size) and its dimensions.
        const qsizetype dimensions = type.indexOf(u'[');
        const QString element = dimensions < 0 ? type : type.left(dimensions).trimmed();
        const bool asWritten = FProfile.TypeNamesAsWritten();
        const TEngineStatement *typeStatement = TypeStatement(element, asWritten);
        if (!Silent) {
            // The pattern is written where its text goes; without one the
            // type stands as it is.
            const qsizetype start = Out.size();
            ExpandStatementInto(typeStatement, Node, FAppender, Out);
            if (Out.size() == start) {
                AppendText(Out, type);
            } else {
                if (asWritten) {
                    const qsizetype size = Out.indexOf(u'(', start);
                    Out.replace(start, (size < 0 ? Out.size() : size) - start, element);
                }
                if (dimensions >= 0)
                    AppendText(Out, QStringView(type).sliced(dimensions));
            }
        }
        Node->SetEqual(saved);
        if (Tracked) {
            // Compared once more, so that a change of the type or of the
            // values its pattern shows (such as a size) marks the node. A
            // node marked already stays marked: the pattern need not be
            // looked at again.
            TrackProperty(Node, SQLFieldTypeVariable(), VariableFacts(SQLFieldTypeVariable()),
                          Node->Dest() ? &rawType : nullptr);
            if (!Node->Equal())
                return;
            {
                ++FDataTypeDepth;
                struct DepthGuard
                {
                    int &Depth;
                    ~DepthGuard() { --Depth; }
                } guard{FDataTypeDepth};
                Expand(typeStatement, Node);
            }
            // A value the pattern does not write (the scale of a NUMERIC
            // without a precision) is not in the column: the type is the
            // same where both states write the same text.
            if (!Node->Equal() && Node->Source() && Node->Dest() &&
                SameText(WrittenType(typeStatement, Node->Source()),
                         WrittenType(typeStatement, Node->Dest())))
                Node->SetEqual(true);
        }
    }
    if (!Tracked)
        Node->SetEqual(saved);
}

QString TScriptGenerator::WrittenType(const TEngineStatement *Statement, TPersistent *Item)
{
    TCompareSchemaItem side(qobject_cast<TSchemaCollectionItem *>(Item), nullptr);
    QString text;
    ExpandStatementInto(Statement, &side, FAppender, text);
    return text;
}

// The SQL type of the node's field or domain; a type of another engine that
// this one does not know becomes its synonym, else the type of its data type.
QString TScriptGenerator::TypeOfNode(TCompareItem *Node, QString &RawType)
{
    // Read without tracking: the caller compares the type.
    static const TTemplateVariable untracked(u'~' + SQLFieldTypeVariable().Text);
    QString type;
    PropertyWord(Node, untracked, type, &RawType);
    // The items of a collection lie in one schema: it is asked for once.
    TSchemaCollectionItem *item = Node->GetSchemaItem();
    TCollection *collection = item ? item->Collection() : nullptr;
    if (!collection || collection != FTypesCollection) {
        FTypesCollection = collection;
        TDatabaseSchema *schema = item ? item->GetSchema() : nullptr;
        FForeignTypes = schema && !SameText(schema->GetTargetDB(), FProfile.GetEngineName());
    }
    if (FForeignTypes && FProfile.GetFieldTypeMap()->IndexOfName(type) < 0) {
        const QString synonym = FProfile.GetSynonyms()->Values(type);
        type = !synonym.isEmpty() ? synonym
                                  : FProfile.FieldTypeToSQLType(Node->GetPropValue(
                                        Node->GetObject(), QStringLiteral("DataType")));
    }
    return type;
}

std::optional<QString> TScriptGenerator::TextUnderNewName(bool Signature, const TPersistent *Old,
                                                          const TPersistent *New, bool FollowTable)
{
    const auto *item = qobject_cast<const TSchemaCollectionItem *>(Old);
    const auto *renamed = qobject_cast<const TSchemaCollectionItem *>(New);
    if (!item || !renamed)
        return std::nullopt;
    const bool keepsName = item->GetName() == renamed->GetName();
    const auto *routine = Signature ? qobject_cast<const TStoredProcDefinition *>(Old) : nullptr;
    if (routine && !keepsName)
        return RoutineSignature(RenamedInDefinitionHeader(routine->GetDefinition()->Text(),
                                                          item->GetName(), renamed->GetName()));
    // A trigger follows its table renamed or moved in place, where the
    // engine keeps it with the table (FollowTable). A trigger that
    // makes its own routine takes the routine's new name with it: that is
    // no rename in place.
    const auto *trigger = Signature ? nullptr : qobject_cast<const TTriggerDefinition *>(Old);
    const auto *moved = qobject_cast<const TTriggerDefinition *>(New);
    if (!trigger || !moved)
        return std::nullopt;
    const QString table = trigger->GetTableName();
    const bool keepsTable = !FollowTable || table == moved->GetTableName();
    if ((keepsName && keepsTable) || (!keepsName && trigger->GetOwnRoutine()))
        return std::nullopt;
    QString text = trigger->GetDefinition();
    if (!keepsName)
        text = RenamedInDefinitionHeader(text, item->GetName(), renamed->GetName());
    if (!keepsTable)
        text = RenamedTableInTriggerHeader(text, table, moved->GetTableName());
    return text;
}

QString TScriptGenerator::FollowedName(const QHash<QString, QString> &Renamed, const QString &Name)
{
    if (Renamed.isEmpty())
        return Name;
    const qsizetype dimensions = Name.indexOf(u'[');
    const auto found = Renamed.constFind(FoldedName(QStringView(Name).left(dimensions).trimmed()));
    return found == Renamed.constEnd()
               ? Name
               : *found + (dimensions < 0 ? QString() : Name.sliced(dimensions));
}

QString TScriptGenerator::IndexNameText(TCompareItem *Node, bool SourceOnly)
{
    TPersistent *object = SourceOnly ? Node->Source() : Node->Dest();
    if (!object)
        object = Node->GetObject();
    auto *index = qobject_cast<TIndexDefinition *>(object);
    if (!index)
        return QString();
    TTableDefinition *table = index->GetTableDef();
    if (!FProfile.IndexNamesUnique())
        return Quote(table ? table->GetName() : QString()) + u'.' + Quote(index->GetName());
    // An index lies in its table's schema.
    QString schema, local;
    SplitSchemaName(table ? table->GetName() : QString(), schema, local);
    return Quote(schema.isEmpty() ? index->GetName() : schema + u'.' + index->GetName());
}

void TScriptGenerator::TemplateList(TCompareItem *Node, const TTemplateVariable &List, QString &Out)
{
    const QString lineBreak =
        qobject_cast<TTableDefinition *>(Node->GetObject()) ? CRLF : QString();
    bool first = true;
    for (const QString &name : List.Items)
        AppendScriptPart(Out, first, List.Separator, lineBreak, [&] {
            ExpandStatementInto(FProfile.FindStatement(name), Node, FAppender, Out);
        });
}

void TScriptGenerator::ChildList(TCompareItem *Node, const TTemplateVariable &List, QString &Out)
{
    const QString &separator = List.Separator;
    const QString lineBreak =
        separator.isEmpty() || qobject_cast<TTableDefinition *>(Node->GetObject()) ? CRLF
                                                                                   : QString();
    const bool saved = Node->Equal();
    bool first = true;
    const int action = GetCompareAction(Node);
    if (action == caCreate && Node->Source()) {
        Node->SetSource(nullptr);
        Node->Recompare();
    } else if (action == caDrop && Node->Dest()) {
        Node->SetDest(nullptr);
        Node->Recompare();
    }
    const size_t depth = FListDepth;
    QList<TChildInfo> children = ListChildren(Node, depth);
    bool whole = true;
    {
        ++FListDepth;
        struct DepthGuard
        {
            size_t &Depth;
            ~DepthGuard() { --Depth; }
        } guard{FListDepth};
        auto expand = [&](TChildPass Pass) {
            whole = ExpandChildKinds(Node, children, List, Pass, lineBreak, Out, first) && whole;
        };
        switch (action) {
        case caCreate:
            expand(TChildPass::Create);
            break;
        case caAlter:
            expand(TChildPass::Drop);
            expand(TChildPass::Add);
            expand(TChildPass::Alter);
            break;
        case caDrop:
            expand(TChildPass::Drop);
            break;
        }
    }
    if (whole && Node->ItemCount() > 0 && children.size() == Node->ItemCount())
        FListChildren[depth] = {Node,       Node->Source(), Node->Dest(),
                                FReadStamp, *Node->Items(), std::move(children)};
    else
        FListChildren[depth].Node = nullptr;
    if (Node->ItemCount() == 0)
        Node->SetEqual(saved);
    if (saved && FSuppressListChange)
        Node->SetEqual(true);
}

QList<TScriptGenerator::TChildInfo> TScriptGenerator::ListChildren(TCompareItem *Node, size_t Depth)
{
    if (FListChildren.size() <= Depth)
        FListChildren.resize(Depth + 1);
    TListChildren &kept = FListChildren[Depth];
    if (Node->ItemCount() > 0 && kept.Node == Node && kept.Source == Node->Source() &&
        kept.Dest == Node->Dest() && kept.Stamp == FReadStamp && kept.Items == *Node->Items()) {
        kept.Node = nullptr;
        return std::move(kept.Children);
    }
    QList<TChildInfo> children(Node->ItemCount());
    TChildInfo *info = children.data();
    for (int i = 0; i < Node->ItemCount(); ++i)
        info[i].Kind = NodeKind(Node->Items()->at(i));
    return children;
}

QList<TScriptGenerator::TKindStatements>
TScriptGenerator::ChildStatements(const TTemplateVariable &List, TChildPass Pass)
{
    const std::pair key(&List, int(Pass));
    if (const auto found = FChildStatements.constFind(key); found != FChildStatements.constEnd())
        return *found;
    static const QString actionNames[] = {QStringLiteral("create"), QStringLiteral("drop"),
                                          QStringLiteral("add"), QStringLiteral("alter")};
    static const int childActions[] = {caCreate, caDrop, caCreate, caAlter};
    QList<TKindStatements> kinds;
    int group = 0;
    int tokenIndex = 0;
    for (const QString &item : List.Items) {
        const QStringList tokens = item.split(u'+');
        for (const QString &token : tokens) {
            TKindStatements kind{KindOfStatementToken(token), FProfile.FindStatement(StatementName(
                                                                  token, actionNames[int(Pass)]))};
            kind.Action = childActions[int(Pass)];
            kind.Group = group;
            kind.Token = tokenIndex++;
            kind.Joined = tokens.size() > 1;
            kind.TakesAway = FProfile.FindStatement(StatementName(token, QStringLiteral("drop"))) &&
                             !FProfile.FindStatement(StatementName(token, QStringLiteral("add")));
            if (!kind.Statement && Pass == TChildPass::Alter) {
                kind.Recreate = true;
                kind.Statement =
                    FProfile.FindStatement(StatementName(token, QStringLiteral("add")));
                kind.DropStatement =
                    FProfile.FindStatement(StatementName(token, QStringLiteral("drop")));
            }
            if (kind.Statement)
                kinds.append(kind);
        }
        ++group;
    }
    return *FChildStatements.insert(key, kinds);
}

const TEngineStatement *TScriptGenerator::IncludedStatement(const TTemplateVariable &Variable)
{
    return VariableFacts(Variable).Included;
}

const TEngineStatement *TScriptGenerator::DataTypeStatement(const QString &SQLType)
{
    auto found = FDataTypeStatements.constFind(SQLType);
    if (found == FDataTypeStatements.constEnd())
        found = FDataTypeStatements.insert(SQLType,
                                           FProfile.FindStatement(DataTypeStatementName(SQLType)));
    return *found;
}

const TEngineStatement *TScriptGenerator::TypeStatement(const QString &SQLType, bool AsWritten)
{
    // The columns of a schema are of a few types: those met recently are
    // compared first, most often by their shared text.
    for (const TRecentType &recent : FRecentTypes)
        if (recent.Valid && SQLType.size() == recent.Type.size() &&
            (SQLType.constData() == recent.Type.constData() || SQLType == recent.Type))
            return recent.Statement;
    TRecentType &taken = FRecentTypes[FNextRecentType++ % FRecentTypes.size()];
    taken = {SQLType, AsWritten ? WrittenTypeStatement(SQLType) : DataTypeStatement(SQLType), true};
    return taken.Statement;
}

// A type kept as written has the pattern of the type it stands for (its
// size), in its own words.
const TEngineStatement *TScriptGenerator::WrittenTypeStatement(const QString &SQLType)
{
    auto found = FWrittenTypeStatements.constFind(SQLType);
    if (found == FWrittenTypeStatements.constEnd()) {
        const TEngineStatement *statement = DataTypeStatement(SQLType);
        if (!statement)
            statement = DataTypeStatement(FProfile.GetSynonyms()->Values(SQLType));
        found = FWrittenTypeStatements.insert(SQLType, statement);
    }
    return *found;
}

void TScriptGenerator::TChildInfo::Read(TCompareItem *Child)
{
    if (Action >= 0)
        return;
    Action = GetCompareAction(Child);
    // The children of a list are of a few classes.
    static TCachedCast<TIndexDefinition> indexCast;
    static TCachedCast<TTableDefinition> tableCast;
    TSchemaCollectionItem *item = Child->GetSchemaItem();
    IsIndex = indexCast(item);
    IsTable = tableCast(item);
}

bool TScriptGenerator::ExpandChildKinds(TCompareItem *Node, QList<TChildInfo> &Children,
                                        const TTemplateVariable &List, TChildPass Pass,
                                        const QString &LineBreak, QString &Result, bool &First)
{
    const QString &separator = List.Separator;
    // Copies: the children's own lists may add to the generator's table.
    const QList<TKindStatements> kinds = ChildStatements(List, Pass);
    // In an update of a whole schema, kinds joined by "+" write their added
    // and altered children in one run, with the added ones; kinds that only
    // take objects away write their altered children with the dropped ones,
    // so that an object that a changed one no longer names is dropped after
    // the changed one lets it go.
    const bool schemaUpdate = Pass != TChildPass::Create && IsSchemaNode(Node);
    const auto othersOf = [&](TChildPass Other, int Group) {
        QList<TKindStatements> found;
        for (const TKindStatements &kind : ChildStatements(List, Other))
            if (kind.Group == Group)
                found.append(kind);
        return found;
    };
    // Kinds joined by "+" ("field+computedfield") are written together, in
    // the order of the node's children.
    for (qsizetype start = 0, end = 0; start < kinds.size(); start = end) {
        end = start + 1;
        while (end < kinds.size() && kinds[end].Group == kinds[start].Group)
            ++end;
        // The group's kinds as they stand in the list; a joined group of an
        // update gets a list of its own.
        std::span<const TKindStatements> group(kinds.constData() + start, size_t(end - start));
        QList<TKindStatements> joined;
        const bool takesAway = std::all_of(
            group.begin(), group.end(), [](const TKindStatements &Kind) { return Kind.TakesAway; });
        if (schemaUpdate && group.front().Joined && (Pass != TChildPass::Drop || takesAway)) {
            const int groupIndex = group.front().Group;
            // The altered children went with the added or the dropped ones.
            if (Pass == TChildPass::Alter &&
                !othersOf(takesAway ? TChildPass::Drop : TChildPass::Add, groupIndex).isEmpty())
                continue;
            joined = kinds.mid(start, end - start);
            if (Pass == TChildPass::Add) {
                joined += othersOf(TChildPass::Alter, groupIndex);
                std::stable_sort(joined.begin(), joined.end(),
                                 [](const TKindStatements &A, const TKindStatements &B) {
                                     return A.Token < B.Token;
                                 });
            } else if (Pass == TChildPass::Drop && takesAway) {
                // Each kind's dropped children, then each kind's altered ones.
                joined += othersOf(TChildPass::Alter, groupIndex);
            }
            group = std::span<const TKindStatements>(joined.constData(), size_t(joined.size()));
            ArrangeJoinedChildren(Node, Children, joined);
        } else {
            ArrangeChildren(Node, Children,
                            Pass == TChildPass::Drop || (Pass == TChildPass::Alter && takesAway),
                            group);
        }
        // Which kinds of the group a child is: the children of one class
        // share the text of their kind, so the answer for the last text met
        // serves the children after it.
        QVarLengthArray<bool, 8> isKind(qsizetype(group.size()));
        bool anyKind = false;
        const QChar *lastKind = nullptr;
        qsizetype lastKindSize = -1;
        // A template evaluated for a child reaches only that child's own
        // nodes; should the list change all the same, writing stops.
        const QList<TCompareItem *> *items = Node->Items();
        for (qsizetype i = 0; i < Children.size(); ++i) {
            if (Node->Items() != items || i >= items->size())
                return false;
            TChildInfo &info = Children[i];
            if (info.Kind.constData() != lastKind || info.Kind.size() != lastKindSize) {
                lastKind = info.Kind.constData();
                lastKindSize = info.Kind.size();
                anyKind = false;
                for (size_t k = 0; k < group.size(); ++k) {
                    isKind[k] = TTextEqual()(info.Kind, group[k].Kind);
                    anyKind = anyKind || isKind[k];
                }
            }
            if (!anyKind)
                continue;
            TCompareItem *child = items->at(i);
            if (!FHeldTriggers.isEmpty() && FHeldTriggers.contains(child->Dest())) {
                FTriggersLeftOut.insert(child->Dest());
                continue;
            }
            info.Read(child);
            size_t found = 0;
            while (found < group.size() && !(group[found].Action == info.Action && isKind[found]))
                ++found;
            if (found == group.size())
                continue;
            const auto kind = group.begin() + found;
            const TEngineStatement *statement = kind->Statement;
            const TEngineStatement *dropStatement = kind->DropStatement;
            const bool recreate = kind->Recreate;
            const TEngineStatement *header = statement->Header;
            const TEngineStatement *dropHeader = dropStatement ? dropStatement->Header : nullptr;
            const bool savedChild = child->Equal();
            if (recreate || info.IsIndex) {
                // The drop goes in only when the new text is not empty.
                const qsizetype mark = Result.size();
                const bool firstAtMark = First;
                if (dropStatement) {
                    TCompareSchemaItem dropNode(
                        qobject_cast<TSchemaCollectionItem *>(child->Source()), nullptr, Node);
                    AppendScriptPart(Result, First, separator, LineBreak, [&] {
                        EvaluateWithHeader(dropStatement, dropHeader, &dropNode, Result);
                    });
                }
                // The new state is written from a node made for it alone,
                // with the old object as its source. A child without an old
                // object is such a node already: the generator's trees are
                // built whole, without a filter.
                std::optional<TCompareSchemaItem> fresh;
                TCompareItem *written = child;
                if (dropStatement || child->Source()) {
                    fresh.emplace(nullptr, qobject_cast<TSchemaCollectionItem *>(child->Dest()),
                                  Node);
                    fresh->SetSource(child->Source());
                    written = &*fresh;
                }
                // An unchanged index comes back whole when it is a dependant.
                FSuppressListChange =
                    child->ItemCount() == 0 && !FDependants.contains(child->Source());
                const qsizetype textMark = Result.size();
                try {
                    AppendScriptPart(Result, First, separator, LineBreak, [&] {
                        EvaluateWithHeader(statement, header, written, Result);
                    });
                } catch (...) {
                    FSuppressListChange = false;
                    throw;
                }
                FSuppressListChange = false;
                if (Result.size() == textMark) {
                    TruncateText(Result, mark);
                    First = firstAtMark;
                }
                // The fresh node dies here: a failure it recorded is the child's.
                if (const qsizetype failed = FFailedAlters.indexOf(written); failed >= 0)
                    FFailedAlters[failed] = child;
                child->SetEqual(written->Equal());
            } else {
                AppendScriptPart(Result, First, separator, LineBreak,
                                 [&] { EvaluateWithHeader(statement, header, child, Result); });
            }
            if (kind->Action != caAlter && info.IsTable)
                FCreatedOrDroppedTables.insert(child->GetSchemaItem()->GetName().toUpper());
            Node->SetEqual(Node->Equal() && child->Equal());
            child->SetEqual(child->Equal() && savedChild);
        }
    }
    return true;
}

// --- profile entry points ---

QString TDBEngineProfile::GetScriptHeader() const
{
    QString header = QStringLiteral("-- ## TargetDB: ") + FEngineName + u';';
    if (!FSupportsScripts && !FOutputTerm.isEmpty())
        header += QStringLiteral(" Delimiter: \"") + FOutputTerm + QStringLiteral("\";");
    if (!FCommentChars.isEmpty() && FCommentChars != QStringLiteral("--;//;/*,*/"))
        header += QStringLiteral(" Comments: \"") + FCommentChars + QStringLiteral("\";");
    return header;
}

QString TDBEngineProfile::GetStatementTerm() const
{
    const QString term = FOutputTerm + CRLF;
    return FOutputTerm == u";" ? term : CRLF + term;
}

QString TDBEngineProfile::SetTermPhrase() const
{
    const TEngineStatement *statement = FindStatement(SSetTerm);
    if (!statement)
        return QString();
    const qsizetype variable =
        statement->Template.indexOf(u'<' + SSetTerm + u'>', 0, Qt::CaseInsensitive);
    return variable > 0 ? statement->Template.left(variable).trimmed() : QString();
}

QString TDBEngineProfile::GetCreateSchemaSQL(TDatabaseSchema *Schema, bool QuoteIdentifiers) const
{
    return TScriptGenerator(*this, QuoteIdentifiers).GetCreateSchemaSQL(Schema);
}

QString TDBEngineProfile::GetUpdateSchemaSQL(TDatabaseSchema *Source, TDatabaseSchema *Dest,
                                             bool QuoteIdentifiers) const
{
    return TScriptGenerator(*this, QuoteIdentifiers).GetUpdateSchemaSQL(Source, Dest);
}

QString TDBEngineProfile::GetDropSchemaSQL(TDatabaseSchema *Schema, bool QuoteIdentifiers) const
{
    return TScriptGenerator(*this, QuoteIdentifiers).GetDropSchemaSQL(Schema);
}

QString TDBEngineProfile::GetCreateObjectSQL(TSchemaCollectionItem *Item,
                                             bool QuoteIdentifiers) const
{
    return TScriptGenerator(*this, QuoteIdentifiers).GetCreateObjectSQL(Item);
}

QString TDBEngineProfile::GetUpdateObjectSQL(TSchemaCollectionItem *Source,
                                             TSchemaCollectionItem *Dest,
                                             bool QuoteIdentifiers) const
{
    return TScriptGenerator(*this, QuoteIdentifiers).GetUpdateObjectSQL(Source, Dest);
}

QString TDBEngineProfile::GetDropObjectSQL(TSchemaCollectionItem *Item, bool QuoteIdentifiers) const
{
    return TScriptGenerator(*this, QuoteIdentifiers).GetDropObjectSQL(Item);
}

QString TDBEngineProfile::GetObjectTemplateSQL(TSchemaCollectionItem *Item,
                                               bool QuoteIdentifiers) const
{
    return TScriptGenerator(*this, QuoteIdentifiers).GetObjectTemplateSQL(Item);
}

QString TDBEngineProfile::GetDataTypeSQL(TSchemaCollectionItem *Item) const
{
    static const TTemplateVariable dataType(QStringLiteral("sqldatatype"));
    TCompareSchemaItem node(Item, nullptr);
    return TScriptGenerator(*this, false).GetTemplateValue(&node, dataType);
}
