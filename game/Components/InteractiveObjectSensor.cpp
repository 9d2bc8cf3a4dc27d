/*
 * Keeps two results from separate passes over one player, cached on spawn. Scan casts along the
 * camera's view and hands what it finds, or null, to SetInteraction, which sends a message when
 * the value changes. OnScanTime walks the director's objects and tests distance, view angle,
 * display permission and line of sight in that order. An object that fails goes through
 * InvalidateNearbyInteraction, and one that passes is added once, so radar show and hide messages
 * stay paired with entries in m_NearbyInteractions.
 */
#include "game/Components/InteractiveObjectSensor.h"

#include <algorithm>

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Camera.h"
#include "game/Agents/Player.h"
#include "game/Camera/PlayerCamera.h"
#include "game/Extensions/VectorExtensions.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/InteractiveObjects/InteractiveObject.h"
#include "game/Gameplay/Interfaces/IEnterableObject.h"
#include "game/Gameplay/Pickups/Pickup.h"
#include "game/Gameplay/Utils/Layers.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/SettingsManager.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(InteractiveObjectSensor, "Game.Gameplay.InteractiveObjectSensor", RayCastSensor);

using Utils::LayerMasks;

// The 32 is reserved capacity, not a limit; the list still grows past it.
InteractiveObjectSensor::InteractiveObjectSensor() { m_NearbyInteractions.reserve(32); }

void InteractiveObjectSensor::OnInitialize(Agent* agent)
{
    RayCastSensor::OnInitialize(agent);
    // Without settings the scan distance keeps its default of 3 from the header.
    if (const Game::Settings::GameSettings* game = Game::Settings::SettingsManager::GameSettings())
        m_ScanDistance = game->InteractiveObjects.ScanDistance;
    m_LayerMask = LayerMasks::Default | LayerMasks::Interaction | LayerMasks::Pickup;
}

// An agent that is not a Player leaves the reference null, which makes GetIsActive false and both
// passes return early.
void InteractiveObjectSensor::OnSpawn(Agent* agent) { m_Player.Reset(dynamic_cast<Player*>(agent)); }

bool InteractiveObjectSensor::GetIsActive() const
{
    Player* player = m_Player.Get();
    return player && player->CanInteract();
}

bool InteractiveObjectSensor::GetIsValid(Engine::Component* candidate, const Engine::RaycastHit& hit) const
{
    // Pickups are accepted before the InteractiveObject checks, so neither distance override nor
    // blocking applies to them.
    if (dynamic_cast<Pickup*>(candidate)) return true;
    InteractiveObject* object = dynamic_cast<InteractiveObject*>(candidate);
    if (!object || object->IsFinished()) return false;
    // A positive override decides alone, and the blocking test below is not reached. With an
    // override of 1.5, a hit at 2 is rejected even though the default scan distance is 3.
    if (object->DistanceOverride() > 0) return hit.Distance() <= object->DistanceOverride();
    return !(object->IgnoreWhenBlocked() && object->GetBlockingReason() != EBlockingType::None);
}

void InteractiveObjectSensor::Scan()
{
    Player* player = m_Player.Get();
    PlayerCamera* camera = player ? player->PlayerCamera() : nullptr;
    if (!camera) return;
    const Engine::Transform& t = camera->GetSceneObject()->GetTransform();
    IInteractiveObject* found = GetSphereCastObject<IInteractiveObject>(t.Position(), t.Forward());
    // While the player is inside an enterable object, that object can veto the find, which then
    // counts as finding nothing.
    if (found)
        if (IEnterableObject* inObject = player->InObject(); inObject && !inObject->CanInteractWith(found))
            found = nullptr;
    SetInteraction(found);
}

void InteractiveObjectSensor::SetInteraction(IInteractiveObject* interaction)
{
    // Unchanged results stop here, so listeners hear about changes and not about every scan. Going
    // straight from one object to another sends Enter for the new one without a Leave between
    // them.
    if (interaction == m_Interaction.Get()) return;
    // Stored before sending, so a listener that reads ActiveInteraction already gets the new
    // value.
    m_Interaction.Reset(interaction);
    Player* player = m_Player.Get();
    if (interaction)
        Messages::Send(MessageID::InteractiveObject::Enter, dynamic_cast<Engine::Object*>(interaction),
                       player);
    else
        Messages::Send(MessageID::InteractiveObject::Leave, nullptr, player);
}

