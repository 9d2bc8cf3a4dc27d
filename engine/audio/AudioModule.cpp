// The audio module's start-up registration: clips as assets by manifest name, and the manifests of the
// content folder's Audio/ read like other content.
#include <string>

#include "engine/Modules.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/serialization/Json.h"

namespace Engine
{

namespace
{
constexpr const char* AUDIO_FOLDER = "Audio";

/// Reads every manifest of the content folder; faults name the file and line and skip what they spoil.
void ReadManifests()
{
    // Read again only for a new content folder, or once the clips were cleared.
    static std::string readFor;
    static bool read = false;
    if (read && readFor == Resources::ContentRoot() && AudioClips::Count() > 0) return;
    read = true;
    readFor = Resources::ContentRoot();
    for (const std::string& path : Resources::List(AUDIO_FOLDER))
    {
        const std::string file = Resources::FindFile(path);
        if (file.size() < 5 || file.compare(file.size() - 5, 5, ".json") != 0) continue;
        std::string text, error;
        if (!Resources::ReadText(path, text, &error))
        {
            Log::Error(error);
            continue;
        }
        AudioClipManifest manifest;
        JsonError fault;
        if (!Json::Read(text, manifest, &fault, file))
        {
            Log::Error(fault.ToString());
            continue;
        }
        const std::vector<size_t> lines = Json::ElementLines(text, "m_Clips");
        AudioClips::Load(manifest, file, &lines);
    }
}
} // namespace

void RegisterAudioModule()
{
    // Asset references to clips name them by their manifest name.
    AssetCache::Instance().RegisterLoader<AudioClip>(
        [](const std::string& path, std::string& error)
        {
            std::shared_ptr<const AudioClip> clip = AudioClips::Find(path);
            if (!clip) error = "no audio clip '" + path + "' in the manifest";
            return std::const_pointer_cast<AudioClip>(clip);
        });
    ReadManifests();
}

} // namespace Engine
