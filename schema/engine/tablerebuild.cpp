// Alters that an engine cannot make in place: the objects are dropped and
// created again, tables are rebuilt with their rows copied over.
#include "schema/engine/scriptgenerator.h"

#include "rtl/text/sysutils.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/scriptnames.h"
#include "schema/engine/statementtemplate.h"
#include "schema/model/core/compareitem.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaroutines.h"
#include "schema/model/objects/customobject.h"
#include "schema/model/objects/domain.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/indexdefinition.h"
#include "schema/model/objects/relationship.h"
#include "schema/model/objects/tabledefinition.h"
#include "schema/model/objects/triggerdefinition.h"

#include <QHash>
#include <QScopeGuard>

#include <memory>

namespace {

// The field of Old that holds the data of Field: the one of the same name
// when the tables lie in schemas of different identity, else the one of the
// same item identifier.
TFieldDefinition *MatchingField(TFieldDefinition *Field, TTableDefinition *Old)
{
    TDatabaseSchema *mine = Field->GetSchema();
    TDatabaseSchema *theirs = Old->GetSchema();
    TFieldDefinitions *fields = Old->GetFieldDefs();
    if (!mine || !theirs || mine->GetSchemaGUID() != theirs->GetSchemaGUID())
        return qobject_cast<TFieldDefinition *>(fields->Find(Field->GetName()));
    for (int i = 0; i < fields->Count(); ++i) {
        TFieldDefinition *candidate = fields->GetItem(i);
        if (candidate->GetItemID() == Field->GetItemID())
            return candidate;
    }
    return nullptr;
}

// A field of Table with identity set; with InKey one of its primary key.
bool HasIdentityField(TTableDefinition *Table, bool InKey = false)
{
    TFieldDefinitions *fields = Table->GetFieldDefs();
    for (int i = 0; i < fields->Count(); ++i) {
        TFieldDefinition *field = fields->GetItem(i);
        if (field->GetIdentity() && (!InKey || field->GetIsPrimaryKey()))
            return true;
    }
    return false;
}

// A table of the columns of Old, under a name no table of Temporary has,
// that its rows are copied into while Old is made anew.
TTableDefinition *RowsCopy(TDatabaseSchema &Temporary, TTableDefinition *Old)
{
    TTableDefinition *copy = Temporary.GetTableDefs()->Add();
    copy->SetName(copy->GetUniqueName(QStringLiteral("temp_") + Old->GetName()));
    TFieldDefinitions *fields = Old->GetFieldDefs();
    for (int i = 0; i < fields->Count(); ++i) {
        TFieldDefinition *field = fields->GetItem(i);
        TFieldDefinition *target = copy->GetFieldDefs()->Add();
        target->SetName(field->GetName());
        target->SetDataType(field->GetDataType());
        target->SetSQLFieldType(field->GetSQLFieldType());
        target->SetSize(field->GetSize());
        target->SetPrecision(field->GetPrecision());
        target->SetScaleOmitted(field->GetScaleOmitted());
        target->SetDomain(field->GetDomain());
        // The engine's own options of the column, such as its character
        // set, so that every row fits the copy.
        target->SetProps(field->GetProps());
    }
    return copy;
}

} // namespace

QString TScriptGenerator::AlterWord(TCompareItem *Node, TTemplateWord Word)
{
    switch (Word) {
    case TTemplateWord::BeforeAlter:
        FFailedAlters.clear();
        break;
    case TTemplateWord::AlterFailed:
        if (!Node->Equal() && !FFailedAlters.contains(Node))
            FFailedAlters.append(Node);
        break;
    case TTemplateWord::AlterSucceed:
        if (!FFailedAlters.isEmpty())
            Node->SetEqual(true);
        break;
    default: { // after_alter
        if (FFailedAlters.isEmpty())
            break;
        auto *item = qobject_cast<TSchemaCollectionItem *>(Node->GetObject());
        const bool table = item && SameText(item->GetSchemaClassName(), QStringLiteral("table"));
        const QString text = table ? GetRebuildTableSQL(Node) : GetRecreateObjectSQL(Node);
        FFailedAlters.clear();
        Node->SetEqual(false);
        return text;
    }
    }
    return QString();
}

