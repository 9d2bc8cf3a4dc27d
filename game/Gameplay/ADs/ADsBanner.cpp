/*
 * Gathers the advert surfaces below this object and switches their scene objects on or off. Awake
 * collects and hides them; Initialize shows them again unless the director's mission is on the
 * unsupported list.
 */
#include "game/Gameplay/ADs/ADsBanner.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/services/AdPlacement.h"
#include "game/Gameplay/Directors/GameplayDirector.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(ADsBanner, "Game.Gameplay.ADsBanner", BaseBehaviour);

void ADsBanner::Awake()
{
    CollectBanners();
    DisableBanners();
}

void ADsBanner::CollectBanners()
{
    m_Banners.clear();
    for (Engine::AdPlacement* placement :
         GetSceneObject()->GetComponentsInChildren<Engine::AdPlacement>(true))
        m_Banners.emplace_back(placement);
}

std::vector<Engine::AdPlacement*> ADsBanner::Banners() const
{
    std::vector<Engine::AdPlacement*> banners;
    for (const auto& ref : m_Banners)
        if (Engine::AdPlacement* placement = ref.Get()) banners.push_back(placement);
    return banners;
}

void ADsBanner::Initialize(GameplayDirector* director)
{
    // Covers a call that arrives before Awake has collected anything.
    if (m_Banners.empty()) CollectBanners();
    // On an unsupported mission the surfaces are left as they are, which after Awake means hidden.
    // A null director skips this test, so the surfaces are shown.
    if (director && !IsSupported(director->MissionID())) return;
    for (const auto& ref : m_Banners)
        if (Engine::AdPlacement* placement = ref.Get()) placement->GetSceneObject()->SetActive(true);
}

// IDs must match exactly, and an empty list supports every mission.
bool ADsBanner::IsSupported(std::string_view missionID) const
{
    return std::find(m_UnsupportedMissions.begin(), m_UnsupportedMissions.end(), missionID) ==
           m_UnsupportedMissions.end();
}

void ADsBanner::DisableBanners()
{
    for (const auto& ref : m_Banners)
        if (Engine::AdPlacement* placement = ref.Get()) placement->GetSceneObject()->SetActive(false);
}

} // namespace Game::Gameplay
