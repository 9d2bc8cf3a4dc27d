/*
 * Shows a question and records which button answered it. The texts live only in the two labels, so
 * they can be set once OnInitialize has found those, not earlier. OnOpen resets the decision, and
 * each button handler goes through Answer, which stores the result, plays the click sound and
 * closes the view.
 */
#include "game/GUI/Views/YesNoView.h"

#include "engine/core/TypeRegistry.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/Extensions/StringExtensions.h"
#include "game/GUI/BaseLogic/Frontend.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(YesNoView, "Game.GUI.YesNoView", View);

namespace
{
template <class T> T* Child(const Engine::Component* view, std::string_view name)
{
    return BehaviourExtensions::GetComponentInChildren<T>(view, name, true);
}
} // namespace

// Returns what the label holds, so line breaks come back as SetTitle converted them; without a
// label it is empty.
std::string YesNoView::Title() const { return m_TextTitle ? m_TextTitle->String() : std::string(); }

void YesNoView::SetTitle(std::string title)
{
    if (auto* t = m_TextTitle.Get()) t->SetString(StringExtensions::FixLineBreaks(std::move(title)));
}

std::string YesNoView::Description() const
{
    return m_TextDescription ? m_TextDescription->String() : std::string();
}

void YesNoView::SetDescription(std::string description)
{
    if (auto* t = m_TextDescription.Get())
        t->SetString(StringExtensions::FixLineBreaks(std::move(description)));
}

void YesNoView::Configure(std::string title, std::string description)
{
    SetTitle(std::move(title));
    SetDescription(std::move(description));
}

void YesNoView::OnInitialize()
{
    View::OnInitialize();
    m_ButtonClose.Reset(Child<Engine::UI::Button>(this, "ButtonCancel"));
    m_ButtonReject.Reset(Child<Engine::UI::Button>(this, "ButtonReject"));
    m_ButtonAccept.Reset(Child<Engine::UI::Button>(this, "ButtonAccept"));
    m_TextTitle.Reset(Child<Engine::UI::Text>(this, "TextTitle"));
    m_TextDescription.Reset(Child<Engine::UI::Text>(this, "TextDescription"));
    // Blanks the labels, so texts left in the layout do not show if nobody calls Configure. This
    // has to follow the lookups above, since the setters do nothing without a label.
    SetTitle({});
    SetDescription({});
    if (auto* b = m_ButtonClose.Get()) b->OnClick().AddListener(this, &YesNoView::OnRejectClicked);
    // The close and reject buttons share one handler, so the opener cannot tell them apart.
    if (auto* b = m_ButtonReject.Get()) b->OnClick().AddListener(this, &YesNoView::OnRejectClicked);
    if (auto* b = m_ButtonAccept.Get()) b->OnClick().AddListener(this, &YesNoView::OnAcceptClicked);
}

void YesNoView::OnDeinitialize()
{
    View::OnDeinitialize();
    if (auto* b = m_ButtonClose.Get()) b->OnClick().RemoveListener(this, &YesNoView::OnRejectClicked);
    if (auto* b = m_ButtonReject.Get()) b->OnClick().RemoveListener(this, &YesNoView::OnRejectClicked);
    if (auto* b = m_ButtonAccept.Get()) b->OnClick().RemoveListener(this, &YesNoView::OnAcceptClicked);
}

void YesNoView::OnOpen()
{
    View::OnOpen();
    // A view opened again would otherwise still report its previous answer, and a polling opener
    // would act on it at once.
    m_Decision = EDecision::None;
}

void YesNoView::OnAcceptClicked() { Answer(EDecision::Accept); }

void YesNoView::OnRejectClicked() { Answer(EDecision::Reject); }

void YesNoView::Answer(EDecision decision)
{
    // Stored before Close, so that whatever runs during or after closing already sees the answer.
    m_Decision = decision;
    if (GUI::Frontend* frontend = Frontend()) frontend->PlayClickSound();
    Close();
}

} // namespace Game::GUI
