#pragma once
// The host's trace of what the screen shows: the views of every frontend as they open and close, and
// the in-game screen's HUD controls as they are shown (with their context: a text identifier, the
// object in reach) and hidden. Only changes are reported, polled after every frame.
#include <any>
#include <cstdint>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Object.h"

namespace Engine
{
class SceneLoader;
}

namespace Host
{

class ScreenTrace
{
public:
    explicit ScreenTrace(const Engine::SceneLoader& scenes) : m_Scenes(scenes) {}

    /// Reports what changed since the last call.
    void AfterFrame();

private:
    /// A context told apart without reading through it: its type and its value or address.
    struct ContextKey
    {
        std::type_index Type = typeid(void);
        std::uintptr_t Value = 0;
        std::string Text;
        bool operator==(const ContextKey&) const = default;
    };
    struct Entry
    {
        Engine::Ref<Engine::Object> Item;
        bool IsView = false;
        bool Shown = false;
        ContextKey Context;
        /// The in-game screen of a HUD control.
        Engine::Ref<Engine::Object> Screen;
    };

    /// A pointer is kept as its address and never read through.
    static ContextKey KeyOf(const std::any& context);
    void Report(const Entry& was, const Entry& now) const;

    const Engine::SceneLoader& m_Scenes;
    std::vector<Entry> m_Entries;
};

} // namespace Host
