/*
 * Keeps the text to show in a cache that String() fills on demand. Setters either drop the cache,
 * so the text is computed at the next read, or write it directly, and then request a redraw.
 */
#include "game/Localization/LocalizedText.h"

#include "engine/core/TypeRegistry.h"
#include "game/Extensions/StringExtensions.h"
#include "game/Localization/LocalizationManager.h"

namespace Game::Localization
{

std::string LocalizedText::FixText(std::string_view text)
{
    return StringExtensions::FixLineBreaks(std::string(text));
}

std::string LocalizedText::String() const
{
    if (!m_DisplayText)
        m_DisplayText = FixText(m_TextID != 0 ? LocalizationManager::GetText(m_TextID) : m_Text);
    return *m_DisplayText;
}

void LocalizedText::SetString(std::string text)
{
    // With an identifier set, even an equal raw text must go on, because the identifier has to be
    // dropped.
    if (m_TextID == 0 && m_Text == text) return;
    m_Text = std::move(text);
    m_TextID = 0;
    m_DisplayText.reset();
    MarkForRedraw();
}

void LocalizedText::SetText(std::string_view text)
{
    std::string shown = FixText(text);
    // Upper case comes after FixText, which looks for a backslash and a small n.
    if (m_ToUpper) shown = Engine::UI::Text::ToUpper(shown);
    m_DisplayText = std::move(shown);
    MarkForRedraw();
}

void LocalizedText::SetTextID(int id)
{
    // Stored as well as shown, so that ReloadText can look it up again in another language.
    m_TextID = id;
    SetText(LocalizationManager::GetText(id));
}

void LocalizedText::ReloadText()
{
    m_DisplayText.reset();
    MarkForRedraw();
}

void LocalizedText::Reflect(Engine::FieldVisitor& v)
{
    Engine::UI::Text::Reflect(v);
    NJ_FIELD(v, m_TextID);
    NJ_FIELD(v, m_ToUpper);
}

NJ_REGISTER_TYPE(LocalizedText, "Game.Localization.LocalizedText", Engine::UI::Text);

} // namespace Game::Localization
