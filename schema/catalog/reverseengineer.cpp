#include "schema/catalog/reverseengineer.h"

#include "rtl/data/dataset.h"
#include "rtl/objects/stringlist.h"
#include "rtl/objects/typinfo.h"
#include "rtl/objects/updateguard.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "schema/catalog/infoschemacolumns.h"
#include "schema/ddl/ddlparser.h"
#include "schema/engine/engineprofile.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaitem.h"
#include "schema/model/objects/indexdefinition.h"
#include "schema/model/objects/relationship.h"

#include <QHash>
#include <QSet>

#include <array>
#include <utility>

namespace {

// The column that holds DDL text to parse, by name.
const QString ParseColumnName = QStringLiteral("_DovParse_");
// Otherwise the first column longer than this holds it.
constexpr int TextColumnSize = 128;
// What a catalog name stands for in the query of a name.
const QString NamePlaceholder = QStringLiteral("%s");

// The column that names the object whose DDL text a row holds.
const QString NameColumnName = QStringLiteral("Name");
// The column that names the object a row of an "&" entry stands in for.
const QString ObjectColumnName = QStringLiteral("_Object");
// The column that marks a row as an object of its own that shares its name
// with one read before (an overloaded routine): the row adds an object
// instead of giving that one its values.
const QString OverloadColumnName = QStringLiteral("_Overload");
// How much of a text names its object when no column does.
constexpr int ShownTextLength = 60;

enum class TEntryKind {
    Place,
    ListNames,
    AddNames,
    SetByName,
    ParseByName,
    Parse,
    PlaceUnread,
    LeftOut
};

struct TInfoSchemaEntry
{
    TEntryKind Kind = TEntryKind::Place;
    QString Path;
    QString SQL;
};

TInfoSchemaEntry ReadEntry(const QString &Name, const QString &SQL)
{
    static const QString prefixes = QStringLiteral("*+-$?&!");
    static const TEntryKind kinds[] = {TEntryKind::ListNames, TEntryKind::AddNames,
                                       TEntryKind::SetByName, TEntryKind::ParseByName,
                                       TEntryKind::Parse,     TEntryKind::PlaceUnread,
                                       TEntryKind::LeftOut};
    TInfoSchemaEntry entry{TEntryKind::Place, Name, SQL};
    const qsizetype prefix = Name.isEmpty() ? -1 : prefixes.indexOf(Name.at(0));
    if (prefix >= 0) {
        entry.Kind = kinds[prefix];
        entry.Path = Trim(Name.mid(1));
    }
    return entry;
}

bool UsesCollection(TEntryKind Kind)
{
    return Kind != TEntryKind::Place && Kind != TEntryKind::Parse &&
           Kind != TEntryKind::PlaceUnread && Kind != TEntryKind::LeftOut;
}

bool RunsPerName(TEntryKind Kind)
{
    return Kind == TEntryKind::SetByName || Kind == TEntryKind::ParseByName;
}

// The collection held by the schema's published property of that name, or none.
TSchemaItemsCollection *PathCollection(TDatabaseSchema *Schema, const QString &Path)
{
    const TPropInfo *info = GetPropInfo(Schema, Path);
    if (!info || info->Kind != TTypeKind::tkClass)
        return nullptr;
    return qobject_cast<TSchemaItemsCollection *>(GetObjectProp(Schema, *info));
}

bool IsIntegerColumn(const TField &Column)
{
    using DB::TFieldType;
    switch (Column.DataType()) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftAutoInc:
        return true;
    default:
        return false;
    }
}

// The item of Collection that Column selects: by index for an integer
// column, otherwise by name; none for NULL.
TSchemaCollectionItem *SelectItem(const TSchemaItemsCollection *Collection, const TField &Column)
{
    if (Column.IsNull())
        return nullptr;
    if (!IsIntegerColumn(Column))
        return Collection->Find(Trim(Column.AsString()));
    const int index = Column.AsInteger();
    return index >= 0 && index < Collection->Count() ? Collection->GetItem(index) : nullptr;
}

// Keys, indexes, checks and foreign keys whose names the engine makes are
// read without a name; every other object needs one.
bool MayBeUnnamed(const TSchemaCollectionItem &Object)
{
    return qobject_cast<const TIndexDefinition *>(&Object) ||
           qobject_cast<const TTableConstraint *>(&Object) ||
           qobject_cast<const TRelationship *>(&Object);
}

