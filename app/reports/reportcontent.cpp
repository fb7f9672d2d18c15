/*
 * Supplies the template engine with the collections its sections repeat over and the values its
 * names stand for. Attach hooks GetCollection and GetValue into the report; the engine then calls
 * them while it generates. Names that start with "=" run as script with this object as the
 * script's global object, and that is how the diagram page functions registered here find the
 * report folder and mark their result as markup. The lists handed to the engine are members that
 * are refilled for each section, and BeginRun has to drop the relationship index before a new run.
 */
#include "app/reports/reportcontent.h"

#include "app/common/enumitems.h"
#include "diagram/document/diagram.h"
#include "diagram/document/diagrampage.h"
#include "diagram/images/imageexport.h"
#include "rtl/data/variant.h"
#include "rtl/objects/stringlist.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/enumeration.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/relationcardinality.h"
#include "schema/model/objects/relationship.h"
#include "schema/model/objects/storedproc.h"
#include "schema/model/objects/tabledefinition.h"
#include "schema/model/objects/triggerdefinition.h"
#include "schema/model/objects/viewdefinition.h"
#include "script/engine/introspector.h"
#include "script/engine/script.h"
#include "script/engine/scriptcode.h"
#include "script/engine/scripterrors.h"
#include "script/packages/arguments.h"
#include "script/packages/objectlist.h"
#include "script/reports/schemareport.h"

#include <QScopeGuard>

namespace {

bool Is(const QString &Name, const char *Text)
{
    return Name.compare(QLatin1String(Text), Qt::CaseInsensitive) == 0;
}

TDiagramPage *PageOf(QObject *Instance)
{
    // The cast gives null for a null object as well as for another class; both raise a script
    // error, so the callers use the result without a check.
    auto *page = qobject_cast<TDiagramPage *>(Instance);
    if (!page)
        RaiseScriptError(SNotAnObject);
    return page;
}

// The report being generated: the script's global object during a run.
TReportContent *RunningReport(TDovScript *Script)
{
    // ExpressionValue makes the content the global object only while it evaluates, so the image
    // functions raise an error when a script calls them at other times.
    auto *content = qobject_cast<TReportContent *>(Script->GlobalObject.data());
    if (!content)
        RaiseScriptError(QStringLiteral("Diagram page images are made only while documentation "
                                        "is generated"));
    return content;
}

// The report folder's path of an image name: the name is kept to one file.
QString ImagePath(TDovScript *Script, const QString &FileName)
{
    return RunningReport(Script)->ReportDir + SafeImageName(FileName);
}

void PageMap(TDovScript *Script, quint8, QObject *Instance, int Count)
{
    // The map needs no report folder, so it is also produced when the global object is something
    // else; only the markup flag is then left out.
    Script->Result = TVariant(ProduceReportPageMap(PageOf(Instance), StrArg(Script, Count, 1)));
    if (auto *content = qobject_cast<TReportContent *>(Script->GlobalObject.data()))
        content->MarkupResult = true;
}

void PageImageFile(TDovScript *Script, quint8, QObject *Instance, int Count)
{
    const QString name = StrArg(Script, Count, 1);
    ExportToPNG(PageOf(Instance), ImagePath(Script, name));
    // The script gets the cleaned name, the same one the file was written under, so that a link
    // built from the result finds the image.
    Script->Result = TVariant(SafeImageName(name));
}

void PageImageFileResize(TDovScript *Script, quint8, QObject *Instance, int Count)
{
    const QString name = StrArg(Script, Count, 1);
    // The second argument is the width and the third the height.
    ExportToPNGScale(PageOf(Instance), ImagePath(Script, name),
                     QSize(IntArg(Script, Count, 2), IntArg(Script, Count, 3)));
    Script->Result = TVariant(SafeImageName(name));
}

void PageIndex(TDovScript *Script, quint8, QObject *Instance, int)
{
    Script->Result = TVariant(PageOf(Instance)->GetPageIndex());
}

} // namespace

