/*
 * Turns a tap on one of two buttons into a stored yes or no. Each tap handler records the answer
 * and closes the view, and OnClose alone writes it to the user settings and the analytics service.
 */
#include "game/GUI/Views/AnalyticsConsentView.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistry.h"
#include "engine/services/Analytics.h"
#include "engine/services/ServiceRegistry.h"
#include "game/Settings/UserSettings.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(AnalyticsConsentView, "Game.GUI.AnalyticsConsentView", View);

void AnalyticsConsentView::Reflect(Engine::FieldVisitor& v)
{
    NJ_FIELD(v, m_ButtonAccept);
    NJ_FIELD(v, m_ButtonReject);
}

void AnalyticsConsentView::OnInitialize()
{
    if (auto* b = m_ButtonAccept.Get())
        b->OnClick().AddListener(this, &AnalyticsConsentView::OnAcceptClicked);
    if (auto* b = m_ButtonReject.Get())
        b->OnClick().AddListener(this, &AnalyticsConsentView::OnRejectClicked);
}

void AnalyticsConsentView::OnDeinitialize()
{
    if (auto* b = m_ButtonAccept.Get())
        b->OnClick().RemoveListener(this, &AnalyticsConsentView::OnAcceptClicked);
    if (auto* b = m_ButtonReject.Get())
        b->OnClick().RemoveListener(this, &AnalyticsConsentView::OnRejectClicked);
}

void AnalyticsConsentView::OnAcceptClicked()
{
    // Set before Close, because OnClose reads the answer.
    m_IsAccepted = true;
    Close();
}

void AnalyticsConsentView::OnRejectClicked()
{
    m_IsAccepted = false;
    Close();
}

// A close that went through neither button uses the flag as it stands, and it starts as false. The
// settings are written even when no analytics service is registered.
void AnalyticsConsentView::OnClose()
{
    View::OnClose();
    UserSettings::SetAnalyticsOffered();
    UserSettings::EnableAnalytics(m_IsAccepted);
    if (Engine::IAnalyticsService* service = Engine::ServiceRegistry::Analytics())
        service->SetEventSubmissionEnabled(m_IsAccepted);
}

} // namespace Game::GUI
