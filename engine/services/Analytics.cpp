/*
 * Maps a progression status to fixed text; a value cast from outside the enumeration falls past
 * the switch to "Unknown".
 */
#include "engine/services/Analytics.h"

namespace Engine
{

const char* ProgressionStatusName(EProgressionStatus status)
{
    switch (status)
    {
    case EProgressionStatus::Start:
        return "Start";
    case EProgressionStatus::Complete:
        return "Complete";
    case EProgressionStatus::Fail:
        return "Fail";
    }
    return "Unknown";
}

} // namespace Engine
