#pragma once
// Which delivery of the message bus is running. Every send that reaches its receivers gets a new
// number, so receivers of one message can share work they would each repeat (the enemy nearest to a
// noise, found once for all the ears that hear it).
#include <cstdint>

namespace Game
{

class MessageDelivery
{
public:
    /// The number of the innermost delivery in progress; 0 outside every delivery. Numbers are never
    /// given twice in a process.
    static uint64_t Current();
};

} // namespace Game