namespace {

// The dimensions of an array type as written ("[]" of "state[]"); empty for
// a type that is no array.
QString ArrayDimensions(const QString &SQLType)
{
    const qsizetype dimensions = SQLType.indexOf(u'[');
    return dimensions < 0 ? QString() : SQLType.sliced(dimensions);
}

// The type a column or domain is written with, without the dimensions of an
// array ("state[]" is of "state").
QString ElementType(const QString &SQLType)
{
    const qsizetype dimensions = SQLType.indexOf(u'[');
    return FoldedName(dimensions < 0 ? SQLType : SQLType.left(dimensions).trimmed());
}

// The column of Schema that Column of another version of it is, if any.
const TFieldDefinition *MatchingColumn(TDatabaseSchema *Schema, TFieldDefinition *Column,
                                       bool ByName)
{
    TSchemaCollectionItem *table =
        Schema ? Schema->GetTableDefs()->FindMatchingItem(Column->GetTableDef(), ByName) : nullptr;
    auto *found = qobject_cast<TTableDefinition *>(table);
    return found ? qobject_cast<TFieldDefinition *>(
                       found->GetFieldDefs()->FindMatchingItem(Column, ByName))
                 : nullptr;
}

} // namespace

QList<TFieldDefinition *> TScriptGenerator::TypeColumns(TDatabaseSchema *Schema,
                                                        const TSchemaCollectionItem *Type)
{
    QList<TFieldDefinition *> columns;
    const TTableDefinitions *tables = Schema && Type ? Schema->GetTableDefs() : nullptr;
    const QString name = Type ? FoldedName(Type->GetName()) : QString();
    const bool domain = qobject_cast<const TDomain *>(Type);
    for (int i = 0; tables && i < tables->Count(); ++i) {
        TTableDefinition *table = tables->GetItem(i);
        if (table->GetIsView())
            continue;
        const TFieldDefinitions *fields = table->GetFieldDefs();
        for (int f = 0; f < fields->Count(); ++f) {
            TFieldDefinition *field = fields->GetItem(f);
            if (domain
                    ? FoldedName(field->GetDomain()) == name
                    : field->GetDomain().isEmpty() && ElementType(field->GetSQLFieldType()) == name)
                columns.append(field);
        }
    }
    return columns;
}

QList<TDomain *> TScriptGenerator::TypeDomains(TDatabaseSchema *Schema,
                                               const TSchemaCollectionItem *Type)
{
    QList<TDomain *> domains;
    const TDomains *all = Schema && Type ? Schema->GetDomains() : nullptr;
    const QString name = Type ? FoldedName(Type->GetName()) : QString();
    for (int i = 0; all && i < all->Count(); ++i)
        if (ElementType(all->GetItem(i)->GetSQLFieldType()) == name)
            domains.append(all->GetItem(i));
    return domains;
}

