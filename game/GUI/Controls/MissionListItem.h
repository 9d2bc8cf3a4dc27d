/*
 * Declares a list row that can be refilled for different missions. Initialize is called before the
 * first Show, since it finds the parts that Show paints; Deinitialize detaches the buttons again.
 * The row keeps plain pointers to the mission data and does not own it, while its scene parts are
 * held through Ref and may be null. Taps leave through the two stored callbacks, with the row
 * itself as argument, so the receiver can read the mission from it.
 */
#pragma once
// One row of the mission list: the mission's picture, difficulty, map size and reward, a play button,
// a practice button, and over a locked mission either a padlock or, when the mission before it in the
// list is unlocked, an unlock button. The row learns everything from the MissionInfo it is shown with
// and reports taps through the two callbacks it is initialised with.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Engine
{
class SceneObject;
namespace UI
{
class Button;
class CanvasGroup;
class Image;
class Text;
} // namespace UI
} // namespace Engine
namespace Game::Localization
{
class LocalizedText;
}
namespace Game::Settings
{
class MissionSettings;
}
namespace Game::Gameplay
{
class MissionInfo;
}

namespace Game::GUI
{

class MissionListItem : public Engine::Component
{
public:
    using StartCallback = std::function<void(MissionListItem*, bool)>;
    using UnlockCallback = std::function<void(MissionListItem*)>;

    // Covers the five icons and two state colours, which are the row's configurable data;
    // everything else is found or set at run time.
    void Reflect(Engine::FieldVisitor& v) override;

    void Initialize(StartCallback start, UnlockCallback unlockRequest);
    // Detaches the three button listeners only; the callbacks and part references are kept.
    void Deinitialize();
    /// Fills the row, shows it and applies its locked look.
    void Show(Gameplay::MissionInfo* info, bool offerUnlock, int rewardMultiplier);
    // Switches the row off, drops its settings and puts it back into the locked look.
    void Hide();

    // The click handlers do not test the locked state. SetLockedState holds taps back through the
    // buttons' canvas groups and visibility, so a direct call runs the callback even on a locked
    // row.
    void OnButtonPlayClicked();
    void OnButtonPracticeClicked();
    void OnButtonUnlockClicked();

    Settings::MissionSettings* Settings() const { return m_Settings; }
    // Only stores the pointer; texts, picture and locked look change when Show runs.
    void SetSettings(Settings::MissionSettings* settings) { m_Settings = settings; }
    Gameplay::MissionInfo* MissionInfo() const { return m_MissionInfo; }
    void SetMissionInfo(Gameplay::MissionInfo* info) { m_MissionInfo = info; }

    Localization::LocalizedText* TextDifficulty() const { return m_TextDifficulty.Get(); }
    Localization::LocalizedText* TextMapSizeValue() const { return m_TextMapSizeValue.Get(); }
    Engine::UI::Text* TextRewardAmount() const { return m_TextRewardAmount.Get(); }
    Engine::UI::Image* Image() const { return m_Image.Get(); }
    Engine::UI::Image* ImageNew() const { return m_ImageNew.Get(); }
    Engine::UI::Image* ButtonImage() const { return m_ButtonImage.Get(); }
    Engine::UI::Image* ImageShine() const { return m_ImageShine.Get(); }
    Engine::UI::Image* ImagePlay() const { return m_ImagePlay.Get(); }
    Engine::UI::Image* ImageArrow() const { return m_ImageArrow.Get(); }
    Engine::UI::Image* ImageLocked() const { return m_ImageLocked.Get(); }
    Engine::UI::Image* ImageUnfinished() const { return m_ImageUnfinished.Get(); }
    Engine::UI::Button* ButtonUnlock() const { return m_ButtonUnlock.Get(); }
    Engine::UI::Button* ButtonPlay() const { return m_ButtonPlay.Get(); }
    Engine::UI::Button* ButtonPractice() const { return m_ButtonPractice.Get(); }
    Engine::SceneObject* LockedLayer() const { return m_LockedLayer.Get(); }
    const Engine::Color& LockedColor() const { return m_LockedColor; }
    const Engine::Color& UnlockedColor() const { return m_UnlockedColor; }

private:
    // Stores the info and its settings, then fills texts and picture; info without settings leaves
    // those as they were.
    void SetData(Gameplay::MissionInfo* info, int rewardMultiplier);
    // Null info is treated as locked. It reads m_Settings, so that must already belong to the same
    // mission.
    void SetLockedState(const Gameplay::MissionInfo* info, bool offerUnlock);

    // These five sprite paths stand in, by difficulty, for a mission that has no picture of its
    // own.
    std::string m_IconPractice;
    std::string m_IconEasy;
    std::string m_IconNormal;
    std::string m_IconHard;
    std::string m_IconFrenzia;
    Engine::Color m_UnlockedColor = Engine::Color::White();
    // Opaque mid-grey unless the reflected data says otherwise; it tints the locked row's images
    // and texts.
    Engine::Color m_LockedColor{0.5f, 0.5f, 0.5f, 1};
    // Not owned, and null after Hide.
    Settings::MissionSettings* m_Settings = nullptr;
    // Not owned. Hide does not clear it, so it still points to the last mission shown.
    Gameplay::MissionInfo* m_MissionInfo = nullptr;
    Engine::Ref<Localization::LocalizedText> m_TextDifficulty;
    Engine::Ref<Engine::UI::Text> m_TextMissionName;
    Engine::Ref<Localization::LocalizedText> m_TextMapSizeValue;
    Engine::Ref<Engine::UI::Text> m_TextRewardAmount;
    Engine::Ref<Engine::UI::Text> m_TextAmount;
    Engine::Ref<Engine::UI::Image> m_ImageResources;
    Engine::Ref<Engine::UI::Image> m_Image;
    Engine::Ref<Engine::UI::Image> m_ImageNew;
    Engine::Ref<Engine::UI::Image> m_ButtonImage;
    Engine::Ref<Engine::UI::Image> m_ImageShine;
    Engine::Ref<Engine::UI::Image> m_ImagePlay;
    Engine::Ref<Engine::UI::Image> m_ImageArrow;
    Engine::Ref<Engine::UI::Image> m_ImageLocked;
    Engine::Ref<Engine::UI::Image> m_ImageUnfinished;
    Engine::Ref<Engine::UI::Button> m_ButtonUnlock;
    Engine::Ref<Engine::UI::Button> m_ButtonPlay;
    Engine::Ref<Engine::UI::Button> m_ButtonPractice;
    Engine::Ref<Engine::SceneObject> m_LockedLayer;
    // Used in Initialize as the parent under which the play and practice buttons and the
    // difficulty text are searched.
    Engine::Ref<Engine::SceneObject> m_PanelPlay;
    // This and m_ColorReward hold the parts' original colours from Initialize, restored whenever
    // the row is shown unlocked.
    Engine::Color m_ColorShine = Engine::Color::White();
    Engine::Color m_ColorReward = Engine::Color::White();
    // Either callback may be empty, in which case the tap does nothing.
    StartCallback m_Start;
    UnlockCallback m_UnlockRequest;
};

} // namespace Game::GUI