void InteractiveObjectSensor::InvalidateNearbyInteraction(InteractiveObject* object)
{
    auto it = std::find_if(m_NearbyInteractions.begin(), m_NearbyInteractions.end(),
                           [object](const Engine::Ref<InteractiveObject>& r) { return r.Get() == object; });
    // Objects that were not marked send nothing, which lets OnScanTime call this for every failed
    // test without repeating hide messages.
    if (it == m_NearbyInteractions.end()) return;
    m_NearbyInteractions.erase(it);
    Messages::Send(MessageID::HUD::RadarHideItem, object, std::any(object->PrefferedRadarItemType()));
}

void InteractiveObjectSensor::OnScanTime()
{
    // Objects destroyed since the last pass leave the set silently.
    std::erase_if(m_NearbyInteractions, [](const Engine::Ref<InteractiveObject>& r) { return !r.Get(); });
    Player* player = m_Player.Get();
    PlayerCamera* playerCamera = player ? player->PlayerCamera() : nullptr;
    Engine::UI::Camera* camera = playerCamera ? playerCamera->Camera() : nullptr;
    Gameplay::GameplayDirector* director = player ? player->GameplayDirector() : nullptr;
    // Leaving here keeps the current marks as they are, apart from destroyed objects.
    if (!camera || !director) return;
    const Engine::Transform& ct = camera->GetSceneObject()->GetTransform();
    const Engine::Vector3 cameraPosition = ct.Position();
    Engine::Vector3 forward = ct.Forward();
    // A near-zero vector cannot be normalised, so it becomes zero; its dot product is then 0 and
    // every object in range fails the 0.5 test.
    forward = forward.Magnitude() > 0.00001f ? forward.Normalized() : Engine::Vector3::Zero();
    forward = VectorExtensions::ToXZ(forward);

    // A snapshot: the hide and show messages may change the director's list.
    std::vector<Engine::Ref<InteractiveObject>> objects;
    for (InteractiveObject* o : director->InteractiveObjects())
        objects.emplace_back(o);
    auto& hits = Utils::RaycastUtils::RaycastHits();
    for (size_t i = objects.size(); i-- > 0;)
    {
        InteractiveObject* object = objects[i].Get();
        // A listener may have destroyed the object since the snapshot was taken, so each reference
        // is checked again when its turn comes.
        if (!object) continue;
        Engine::Transform* anchor = object->GetPosition(GUI::ERadarItemType::Interaction);
        if (!anchor) continue;
        const Engine::Vector3 d = anchor->Position() - cameraPosition;
        const Engine::Vector3 flat = VectorExtensions::ToXZ(d);
        const float h = flat.Magnitude();
        // Height does not count here: an offset of 2 across and 5 up gives h = 2 and passes, while
        // the sight ray below still covers the full length of about 5.4.
        if (h > NEARBY_DISTANCE)
        {
            InvalidateNearbyInteraction(object);
            continue;
        }
        // An object straight above or below the camera gets a zero direction instead of a division
        // by zero, and so fails the angle test.
        const Engine::Vector3 direction = h > 0.00001f ? flat / h : Engine::Vector3::Zero();
        if (Engine::Vector3::Dot(forward, direction) < 0.5f ||
            !object->CanDisplay(object->PrefferedRadarItemType()))
        {
            InvalidateNearbyInteraction(object);
            continue;
        }
        // The ray ends at the anchor, so no hit at all means a clear view. Triggers are ignored
        // and cannot block it.
        const int count = Engine::Physics::RaycastAll(cameraPosition, d.Normalized(), hits, d.Magnitude(),
                                                      LayerMasks::Default | LayerMasks::Interaction,
                                                      Engine::EQueryTriggerInteraction::Ignore);
        if (count > 0)
        {
            const Engine::RaycastHit hit = Utils::RaycastUtils::GetFirstHitInfo(hits, count);
            Engine::SceneObject* hitObject = hit.GetSceneObject();
            // The nearest hit may be a child collider of the object itself, so the search goes up
            // through the parents; anything else in front hides the mark.
            if (!hitObject || hitObject->GetComponentInParent<InteractiveObject>(true) != object)
            {
                InvalidateNearbyInteraction(object);
                continue;
            }
        }
        const bool known =
            std::any_of(m_NearbyInteractions.begin(), m_NearbyInteractions.end(),
                        [object](const Engine::Ref<InteractiveObject>& r) { return r.Get() == object; });
        if (known) continue;
        m_NearbyInteractions.emplace_back(object);
        Messages::Send(MessageID::HUD::RadarShowItem, object, std::any(object->PrefferedRadarItemType()));
    }
}

} // namespace Game::Gameplay
