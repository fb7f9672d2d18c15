// The object commands of the document module: adding, naming, opening and
// deleting schema objects, diagram pages, link tables and relationships.
#include "app/document/document.h"

#include "app/common/objectkinds.h"
#include "app/options/options.h"

#include "diagram/document/diagram.h"
#include "diagram/document/diagrampage.h"
#include "rtl/objects/scopeexit.h"
#include "rtl/objects/stringlist.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "tools/sqleditor/editorinstall.h"
#include "ui/editors/editor.h"
#include "ui/editors/editorform.h"
#include "ui/editors/editorlist.h"
#include "ui/editors/editormessages.h"
#include "ui/props/properties.h"
#include "ui/props/propinfo.h"
#include "ui/props/propslist.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace {

// Type name that CopyFieldType hands to the engine profile to get the SQL type for key fields that
// must be plain integers.
const QString SIntegerType = QStringLiteral("ftInteger");

// The two relation ends of a relationship, detail end first.
QList<TRelation *> RelationEnds(const TRelationship *Relationship)
{
    // An end that GetRelation does not supply is left out, so the list can hold fewer than two
    // ends and its entries need no null check.
    QList<TRelation *> ends;
    for (const int side : {rsDetail, rsMaster})
        if (TRelation *end = Relationship->GetRelation(side))
            ends << end;
    return ends;
}

// The other routines of the name of Item when it is a routine.
QList<QPointer<TSchemaCollectionItem>> RoutineNamesakes(const TSchemaCollectionItem *Item)
{
    // The caller reads this list after the item has been deleted and editors have been notified. A
    // QPointer turns null if a routine is freed in the meantime, where a plain pointer would
    // dangle.
    QList<QPointer<TSchemaCollectionItem>> namesakes;
    const TSchemaItemsCollection *routines = Item->SchemaCollection();
    if (!qobject_cast<const TStoredProcDefinition *>(Item) || !routines)
        return namesakes;
    // FindAll looks up by name and so can return Item itself, which must stay out because it is
    // about to be freed.
    for (TSchemaCollectionItem *other : routines->FindAll(Item->GetName()))
        if (other != Item)
            namesakes << other;
    return namesakes;
}

} // namespace

// Completes an object that already sits in its collection: defaults, name and template first, then
// the notifications, so listeners see the finished object. With Edit set it is also remembered as
// new, which lets DiscardNewObject take it back until the first apply clears FNewObject.
void TdmSchema::AddNewObject(TSchemaCollectionItem *Item, bool Edit)
{
    // Pending edits are stored before the new object gets its name and the editors hear of it.
    FObjectEditors->SaveAll();
    InitNewObject(Item);
    FObjectEditors->Notify(Item, nkAdded, QString());
    if (const auto *relationship = qobject_cast<TRelationship *>(Item))
        for (const int side : {rsMaster, rsDetail})
            if (TRelation *end = relationship->GetRelation(side))
                FObjectEditors->Notify(end, nkAdded, QString());
    // The object is part of the document even when no editor can open it.
    SetModified();
    if (!Edit)
        return;
    // Set before an editor opens, so that code run by the opening can already recognise the object
    // through NewObjectOf. Without Edit this is not reached, and the object cannot be discarded as
    // new.
    FNewObject = Item;
    QObject *target = Item;
    // A plain table opens on its field list, while a view or another kind of object opens as
    // itself.
    if (auto *table = qobject_cast<TTableDefinition *>(Item); table && !table->GetIsView())
        target = table->GetFieldDefs();
    // An editor is opened here only if the broadcast returns false.
    if (!FObjectEditors->BroadcastChange(Item, nkAdded))
        EditObject(target, true);
}

// Edited may be a part of the new object: for a new table, its field list or one of its fields
// leads back to the table and matches too. Returns null for anything that does not belong to the
// pending object.
TSchemaCollectionItem *TdmSchema::NewObjectOf(QObject *Edited) const
{
    TSchemaCollectionItem *item = EditedSchemaObject(Edited);
    return item && item == FNewObject ? item : nullptr;
}

// Deletes the pending object without asking, closing its editors and refreshing the diagram.
// Returns false, with nothing changed, when Edited does not belong to the object last added for
// editing.
bool TdmSchema::DiscardNewObject(QObject *Edited)
{
    TSchemaCollectionItem *item = NewObjectOf(Edited);
    if (!item)
        return false;
    // Cleared before the deletion, so that handlers running during DeleteObject no longer find a
    // pending object.
    FNewObject = nullptr;
    return DeleteObject(item, false, true, true, true);
}

