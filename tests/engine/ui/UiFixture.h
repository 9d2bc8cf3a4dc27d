#pragma once
// A runtime with one scene holding a screen-space canvas and an event system, stepped frame by frame
// with the input fed in between.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace UiTest
{

using namespace Engine;
using namespace Engine::UI;

class UiFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Input::Reset();
        Display::SetSize(1000, 500);
        m_Scene = m_Runtime.Scenes().CreateScene("UI");
        m_EventSystem = m_Scene->CreateObject("EventSystem")->AddComponent<EventSystem>();
        m_CanvasObject = m_Scene->CreateObject("Canvas");
        m_CanvasObject->AddComponent<RectTransform>();
        m_Canvas = m_CanvasObject->AddComponent<Canvas>();
    }
    void TearDown() override { Input::Reset(); }

    /// A child widget with its rectangle centred at (x, y) of the canvas, with an image on it.
    SceneObject* Widget(SceneObject* parent, const std::string& name, Vector2 centre, Vector2 size,
                        bool withImage = true)
    {
        SceneObject* o = parent->CreateChild(name);
        auto* rt = o->AddComponent<RectTransform>();
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(centre);
        if (withImage) o->AddComponent<Image>();
        return o;
    }

    /// Starts an input frame, feeds it and runs the frame.
    void Frame(const std::function<void()>& feed = {})
    {
        Input::BeginFrame();
        if (feed) feed();
        m_Runtime.Tick(1.0f / 60.0f);
    }

    Runtime m_Runtime;
    Scene* m_Scene = nullptr;
    EventSystem* m_EventSystem = nullptr;
    SceneObject* m_CanvasObject = nullptr;
    Canvas* m_Canvas = nullptr;
};

} // namespace UiTest
