// A version update: the SQL script that brings a database to a schema version.
#pragma once

#include "schema/model/export.h"

#include "schema/model/core/schemaitem.h"
#include "schema/model/core/schemaroutines.h"

class ORVANE_SCHEMA_MODEL_EXPORT TDatabaseUpdate : public TSchemaCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString SQLScript READ GetSQLScript WRITE SetSQLScript)
    Q_PROPERTY(bool Iterate READ GetIterate WRITE SetIterate)
    Q_PROPERTY(bool IgnoreSQLError READ GetIgnoreSQLError WRITE SetIgnoreSQLError)
    Q_PROPERTY(QString TableName READ GetTableName WRITE SetTableName)
    Q_PROPERTY(QString VersionLabel READ GetVersionLabel WRITE SetVersionLabel)
    // The engine the script is written for (the schema's target engine when
    // the update was added); empty for an update that does not say.
    Q_PROPERTY(QString TargetDB READ GetTargetDB WRITE SetTargetDB)
    Q_CLASSINFO("default:IgnoreSQLError", "False")
    // An assigned update keeps its table name; the version is copied as a
    // number (AssignState), which its label does not always give back.
    Q_CLASSINFO("assign:TableName", "False")
    Q_CLASSINFO("assign:VersionLabel", "False")
public:
    Q_INVOKABLE explicit TDatabaseUpdate(TCollection *Collection = nullptr);

    const QString &GetSQLScript() const { return FSQLScript; }
    void SetSQLScript(const QString &Value) { FSQLScript = Value; }
    bool GetIterate() const { return FIterate; }
    void SetIterate(bool Value) { FIterate = Value; }
    bool GetIgnoreSQLError() const { return FIgnoreSQLError; }
    void SetIgnoreSQLError(bool Value) { FIgnoreSQLError = Value; }
    const QString &GetTargetDB() const { return FTargetDB; }
    void SetTargetDB(const QString &Value) { FTargetDB = Value; }
    const QString &GetTableName() const { return FTableName; }
    void SetTableName(const QString &Value) { FTableName = Value; }
    // The version as text ("1.05"), "N/A" for none.
    QString GetVersionLabel() const { return VersionToStr(FVersion); }
    void SetVersionLabel(const QString &Value) { SetVersion(StrToVersion(Value)); }

    TSchemaVersion GetVersion() const { return FVersion; }
    // Stores the version and tells the collection, which re-derives the
    // schema's version.
    void SetVersion(TSchemaVersion Value);

    // The version, then the Description when there is one.
    QString GetDisplayName() const override;
    QString GetDisplayLabel() const override;
    QString GetSchemaClassName() const override;

protected:
    void AssignState(TSchemaCollectionItem *Source) override;

private:
    QString FTableName;
    QString FSQLScript;
    QString FTargetDB;
    bool FIterate = false;
    TSchemaVersion FVersion = 0;
    bool FIgnoreSQLError = false;
};

class ORVANE_SCHEMA_MODEL_EXPORT TDatabaseUpdates : public TSchemaItemsCollection
{
    Q_OBJECT
public:
    explicit TDatabaseUpdates(TPersistent *AOwner);

    TDatabaseUpdate *Add() { return static_cast<TDatabaseUpdate *>(TCollection::Add()); }
    TDatabaseUpdate *GetItem(int Index) const
    {
        return static_cast<TDatabaseUpdate *>(Items(Index));
    }

protected:
    // Every change of an update re-derives the schema's version first.
    void Update(TCollectionItem *Item) override;
};
