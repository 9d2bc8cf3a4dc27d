#pragma once
// The host's trace of key bus messages. The bus is made again by every scene root, so the host
// subscribes each time it finds a new bus, before the scene's first messages.
#include <any>
#include <array>
#include <string_view>
#include <utility>

#include "engine/core/Object.h"

class BusTrace : public Engine::Object
{
public:
    static constexpr size_t COUNT = 51;

    /// Subscribes to a bus made since the last call; call once a frame.
    void Poll();

private:
    static const std::array<std::string_view, COUNT>& Ids();
    // One member per message: a subscription is an object and a method, so the method names the message.
    template <size_t I> void On(Engine::Object* sender, const std::any&);
    template <size_t... I> void SubscribeAll(std::index_sequence<I...>);

    bool m_Subscribed = false;
};