// The state of one run: the entry being read and the names remembered by the
// last entry that lists names.
class TInfoSchemaImport
{
public:
    TInfoSchemaImport(const TDBEngineProfile &Profile, TDatabaseSchema *Schema,
                      const TInfoSchemaQueryEvent &Query, const TReverseEngineerContext &Context)
        : FProfile(Profile), FSchema(Schema), FQuery(Query), FContext(Context)
    {}

    // Several entries may read one kind of object (the indexes of keys and
    // the other indexes, the tables and the views): the kind's start line
    // comes before its first entry, and its completion line, with the count
    // of all of them, after its last one when they read, missed or failed
    // anything.
    void Run()
    {
        const TStrings *lines = FProfile.GetInfoSchemaSQL();
        QList<TInfoSchemaEntry> entries;
        QStringList captions;
        for (int i = 0; i < lines->Count(); ++i) {
            const QString name = Trim(lines->Names(i));
            if (name.startsWith(u';'))
                continue;
            entries << ReadEntry(name, Trim(lines->ValueFromIndex(i)));
            captions << (Runs(entries.constLast()) ? GetInfoSchemaCaption(entries.constLast().Path)
                                                   : QString());
        }
        for (int i = 0; i < entries.size(); ++i) {
            FSchema->FixupRelationships();
            if (!Runs(entries.at(i)))
                continue;
            const QString &caption = captions.at(i);
            RunEntry(entries.at(i), caption, captions.indexOf(caption) == i,
                     captions.lastIndexOf(caption) == i);
        }
    }

    // How many objects could not be read or were left out.
    int NotReadCount() const { return FTotalNotRead; }

    // The views over objects not read, which the catalog holds but a script
    // of the schema could not make, go with them, each on an error line.
    void LeaveOutViewsOverObjectsNotRead()
    {
        FSchema->LeaveOutViewsOverObjectsNotRead(
            [this](const QString &View, const QString &Object) {
                Progress(ipkError, SViewLeftOut.arg(View, Object));
                ++FTotalNotRead;
            });
    }

private:
    void Progress(int Kind, const QString &Text) const
    {
        if (FContext.OnInfoSchemaProgress)
            FContext.OnInfoSchemaProgress(Kind, Text);
    }

    static bool Runs(const TInfoSchemaEntry &Entry)
    {
        return !Entry.Path.isEmpty() && !Entry.SQL.isEmpty();
    }

    // Caption is the entry's kind as progress lines name it.
    void RunEntry(const TInfoSchemaEntry &Entry, const QString &Caption, bool FirstOfKind,
                  bool LastOfKind)
    {
        FEntry = Entry;
        FCaption = Caption;
        FCollection = UsesCollection(Entry.Kind) ? PathCollection(FSchema, Entry.Path) : nullptr;
        FCount = 0;
        FNotRead = 0;
        FFailed = false;
        if (FirstOfKind)
            Progress(ipkStart, SInfoSchemaImporting.arg(FCaption));
        if (RunsPerName(Entry.Kind)) {
            const QStringList names = FNames;
            for (const QString &name : names)
                RunQuery(&name);
        } else {
            FNames.clear();
            RunQuery(nullptr);
        }
        FTotalNotRead += FNotRead;
        TKindTally &tally = FTallies[FCaption];
        tally.Count += FCount;
        tally.NotRead += FNotRead;
        tally.Failed = tally.Failed || FFailed;
        if (!LastOfKind || (tally.Count == 0 && tally.NotRead == 0 && !tally.Failed))
            return;
        const QString count = QString::number(tally.Count);
        if (tally.NotRead == 0)
            Progress(ipkComplete, SInfoSchemaImportComplete.arg(FCaption, count));
        else
            Progress(ipkComplete, SInfoSchemaImportIncomplete.arg(FCaption, count,
                                                                  QString::number(tally.NotRead)));
    }

    // The entry's SQL with every "%s" replaced by the name, its quote
    // characters doubled, since queries write the name inside a string.
    QString QueryText(const QString *Name) const
    {
        if (!Name)
            return FEntry.SQL;
        const QString quote(FProfile.QuoteChar());
        QString escaped = *Name;
        escaped.replace(quote, quote + quote);
        QString sql = FEntry.SQL;
        return sql.replace(NamePlaceholder, escaped);
    }

