/*
 * Checks how content paths are validated, how text files are found below a content root, and how
 * assets are loaded, shared and dropped. The fixture points the global content root at the test
 * fixtures and registers a loader for Counted that counts its own runs, so the tests can tell a
 * cache hit from a fresh load. AssetRef is then tested on top of the same cache.
 */
#include <gtest/gtest.h>

#include "engine/Modules.h"

#include <string>

#include "engine/core/AssetRef.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/core/Resources.h"
#include "engine/serialization/Json.h"

using namespace Engine;

namespace
{
struct Counted
{
    std::string Path;
};

class ResourcesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The root and the log level are process-wide, so both are saved here and put back in
        // TearDown.
        m_OldRoot = Resources::ContentRoot();
        Resources::SetContentRoot(std::string(NIGHTJAR_FIXTURES) + "/content");
        Modules::StartUp();
        m_OldLevel = Log::Level();
        Log::SetLevel(ELogLevel::Off);
        s_Loads = 0;
        AssetCache::Instance().RegisterLoader<Counted>([](const std::string& path, std::string& error) {
            ++s_Loads;
            // A null result with an error text is how the loader reports a miss.
            if (!Resources::Exists(path))
            {
                error = "missing";
                return std::shared_ptr<Counted>();
            }
            return std::make_shared<Counted>(Counted{path});
        });
    }
    void TearDown() override
    {
        Log::SetLevel(m_OldLevel);
        Resources::SetContentRoot(m_OldRoot);
    }
    std::string m_OldRoot;
    ELogLevel m_OldLevel = ELogLevel::Info;
    // Static, so the loader lambda can count without capturing a fixture object that is gone after
    // its test.
    static int s_Loads;
};
int ResourcesTest::s_Loads = 0;

struct Holder
{
    AssetRef<Counted> m_Asset;
    void Reflect(FieldVisitor& v) { NJ_FIELD(v, m_Asset); }
};
} // namespace

TEST(ResourcePaths, RefuseEscapesAndMalformedPaths)
{
    struct Case
    {
        const char* Path;
        bool Valid;
    };
    // The rule works on whole segments: "a..b/c" passes because its dots are part of a name, while
    // a segment that is empty, "." or ".." is refused, as are backslashes and a leading slash.
    const Case cases[] = {
        {"Settings/Settings_Items", true}, {"Texts/en", true},  {"Scenes/Start", true}, {"a..b/c", true},
        {"../secret", false},              {"Texts/../x", false}, {"Texts/..", false},   {"/etc/passwd", false},
        {"Texts\\en", false},              {"Texts//en", false},  {"Texts/", false},     {"", false},
        {"./Texts/en", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Resources::IsValidPath(c.Path), c.Valid) << c.Path;
}

TEST_F(ResourcesTest, FindsFilesWithOrWithoutTheirExtension)
{
    std::string text, error;
    ASSERT_TRUE(Resources::ReadText("Texts/en", text, &error)) << error;
    EXPECT_EQ(text, "1 Hello\n2 World\n");
    EXPECT_TRUE(Resources::ReadText("Texts/en.txt", text));
    EXPECT_FALSE(Resources::ReadText("Texts/fr", text, &error));
    EXPECT_NE(error.find("Texts/fr"), std::string::npos);
    // Leaving the root and coming back to the same file is still refused, and the error shows the
    // offending path.
    EXPECT_FALSE(Resources::ReadText("../content/Texts/en", text, &error));
    EXPECT_NE(error.find(".."), std::string::npos);
    EXPECT_EQ(Resources::List("Texts"), (std::vector<std::string>{"Texts/en"}));
    EXPECT_NE(LoadAsset<TextAsset>("Texts/en"), nullptr);
}

TEST_F(ResourcesTest, CacheSharesLoadsRemembersMissesAndReleasesUnheldAssets)
{
    AssetCache& cache = AssetCache::Instance();
    auto a = cache.Load<Counted>("Texts/en");
    auto b = cache.Load<Counted>("Texts/en");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(s_Loads, 1);

    EXPECT_EQ(cache.Load<Counted>("Texts/none"), nullptr);
    EXPECT_EQ(cache.Load<Counted>("Texts/none"), nullptr);
    EXPECT_EQ(s_Loads, 2);
    EXPECT_TRUE(cache.IsMissing<Counted>("Texts/none"));
    EXPECT_EQ(cache.Load<Counted>("../Texts/en"), nullptr);
    EXPECT_EQ(s_Loads, 2) << "a refused path never reaches the loader";

    // This is the third load. After the resets a still holds Texts/en and nothing holds
    // Materials/Wood, so one asset is released and loading Wood again brings the count to 4.
    auto other = cache.Load<Counted>("Materials/Wood");
    other.reset();
    b.reset();
    EXPECT_EQ(cache.ReleaseUnused(), 1u) << "only the asset nothing holds goes";
    EXPECT_EQ(cache.Load<Counted>("Texts/en"), a);
    cache.Load<Counted>("Materials/Wood");
    EXPECT_EQ(s_Loads, 4);
}

TEST_F(ResourcesTest, AssetRefResolvesOnFirstUseAndAfterItsPathChanges)
{
    Holder h;
    ASSERT_TRUE(Json::Read(R"({"m_Asset":"Texts/en"})", h));
    // Reading JSON stores just the path; the first Get() runs the loader.
    EXPECT_EQ(s_Loads, 0);
    ASSERT_NE(h.m_Asset.Get(), nullptr);
    EXPECT_EQ(h.m_Asset->Path, "Texts/en");
    EXPECT_EQ(s_Loads, 1);
    ASSERT_TRUE(Json::Read(R"({"m_Asset":"Materials/Wood"})", h));
    // The ref drops its earlier asset once the path differs, which costs the second load.
    EXPECT_EQ(h.m_Asset->Path, "Materials/Wood");
    EXPECT_EQ(Json::Write(h), R"({"m_Asset":"Materials/Wood"})");
    AssetRef<Counted> empty;
    EXPECT_EQ(empty.Get(), nullptr);
    EXPECT_EQ(s_Loads, 2);
}

TEST_F(ResourcesTest, MaterialsLoadFromJson)
{
    AssetRef<Material> wood("Materials/Wood");
    ASSERT_TRUE(wood);
    EXPECT_EQ(wood->Name(), "Wood");
    EXPECT_FLOAT_EQ(wood->GetFloat("_Roughness"), 0.8f);
    EXPECT_EQ(wood->GetFloat("_Missing"), 0.0f);
    // The file exists but holds plain text, so no Material comes out of it and the ref tests
    // false.
    AssetRef<Material> bad("Texts/en");
    EXPECT_FALSE(bad);
}
