/*
 * Shortens the hand-building of controller data: each builder fills one struct and leaves its
 * other fields at their defaults, so results nest, conditions going into transitions and
 * transitions into states. LogCapture stands apart and takes over the log's sink for its own
 * lifetime, so that a test can look for text in the reported lines.
 */
#pragma once
// Small builders shared by the animation tests.
#include <string>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Log.h"

namespace AnimTest
{

inline Engine::AnimatorControllerParameter Param(std::string name, Engine::EAnimatorControllerParameterType type)
{
    Engine::AnimatorControllerParameter p;
    p.m_Name = std::move(name);
    p.m_Type = type;
    return p;
}

inline Engine::AnimatorState State(std::string name, float length, bool loop = false)
{
    Engine::AnimatorState s;
    s.m_Name = std::move(name);
    s.m_Length = length;
    s.m_Loop = loop;
    return s;
}

inline Engine::AnimatorTransition To(std::string dest, std::vector<Engine::AnimatorCondition> conds = {})
{
    Engine::AnimatorTransition t;
    t.m_Destination = std::move(dest);
    t.m_Conditions = std::move(conds);
    return t;
}

inline Engine::AnimatorTransition ToAfter(std::string dest, float exitTime, std::vector<Engine::AnimatorCondition> conds = {})
{
    Engine::AnimatorTransition t = To(std::move(dest), std::move(conds));
    t.m_HasExitTime = true;
    t.m_ExitTime = exitTime;
    return t;
}

inline Engine::AnimatorCondition When(std::string param, Engine::EAnimatorConditionMode mode, float threshold = 0)
{
    Engine::AnimatorCondition c;
    c.m_Parameter = std::move(param);
    c.m_Mode = mode;
    c.m_Threshold = threshold;
    return c;
}

/// Collects error and warning lines while alive.
class LogCapture
{
public:
    LogCapture()
    {
        // The sink holds this object's address, so a capture has to stay where it was built until
        // its destructor runs.
        Engine::Log::SetSink([this](Engine::ELogLevel level, std::string_view msg) {
            if (level >= Engine::ELogLevel::Warning) Lines.emplace_back(msg);
        });
    }
    // An empty sink is put in, not the earlier one, so two captures must not overlap.
    ~LogCapture() { Engine::Log::SetSink({}); }
    bool Contains(const std::string& text) const
    {
        for (auto& l : Lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> Lines;
};

} // namespace AnimTest
