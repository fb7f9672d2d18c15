// A module over one database client layer, loaded by the tests at run time as
// the program loads its adapter libraries: it reaches the shared runtime's
// class registry, raises the layer's errors and returns the layer's datasets.
// Built once per layer (LAYER_IB or LAYER_BDE).
#include "rtl/data/dataset.h"
#include "rtl/objects/classregistry.h"

#if defined(LAYER_IB)
#include "adapters/ib/ibdatabase.h"
#else
#include "adapters/bde/odbcconnection.h"
#endif

#include <QMetaObject>
#include <QString>

extern "C" {

// The class registered under that name, as the module sees the registry.
const QMetaObject *ProbeGetClass(const char *ClassName)
{
    return GetClass(QString::fromUtf8(ClassName));
}

// Opens a database that does not exist: the layer raises its error.
void ProbeOpenMissing(const char *Path)
{
#if defined(LAYER_IB)
    TIBDatabase database;
    database.Open(QString::fromUtf8(Path));
#else
    TODBCConnection connection;
    connection.Open(QStringLiteral("DRIVER=NoSuchOrvaneDriver;Database=") +
                    QString::fromUtf8(Path));
#endif
}

// Creates the database Path and runs SQL in it; the caller owns the dataset.
TDataSet *ProbeQuery(const char *Path, const char *SQL)
{
#if defined(LAYER_IB)
    TIBDatabase database;
    database.CreateDatabase(QString::fromUtf8(Path));
    return database.OpenQuery(QString::fromUtf8(SQL)).release();
#else
    TODBCConnection connection;
    connection.Open(QStringLiteral("DRIVER=SQLite3;Database=") + QString::fromUtf8(Path), omCreate);
    return connection.OpenQuery(QString::fromUtf8(SQL)).release();
#endif
}

} // extern "C"
