#pragma once

#include <QString>
#include <new>
#include <stdexcept>

namespace melodrix {

// The one error type of the program. A handler that lets it escape ends there, and
// the window shows the message in the standard error box.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }

    const QString& message() const noexcept { return m_message; }

private:
    QString m_message;
};

// The message of any exception, for the error box: never a bare class name such as
// "std::bad_alloc".
inline QString messageOf(const std::exception& e)
{
    if (const auto* error = dynamic_cast<const Error*>(&e))
        return error->message();
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return QStringLiteral("Not enough memory");
    return QString::fromLocal8Bit(e.what());
}

} // namespace melodrix
