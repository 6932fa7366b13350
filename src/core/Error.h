#pragma once

#include <QString>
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

} // namespace melodrix