QString TScriptGenerator::GetRemadeTypeSQL(TCompareItem *Node)
{
    auto *old = qobject_cast<TSchemaCollectionItem *>(Node->Source());
    auto *type = qobject_cast<TSchemaCollectionItem *>(Node->Dest());
    auto *oldDomain = qobject_cast<TDomain *>(old);
    if (!old || !type || (!oldDomain && !qobject_cast<TCustomObject *>(old)))
        return QString();
    const QString kind = old->GetSchemaClassName();
    const TEngineStatement *retype =
        FProfile.FindStatement(StatementName(kind, QStringLiteral("column.retype")));
    const QList<TFieldDefinition *> columns = TypeColumns(old->GetSchema(), old);
    const QList<TDomain *> domains = TypeDomains(old->GetSchema(), old);
    // An engine that cannot move a column to the new object in place moves
    // it with a rebuild of its table ("retyped" tables) and drops the old
    // object after that: here the old one only goes aside for the new one.
    const bool aside = FProfile.FindStatement(StatementName(kind, QStringLiteral("aside")));
    if (retype ? columns.isEmpty() && domains.isEmpty() : !aside)
        return QString();
    // The old object under a name of its schema that no object of its kind
    // has.
    TDatabaseSchema temporary;
    temporary.SetTargetDB(FProfile.GetEngineName());
    TSchemaCollectionItem *asideObject =
        oldDomain ? static_cast<TSchemaCollectionItem *>(temporary.GetDomains()->Add())
                  : temporary.GetCustomObjects()->Add();
    asideObject->Assign(old);
    asideObject->SetName(AsideName(old));
    TCompareSchemaItem rename(old, asideObject);
    QString result = (retype ? QString() : SetTablesAside(columns)) +
                     Expand(StatementName(kind, QStringLiteral("aside")), &rename) + CRLF +
                     GetCreateObjectSQL(type);
    if (!retype)
        return result;
    TDatabaseSchema *newSchema = type->GetSchema();
    const bool byName = !newSchema || !old->GetSchema() ||
                        newSchema->GetSchemaGUID() != old->GetSchema()->GetSchemaGUID();
    // Each column as it is in its table, of the new domain or type, with
    // its default (which the engine may not cast to the new type).
    QHash<TTableDefinition *, TTableDefinition *> tables;
    for (TFieldDefinition *column : columns) {
        TTableDefinition *&table = tables[column->GetTableDef()];
        if (!table) {
            table = temporary.GetTableDefs()->Add();
            table->SetName(column->GetTableDef()->GetName());
        }
        TFieldDefinition *moved = table->GetFieldDefs()->Add();
        moved->SetName(column->GetName());
        if (oldDomain) {
            moved->SetDomain(type->GetName());
        } else {
            moved->SetSQLFieldType(type->GetName() + ArrayDimensions(column->GetSQLFieldType()));
            // The default as the new schema has it: it names the type by
            // its new name.
            const TFieldDefinition *now = MatchingColumn(newSchema, column, byName);
            moved->SetDefaultExpression((now ? now : column)->GetDefaultExpression());
        }
        TCompareSchemaItem node(nullptr, moved);
        result += CRLF + Expand(retype, &node);
    }
    // The domains based on the old object are made anew on the new one,
    // with their columns; one that the update leaves out is made as it was.
    for (TDomain *domain : domains) {
        TSchemaCollectionItem *now =
            newSchema ? newSchema->GetDomains()->FindMatchingItem(domain, byName) : nullptr;
        TCompareSchemaItem node(domain, now ? now : domain);
        result += CRLF + GetRecreateObjectSQL(&node);
    }
    return result + CRLF + GetDropObjectSQL(asideObject);
}

bool TScriptGenerator::HoldsKeyColumn(const TSchemaCollectionItem *Type)
{
    TDatabaseSchema *schema = Type->GetSchema();
    const auto holds = [](const QString &Fields, const TFieldDefinition *Column) {
        const QStringList fields = SplitFieldList(Fields);
        return std::any_of(fields.cbegin(), fields.cend(), [&](const QString &Field) {
            return SameText(Field, Column->GetName());
        });
    };
    for (const TFieldDefinition *column : TypeColumns(schema, Type)) {
        const TIndexDefinitions *keys = column->GetTableDef()->GetIndexDefs();
        for (int i = 0; i < keys->Count(); ++i)
            if ((keys->GetItem(i)->GetPrimaryKey() || keys->GetItem(i)->GetUniqueConstraint()) &&
                holds(keys->GetItem(i)->GetFields(), column))
                return true;
        const TRelationships *relationships = schema->GetRelationships();
        for (int i = 0; i < relationships->Count(); ++i)
            if (relationships->GetItem(i)->GetTable(rsDetail) == column->GetTableDef() &&
                holds(relationships->GetItem(i)->GetDetailKeyFields(), column))
                return true;
    }
    return false;
}