    void RunQuery(const QString *Name)
    {
        std::unique_ptr<TDataSet> dataSet;
        try {
            dataSet = FQuery(QueryText(Name));
        } catch (const Exception &error) {
            FFailed = true;
            Progress(ipkError, SInfoSchemaImportError.arg(FCaption));
            Progress(ipkError, error.Message());
            return;
        }
        if (!dataSet)
            return;
        const TField *textColumn = TextColumn(*dataSet);
        for (dataSet->First(); !dataSet->Eof(); dataSet->Next()) {
            if (!Selected(*dataSet))
                continue;
            ReadRow(*dataSet, textColumn, Name);
        }
    }

    const TField *TextColumn(const TDataSet &DataSet) const
    {
        if (const TField *column = DataSet.FindField(ParseColumnName))
            return column;
        if (FEntry.Kind != TEntryKind::ParseByName && FEntry.Kind != TEntryKind::Parse)
            return nullptr;
        if (DataSet.FieldCount() == 1)
            return DataSet.Fields(0);
        for (int i = 0; i < DataSet.FieldCount(); ++i) {
            if (DataSet.Fields(i)->Size() > TextColumnSize)
                return DataSet.Fields(i);
        }
        return nullptr;
    }

    // Whether the entry reads the row: the rows of unread objects only, for
    // the entry kind that stands in for their texts.
    bool Selected(const TDataSet &DataSet) const
    {
        if (FEntry.Kind != TEntryKind::PlaceUnread)
            return true;
        const TField *object = DataSet.FindField(ObjectColumnName);
        return object && FUnread.contains(Trim(object->AsString()).toCaseFolded());
    }

    // Reports one object that could not be read or was left out.
    void NotRead(const QString &Line)
    {
        if (FNotRead == 0)
            Progress(ipkError, SInfoSchemaImportError.arg(FCaption));
        Progress(ipkError, Line);
        ++FNotRead;
    }

    void ReadRow(const TDataSet &DataSet, const TField *TextColumn, const QString *Name)
    {
        switch (FEntry.Kind) {
        case TEntryKind::Parse:
            if (!TextColumn)
                break;
            Parse(DataSet, TextColumn->AsString());
            return;
        case TEntryKind::LeftOut:
            if (DataSet.FieldCount() > 0)
                NotRead(SInfoSchemaObjectLeftOut.arg(Trim(DataSet.Fields(0)->AsString())));
            if (const TField *objects = DataSet.FindField(ObjectColumnName))
                for (const QString &name : objects->AsString().split(u'\n', Qt::SkipEmptyParts))
                    FSchema->AddObjectNotRead(name);
            return;
        case TEntryKind::ListNames:
        case TEntryKind::AddNames:
            if (DataSet.FieldCount() > 0)
                TakeName(Trim(DataSet.Fields(0)->AsString()));
            [[fallthrough]];
        case TEntryKind::ParseByName:
            if (TextColumn)
                Parse(DataSet, TextColumn->AsString(), Name);
            return;
        case TEntryKind::SetByName:
            if (!FCollection)
                break;
            if (TSchemaCollectionItem *object = FCollection->Find(*Name)) {
                ApplyInfoSchemaColumns(FProfile, FEntry.Path, DataSet, object, FContext);
                ++FCount;
            }
            return;
        case TEntryKind::Place:
        case TEntryKind::PlaceUnread:
            break;
        }
        const TPlace place = PlaceRow(DataSet);
        if (place.OwnerMissing) {
            NotRead(place.Owner.isEmpty()
                        ? SInfoSchemaRowWithoutOwnerName.arg(RowName(DataSet))
                        : SInfoSchemaRowWithoutOwner.arg(RowName(DataSet), place.Owner));
            return;
        }
        if (place.Item && !IsOverload(DataSet)) {
            ApplyInfoSchemaColumns(FProfile, FEntry.Path, DataSet, place.Item, FContext);
            return;
        }
        if (place.Collection)
            AddObject(DataSet, *place.Collection);
    }

