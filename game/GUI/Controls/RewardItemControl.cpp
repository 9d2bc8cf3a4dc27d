/*
 * Fills reward tiles from settings records and manages lists of them. GenerateItems grows a list
 * by cloning a template, and ShowRewards then spreads the rewards over that list, hiding the
 * surplus tiles. Each tile needs Initialize before Show or Hide, because both write through the
 * references it finds; GenerateItems does this for its copies. Tiles are hidden and refilled, not
 * destroyed, so a list can serve again with other rewards.
 */
#include "game/GUI/Controls/RewardItemControl.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/serialization/SceneFile.h"
#include "engine/ui/Graphic.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/Misc/GameLog.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/Utils/NumericUtils.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(RewardItemControl, "Game.GUI.RewardItemControl");

namespace
{
// Switches the whole scene object, not just the component, and accepts null so that a tile may
// lack some of its images.
void SetShown(Engine::Component* c, bool shown)
{
    if (c && c->GetSceneObject()) c->GetSceneObject()->SetActive(shown);
}
} // namespace

void RewardItemControl::Initialize()
{
    const auto image = [this](const char* name)
    { return BehaviourExtensions::GetComponentInChildren<Engine::UI::Image>(this, name, true); };
    m_ImageIcon.Reset(image("ImageIcon"));
    m_ImageShine.Reset(image("ImageShine"));
    m_ImageRarityGlow.Reset(image("ImageRarityGlow"));
    m_ImageShadow.Reset(image("ImageShadow"));
    const std::vector<Engine::UI::Text*> texts =
        GetSceneObject()->GetComponentsInChildren<Engine::UI::Text>(true);
    // The amount text is taken by position, not by name, so another text placed ahead of it in the
    // hierarchy would receive the amount instead.
    m_TextAmount.Reset(texts.empty() ? nullptr : texts.front());
}

void RewardItemControl::Show(const Reward& reward, bool shining)
{
    const Settings::ISettings* settings = Settings::SettingsManager::GetSettings(reward.ID());
    if (Engine::UI::Image* icon = m_ImageIcon.Get())
        icon->SetSprite(settings ? settings->Icon().Path() : std::string());
    SetShown(m_ImageShine.Get(), shining);
    if (Engine::UI::Text* text = m_TextAmount.Get())
        text->SetString(Utils::NumericUtils::ToPriceText(reward.Amount(), "."));
    // The cast gives null both for a missing record and for a record without a rarity, and both
    // cases fall back to Common.
    const auto* rarityItem = dynamic_cast<const Settings::IRarityItem*>(settings);
    m_Rarity = rarityItem ? rarityItem->Rarity() : Settings::ERarity::Common;
    if (Engine::UI::Image* glow = m_ImageRarityGlow.Get())
        if (const Settings::GameSettings* game = Settings::SettingsManager::GameSettings())
            glow->SetColor(game->Rarity.GetColor(static_cast<int>(m_Rarity)));
    // Shadow and glow exclude each other: Common shows the shadow, any other rarity the glow. The
    // glow was coloured above even when it ends up hidden here.
    SetShown(m_ImageShadow.Get(), m_Rarity == Settings::ERarity::Common);
    SetShown(m_ImageRarityGlow.Get(), m_Rarity != Settings::ERarity::Common);
    GetSceneObject()->SetActive(true);
}

void RewardItemControl::Hide()
{
    if (Engine::UI::Image* icon = m_ImageIcon.Get()) icon->SetSprite(std::string());
    if (Engine::UI::Text* text = m_TextAmount.Get()) text->SetString(std::string());
    GetSceneObject()->SetActive(false);
}

void RewardItemControl::GenerateItems(RewardItemControl* templ, Engine::SceneObject* parent, size_t count,
                                      std::vector<Engine::Ref<RewardItemControl>>& controls,
                                      const char* owner)
{
    // Checked before the template, so a list that is already long enough succeeds without a
    // template or parent. The list is never shortened.
    if (controls.size() >= count) return;
    if (!templ || !templ->GetSceneObject() || !parent)
    {
        GameLog::Error(std::string(owner) + ": no reward tile template or no parent for the tiles");
        return;
    }
    while (controls.size() < count)
    {
        Engine::SceneObject* copy = Engine::Templates::Clone(*templ->GetSceneObject(), parent);
        RewardItemControl* tile = copy ? copy->GetComponent<RewardItemControl>() : nullptr;
        // The list would not grow without a tile, so staying in the loop would repeat forever.
        // Tiles added before this point are kept.
        if (!tile) return;
        // The number is the tile's index in the list: growing from 2 to 4 adds "Reward2" and
        // "Reward3".
        copy->SetName("Reward" + std::to_string(controls.size()));
        // Initialize has to precede Hide, or Hide would find no icon or text to clear and the copy
        // would keep the template's content.
        tile->Initialize();
        tile->Hide();
        controls.emplace_back(tile);
    }
}

void RewardItemControl::ShowRewards(const std::vector<Engine::Ref<RewardItemControl>>& controls,
                                    const std::vector<Reward>& rewards, bool shining)
{
    // The loop runs over tiles, so rewards beyond the last tile are not shown; call GenerateItems
    // with at least the number of rewards first. With 4 tiles and 2 rewards, tiles 2 and 3 are
    // hidden. A destroyed tile is skipped, and its reward does not move to the next one.
    for (size_t i = 0; i < controls.size(); ++i)
        if (RewardItemControl* tile = controls[i].Get())
        {
            if (i < rewards.size())
                tile->Show(rewards[i], shining);
            else
                tile->Hide();
        }
}

} // namespace Game::GUI
