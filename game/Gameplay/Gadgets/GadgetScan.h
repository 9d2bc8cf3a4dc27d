#pragma once
// The scan gadget: an expanding sphere around its owner announces each enemy it reaches to the radar
// ("radar.contact"); the radar reads the targets found when the gadget goes ("radar.disabled").
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "game/Gameplay/Gadgets/GadgetBase.h"
#include "game/Settings/ItemSettings.h"

namespace Engine
{
class SceneObject;
}

namespace Game::Gameplay
{

class GameplayDirector;

/// One announcement step of a growing scan sphere: every spawned enemy within the radius of `from` that
/// is not listed yet is added and announced with "radar.contact" (sender: the scan).
void AnnounceEnemiesWithin(const GameplayDirector* director, Engine::Vector3 from, float radius,
                           std::vector<Engine::Ref<Agent>>& targets, Engine::Object* sender);

class GadgetScan : public Gadget<Game::Settings::SimpleGadgetSettings>
{
public:
    /// Seconds between two announcements while the sphere grows.
    static constexpr float SCAN_STEP = 0.1f;

    GadgetScan() { m_Targets.reserve(8); }

    void Reflect(Engine::FieldVisitor& v) override;
    /// The agents found by the running or last scan, in the order found.
    const std::vector<Engine::Ref<Agent>>& Targets() const { return m_Targets; }
    bool IsScanRunning() const { return m_IsScanRunning; }
    float ScanRadius() const { return m_ScanRadius; }
    void SetScanSpeed(float speed) { m_ScanSpeed = speed; }

protected:
    std::vector<Engine::Ref<Agent>>& MutableTargets() { return m_Targets; }
    void OnSpawned(Engine::Vector3 position) override;
    void OnDespawned() override;
    void OnUpdate(float deltaTime) override;

private:
    void StartScan();
    void StopScan();
    void ScaleEffect(float scale);

    Engine::ObjectRef<Engine::SceneObject> m_ResizableEffect;
    float m_ScanSpeed = 50;
    bool m_IsScanRunning = false;
    float m_DurationTimer = 0;
    float m_ScanRadius = 0;
    float m_NextScanTime = 0;
    std::vector<Engine::Ref<Agent>> m_Targets;
};

} // namespace Game::Gameplay
