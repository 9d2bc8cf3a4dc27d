#pragma once
// Small HUD pieces built in code for the HUD controls' tests: a control object with its canvas group
// under a root, images and texts by name.
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace HUDTest
{

inline Engine::UI::Image* AddImage(Engine::SceneObject* parent, const std::string& name)
{
    Engine::SceneObject* o = parent->CreateChild(name);
    o->AddComponent<Engine::UI::RectTransform>();
    return o->AddComponent<Engine::UI::Image>();
}

inline Engine::UI::Text* AddText(Engine::SceneObject* parent, const std::string& name)
{
    Engine::SceneObject* o = parent->CreateChild(name);
    o->AddComponent<Engine::UI::RectTransform>();
    return o->AddComponent<Engine::UI::Text>();
}

/// A control's object with its rectangle and canvas group.
inline Engine::SceneObject* ControlObject(Engine::SceneObject* parent, const std::string& name)
{
    Engine::SceneObject* o = parent->CreateChild(name);
    o->AddComponent<Engine::UI::RectTransform>();
    o->AddComponent<Engine::UI::CanvasGroup>();
    return o;
}

inline float Alpha(const Engine::SceneObject* o)
{
    const auto* group = o->GetComponent<Engine::UI::CanvasGroup>();
    return group ? group->Alpha() : -1;
}

} // namespace HUDTest