QString SafeImageName(const QString &FileName)
{
    QString name = FileName;
    // Separators become underscores first, then each remaining pair of dots: "../a.png" turns into
    // ".._a.png" and then "__a.png". Different names can end up equal, as "a/b.png" and "a_b.png"
    // do.
    name.replace(u'/', u'_').replace(u'\\', u'_');
    while (name.contains(QLatin1String("..")))
        name.replace(QLatin1String(".."), QLatin1String("_"));
    return name.isEmpty() ? QStringLiteral("_") : name;
}

TReportContent::TReportContent(TDatabaseSchema *Schema, TDiagram *Diagram, TDovScript *Script,
                               QObject *Parent)
    : QObject(Parent), Schema(Schema), Diagram(Diagram), Script(Script), FItemList(new TList(this)),
      FRelationList(new TList(this)), FEnumItems(CreateEnumItemCollection())
{
    // The collection is created without this object as its parent, so it is adopted here and
    // destroyed along with the content.
    FEnumItems->setParent(this);
    RegisterPageMembers();
}

TReportContent::~TReportContent() = default;

void TReportContent::RegisterPageMembers()
{
    // The static initializer runs once per process, however many contents are constructed, so the
    // members are not added twice to the class. The number after each handler matches the
    // arguments that handler reads.
    static const bool registered = [] {
        TDovCustomIntrospector *page =
            TDovCustomIntrospector::Create(&TDiagramPage::staticMetaObject);
        page->AddMethod(QStringLiteral("DiagramPageMap"), PageMap, 1);
        page->AddMethod(QStringLiteral("ImageFileResize"), PageImageFileResize, 3);
        page->AddMethod(QStringLiteral("ImageFile"), PageImageFile, 1);
        page->AddMethod(QStringLiteral("PageIndex"), PageIndex, 0);
        page->Guard({QStringLiteral("ImageFileResize"), QStringLiteral("ImageFile")});
        return true;
    }();
    Q_UNUSED(registered);
}

void TReportContent::Attach(TDovSchemaReport *Report)
{
    FReport = Report;
    // Both handlers capture this object, so the report must not generate after the content is
    // gone.
    Report->OnGetCollection = [this](TDovSection &Section, int &Count) {
        return GetCollection(Section, Count);
    };
    Report->OnGetValue = [this](QObject *Object, const QString &Name, QString &Value,
                                bool &Markup) { return GetValue(Object, Name, Value, Markup); };
}

void TReportContent::BeginRun()
{
    // The index is keyed by plain object pointers, and entries kept from an earlier run could
    // refer to objects deleted since. Clearing the flag as well makes the next lookup build it
    // again.
    FRelationships[rsDetail].clear();
    FRelationships[rsMaster].clear();
    FRelationshipsKnown = false;
}

const QList<QObject *> &TReportContent::TableRelationships(QObject *Table, int Side)
{
    // One pass over the schema fills both sides for all tables, which spares a full scan for every
    // table section. A relationship from a table to itself is listed on both sides.
    if (!FRelationshipsKnown) {
        for (TCollectionItem *entry : Schema->GetRelationships()->ItemList()) {
            auto *relationship = static_cast<TRelationship *>(entry);
            // Logical relationships are left out of both sides, so neither "Relations" nor
            // "MasterRelations" shows them.
            if (relationship->GetDetailCardinality() == dcLogical)
                continue;
            for (int side : {rsDetail, rsMaster})
                if (TTableDefinition *table = relationship->GetTable(side))
                    FRelationships[side][table].append(relationship);
        }
        FRelationshipsKnown = true;
    }
    // The function returns a reference, so a table without relationships needs an empty list that
    // outlives the call.
    static const QList<QObject *> none;
    const auto found = FRelationships[Side].constFind(Table);
    return found == FRelationships[Side].cend() ? none : *found;
}

QObject *TReportContent::InnermostObject() const
{
    return FReport ? FReport->InnermostObject() : nullptr;
}

