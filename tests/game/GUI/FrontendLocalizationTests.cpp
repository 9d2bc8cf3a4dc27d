/*
 * Runs a frontend's set-up with Russian loaded and checks that the language's font reaches a
 * localized label and a plain text alike, then loads English and checks that ReloadLocalization
 * renews the label's string.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/Localization/LocalizationManager.h"
#include "game/Localization/LocalizedText.h"
#include "tests/game/DeviceFixture.h"
#include "tests/game/GUI/GUITestSupport.h"
#include "tests/game/TestSupport.h"

using Game::Localization::LocalizationManager;
using Game::Localization::LocalizedText;

TEST(FrontendLocalization, TheLanguageFontIsSetAtSetUpAndLabelsReloadOnRequest)
{
    TestSupport::MemoryContent content;
    TestSupport::DeviceFixture device;
    content.GameAsset().Localizations = {{"en", "en", "English", ""},
                                         {"ru", "ru", "Russian", "Fonts/Cyrillic"}};
    // A text line is an ID followed by its string, so text ID 1 reads "Play" in en and "Igrat" in
    // ru.
    content.Texts["Texts/en"] = "1 Play";
    content.Texts["Texts/ru"] = "1 Igrat";
    LocalizationManager::Load("ru");

    Engine::Runtime runtime;
    Engine::Scene* scene = runtime.Scenes().CreateScene("UI");
    Engine::SceneObject* ui = scene->CreateObject("UI");
    Engine::SceneObject* hidden = ui->CreateChild("Hidden");
    // With the label's parent inactive, the checks below also prove that set-up and reload reach
    // texts in hidden parts of the interface.
    hidden->SetActive(false);
    auto* label = hidden->AddComponent<LocalizedText>();
    label->SetTextID(1);
    auto* plain = ui->CreateChild("Plain")->AddComponent<Engine::UI::Text>();
    auto* frontend = ui->AddComponent<Game::GUI::Frontend>();
    GUITest::FakeScene fakeScene;
    frontend->Initialize(&fakeScene);
    EXPECT_EQ(label->Font(), "Fonts/Cyrillic");
    EXPECT_EQ(plain->Font(), "Fonts/Cyrillic");
    EXPECT_EQ(label->String(), "Igrat");

    LocalizationManager::Load("en");
    frontend->ReloadLocalization();
    EXPECT_EQ(label->String(), "Play");
    EXPECT_EQ(label->Font(), "Fonts/Cyrillic"); // fonts change with the next scene only
}
