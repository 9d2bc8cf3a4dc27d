#pragma once
// A fault the game cannot go on from (no mission settings to start with, no player profile, no scene
// manager): the game raises it and stops that work; whoever runs the game reads it, reports it and ends
// the run with a failure instead of waiting on a start-up that will never finish.
#include <string>
#include <string_view>

namespace Game
{

class FatalFault
{
public:
    /// Records the fault (the first one raised is kept) and logs it on the game's channel.
    static void Raise(std::string_view message);
    static bool Raised();
    /// The first fault raised; empty when none.
    static const std::string& Message();
    /// Forgets the fault (a new run, for tests).
    static void Clear();
};

} // namespace Game