QString TScriptGenerator::AsideName(const TSchemaCollectionItem *Old)
{
    QString schema, local;
    SplitSchemaName(Old->GetName(), schema, local);
    const QString name = Old->GetUniqueName(QStringLiteral("temp_") + local);
    return schema.isEmpty() ? name : schema + u'.' + name;
}

QString TScriptGenerator::GetRecreateObjectSQL(TCompareItem *Node)
{
    if (const QString retyped = GetRemadeTypeSQL(Node); !retyped.isEmpty())
        return retyped;
    return GetDropObjectSQL(qobject_cast<TSchemaCollectionItem *>(Node->Source())) + CRLF +
           GetCreateObjectSQL(qobject_cast<TSchemaCollectionItem *>(Node->Dest()));
}

QString TScriptGenerator::GetIdentitySQL(TTableDefinition *Table, bool On)
{
    if (!Table || !HasIdentityField(Table))
        return QString();
    TCompareSchemaItem node(Table, nullptr);
    return Expand(On ? SIdentityOn : SIdentityOff, &node);
}

QString TScriptGenerator::ProfileText(TCompareItem *Node, const QString &Name)
{
    const bool saved = Node->Equal();
    const QString text = Expand(Name, Node);
    Node->SetEqual(saved);
    return text;
}

QString TScriptGenerator::CopyHeader(TCompareItem *Node, const QString &HeaderName)
{
    QString text = ProfileText(Node, HeaderName);
    if (!text.endsWith(u'\n'))
        text += CRLF;
    return text;
}

// "identity.keep" for a rebuild whose old and new table are both numbered by
// an identity key: what the engine keeps of the old table's numbering before
// the old table goes, for the new one to take on after its rows are in.
QString TScriptGenerator::KeepIdentitySQL(TCompareItem *Node, TTableDefinition *Old,
                                          TTableDefinition *Table)
{
    if (!HasIdentityField(Old, true) || !HasIdentityField(Table, true))
        return QString();
    return ProfileText(Node, SIdentityKeep);
}

// Copies the rows of the table named SourceName into Target, by an explicit
// column list of the fields that Target shares with Old; computed columns
// take no values, and a column that Target makes NOT NULL takes its default
// in place of NULL. Empty when they share none.
QString TScriptGenerator::CopyRows(TCompareItem *Node, TTableDefinition *Target,
                                   TTableDefinition *Old, const QString &SourceName,
                                   const QString &HeaderName)
{
    QStringList sourceColumns;
    QStringList targetColumns;
    TFieldDefinitions *fields = Target->GetFieldDefs();
    for (int i = 0; i < fields->Count(); ++i) {
        TFieldDefinition *field = fields->GetItem(i);
        if (field->IsComputed())
            continue;
        if (TFieldDefinition *match = MatchingField(field, Old)) {
            // A column that becomes NOT NULL takes its default where it
            // held NULL, so that the copy keeps every row.
            const QString &fill = field->GetDefaultExpression();
            sourceColumns.append(field->GetRequired() && !match->GetRequired() && !fill.isEmpty()
                                     ? QStringLiteral("COALESCE(%1, %2)").arg(Quote(match->GetName()), fill)
                                     : Quote(match->GetName()));
            targetColumns.append(Quote(field->GetName()));
        }
    }
    if (sourceColumns.isEmpty())
        return QString();
    // The profile's words of the copy, such as one that undoes the whole
    // rebuild when a row does not fit.
    QString insert = ProfileText(Node, SCopyDataInsert).trimmed();
    if (insert.isEmpty())
        insert = QStringLiteral("INSERT INTO");
    return GetIdentitySQL(Target, true) + CopyHeader(Node, HeaderName) +
           Format(QStringLiteral("%s %s(\r\n  %s\r\n) SELECT\r\n  %s\r\nFROM %s"),
                  {insert, Quote(Target->GetName()), targetColumns.join(QStringLiteral(", ")),
                   sourceColumns.join(QStringLiteral(", ")), Quote(SourceName)}) +
           FProfile.GetStatementTerm() + GetIdentitySQL(Target, false);
}

