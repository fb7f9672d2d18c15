#include "adapters/common/dovconnection.h"

#include "schema/catalog/reverseengineer.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/databaseschema.h"
#include "schema/model/schemaroutines.h"
#include "schema/model/tabledefinition.h"

#include "rtl/component.h"
#include "rtl/dataset.h"
#include "rtl/exceptions.h"
#include "rtl/stringlist.h"
#include "rtl/sysutils.h"

namespace {

bool ContainsText(const QStringList &List, const QString &Text)
{
    for (const QString &item : List)
        if (SameText(item, Text))
            return true;
    return false;
}

// The engine profile of the catalog queries, loaded from the program's
// profile folder when the program has not loaded it.
TEngineProfilePtr CatalogProfile(const QString &Engine)
{
    if (!FindEngineProfile(Engine)) {
        static TComponent owner;
        LoadEngineProfiles(&owner);
    }
    return GetEngineProfile(Engine);
}

} // namespace

TDovConnection::TDovConnection() : FParams(std::make_unique<TStringList>()) {}

TDovConnection::~TDovConnection() = default;

void TDovConnection::SetConnected(bool Value)
{
    if (Value == GetConnected())
        return;
    if (Value) {
        DoConnect();
        FVersionLabel.clear();
    } else {
        DoDisconnect();
    }
}

void TDovConnection::SetSchema(std::unique_ptr<TDatabaseSchema> Schema)
{
    FSchema = std::move(Schema);
}

QString TDovConnection::GetSystemTableName() const
{
    return FSystemTableName.trimmed().isEmpty() ? SDovDefaultSystemTable : FSystemTableName;
}

void TDovConnection::CheckConnected() const
{
    if (!GetConnected())
        throw EDatabaseError(SDovDatabaseClosed);
}

QString TDovConnection::VersionLabel()
{
    if (!GetConnected())
        return VersionToStr(0);
    if (FVersionLabel.isEmpty())
        FVersionLabel = VersionToStr(GetSchemaVersion());
    return FVersionLabel;
}

int TDovConnection::GetSchemaVersion()
{
    CheckConnected();
    return ReadVersionInfo(*this);
}

void TDovConnection::SetSchemaVersion(int Version)
{
    CheckConnected();
    WriteVersionInfo(*this, Version);
    FVersionLabel.clear();
}

void TDovConnection::ReverseEngineer()
{
    CheckConnected();
    if (!FSchema)
        throw EDatabaseError(SDovSchemaNotAssigned);
    QString systemTable = FSchema->GetSystemTableName().trimmed();
    if (systemTable.isEmpty())
        systemTable = SDovDefaultSystemTable;
    const TEngineProfilePtr profile = CatalogProfile(CatalogEngine());
    FSchema->SetTargetDB(profile->GetEngineName());
    ReverseEngineerSchema(*profile, FSchema.get(),
                          [this](const QString &SQL) { return ExecSQL(SQL); });
    delete FSchema->GetTableDefs()->Find(systemTable);
}

QString VersionTableName(TDovConnection &Connection)
{
    const TDatabaseSchema *schema = Connection.GetSchema();
    QString name = schema ? schema->GetSystemTableName().trimmed() : QString();
    if (name.isEmpty())
        name = Connection.GetSystemTableName().trimmed();
    if (!IsValidIdent(name, true))
        throw EDatabaseError(SDovInvalidSystemTable.arg(name));
    return name;
}

int ReadVersionInfo(TDovConnection &Connection)
{
    const QString table = VersionTableName(Connection);
    if (!ContainsText(Connection.GetTableNames(), table))
        return 0;
    std::unique_ptr<TDataSet> rows =
        Connection.ExecSQL(QStringLiteral("SELECT VERINFO FROM %1").arg(table));
    if (!rows || rows->IsEmpty() || rows->FieldCount() == 0)
        return StrToVersion(QString());
    rows->First();
    return StrToVersion(rows->Fields(0)->AsString());
}

void WriteVersionInfo(TDovConnection &Connection, int Version)
{
    const QString table = VersionTableName(Connection);
    const QString text = VersionToStr(Version);
    if (ContainsText(Connection.GetTableNames(), table)) {
        Connection.ExecSQL(QStringLiteral("UPDATE %1 SET VERINFO = '%2'").arg(table, text));
        return;
    }
    Connection.ExecSQL(QStringLiteral("CREATE TABLE %1 (VERINFO CHAR(20))").arg(table));
    Connection.ExecSQL(QStringLiteral("INSERT INTO %1(VERINFO) VALUES ('%2')").arg(table, text));
}
