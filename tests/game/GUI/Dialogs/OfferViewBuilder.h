/*
 * Builds the object tree of an offer view by hand, so that a test needs no loaded scene. The view
 * goes on the given object and each child gets the component used under its name. Children are
 * looked up by these names, so a rename has to be made here too.
 */
#pragma once
// An offer view with every named child, as the HUD scene holds it.
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/GUI/Views/OfferView.h"
#include "game/Localization/LocalizedText.h"

namespace GUITest
{

inline Game::GUI::OfferView* BuildOfferView(Engine::SceneObject* o)
{
    auto* v = o->AddComponent<Game::GUI::OfferView>();
    Engine::SceneObject* play = o->CreateChild("ButtonPlayAd");
    play->AddComponent<Engine::UI::Button>();
    // Sits under the play button, so a search among the view's direct children does not find it.
    play->CreateChild("ImageDisabled")->AddComponent<Engine::UI::Image>();
    o->CreateChild("ButtonCancel")->AddComponent<Engine::UI::Button>();
    o->CreateChild("ButtonPayCurrency")->AddComponent<Engine::UI::Button>();
    o->CreateChild("TextDescription")->AddComponent<Engine::UI::Text>();
    o->CreateChild("TextCurrencyAmount")->AddComponent<Engine::UI::Text>();
    o->CreateChild("TextTitle")->AddComponent<Game::Localization::LocalizedText>();
    o->CreateChild("TextAdNotAvailable")->AddComponent<Game::Localization::LocalizedText>();
    o->CreateChild("ImageBoost")->AddComponent<Engine::UI::Image>();
    o->CreateChild("ImageCurrency")->AddComponent<Engine::UI::Image>();
    return v;
}

} // namespace GUITest