    // Adds the object that a row places in Collection, unless the row leaves
    // it without a name.
    void AddObject(const TDataSet &DataSet, TSchemaItemsCollection &Collection)
    {
        auto *object = static_cast<TSchemaCollectionItem *>(Collection.Add());
        try {
            ApplyInfoSchemaColumns(FProfile, FEntry.Path, DataSet, object, FContext);
        } catch (...) {
            delete object;
            throw;
        }
        if (Trim(object->GetName()).isEmpty() && !MayBeUnnamed(*object)) {
            delete object;
            NotRead(SInfoSchemaRowWithoutName);
            return;
        }
        ++FCount;
    }

    // How an error line names the object of a row: by its "Name" column, or
    // else by the column that selects it at the path's last step.
    QString RowName(const TDataSet &DataSet) const
    {
        const TField *column = DataSet.FindField(NameColumnName);
        const int last = int(FEntry.Path.count(u'.'));
        if (!column && last < DataSet.FieldCount())
            column = DataSet.Fields(last);
        const QString name = column ? Trim(column->AsString()) : QString();
        return name.isEmpty() ? QStringLiteral("A row") : name;
    }

    // Remembers a name the path's collection does not hold yet (and adds an
    // object of that name when the entry asks for it).
    void TakeName(const QString &Name)
    {
        if (!FCollection)
            return;
        if (Name.isEmpty()) {
            NotRead(SInfoSchemaRowWithoutName);
            return;
        }
        if (FCollection->Find(Name))
            return;
        FNames.append(Name);
        if (FEntry.Kind != TEntryKind::AddNames)
            return;
        auto *object = static_cast<TSchemaCollectionItem *>(FCollection->Add());
        try {
            object->SetName(Name);
        } catch (...) {
            delete object;
            throw;
        }
    }

    static bool IsOverload(const TDataSet &DataSet)
    {
        const TField *column = DataSet.FindField(OverloadColumnName);
        return column && SameText(Trim(column->AsString()), QStringLiteral("True"));
    }

    // Where a row goes along the path: the object its leading columns
    // select, one column per collection, or else the collection of the last
    // step taken, where a missing object may be added. When an object was
    // missing before the path ended there is neither, and Owner names that
    // object as the row does (empty when the row gives no name).
    struct TPlace
    {
        TSchemaCollectionItem *Item = nullptr;
        TSchemaItemsCollection *Collection = nullptr;
        bool OwnerMissing = false;
        QString Owner;
    };

    TPlace PlaceRow(const TDataSet &DataSet) const
    {
        const QStringList parts = FEntry.Path.split(u'.');
        QObject *current = FSchema;
        TPlace place;
        for (int i = 0; i < parts.size(); ++i) {
            const TPropInfo *info = GetPropInfo(current, parts.at(i));
            if (!info)
                RaiseUnknownProperty(parts.at(i));
            auto *items =
                info->Kind == TTypeKind::tkClass
                    ? qobject_cast<TSchemaItemsCollection *>(GetObjectProp(current, *info))
                    : nullptr;
            if (!items || i >= DataSet.FieldCount())
                return place;
            place.Collection = items;
            const TField &column = *DataSet.Fields(i);
            TSchemaCollectionItem *item = SelectItem(items, column);
            if (!item) {
                if (i < parts.size() - 1)
                    return {nullptr, nullptr, true, Trim(column.AsString())};
                return place;
            }
            current = item;
        }
        place.Item = static_cast<TSchemaCollectionItem *>(current);
        return place;
    }

    // Parses the DDL text of one object. A statement the parser skips or
    // fails on makes the object unread: an error line names it, and entries
    // of the kind "&" read what the catalog holds of it otherwise.
    void Parse(const TDataSet &DataSet, const QString &Text, const QString *Name = nullptr)
    {
        QStringList problems;
        ParseSQLText(Text, FSchema, &FProfile, FProfile.DefaultTerm(),
                     [&problems](TDatabaseSchema *, int Kind, const QString &Message, int) {
                         if (Kind == pkError ||
                             (Kind == pkMessage && Message.startsWith(SSkippedStatement)))
                             problems.append(Message.trimmed());
                     });
        if (problems.isEmpty()) {
            ++FCount;
            return;
        }
        const QString object = TextObjectName(DataSet, Text, Name);
        FUnread.insert(object.toCaseFolded());
        FSchema->AddObjectNotRead(object);
        problems.removeDuplicates();
        NotRead(SInfoSchemaObjectNotRead.arg(object, problems.join(QStringLiteral("; "))));
    }

