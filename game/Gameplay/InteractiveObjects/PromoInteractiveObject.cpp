/*
 * Resolves the stored promo text when it is asked for: a text that is one whole integer is taken
 * as an identifier and looked up in the localization tables, and anything else is returned as it
 * stands.
 */
#include "game/Gameplay/InteractiveObjects/PromoInteractiveObject.h"

#include <charconv>

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistry.h"
#include "game/Localization/LocalizationManager.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(PromoInteractiveObject, "Game.Gameplay.PromoInteractiveObject", InteractiveObject);

void PromoInteractiveObject::Reflect(Engine::FieldVisitor& v)
{
    InteractiveObject::Reflect(v);
    NJ_FIELD(v, m_PromoText);
}

std::string PromoInteractiveObject::PromoText() const
{
    int id = 0;
    const char* end = m_PromoText.data() + m_PromoText.size();
    const auto [last, error] = std::from_chars(m_PromoText.data(), end, id);
    // The last == end test keeps a text such as "3 lives" literal, since from_chars reads the 3
    // and stops there without an error.
    if (!m_PromoText.empty() && error == std::errc() && last == end)
        return Game::Localization::LocalizationManager::GetText(id);
    return m_PromoText;
}

} // namespace Game::Gameplay
