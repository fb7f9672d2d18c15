// Exception classes of the runtime foundation. Every error the program raises
// derives from Exception and carries a user-readable message.
#pragma once

#include "rtl/export.h"

#include <QByteArray>
#include <QString>
#include <exception>

class ORVANE_RTL_EXPORT Exception : public std::exception
{
public:
    explicit Exception(const QString &message) : FMessage(message), FUtf8(message.toUtf8()) {}
    // Defined in the runtime library, so that the class's type information
    // exists once in a process and an exception raised in one shared library
    // is caught by its type in another.
    ~Exception() override;

    const QString &Message() const { return FMessage; }
    void SetMessage(const QString &message)
    {
        FMessage = message;
        FUtf8 = message.toUtf8();
    }
    const char *what() const noexcept override { return FUtf8.constData(); }
    // Name of the concrete class, as shown by error reports.
    virtual const char *ClassName() const;

private:
    QString FMessage;
    QByteArray FUtf8;
};

// Declares an exception class of a library; its source file defines it
// with ORVANE_EXCEPTION_DEFINE.
#define ORVANE_EXCEPTION(Export, Name, Base)                                                       \
    class Export Name : public Base                                                                \
    {                                                                                              \
    public:                                                                                        \
        using Base::Base;                                                                          \
        ~Name() override;                                                                          \
        const char *ClassName() const override;                                                    \
    };
#define ORVANE_EXCEPTION_DEFINE(Name)                                                              \
    Name::~Name() = default;                                                                       \
    const char *Name::ClassName() const                                                            \
    {                                                                                              \
        return #Name;                                                                              \
    }

// Silent exception: ends an operation without a message being shown.
ORVANE_EXCEPTION(ORVANE_RTL_EXPORT, EAbort, Exception)
ORVANE_EXCEPTION(ORVANE_RTL_EXPORT, EConvertError, Exception)
ORVANE_EXCEPTION(ORVANE_RTL_EXPORT, EInvalidCast, Exception)
ORVANE_EXCEPTION(ORVANE_RTL_EXPORT, EInvalidOperation, Exception)
ORVANE_EXCEPTION(ORVANE_RTL_EXPORT, EListError, Exception)
ORVANE_EXCEPTION(ORVANE_RTL_EXPORT, EStringListError, Exception)
ORVANE_EXCEPTION(ORVANE_RTL_EXPORT, EVariantError, Exception)
ORVANE_EXCEPTION(ORVANE_RTL_EXPORT, EInOutError, Exception)
ORVANE_EXCEPTION(ORVANE_RTL_EXPORT, EStreamError, Exception)
ORVANE_EXCEPTION(ORVANE_RTL_EXPORT, EFCreateError, EStreamError)
ORVANE_EXCEPTION(ORVANE_RTL_EXPORT, EFOpenError, EStreamError)
ORVANE_EXCEPTION(ORVANE_RTL_EXPORT, EFilerError, EStreamError)
ORVANE_EXCEPTION(ORVANE_RTL_EXPORT, EReadError, EFilerError)
ORVANE_EXCEPTION(ORVANE_RTL_EXPORT, EWriteError, EFilerError)
ORVANE_EXCEPTION(ORVANE_RTL_EXPORT, EClassNotFound, EFilerError)
ORVANE_EXCEPTION(ORVANE_RTL_EXPORT, EComponentError, Exception)
ORVANE_EXCEPTION(ORVANE_RTL_EXPORT, EPropertyError, Exception)
ORVANE_EXCEPTION(ORVANE_RTL_EXPORT, EDatabaseError, Exception)

// Raises an EAbort, the silent exception.
[[noreturn]] ORVANE_RTL_EXPORT void Abort();

// The messages of a stream that ends before the value being read, and of
// one that takes fewer bytes than written.
inline const QString SReadError = QStringLiteral("Stream read error");
inline const QString SWriteError = QStringLiteral("Stream write error");
