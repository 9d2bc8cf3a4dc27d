/*
 * Checks how a label turns raw text or a text identifier into the string it shows. The set-up
 * fills in-memory content with an English and a German table and puts a fresh label into a scene,
 * so the tests share the label, the runtime and the loaded language. Text takes two routes: it is
 * handed over at once by a setter, or recomputed from the identifier when String() is read after
 * the label was marked dirty or reloaded.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "game/Localization/LocalizedText.h"
#include "game/Settings/UserSettings.h"
#include "tests/game/DeviceFixture.h"
#include "tests/game/TestSupport.h"

using Game::Localization::LocalizationManager;
using Game::Localization::LocalizedText;

namespace
{

class LocalizedTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        content.GameAsset().Localizations = {{"en", "en", "English", ""}, {"de", "de", "Deutsch", ""}};
        // A real newline separates two entries, while the doubled backslash leaves a literal \n
        // inside entry 2 for the label to convert. German has no entry 3.
        content.Texts["Texts/en"] = "1 Play\n2 Two\\nlines\n3 Straße";
        content.Texts["Texts/de"] = "1 Spielen\n2 Zwei\\nZeilen";
        Engine::Scene* scene = runtime.Scenes().CreateScene("Test");
        label = scene->CreateObject("Label")->AddComponent<LocalizedText>();
    }

    TestSupport::MemoryContent content;
    TestSupport::DeviceFixture device;
    Engine::Runtime runtime;
    LocalizedText* label = nullptr;
};

TEST_F(LocalizedTextTest, FixText)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    // Just the two-character sequence \n is replaced, by a line feed and a carriage return in that
    // order. A lone backslash and \t pass through unchanged.
    const Case cases[] = {{"", ""}, {"a\\nb", "a\n\rb"}, {"\\n\\n", "\n\r\n\r"}, {"\\", "\\"}, {"a\\tb", "a\\tb"}};
    for (const Case& c : cases) EXPECT_EQ(LocalizedText::FixText(c.in), c.out) << c.in;
}

TEST_F(LocalizedTextTest, RawTextAndIdentifier)
{
    label->SetString("raw\\ntext");
    EXPECT_EQ(label->String(), "raw\n\rtext");
    // Writing the field bypasses SetTextID, so the label has to be marked dirty by hand before
    // String() is read.
    label->m_TextID = 2;
    label->SetTextDirty();
    EXPECT_EQ(label->String(), "Two\n\rlines");
    // Writing the raw text forgets the identifier.
    label->SetString("raw");
    EXPECT_EQ(label->TextID(), 0);
    EXPECT_EQ(label->String(), "raw");
}

TEST_F(LocalizedTextTest, GivenTextsAreShownAtOnceAndUpperCased)
{
    label->m_ToUpper = true;
    label->SetTextID(3);
    // The ß stays as it is, so upper-casing keeps the number of letters.
    EXPECT_EQ(label->Text(), "STRAßE");
    EXPECT_EQ(label->String(), "STRAßE");
    label->SetText("loud");
    EXPECT_EQ(label->String(), "LOUD");
    EXPECT_EQ(label->TextID(), 3);
    // Recomputed text is not upper-cased.
    label->ReloadText();
    // Reloading drops the given text "LOUD", and String() then looks up identifier 3 again,
    // although m_ToUpper is still set.
    EXPECT_EQ(label->Text(), "");
    EXPECT_EQ(label->String(), "Straße");
}

TEST_F(LocalizedTextTest, LabelFollowsALanguageChange)
{
    label->SetTextID(1);
    EXPECT_EQ(label->String(), "Play");
    LocalizationManager::SetPreferredLanguage("de");
    // A language change alone leaves the computed string in place; the label needs ReloadText() to
    // pick up the German entry.
    EXPECT_EQ(label->String(), "Play");
    label->ReloadText();
    EXPECT_TRUE(label->NeedsRedraw());
    EXPECT_EQ(label->String(), "Spielen");
    // An identifier without an entry gives an empty string, not the previous text.
    label->SetTextID(99);
    EXPECT_EQ(label->String(), "");
}

} // namespace
