/*
 * Connects three buttons to their handlers: one records acceptance and closes the view, two open
 * web pages whose addresses come from the service settings. The buttons arrive through Reflect
 * instead of a search by name, so they must be filled in before OnInitialize runs.
 */
#include "game/GUI/Views/LegalView.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistry.h"
#include "engine/device/Device.h"
#include "game/Marketing/ServiceSettings.h"
#include "game/Settings/UserSettings.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(LegalView, "Game.GUI.LegalView", View);

void LegalView::Reflect(Engine::FieldVisitor& v)
{
    NJ_FIELD(v, m_ButtonAccept);
    NJ_FIELD(v, m_ButtonPrivacy);
    NJ_FIELD(v, m_ButtonTermsOfUse);
}

void LegalView::OnInitialize()
{
    if (auto* b = m_ButtonAccept.Get()) b->OnClick().AddListener(this, &LegalView::OnAcceptClicked);
    if (auto* b = m_ButtonPrivacy.Get()) b->OnClick().AddListener(this, &LegalView::OnPrivacyClicked);
    if (auto* b = m_ButtonTermsOfUse.Get()) b->OnClick().AddListener(this, &LegalView::OnTermsOfUseClicked);
}

void LegalView::OnDeinitialize()
{
    if (auto* b = m_ButtonAccept.Get()) b->OnClick().RemoveListener(this, &LegalView::OnAcceptClicked);
    if (auto* b = m_ButtonPrivacy.Get()) b->OnClick().RemoveListener(this, &LegalView::OnPrivacyClicked);
    if (auto* b = m_ButtonTermsOfUse.Get())
        b->OnClick().RemoveListener(this, &LegalView::OnTermsOfUseClicked);
}

void LegalView::OnAcceptClicked()
{
    // Both the view's flag and the stored setting are set before Close, so code that runs on
    // closing already sees the acceptance. Nothing here sets the flag back to false.
    m_IsAccepted = true;
    UserSettings::SetIsLegalAccepted();
    Close();
}

void LegalView::OnPrivacyClicked()
{
    Engine::Device::OpenUrl(Marketing::ServiceSettings::Get().PrivacyPolicyURL);
}

void LegalView::OnTermsOfUseClicked()
{
    Engine::Device::OpenUrl(Marketing::ServiceSettings::Get().TermsOfUseURL);
}

} // namespace Game::GUI
