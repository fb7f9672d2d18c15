#include "adapters/bde/odbchandle.h"

#include "rtl/exceptions.h"

#include <QStringList>

#include <sql.h>
#include <sqlext.h>

#include <vector>

TODBCHandle::TODBCHandle(short Type, const TODBCHandle *Parent) : FType(Type)
{
    SQLHANDLE ParentHandle = Parent ? Parent->FHandle : SQL_NULL_HANDLE;
    if (!SQL_SUCCEEDED(SQLAllocHandle(Type, ParentHandle, &FHandle))) {
        FHandle = nullptr;
        const QString Details = Parent ? Parent->Diagnostics() : QString();
        throw EDatabaseError(Details.isEmpty() ? SODBCAllocFailed : Details);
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
    QStringList Records;
    std::vector<SQLCHAR> Message(512);
    for (SQLSMALLINT Record = 1;; ++Record) {
        SQLCHAR State[6] = {};
        SQLINTEGER Native = 0;
        SQLSMALLINT Length = 0;
        SQLRETURN Result = SQLGetDiagRec(FType, FHandle, Record, State, &Native, Message.data(),
                                         SQLSMALLINT(Message.size()), &Length);
        if (SQL_SUCCEEDED(Result) && size_t(Length) >= Message.size()) {
            Message.resize(size_t(Length) + 1);
            Result = SQLGetDiagRec(FType, FHandle, Record, State, &Native, Message.data(),
                                   SQLSMALLINT(Message.size()), &Length);
        }
        if (!SQL_SUCCEEDED(Result))
            break;
        Records.append(QStringLiteral("[%1] %2").arg(
            QString::fromLatin1(reinterpret_cast<const char *>(State), 5),
            QString::fromUtf8(reinterpret_cast<const char *>(Message.data()),
                              qMin<qsizetype>(Length, qsizetype(Message.size()) - 1))));
    }
    return Records.join(u'\n');
}

void TODBCHandle::Check(short Result, const QString &Statement) const
{
    if (SQL_SUCCEEDED(Result) || Result == SQL_NO_DATA)
        return;
    QString Message = Diagnostics();
    if (Message.isEmpty())
        Message = SODBCCallFailed;
    if (!Statement.isEmpty())
        Message += u'\n' + Statement;
    throw EDatabaseError(Message);
}
