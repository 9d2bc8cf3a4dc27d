#pragma once
// A view that closes when its child "ButtonClose" is tapped: what the views declared ahead of their own
// screens do until those come.
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "game/GUI/BaseLogic/View.h"

namespace Game::GUI
{

class ClosableView : public View
{
public:
    void OnInitialize() override;
    void OnDeinitialize() override;
    virtual void OnButtonCloseClicked() { Close(); }

private:
    Engine::Ref<Engine::UI::Button> m_ButtonClose;
};

} // namespace Game::GUI
