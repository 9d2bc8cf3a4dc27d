#pragma once
// An amount of one currency with its icon: a price in the shops and the unlock dialog, a balance
// elsewhere. A critical amount (one the player cannot pay) is written in red, others in the currency's
// colour, or the text's own colour while no currency is set.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Engine::UI
{
class Image;
class Text;
} // namespace Engine::UI
namespace Game::Settings
{
class ResourceSettings;
}

namespace Game::GUI
{

class ResourcesControl : public Engine::Component
{
public:
    /// Finds the first image (inactive ones too) and the first text among the children and remembers
    /// the text's colour.
    void Initialize();

    Settings::ResourceSettings* Settings() const { return m_Settings; }
    /// Shows the currency's icon.
    void SetSettings(Settings::ResourceSettings* settings);
    int Amount() const { return m_Amount; }
    /// Writes the amount as a price text.
    void SetAmount(int amount);
    void SetIsCritical(bool isCritical);
    /// Writes the text as it is; the icon shows exactly when asked.
    void SetCustomText(const std::string& text, bool showIcon);

    Engine::UI::Image* Image() const { return m_Image.Get(); }
    Engine::UI::Text* Text() const { return m_Text.Get(); }

private:
    void ShowImage(bool show);

    Engine::Ref<Engine::UI::Image> m_Image;
    Engine::Ref<Engine::UI::Text> m_Text;
    Settings::ResourceSettings* m_Settings = nullptr;
    int m_Amount = 0;
    Engine::Color m_BackupColor = Engine::Color::White();
};

} // namespace Game::GUI
