#include "game/Gameplay/Hiding/HidingBox.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/Agents/Player.h"
#include "game/Components/ComponentPlayerController.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(HidingBox, "Game.Gameplay.HidingBox", GameplayObject);

void HidingBox::Reflect(Engine::FieldVisitor& v)
{
    GameplayObject::Reflect(v);
    NJ_FIELD(v, m_FOV);
    NJ_FIELD(v, m_CameraHolder);
    NJ_FIELD(v, m_VerticalLookMax);
}

void HidingBox::CleanUp()
{
    Messages::Send(MessageID::HidingPlace::AreaLeave, this);
    m_Player.Reset();
}

bool HidingBox::CanUse() const
{
    Gameplay::Player* player = m_Player.Get();
    ComponentPlayerController* controller = player ? player->PlayerController() : nullptr;
    return !controller || controller->CanStand();
}

void HidingBox::Use(Gameplay::Player* player)
{
    m_Player.Reset(player);
    Messages::Send(MessageID::HidingPlace::PlayerEnter, this);
}

void HidingBox::Leave(Gameplay::Player* player)
{
    (void)player;
    if (!m_Player.Get()) return;
    m_Player.Reset();
    Messages::Send(MessageID::HidingPlace::PlayerLeave, this);
}

Engine::Transform* HidingBox::Transform() const
{
    Engine::SceneObject* o = GetSceneObject();
    return o ? &o->GetTransform() : nullptr;
}

Engine::Transform* HidingBox::CameraHolder() const
{
    Engine::SceneObject* o = m_CameraHolder.Get();
    return o ? &o->GetTransform() : Transform();
}

} // namespace Game::Gameplay