bool TReportContent::Excluded(const QObject *Collection) const
{
    if (!Collection)
        return false;
    // A subclass of a left-out class counts as left out too.
    return std::any_of(
        ExcludedClasses.begin(), ExcludedClasses.end(),
        [&](const QMetaObject *Class) { return Collection->metaObject()->inherits(Class); });
}

bool TReportContent::GetCollection(TDovSection &Section, int &Count)
{
    const QString &name = Section.Name;
    // The diagram is put in first so that the exclusion test below can recognise its class; the
    // list of pages replaces it further down.
    if (Is(name, "Diagrams"))
        Section.Collection = Diagram;
    if (Excluded(Section.Collection)) {
        Section.Collection = nullptr;
        Count = 0;
        return false;
    }
    QObject *inner = InnermostObject();
    if (Is(name, "Props")) {
        // Properties belong to the object the engine is currently inside, so the section is
        // refused when that is not a schema item or when details are switched off.
        auto *item = qobject_cast<TSchemaCollectionItem *>(inner);
        if (!ShowDetailProps || !item) {
            Section.Collection = nullptr;
            Count = 0;
            return false;
        }
        FPropItems.Clear();
        TStringList names;
        item->GetPropNames(&names);
        for (int i = 0; i < names.Count(); ++i) {
            const QString value = item->GetPropValue(names[i]);
            // Properties without a value get no row.
            if (value.isEmpty())
                continue;
            auto *pair = static_cast<TDovParamCollectionItem *>(FPropItems.Add());
            pair->FName = names[i];
            pair->FValue = value;
        }
        Section.Collection = &FPropItems;
    } else if (Is(name, "TableDefs") || Is(name, "ViewDefs")) {
        const bool views = Is(name, "ViewDefs");
        // "TableDefs", "ViewDefs" and "Diagrams" share FItemList, so filling it for one of them
        // discards the entries of the one before.
        FItemList->SetCount(0);
        for (TCollectionItem *entry : Schema->GetTableDefs()->ItemList()) {
            auto *table = static_cast<TTableDefinition *>(entry);
            // Tables and views live in one schema collection and are told apart by GetIsView.
            // Objects that produce no SQL are dropped only when HideNoProduceSQL is set.
            if (table->GetIsView() == views && (!HideNoProduceSQL || table->GetProduceSQL()))
                FItemList->Add(table);
        }
        Section.Collection = FItemList;
    } else if (Is(name, "Relations") || Is(name, "MasterRelations")) {
        // Here the class list is searched for TRelations itself, whatever Section.Collection holds
        // at this point.
        if (std::find(ExcludedClasses.begin(), ExcludedClasses.end(),
                      &TRelations::staticMetaObject) != ExcludedClasses.end()) {
            Section.Collection = nullptr;
            Count = 0;
            return false;
        }
        // "Relations" lists the relationships in which the current table is the detail,
        // "MasterRelations" those in which it is the master.
        const int side = Is(name, "Relations") ? rsDetail : rsMaster;
        FRelationList->SetCount(0);
        for (QObject *relationship : TableRelationships(inner, side))
            FRelationList->Add(relationship);
        Section.Collection = FRelationList;
    } else if (Is(name, "Diagrams")) {
        FItemList->SetCount(0);
        for (int i = 0; Diagram && i < Diagram->PageCount(); ++i)
            FItemList->Add(Diagram->Pages(i));
        Section.Collection = FItemList;
    } else if (Is(name, "EnumItems")) {
        // Clearing first means that an object other than an enumeration yields an empty section,
        // not the items of the previous one.
        FEnumItems->Clear();
        if (auto *enumeration = qobject_cast<TEnumeration *>(inner))
            LoadEnumItems(enumeration, FEnumItems);
        Section.Collection = FEnumItems;
    }
    // Sections with a name not handled above are counted as they came in. Count stays untouched
    // when the collection is null or of neither type.
    if (auto *collection = qobject_cast<TCollection *>(Section.Collection.data()))
        Count = collection->Count();
    else if (auto *list = qobject_cast<TList *>(Section.Collection.data()))
        Count = list->Count();
    return true;
}

