#pragma once
// Audio clips as the manifest describes them (name, length, sample rate); nothing is decoded headless.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Reflection.h"

namespace Engine
{

struct AudioClip
{
    /// Rate the mixer counts delays in, and clips have unless the manifest says otherwise.
    static constexpr int OUTPUT_RATE = 44100;

    std::string m_Name;
    float m_Length = 0;
    int m_Frequency = OUTPUT_RATE;

    int64_t Samples() const { return static_cast<int64_t>(static_cast<double>(m_Length) * m_Frequency + 0.5); }
    void Reflect(FieldVisitor& v)
    {
        NJ_FIELD(v, m_Name);
        NJ_FIELD(v, m_Length);
        NJ_FIELD(v, m_Frequency);
    }
};

struct AudioClipManifest
{
    std::vector<AudioClip> m_Clips;
    void Reflect(FieldVisitor& v) { NJ_FIELD(v, m_Clips); }
};

/// The clips the game knows, by name (the resource path of the clip).
class AudioClips
{
public:
    /// Adds a manifest's clips; bad entries (no name, negative length or rate, a name twice) are reported
    /// with the file (and the entry's line, when `lines` gives it) and skipped. Returns the number added.
    static size_t Load(const AudioClipManifest& manifest, std::string_view file,
                       const std::vector<size_t>* lines = nullptr);
    static std::shared_ptr<const AudioClip> Add(AudioClip clip);
    static std::shared_ptr<const AudioClip> Find(std::string_view name);
    /// Like Find, and reports a missing clip with who asked (a scene file, an object path).
    static std::shared_ptr<const AudioClip> Require(std::string_view name, std::string_view referrer);
    static size_t Count();
    static void Clear();
};

} // namespace Engine
