/*
 * Keeps the process-wide table of audio clips, keyed by name. Load fills it from a manifest and
 * skips entries that fail its checks, while Add stores a clip unchecked. Find and Require hand out
 * shared pointers, so a clip already handed out outlives its replacement or a Clear.
 */
#include "engine/audio/AudioClip.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace Engine
{

namespace
{
// The transparent comparer std::less<> lets Find search with a string_view without building a
// string.
std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>>& Clips()
{
    static std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips;
    return clips;
}
} // namespace

size_t AudioClips::Load(const AudioClipManifest& manifest, std::string_view file,
                        const std::vector<size_t>* lines)
{
    size_t added = 0;
    for (size_t i = 0; i < manifest.m_Clips.size(); ++i)
    {
        const AudioClip& c = manifest.m_Clips[i];
        std::string where(file);
        if (lines && i < lines->size()) where.append(":").append(std::to_string((*lines)[i]));
        where.append(": clip ").append(std::to_string(i)).append(" '").append(c.m_Name).append("': ");
        // The first failing check is the one reported. Testing for not >= 0 also rejects a NaN
        // length, and on a duplicate name the clip already in the table stays.
        if (c.m_Name.empty()) Log::Error(where + "has no name");
        else if (!(c.m_Length >= 0)) Log::Error(where + "has a negative length");
        else if (c.m_Frequency <= 0) Log::Error(where + "has no sample rate");
        else if (Clips().count(c.m_Name)) Log::Error(where + "is listed twice");
        else
        {
            Clips().emplace(c.m_Name, std::make_shared<const AudioClip>(c));
            ++added;
        }
    }
    return added;
}

std::shared_ptr<const AudioClip> AudioClips::Add(AudioClip clip)
{
    auto shared = std::make_shared<const AudioClip>(std::move(clip));
    // Unlike Load, this replaces a clip that has the same name.
    Clips()[shared->m_Name] = shared;
    return shared;
}

std::shared_ptr<const AudioClip> AudioClips::Find(std::string_view name)
{
    auto it = Clips().find(name);
    return it == Clips().end() ? nullptr : it->second;
}

std::shared_ptr<const AudioClip> AudioClips::Require(std::string_view name, std::string_view referrer)
{
    auto c = Find(name);
    if (!c) Log::Error(std::string(referrer) + ": audio clip '" + std::string(name) + "' is not in the manifest");
    return c;
}

size_t AudioClips::Count() { return Clips().size(); }
void AudioClips::Clear() { Clips().clear(); }


} // namespace Engine
