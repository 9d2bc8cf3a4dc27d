/*
 * Compares the graphics quality with a minimum and sets the object's active state to match.
 * Initialize checks the engine's current level and subscribes to quality changes, each later
 * message goes through the same check, and OnDestroyed ends the subscription.
 */
#include "game/Gameplay/Quality/QualityControlledItem.h"

#include "engine/core/TypeRegistry.h"
#include "engine/device/Device.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(QualityControlledItem, "Game.Gameplay.QualityControlledItem", BaseBehaviour);

void QualityControlledItem::Reflect(Engine::FieldVisitor& v) { NJ_FIELD(v, m_MinQuality); }

void QualityControlledItem::Initialize()
{
    CheckActivation(static_cast<EQualityLevel>(Engine::QualitySettings::GetQualityLevel()));
    // Calling Initialize again repeats the check above but does not subscribe a second time.
    if (m_IsSubscribed) return;
    Messages::Subscribe(MessageID::Options::QualityChanged, this, &QualityControlledItem::OnQualityChanged);
    m_IsSubscribed = true;
}

void QualityControlledItem::CheckActivation(EQualityLevel level)
{
    // Compares the enumerators' numbers, so EQualityLevel has to stay ordered from lowest to
    // highest quality.
    SetActive(static_cast<int>(level) >= static_cast<int>(m_MinQuality));
}

// The pointer form of any_cast gives null on a type mismatch instead of throwing, so a payload of
// another type changes nothing.
void QualityControlledItem::OnQualityChanged(Engine::Object*, const std::any& param)
{
    // The options send the level itself; a plain number is taken as well.
    if (const auto* level = std::any_cast<EQualityLevel>(&param))
        CheckActivation(*level);
    else if (const auto* number = std::any_cast<int>(&param))
        CheckActivation(static_cast<EQualityLevel>(*number));
}

void QualityControlledItem::OnDestroyed()
{
    // An item that was never initialized has no subscription to remove.
    if (!m_IsSubscribed) return;
    Messages::Unsubscribe(MessageID::Options::QualityChanged, this, &QualityControlledItem::OnQualityChanged);
    m_IsSubscribed = false;
}

} // namespace Game::Gameplay
