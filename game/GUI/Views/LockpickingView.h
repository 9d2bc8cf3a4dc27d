#pragma once
// The view of a running lock-picking game: the pick's health as a fill bar, the lockpicks left, the
// alarm sign while the mission is in pursuit, and the Unlock (tap), Back and Force Unlock buttons.
// In the tutorial it also shows the lock-picking hint.
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/GUI/BaseLogic/View.h"

namespace Game::Gameplay
{
class LockpickManager;
}

namespace Game::GUI
{

class LockpickingView : public View
{
public:
    /// The gameplay hint of lock-picking shown in the tutorial.
    static constexpr int LOCKPICK_HINT = 11;

    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnOpen() override;
    void OnUpdate() override;

    void OnBackClicked();
    void OnUnlockClicked();
    void OnForceUnlockClicked();

    /// The mission's manager, for a frontend that cannot reach the mission's director.
    void SetLockpickManager(Gameplay::LockpickManager* manager);
    Gameplay::LockpickManager* LockpickManager() const { return m_LockpickManager.Get(); }
    float TargetHPRatio() const { return m_TargetHPRatio; }

protected:
    /// Opens the tutorial's hint dialog for lock-picking.
    virtual void ShowTutorialHint(int hintType);

private:
    Engine::Ref<Engine::UI::Button> m_ButtonBack;
    Engine::Ref<Engine::UI::Button> m_ButtonUnlock;
    Engine::Ref<Engine::UI::Button> m_ButtonForceUnlock;
    Engine::Ref<Engine::UI::Image> m_ImageHealth;
    Engine::Ref<Engine::UI::Text> m_TextAmount;
    Engine::Ref<Gameplay::LockpickManager> m_LockpickManager;
    int m_LastPicklockAmount = -1;
    int m_LastHP = -1;
    float m_TargetHPRatio = 0;
    Engine::Ref<Engine::UI::RectTransform> m_AlarmControl;
};

} // namespace Game::GUI