QString TScriptGenerator::GetRebuildTableSQL(TCompareItem *Node)
{
    auto *old = qobject_cast<TTableDefinition *>(Node->Source());
    auto *table = qobject_cast<TTableDefinition *>(Node->Dest());
    if (!old || !table)
        return QString();
    // "rebuild.begin" and "rebuild.end" may make the rebuild one
    // transaction, which a copy that fails undoes, so no row is lost; a
    // rebuild within it (of the old table under its new name) is part of it.
    const bool outermost = FRebuildDepth++ == 0;
    const auto leave = qScopeGuard([this] { --FRebuildDepth; });
    // Rows that SetTablesAside copied out already.
    const bool setAside = FTablesAside.remove(old->GetName().toUpper());
    // The triggers that go before what they call and come back after it
    // ("dependant") are not made with the table: their nodes stay for that.
    QList<TCompareItem *> held;
    if (const QList<TCompareItem *> *children = Node->Items())
        for (TCompareItem *child : *children)
            if (qobject_cast<TTriggerDefinition *>(child->Source()) && child->Dest() &&
                FDependants.contains(child->Source())) {
                held.append(child);
                FHeldTriggers.insert(child->Dest());
            }
    const auto release = qScopeGuard([this] { FHeldTriggers.clear(); });
    // Triggers that the profile makes with the table itself wait until the
    // rows are back, so that none fires on a copied row; those it makes
    // after the table come there anyway.
    QList<TTriggerDefinition *> waiting;
    if (const TTriggerDefinitions *triggers = table->TriggersIfMade())
        for (int i = 0; i < triggers->Count(); ++i)
            if (TTriggerDefinition *trigger = triggers->GetItem(i);
                !FHeldTriggers.contains(trigger)) {
                waiting.append(trigger);
                FHeldTriggers.insert(trigger);
            }
    const auto madeWithoutTriggers = [this, table, &waiting] {
        FTriggersLeftOut.clear();
        QString text = ObjectScript(nullptr, table, TObjectParts::Main);
        for (TTriggerDefinition *trigger : std::as_const(waiting))
            FHeldTriggers.remove(trigger);
        return text;
    };
    const auto madeAfterRows = [this, table, &waiting] {
        QString text = ObjectScript(nullptr, table, TObjectParts::After);
        for (TTriggerDefinition *trigger : std::as_const(waiting))
            if (FTriggersLeftOut.contains(trigger))
                text += GetCreateObjectSQL(trigger);
        FTriggersLeftOut.clear();
        return text;
    };
    QString result = (outermost ? ProfileText(Node, SRebuildBegin) : QString()) +
                     (setAside ? QString() : KeepIdentitySQL(Node, old, table));
    {
        TDatabaseSchema temporary;
        temporary.SetTargetDB(FProfile.GetEngineName());
        if (SameText(old->GetName(), table->GetName())) {
            TTableDefinition *copy = RowsCopy(temporary, old);
            if (!setAside)
                result += SetRowsAside(Node, old, copy);
            result += CRLF + madeWithoutTriggers();
            const QString copyBack = CopyRows(Node, table, old, copy->GetName(), SCopyDataHeader);
            // The triggers come once the rows are back, so that none fires
            // on them.
            result += copyBack + madeAfterRows();
            // Without a copy back the rows stay in the temporary table.
            if (!copyBack.isEmpty())
                result += CRLF + DropOnceCopied(copy, table->GetName());
        } else {
            TTableDefinition *copy = temporary.GetTableDefs()->Add();
            copy->SetName(old->GetName());
            copy->GetFieldDefs()->Assign(old->GetFieldDefs());
            result += GetUpdateObjectSQL(old, copy);
            result += madeWithoutTriggers();
            const QString copied =
                CopyRows(Node, table, old, old->GetName(),
                         Node->ItemCount() > 0 ? SCopyDataHeader : SInsertDataHeader);
            result += copied + madeAfterRows();
            // Old holds the rows until they are all in the table of the new
            // name.
            result +=
                copied.isEmpty() ? GetDropObjectSQL(old) : DropOnceCopied(old, table->GetName());
        }
    }
    result += RecreateForeignKeys(table);
    if (outermost)
        result += ProfileText(Node, SRebuildEnd);
    if (held.isEmpty()) {
        Node->ClearItems();
    } else {
        QList<TCompareItem *> *children = Node->Items();
        for (TCompareItem *child : std::as_const(*children))
            if (!held.contains(child))
                delete child;
        *children = held;
    }
    return result;
}

