/*
 * Keeps a statement's FROM tables, joins and UNION members as a tree in which an item creates its
 * nested statement, join list or ON conditions with itself as owner and deletes them in its
 * destructor. Setters for these nested objects copy the content with Assign and leave the passed
 * object with the caller. Aliases tie the tree together: a new one is looked up from the root
 * statement, and a change is reported to the item's own statement. While the owner is loading,
 * alias checks, proposals and rename reports are skipped.
 */
#include "data/query/querytables.h"

#include "data/query/filterexpression.h"
#include "data/query/querycolumns.h"
#include "data/query/querystatement.h"
#include "rtl/text/sysutils.h"

// ---------------------------------------------------------------------------
// Unions

TDovQueryUnion::TDovQueryUnion(TCollection *Collection)
    : TDovQueryCollectionItem(Collection), FStatement(new TDovQueryStatement(this))
{}

TDovQueryUnion::~TDovQueryUnion()
{
    delete FStatement;
}

void TDovQueryUnion::SetUnionStatement(TDovQueryStatement *Value)
{
    FStatement->Assign(Value);
}

void TDovQueryUnion::Assign(TPersistent *Source)
{
    auto *source = qobject_cast<TDovQueryUnion *>(Source);
    if (!source) {
        TDovQueryCollectionItem::Assign(Source);
        return;
    }
    FStatement->Assign(source->FStatement);
    FUnionAll = source->FUnionAll;
}

// Add and GetItem cast without a check, so the item class named here must stay TDovQueryUnion.
TDovQueryUnions::TDovQueryUnions(TPersistent *AOwner)
    : TDovQueryItemsCollection(AOwner, &TDovQueryUnion::staticMetaObject)
{}

// ---------------------------------------------------------------------------
// Table items

TDovTableItem::TDovTableItem(TCollection *Collection) : TDovQueryCollectionItem(Collection) {}

TDovTableItem::~TDovTableItem()
{
    if (!FTableAlias.isEmpty()) {
        TDovQueryStatement *statement = GetStatement();
        if (TDovQueryColumns *columns = statement ? statement->GetColumns() : nullptr) {
            // Counts down because a deletion moves the later columns forward: with matches at 0
            // and 2, index 2 goes first and 0 keeps its place.
            for (int i = columns->Count() - 1; i >= 0; --i)
                if (columns->GetItem(i)->GetTableAlias() == FTableAlias)
                    columns->Delete(i);
        }
    }
    delete FSubSelect;
}

void TDovTableItem::SetTableAlias(const QString &Value)
{
    QString alias = Value.trimmed();
    if (alias.isEmpty())
        alias = FTableName;
    if (alias == FTableAlias)
        return;
    const bool loading = IsOwnerLoading();
    // Throws on a duplicate before FTableAlias is written, so a refused alias leaves the item as
    // it was.
    if (!loading)
        CheckAlias(alias);
    const QString oldAlias = FTableAlias;
    FTableAlias = alias;
    // A first alias replaces nothing that could need renaming. FTableAlias already holds the new
    // text at this point, hence the saved old alias as argument.
    if (!oldAlias.isEmpty() && !loading)
        if (TDovQueryStatement *statement = GetStatement())
            statement->TableAliasRenamed(this, oldAlias);
}

void TDovTableItem::SetTableName(const QString &Value)
{
    if (Value == FTableName)
        return;
    FTableName = Value;
    // An alias that is already set survives a change of table name.
    if (FTableAlias.isEmpty() && !IsOwnerLoading())
        MakeUniqueAlias(Value, FTableAlias);
}

void TDovTableItem::SetIsSubSelect(bool Value)
{
    // Setting true again keeps the present sub-select with its content.
    if (Value == GetIsSubSelect())
        return;
    if (Value) {
        FSubSelect = new TDovQueryStatement(this);
    } else {
        delete FSubSelect;
        // The pointer doubles as the IsSubSelect flag, so it has to be null once the statement is
        // deleted.
        FSubSelect = nullptr;
    }
}

void TDovTableItem::SetSubSelect(TDovQueryStatement *Value)
{
    if (!Value)
        return;
    SetIsSubSelect(true);
    FSubSelect->Assign(Value);
}

QString TDovTableItem::GetDisplayName() const
{
    QString result =
        FSubSelect ? QStringLiteral("Subquery: ") + FSubSelect->GetDescription() : FTableName;
    if (!FTableAlias.isEmpty())
        result += u' ' + FTableAlias;
    return result.isEmpty() ? ClassName() : result;
}

