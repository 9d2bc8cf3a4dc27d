/*
 * Fills a row of hint widgets from a list of items and plays the row in and out. Show with a list
 * prepares the widgets first and then calls the base Show, while OnShow starts the sound and
 * animation and OnHide lowers the animator flag. The widget list grows to the longest list seen
 * and is reused after that.
 */
#include "game/GUI/HUD/HUDHintControl.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/serialization/SceneFile.h"
#include "engine/ui/Layout.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/HUD/HUDHintItem.h"
#include "game/Gameplay/Interfaces/IHintItem.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(HUDHintControl, "Game.GUI.HUDHintControl", HUDControl);

void HUDHintControl::Reflect(Engine::FieldVisitor& v)
{
    HUDControl::Reflect(v);
    NJ_FIELD(v, m_Sound);
}

void HUDHintControl::OnInitialize()
{
    HUDControl::OnInitialize();
    m_Animator.Reset(GetComponent<Engine::Animator>());
    m_HorizontalGroup.Reset(
        GetSceneObject()->GetComponentInChildren<Engine::UI::HorizontalLayoutGroup>(true));
    m_HintItems.clear();
    m_HintItems.reserve(4);
    for (HUDHintItem* item : GetSceneObject()->GetComponentsInChildren<HUDHintItem>(true))
    {
        item->Initialize(Frontend());
        m_HintItems.emplace_back(item);
    }
    m_Param = Engine::Animator::StringToHash("Show");
    m_Anim = Engine::Animator::StringToHash("HintShow");
}

void HUDHintControl::Show(const std::vector<const Gameplay::IHintItem*>& items)
{
    // All widgets go off first, so a shorter list does not leave entries of a longer one visible.
    for (const Engine::Ref<HUDHintItem>& w : m_HintItems)
        if (HUDHintItem* widget = w.Get()) widget->GetSceneObject()->SetActive(false);
    // Returns before the base Show, so an empty list starts neither sound nor animation from here.
    if (items.empty()) return;
    HUDHintItem* first = m_HintItems.empty() ? nullptr : m_HintItems.front().Get();
    if (!first) return;
    while (m_HintItems.size() < items.size())
    {
        Engine::SceneObject* parent =
            m_HorizontalGroup.Get() ? m_HorizontalGroup->GetSceneObject() : first->GetSceneObject()->Parent();
        // The first widget serves as the template, which is why a row without one can show
        // nothing.
        Engine::SceneObject* copy = Engine::Templates::Clone(*first->GetSceneObject(), parent);
        HUDHintItem* widget = copy ? copy->GetComponent<HUDHintItem>() : nullptr;
        // A failed copy would leave the size unchanged and the loop endless; the widgets made so
        // far are still used.
        if (!widget) break;
        widget->Initialize(Frontend());
        m_HintItems.emplace_back(widget);
    }
    for (size_t i = 0; i < items.size() && i < m_HintItems.size(); ++i)
    {
        const Gameplay::IHintItem* item = items[i];
        HUDHintItem* widget = m_HintItems[i].Get();
        // Widgets keep the index of their item: if the second of three cannot show, widgets 0 and
        // 2 are active and 1 stays off.
        if (!item || !widget || !item->CanShow()) continue;
        widget->GetSceneObject()->SetActive(true);
        widget->SetItem(item);
    }
    HUDControl::Show();
}

void HUDHintControl::OnShow()
{
    HUDControl::OnShow();
    if (m_Sound)
        if (GUI::Frontend* frontend = Frontend())
            if (Engine::AudioSource* audio = frontend->AudioSource()) audio->PlayOneShot(m_Sound.Shared());
    if (Engine::Animator* animator = m_Animator.Get())
    {
        animator->SetBool(m_Param, true);
        animator->Play(m_Anim, -1, 0);
    }
}

void HUDHintControl::OnHide()
{
    // An inactive row has no animation to play out, so the flag is left as it is.
    if (!GetSceneObject()->ActiveInHierarchy()) return;
    if (Engine::Animator* animator = m_Animator.Get()) animator->SetBool(m_Param, false);
}

} // namespace Game::GUI