// Maps what an editor shows to the object that owns it: a table's collection or one of its items
// gives the table, another schema item gives itself, and the rest, null included, gives null.
// Table items are schema items as well, so their test has to come before the general cast, or a
// field would be returned instead of its table.
TSchemaCollectionItem *EditedSchemaObject(QObject *Edited)
{
    if (auto *part = qobject_cast<TTableDefItemsCollection *>(Edited))
        return part->GetTableDef();
    if (auto *item = qobject_cast<TTableCollectionItem *>(Edited))
        return item->GetTableDef();
    return qobject_cast<TSchemaCollectionItem *>(Edited);
}

// The order matters: property defaults go in first, the name follows, and the template is
// requested last, for an item that already has both. Routines, triggers and views keep their text
// in different places, hence one branch for each; other kinds get no template.
void TdmSchema::InitNewObject(TSchemaCollectionItem *Item)
{
    FPropertySets->ApplyDefaultsTo(Item, GetObjectKindName(Item));
    MakeDefaultName(Item, true);
    if (auto *proc = qobject_cast<TStoredProcDefinition *>(Item)) {
        // The present text goes in as the starting value, because GetObjectTemplate leaves it
        // untouched when the schema has no usable profile. Writing it back is then harmless.
        QString text = proc->GetDefinition()->Text();
        GetObjectTemplate(Item, text);
        proc->GetDefinition()->SetText(text);
    } else if (auto *trigger = qobject_cast<TTriggerDefinition *>(Item)) {
        QString text = trigger->GetDefinition();
        GetObjectTemplate(Item, text);
        trigger->SetDefinition(text);
    } else if (auto *view = qobject_cast<TTableDefinition *>(Item); view && view->GetIsView()) {
        QString text = view->GetDefinition()->Text();
        GetObjectTemplate(Item, text);
        view->GetDefinition()->SetText(text);
    }
}

// Builds a name from the template of the item's kind and makes it unique. With Apply false the
// name is just returned and the item keeps its own. A null item, or one whose kind has no property
// set, gives an empty string and is not renamed.
QString TdmSchema::MakeDefaultName(TSchemaCollectionItem *Item, bool Apply)
{
    if (!Item || !FPropertySets->FindByObjClass(GetObjectKindName(Item)))
        return QString();
    // Templates are looked up by schema class name, except that functions and procedures share one
    // class and so need separate keys.
    QString key = Item->GetSchemaClassName();
    if (const auto *proc = qobject_cast<TStoredProcDefinition *>(Item))
        key = proc->GetIsFunction() ? QStringLiteral("Function") : QStringLiteral("Procedure");
    // A relationship has no single table, so its detail side fills the table and field tags and
    // its master side fills the FK tags.
    QString tableName = Item->GetPropValue(QStringLiteral("TableName"));
    QString fieldName, fkTableName, fkFieldName;
    if (auto *relationship = qobject_cast<TRelationship *>(Item)) {
        tableName = relationship->GetDetailTableName();
        fieldName = relationship->GetDetailKeyFields();
        fkTableName = relationship->GetMasterTableName();
        fkFieldName = relationship->GetMasterKeyFields();
    } else if (auto *index = qobject_cast<TIndexDefinition *>(Item)) {
        fieldName = index->GetFields();
    }
    // Tags that ExpandNameTemplate does not know are read as properties of this object. For an
    // index or another table item that is the owning table, not the item itself.
    TSchemaCollectionItem *source = Item;
    if (auto *owned = qobject_cast<TTableCollectionItem *>(Item); owned && owned->GetTableDef())
        source = owned->GetTableDef();
    const QString name = Item->GetUniqueName(
        ExpandNameTemplate(key, tableName, fieldName, fkTableName, fkFieldName, source));
    if (Apply)
        Item->SetName(name);
    return name;
}

