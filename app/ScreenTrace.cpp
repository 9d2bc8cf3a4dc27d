/*
 * Logs which views open and close and which HUD controls appear, disappear or change their
 * context. Each AfterFrame builds a full list of what is on screen, compares it with the list of
 * the previous call, and then keeps the new one. A context is reduced to a comparable key for that
 * test, while the text of a line is made from the live context. Entries hold references rather
 * than plain pointers, so an item that has gone since the last call can be recognised.
 */
#include "app/ScreenTrace.h"

#include <any>

#include "app/HostLog.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/BaseLogic/HUDControl.h"
#include "game/GUI/BaseLogic/View.h"
#include "game/GUI/HUD/InGameScreen.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/InteractiveObjects/IInteractiveObject.h"
#include "game/Gameplay/InteractiveObjects/InteractiveObject.h"
#include "game/Gameplay/Pickups/Pickup.h"

namespace Host
{
namespace
{
using Game::Gameplay::IInteractiveObject;

/// The name of the mission's object in reach whose interface the context holds; the pointer is only
/// compared with the director's live objects, never read through.
std::string NameInMission(const IInteractiveObject* wanted, const Game::GUI::InGameScreen& screen)
{
    const Game::Gameplay::GameplayDirector* director = screen.GameplayDirector();
    if (!wanted || !director) return "none";
    // Gathers both lists under their common Component base, so that one loop can test them for
    // life and name them.
    std::vector<Engine::Component*> candidates;
    for (Game::Gameplay::InteractiveObject* o : director->InteractiveObjects())
        candidates.push_back(o);
    for (Game::Gameplay::Pickup* p : director->Pickups())
        candidates.push_back(p);
    // The cast to the interface is needed for the comparison, because the interface part of an
    // object may lie at another address than its Component part. IsAlive is asked before the cast.
    for (Engine::Component* c : candidates)
        if (c && c->IsAlive() && dynamic_cast<const IInteractiveObject*>(c) == wanted && c->GetSceneObject())
            return c->GetSceneObject()->Name();
    return "an object outside the mission";
}

/// What a context shows: a number, a text, the name of the object in reach.
std::string Describe(const std::any& context, const Game::GUI::InGameScreen& screen)
{
    // std::any_cast matches the exact stored type, so at most one of these branches fits. A float
    // of 0.5 reads "(context 0.500000)", and an empty context adds nothing to the line.
    if (!context.has_value()) return {};
    if (const int* i = std::any_cast<int>(&context)) return " (context " + std::to_string(*i) + ")";
    if (const float* f = std::any_cast<float>(&context)) return " (context " + std::to_string(*f) + ")";
    if (const std::string* s = std::any_cast<std::string>(&context)) return " (context '" + *s + "')";
    if (IInteractiveObject* const* o = std::any_cast<IInteractiveObject*>(&context))
        return " (context '" + NameInMission(*o, screen) + "')";
    return " (context of another kind)";
}

// An active control can still be invisible through its canvas group: an alpha of 0 counts as
// hidden, and a control without a group counts as shown.
bool IsShown(const Game::GUI::HUDControl& control)
{
    const Engine::SceneObject* object = control.GetSceneObject();
    if (!object || !object->ActiveInHierarchy()) return false;
    const Engine::UI::CanvasGroup* group = control.CanvasGroup();
    return !group || group->Alpha() > 0;
}

std::string NameOf(const Engine::Object* item)
{
    const auto* component = dynamic_cast<const Engine::Component*>(item);
    const Engine::SceneObject* object = component ? component->GetSceneObject() : nullptr;
    return object ? object->Name() : std::string("none");
}
} // namespace

// std::any has no comparison of its own, hence this key. The type is part of it, so that an int 0
// and a null object pointer, which both give Value 0, still differ. Contexts of a kind not listed
// here are told apart by type alone.
ScreenTrace::ContextKey ScreenTrace::KeyOf(const std::any& context)
{
    ContextKey key;
    if (!context.has_value()) return key;
    key.Type = context.type();
    if (const int* i = std::any_cast<int>(&context))
        key.Value = static_cast<std::uintptr_t>(static_cast<unsigned>(*i));
    else if (const std::string* s = std::any_cast<std::string>(&context))
        key.Text = *s;
    else if (const float* f = std::any_cast<float>(&context))
        key.Text = std::to_string(*f);
    else if (IInteractiveObject* const* o = std::any_cast<IInteractiveObject*>(&context))
        key.Value = reinterpret_cast<std::uintptr_t>(*o);
    return key;
}

// The new list must be complete before the comparison starts, as a view missing from it is taken
// for closed.
void ScreenTrace::AfterFrame()
{
    std::vector<Entry> now;
    for (size_t i = 0; i < m_Scenes.SceneCount(); ++i)
    {
        const Engine::Scene* scene = m_Scenes.GetSceneAt(i);
        if (!scene || !scene->IsLoaded()) continue;
        for (Engine::SceneObject* root : scene->Roots())
            for (Game::GUI::Frontend* frontend : root->GetComponentsInChildren<Game::GUI::Frontend>(true))
            {
                for (Game::GUI::View* view : frontend->OpenedViews())
                    if (view) now.push_back({Engine::Ref<Engine::Object>(view), true, true, {}, {}});
                for (Game::GUI::InGameScreen* screen :
                     frontend->GetSceneObject()->GetComponentsInChildren<Game::GUI::InGameScreen>(true))
                {
                    if (!screen->IsInitialized()) continue;
                    for (Game::GUI::HUDControl* control : screen->HUDControls())
                    {
                        if (!control) continue;
                        const bool shown = IsShown(*control);
                        // A hidden control gets an empty key, so changes to its context stay
                        // silent until it is shown again.
                        now.push_back({Engine::Ref<Engine::Object>(control), false, shown,
                                       shown ? KeyOf(control->Context()) : ContextKey{},
                                       Engine::Ref<Engine::Object>(screen)});
                    }
                }
            }
    }

    // A view no longer open has closed (reported before what opened in its place); a control or view
    // whose object went is not reported.
    for (const Entry& old : m_Entries)
    {
        // Controls are skipped because they stay in the list while hidden; the second loop reports
        // them.
        if (!old.IsView || !old.Item.Get()) continue;
        bool open = false;
        for (const Entry& entry : now)
            open = open || entry.Item.Get() == old.Item.Get();
        if (!open) Info("nightjar: view '" + NameOf(old.Item.Get()) + "' closed");
    }
    for (const Entry& entry : now)
    {
        const Entry* was = nullptr;
        for (const Entry& old : m_Entries)
            if (old.Item.Get() == entry.Item.Get()) was = &old;
        // A known item is reported when its visibility or context differs. A new one is compared
        // with a made-up hidden entry, so a view found open reads as opened, while a control first
        // met hidden gives no line.
        if (was)
        {
            if (was->Shown != entry.Shown || !(was->Context == entry.Context)) Report(*was, entry);
        }
        else if (entry.Shown)
            Report(Entry{entry.Item, entry.IsView, false, {}, {}}, entry);
    }
    // Replaced last, since both loops above read the previous list.
    m_Entries = std::move(now);
}

void ScreenTrace::Report(const Entry& was, const Entry& now) const
{
    const std::string name = NameOf(now.Item.Get());
    // Closing is logged in AfterFrame, so opening is the one thing left to say about a view.
    if (now.IsView)
    {
        if (!was.Shown) Info("nightjar: view '" + name + "' opened");
        return;
    }
    if (!now.Shown)
    {
        Info("nightjar: HUD '" + name + "' hidden");
        return;
    }
    // The entry stores plain Object references, so the types are recovered here. This line also
    // serves a control that stayed visible while its context changed, so "shown" can appear
    // repeatedly without a "hidden" between.
    const auto* control = dynamic_cast<const Game::GUI::HUDControl*>(now.Item.Get());
    const auto* screen = dynamic_cast<const Game::GUI::InGameScreen*>(now.Screen.Get());
    Info("nightjar: HUD '" + name + "' shown" +
         (control && screen ? Describe(control->Context(), *screen) : std::string()));
}

} // namespace Host
