/*
 * Averages the frame rate over spans of updateInterval and writes the floored mean to a Text
 * child. Initialising and showing both leave the object inactive.
 */
#include <cmath>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "game/GUI/HUD/HUDPanels.h"

namespace Game::GUI
{

void HUDFPSCounter::OnInitialize()
{
    m_Text.Reset(GetComponentInChildren<Engine::UI::Text>(true));
    timeleft = updateInterval;
    SetActive(false);
}

void HUDFPSCounter::OnShow()
{
    GUIBehaviour::OnShow();
    SetActive(false);
}

void HUDFPSCounter::OnUpdate()
{
    // Real frame time: paused frames still count, and read 0 through the time scale.
    const float frameTime = Engine::Time::UnscaledDeltaTime();
    if (frameTime <= 0) return;
    timeleft -= frameTime;
    // Averages rates, not times: frames of 0.01 s and 0.03 s at scale 1 add 100 and 33.3, so 66 is
    // shown.
    accum += Engine::Time::TimeScale() / frameTime;
    ++frames;
    if (timeleft > 0) return;
    if (auto* text = dynamic_cast<Engine::UI::Text*>(m_Text.Get()))
        text->SetString(std::to_string(static_cast<int64_t>(std::floor(accum / static_cast<float>(frames)))));
    accum = 0;
    frames = 0;
    timeleft = updateInterval;
}

} // namespace Game::GUI