QString TScriptGenerator::SetRowsAside(TCompareItem *Node, TTableDefinition *Old,
                                       TTableDefinition *Copy)
{
    return GetCreateObjectSQL(Copy) + CopyRows(Node, Copy, Old, Old->GetName(), SBackupDataHeader) +
           CRLF + DropOnceCopied(Old, Copy->GetName());
}

QString TScriptGenerator::DropOnceCopied(TTableDefinition *Table, const QString &Holder)
{
    if (!FProfile.FindStatement(STableAsideDrop))
        return GetDropObjectSQL(Table);
    // The holder stands bare in a schema of its own, so that the statement
    // sees Table's references go as the drop of Table alone does.
    TDatabaseSchema temporary;
    temporary.SetTargetDB(FProfile.GetEngineName());
    TTableDefinition *holder = temporary.GetTableDefs()->Add();
    holder->SetName(Holder);
    TCompareSchemaItem node(Table, holder);
    return ProfileText(&node, STableAsideDrop);
}

QString TScriptGenerator::SetTablesAside(const QList<TFieldDefinition *> &Columns)
{
    QString result;
    for (const TFieldDefinition *column : Columns) {
        TTableDefinition *old = column->GetTableDef();
        TCompareItem *node = FRetypedTables.value(old);
        auto *table = node ? qobject_cast<TTableDefinition *>(node->Dest()) : nullptr;
        const QString name = old->GetName().toUpper();
        if (!table || FTablesAside.contains(name) || !SameText(old->GetName(), table->GetName()))
            continue;
        TDatabaseSchema temporary;
        temporary.SetTargetDB(FProfile.GetEngineName());
        result += KeepIdentitySQL(node, old, table) + SetRowsAside(node, old, RowsCopy(temporary, old)) + CRLF;
        FTablesAside.insert(name);
    }
    return result;
}

QString TScriptGenerator::RecreateForeignKeys(TTableDefinition *Table)
{
    QString result;
    TDatabaseSchema *schema = Table->GetSchema();
    if (!schema)
        return result;
    TRelationships *relationships = schema->GetRelationships();
    for (int i = 0; i < relationships->Count(); ++i) {
        TRelationship *relationship = relationships->GetItem(i);
        if (!relationship->GetEnforceForeignKey() || relationship->GetTable(rsMaster) != Table)
            continue;
        TTableDefinition *detail = relationship->GetTable(rsDetail);
        // A table whose rows are set aside makes its own foreign keys again,
        // and a foreign key that goes first and comes back last (a column
        // of its key changes its type) is made then.
        TRelation *end = relationship->GetRelation(rsDetail);
        if ((detail && (FCreatedOrDroppedTables.contains(detail->GetName().toUpper()) ||
                        FTablesAside.contains(detail->GetName().toUpper()))) ||
            FDependants.contains(end))
            continue;
        TCompareSchemaItem node(nullptr, end);
        result += CRLF + Expand(SForeignKeyRecreate, &node);
    }
    return result;
}
