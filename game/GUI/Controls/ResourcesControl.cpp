/*
 * Writes an amount or a free text next to a currency icon and colours the text. Initialize finds
 * the image and text that the other methods write to; without them those writes are skipped.
 */
#include "game/GUI/Controls/ResourcesControl.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Graphic.h"
#include "game/Settings/MissionSettings.h"
#include "game/Utils/NumericUtils.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(ResourcesControl, "Game.GUI.ResourcesControl", Engine::Component);

void ResourcesControl::Initialize()
{
    m_Image.Reset(GetComponentInChildren<Engine::UI::Image>(true));
    m_Text.Reset(GetComponentInChildren<Engine::UI::Text>(true));
    if (Engine::UI::Text* text = m_Text.Get()) m_BackupColor = text->GetColor();
}

void ResourcesControl::ShowImage(bool show)
{
    if (Engine::UI::Image* image = m_Image.Get()) image->SetEnabled(show);
}

// Null settings clear the sprite path but still enable the image. The text colour is not touched
// here; it follows the new currency at the next SetIsCritical.
void ResourcesControl::SetSettings(Settings::ResourceSettings* settings)
{
    m_Settings = settings;
    if (Engine::UI::Image* image = m_Image.Get()) image->SetSprite(settings ? settings->Icon().Path() : std::string());
    ShowImage(true);
}

void ResourcesControl::SetAmount(int amount)
{
    m_Amount = amount;
    if (Engine::UI::Text* text = m_Text.Get()) text->SetString(Utils::NumericUtils::ToPriceText(amount, "."));
    ShowImage(true);
}

void ResourcesControl::SetIsCritical(bool isCritical)
{
    Engine::UI::Text* text = m_Text.Get();
    if (!text) return;
    // Red overrides the currency colour, and a later call with false picks the normal colour
    // afresh, so nothing has to be saved before turning red.
    if (isCritical) text->SetColor(Engine::Color::Red());
    else text->SetColor(m_Settings ? m_Settings->Color() : m_BackupColor);
}

// The stored amount stays as it was, so Amount() still returns the last number given to SetAmount.
void ResourcesControl::SetCustomText(const std::string& value, bool showIcon)
{
    if (Engine::UI::Text* text = m_Text.Get()) text->SetString(value);
    ShowImage(showIcon);
}

} // namespace Game::GUI
