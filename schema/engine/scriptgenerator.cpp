// Script entry points and the resolver of template variables.
#include "schema/engine/scriptgenerator.h"

#include "rtl/sysutils.h"
#include "rtl/texthash.h"
#include "rtl/typinfo.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/statementtemplate.h"
#include "schema/model/compareitem.h"
#include "schema/model/domain.h"
#include "schema/model/fielddefinition.h"
#include "schema/model/indexdefinition.h"
#include "schema/model/storedproc.h"
#include "schema/model/tabledefinition.h"

#include <algorithm>
#include <memory>

namespace {

const QString CRLF = QStringLiteral("\r\n");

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

// Whether the property differs between the compare object (the old state)
// and Dest: without a compare object the old state is the declared default.
// DestValue is Dest's value of the property when the caller has read it.
bool IsPropChanged(TCompareItem *Node, TPersistent *CompareWith, TPersistent *Dest,
                   const QString &PropName, const QString *DestValue)
{
    if (PropName.isEmpty())
        return false;
    if (!Dest)
        return true;
    const QString old = CompareWith ? Node->GetPropValue(CompareWith, PropName)
                                    : Node->GetPropDefault(Dest, PropName);
    return !SameText(old, DestValue ? *DestValue : Node->GetPropValue(Dest, PropName));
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

} // namespace

void JoinScriptPart(QString &Result, bool &First, const QString &Part, const QString &Separator,
                    const QString &LineBreak)
{
    if (Part.isEmpty())
        return;
    if (!First)
        Result += Separator;
    First = false;
    Result += LineBreak;
    Result += Part;
}

TScriptGenerator::TScriptGenerator(const TDBEngineProfile &Profile, bool QuoteIdentifiers)
    : FProfile(Profile), FQuoteIdentifiers(QuoteIdentifiers),
      FResolver([this](TCompareItem *Node, const TTemplateVariable &Variable) {
          return GetTemplateValue(Node, Variable);
      })
{}

QString TScriptGenerator::Quote(const QString &Name) const
{
    return FProfile.QuoteIdentifier(Name, FQuoteIdentifiers);
}

bool TScriptGenerator::IsIdentifier(const TTemplateVariable &Variable)
{
    auto found = FIdentifierVariables.constFind(&Variable);
    if (found == FIdentifierVariables.constEnd())
        found =
            FIdentifierVariables.insert(&Variable, FProfile.IsIdentifierVariable(Variable.Name));
    return *found;
}

QString TScriptGenerator::Expand(const QString &Name, TCompareItem *Node)
{
    return ExpandTemplate(FProfile, Name, Node, FResolver);
}

QString TScriptGenerator::EvaluateWithHeader(const TEngineStatement *Statement,
                                             const TEngineStatement *Header, TCompareItem *Node)
{
    QString text = Statement->Expression->Evaluate(Node, FResolver);
    ApplyTemplateHeader(Header ? Header->Expression.get() : nullptr, text, Node, FResolver);
    return text;
}

// --- entry points ---

QString TScriptGenerator::SchemaScript(TDatabaseSchema *Source, TDatabaseSchema *Dest)
{
    FCreatedOrDroppedTables.clear();
    TCompareSchema node(Source, Dest);
    const QString action = ActionName(&node);
    QString result = Expand(StatementName(QStringLiteral("schema"), action), &node);
    result += Expand(AfterStatementName(QStringLiteral("schema"), action), &node);
    return result;
}

QString TScriptGenerator::ObjectScript(TSchemaCollectionItem *Source, TSchemaCollectionItem *Dest)
{
    TCompareSchemaItem node(Source, Dest);
    const QString kind = NodeKind(&node);
    const QString action = ActionName(&node);
    QString result = Expand(StatementName(kind, action), &node);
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
    const TTemplateVariableKind kind = Variable.Kind;
    if (Variable.Append || (kind == TTemplateVariableKind::Value && Variable.Name.isEmpty()))
        return QString();
    if (FDataTypeDepth > 0 && (Variable.Untracked || Variable.HasCondition || Variable.SourceOnly ||
                               kind == TTemplateVariableKind::Change))
        return QString();

    // An untracked variable never marks a change, whatever it expands.
    const bool savedEqual = Node->Equal();
    const QString &name = Variable.Name;
    QString value;
    switch (kind) {
    case TTemplateVariableKind::Change:
        Node->SetEqual(false);
        break;
    case TTemplateVariableKind::Include:
        value = Expand(name, Node);
        break;
    case TTemplateVariableKind::TemplateList:
        value = TemplateList(Node, Variable);
        break;
    case TTemplateVariableKind::ChildList:
        value = ChildList(Node, Variable);
        break;
    case TTemplateVariableKind::Value:
        value = WordValue(Node, Variable);
        break;
    }

    if (Variable.Untracked)
        Node->SetEqual(savedEqual);
    if (Variable.HasCondition) {
        if (!Variable.Untracked) {
            const bool match = value.compare(Variable.Compared, Qt::CaseInsensitive) == 0;
            Node->SetEqual(Node->Equal() && (Variable.Negated ? match : !match));
        }
        return QString();
    }
    return Variable.Silent ? QString() : value;
}

QString TScriptGenerator::WordValue(TCompareItem *Node, const TTemplateVariable &Variable)
{
    switch (Variable.Word) {
    case TTemplateWord::Go:
        return FProfile.GetStatementTerm();
    case TTemplateWord::LineBreak:
        return CRLF;
    case TTemplateWord::Term:
        return FProfile.OutputTerm();
    case TTemplateWord::Tab:
        return QStringLiteral("  ");
    case TTemplateWord::MarkCreate:
    case TTemplateWord::MarkAlter:
    case TTemplateWord::MarkDrop:
        if (MarkedAction(Variable.Word) == static_cast<TStatementAction>(GetCompareAction(Node)))
            Node->SetEqual(false);
        return QString();
    case TTemplateWord::DataType:
        return DataTypeText(Node, Variable.Silent, !Variable.Untracked);
    case TTemplateWord::IndexName:
        return IndexNameText(Node, Variable.SourceOnly);
    case TTemplateWord::BeforeAlter:
    case TTemplateWord::AlterFailed:
    case TTemplateWord::AlterSucceed:
    case TTemplateWord::AfterAlter:
        return AlterWord(Node, Variable.Word);
    case TTemplateWord::None:
    case TTemplateWord::FieldType:
    case TTemplateWord::SetTerm:
    case TTemplateWord::Dummy:
    case TTemplateWord::Ignore:
        break;
    }
    const QString &name = Variable.Name;
    QString value = PropertyValue(Node, name, Variable.SourceOnly);
    if (Variable.HasCondition)
        return value;
    if (!Variable.Untracked)
        TrackProperty(Node, name, Variable.SourceOnly || !Node->Dest() ? nullptr : &value);
    if (Variable.AsString)
        return FProfile.QuoteString(value);
    if (Variable.KeyFieldList)
        return FProfile.QuoteFieldList(value, FQuoteIdentifiers);
    if (IsIdentifier(Variable))
        return Quote(value);
    return value;
}

QString TScriptGenerator::PropertyValue(TCompareItem *Node, const QString &Key, bool SourceOnly)
{
    TPersistent *object = SourceOnly ? Node->Source() : Node->GetObject();
    if (!object)
        return QString();
    // "Domain.Property" is the property of the field's domain (a Firebird
    // column repeats no NOT NULL that its domain gives).
    static const QString domainScope = QStringLiteral("Domain.");
    if ((Key.startsWith(u'D') || Key.startsWith(u'd')) &&
        Key.startsWith(domainScope, Qt::CaseInsensitive)) {
        auto *field = qobject_cast<TFieldDefinition *>(object);
        TDomain *domain = field ? field->FindDomain() : nullptr;
        return domain ? Node->GetPropValue(domain, Key.mid(domainScope.size())) : QString();
    }
    // An index field shows the properties of the column it names as well
    // (SQLite writes AUTOINCREMENT in the key's column list).
    if (auto *indexField = qobject_cast<TIndexField *>(object);
        indexField && !GetPropInfo(object, Key))
        if (TFieldDefinition *field = indexField->GetTableField())
            object = field;
    return Node->GetPropValue(object, Key);
}

void TScriptGenerator::TrackProperty(TCompareItem *Node, const QString &Key,
                                     const QString *DestValue)
{
    if (!Node->Equal())
        return;
    TPersistent *compareWith = Node->Source();
    if (FProfile.Domains()) {
        auto *field = qobject_cast<TFieldDefinition *>(Node->Dest());
        if (field && field->IsDomainProp(Key)) {
            TDatabaseSchema *schema = field->GetSchema();
            if (TDomain *domain =
                    schema ? qobject_cast<TDomain *>(schema->GetDomains()->Find(field->GetDomain()))
                           : nullptr)
                compareWith = domain;
        }
    }
    if (SameText(Key, SQLFieldTypeVariable().Name) && compareWith && Node->Dest()) {
        // Synonyms name the same type: INT in the schema is the catalog's INTEGER.
        Node->SetEqual(
            FProfile.SameSQLType(Node->GetPropValue(compareWith, Key),
                                 DestValue ? *DestValue : Node->GetPropValue(Node->Dest(), Key)));
        return;
    }
    Node->SetEqual(!IsPropChanged(Node, compareWith, Node->Dest(), Key, DestValue));
}

QString TScriptGenerator::DataTypeText(TCompareItem *Node, bool Silent, bool Tracked)
{
    const bool saved = Node->Equal();
    QString value;
    auto *field = FProfile.Domains() ? qobject_cast<TFieldDefinition *>(Node->Dest()) : nullptr;
    if (field && !field->GetDomain().isEmpty()) {
        static const TTemplateVariable domain(QString::fromLatin1("domain"));
        value = Quote(GetTemplateValue(Node, domain));
    } else if (const QString type = TypeOfNode(Node); type.isEmpty()) {
        value = QStringLiteral("{undefined}");
    } else {
        if (!Silent) {
            value = Expand(DataTypeStatementName(type), Node);
            if (value.isEmpty())
                value = type;
        }
        Node->SetEqual(saved);
        if (Tracked) {
            // Compared once more, so that a change of the type or of the
            // values its pattern shows (such as a size) marks the node. A
            // node marked already stays marked: the pattern need not be
            // looked at again.
            GetTemplateValue(Node, SQLFieldTypeVariable());
            if (!Node->Equal())
                return value;
            ++FDataTypeDepth;
            struct DepthGuard
            {
                int &Depth;
                ~DepthGuard() { --Depth; }
            } guard{FDataTypeDepth};
            Expand(DataTypeStatementName(type), Node);
        }
    }
    if (!Tracked)
        Node->SetEqual(saved);
    return value;
}

// The SQL type of the node's field or domain; a type of another engine that
// this one does not know becomes its synonym, else the type of its data type.
QString TScriptGenerator::TypeOfNode(TCompareItem *Node)
{
    QString type = GetTemplateValue(Node, SQLFieldTypeVariable());
    TSchemaCollectionItem *item = Node->GetSchemaItem();
    TDatabaseSchema *schema = item ? item->GetSchema() : nullptr;
    if (schema && !SameText(schema->GetTargetDB(), FProfile.GetEngineName()) &&
        FProfile.GetFieldTypeMap()->IndexOfName(type) < 0) {
        const QString synonym = FProfile.GetSynonyms()->Values(type);
        type = !synonym.isEmpty() ? synonym
                                  : FProfile.FieldTypeToSQLType(Node->GetPropValue(
                                        Node->GetObject(), QStringLiteral("DataType")));
    }
    return type;
}

QString TScriptGenerator::IndexNameText(TCompareItem *Node, bool SourceOnly)
{
    TPersistent *object = SourceOnly ? Node->Source() : Node->Dest();
    if (!object)
        object = Node->GetObject();
    auto *index = qobject_cast<TIndexDefinition *>(object);
    if (!index)
        return QString();
    if (FProfile.IndexNamesUnique())
        return Quote(index->GetName());
    TTableDefinition *table = index->GetTableDef();
    return Quote(table ? table->GetName() : QString()) + u'.' + Quote(index->GetName());
}

QString TScriptGenerator::TemplateList(TCompareItem *Node, const TTemplateVariable &List)
{
    const QString lineBreak =
        qobject_cast<TTableDefinition *>(Node->GetObject()) ? CRLF : QString();
    QString result;
    bool first = true;
    for (const QString &name : List.Items)
        JoinScriptPart(result, first, Expand(name, Node), List.Separator, lineBreak);
    return result;
}

QString TScriptGenerator::ChildList(TCompareItem *Node, const TTemplateVariable &List)
{
    const QString &separator = List.Separator;
    const QString lineBreak =
        separator.isEmpty() || qobject_cast<TTableDefinition *>(Node->GetObject()) ? CRLF
                                                                                   : QString();
    const QStringList &kinds = List.Items;

    const bool saved = Node->Equal();
    QString result;
    bool first = true;
    const int action = GetCompareAction(Node);
    if (action == caCreate && Node->Source()) {
        Node->SetSource(nullptr);
        Node->Recompare();
    } else if (action == caDrop && Node->Dest()) {
        Node->SetDest(nullptr);
        Node->Recompare();
    }
    QList<TChildInfo> children;
    for (int i = 0; i < Node->ItemCount(); ++i) {
        TCompareItem *child = Node->Items()->at(i);
        children.append({NodeKind(child)});
    }
    auto expand = [&](int ChildAction, const QString &ActionName) {
        ExpandChildKinds(Node, children, kinds, ChildAction, ActionName, separator, lineBreak,
                         result, first);
    };
    switch (action) {
    case caCreate:
        expand(caCreate, QStringLiteral("create"));
        break;
    case caAlter:
        expand(caDrop, QStringLiteral("drop"));
        expand(caCreate, QStringLiteral("add"));
        expand(caAlter, QStringLiteral("alter"));
        break;
    case caDrop:
        expand(caDrop, QStringLiteral("drop"));
        break;
    }
    if (Node->ItemCount() == 0)
        Node->SetEqual(saved);
    if (saved && FSuppressListChange)
        Node->SetEqual(true);
    return result;
}

void TScriptGenerator::ExpandChildKinds(TCompareItem *Node, QList<TChildInfo> &Children,
                                        const QStringList &Kinds, int ChildAction,
                                        const QString &ActionName, const QString &Separator,
                                        const QString &LineBreak, QString &Result, bool &First)
{
    const bool alter = ActionName == u"alter";
    // The statements of one kind token.
    struct TKindStatements
    {
        QString KindName;
        const TEngineStatement *Statement = nullptr;
        const TEngineStatement *DropStatement = nullptr;
        bool Recreate = false;
    };
    // Kinds joined by "+" ("field+computedfield") are written together, in
    // the order of the node's children.
    for (const QString &group : Kinds) {
        QList<TKindStatements> tokens;
        for (const QString &token : group.split(u'+')) {
            TKindStatements kind{KindOfStatementToken(token),
                                 FProfile.FindStatement(StatementName(token, ActionName))};
            kind.Recreate = !kind.Statement && alter;
            if (kind.Recreate) {
                kind.Statement =
                    FProfile.FindStatement(StatementName(token, QStringLiteral("add")));
                kind.DropStatement =
                    FProfile.FindStatement(StatementName(token, QStringLiteral("drop")));
            }
            if (kind.Statement)
                tokens.append(kind);
        }
        if (tokens.isEmpty())
            continue;
        // A template evaluated for a child reaches only that child's own
        // nodes; should the list change all the same, writing stops.
        const QList<TCompareItem *> *items = Node->Items();
        for (qsizetype i = 0; i < Children.size(); ++i) {
            if (Node->Items() != items || i >= items->size())
                return;
            const auto token = std::find_if(tokens.cbegin(), tokens.cend(), [&](const auto &Kind) {
                return TTextEqual()(Children[i].Kind, Kind.KindName);
            });
            if (token == tokens.cend())
                continue;
            const TEngineStatement *statement = token->Statement;
            const TEngineStatement *dropStatement = token->DropStatement;
            const bool recreate = token->Recreate;
            const TEngineStatement *header = statement->Header;
            const TEngineStatement *dropHeader = dropStatement ? dropStatement->Header : nullptr;
            TChildInfo &info = Children[i];
            TCompareItem *child = items->at(i);
            if (info.Action < 0) {
                info.Action = GetCompareAction(child);
                TSchemaCollectionItem *childItem = child->GetSchemaItem();
                info.IsIndex = qobject_cast<TIndexDefinition *>(childItem);
                info.IsTable = qobject_cast<TTableDefinition *>(childItem);
            }
            if (info.Action != ChildAction)
                continue;
            const bool savedChild = child->Equal();
            if (recreate || info.IsIndex) {
                QString dropText;
                if (dropStatement) {
                    TCompareSchemaItem dropNode(
                        qobject_cast<TSchemaCollectionItem *>(child->Source()), nullptr, Node);
                    dropText = EvaluateWithHeader(dropStatement, dropHeader, &dropNode);
                }
                TCompareSchemaItem fresh(
                    nullptr, qobject_cast<TSchemaCollectionItem *>(child->Dest()), Node);
                fresh.SetSource(child->Source());
                FSuppressListChange = child->ItemCount() == 0;
                QString text;
                try {
                    text = EvaluateWithHeader(statement, header, &fresh);
                } catch (...) {
                    FSuppressListChange = false;
                    throw;
                }
                FSuppressListChange = false;
                // The fresh node dies here: a failure it recorded is the child's.
                if (const qsizetype failed = FFailedAlters.indexOf(&fresh); failed >= 0)
                    FFailedAlters[failed] = child;
                if (!text.isEmpty())
                    JoinScriptPart(Result, First, dropText, Separator, LineBreak);
                JoinScriptPart(Result, First, text, Separator, LineBreak);
                child->SetEqual(fresh.Equal());
            } else {
                JoinScriptPart(Result, First, EvaluateWithHeader(statement, header, child),
                               Separator, LineBreak);
            }
            if (ChildAction != caAlter && info.IsTable)
                FCreatedOrDroppedTables.insert(child->GetSchemaItem()->GetName().toUpper());
            Node->SetEqual(Node->Equal() && child->Equal());
            child->SetEqual(child->Equal() && savedChild);
        }
    }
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
