#pragma once
// An interactive object on an in-level advert surface: usable once the surface shows content, its use
// is the advert's click-through, after which it rests three seconds. The surface's own click handling
// is switched off so that uses reach it only through this object.
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "game/Gameplay/InteractiveObjects/InteractiveObject.h"

namespace Engine
{
class AdPlacement;
}

namespace Game::Gameplay
{

class AdPlacementInteractiveObject : public InteractiveObject
{
public:
    static constexpr float REST_TIME = 3;

    ~AdPlacementInteractiveObject() override;
    void Reflect(Engine::FieldVisitor& v) override;

    bool IsAdLoaded() const { return m_IsAdLoaded; }
    Engine::AdPlacement* Placement() const { return m_Placement.Get(); }
    void SetIsInteractionBlocked(bool blocked) { m_IsInteractionBlocked = blocked; }

protected:
    void OnInitialized() override;
    void OnDeinitialized() override;
    EBlockingType OnGetBlockingType() const override;
    bool OnCanInteract(Agent* agent) override;
    void OnInteraction(Agent* agent) override;

private:
    bool IsUsable() const;
    void Unsubscribe();

    bool m_IsInteractionBlocked = false;
    Engine::Ref<Engine::AdPlacement> m_Placement;
    float m_BlockInteractionTime = 0;
    bool m_IsAdLoaded = false;
    int m_LoadedToken = 0;
    int m_FailedToken = 0;
};

} // namespace Game::Gameplay
