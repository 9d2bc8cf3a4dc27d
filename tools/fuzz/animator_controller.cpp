// Fuzzes the animator-controller reader: any text fills a controller or is refused, a filled one is
// prepared (faults reported), and a prepared one drives an animator for a few frames.
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/serialization/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Engine;
    Log::SetLevel(ELogLevel::Off);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    AnimatorController controller;
    JsonError fault;
    if (!Json::Read(text, controller, &fault, "fuzz.json")) return 0;
    controller.Prepare("fuzz.json");
    Runtime runtime;
    Scene* scene = runtime.Scenes().CreateScene("Fuzz");
    auto* animator = scene->CreateObject("Animated")->AddComponent<Animator>();
    animator->SetController(std::make_shared<const AnimatorController>(std::move(controller)));
    for (int i = 0; i < 4; ++i)
        runtime.Tick(0.25f);
    return 0;
}
