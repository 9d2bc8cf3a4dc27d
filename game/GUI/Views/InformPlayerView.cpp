/*
 * Looks up the dialog's parts by object name, then switches them between a state the player can
 * answer and a waiting one. Text passes through the setters into the text components, which hold
 * the only copy, so the getters read it back from there. SetIsWaiting decides from the description
 * already on screen, so text has to be set before the state; Configure keeps that order. A part
 * absent from the layout is skipped instead of failing.
 */
#include "game/GUI/Views/InformPlayerView.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/Extensions/StringExtensions.h"
#include "game/GUI/BaseLogic/Frontend.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(InformPlayerView, "Game.GUI.InformPlayerView", View);

namespace
{
template <class T> T* Child(const Engine::Component* view, std::string_view name)
{
    // The last argument lets hidden children be found as well, so a part may start switched off in
    // the layout.
    return BehaviourExtensions::GetComponentInChildren<T>(view, name, true);
}

void SetObjectActive(Engine::Component* component, bool active)
{
    if (Engine::SceneObject* object = component ? component->GetSceneObject() : nullptr) object->SetActive(active);
}
} // namespace

void InformPlayerView::OnInitialize()
{
    View::OnInitialize();
    m_ButtonClose.Reset(Child<Engine::UI::Button>(this, "ButtonClose"));
    m_ButtonCancel.Reset(Child<Engine::UI::Button>(this, "ButtonCancel"));
    m_TextTitle.Reset(Child<Engine::UI::Text>(this, "TextTitle"));
    m_TextDescription.Reset(Child<Engine::UI::Text>(this, "TextDescription"));
    m_ImageLoading.Reset(Child<Engine::UI::Image>(this, "ImageLoading"));
    // Both texts are emptied before SetIsWaiting(false) below reads the description.
    SetTitle({});
    SetDescription({});
    if (auto* b = m_ButtonClose.Get()) b->OnClick().AddListener(this, &InformPlayerView::OnButtonClicked);
    if (auto* b = m_ButtonCancel.Get()) b->OnClick().AddListener(this, &InformPlayerView::OnButtonClicked);
    SetIsWaiting(false);
}

void InformPlayerView::OnDeinitialize()
{
    View::OnDeinitialize();
    if (auto* b = m_ButtonClose.Get()) b->OnClick().RemoveListener(this, &InformPlayerView::OnButtonClicked);
    if (auto* b = m_ButtonCancel.Get()) b->OnClick().RemoveListener(this, &InformPlayerView::OnButtonClicked);
}

std::string InformPlayerView::Title() const { return m_TextTitle ? m_TextTitle->String() : std::string(); }

void InformPlayerView::SetTitle(std::string title)
{
    // The stored text is the converted one, so Title() can return something other than what was
    // passed in.
    if (auto* t = m_TextTitle.Get()) t->SetString(StringExtensions::FixLineBreaks(std::move(title)));
}

std::string InformPlayerView::Description() const
{
    return m_TextDescription ? m_TextDescription->String() : std::string();
}

void InformPlayerView::SetDescription(std::string description)
{
    if (auto* t = m_TextDescription.Get())
        t->SetString(StringExtensions::FixLineBreaks(std::move(description)));
}

void InformPlayerView::SetIsWaiting(bool waiting)
{
    m_IsWaiting = waiting;
    SetObjectActive(m_ImageLoading.Get(), waiting);
    if (auto* b = m_ButtonClose.Get()) b->SetInteractable(!waiting);
    SetObjectActive(m_ButtonCancel.Get(), !waiting);
    Engine::UI::Text* description = m_TextDescription.Get();
    if (!description) return;
    // Starts from the plain look each time, so leaving the waiting state also undoes the lower
    // alignment set further down. Waiting with "" ends hidden; waiting with "Please wait" is
    // hidden, then shown again at LowerCenter.
    SetObjectActive(description, !waiting);
    description->SetAlignment(Engine::UI::ETextAnchor::MiddleCenter);
    // While waiting, a description still shows, under the loading picture.
    if (waiting && !description->String().empty())
    {
        SetObjectActive(description, true);
        description->SetAlignment(Engine::UI::ETextAnchor::LowerCenter);
    }
}

void InformPlayerView::Configure(std::string title, std::string description, bool isWaiting)
{
    // SetIsWaiting comes last because it tests whether the new description is empty. Called first,
    // it would judge the previous text.
    SetTitle(std::move(title));
    SetDescription(std::move(description));
    SetIsWaiting(isWaiting);
}

void InformPlayerView::OnButtonClicked()
{
    if (GUI::Frontend* frontend = Frontend()) frontend->PlayClickSound();
    Close();
}

} // namespace Game::GUI
