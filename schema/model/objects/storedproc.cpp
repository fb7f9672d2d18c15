/*
 * Keeps a routine's SQL text and derives from it what tells routines apart: the signature, the
 * argument list and the key of the argument types. Overloads share a name, so matching, display
 * and lookup add that key or list when the name alone is ambiguous. The collection first lets the
 * base match routines, then joins leftovers that are alone under their name on each side. Nothing
 * derived is cached here, so each answer follows the current text.
 */
#include "schema/model/objects/storedproc.h"

#include "rtl/text/sysutils.h"
#include "schema/model/core/compareitem.h"
#include "schema/model/core/definitiontext.h"
#include "schema/model/core/routinetext.h"

#include <QHash>

#include <algorithm>

TStoredProcDefinition::TStoredProcDefinition(TCollection *Collection)
    : TSchemaCollectionItem(Collection), FDefinition(new TStringList)
{}

TStoredProcDefinition::~TStoredProcDefinition()
{
    delete FDefinition;
}

void TStoredProcDefinition::SetDefinition(TStrings *Value)
{
    FDefinition->Assign(Value);
}

void TStoredProcDefinition::SetPropValue(const QString &PropName, const QString &Value)
{
    // These names are commands rather than stored properties: the first three add Value to the
    // text, each with its own way of joining, and AddParams ignores Value and works from Props.
    if (SameText(PropName, QStringLiteral("AddDefinition")))
        AddDefinitionText(FDefinition, Value, TDefinitionJoin::djAppend);
    else if (SameText(PropName, QStringLiteral("AddDefinitionInLine")))
        AddDefinitionText(FDefinition, Value, TDefinitionJoin::djInLine);
    else if (SameText(PropName, QStringLiteral("AddDefinitionText")))
        AddDefinitionText(FDefinition, Value, TDefinitionJoin::djText);
    else if (SameText(PropName, QStringLiteral("AddParams")))
        AddParams();
    else
        TSchemaCollectionItem::SetPropValue(PropName, Value);
}

void TStoredProcDefinition::AddParams()
{
    TStrings *props = GetProps();
    QStringList params;
    // Numbering must start at 0 and have no gap: the first empty value ends the list, so with
    // PARAM0 and PARAM2 given, PARAM2 is neither used nor removed.
    for (int i = 0;; ++i) {
        const QString name = QStringLiteral("PARAM%1").arg(i);
        const QString value = props->Values(name);
        if (value.isEmpty())
            break;
        params.append(QStringLiteral("  ") + value);
        // Removed once used, so that a later AddParams does not add the same parameter again.
        props->SetValue(name, QString());
    }
    if (params.isEmpty())
        return;
    // PARAM0 "a int" and PARAM1 "b text" give four lines: an opening parenthesis, an indented a
    // int with a comma, an indented b text and a closing parenthesis.
    const QString list = QLatin1Char('(') + sLineBreak +
                         params.join(QLatin1Char(',') + sLineBreak) + sLineBreak + QLatin1Char(')');
    AddDefinitionText(FDefinition, list, TDefinitionJoin::djAppend);
}

QString TStoredProcDefinition::GetSignature() const
{
    return RoutineSignature(FDefinition->Text());
}

QString TStoredProcDefinition::GetArguments() const
{
    return RoutineArguments(FDefinition->Text(), FIsFunction);
}

bool TStoredProcDefinition::IsOverloadOf(const TStoredProcDefinition *Other) const
{
    const QString arguments = GetArguments();
    const QString others = Other->GetArguments();
    // An unknown list on either side gives false, since different types cannot be shown then.
    return !arguments.isEmpty() && !others.isEmpty() &&
           ArgumentTypesKey(arguments) != ArgumentTypesKey(others);
}

bool TStoredProcDefinition::IsOverloadOfEach(const QList<TSchemaCollectionItem *> &Named) const
{
    return std::all_of(Named.cbegin(), Named.cend(), [this](const TSchemaCollectionItem *Other) {
        return Other == this || IsOverloadOf(static_cast<const TStoredProcDefinition *>(Other));
    });
}

QString TStoredProcDefinition::GetMatchName()
{
    const QString name = TSchemaCollectionItem::GetMatchName();
    const TSchemaItemsCollection *routines = SchemaCollection();
    // FindAll counts this routine too, so fewer than two means that the name is enough and the key
    // needs no types.
    if (!routines || routines->FindAll(GetName()).size() < 2)
        return name;
    return name + u'(' + ArgumentTypesKey(GetArguments()) + u')';
}

QString TStoredProcDefinition::GetDisplayName() const
{
    const QString name = TSchemaCollectionItem::GetDisplayName();
    const TSchemaItemsCollection *routines = SchemaCollection();
    if (!routines || !routines->HasOtherNamed(GetName(), this))
        return name;
    return name + GetArguments();
}

QString TStoredProcDefinition::GetReplacingDefinition() const
{
    return ReplacingRoutineText(FDefinition->Text());
}

QString TStoredProcDefinition::GetAlteringDefinition() const
{
    return ReplacingRoutineText(FDefinition->Text(), QStringLiteral("OR ALTER"));
}

QString TStoredProcDefinition::GetSchemaClassName() const
{
    return QStringLiteral("StoredProc");
}

