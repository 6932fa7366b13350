#pragma once

#include <QCoreApplication>
#include <QString>

#include <new>
#include <stdexcept>
#include <system_error>

namespace melodrix {

// The one error type of the program. A handler that lets it escape ends there, and
// the window shows the message in the standard error box.
class Error : public std::runtime_error {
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

// The message that the error box shows for any exception. A standard exception's own text
// is the name of its class or of a library function ("std::bad_alloc"), which tells the
// user nothing: such errors get a sentence, with that text only as a detail.
inline QString messageOf(const std::exception& e)
{
    if (const auto* error = dynamic_cast<const Error*>(&e))
        return error->message();
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return QCoreApplication::translate("Error", "There is not enough memory to finish this action");
    if (const auto* system = dynamic_cast<const std::system_error*>(&e))
        return QCoreApplication::translate("Error", "The system refused this action: %1")
            .arg(QString::fromLocal8Bit(system->code().message()));
    const QString detail = QString::fromLocal8Bit(e.what());
    if (detail.isEmpty())
        return QCoreApplication::translate("Error", "An unexpected error stopped this action");
    return QCoreApplication::translate("Error", "An unexpected error stopped this action (%1)").arg(detail);
}

// The same for an exception of no standard type.
inline QString messageOf()
{
    return QCoreApplication::translate("Error", "An unexpected error stopped this action");
}

} // namespace melodrix
