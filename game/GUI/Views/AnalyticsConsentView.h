#pragma once
// The usage-analytics consent dialog of the start scene: closing stores that the question was asked,
// the answer, and switches the service's event submission to it.
#include "engine/core/ObjectRef.h"
#include "engine/ui/Selectable.h"
#include "game/GUI/BaseLogic/View.h"

namespace Game::GUI
{

class AnalyticsConsentView : public View
{
public:
    bool IsAccepted() const { return m_IsAccepted; }

    void Reflect(Engine::FieldVisitor& v) override;
    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnClose() override;

    void OnAcceptClicked();
    void OnRejectClicked();

private:
    Engine::ObjectRef<Engine::UI::Button> m_ButtonAccept;
    Engine::ObjectRef<Engine::UI::Button> m_ButtonReject;
    bool m_IsAccepted = false;
};

} // namespace Game::GUI
