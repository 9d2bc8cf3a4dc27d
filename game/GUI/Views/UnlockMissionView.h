#pragma once
// The dialog that offers two ways to open a locked mission: play the mission it requires, or pay its
// unlock price. Its context is an IUnlockMissionContext* (the mission list). The unlock button is
// clickable, and its tweens run, exactly when the profile can pay; the price then shows in the
// currency's colour, else in red, beside the player's balance of that currency.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/GUI/BaseLogic/View.h"
#include "game/Settings/MissionSettings.h"

namespace Engine::UI
{
class Button;
class Image;
class Tween;
} // namespace Engine::UI
namespace Game::Localization
{
class LocalizedText;
}

namespace Game::GUI
{

class IUnlockMissionContext;
class ResourcesControl;

class UnlockMissionView : public View
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnOpen() override;

    void OnCloseClicked();
    void OnButtonPlayClicked();
    void OnButtonUnlockClicked();
    /// The picture of a difficulty: Normal, Hard and Frenzia their own, any other the easy one.
    const std::string& GetImage(Settings::EDifficulty difficulty) const;

    IUnlockMissionContext* ContextData() const { return m_ContextData; }
    Engine::UI::Button* ButtonPlay() const { return m_ButtonPlay.Get(); }
    Engine::UI::Image* ImagePlay() const { return m_ImagePlay.Get(); }
    Localization::LocalizedText* TextPlay() const { return m_TextPlay.Get(); }
    Engine::UI::Button* ButtonUnlock() const { return m_ButtonUnlock.Get(); }
    Engine::UI::Image* ImageUnlock() const { return m_ImageUnlock.Get(); }
    const std::vector<Engine::Ref<Engine::UI::Tween>>& ButtonAnims() const { return m_ButtonAnims; }
    ResourcesControl* UnlockResourcesControl() const { return m_UnlockResourcesControl.Get(); }
    ResourcesControl* GemsResourcesControl() const { return m_GemsResourcesControl.Get(); }

private:
    void Fill();

    std::string m_ImageEasy;
    std::string m_ImageNormal;
    std::string m_ImageHard;
    std::string m_ImageFrenzia;
    Engine::Ref<Engine::UI::Button> m_ButtonPlay;
    Engine::Ref<Engine::UI::Image> m_ImagePlay;
    Engine::Ref<Localization::LocalizedText> m_TextPlay;
    Engine::Ref<Engine::UI::Button> m_ButtonUnlock;
    std::vector<Engine::Ref<Engine::UI::Tween>> m_ButtonAnims;
    Engine::Ref<Engine::UI::Image> m_ImageUnlock;
    Engine::Ref<ResourcesControl> m_UnlockResourcesControl;
    Engine::Ref<ResourcesControl> m_GemsResourcesControl;
    Engine::Ref<Engine::UI::Button> m_ButtonClose;
    IUnlockMissionContext* m_ContextData = nullptr;
};

} // namespace Game::GUI
