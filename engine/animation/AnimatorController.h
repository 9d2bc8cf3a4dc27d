#pragma once
// Animator controllers as data: parameters, layers of states, transitions with conditions and exit times,
// events at normalised times and state behaviours. Loaded from content/Animators/ and shared by animators.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/StateMachineBehaviour.h"
#include "engine/core/Reflection.h"

namespace Engine
{

class Animator;

/// Parameter kinds, numbered as the animation data stores them.
enum class EAnimatorControllerParameterType : int
{
    Float = 1,
    Int = 3,
    Bool = 4,
    Trigger = 9
};

enum class EAnimatorConditionMode : int
{
    /// The bool or trigger is set.
    If = 0,
    /// The bool is not set.
    IfNot = 1,
    Greater = 2,
    Less = 3,
    Equals = 4,
    NotEqual = 5
};

/// The identifier a name has in the animation system (never 0, which means "unset").
int AnimatorStringToHash(std::string_view name);

struct AnimatorControllerParameter
{
    std::string m_Name;
    EAnimatorControllerParameterType m_Type = EAnimatorControllerParameterType::Float;
    float m_DefaultFloat = 0;
    int m_DefaultInt = 0;
    bool m_DefaultBool = false;

    /// Kept from `Prepare` on, so a lookup by hash compares numbers; hashed here before that.
    int NameHash() const { return Hash != 0 ? Hash : AnimatorStringToHash(m_Name); }
    void Reflect(FieldVisitor& v)
    {
        NJ_FIELD(v, m_Name);
        NJ_FIELD(v, m_Type);
        NJ_FIELD(v, m_DefaultFloat);
        NJ_FIELD(v, m_DefaultInt);
        NJ_FIELD(v, m_DefaultBool);
    }

    /// The name's hash, set by `Prepare` (0 before; prepare again after renaming).
    int Hash = 0;
};

struct AnimatorCondition
{
    std::string m_Parameter;
    EAnimatorConditionMode m_Mode = EAnimatorConditionMode::If;
    float m_Threshold = 0;

    void Reflect(FieldVisitor& v)
    {
        NJ_FIELD(v, m_Parameter);
        NJ_FIELD(v, m_Mode);
        NJ_FIELD(v, m_Threshold);
    }
    /// Index into the controller's parameters; -1 when the name is unknown (the condition never holds).
    int ParameterIndex = -1;
};

struct AnimatorTransition
{
    std::string m_Destination;
    /// Whether the transition waits for the source state's normalised time to reach m_ExitTime.
    bool m_HasExitTime = false;
    float m_ExitTime = 1;
    /// Normalised time the destination state starts at.
    float m_Offset = 0;
    std::vector<AnimatorCondition> m_Conditions;

    void Reflect(FieldVisitor& v)
    {
        NJ_FIELD(v, m_Destination);
        NJ_FIELD(v, m_HasExitTime);
        NJ_FIELD(v, m_ExitTime);
        NJ_FIELD(v, m_Offset);
        NJ_FIELD(v, m_Conditions);
    }
    /// Index of the destination in its layer; -1 when unknown (the transition is never taken).
    int DestinationIndex = -1;
};

/// An event at a normalised time of a state: calls the named function on the animator's object.
struct AnimatorEvent
{
    std::string m_Function;
    float m_Time = 0;
    std::string m_String;
    float m_Float = 0;
    int m_Int = 0;

    void Reflect(FieldVisitor& v)
    {
        NJ_FIELD(v, m_Function);
        NJ_FIELD(v, m_Time);
        NJ_FIELD(v, m_String);
        NJ_FIELD(v, m_Float);
        NJ_FIELD(v, m_Int);
    }
};

/// One behaviour of a state in the data. When the data names a type no one registered, the slot stays
/// empty and keeps the name for the report.
class StateBehaviourSlotAdapter;

class StateBehaviourSlot
{
public:
    StateBehaviourSlot() = default;
    StateBehaviourSlot(std::nullptr_t) {}
    template <class B>
        requires std::is_base_of_v<StateMachineBehaviour, B>
    StateBehaviourSlot(std::unique_ptr<B> behaviour) : m_Behaviour(std::move(behaviour))
    {
    }

