// Fuzzes the scene-file loader: any text builds a scene (faults reported) or nothing, and the built
// scene can be activated and torn down.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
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
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Log::SetLevel(ELogLevel::Off);
    // Templates and assets resolve against a folder that holds none.
    Resources::SetContentRoot("/nonexistent-fuzz-content");
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Runtime runtime;
    Scene* scene = runtime.Scenes().CreateScene("Fuzz");
    std::vector<std::string> problems;
    SceneFiles::BuildFromText(text, "fuzz.json", *scene, &problems);
    runtime.Tick(1.0f / 60.0f);
    return 0;
}
