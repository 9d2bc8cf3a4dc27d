#pragma once
// The menus' confirmation dialog: a title, a description, accept, reject and a close cross that
// counts as reject. The opener polls Decision every frame until it leaves None and acts on it.
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/GUI/BaseLogic/View.h"

namespace Game::GUI
{

class YesNoView : public View
{
public:
    enum class EDecision : int
    {
        None = 0,
        Accept = 1,
        Reject = 2
    };

    EDecision Decision() const { return m_Decision; }

    std::string Title() const;
    /// Shown with each backslash-n turned into a line break.
    void SetTitle(std::string title);
    std::string Description() const;
    void SetDescription(std::string description);
    void Configure(std::string title, std::string description);

    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnOpen() override;

    void OnAcceptClicked();
    void OnRejectClicked();

private:
    void Answer(EDecision decision);

    EDecision m_Decision = EDecision::None;
    Engine::Ref<Engine::UI::Button> m_ButtonClose;
    Engine::Ref<Engine::UI::Button> m_ButtonReject;
    Engine::Ref<Engine::UI::Button> m_ButtonAccept;
    Engine::Ref<Engine::UI::Text> m_TextTitle;
    Engine::Ref<Engine::UI::Text> m_TextDescription;
};

} // namespace Game::GUI
