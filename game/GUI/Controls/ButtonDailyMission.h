#pragma once
// The city map's daily-mission button: clickable and animated while a daily mission is open; otherwise
// covered by its "TimeOverlay", whose text counts down to the next one.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Tween.h"

namespace Engine
{
class SceneObject;
}

namespace Game::GUI
{

class ButtonDailyMission : public Engine::UI::Button
{
public:
    /// Finds the tweens, the overlay and its text and shows the unavailable look.
    void Initialize();
    /// The available look; acts only on a change.
    void Activate();
    /// The unavailable look; acts only on a change.
    void Deactivate();
    void SetText(const std::string& text);

    bool IsActivate() const { return m_IsActivate; }
    Engine::SceneObject* TimeOverlay() const { return m_TimeOverlay.Get(); }
    Engine::UI::Text* TimeText() const { return m_TimeText.Get(); }

private:
    void Deactivate_Internal();

    std::vector<Engine::Ref<Engine::UI::Tween>> m_TweenAnims;
    Engine::Ref<Engine::SceneObject> m_TimeOverlay;
    Engine::Ref<Engine::UI::Text> m_TimeText;
    bool m_IsActivate = false;
};

} // namespace Game::GUI
