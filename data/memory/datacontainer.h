// TDovDataContainer: an in-memory database of tables and relations. It
// prepares them when activated, passes change notices to the row sets over its
// tables, runs the undo transactions that keep relation cascades whole, keeps
// its rows across deactivation when asked to, and streams them as "Data".
#pragma once

#include "data/memory/export.h"

#include "data/memory/datadefs.h"
#include "data/memory/datarelation.h"
#include "data/memory/datatable.h"
#include "data/types/parameters.h"
#include "rtl/objects/component.h"

#include <QPointer>
#include <QSet>
#include <functional>
#include <memory>

class QIODevice;
class TDovRowSet;
class TDovDataAdapter;
class TReader;
class TWriter;

class ORVANE_DATA_MEMORY_EXPORT TDovDataContainer : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(TCollection *Tables READ GetTablesCollection WRITE SetTablesCollection)
    Q_PROPERTY(TCollection *Relations READ GetRelationsCollection WRITE SetRelationsCollection)
    Q_PROPERTY(bool Active READ GetActive WRITE SetActive)
    Q_PROPERTY(bool PersistentData READ GetPersistentData WRITE SetPersistentData)
    Q_PROPERTY(bool StoreDataInDfm READ GetStoreDataInDfm WRITE SetStoreDataInDfm)
    Q_PROPERTY(TCollection *Params READ GetParamsCollection WRITE SetParamsCollection)
    Q_CLASSINFO("default:PersistentData", "False")
    Q_CLASSINFO("default:StoreDataInDfm", "False")
public:
    Q_INVOKABLE explicit TDovDataContainer(TComponent *AOwner = nullptr);
    ~TDovDataContainer() override;

    TDovDataTables *Tables() { return &FTables; }
    TDovDataRelations *Relations() { return &FRelations; }
    TDovParameters *Params() { return &FParams; }
    TCollection *GetTablesCollection() { return &FTables; }
    void SetTablesCollection(TCollection *Value) { FTables.Assign(Value); }
    TCollection *GetRelationsCollection() { return &FRelations; }
    void SetRelationsCollection(TCollection *Value) { FRelations.Assign(Value); }
    TCollection *GetParamsCollection() { return &FParams; }
    void SetParamsCollection(TCollection *Value) { FParams.Assign(Value); }

    bool GetActive() const { return FActive; }
    void SetActive(bool Value);
    bool GetPersistentData() const { return FPersistentData; }
    void SetPersistentData(bool Value) { FPersistentData = Value; }
    bool GetStoreDataInDfm() const { return FStoreDataInDfm; }
    void SetStoreDataInDfm(bool Value) { FStoreDataInDfm = Value; }
    TDovDataAdapter *DataAdapter() const { return FDataAdapter; }
    void SetDataAdapter(TDovDataAdapter *Value);
    // Whether rows are kept while the container is inactive.
    bool HasSavedData() const { return FSavedData != nullptr; }

    std::function<void(TDovDataContainer *Sender)> OnBeforeUpdate;
    std::function<void(TDovDataContainer *Sender)> OnAfterUpdate;
    std::function<void(TDovDataContainer *Sender)> OnUpdateFailed;
    std::function<void(TDovDataContainer *Sender, TDovDataRow *ARow)> OnCalcFields;

    virtual void BeginUpdate();
    virtual void EndUpdate();
    bool IsUpdating() const { return FUpdateCount > 0; }
    // Passes a change notice to the row sets (held back while updating).
    void Notify(void *Sender, TDovDataNotification Code);

    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const { return FTransactionDepth > 0; }
    int TransactionDepth() const { return FTransactionDepth; }
    void RegisterChangedRow(TDovDataRow *Row);

    // Adapter, else DataAdapter, else the missing-adapter error.
    TDovDataAdapter *GetAdapter(TDovDataAdapter *Adapter) const;
    virtual void Fill(TDovDataAdapter *Adapter = nullptr);
    virtual void Update(TDovDataAdapter *Adapter = nullptr);
    virtual void Refresh(TDovDataAdapter *Adapter = nullptr);
    virtual void EmptyTables();
    virtual void Clear();
    virtual void DoBeforeUpdate();
    virtual void DoAfterUpdate();
    virtual void DoUpdateFailed();
    virtual void DoCalcFields(TDovDataRow *Row);

    // The stream form: structure (the two collections) and/or rows.
    void WriteData(QIODevice *Stream, bool IncludeStructure, bool IncludeData);
    void ReadData(QIODevice *Stream);

    void Assign(TPersistent *Source) override;
    void DefineProperties(TFiler *Filer) override;
    void Loaded() override;

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    friend class TDovRowSet;
    friend class TDovDataTable;
    friend class TDovDataRow;

    void Open();
    void Close();
    void WriteTableData(TWriter &Writer, TDovDataTable *Table);
    void ReadTableData(TReader &Reader, TDovDataTable *Table);
    // The table that saved rows under Name belong to (also after a rename).
    TDovDataTable *SavedTable(const QString &Name) const;
    void DropSavedData();
    void ForgetRows(TDovDataTable *Table);
    void EndTransaction();

    TDovDataTables FTables;
    TDovDataRelations FRelations;
    TDovParameters FParams;
    bool FActive = false;
    bool FStreamedActive = false;
    bool FPersistentData = false;
    bool FStoreDataInDfm = false;
    TDovDataAdapter *FDataAdapter = nullptr;
    QList<TDovRowSet *> FRowSets;
    int FUpdateCount = 0;
    bool FPendingActivate = false;
    bool FPendingStructure = false;
    QList<TDovDataRow *> FChangedRows;
    int FTransactionDepth = 0;
    // The rows that the delete under way takes with it, in the order they
    // are deleted, and every row met by it: each is deleted once, one after
    // the other, however its relations loop or however deep they go.
    QList<TDovDataRow *> FCascadeRows;
    QSet<TDovDataRow *> FCascadeSeen;
    std::unique_ptr<QByteArray> FSavedData;
    // The tables whose rows are in the saved data, under their names then.
    QList<QPair<QString, QPointer<TDovDataTable>>> FSavedTables;
    bool FLoading = false;
};
