// Fuzzes the scene-file loader: any text builds a scene (faults reported) or nothing, the same text
// read as a template loads (nested templates too) or is refused and instantiates, and what was built
// can be activated and torn down.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/serialization/SceneFile.h"

namespace
{
using namespace Engine;

class Part : public Component
{
public:
    int32_t m_Size = 0;
    ObjectRef<SceneObject> m_Other;
    void Reflect(FieldVisitor& v) override
    {
        NJ_FIELD(v, m_Size);
        NJ_FIELD(v, m_Other);
    }
};

struct Slot
{
    ObjectRef<Part> m_Part;
    std::string m_Label;
    void Reflect(FieldVisitor& v)
    {
        NJ_FIELD(v, m_Part);
        NJ_FIELD(v, m_Label);
    }
};

class Machine : public Component
{
public:
    ObjectRef<Part> m_Main;
    std::vector<Slot> m_Slots;
    AssetRef<Material> m_Material;
    Vector3 m_Offset;
    void Reflect(FieldVisitor& v) override
    {
        NJ_FIELD(v, m_Main);
        NJ_FIELD(v, m_Slots);
        NJ_FIELD(v, m_Material);
        NJ_FIELD(v, m_Offset);
    }
};

NJ_REGISTER_TYPE(Part, "Fuzz.Part", Component);
NJ_REGISTER_TYPE(Machine, "Fuzz.Machine", Component);

/// A folder of this process, removed when the fuzzer exits.
struct TempFolder
{
    explicit TempFolder(const std::string& prefix)
        : Path(std::filesystem::temp_directory_path() / (prefix + std::to_string(getpid())))
    {
        std::filesystem::create_directories(Path);
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(Path, ec);
    }
    std::filesystem::path Path;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Log::SetLevel(ELogLevel::Off);
    // Templates resolve against a folder of this process that holds the input as "Templates/Fuzz", so
    // a template may name itself, directly or through a scene entry.
    static const TempFolder folder("nightjar-fuzz-scenes-");
    const std::filesystem::path& root = folder.Path;
    std::filesystem::create_directories(root / "Templates");
    Resources::SetContentRoot(root.string());
    std::string_view text(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(root / "Templates" / "Fuzz.json", std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    AssetCache::Instance().Clear();

    Runtime runtime;
    Scene* scene = runtime.Scenes().CreateScene("Fuzz");
    std::vector<std::string> problems;
    SceneFiles::BuildFromText(text, "fuzz.json", *scene, &problems);
    std::string error;
    if (auto t = SceneTemplate::Load("Templates/Fuzz", error))
        Templates::Instantiate(*t, nullptr, scene, &problems);
    runtime.Tick(1.0f / 60.0f);
    AssetCache::Instance().Clear();
    return 0;
}
