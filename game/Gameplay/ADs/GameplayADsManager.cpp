/*
 * Gates the in-level billboards on the removed-ads state, device memory, Android API level and
 * graphics type, then lets a frame-rate monitor switch them off. Initialisation gathers the
 * banners and prepares the monitor, the run call starts it, and its callback disables the banners.
 * Whichever comes first of callback, deinitialise and destruction hands the monitor back.
 */
#include "game/Gameplay/ADs/GameplayADsManager.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/device/Device.h"
#include "engine/services/AdPlacement.h"
#include "engine/services/ServiceRegistry.h"
#include "game/Gameplay/ADs/ADsBanner.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Marketing/AdsManager.h"
#include "game/Misc/PlatformUtils.h"
#include "game/Performance/PerformanceMonitor.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(GameplayADsManager, "Game.Gameplay.GameplayADsManager", GameplayManager);

bool GameplayADsManager::IsSupportedGraphicsType()
{
    return Engine::Device::GraphicsDeviceType() != Engine::EGraphicsDeviceType::OpenGLES2;
}

void GameplayADsManager::OnInitialize(GameplayDirector* director)
{
    GameplayManager::OnInitialize(director);
    // A refusal here comes before a monitor is fetched, so OnRun has none to start. API level 21
    // itself passes, 20 does not.
    if (Marketing::AdsManager::GetIsAdsRemoved() || SystemUtils::IsLowMemoryDevice() ||
        AndroidUtils::GetAPILevel() < MIN_SUPPORTED_ANDROID_API_LEVEL || !IsSupportedGraphicsType())
        return;

    m_Banners.clear();
    if (director)
        for (ADsBanner* banner : director->GetSceneObject()->GetComponentsInChildren<ADsBanner>(false))
            m_Banners.emplace_back(banner);
    // The test reads i before lowering it: three banners are visited as 2, 1, 0, and an empty list
    // never enters the body with a wrapped index.
    for (size_t i = m_Banners.size(); i-- > 0;)
        if (ADsBanner* banner = m_Banners[i].Get()) banner->Initialize(director);

    if (Engine::IAdPlacementService* service = Engine::ServiceRegistry::AdPlacements())
    {
        service->SetCamera(director ? director->PlayerCameraObject() : nullptr);
        service->Initialize();
    }

    m_MinFPSMonitor = Performance::PerformanceMonitor::GetMonitor<Performance::MinFPSMonitor>();
    if (!m_MinFPSMonitor) return;
    m_MinFPSMonitor->MinFPSThreshold = MIN_FPS;
    // The callback goes through a Ref and checks it, because the monitor is shared and may outlive
    // this manager.
    Engine::Ref<GameplayADsManager> self(this);
    m_MinFPSMonitor->Done = [self](Performance::Monitor* monitor)
    {
        if (GameplayADsManager* manager = self.Get()) manager->OnMinFPSReached(monitor);
    };
}

void GameplayADsManager::OnRun()
{
    GameplayManager::OnRun();
    if (m_MinFPSMonitor) m_MinFPSMonitor->Start(SLOW_SECONDS);
}

void GameplayADsManager::OnDeinitialize()
{
    GameplayManager::OnDeinitialize();
    ReleaseMonitor();
}

// Destroyed without a deinitialise (the scene torn down), the monitor still goes back to the meter.
void GameplayADsManager::OnDestroyed()
{
    GameplayManager::OnDestroyed();
    ReleaseMonitor();
}

void GameplayADsManager::OnMinFPSReached(Performance::Monitor*)
{
    for (const auto& ref : m_Banners)
        if (ADsBanner* banner = ref.Get()) banner->DisableBanners();
    ReleaseMonitor();
}

// Moving the pointer into a local empties the member before Release runs and keeps the monitor
// alive through that call, even when it comes from the monitor's own callback.
void GameplayADsManager::ReleaseMonitor()
{
    // Forgotten once released: a second release would put it into the meter's cache twice.
    if (std::shared_ptr<Performance::MinFPSMonitor> monitor = std::move(m_MinFPSMonitor)) monitor->Release();
    m_MinFPSMonitor.reset();
}

} // namespace Game::Gameplay
