// Exception classes of the runtime foundation. Every error the program raises
// derives from Exception and carries a user-readable message.
#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

class Exception : public std::exception
{
public:
    explicit Exception(const QString &message) : FMessage(message), FUtf8(message.toUtf8()) {}
    ~Exception() override = default;

    const QString &Message() const { return FMessage; }
    void SetMessage(const QString &message)
    {
        FMessage = message;
        FUtf8 = message.toUtf8();
    }
    const char *what() const noexcept override { return FUtf8.constData(); }
    // Name of the concrete class, as shown by error reports.
    virtual const char *ClassName() const { return "Exception"; }

private:
    QString FMessage;
    QByteArray FUtf8;
};

#define ORVANE_EXCEPTION(Name, Base)                                                               \
    class Name : public Base                                                                       \
    {                                                                                              \
    public:                                                                                        \
        using Base::Base;                                                                          \
        const char *ClassName() const override { return #Name; }                                   \
    };

// Silent exception: ends an operation without a message being shown.
ORVANE_EXCEPTION(EAbort, Exception)
ORVANE_EXCEPTION(EConvertError, Exception)
ORVANE_EXCEPTION(EInvalidCast, Exception)
ORVANE_EXCEPTION(EInvalidOperation, Exception)
ORVANE_EXCEPTION(EListError, Exception)
ORVANE_EXCEPTION(EStringListError, Exception)
ORVANE_EXCEPTION(EVariantError, Exception)
ORVANE_EXCEPTION(EInOutError, Exception)
ORVANE_EXCEPTION(EStreamError, Exception)
ORVANE_EXCEPTION(EFCreateError, EStreamError)
ORVANE_EXCEPTION(EFOpenError, EStreamError)
ORVANE_EXCEPTION(EFilerError, EStreamError)
ORVANE_EXCEPTION(EReadError, EFilerError)
ORVANE_EXCEPTION(EWriteError, EFilerError)
ORVANE_EXCEPTION(EClassNotFound, EFilerError)
ORVANE_EXCEPTION(EComponentError, Exception)
ORVANE_EXCEPTION(EPropertyError, Exception)
ORVANE_EXCEPTION(EDatabaseError, Exception)

// Raises an EAbort, the silent exception.
[[noreturn]] void Abort();
