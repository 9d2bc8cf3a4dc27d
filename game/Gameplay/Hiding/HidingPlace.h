#pragma once
// A spot marked by a trigger volume (a bush, a dark corner) where the player hides with the HUD's hide
// button. It takes the player who enters its volume as its Player (cleared when he leaves), so the hide
// button works there as it does for the hiding box, and says when the area is entered and left.
#include "engine/core/Math.h"
#include "engine/core/ObjectRef.h"
#include "game/BaseBehaviour/GameplayObject.h"
#include "game/Gameplay/Hiding/IHidingPlace.h"

namespace Game::Gameplay
{

class HidingPlace : public GameplayObject, public IHidingPlace
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    void OnTriggerEnter(Engine::Collider* other) override;
    void OnTriggerExit(Engine::Collider* other) override;

    Engine::Transform* CameraHolder() const;

    // ---- IHidingPlace ----
    bool IsInvisibleAfterEnter() const override { return false; }
    bool CanMove() const override { return false; }
    bool CanUse() const override { return true; }
    Gameplay::Player* Player() const override { return m_Player.Get(); }
    void SetPlayer(Gameplay::Player* player);
    void Use(Gameplay::Player* player) override;
    void Leave(Gameplay::Player* player) override;
    void Invalidate() override {}

protected:
    void OnInitialize() override;

private:
    Engine::ObjectRef<Engine::SceneObject> m_CameraHolder;
    Engine::Ref<Gameplay::Player> m_Player;
    Engine::Quaternion m_CameraHolderRotation;
};

} // namespace Game::Gameplay
