#pragma once
// The mission's in-level adverts: decides whether the billboards are shown at all, starts the placement
// service with the player's camera, and hides the billboards for good once the device has run at or
// below 15 frames a second for five one-second windows.
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "game/Gameplay/Managers/GameplayManager.h"

namespace Game::Performance
{
class Monitor;
class MinFPSMonitor;
} // namespace Game::Performance

namespace Game::Gameplay
{

class ADsBanner;

class GameplayADsManager : public GameplayManager
{
public:
    static constexpr int MIN_SUPPORTED_ANDROID_API_LEVEL = 21;
    static constexpr float MIN_FPS = 15;
    static constexpr float SLOW_SECONDS = 5;

    /// The device draws through something other than OpenGL ES 2.0.
    static bool IsSupportedGraphicsType();

    const std::vector<Engine::Ref<ADsBanner>>& Banners() const { return m_Banners; }
    /// The frame-rate monitor in use, or none.
    Performance::MinFPSMonitor* MinFPSMonitor() const { return m_MinFPSMonitor.get(); }

protected:
    void OnInitialize(GameplayDirector* director) override;
    void OnRun() override;
    void OnDeinitialize() override;
    void OnDestroyed() override;

private:
    void OnMinFPSReached(Performance::Monitor* monitor);
    void ReleaseMonitor();

    std::vector<Engine::Ref<ADsBanner>> m_Banners;
    std::shared_ptr<Performance::MinFPSMonitor> m_MinFPSMonitor;
};

} // namespace Game::Gameplay
