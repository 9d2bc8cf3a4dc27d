/*
 * Tracks the player inside a trigger volume and turns area and hiding events into messages that
 * carry the place itself. The trigger callbacks fill and clear m_Player, while Use and Leave do
 * not touch it and ignore their argument. The camera holder's rotation is recorded at
 * initialisation and put back when the player leaves hiding.
 */
#include "game/Gameplay/Hiding/HidingPlace.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "game/Agents/Player.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(HidingPlace, "Game.Gameplay.HidingPlace", GameplayObject);

void HidingPlace::Reflect(Engine::FieldVisitor& v)
{
    GameplayObject::Reflect(v);
    NJ_FIELD(v, m_CameraHolder);
}

void HidingPlace::OnInitialize()
{
    if (Engine::SceneObject* holder = m_CameraHolder.Get())
        m_CameraHolderRotation = holder->GetTransform().LocalRotation();
}

Engine::Transform* HidingPlace::CameraHolder() const
{
    Engine::SceneObject* holder = m_CameraHolder.Get();
    return holder ? &holder->GetTransform() : nullptr;
}

void HidingPlace::OnTriggerEnter(Engine::Collider* other)
{
    if (!other || !other->GetSceneObject()->CompareTag("Player")) return;
    Gameplay::GameplayDirector* director = Director();
    // Without a director the player is looked up from the collider's parents. He is stored before
    // the message goes out, so a listener can already read Player().
    m_Player.Reset(director ? director->GetPlayer() : other->GetComponentInParent<Gameplay::Player>());
    Messages::Send(MessageID::HidingPlace::AreaEnter, this);
}

void HidingPlace::OnTriggerExit(Engine::Collider* other)
{
    if (!other || !other->GetSceneObject()->CompareTag("Player")) return;
    // Sent before the player is cleared, so a listener can still ask who is leaving.
    Messages::Send(MessageID::HidingPlace::AreaLeave, this);
    m_Player.Reset();
}

void HidingPlace::Use(Gameplay::Player*) { Messages::Send(MessageID::HidingPlace::PlayerEnter, this); }

void HidingPlace::Leave(Gameplay::Player*)
{
    Messages::Send(MessageID::HidingPlace::PlayerLeave, this);
    if (Engine::SceneObject* holder = m_CameraHolder.Get())
        holder->GetTransform().SetLocalRotation(m_CameraHolderRotation);
}

void HidingPlace::SetPlayer(Gameplay::Player* player) { m_Player.Reset(player); }

} // namespace Game::Gameplay
