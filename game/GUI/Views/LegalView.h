#pragma once
// The terms dialog of the start scene: accepting stores the acceptance and closes; two buttons open
// the privacy-policy and terms pages.
#include "engine/core/ObjectRef.h"
#include "engine/ui/Selectable.h"
#include "game/GUI/BaseLogic/View.h"

namespace Game::GUI
{

class LegalView : public View
{
public:
    bool IsAccepted() const { return m_IsAccepted; }

    void Reflect(Engine::FieldVisitor& v) override;
    void OnInitialize() override;
    void OnDeinitialize() override;

    void OnAcceptClicked();
    void OnPrivacyClicked();
    void OnTermsOfUseClicked();

private:
    Engine::ObjectRef<Engine::UI::Button> m_ButtonAccept;
    Engine::ObjectRef<Engine::UI::Button> m_ButtonPrivacy;
    Engine::ObjectRef<Engine::UI::Button> m_ButtonTermsOfUse;
    bool m_IsAccepted = false;
};

} // namespace Game::GUI
