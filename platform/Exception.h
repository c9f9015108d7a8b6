#pragma once
// The root of every exception family of the program. Failed operations raise
// a subclass of EgmException carrying a user-readable (already localised)
// message; evaluation errors inside formulas are values, never exceptions.

#include <QByteArray>
#include <QString>
#include <exception>

class EgmException : public std::exception
{
public:
    explicit EgmException(QString message) : FMessage(std::move(message)), FUtf8(FMessage.toUtf8()) {}
    ~EgmException() override = default;

    const QString& Message() const noexcept { return FMessage; }
    const char* what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

// Declares an exception class that only adds a name to the family.
#define GM_DECLARE_EXCEPTION(Name, Parent)                 \
    class Name : public Parent                              \
    {                                                       \
    public:                                                 \
        using Parent::Parent;                               \
    }

// Raised for an index outside the valid range of a list (the run-time's
// argument-out-of-range error).
GM_DECLARE_EXCEPTION(EuiArgumentOutOfRange, EgmException);

// Raised by the typed stream reader for truncated or malformed input.
GM_DECLARE_EXCEPTION(EuiStreamError, EgmException);

// Raised by a copy between objects that cannot take each other's state
// (TuiPersistent::Assign, Persistent.h).
GM_DECLARE_EXCEPTION(EuiConvertError, EgmException);

// The silent abort: the operation is abandoned and no message is shown; a
// handler at the top level swallows it.
GM_DECLARE_EXCEPTION(EuiAbort, EgmException);
[[noreturn]] void uiAbort();

// Raises EuiArgumentOutOfRange unless 0 <= index < count.
void uiCheckIndex(qint64 index, qint64 count);
