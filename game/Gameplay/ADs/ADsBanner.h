#pragma once
// A billboard of a mission level: the advert placement surfaces under it are hidden from creation and
// shown only when the mission's advert manager lets them, unless the mission is one the billboard is
// not meant for.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "game/BaseBehaviour/BaseBehaviour.h"

namespace Engine
{
class AdPlacement;
}

namespace Game::Gameplay
{

class GameplayDirector;

class ADsBanner : public BaseBehaviour
{
public:
    void Initialize(GameplayDirector* director);
    bool IsSupported(std::string_view missionID) const;
    /// Hides every surface.
    void DisableBanners();

    const std::vector<std::string>& UnsupportedMissions() const { return m_UnsupportedMissions; }
    void SetUnsupportedMissions(std::vector<std::string> missions)
    {
        m_UnsupportedMissions = std::move(missions);
    }
    std::vector<Engine::AdPlacement*> Banners() const;

    void Reflect(Engine::FieldVisitor& v) override { NJ_FIELD(v, m_UnsupportedMissions); }
    void Awake() override;

private:
    void CollectBanners();

    std::vector<std::string> m_UnsupportedMissions;
    std::vector<Engine::Ref<Engine::AdPlacement>> m_Banners;
};

} // namespace Game::Gameplay