// Fills the naming template of Kind. A template of PK_<TABLE_NAME> with the table Orders gives
// PK_Orders. Without a template for Kind, the text of Kind itself becomes the base name. The
// result need not be unique, so callers pass it through GetUniqueName.
QString TdmSchema::ExpandNameTemplate(const QString &Kind, const QString &TableName,
                                      const QString &FieldName, const QString &FKTableName,
                                      const QString &FKFieldName, TSchemaCollectionItem *Item)
{
    const TDovPropInfo *definition = FNamingProps->FindProp(Kind);
    if (!definition)
        return Kind;
    // The lambda reads the four values from these members, so they have to be set before
    // ExpandMacros runs. They keep the values of the latest call afterwards.
    NameTableName = TableName;
    NameFieldName = FieldName;
    NameFKTableName = FKTableName;
    NameFKFieldName = FKFieldName;
    const auto value = [this, Item](const QString &Tag, void *) -> QString {
        const QString tag = Tag.toUpper();
        // This tag is put back as it was, so it survives the expansion and reaches GetUniqueName
        // in the callers.
        if (tag == QLatin1String("N"))
            return QStringLiteral("<N>");
        if (tag == QLatin1String("TABLE_NAME"))
            return NameTableName;
        if (tag == QLatin1String("FIELD_NAME"))
            return NameFieldName;
        if (tag == QLatin1String("FK_TABLE_NAME"))
            return NameFKTableName;
        if (tag == QLatin1String("FK_FIELD_NAME"))
            return NameFKFieldName;
        // The tag goes on in its original letter case, unlike the upper-case copy used for the
        // comparisons above. Without an item an unknown tag disappears from the name.
        return Item ? Item->GetPropValue(Tag) : QString();
    };
    return ExpandMacros(definition->GetDefaultValue(), QStringLiteral("<"), QStringLiteral(">"),
                        value, nullptr);
}

// Opens an editor and records it in the history. An object that IsValidSchemaObject refuses raises
// EEditorError, while a null result means that no editor was opened and the history is unchanged.
TDovEditor *TdmSchema::EditObject(QObject *Obj, bool Activate, const TDovEditorFormClass *FormClass)
{
    if (!IsValidSchemaObject(Obj))
        throw EEditorError(SInvalidEditedObject);
    TDovEditor *editor = FObjectEditors->OpenEditor(Obj, Activate, FormClass);
    if (!editor)
        return nullptr;
    // The kind tells ResolveHistoryEntry how to find the object again: 0 is a schema item by its
    // ID, 1 a table's collection by the ID of the table, 2 the schema itself and 3 anything else,
    // by pointer alone. Both methods must agree on these numbers.
    int kind = 3;
    int id = 0;
    if (auto *item = qobject_cast<TSchemaCollectionItem *>(Obj)) {
        kind = 0;
        id = item->GetItemID();
    } else if (auto *part = qobject_cast<TTableDefItemsCollection *>(Obj);
               part && part->GetTableDef()) {
        kind = 1;
        id = part->GetTableDef()->GetItemID();
    } else if (Obj == FSchema) {
        kind = 2;
    }
    // The class of the form really in use is recorded; the requested class stands in only when the
    // editor has no form.
    const TDovEditorForm *form = editor->GetForm();
    FObjectEditors->AddHistory(editor->GetCaption(), Obj, id, kind,
                               form ? form->GetFormClass() : FormClass);
    return editor;
}

// Opens Table on the same aspect the active editor shows. If that editor is on the indexes of one
// table, this one opens on its indexes; if it is on a table as a whole, so is this one. With no
// matching collection, a plain table falls back to its fields and a view to itself.
void TdmSchema::EditTable(TTableDefinition *Table)
{
    const TDovEditor *active = FObjectEditors->GetActiveEditor();
    QObject *current = active ? active->GetObj() : nullptr;
    QObject *target = Table;
    if (!qobject_cast<TTableDefinition *>(current)) {
        QObject *collection = current ? GetTableCollectionOfKind(current, Table) : nullptr;
        // A view does not have every kind of part in every engine. Dropping the collection here
        // makes the view open as itself; without a profile the collection is kept.
        if (collection && Table->GetIsView())
            if (const TEngineProfilePtr profile = FindEngineProfile(FSchema->GetTargetDB());
                profile && !profile->IsViewItemSupported(collection->metaObject()))
                collection = nullptr;
        if (collection)
            target = collection;
        else if (!Table->GetIsView())
            target = Table->GetFieldDefs();
    }
    EditObject(target, true);
}

