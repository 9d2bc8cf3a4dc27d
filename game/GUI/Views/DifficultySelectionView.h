#pragma once
// A city-map view that picks one difficulty entry (one toggle each) and starts the mission its opener
// set. Nothing opens it yet; the mission keeps the difficulty of its own settings.
#include <functional>
#include <vector>

#include "engine/core/Object.h"
#include "game/GUI/BaseLogic/GUIBehaviour.h"
#include "game/GUI/BaseLogic/View.h"
#include "game/Settings/MissionSettings.h"

namespace Engine::UI
{
class Button;
class Image;
class Toggle;
} // namespace Engine::UI

namespace Game::GUI
{

/// One difficulty entry: the toggle on its object and the highlight ("ImageHighlightPanel") shown while it
/// is on; Selected runs whenever the toggle turns on.
class DifficultyItem : public GUIBehaviour
{
public:
    using SelectedCallback = std::function<void(DifficultyItem*)>;

    void Reflect(Engine::FieldVisitor& v) override;
    void OnInitialize() override;
    void OnUpdate() override;
    void OnDeinitialize() override;

    Settings::EDifficulty Difficulty() const { return m_Difficulty; }
    void SetDifficulty(Settings::EDifficulty difficulty) { m_Difficulty = difficulty; }
    bool IsSelected() const;
    /// Makes its toggle the event system's selection.
    void Select();
    Engine::UI::Toggle* Toggle() const { return m_Toggle.Get(); }
    Engine::UI::Image* HighlightPanel() const { return m_HighlightPanel.Get(); }

    SelectedCallback Selected;

private:
    void OnToggleValueChanged(bool on);

    Settings::EDifficulty m_Difficulty = Settings::EDifficulty::Easy;
    Engine::Ref<Engine::UI::Toggle> m_Toggle;
    Engine::Ref<Engine::UI::Image> m_HighlightPanel;
};

class DifficultySelectionView : public View
{
public:
    Settings::MissionSettings* MissionSettings() const { return m_MissionSettings; }
    void SetMissionSettings(Settings::MissionSettings* mission) { m_MissionSettings = mission; }
    DifficultyItem* SelectedItem() const { return m_SelectedItem.Get(); }
    const std::vector<Engine::Ref<DifficultyItem>>& DifficultyItems() const { return m_DifficultyItems; }

    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnOpen() override;
    /// After the frame's updates: a cleared selection goes back to the chosen entry.
    void OnLateFrame(float dt) override;

    void OnDifficultySelected(DifficultyItem* item);
    void OnStartButtonClicked();
    void OnBackButtonClicked();

private:
    Settings::MissionSettings* m_MissionSettings = nullptr;
    std::vector<Engine::Ref<DifficultyItem>> m_DifficultyItems;
    Engine::Ref<Engine::UI::Button> m_ButtonStart;
    Engine::Ref<Engine::UI::Button> m_ButtonBack;
    Engine::Ref<DifficultyItem> m_SelectedItem;
};

} // namespace Game::GUI
