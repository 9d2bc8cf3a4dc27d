/*
 * Builds a toggle item from scene text and checks that exactly one of its two child images is
 * active, for the default and after each change of state. MarkScene writes the text, Mark loads it
 * into a runtime of its own and finds the item, and the tests then set states and read the images'
 * own active flags. The last case sets the state before the object has been activated.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/serialization/SceneFile.h"
#include "game/GUI/Controls/SimpleToggleItem.h"

using Game::GUI::SimpleToggleItem;

namespace
{

// A mark as a scene holds it: the default from the file, both images, one of them inactive.
std::string MarkScene(bool isOnDefault, bool active)
{
    // ImageOff starts inactive whatever the default is, so with a default of false the item itself
    // has to swap the images.
    return std::string(R"({"objects": [{"name": "Mark", "active": )") + (active ? "true" : "false") +
           R"(, "components": [{"type": "Game.GUI.SimpleToggleItem", "fields": {"m_IsOnDefault": )" +
           (isOnDefault ? "true" : "false") + R"(}}],
      "children": [
        {"name": "ImageOn", "components": [{"type": "Engine.UI.Image"}]},
        {"name": "ImageOff", "active": false, "components": [{"type": "Engine.UI.Image"}]}
      ]}]})";
}

struct Mark
{
    explicit Mark(bool isOnDefault, bool active = true)
    {
        std::vector<std::string> problems;
        EXPECT_TRUE(Engine::SceneFiles::BuildFromText(MarkScene(isOnDefault, active), "Mark.json", *scene, &problems));
        root = scene->FindRoot("Mark");
        item = root ? root->GetComponent<SimpleToggleItem>() : nullptr;
    }
    bool OnShown() const { return root->FindChild("ImageOn")->ActiveSelf(); }
    bool OffShown() const { return root->FindChild("ImageOff")->ActiveSelf(); }

    // Members are initialised in this order and before the constructor body: the scene needs the
    // runtime, and the body needs the scene.
    Engine::Runtime runtime;
    Engine::Scene* scene = runtime.Scenes().CreateScene("Marks");
    Engine::SceneObject* root = nullptr;
    SimpleToggleItem* item = nullptr;
};

} // namespace

TEST(SimpleToggleItem, ShowsExactlyOneImageForTheDefaultAndEachState)
{
    for (const bool isOnDefault : {false, true})
    {
        Mark mark(isOnDefault);
        ASSERT_NE(mark.item, nullptr);
        EXPECT_EQ(mark.item->IsOn(), isOnDefault);
        EXPECT_EQ(mark.OnShown(), isOnDefault);
        EXPECT_EQ(mark.OffShown(), !isOnDefault);
        // With a default of true the first step repeats the current state, which must leave the
        // images as they are.
        for (const bool isOn : {true, false, true})
        {
            mark.item->SetIsOn(isOn);
            EXPECT_EQ(mark.OnShown(), isOn);
            EXPECT_EQ(mark.OffShown(), !isOn);
        }
    }
}

TEST(SimpleToggleItem, AStateSetWhileInactiveSurvivesTheFirstActivation)
{
    // A cell filled before its list is shown must not fall back to the default when it appears.
    Mark mark(/*isOnDefault=*/false, /*active=*/false);
    ASSERT_NE(mark.item, nullptr);
    mark.item->SetIsOn(true);
    mark.root->SetActive(true);
    EXPECT_TRUE(mark.item->IsOn());
    EXPECT_TRUE(mark.OnShown());
    EXPECT_FALSE(mark.OffShown());
}