void TdmSchema::RemoveDeadHistory()
{
    // Counting down keeps the indexes still to be visited valid when an entry is removed.
    for (int i = FObjectEditors->GetHistory()->Count() - 1; i >= 0; --i)
        if (!ResolveHistoryEntry(FObjectEditors->GetHistoryItem(i)))
            FObjectEditors->DeleteHistory(i);
}

// Returns the object an entry stands for, or null when it is gone or no longer valid.
// RemoveDeadHistory relies on the null to drop the entry.
QObject *TdmSchema::ResolveHistoryEntry(const THistoryItem *Entry) const
{
    QObject *obj = nullptr;
    switch (Entry->Kind) {
    case 0:
        // Looked up afresh by ID, so the entry does not depend on its stored pointer.
        obj = FSchema->FindItemByID(Entry->ItemId);
        break;
    case 1:
        // A collection has no ID of its own in the entry. The ID proves that its table still
        // exists, and only then is the stored pointer used.
        obj = qobject_cast<TTableDefinition *>(FSchema->FindItemByID(Entry->ItemId))
                  ? Entry->Obj.data()
                  : nullptr;
        break;
    case 2:
        obj = FSchema;
        break;
    default:
        obj = Entry->Obj.data();
    }
    return IsValidSchemaObject(obj) ? obj : nullptr;
}

