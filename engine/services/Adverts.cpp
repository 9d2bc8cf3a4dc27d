/*
 * Gives the display text of a show completion; a value outside the enumerators also yields
 * "Unknown".
 */
#include "engine/services/Adverts.h"

namespace Engine
{

const char* AdShowCompletionName(EAdShowCompletion completion)
{
    switch (completion)
    {
    case EAdShowCompletion::Skipped:
        return "Skipped";
    case EAdShowCompletion::Completed:
        return "Completed";
    case EAdShowCompletion::Unknown:
        return "Unknown";
    }
    return "Unknown";
}

} // namespace Engine