QString TReportContent::ExpressionValue(QObject *Object, const QString &Text, bool &Markup)
{
    // The previous global object is held through a QPointer, so if it is destroyed during the
    // evaluation, null is restored and not a dangling pointer.
    const QPointer<QObject> global = Script->GlobalObject;
    const qint64 limit = Script->GetStepLimit();
    Script->GlobalObject = this;
    Script->SetStepLimit(ExpressionStepLimit);
    // The flag is cleared before each expression; otherwise markup from an earlier one would be
    // reported for plain text.
    MarkupResult = false;
    // The guard also restores the script when Evaluate throws, so a failing expression does not
    // leave its global object and step limit behind.
    const auto restore = qScopeGuard([&] {
        Script->GlobalObject = global;
        Script->SetStepLimit(limit);
    });
    TVariant result;
    Script->Evaluate(Text, Object, result);
    Markup = MarkupResult;
    return result.ToString();
}

bool TReportContent::GetValue(QObject *Object, const QString &Name, QString &Value, bool &Markup)
{
    if (Name.isEmpty())
        return false;
    // Expressions come before all other names and work for any object: "=PageIndex" evaluates
    // "PageIndex" against Object.
    if (Name.startsWith(u'=')) {
        Value = ExpressionValue(Object, Name.mid(1), Markup);
        return true;
    }
    auto *page = qobject_cast<TDiagramPage *>(Object);
    if (Is(Name, "PageTitle")) {
        // Objects that are neither a page nor a schema item, null included, take the schema's name
        // as their title.
        if (Object == Schema)
            Value = Schema->GetSchemaName();
        else if (page)
            Value = page->GetPageName();
        else if (auto *item = qobject_cast<TSchemaCollectionItem *>(Object))
            Value = item->GetName();
        else
            Value = Schema->GetSchemaName();
        return true;
    }
    // A page answers only "ImageFile" beyond its title and the expressions. Asking for it writes
    // the picture: index 2 gives "Diagram2.png" in the report folder, and the name is returned for
    // the link.
    if (page) {
        if (!Is(Name, "ImageFile"))
            return false;
        Value = QStringLiteral("Diagram%1.png").arg(page->GetPageIndex());
        ExportToPNG(page, ReportDir + Value);
        return true;
    }
    if (auto *relationship = qobject_cast<TRelationship *>(Object);
        relationship && Is(Name, "DetailCardinality")) {
        Value = CardinalityText(relationship->GetDetailCardinality(),
                                relationship->GetMasterRecordOptional());
        return true;
    }
    if (auto *field = qobject_cast<TFieldDefinition *>(Object); field && Is(Name, "Required")) {
        // An optional field gives an empty text but still counts as answered, so the property
        // lookup below does not run for it.
        Value = field->GetRequired() ? QStringLiteral("NOT NULL") : QString();
        return true;
    }
    if (Is(Name, "Definition")) {
        // Escaped where the template places it.
        if (auto *trigger = qobject_cast<TTriggerDefinition *>(Object)) {
            Value = trigger->GetDefinition();
            return true;
        }
        if (auto *proc = qobject_cast<TStoredProcDefinition *>(Object)) {
            Value = proc->GetDefinition()->Text();
            return true;
        }
        if (auto *table = qobject_cast<TTableDefinition *>(Object)) {
            Value = table->GetDefinition()->Text();
            return true;
        }
        if (auto *view = qobject_cast<TViewDefinition *>(Object)) {
            Value = view->GetDefinition()->Text();
            return true;
        }
    }
    // Whatever is left is read as a property by name; the item counts as having answered even when
    // the value is empty.
    if (auto *item = qobject_cast<TSchemaCollectionItem *>(Object)) {
        Value = item->GetPropValue(Name);
        return true;
    }
    return false;
}
