// The video module's start-up registration: the clip manifests of the content folder's Video/ (lines
// "path seconds"), read like the audio manifests so that pages can name their clips by resource path.
#include <string>

#include "engine/Modules.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/ui/Video.h"

namespace Engine
{

namespace
{
constexpr const char* VIDEO_FOLDER = "Video";
} // namespace

void RegisterVideoModule()
{
    for (const std::string& path : Resources::List(VIDEO_FOLDER))
    {
        const std::string file = Resources::FindFile(path);
        if (file.size() < 4 || file.compare(file.size() - 4, 4, ".txt") != 0) continue;
        std::string text, error;
        if (!Resources::ReadText(path, text, &error))
        {
            Log::Error(error);
            continue;
        }
        // Faults are reported by line and skip only that line.
        UI::VideoClipLibrary::DeclareFromText(text, file);
    }
}

} // namespace Engine