TDovTableItem *TDovTableItem::GetFromTable() const
{
    auto *self = const_cast<TDovTableItem *>(this);
    if (qobject_cast<const TDovFromTable *>(this))
        return self;
    // A FROM table creates its join list with itself as owner, so a join reaches it through the
    // collection. An item in no collection gets null.
    TPersistent *owner = Collection() ? Collection()->GetOwner() : nullptr;
    return qobject_cast<TDovFromTable *>(owner);
}

void TDovTableItem::MakeUniqueAlias(const QString &Base, QString &Alias) const
{
    QString base = Base.trimmed();
    if (base.isEmpty())
        base = FTableName;
    if (base.isEmpty())
        base = FSubSelect ? QStringLiteral("SubQuery") : QStringLiteral("Table");
    // Alias may be this item's own alias field: it is written only at the end.
    QString candidate = base;
    // Without a root statement there is nothing to compare with, and the base is taken as it is.
    if (TDovQueryStatement *root = GetRootStatement()) {
        for (int n = 1;; ++n) {
            const TDovTableItem *found = root->FindTableByAlias(candidate);
            if (!found || found == this)
                break;
            // The number follows the base, not the last candidate: with Orders and Orders1 taken
            // by other items, the result is Orders2.
            candidate = base + QString::number(n);
        }
    }
    Alias = candidate;
}

void TDovTableItem::CheckAlias(const QString &Alias) const
{
    TDovQueryStatement *root = GetRootStatement();
    if (!root)
        return;
    const TDovTableItem *found = root->FindTableByAlias(Alias);
    // Finding this item itself is no conflict, so an alias may change in letter case alone.
    if (found && found != this)
        throw EDovQueryError(Format(SDuplicateTableAlias, {Alias}));
}

void TDovTableItem::Assign(TPersistent *Source)
{
    auto *source = qobject_cast<TDovTableItem *>(Source);
    if (!source) {
        TDovQueryCollectionItem::Assign(Source);
        return;
    }
    // Written straight to the fields, so a copy keeps the source's alias without a uniqueness
    // check or a rename report.
    FTableName = source->FTableName;
    FTableAlias = source->FTableAlias;
    // Brings both items to the same kind first; after this FSubSelect is set exactly when the
    // source has one.
    SetIsSubSelect(source->GetIsSubSelect());
    if (FSubSelect)
        FSubSelect->Assign(source->FSubSelect);
}

// ---------------------------------------------------------------------------
// FROM tables and joins

TDovFromTable::TDovFromTable(TCollection *Collection)
    : TDovTableItem(Collection), FJoins(new TDovTableJoins(this))
{}

TDovFromTable::~TDovFromTable()
{
    // Runs before the base destructor, so the joins are gone before the columns of this table's
    // own alias are removed.
    delete FJoins;
}

void TDovFromTable::SetJoins(TDovTableJoins *Value)
{
    FJoins->Assign(Value);
}

bool TDovFromTable::IsJoinsStored() const
{
    return FJoins->Count() > 0;
}

void TDovFromTable::Assign(TPersistent *Source)
{
    TDovTableItem::Assign(Source);
    // A join as source passes the base copy but fails this cast, so only its table part is taken
    // and the present joins stay.
    if (auto *source = qobject_cast<TDovFromTable *>(Source))
        FJoins->Assign(source->FJoins);
}

TDovFromTables::TDovFromTables(TPersistent *AOwner)
    : TDovQueryItemsCollection(AOwner, &TDovFromTable::staticMetaObject)
{}

TDovTableJoin::TDovTableJoin(TCollection *Collection)
    : TDovTableItem(Collection), FOnExpressions(new TDovRootFilterExpressions(this))
{}

TDovTableJoin::~TDovTableJoin()
{
    delete FOnExpressions;
}

void TDovTableJoin::SetOnExpressions(TDovRootFilterExpressions *Value)
{
    FOnExpressions->Assign(Value);
}

void TDovTableJoin::Assign(TPersistent *Source)
{
    TDovTableItem::Assign(Source);
    if (auto *source = qobject_cast<TDovTableJoin *>(Source)) {
        FJoinType = source->FJoinType;
        FOnExpressions->Assign(source->FOnExpressions);
    }
}

TDovTableJoins::TDovTableJoins(TPersistent *AOwner)
    : TDovQueryItemsCollection(AOwner, &TDovTableJoin::staticMetaObject)
{}

void TDovTableJoin::DefineProperties(TFiler *Filer)
{
    TDovTableItem::DefineProperties(Filer);
    DefineGroupOperator(Filer, QStringLiteral("OnExpressions"), FOnExpressions);
}

#include "moc_querytables.cpp"
