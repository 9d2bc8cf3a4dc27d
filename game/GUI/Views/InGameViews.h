#pragma once
// The in-mission views the in-game screen controller opens, declared as plain views; each one's own
// screen comes with its view: the options (the pause menu), the tutorial, the debug view, the mission
// briefing (context: the boxed page index), the hacking screen (context: the terminal as
// IHackingContext), the spy view (context: the terminal as ISpyable) and the shade (context: a boxed
// float).
#include "engine/core/Object.h"
#include "game/GUI/BaseLogic/View.h"
#include "game/GUI/Views/ClosableView.h"

namespace Engine::UI
{
class Button;
class Image;
} // namespace Engine::UI
namespace Game::Localization
{
class LocalizedText;
}
namespace Game::Gameplay::Objectives
{
class TutorialObjective;
}

namespace Game::GUI
{

/// The pause menu: the mission is paused while it is open; its child "ButtonClose" resumes.
class OptionsView : public ClosableView
{
protected:
    void OnOpen() override;
    void OnClose() override;

private:
    bool m_Paused = false;
};

/// The tutorial's lesson panel: the header and description of the active tutorial objective (children
/// "TextHeader" and "TextDescription") and its progress ("ImageProgress"), eased toward the objective's.
class TutorialView : public View
{
public:
    Gameplay::Objectives::TutorialObjective* Objective() const;

protected:
    void OnInitialize() override;
    void OnOpen() override;
    void OnUpdate() override;

private:
    Engine::Ref<Localization::LocalizedText> m_TextHeader;
    Engine::Ref<Localization::LocalizedText> m_TextDescription;
    Engine::Ref<Engine::UI::Image> m_ImageProgress;
    Engine::Ref<Engine::Object> m_Objective;
};

class DebugView : public View
{
};

class MissionBriefingView : public View
{
};

class HackingScreenView : public View
{
};

class SpyView : public View
{
};

class ShadeView : public View
{
};

} // namespace Game::GUI
