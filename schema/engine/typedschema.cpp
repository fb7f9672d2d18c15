#include "schema/engine/typedschema.h"

#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"

#include "rtl/objects/typinfo.h"
#include "rtl/text/sysutils.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/dbtypes.h"
#include "schema/model/core/schemaitem.h"

#include <array>
#include <mutex>

namespace {

struct TProfileAndInfo
{
    TEngineProfilePtr Profile;
    const TPropInfo *Info = nullptr;
};

// The profile of the schema's target and the DataType property of the item's
// class. Schema files may be read on a worker thread too: the kept profile,
// and the property of the last kind of item, are shared.
TProfileAndInfo KeptProfileAndInfo(TDatabaseSchema *Schema, const QMetaObject *ItemClass)
{
    static std::mutex lock;
    static TEngineProfilePtr kept;
    static const QMetaObject *keptClass = nullptr;
    static const TPropInfo *keptInfo = nullptr;
    // The run of ApplySQLFieldTypes in which the target named no profile.
    static quint64 missedRun = 0;
    std::lock_guard guard(lock);
    // The target usually names the kept profile letter for letter, which is
    // quicker to see than its case. A target that names none (a schema
    // without one) is looked up once for all the fields of a run.
    const QString &target = Schema->GetTargetDB();
    const quint64 run = Schema->SQLFieldTypesRun();
    if (!kept || (kept->GetEngineName() != target && !SameText(kept->GetEngineName(), target))) {
        if (kept || run == 0 || run != missedRun) {
            kept = FindEngineProfile(target);
            missedRun = kept ? 0 : run;
        }
    }
    // Through the property's direct access, looked up once for each kind of
    // item in a row (fields, then domains).
    if (ItemClass != keptClass) {
        static const QString dataType = QStringLiteral("DataType");
        keptInfo = GetPropInfo(ItemClass, dataType);
        keptClass = ItemClass;
    }
    return {kept, keptInfo};
}

// Sets the item's DataType to what DataType answers, when there is a profile,
// a property and an SQL type.
template <typename TDataType>
void SetDataType(TSchemaCollectionItem *Item, const TProfileAndInfo &Found, const QString &SQLType,
                 const TDataType &DataType)
{
    if (Found.Profile && !SQLType.isEmpty() && Found.Info)
        SetOrdProp(Item, *Found.Info, DataType());
}

// What a schema's hook found for the item class and target of one run of
// ApplySQLFieldTypes, and the data types of the last few SQL type texts of
// that run. Nothing changes the target or its profile while a run goes over
// the fields, and the reader gives every field of a type the same text: a
// field of a text seen in the run takes its data type without the profile's
// lock and lookup. A kept text holds a reference to its block, so no other
// text takes its place in memory while it is kept; texts not in a block of
// their own (literals, raw data) are not kept.
class TRunAnswers
{
public:
    void operator()(TDatabaseSchema *Schema, TSchemaCollectionItem *Item, const QString &SQLType)
    {
        const quint64 run = Schema->SQLFieldTypesRun();
        if (run == 0) {
            SetDataTypeFromSQLType(Schema, Item, SQLType);
            return;
        }
        const QMetaObject *itemClass = Item->metaObject();
        if (run != FRun || itemClass != FItemClass) {
            TProfileAndInfo found = KeptProfileAndInfo(Schema, itemClass);
            if (run != FRun || found.Profile != FFound.Profile)
                FKnown = {};
            FRun = run;
            FItemClass = itemClass;
            FFound = std::move(found);
        }
        SetDataType(Item, FFound, SQLType, [&] { return DataTypeOf(SQLType); });
    }

private:
    struct TKnown
    {
        QString Text;
        TFieldDataType DataType = ftUnknown;
    };

    TFieldDataType DataTypeOf(const QString &SQLType)
    {
        if (!SQLType.data_ptr().isMutable())
            return FFound.Profile->SQLTypeToDataType(SQLType);
        for (const TKnown &entry : FKnown)
            if (entry.Text.constData() == SQLType.constData() && entry.Text.size() == SQLType.size())
                return entry.DataType;
        const TFieldDataType dataType = FFound.Profile->SQLTypeToDataType(SQLType);
        FKnown[FNext] = {SQLType, dataType};
        FNext = (FNext + 1) % FKnown.size();
        return dataType;
    }

    quint64 FRun = 0;
    const QMetaObject *FItemClass = nullptr;
    TProfileAndInfo FFound;
    std::array<TKnown, 4> FKnown;
    size_t FNext = 0;
};

} // namespace

void SetDataTypeFromSQLType(TDatabaseSchema *Schema, TSchemaCollectionItem *Item,
                            const QString &SQLType)
{
    const TProfileAndInfo found = KeptProfileAndInfo(Schema, Item->metaObject());
    SetDataType(Item, found, SQLType, [&] { return found.Profile->SQLTypeToDataType(SQLType); });
}

TSQLFieldTypeHook ProfileSQLFieldTypeHook()
{
    return TRunAnswers();
}

std::unique_ptr<TDatabaseSchema> NewTypedSchema()
{
    auto schema = std::make_unique<TDatabaseSchema>();
    schema->SQLFieldTypeHook = ProfileSQLFieldTypeHook();
    return schema;
}
