#pragma once
// Bases of the player's sensors. A sensor re-examines the world on its own timer while it is active
// (the transition hooks run once per change); the ray-cast kind adds one typed sphere cast into the
// shared hit buffer, answering the nearest hit's component of the asked type when the sensor accepts it.
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Physics.h"
#include "game/Components/AgentComponent.h"
#include "game/Gameplay/Utils/RaycastUtils.h"

namespace Game::Gameplay
{

class ComponentSensor : public AgentComponent
{
public:
    bool IsActive() const { return m_IsActive; }
    /// Forces the state, running the transition hook when it changes.
    void SetIsActive(bool active);
    virtual float ScanInterval() const { return 0.25f; }

protected:
    void OnUpdate(float dt) override;
    virtual void Scan() = 0;
    virtual void OnActivated() {}
    virtual void OnDeactivated() {}
    virtual void OnScanTime() {}
    /// The owner exists and lives.
    virtual bool GetIsActive() const;

private:
    bool m_IsActive = false;
    float m_ScanTime = 0;
};

class RayCastSensor : public ComponentSensor
{
public:
    virtual int Mask() const { return 0; }
    virtual float MaxDistance() const { return 1.5f; }
    virtual float RayRadius() const { return 0.05f; }

protected:
    /// Whether the candidate found under the hit counts; the kinds narrow it.
    virtual bool GetIsValid(Engine::Component* candidate, const Engine::RaycastHit& hit) const
    {
        (void)candidate;
        (void)hit;
        return true;
    }

    template <class T>
    T* GetSphereCastObject(Engine::Vector3 position, Engine::Vector3 direction,
                           Engine::RaycastHit* hitOut = nullptr)
    {
        auto& hits = Utils::RaycastUtils::RaycastHits();
        const int count =
            Engine::Physics::SphereCastAll(position, RayRadius(), direction, hits, MaxDistance(), Mask(),
                                           Engine::EQueryTriggerInteraction::Ignore);
        if (hitOut) *hitOut = Engine::RaycastHit{};
        if (count <= 0) return nullptr;
        const Engine::RaycastHit hit = Utils::RaycastUtils::GetFirstHitInfo(hits, count);
        if (hitOut) *hitOut = hit;
        Engine::SceneObject* object = hit.GetSceneObject();
        T* found = object ? object->GetComponentInParent<T>(true) : nullptr;
        if (!found) return nullptr;
        return GetIsValid(dynamic_cast<Engine::Component*>(found), hit) ? found : nullptr;
    }
};

} // namespace Game::Gameplay