bool TStoredProcDefinition::Compare(TCompareItem *Node)
{
    auto *dest = qobject_cast<TStoredProcDefinition *>(Node->Dest());
    const bool equal = TSchemaCollectionItem::Compare(Node) &&
                       SameSQLText(QStringLiteral("Definition"), FDefinition->Text(),
                                   dest->FDefinition->Text()) &&
                       FIsFunction == dest->FIsFunction;
    Node->SetEqual(equal);
    return equal;
}

void TStoredProcDefinition::NameChanged(const QString &OldName)
{
    RenameInDefinitionHeader(FDefinition, OldName, GetName());
}

void TStoredProcDefinition::UpdateDefinition(const QString &QuoteStyle)
{
    // An empty text gets no header. The text must not have one yet, as each call inserts another
    // line at the top.
    if (FDefinition->Count() == 0)
        return;
    const QString header =
        FIsFunction ? QStringLiteral("CREATE FUNCTION ") : QStringLiteral("CREATE PROCEDURE ");
    FDefinition->Insert(0, header + QuotedObjectName(this, QuoteStyle));
}

TStoredProcDefinitions::TStoredProcDefinitions(TPersistent *AOwner)
    : TSchemaItemsCollection(AOwner, &TStoredProcDefinition::staticMetaObject)
{}

void TStoredProcDefinitions::Compare(TSchemaItemsCollection *Other, QList<TCompareItem *> &List,
                                     bool MatchByName, TCompareItem *Parent)
{
    // List may already hold nodes of earlier comparisons; those before start are left as they are.
    const qsizetype start = List.size();
    TSchemaItemsCollection::Compare(Other, List, MatchByName, Parent);
    if (!Other || !MatchByName)
        return;
    // The nodes of routines without a match, by name: those of this
    // collection (sources) and those of the other (destinations).
    QHash<QString, QList<qsizetype>> sources, dests;
    for (qsizetype i = start; i < List.size(); ++i) {
        auto *node = static_cast<TCompareSchemaItem *>(List.at(i));
        // A node with both sides is matched already. The rest are grouped under the case-folded
        // name, and their indexes into List are kept.
        if (!node->Source() || !node->Dest())
            (node->Source() ? sources : dests)[AnsiCaseFolded(node->GetItem()->GetName())].append(
                i);
    }
    QList<qsizetype> paired;
    for (auto source = sources.cbegin(); source != sources.cend(); ++source) {
        const QList<qsizetype> dest = dests.value(source.key());
        // With two candidates on either side it would be a guess which belongs to which, so they
        // all stay unmatched.
        if (source->size() != 1 || dest.size() != 1)
            continue;
        auto *node = static_cast<TCompareSchemaItem *>(List.at(source->constFirst()));
        auto *destNode = static_cast<TCompareSchemaItem *>(List.at(dest.constFirst()));
        // When f(x integer) here and f(x bigint) there came from the base as two one-sided nodes,
        // this one node holds both. It takes the source's place in List, so no index shifts during
        // the loop.
        auto *match = new TCompareSchemaItem(node->GetSource(), destNode->GetDest(), Parent);
        delete node;
        List[source->constFirst()] = match;
        paired.append(dest.constFirst());
    }
    // Highest index first: removing node 7 before node 4 leaves index 4 valid.
    std::sort(paired.begin(), paired.end(), std::greater<>());
    for (const qsizetype i : std::as_const(paired))
        delete List.takeAt(i);
    // A pair that differs in nothing has no node.
    for (qsizetype i = List.size() - 1; i >= start; --i)
        if (List.at(i)->IsUnchanged())
            delete List.takeAt(i);
}

TStoredProcDefinition *TStoredProcDefinitions::FindOverload(const QString &Name,
                                                            const QString &Arguments) const
{
    for (TSchemaCollectionItem *item : FindAll(Name)) {
        auto *routine = static_cast<TStoredProcDefinition *>(item);
        const QString own = routine->GetArguments();
        // Arguments is read anew for each candidate, because a function and a procedure read the
        // same list differently.
        if (!own.isEmpty() && ArgumentTypesKey(RoutineArguments(
                                  Arguments, routine->GetIsFunction())) == ArgumentTypesKey(own))
            return routine;
    }
    return nullptr;
}

TSchemaCollectionItem *
TStoredProcDefinitions::FindCounterpart(const TSchemaCollectionItem *Item) const
{
    const auto *routine = qobject_cast<const TStoredProcDefinition *>(Item);
    const QString arguments = routine ? routine->GetArguments() : QString();
    if (arguments.isEmpty())
        return TSchemaItemsCollection::FindCounterpart(Item);
    if (TStoredProcDefinition *overload = FindOverload(Item->GetName(), arguments))
        return overload;
    const QList<TSchemaCollectionItem *> named = FindAll(Item->GetName());
    const TSchemaItemsCollection *own = Item->SchemaCollection();
    // A lone routine of the name counts as the same one with changed parameters only when Item is
    // alone too; if Item's collection also has f(t text), either could be the counterpart and the
    // answer is null.
    if (named.size() == 1 && (!own || own->FindAll(Item->GetName()).size() == 1))
        return named.constFirst();
    return nullptr;
}
