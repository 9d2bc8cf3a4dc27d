#pragma once
// One reward tile: the item's icon, its amount, a shine when it is freshly won, and its rarity as a
// coloured glow (or, for common items, a plain shadow). The daily-mission, claim and tutorial-completed
// views make their tiles from a template of it and keep them for later openings.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/Reward/Reward.h"
#include "game/Settings/ItemSettings.h"

namespace Engine
{
class SceneObject;
}
namespace Engine::UI
{
class Image;
class Text;
} // namespace Engine::UI

namespace Game::GUI
{

class RewardItemControl : public Engine::Component
{
public:
    /// Finds "ImageIcon", "ImageShine", "ImageRarityGlow", "ImageShadow" and the first text.
    void Initialize();
    /// Fills and activates the tile. A reward whose record is missing shows no icon and the common look.
    void Show(const Reward& reward, bool shining);
    /// Clears the icon and the amount and deactivates the tile.
    void Hide();

    Settings::ERarity Rarity() const { return m_Rarity; }
    Engine::UI::Image* ImageIcon() const { return m_ImageIcon.Get(); }
    Engine::UI::Image* ImageShine() const { return m_ImageShine.Get(); }
    Engine::UI::Image* ImageRarityGlow() const { return m_ImageRarityGlow.Get(); }
    Engine::UI::Image* ImageShadow() const { return m_ImageShadow.Get(); }
    Engine::UI::Text* TextAmount() const { return m_TextAmount.Get(); }

    /// Copies of the template under the parent, initialised and hidden, appended to the list until it holds
    /// `count`; stops early (reported) without a template.
    static void GenerateItems(RewardItemControl* templ, Engine::SceneObject* parent, size_t count,
                              std::vector<Engine::Ref<RewardItemControl>>& controls, const char* owner);
    /// Tile i shows reward i; the other tiles are hidden.
    static void ShowRewards(const std::vector<Engine::Ref<RewardItemControl>>& controls,
                            const std::vector<Reward>& rewards, bool shining);

private:
    Engine::Ref<Engine::UI::Image> m_ImageIcon;
    Engine::Ref<Engine::UI::Image> m_ImageShine;
    Engine::Ref<Engine::UI::Image> m_ImageRarityGlow;
    Engine::Ref<Engine::UI::Image> m_ImageShadow;
    Engine::Ref<Engine::UI::Text> m_TextAmount;
    Settings::ERarity m_Rarity = Settings::ERarity::Common;
};

} // namespace Game::GUI
