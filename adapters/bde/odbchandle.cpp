#include "adapters/bde/odbchandle.h"

#include "rtl/exceptions.h"

#include <QStringList>

#include <sql.h>
#include <sqlext.h>

#include <vector>

TODBCHandle::TODBCHandle(short Type, const TODBCHandle *Parent) : FType(Type), FParent(Parent)
{
    SQLHANDLE parentHandle = Parent ? Parent->FHandle : SQL_NULL_HANDLE;
    if (!SQL_SUCCEEDED(SQLAllocHandle(Type, parentHandle, &FHandle))) {
        FHandle = nullptr;
        const QString details = Parent ? Parent->Diagnostics() : QString();
        throw EDatabaseError(details.isEmpty() ? SODBCAllocFailed : details);
    }
}

TODBCHandle::~TODBCHandle()
{
    if (FType == SQL_HANDLE_DBC)
        SQLDisconnect(FHandle);
    SQLFreeHandle(FType, FHandle);
}

QString TODBCHandle::Diagnostics() const
{
    QStringList records;
    std::vector<SQLCHAR> message(512);
    for (SQLSMALLINT record = 1;; ++record) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        SQLRETURN result = SQLGetDiagRec(FType, FHandle, record, state, &native, message.data(),
                                         SQLSMALLINT(message.size()), &length);
        if (SQL_SUCCEEDED(result) && size_t(length) >= message.size()) {
            message.resize(size_t(length) + 1);
            result = SQLGetDiagRec(FType, FHandle, record, state, &native, message.data(),
                                   SQLSMALLINT(message.size()), &length);
        }
        if (!SQL_SUCCEEDED(result))
            break;
        records.append(QStringLiteral("[%1] %2").arg(
            QString::fromLatin1(reinterpret_cast<const char *>(state), 5),
            QString::fromUtf8(reinterpret_cast<const char *>(message.data()),
                              qMin<qsizetype>(length, qsizetype(message.size()) - 1))));
    }
    return records.join(u'\n');
}

void TODBCHandle::Check(short Result, const QString &Statement) const
{
    if (SQL_SUCCEEDED(Result) || Result == SQL_NO_DATA)
        return;
    QString message = Diagnostics();
    if (message.isEmpty())
        message = SODBCCallFailed;
    if (!Statement.isEmpty())
        message += u'\n' + Statement;
    throw EDatabaseError(message);
}
