#pragma once
// A pickup that must be washed first: the first attempt to take it starts a wash of `m_PickupTime`
// seconds (its audio source plays meanwhile) and fails, attempts during the wash fail, and once the
// wash is over it is taken as any other.
#include <limits>

#include "engine/core/Object.h"
#include "game/Gameplay/Pickups/Pickup.h"

namespace Engine
{
class AudioSource;
}

namespace Game::Gameplay
{

class PickupWashingMachine : public Pickup
{
public:
    /// The timer's value before any wash.
    static constexpr float NO_WASH = std::numeric_limits<float>::lowest();

    void Reflect(Engine::FieldVisitor& v) override;
    void OnFrame(float dt) override;
    /// Stops the wash's sound.
    void StopWashing();

    float Timer() const { return m_Timer; }
    void SetPickupTime(float seconds) { m_PickupTime = seconds; }

protected:
    void OnInitailized(const Game::Settings::ItemSettings* settings) override;
    void OnSpawned(ItemSpawnPointBase* spawnPoint) override;
    bool OnCanTake() override;

private:
    float m_PickupTime = 30;
    float m_Timer = NO_WASH;
    Engine::Ref<Engine::AudioSource> m_Audio;
};

} // namespace Game::Gameplay
