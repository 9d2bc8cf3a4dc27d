/*
 * Keeps one fault for the whole process in a function-local static, built on first use.
 */
#include "game/Scenes/FatalFault.h"

#include "game/Misc/GameLog.h"

namespace Game
{
namespace
{
struct FaultState
{
    bool Raised = false;
    std::string Message;
};
FaultState& State()
{
    static FaultState state;
    return state;
}
} // namespace

void FatalFault::Raise(std::string_view message)
{
    GameLog::Error(message);
    FaultState& s = State();
    // The log gets each fault, the state only the first: after "A" and then "B", Message stays
    // "A".
    if (s.Raised) return;
    s.Raised = true;
    s.Message = std::string(message);
}

bool FatalFault::Raised() { return State().Raised; }

const std::string& FatalFault::Message() { return State().Message; }

void FatalFault::Clear() { State() = FaultState{}; }

} // namespace Game
