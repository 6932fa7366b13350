#pragma once

#include "gui/common/Dialogs.h"

#include <QObject>
#include <QWidget>

#include <functional>
#include <type_traits>
#include <utility>

namespace melodrix {

namespace detail {

    // Calls a slot with the signal's arguments when it takes them, or with none: handlers
    // such as `btnSaveClick()` ignore the `bool` of `clicked(bool)`.
    template <typename Receiver, typename Slot, typename... Args>
    void invokeSlot(Receiver* receiver, Slot& slot, Args&&... args)
    {
        if constexpr (std::is_member_function_pointer_v<Slot>) {
            if constexpr (std::is_invocable_v<Slot&, Receiver*, Args...>)
                std::invoke(slot, receiver, std::forward<Args>(args)...);
            else
                std::invoke(slot, receiver);
        } else {
            if constexpr (std::is_invocable_v<Slot&, Args...>)
                std::invoke(slot, std::forward<Args>(args)...);
            else
                std::invoke(slot);
        }
    }

} // namespace detail

// Connects a signal to a handler so that an error escaping the handler reaches the
// standard error box (parented to the receiver when it is a widget) instead of ending the
// program. `slot` is a member function of the receiver or any callable; it may take the
// signal's arguments or none. Every handler of the user interface is connected this way.
template <typename Sender, typename Signal, typename Receiver, typename Slot>
QMetaObject::Connection connectGuarded(const Sender* sender, Signal signal, Receiver* receiver, Slot slot)
{
    static_assert(std::is_base_of_v<QObject, Receiver>, "the receiver owns the connection");
    return QObject::connect(sender, signal, receiver, [receiver, slot](auto&&... args) mutable {
        QWidget* parent = nullptr;
        if constexpr (std::is_base_of_v<QWidget, Receiver>)
            parent = receiver;
        guarded(parent, [&] { detail::invokeSlot(receiver, slot, std::forward<decltype(args)>(args)...); });
    });
}

} // namespace melodrix