    StateMachineBehaviour* get() const { return m_Behaviour.get(); }
    explicit operator bool() const { return m_Behaviour != nullptr; }
    /// The type name the data gave when it could not be made; empty otherwise.
    const std::string& UnknownType() const { return m_UnknownType; }

    void ReflectField(FieldVisitor& v, const char* name);

private:
    friend class StateBehaviourSlotAdapter;
    std::unique_ptr<StateMachineBehaviour> m_Behaviour;
    std::string m_UnknownType;
};

struct AnimatorState
{
    std::string m_Name;
    std::string m_Tag;
    /// Seconds of one pass through the state's clip at speed 1.
    float m_Length = 1;
    bool m_Loop = false;
    float m_Speed = 1;
    std::vector<AnimatorTransition> m_Transitions;
    std::vector<AnimatorEvent> m_Events;
    /// Templates; every animator gets its own copies.
    std::vector<StateBehaviourSlot> m_Behaviours;

    void Reflect(FieldVisitor& v);
};

struct AnimatorLayer
{
    std::string m_Name;
    /// The state entered first; the layer's first state when empty or unknown.
    std::string m_DefaultState;
    float m_Weight = 1;
    /// Whether the inverse-kinematics pass runs for this layer.
    bool m_IKPass = false;
    std::vector<AnimatorState> m_States;
    /// Taken from whatever state the layer is in (checked before the state's own).
    std::vector<AnimatorTransition> m_AnyStateTransitions;

    void Reflect(FieldVisitor& v)
    {
        NJ_FIELD(v, m_Name);
        NJ_FIELD(v, m_DefaultState);
        NJ_FIELD(v, m_Weight);
        NJ_FIELD(v, m_IKPass);
        NJ_FIELD(v, m_States);
        NJ_FIELD(v, m_AnyStateTransitions);
    }
    int DefaultIndex = -1;
};

class AnimatorController
{
public:
    AnimatorController();
    ~AnimatorController();
    AnimatorController(AnimatorController&&) noexcept;
    AnimatorController& operator=(AnimatorController&&) noexcept;

    std::string m_Name;
    std::vector<AnimatorControllerParameter> m_Parameters;
    std::vector<AnimatorLayer> m_Layers;

    void Reflect(FieldVisitor& v)
    {
        NJ_FIELD(v, m_Name);
        NJ_FIELD(v, m_Parameters);
        NJ_FIELD(v, m_Layers);
    }

    /// Resolves names to indices and reports every fault with `file`: a condition on an unknown parameter
    /// (the condition never holds), a transition to an unknown state (never taken), a missing behaviour
    /// (an unknown type left its slot empty), duplicate names, a layer without states. Returns the faults.
    std::vector<std::string> Prepare(std::string_view file = {});
    bool IsPrepared() const { return m_Prepared; }

    int FindParameter(std::string_view name) const;
    int FindParameter(int nameHash) const;
    int FindState(int layer, std::string_view name) const;
    int FindState(int layer, int nameHash) const;

private:
    /// An open-addressing table from parameter name hash to the first parameter with that hash, built
    /// by `Prepare` so that a frame's many lookups by hash do not walk the list.
    struct ParameterSlot
    {
        int Hash = 0; // 0: empty (no name hashes to 0)
        int Index = -1;
    };
    void IndexParameters();
    /// The first parameter whose prepared hash is `nameHash`, or -1; -2 when there is no index for the
    /// current list (not prepared, or parameters added since).
    int LookUpParameter(int nameHash) const;

    std::vector<ParameterSlot> m_ParameterSlots;
    size_t m_IndexedParameters = 0;
    bool m_Prepared = false;
};

/// Controllers by resource path ("Animators/Door"), prepared once and shared by every animator.
class AnimatorControllers
{
public:
    /// Fills a controller from the content of a resource path; false (with the fault reported by the
    /// loader) when there is none or it cannot be read. Installed by the content layer.
    using Loader = std::function<bool(std::string_view path, AnimatorController& out, std::string& file)>;

    static void SetLoader(Loader loader);
    /// Adds a controller made in code under a path; it is prepared now.
    static std::shared_ptr<const AnimatorController> Register(std::string path, AnimatorController controller);
    /// The controller at a path, loaded and prepared on first use; null (reported) when missing.
    static std::shared_ptr<const AnimatorController> Get(std::string_view path);
    static void Clear();
};

} // namespace Engine