// Returns true when the object is gone or there was none, and false when the user cancels or Obj
// is of a kind not handled here. CloseEditors, Notify and UpdateDiagram apply to schema items,
// letting a caller leave out steps it does not want. Obj must not be used after a true result.
bool TdmSchema::DeleteObject(QObject *Obj, bool Confirm, bool CloseEditors, bool Notify,
                             bool UpdateDiagram)
{
    if (!Obj)
        return true;
    if (auto *item = qobject_cast<TSchemaCollectionItem *>(Obj)) {
        const bool onDiagram = IsDiagramObjectClass(item->metaObject());
        if (Confirm && Ask(QMessageBox::Question,
                           (onDiagram ? SDeleteDiagramObject : SDeleteObject)
                               .arg(item->GetSchemaClassName(), item->GetDisplayLabel()),
                           QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
            return false;
        if (CloseEditors)
            FObjectEditors->BroadcastChange(item, nkDeleted);
        // One end cannot go alone: from here on the whole relationship is the item to delete, and
        // its editors are told as well.
        if (auto *end = qobject_cast<TRelation *>(item)) {
            item = end->GetRelationship();
            if (CloseEditors)
                FObjectEditors->BroadcastChange(item, nkDeleted);
        }
        // Both facts are gathered now because they need the living item, while their use comes
        // after the delete.
        const bool highlighted = IsHighlightedObjectClass(item);
        const QList<QPointer<TSchemaCollectionItem>> namesakes = RoutineNamesakes(item);
        {
            // The diagram's shapes let go of what goes (a table's
            // relationships too) while it goes, and the shape of what went
            // goes with it.
            if (onDiagram)
                FDiagram->BeginUpdate();
            // Ends the update when the inner block is left, also by an exception. The block closes
            // before the Refresh further down, so that call runs outside the update.
            const TScopeExit relink([this, onDiagram] {
                if (onDiagram)
                    FDiagram->EndUpdate();
            });
            if (auto *table = qobject_cast<TTableDefinition *>(item)) {
                TRelationships *relationships = FSchema->GetRelationships();
                const int before = relationships->Count();
                // Collected in a list of its own because deleting relationships may alter the
                // table's relations during the walk. The contains test matters for a table related
                // to itself: both ends name the same relationship, which qDeleteAll would
                // otherwise free twice.
                QList<TRelationship *> linked;
                for (TCollectionItem *end : table->GetRelations()->ItemList())
                    if (TRelationship *relationship =
                            static_cast<TRelation *>(end)->GetRelationship();
                        !linked.contains(relationship))
                        linked << relationship;
                // The windows that show these relationships and their ends (the
                // other table's too) drop them before they are freed.
                if (Notify)
                    for (TRelationship *relationship : linked) {
                        FObjectEditors->Notify(relationship, nkDeleted, QString());
                        for (TRelation *end : RelationEnds(relationship))
                            FObjectEditors->Notify(end, nkDeleted, QString());
                    }
                qDeleteAll(linked);
                // Editors on the relationship list are refreshed only if its count really dropped,
                // so a table without relationships causes no extra update.
                if (relationships->Count() != before)
                    FObjectEditors->BroadcastChange(relationships, nkRefresh);
            }
            // The item and its ends are announced while they still exist, since listeners receive
            // the pointers themselves.
            if (Notify) {
                FObjectEditors->Notify(item, nkDeleted, QString());
                if (const auto *relationship = qobject_cast<TRelationship *>(item))
                    for (TRelation *end : RelationEnds(relationship))
                        FObjectEditors->Notify(end, nkDeleted, QString());
            }
            delete item;
        }
        // A routine left alone with its name is shown by its name again, no
        // longer with its parameters (TStoredProcDefinition::GetDisplayName).
        if (Notify)
            for (const QPointer<TSchemaCollectionItem> &other : namesakes)
                if (other)
                    FObjectEditors->Notify(other, nkChanged, QStringLiteral("Name"));
        if (UpdateDiagram && onDiagram)
            FDiagram->Refresh();
        if (highlighted)
            UpdateHighlighterNames();
        // Has to follow the delete: entries are dropped because their object can no longer be
        // found, and until then it still could.
        RemoveDeadHistory();
        SetModified();
        return true;
    }
    if (auto *page = qobject_cast<TDiagramPage *>(Obj)) {
        if (Ask(QMessageBox::Question, SDeleteDiagramPage.arg(page->GetPageName()),
                QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
            return false;
        FDocumentEditors->BroadcastChange(page, nkDeleted);
        // The shapes leave with their page: their open editors close.
        for (int i = 0; i < page->GetObjectCount(); ++i)
            FObjectEditors->BroadcastChange(page->GetObject(i), nkDeleted);
        // Listeners get the page pointer, so this comes before DeletePage.
        FDocumentEditors->Notify(page, nkDeleted, QString());
        FDiagram->DeletePage(page);
        SetModified();
        return true;
    }
    return false;
}

// Marks the document modified and redraws as little as the change allows: a table or relationship
// refreshes the whole diagram, while a field, index or other table part updates just its own
// table. Other objects leave the diagram alone. Without a diagram nothing happens, not even the
// modified mark.
void TdmSchema::ObjectChanged(QObject *Obj)
{
    if (!Obj || !FDiagram)
        return;
    SetModified();
    TTableDefinition *table = nullptr;
    if (auto *owned = qobject_cast<TTableCollectionItem *>(Obj))
        table = owned->GetTableDef();
    else if (auto *part = qobject_cast<TTableDefItemsCollection *>(Obj))
        table = part->GetTableDef();
    if (qobject_cast<TRelationship *>(Obj) || qobject_cast<TTableDefinition *>(Obj))
        FDiagram->Refresh();
    else if (table)
        FDiagram->SchemaItemChanged(table);
    if (IsHighlightedObjectClass(Obj))
        UpdateHighlighterNames();
}

void TdmSchema::ShowObjectAssistant(const QString &Name)
{
    if (Name.isEmpty())
        return;
    // The focus is noted because handling the notification may move it. The QPointer covers the
    // case that the widget is destroyed meanwhile.
    const QPointer<QWidget> focused = QApplication::focusWidget();
    const QList<TSchemaItemsCollection *> lookIn = {
        FSchema->GetTableDefs(), FSchema->GetStoredProcs(), FSchema->GetDomains(),
        FSchema->GetSequences(), FSchema->GetRelationships()};
    // The first match wins, so with a table and a sequence of the same name the table is shown.
    for (const TSchemaItemsCollection *collection : lookIn)
        if (TSchemaCollectionItem *item = collection->Find(Name)) {
            FObjectEditors->Notify(item, nkAssist, QString());
            break;
        }
    if (focused && QApplication::focusWidget() != focused)
        focused->setFocus();
}

void TdmSchema::RefreshSchemaEditors()
{
    FObjectEditors->Notify(FSchema, nkRefresh, QString());
}

// Null when no document editor is active or when the active one shows something other than a page.
TDiagramPage *TdmSchema::GetActiveDiagramPage() const
{
    const TDovEditor *editor = FDocumentEditors->GetActiveEditor();
    return editor ? qobject_cast<TDiagramPage *>(editor->GetObj()) : nullptr;
}

void TdmSchema::UpdateHighlighterNames()
{
    SetEditorSchemaNames(nullptr, *FSchema);
}

// Adds a page set up from the stored options. An empty PageName gives the standard name, numbered
// from the second page on: with one page present the new one ends in 2.
TDiagramPage *TdmSchema::CreateDiagramPage(const QString &PageName)
{
    QString name = PageName;
    if (name.isEmpty())
        name = FDiagram->PageCount() == 0
                   ? SDiagramPageName
                   : SDiagramPageName + QString::number(FDiagram->PageCount() + 1);
    const TDesignerOptions *options = AppOptions();
    TDiagramPage *page = nullptr;
    {
        // Groups the many setter calls into one diagram update, which the scope exit ends before
        // the editors hear of the page.
        FDiagram->BeginUpdate();
        const TScopeExit endUpdate([this] { FDiagram->EndUpdate(); });
        page = FDiagram->AddPage(name);
        page->SetPaperFormat(TDiagramPage::TPaperFormat(options->FPagePaperFormat));
        page->SetOrientation(TDiagramPage::TPrinterOrientation(options->FPageOrientation));
        // The size follows the orientation: a portrait page is taller than
        // wide (also when the stored options have the sides the other way).
        const int shorter = std::min(options->FPageWidth, options->FPageHeight);
        // With stored sides of 297 and 210, portrait gives a width of 210 and a height of 297, and
        // landscape the reverse.
        const int longer = std::max(options->FPageWidth, options->FPageHeight);
        const bool landscape = options->FPageOrientation == TDiagramPage::poLandscape;
        page->SetWidth(landscape ? longer : shorter);
        page->SetHeight(landscape ? shorter : longer);
        page->SetBorderLeft(options->FPageBorderLeft);
        page->SetBorderTop(options->FPageBorderTop);
        page->SetBorderRight(options->FPageBorderRight);
        page->SetBorderBottom(options->FPageBorderBottom);
        page->SetFieldText(TDiagramPage::TFieldText(options->FFieldText));
        page->SetIndexText(TDiagramPage::TIndexText(options->FIndexText));
        page->SetRelationText(TDiagramPage::TRelationText(options->FRelationText));
        page->SetTriggerText(TDiagramPage::TTriggerText(options->FTriggerText));
        page->SetRelationStyle(TDiagramPage::TDrawRelStyle(options->FRelationStyle));
        page->SetTextInRelation(TDiagramPage::TRelationText(options->FTextInRelation));
        page->SetColor(TColor(options->FPageColor));
    }
    FDocumentEditors->Notify(page, nkAdded, QString());
    return page;
}

// Makes Target able to hold values of Source, as a foreign key field must. A null Source asks for
// a plain integer field. An auto-increment source also becomes a plain integer, because the
// referring field takes its values from the master instead of generating them. Without a profile
// this throws before Target is touched.
void TdmSchema::CopyFieldType(TFieldDefinition *Source, TFieldDefinition *Target)
{
    const TEngineProfilePtr profile = RequireProfile();
    const QString integerType = profile->FieldTypeToSQLType(SIntegerType);
    if (!Source || Source->GetDataType() == DbTypes::ftAutoInc) {
        Target->SetSQLFieldType(integerType);
        Target->SetDataType(DbTypes::ftInteger);
    } else {
        Target->SetSQLFieldType(Source->GetSQLFieldType());
        Target->SetDataType(Source->GetDataType());
    }
    if (!Source)
        return;
    Target->SetSize(Source->GetSize());
    Target->SetPrecision(Source->GetPrecision());
    Target->GetProps()->Assign(Source->GetProps());
}

// Returns the existing primary index, or adds an integer field and a primary index on it. Table
// must not be null.
TIndexDefinition *TdmSchema::GetOrCreatePrimaryKey(TTableDefinition *Table)
{
    if (TIndexDefinition *index = Table->FindPrimaryIndex())
        return index;
    // CopyFieldType needs the profile as well, but by then the field has been added. Asking here
    // makes a missing profile throw while the table is still unchanged.
    RequireProfile();
    TFieldDefinition *field = Table->GetFieldDefs()->Add();
    field->SetName(field->GetUniqueName(ExpandNameTemplate(
        QStringLiteral("Field"), Table->GetName(), QString(), QString(), QString(), Table)));
    CopyFieldType(nullptr, field);
    field->SetRequired(true);
    TIndexDefinition *index = Table->GetIndexDefs()->Add();
    // Unique, as the fields page's Primary Key and every catalog make it.
    index->SetPrimaryKey(true);
    index->SetUnique(true);
    // Named after the field has its final name, as the template may contain it.
    index->SetName(
        index->GetUniqueName(ExpandNameTemplate(QStringLiteral("PrimaryKey"), Table->GetName(),
                                                field->GetName(), QString(), QString(), Table)));
    index->SetFields(field->GetName());
    return index;
}

// Links Detail to Master and adds to Detail one new field for each primary key field of Master.
// With the key Id in Customers the new field is based on Id, or on CustomersId with
// PrefixFieldNames. Existing fields of Detail are not reused; GetUniqueName settles a clash.
TRelationship *TdmSchema::AddRelationship(TTableDefinition *Master, TTableDefinition *Detail,
                                          bool CreatePrimaryKey, bool PrefixFieldNames)
{
    TIndexDefinition *primary = Master->FindPrimaryIndex();
    if (!primary && CreatePrimaryKey)
        primary = GetOrCreatePrimaryKey(Master);
    TRelationship *relationship =
        FSchema->GetRelationships()->AddRelationship(Detail->GetName(), Master->GetName());
    InitNewObject(relationship);
    if (primary) {
        relationship->SetMasterKeyFields(primary->GetFields());
        QStringList detailFields;
        for (const QString &name :
             primary->GetFields().split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            // A key column without a matching field is skipped, so nothing is added to Detail for
            // it.
            TSchemaCollectionItem *masterField = Master->GetFieldDefs()->Find(name.trimmed());
            if (!masterField)
                continue;
            TFieldDefinition *field = Detail->GetFieldDefs()->Add();
            const QString base = PrefixFieldNames ? Master->GetName() + masterField->GetName()
                                                  : masterField->GetName();
            field->SetName(field->GetUniqueName(base));
            CopyFieldType(static_cast<TFieldDefinition *>(masterField), field);
            detailFields << field->GetName();
        }
        relationship->SetDetailKeyFields(detailFields.join(QLatin1Char(';')));
    } else {
        // Without a master key there are no columns to join, so the relationship stays in the
        // schema but is not enforced.
        relationship->SetEnforceForeignKey(false);
    }
    // Comes after the key fields are set, so the ends are brought up to date with them before
    // editors are notified.
    relationship->UpdateRelations();
    FObjectEditors->Notify(relationship, nkAdded, QString());
    return relationship;
}

// Builds a table between two others, each related to it as master. Missing tables or the same
// table twice give false and leave NewTable as it was.
bool TdmSchema::CreateLinkTable(TTableDefinition *Table1, TTableDefinition *Table2,
                                TTableDefinition *&NewTable)
{
    if (!Table1 || !Table2 || Table1 == Table2)
        return false;
    TTableDefinition *table = FSchema->GetTableDefs()->Add();
    InitNewObject(table);
    table->SetName(table->GetUniqueName(Table1->GetName() + QLatin1Char('_') + Table2->GetName()));
    const QString keys1 = Table1->GetPrimaryKeyFields();
    const QString keys2 = Table2->GetPrimaryKeyFields();
    // Prefixes are used when the plain names would be ambiguous: if both keys are Id, Orders and
    // Products give OrdersId and ProductsId. A composite key on either side has the same effect,
    // and so do two tables without keys, since two empty strings compare equal.
    const bool prefix = keys1.compare(keys2, Qt::CaseInsensitive) == 0 ||
                        keys1.contains(QLatin1Char(';')) || keys2.contains(QLatin1Char(';'));
    AddRelationship(Table1, table, true, prefix);
    AddRelationship(Table2, table, true, prefix);
    FObjectEditors->Notify(table, nkAdded, QString());
    // Both tables may have gained a key field and a primary index just now, besides their new
    // relationship.
    FObjectEditors->Notify(Table1, nkRefresh, QString());
    FObjectEditors->Notify(Table2, nkRefresh, QString());
    SetModified();
    NewTable = table;
    return true;
}

// Text is in and out: it is replaced by the engine's template, or left as it is when the profile
// check fails.
void TdmSchema::GetObjectTemplate(TSchemaCollectionItem *Item, QString &Text)
{
    if (!CheckSchemaProfile())
        return;
    Text = GetEngineProfile(FSchema->GetTargetDB())
               ->GetObjectTemplateSQL(Item, FSchema->GetEncloseIdentifiersInQuotes());
}
