#pragma once
// The views that end or interrupt play: the exit question (opened over the options, which paused the
// game), the unstuck count that puts a frozen player back at a spawn point after a minute unless he is
// hurt, and a pause screen with the mission inventory and the loot checklist, wired by the scene.
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "game/GUI/BaseLogic/View.h"

namespace Engine::UI
{
class Button;
class Text;
} // namespace Engine::UI
namespace Game::Localization
{
class LocalizedText;
}
namespace Game::Gameplay
{
class GameplayDirector;
}

namespace Game::GUI
{

class ProgressControl;
class InventoryControl;
class HUDMissionItemsControl;

/// Resumes the game and ends the mission as abandoned, once per opening of `view`; false when it had
/// already done so (a second tap before the scene changes).
class MissionExit
{
public:
    bool Run(const View& view);
    void Rearm() { m_Done = false; }
    bool Done() const { return m_Done; }

private:
    bool m_Done = false;
};

/// "Leave the mission?": Back and Cancel close it, Exit abandons the mission. The tutorial asks its own
/// question (chosen once, when the HUD initialises).
class ExitGameView : public View
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnOpen() override;

    void OnButtonExitClicked();
    int TutorialTextID() const { return m_TutorialTextID; }
    int GameTextID() const { return m_GameTextID; }

private:
    void OnButtonCloseClicked() { Close(); }

    int m_TutorialTextID = 0;
    int m_GameTextID = 0;
    Engine::Ref<Engine::UI::Button> m_ButtonBack;
    Engine::Ref<Engine::UI::Button> m_ButtonExit;
    Engine::Ref<Engine::UI::Button> m_ButtonCancel;
    Engine::Ref<Localization::LocalizedText> m_TextExit;
    MissionExit m_Exit;
};

/// Freezes the player's movement and look and counts `m_MaxTime` seconds of game time down; at the end
/// the spawn manager puts him back at a spawn point. Damage, either button or any close ends it and
/// gives the controls back.
class UnstuckView : public View
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnOpen() override;
    void OnClose() override;
    void OnUpdate() override;
    void OnDestroyed() override;

    float Timer() const { return m_Timer; }
    float MaxTime() const { return m_MaxTime; }
    void SetMaxTime(float seconds) { m_MaxTime = seconds; }
    ProgressControl* Progress() const { return m_ProgressControl.Get(); }
    Engine::UI::Text* TextCountdown() const { return m_TextCountdown.Get(); }

private:
    void OnButtonCloseClicked() { Close(); }
    void OnDamageReceived(Engine::Object* sender, const std::any& param);
    void LockPlayer(bool locked) const;
    void Unsubscribe();

    Engine::Ref<Engine::UI::Button> m_ButtonExit;
    Engine::Ref<Engine::UI::Button> m_ButtonCancel;
    Engine::Ref<ProgressControl> m_ProgressControl;
    Engine::Ref<Engine::UI::Text> m_TextCountdown;
    float m_Timer = 0;
    float m_MaxTime = 60;
    bool m_Subscribed = false;
};

/// Pauses the game while open and shows what was picked up and which loot is still to find.
class PauseView : public View
{
public:
    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnOpen() override;
    void OnClose() override;

    /// Scene wiring: resumes and abandons the mission (once).
    void OnButtonExitClicked();
    /// Scene wiring: the music volume, stored in the device's preferences and applied at once.
    void OnMusicVolumeChanged(float value);

    InventoryControl* Inventory() const { return m_Inventory.Get(); }
    HUDMissionItemsControl* Items() const { return m_Items.Get(); }

private:
    void OnButtonBackClicked() { Close(); }

    Engine::Ref<Engine::UI::Button> m_ButtonBack;
    Engine::Ref<InventoryControl> m_Inventory;
    Engine::Ref<HUDMissionItemsControl> m_Items;
    MissionExit m_Exit;
};

} // namespace Game::GUI
