/*
 * Gives a controller's parameters and states hashed and named lookups, checks and resolves its
 * data before use, and keeps shared controllers by path. A controller is filled in, by a caller of
 * Register or by the loader inside Get, then passes through Prepare, which hashes parameters,
 * builds their index and turns names in transitions into list positions. After that it is moved
 * into a shared const object and stored. Faults in the data are logged and returned by Prepare,
 * but do not keep a controller out of the store.
 */
#include "engine/animation/AnimatorController.h"

#include <map>
#include <set>

#include "engine/animation/StateMachineBehaviour.h"
#include "engine/core/Log.h"

namespace Engine
{

NJ_REGISTER_TYPE(StateMachineBehaviour, "Engine.StateMachineBehaviour");

// Hashes byte by byte with unsigned 32-bit arithmetic, which wraps by definition. Zero has to stay
// unused because the parameter index marks an empty slot with it; a name that would hash to 0 gets
// 1 instead.
int AnimatorStringToHash(std::string_view name)
{
    // FNV-1a, folded so that no name maps to 0.
    uint32_t h = 2166136261u;
    // Reading bytes as unsigned keeps those above 127 from being sign-extended, which would flip
    // the upper bits of the hash.
    for (unsigned char c : name)
    {
        h ^= c;
        h *= 16777619u;
    }
    int out = static_cast<int>(h);
    return out == 0 ? 1 : out;
}

// Wraps the ordinary polymorphic adapter so that a type name that cannot be created is remembered
// in the slot. Prepare later uses that name to tell an unknown type from a missing behaviour.
class StateBehaviourSlotAdapter final : public PolymorphicAdapter
{
public:
    explicit StateBehaviourSlotAdapter(StateBehaviourSlot& slot) : m_Slot(slot), m_Inner(slot.m_Behaviour) {}
    const TypeInfo* BaseType() const override { return m_Inner.BaseType(); }
    const TypeInfo* CurrentType() const override { return m_Inner.CurrentType(); }
    bool Create(std::string_view typeName) override
    {
        if (m_Inner.Create(typeName))
        {
            m_Slot.m_UnknownType.clear();
            return true;
        }
        // Drops any behaviour the slot held before, so a failed creation cannot leave an old
        // object beside the new unknown name.
        m_Slot.m_Behaviour.reset();
        m_Slot.m_UnknownType = std::string(typeName);
        return false;
    }
    void Clear() override
    {
        m_Inner.Clear();
        m_Slot.m_UnknownType.clear();
    }
    RecordRef Get() override { return m_Inner.Get(); }

private:
    StateBehaviourSlot& m_Slot;
    PolymorphicAdapterT<StateMachineBehaviour> m_Inner;
};

void StateBehaviourSlot::ReflectField(FieldVisitor& v, const char* name)
{
    // The adapter lives on the stack and refers to this slot, so it is valid only during the
    // visit.
    StateBehaviourSlotAdapter a(*this);
    v.VisitPolymorphic(name, a);
}

void AnimatorState::Reflect(FieldVisitor& v)
{
    NJ_FIELD(v, m_Name);
    NJ_FIELD(v, m_Tag);
    NJ_FIELD(v, m_Length);
    NJ_FIELD(v, m_Loop);
    NJ_FIELD(v, m_Speed);
    NJ_FIELD(v, m_Transitions);
    NJ_FIELD(v, m_Events);
    NJ_FIELD(v, m_Behaviours);
}

AnimatorController::AnimatorController() = default;
AnimatorController::~AnimatorController() = default;
AnimatorController::AnimatorController(AnimatorController&&) noexcept = default;
AnimatorController& AnimatorController::operator=(AnimatorController&&) noexcept = default;

// Tries the hash index first, then compares names, since two names can share a hash. A result of
// -1 settles the matter, because a name whose hash is absent is absent too; -2 (no usable index)
// or a name mismatch falls through to the linear search.
int AnimatorController::FindParameter(std::string_view name) const
{
    const int indexed = LookUpParameter(AnimatorStringToHash(name));
    if (indexed == -1) return -1;
    // The first with the name's hash is the first with the name unless two names share a hash.
    if (indexed >= 0 && m_Parameters[static_cast<size_t>(indexed)].m_Name == name) return indexed;
    for (size_t i = 0; i < m_Parameters.size(); ++i)
        if (m_Parameters[i].m_Name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(int nameHash) const
{
    const int indexed = LookUpParameter(nameHash);
    if (indexed != -2) return indexed;
    for (size_t i = 0; i < m_Parameters.size(); ++i)
        if (m_Parameters[i].NameHash() == nameHash) return static_cast<int>(i);
    return -1;
}

// Builds an open-addressed table from hash to parameter position. Each parameter's Hash must be
// set beforehand, as Prepare does.
void AnimatorController::IndexParameters()
{
    // A power of two lets a mask replace the modulo, and at least twice as many slots as
    // parameters guarantees empty ones, which end every probe. Five parameters need 10 slots, so
    // the size goes from 8 to 16.
    size_t size = 8;
    while (size < m_Parameters.size() * 2) size *= 2;
    m_ParameterSlots.assign(size, {});
    const size_t mask = size - 1;
    for (size_t i = 0; i < m_Parameters.size(); ++i)
    {
        const int hash = m_Parameters[i].Hash;
        // Linear probing with wrap-around: with 16 slots, a hash whose low four bits are 15 starts
        // at slot 15 and, if another hash is there, goes on to slot 0.
        for (size_t at = static_cast<uint32_t>(hash) & mask;; at = (at + 1) & mask)
        {
            ParameterSlot& slot = m_ParameterSlots[at];
            if (slot.Hash == hash) break; // an earlier parameter keeps the hash
            if (slot.Hash == 0)
            {
                slot = {hash, static_cast<int>(i)};
                break;
            }
        }
    }
    m_IndexedParameters = m_Parameters.size();
}

// Returns a position, -1 when the hash is not present, or -2 when there is no index or the
// parameter count has changed since it was built. Only the count is compared, so renaming or
// reordering parameters in place calls for another Prepare.
int AnimatorController::LookUpParameter(int nameHash) const
{
    if (m_ParameterSlots.empty() || m_IndexedParameters != m_Parameters.size()) return -2;
    // Zero would match an empty slot and return its index as though it were a parameter.
    if (nameHash == 0) return -1;
    const size_t mask = m_ParameterSlots.size() - 1;
    for (size_t at = static_cast<uint32_t>(nameHash) & mask;; at = (at + 1) & mask)
    {
        const ParameterSlot& slot = m_ParameterSlots[at];
        if (slot.Hash == nameHash) return slot.Index;
        if (slot.Hash == 0) return -1;
    }
}

int AnimatorController::FindState(int layer, std::string_view name) const
{
    if (layer < 0 || layer >= static_cast<int>(m_Layers.size())) return -1;
    const auto& states = m_Layers[static_cast<size_t>(layer)].m_States;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].m_Name == name) return static_cast<int>(i);
    return -1;
}

// Hashes each state's name on every call; the first match wins, and a bad layer gives -1.
int AnimatorController::FindState(int layer, int nameHash) const
{
    if (layer < 0 || layer >= static_cast<int>(m_Layers.size())) return -1;
    const auto& states = m_Layers[static_cast<size_t>(layer)].m_States;
    for (size_t i = 0; i < states.size(); ++i)
        if (AnimatorStringToHash(states[i].m_Name) == nameHash) return static_cast<int>(i);
    return -1;
}

// Hashes must be set before IndexParameters, and the index built before transitions look up their
// parameters. Repairs what it can and returns the text of each fault, without the file prefix that
// the log gets.
std::vector<std::string> AnimatorController::Prepare(std::string_view file)
{
    std::vector<std::string> faults;
    const std::string where = file.empty() ? (m_Name.empty() ? std::string("animator") : m_Name) : std::string(file);
    auto report = [&](std::string text) {
        Log::Error(where + ": " + text);
        faults.push_back(std::move(text));
    };

    std::set<std::string, std::less<>> names;
    for (auto& p : m_Parameters)
    {
        if (!names.insert(p.m_Name).second) report("parameter '" + p.m_Name + "' is declared twice");
        p.Hash = AnimatorStringToHash(p.m_Name);
        switch (p.m_Type)
        {
        case EAnimatorControllerParameterType::Float:
        case EAnimatorControllerParameterType::Int:
        case EAnimatorControllerParameterType::Bool:
        case EAnimatorControllerParameterType::Trigger: break;
        default:
            report("parameter '" + p.m_Name + "' has unknown kind " + std::to_string(static_cast<int>(p.m_Type)));
            p.m_Type = EAnimatorControllerParameterType::Float;
        }
    }
    IndexParameters();

    for (size_t li = 0; li < m_Layers.size(); ++li)
    {
        AnimatorLayer& layer = m_Layers[li];
        const int l = static_cast<int>(li);
        const std::string layerName = "layer '" + layer.m_Name + "'";
        if (layer.m_States.empty())
        {
            report(layerName + " has no states");
            // No default can be chosen here, so -1 marks the layer as having nothing to start in.
            layer.DefaultIndex = -1;
            continue;
        }
        std::set<std::string, std::less<>> stateNames;
        for (auto& s : layer.m_States)
            if (!stateNames.insert(s.m_Name).second) report(layerName + ": state '" + s.m_Name + "' is declared twice");
        // An empty name selects the first state; an unknown one is reported and then falls back to
        // the first as well.
        layer.DefaultIndex = layer.m_DefaultState.empty() ? 0 : FindState(l, layer.m_DefaultState);
        if (layer.DefaultIndex < 0)
        {
            report(layerName + ": unknown default state '" + layer.m_DefaultState + "'");
            layer.DefaultIndex = 0;
        }

        // Resolves names to positions within this same layer. An unresolved destination or
        // parameter keeps -1, so code that follows these indices must check for it.
        auto prepareTransition = [&](AnimatorTransition& t, const std::string& from) {
            t.DestinationIndex = FindState(l, t.m_Destination);
            if (t.DestinationIndex < 0)
                report(layerName + ": transition from " + from + " to unknown state '" + t.m_Destination + "'");
            if (!t.m_HasExitTime && t.m_Conditions.empty())
                report(layerName + ": transition from " + from + " to '" + t.m_Destination +
                       "' has neither conditions nor an exit time");
            for (auto& c : t.m_Conditions)
            {
                c.ParameterIndex = FindParameter(c.m_Parameter);
                if (c.ParameterIndex < 0)
                    report(layerName + ": transition from " + from + " to '" + t.m_Destination +
                           "' tests unknown parameter '" + c.m_Parameter + "'");
            }
        };
        for (auto& t : layer.m_AnyStateTransitions) prepareTransition(t, "any state");
        for (auto& s : layer.m_States)
        {
            if (s.m_Length < 0) s.m_Length = 0;
            for (auto& t : s.m_Transitions) prepareTransition(t, "'" + s.m_Name + "'");
            for (size_t b = 0; b < s.m_Behaviours.size(); ++b)
                if (!s.m_Behaviours[b])
                    report(layerName + ": state '" + s.m_Name + "' behaviour " + std::to_string(b) +
                           (s.m_Behaviours[b].UnknownType().empty()
                                ? std::string(" is missing")
                                : " has unknown type '" + s.m_Behaviours[b].UnknownType() + "'"));
        }
    }
    m_Prepared = true;
    return faults;
}

namespace
{
// The transparent comparators let the containers be searched with a string_view without building a
// string.
struct ControllerStore
{
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> byPath;
    std::set<std::string, std::less<>> failed;
    AnimatorControllers::Loader loader;
};
ControllerStore& Store()
{
    static ControllerStore store;
    return store;
}
} // namespace

void AnimatorControllers::SetLoader(Loader loader) { Store().loader = std::move(loader); }

// Replaces whatever was stored under the path; holders of the earlier controller keep theirs alive
// through their own pointer.
std::shared_ptr<const AnimatorController> AnimatorControllers::Register(std::string path,
                                                                        AnimatorController controller)
{
    controller.Prepare(path);
    auto shared = std::make_shared<const AnimatorController>(std::move(controller));
    // Forgets an earlier failure, and must come before the path is moved from on the next line.
    Store().failed.erase(path);
    Store().byPath[std::move(path)] = shared;
    return shared;
}

// Loads on first request and returns the same shared object afterwards. A failure is remembered
// too, so the loader is not asked again for that path until Clear.
std::shared_ptr<const AnimatorController> AnimatorControllers::Get(std::string_view path)
{
    auto& s = Store();
    auto it = s.byPath.find(path);
    if (it != s.byPath.end()) return it->second;
    if (s.failed.count(path)) return nullptr;
    AnimatorController c;
    // Starts as the path; whatever it holds after the loader returns becomes the prefix of
    // Prepare's messages.
    std::string file(path);
    if (!s.loader || !s.loader(path, c, file))
    {
        if (!s.loader) Log::Error(std::string(path) + ": no animator controller with this path");
        s.failed.emplace(path);
        return nullptr;
    }
    c.Prepare(file);
    auto shared = std::make_shared<const AnimatorController>(std::move(c));
    s.byPath.emplace(std::string(path), shared);
    return shared;
}

// Forgets loaded controllers and failures but keeps the loader, so the next Get loads afresh.
void AnimatorControllers::Clear()
{
    Store().byPath.clear();
    Store().failed.clear();
}

} // namespace Engine