    // The name of the object whose text a row holds: the row's "Name"
    // column, the name the entry runs for, or else the text's beginning.
    static QString TextObjectName(const TDataSet &DataSet, const QString &Text, const QString *Name)
    {
        if (const TField *column = DataSet.FindField(NameColumnName); column && !column->IsNull())
            return Trim(column->AsString());
        if (Name)
            return *Name;
        const QString simplified = Text.simplified();
        return simplified.length() > ShownTextLength
                   ? simplified.left(ShownTextLength) + QStringLiteral("...")
                   : simplified;
    }

    const TDBEngineProfile &FProfile;
    TDatabaseSchema *FSchema;
    const TInfoSchemaQueryEvent &FQuery;
    const TReverseEngineerContext &FContext;
    TInfoSchemaEntry FEntry;
    QString FCaption;
    // The collection of the entry's path (kinds that use one).
    TSchemaItemsCollection *FCollection = nullptr;
    QStringList FNames;
    // The case-folded names of the objects whose texts could not be read.
    QSet<QString> FUnread;
    int FCount = 0;
    int FNotRead = 0;
    // A query of the entry failed.
    bool FFailed = false;
    int FTotalNotRead = 0;
    // What the entries of each kind (by caption) read so far.
    struct TKindTally
    {
        int Count = 0;
        int NotRead = 0;
        bool Failed = false;
    };
    QHash<QString, TKindTally> FTallies;
};

// The database's default character set, by the profile's query of it
// ("DefaultCharacterSetSQL"); empty without one or when it fails, which
// leaves the profile's default.
QString DatabaseCharacterSet(const TDBEngineProfile &Profile, const TInfoSchemaQueryEvent &Query)
{
    const QString sql = Profile.EngineValue(QStringLiteral("DefaultCharacterSetSQL"));
    if (sql.isEmpty())
        return QString();
    try {
        const std::unique_ptr<TDataSet> rows = Query(sql);
        if (!rows || rows->FieldCount() == 0)
            return QString();
        rows->First();
        return rows->Eof() ? QString() : Trim(rows->Fields(0)->AsString());
    } catch (const Exception &) {
        return QString();
    }
}

} // namespace

int ReverseEngineerSchema(const TDBEngineProfile &Profile, TDatabaseSchema *Schema,
                          const TInfoSchemaQueryEvent &Query,
                          const TReverseEngineerContext &Context)
{
    if (!Schema || !Query)
        return 0;
    if (!Profile.SupportsReverseEngineering())
        throw EDatabaseError(SReverseEngineeringNotSupported);
    Schema->SetFromDatabase(true);
    // The cardinalities follow the update block, also when the import fails.
    const TScopeExit cardinality([Schema] { Schema->UpdateDetailCardinality(); });
    TInfoSchemaImport import(Profile, Schema, Query, Context);
    {
        const TUpdateGuard update(Schema);
        import.Run();
        import.LeaveOutViewsOverObjectsNotRead();
        // A column whose type the catalog leaves open (a computed column) gets
        // the engine's type of its data type, as a parsed script gives it.
        Profile.UpdateSQLFieldTypes(Schema);
        // Character sets and collations read as a script and the designer give
        // them, with the database's own default set.
        Profile.DropDefaultCharacterSets(Schema, DatabaseCharacterSet(Profile, Query));
    }
    // The relation ends are made as the update ends.
    Schema->NameRelationEndsInOrder();
    return import.NotReadCount();
}

QString GetInfoSchemaCaption(const QString &Path)
{
    static const std::array<std::pair<const char *, const char *>, 12> captions = {{
        {"domains", "Domains"},
        {"sequences", "Sequences"},
        {"tabledefs", "Tables"},
        {"fielddefs", "Fields"},
        {"indexdefs", "Indices"},
        {"indexfields", "Indices"},
        {"constraints", "Constraints"},
        {"triggers", "Triggers"},
        {"relationships", "Relations"},
        {"viewdefs", "Views"},
        {"storedprocs", "Stored procedures"},
        {"customobjects", "Custom Objects"},
    }};
    QString last;
    for (const QString &part : Path.split(u'.')) {
        if (part.isEmpty())
            break;
        last = part;
    }
    const QString key = last.toLower();
    for (const auto &[name, caption] : captions) {
        if (key == QLatin1String(name))
            return QString::fromLatin1(caption);
    }
    return Path;
}
