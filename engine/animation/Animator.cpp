/*
 * Runs a controller's state machines, one per layer, and reports to behaviours, event functions
 * and IK listeners. The controller is shared, read-only data; each animator keeps its own
 * parameter values, layer state and behaviour copies. A frame system calls Update, which steps
 * each layer: enter or advance a state, fire events, update behaviours, then take at most one
 * transition. Callbacks may replace or rebind the controller midway, so m_Generation is compared
 * after them and the work is dropped when it has changed.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/animation/FieldCopy.h"
#include "engine/animation/FrameSystem.h"
#include "engine/core/Hooks.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/wiring/Wiring.h"

namespace Engine
{

NJ_REGISTER_TYPE(Animator, "Engine.Animator", Component);
// Makes these calls available by name to whatever looks operations up in the registry, as
// FireEvents does.
NJ_REGISTER_OPERATION(Animator, "SetTrigger", [](Animator& a, std::string_view name) { a.SetTrigger(name); });
NJ_REGISTER_OPERATION(Animator, "ResetTrigger", [](Animator& a, std::string_view name) { a.ResetTrigger(name); });
NJ_REGISTER_OPERATION(Animator, "Play", [](Animator& a, std::string_view state) { a.Play(state); });
NJ_REGISTER_OPERATION(Animator, "SetSpeed", &Animator::SetSpeed);

namespace
{
/// Steps every animator once a frame, after the components' frame updates.
class AnimationSystem final : public ISystem
{
public:
    // Called on each enable. The index keeps an animator that is switched off and on from being
    // listed, and so stepped, twice.
    void Add(Animator* a)
    {
        // An entry whose animator is gone may share the new one's address: only a live entry counts.
        auto [it, added] = m_Index.try_emplace(a, a);
        if (!added)
        {
            if (it->second.Get() == a) return;
            // The old entry in m_Animators is null by now and is swept later; the new animator
            // gets its own below.
            it->second = Ref<Animator>(a);
        }
        m_Animators.emplace_back(a);
    }
    void OnFrame(float dt) override
    {
        // Animators made by the ones updated now wait for the next frame.
        const size_t n = m_Animators.size();
        // Indexed on purpose: an update may add animators and reallocate the vector, which would
        // break iterators.
        for (size_t i = 0; i < n; ++i)
        {
            Animator* a = m_Animators[i].Get();
            // Disabled animators stay listed and are skipped, so OnDisable has nothing to remove.
            if (a && a->IsActiveAndEnabled()) a->Update(dt);
        }
        // The index is searched for dead entries only when the list had some, which keeps the
        // usual frame cheap.
        if (std::erase_if(m_Animators, [](const Ref<Animator>& r) { return r.IsNull(); }) > 0)
            std::erase_if(m_Index, [](const auto& entry) { return entry.second.IsNull(); });
    }

private:
    std::vector<Ref<Animator>> m_Animators;
    std::unordered_map<const Animator*, Ref<Animator>> m_Index;
};

// Parameters returns a reference, so the case without a controller needs an empty list that
// outlives the call.
const std::vector<AnimatorControllerParameter>& NoParameters()
{
    static const std::vector<AnimatorControllerParameter> none;
    return none;
}
} // namespace

Animator::Animator() = default;
Animator::~Animator() = default;

void Animator::Reflect(FieldVisitor& v)
{
    Component::Reflect(v);
    v.VisitReference("m_Controller", m_Controller, "asset", nullptr);
    NJ_FIELD(v, m_Speed);
    NJ_FIELD(v, m_KeepStateOnDisable);
}

// Loads at once. If loading fails, the controller set before keeps running although the path is
// already the new one.
void Animator::SetControllerPath(std::string path)
{
    m_Controller = std::move(path);
    m_LoadTried = false;
    if (m_Controller.empty()) SetController(nullptr);
    else LoadController();
}

bool Animator::LoadController()
{
    m_LoadTried = true;
    auto c = AnimatorControllers::Get(m_Controller);
    if (!c)
    {
        Log::Error("Animator on '" + Name() + "': controller '" + m_Controller + "' could not be loaded");
        return false;
    }
    SetController(std::move(c));
    return true;
}

void Animator::Awake()
{
    // Skipped when code has already set a controller or a load was tried, so a bad path is not
    // reported again here.
    if (!m_Data && !m_LoadTried && !m_Controller.empty()) LoadController();
}

void Animator::OnEnable()
{
    // The restart put off by OnDisable happens here, before the animator's next step.
    if (m_NeedsRestart)
    {
        m_NeedsRestart = false;
        Rebind();
    }
    FrameSystem<AnimationSystem>().Add(this);
}

void Animator::OnDisable()
{
    // Only marked, not reset, so states and parameters can still be read while the animator is
    // disabled.
    if (!m_KeepStateOnDisable) m_NeedsRestart = true;
}

// Swaps the controller and builds fresh run-time state for it; null leaves the animator without
// layers or values. No exit hooks are called for the states left behind.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller)
{
    // Tells every running loop that its references belong to the previous layers and it must
    // return.
    ++m_Generation;
    // Replaced from inside a callback of this evaluation: the running behaviours stay alive until it ends.
    if (m_Evaluating) m_Retired.push_back(std::move(m_Layers));
    m_Data = std::move(controller);
    m_Layers.clear();
    m_Values.clear();
    if (!m_Data) return;
    m_Layers.resize(m_Data->m_Layers.size());
    for (size_t l = 0; l < m_Layers.size(); ++l)
    {
        const AnimatorLayer& layer = m_Data->m_Layers[l];
        m_Layers[l].States.resize(layer.m_States.size());
        m_Layers[l].Weight = layer.m_Weight;
        for (size_t s = 0; s < layer.m_States.size(); ++s)
            for (auto& b : layer.m_States[s].m_Behaviours)
            {
                if (!b) continue; // reported when the controller was prepared
                // The controller is shared between animators, so each one gets its own copies and
                // a behaviour's fields never mix between them.
                std::unique_ptr<Object> copy = CloneByFields(*b.get());
                auto* typed = dynamic_cast<StateMachineBehaviour*>(copy.get());
                if (!typed)
                {
                    Log::Error("Animator on '" + Name() + "': a behaviour of state '" + layer.m_States[s].m_Name +
                               "' is of an unregistered type");
                    continue;
                }
                // Ownership passes to the typed pointer. In the failed case above, copy still owns
                // the object and frees it.
                copy.release();
                m_Layers[l].States[s].Behaviours.emplace_back(typed);
            }
    }
    ResetParameters();
}

// Returns to the starting condition with the same controller and behaviours. The default states
// are entered at the next Update, without exit hooks for the old ones.
void Animator::Rebind()
{
    ++m_Generation;
    ResetParameters();
    ResetLayers();
}

void Animator::ResetParameters()
{
    // m_Values runs parallel to the parameter list, so one index serves both.
    m_Values.assign(Parameters().size(), {});
    const auto& ps = Parameters();
    for (size_t i = 0; i < ps.size(); ++i)
    {
        m_Values[i].Float = ps[i].m_DefaultFloat;
        m_Values[i].Int = ps[i].m_DefaultInt;
        // A trigger starts unset whatever default its data gives.
        m_Values[i].Bool = ps[i].m_Type == EAnimatorControllerParameterType::Trigger ? false : ps[i].m_DefaultBool;
    }
}

void Animator::ResetLayers()
{
    for (size_t l = 0; l < m_Layers.size(); ++l)
    {
        auto& run = m_Layers[l];
        // No state: the next UpdateLayer enters the layer's default one.
        run.Current = -1;
        run.Time = 0;
        run.FreshEntry = false;
        // A Play asked for before the reset is dropped.
        run.PendingPlay = -1;
        run.Weight = m_Data ? m_Data->m_Layers[l].m_Weight : 1.0f;
    }
}

// ---- parameters ----

const std::vector<AnimatorControllerParameter>& Animator::Parameters() const
{
    return m_Data ? m_Data->m_Parameters : NoParameters();
}

// -1 stands for an unknown name or no controller; the getters turn it into 0 or false.
int Animator::ParamIndex(std::string_view name) const { return m_Data ? m_Data->FindParameter(name) : -1; }
int Animator::ParamIndex(int hash) const { return m_Data ? m_Data->FindParameter(hash) : -1; }

bool Animator::HasParameter(std::string_view name) const { return ParamIndex(name) >= 0; }
bool Animator::HasParameter(int nameHash) const { return ParamIndex(nameHash) >= 0; }

// Each setter fills only its own slot of Float, Int, Bool and passes the type it is meant for
// along with the index.
void Animator::SetFloat(std::string_view name, float value) { SetValue(ParamIndex(name), EAnimatorControllerParameterType::Float, {value, 0, false}); }
void Animator::SetFloat(int hash, float value) { SetValue(ParamIndex(hash), EAnimatorControllerParameterType::Float, {value, 0, false}); }
void Animator::SetInteger(std::string_view name, int value) { SetValue(ParamIndex(name), EAnimatorControllerParameterType::Int, {0, value, false}); }
void Animator::SetInteger(int hash, int value) { SetValue(ParamIndex(hash), EAnimatorControllerParameterType::Int, {0, value, false}); }
void Animator::SetBool(std::string_view name, bool value) { SetValue(ParamIndex(name), EAnimatorControllerParameterType::Bool, {0, 0, value}); }
void Animator::SetBool(int hash, bool value) { SetValue(ParamIndex(hash), EAnimatorControllerParameterType::Bool, {0, 0, value}); }
void Animator::SetTrigger(std::string_view name) { SetValue(ParamIndex(name), EAnimatorControllerParameterType::Trigger, {0, 0, true}); }
void Animator::SetTrigger(int hash) { SetValue(ParamIndex(hash), EAnimatorControllerParameterType::Trigger, {0, 0, true}); }
void Animator::ResetTrigger(std::string_view name) { SetValue(ParamIndex(name), EAnimatorControllerParameterType::Trigger, {0, 0, false}); }
void Animator::ResetTrigger(int hash) { SetValue(ParamIndex(hash), EAnimatorControllerParameterType::Trigger, {0, 0, false}); }

// Getters read their slot without looking at the parameter's type, so asking for an Int as a float
// returns the Float slot and not a converted number.
float Animator::GetFloat(std::string_view name) const { int i = ParamIndex(name); return i < 0 ? 0.0f : m_Values[static_cast<size_t>(i)].Float; }
float Animator::GetFloat(int hash) const { int i = ParamIndex(hash); return i < 0 ? 0.0f : m_Values[static_cast<size_t>(i)].Float; }
int Animator::GetInteger(std::string_view name) const { int i = ParamIndex(name); return i < 0 ? 0 : m_Values[static_cast<size_t>(i)].Int; }
int Animator::GetInteger(int hash) const { int i = ParamIndex(hash); return i < 0 ? 0 : m_Values[static_cast<size_t>(i)].Int; }
bool Animator::GetBool(std::string_view name) const { int i = ParamIndex(name); return i >= 0 && m_Values[static_cast<size_t>(i)].Bool; }
bool Animator::GetBool(int hash) const { int i = ParamIndex(hash); return i >= 0 && m_Values[static_cast<size_t>(i)].Bool; }

bool Animator::GetTrigger(std::string_view name) const
{
    int i = ParamIndex(name);
    // Unlike GetBool, this also checks the type, so a Bool that is set does not count as a
    // trigger.
    return i >= 0 && Parameters()[static_cast<size_t>(i)].m_Type == EAnimatorControllerParameterType::Trigger &&
           m_Values[static_cast<size_t>(i)].Bool;
}

// ---- layers and states ----

size_t Animator::LayerCount() const { return m_Layers.size(); }

int Animator::GetLayerIndex(std::string_view name) const
{
    if (!m_Data) return -1;
    for (size_t i = 0; i < m_Data->m_Layers.size(); ++i)
        if (m_Data->m_Layers[i].m_Name == name) return static_cast<int>(i);
    return -1;
}

float Animator::GetLayerWeight(int layer) const
{
    return layer >= 0 && static_cast<size_t>(layer) < m_Layers.size() ? m_Layers[static_cast<size_t>(layer)].Weight : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight)
{
    // An unknown layer is ignored; a weight of 1.5 is stored as 1.
    if (layer >= 0 && static_cast<size_t>(layer) < m_Layers.size())
        m_Layers[static_cast<size_t>(layer)].Weight = Mathf::Clamp01(weight);
}

bool Animator::HasState(int layer, std::string_view stateName) const
{
    return m_Data && m_Data->FindState(layer, stateName) >= 0;
}

bool Animator::HasState(int layer, int stateNameHash) const
{
    return m_Data && m_Data->FindState(layer, stateNameHash) >= 0;
}

// Only leaves a request: the state changes at the layer's next update. A negative layer means the
// first one.
void Animator::Play(std::string_view stateName, int layer, float normalizedTime)
{
    if (layer < 0) layer = 0;
    const int s = m_Data ? m_Data->FindState(layer, stateName) : -1;
    std::string asked(1, '\'');
    asked.append(stateName).push_back('\'');
    PlayState(layer, s, normalizedTime, asked);
}

void Animator::Play(int stateNameHash, int layer, float normalizedTime)
{
    if (layer < 0) layer = 0;
    const int s = m_Data ? m_Data->FindState(layer, stateNameHash) : -1;
    PlayState(layer, s, normalizedTime, "with hash " + std::to_string(stateNameHash));
}

void Animator::PlayState(int layer, int state, float normalizedTime, const std::string& asked)
{
    // Covers an unknown state and a missing controller alike. Nothing below checks the layer
    // again, so FindState must have returned a negative index for a bad one.
    if (state < 0)
    {
        Log::Warning("Animator on '" + Name() + "': no state " + asked + " in layer " +
                     std::to_string(layer));
        return;
    }
    auto& run = m_Layers[static_cast<size_t>(layer)];
    // One request is held per layer, so the last Play before the update wins.
    run.PendingPlay = state;
    run.PendingTime = normalizedTime;
}

// Gives a default-constructed info when there is no controller, no such layer or no state entered
// yet.
AnimatorStateInfo Animator::MakeInfo(int layer) const
{
    AnimatorStateInfo info;
    if (!m_Data || layer < 0 || static_cast<size_t>(layer) >= m_Layers.size()) return info;
    const auto& run = m_Layers[static_cast<size_t>(layer)];
    if (run.Current < 0) return info;
    const AnimatorState& s = m_Data->m_Layers[static_cast<size_t>(layer)].m_States[static_cast<size_t>(run.Current)];
    info.Name = s.m_Name;
    info.NameHash = AnimatorStringToHash(s.m_Name);
    info.Tag = s.m_Tag;
    info.Loop = s.m_Loop;
    info.Speed = s.m_Speed * m_Speed;
    // The time one pass takes at the state's own speed: length 2 at speed 0.5 is 4 seconds, and at
    // -2 it is 1. The animator's speed shows in Speed only.
    info.Length = s.m_Speed != 0 ? s.m_Length / std::fabs(s.m_Speed) : s.m_Length;
    info.NormalizedTime = static_cast<float>(Normalized(layer));
    return info;
}

// Time in units of the state's length. Whole passes stay in the number, which exit times and
// events rely on: 5 seconds into a length of 2 is 2.5.
double Animator::Normalized(int layer) const
{
    const auto& run = m_Layers[static_cast<size_t>(layer)];
    if (run.Current < 0) return 0;
    const AnimatorState& s = m_Data->m_Layers[static_cast<size_t>(layer)].m_States[static_cast<size_t>(run.Current)];
    // A state without length counts as finished as soon as any time has passed.
    return s.m_Length > 0 ? run.Time / s.m_Length : (run.Time > 0 ? 1.0 : 0.0);
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const { return MakeInfo(layer); }

// Makes the state current before calling its enter hooks, so a hook that asks the animator sees
// the new state.
void Animator::EnterState(int layer, int state, float normalizedTime)
{
    auto& run = m_Layers[static_cast<size_t>(layer)];
    const AnimatorState& s = m_Data->m_Layers[static_cast<size_t>(layer)].m_States[static_cast<size_t>(state)];
    run.Current = state;
    // The start is given as a fraction: 0.25 of a 2 second state begins at 0.5 seconds.
    run.Time = static_cast<double>(normalizedTime) * s.m_Length;
    // Makes the next advance include its starting point, so an event placed exactly at the entry
    // time is not missed.
    run.FreshEntry = true;
    const AnimatorStateInfo info = MakeInfo(layer);
    const uint64_t gen = m_Generation;
    for (auto& b : run.States[static_cast<size_t>(state)].Behaviours)
    {
        StateMachineBehaviour* beh = b.get();
        Detail::CallHook(this, "OnStateEnter", [&] { beh->OnStateEnter(*this, info, layer); });
        // A hook changed the controller or rebound it. During an evaluation the old layers were
        // moved to m_Retired with their elements in place, so the hook itself could still finish.
        if (gen != m_Generation) return;
    }
}

// Calls the exit hooks while the old state is still current; it is EnterState that replaces it.
void Animator::ExitState(int layer)
{
    auto& run = m_Layers[static_cast<size_t>(layer)];
    if (run.Current < 0) return;
    const AnimatorStateInfo info = MakeInfo(layer);
    const uint64_t gen = m_Generation;
    for (auto& b : run.States[static_cast<size_t>(run.Current)].Behaviours)
    {
        StateMachineBehaviour* beh = b.get();
        Detail::CallHook(this, "OnStateExit", [&] { beh->OnStateExit(*this, info, layer); });
        if (gen != m_Generation) return;
    }
}

// All conditions must hold, so an empty list is true; UpdateLayer rules out transitions that have
// neither conditions nor an exit time.
bool Animator::ConditionsHold(const AnimatorTransition& t) const
{
    for (const auto& c : t.m_Conditions)
    {
        // A condition whose parameter was not resolved blocks its transition.
        if (c.ParameterIndex < 0 || static_cast<size_t>(c.ParameterIndex) >= m_Values.size()) return false;
        const auto& p = Parameters()[static_cast<size_t>(c.ParameterIndex)];
        const ParamValue& v = m_Values[static_cast<size_t>(c.ParameterIndex)];
        bool ok = false;
        switch (p.m_Type)
        {
        case EAnimatorControllerParameterType::Float:
            // Only the two strict comparisons work on floats; any other mode is false.
            ok = (c.m_Mode == EAnimatorConditionMode::Greater && v.Float > c.m_Threshold) ||
                 (c.m_Mode == EAnimatorConditionMode::Less && v.Float < c.m_Threshold);
            break;
        case EAnimatorControllerParameterType::Int:
        {
            // The threshold loses its fraction: with 2.7, Greater compares against 2 and holds
            // from 3 on.
            const int th = static_cast<int>(c.m_Threshold);
            ok = (c.m_Mode == EAnimatorConditionMode::Greater && v.Int > th) ||
                 (c.m_Mode == EAnimatorConditionMode::Less && v.Int < th) ||
                 (c.m_Mode == EAnimatorConditionMode::Equals && v.Int == th) ||
                 (c.m_Mode == EAnimatorConditionMode::NotEqual && v.Int != th);
            break;
        }
        case EAnimatorControllerParameterType::Bool:
        case EAnimatorControllerParameterType::Trigger:
            ok = (c.m_Mode == EAnimatorConditionMode::If && v.Bool) ||
                 (c.m_Mode == EAnimatorConditionMode::IfNot && !v.Bool);
            break;
        }
        if (!ok) return false;
    }
    return true;
}

bool Animator::ExitTimeReached(const AnimatorTransition& t, const AnimatorState& s, double prev, double now,
                               bool inclusive) const
{
    const double e = t.m_ExitTime;
    // Here the exit time is a point in total play time and stays reached once passed: 2.5 on a
    // loop means after two and a half passes.
    if (!s.m_Loop || e >= 1.0) return now >= e;
    // A looping state offers the exit point once per pass: k + e for k = 0, 1, ...
    const double k = std::floor(now - e);
    // The first exit point still lies ahead.
    if (k < 0) return false;
    const double point = k + e;
    // True only in the step that crosses the point. With e = 0.75, going from 1.6 to 1.8 gives k =
    // 1 and point 1.75, which is crossed; from 1.8 to 1.9 the point is 1.75 again and already
    // behind.
    return inclusive ? point >= prev : point > prev;
}

// Leaves one state for another. The triggers are cleared before any hook runs, so a trigger set
// again by a hook is kept for a later transition.
void Animator::TakeTransition(int layer, const AnimatorTransition& t)
{
    // Triggers the transition tested are used up.
    for (const auto& c : t.m_Conditions)
        if (c.ParameterIndex >= 0 &&
            Parameters()[static_cast<size_t>(c.ParameterIndex)].m_Type == EAnimatorControllerParameterType::Trigger)
            m_Values[static_cast<size_t>(c.ParameterIndex)].Bool = false;
    const uint64_t gen = m_Generation;
    ExitState(layer);
    // An exit hook replaced or rebound the controller, so the destination index no longer applies.
    if (gen != m_Generation) return;
    EnterState(layer, t.DestinationIndex, t.m_Offset);
}

// Fires the events whose point lies between two normalized times, in time order. The start is
// excluded unless asked for, so an event on the border of two frames fires once.
void Animator::FireEvents(int layer, double from, double to, bool inclusiveFrom)
{
    const AnimatorState& s =
        m_Data->m_Layers[static_cast<size_t>(layer)].m_States[static_cast<size_t>(m_Layers[static_cast<size_t>(layer)].Current)];
    // Time running backwards, as with a negative speed, fires nothing.
    if (s.m_Events.empty() || to < from) return;
    std::vector<const AnimatorEvent*> order;
    // The controller's data is constant, so pointers are sorted; events of equal time keep their
    // listed order.
    for (const auto& e : s.m_Events) order.push_back(&e);
    std::stable_sort(order.begin(), order.end(),
                     [](const AnimatorEvent* a, const AnimatorEvent* b) { return a->m_Time < b->m_Time; });

    // A non-looping state passes its events once; a looping one once per pass, at most 16 passes a frame.
    int firstPass = 0, lastPass = 0;
    if (s.m_Loop)
    {
        lastPass = static_cast<int>(std::floor(to));
        // Starts one pass early for an event at time 1, whose point is the start of the following
        // pass: with from at 2 and included, it is pass 1 that yields 2.
        firstPass = std::max(static_cast<int>(std::floor(from)) - 1, 0);
        // Going from 0 to 40 in one step runs passes 25 to 40 only, so a huge step cannot flood
        // the callbacks.
        firstPass = std::max(firstPass, lastPass - 15);
    }
    Ref<Animator> self(this);
    const uint64_t gen = m_Generation;
    for (int pass = firstPass; pass <= lastPass; ++pass)
        for (const AnimatorEvent* e : order)
        {
            // With from 0.9 and to 2.1, an event at 0.25 has points 0.25, 1.25 and 2.25, and only
            // 1.25 fires.
            const double point = pass + static_cast<double>(e->m_Time);
            const bool after = inclusiveFrom ? point >= from : point > from;
            if (!after || point > to) continue;
            SceneObject* obj = GetSceneObject();
            if (!obj) return;
            // The function on every component of the object that has it, with the argument it takes.
            std::vector<Ref<Component>> comps;
            // A snapshot of references, since a called function may add or remove components.
            for (size_t i = 0; i < obj->ComponentCount(); ++i) comps.emplace_back(obj->ComponentAt(i));
            for (auto& r : comps)
            {
                Component* c = r.Get();
                if (!c || c->IsDestroyed()) continue;
                const OperationInfo* op = OperationRegistry::Instance().Find(*c, e->m_Function);
                if (!op) continue;
                // An event carries one basic value: operations that take several or a reference are left out.
                if (op->Params.size() > 1) continue;
                WireValue arg;
                switch (op->Param())
                {
                case EOperationParam::None: break;
                case EOperationParam::Bool: arg = WireValue(e->m_Int != 0); break;
                case EOperationParam::Int: arg = WireValue(e->m_Int); break;
                case EOperationParam::Float: arg = WireValue(e->m_Float); break;
                case EOperationParam::String: arg = WireValue(e->m_String); break;
                case EOperationParam::Object:
                // Leaves the switch and moves on to the next component, so nothing is invoked.
                case EOperationParam::Component: continue;
                }
                Detail::CallHook(c, e->m_Function.c_str(), [&] { op->Invoke(*c, arg); });
            }
            // Raised once per event after the components, even if none of them had the function.
            Wiring::Raise(obj, std::string(WireEvents::ANIMATION_PREFIX) + e->m_Function);
            // The reference is tested first, because a callback may have destroyed this animator
            // and its members must not be read then.
            if (!self || gen != m_Generation || !IsActiveAndEnabled()) return;
        }
}

// Steps one layer. dt carries the animator's speed and moves the state; frameDt is the plain frame
// time handed to behaviours.
void Animator::UpdateLayer(int layer, float dt, float frameDt)
{
    const AnimatorLayer& data = m_Data->m_Layers[static_cast<size_t>(layer)];
    if (data.m_States.empty()) return;
    auto& run = m_Layers[static_cast<size_t>(layer)];
    const uint64_t gen = m_Generation;
    bool entered = false;
    if (run.PendingPlay >= 0)
    {
        const int s = run.PendingPlay;
        // Cleared before the hooks run, so a Play called from one of them stays pending for the
        // next update.
        run.PendingPlay = -1;
        ExitState(layer);
        if (gen != m_Generation) return;
        EnterState(layer, s, run.PendingTime);
        entered = true;
    }
    else if (run.Current < 0)
    {
        EnterState(layer, data.DefaultIndex, 0);
        // A state entered in this update neither advances nor gets OnStateUpdate yet, but its
        // transitions are tested below with prev equal to now.
        entered = true;
    }
    if (gen != m_Generation || run.Current < 0) return;

    const AnimatorState& state = data.m_States[static_cast<size_t>(run.Current)];
    const double prev = Normalized(layer);
    // Read before the flag is cleared, since both the events and the exit time test need it.
    bool inclusive = run.FreshEntry;
    if (!entered)
    {
        // Both speeds apply: a 0.02 second frame at animator speed 2 and state speed 0.5 moves
        // 0.02 seconds.
        run.Time += dt * state.m_Speed;
        run.FreshEntry = false;
        const double now = Normalized(layer);
        FireEvents(layer, prev, now, inclusive);
        // An event function may have disabled the animator, which ends its step here.
        if (gen != m_Generation || !IsActiveAndEnabled()) return;
        const AnimatorStateInfo info = MakeInfo(layer);
        for (auto& b : run.States[static_cast<size_t>(run.Current)].Behaviours)
        {
            StateMachineBehaviour* beh = b.get();
            Detail::CallHook(this, "OnStateUpdate", [&] { beh->OnStateUpdate(*this, info, layer, frameDt); });
            if (gen != m_Generation) return;
        }
        // A Play asked for during this frame's callbacks wins over the transitions.
        if (run.PendingPlay >= 0) return;
    }

    const double now = Normalized(layer);
    auto tryTake = [&](const AnimatorTransition& t, bool fromAny) {
        if (t.DestinationIndex < 0) return false;
        // Without this a transition that asks for nothing would be taken at once.
        if (!t.m_HasExitTime && t.m_Conditions.empty()) return false;
        // Keeps an any-state transition whose condition stays true from restarting its own target
        // every frame.
        if (fromAny && t.DestinationIndex == run.Current) return false;
        if (t.m_HasExitTime && !ExitTimeReached(t, state, prev, now, inclusive)) return false;
        if (!ConditionsHold(t)) return false;
        TakeTransition(layer, t);
        return true;
    };
    // Any-state transitions come before the state's own, each list in its order. The first one
    // taken ends the step, so a chain of states moves at most one link per update.
    for (const auto& t : data.m_AnyStateTransitions)
        if (tryTake(t, true)) return;
    for (const auto& t : state.m_Transitions)
        if (tryTake(t, false)) return;
}

// Calls the IK listeners on this object once for each layer that asks for an IK pass, with the
// layer's index.
void Animator::RunIK()
{
    SceneObject* obj = GetSceneObject();
    if (!obj || !m_Data) return;
    for (size_t l = 0; l < m_Data->m_Layers.size(); ++l)
    {
        if (!m_Data->m_Layers[l].m_IKPass) continue;
        // Collected anew for each layer, as a listener may change the object's components.
        std::vector<Ref<Component>> comps;
        for (size_t i = 0; i < obj->ComponentCount(); ++i) comps.emplace_back(obj->ComponentAt(i));
        for (auto& r : comps)
        {
            Component* c = r.Get();
            if (!c || !c->IsActiveAndEnabled()) continue;
            if (auto* listener = dynamic_cast<IAnimatorIKListener*>(c))
                Detail::CallHook(c, "OnAnimatorIK", [&] { listener->OnAnimatorIK(static_cast<int>(l)); });
        }
    }
}

void Animator::Update(float dt)
{
    // Behaviours retired earlier are freed only when no evaluation is running; an Update called
    // from a hook could otherwise delete the one on the stack.
    if (!m_Evaluating) m_Retired.clear();
    if (!m_Data) return;
    // Callbacks may replace the controller; the one being evaluated stays alive until the end.
    const std::shared_ptr<const AnimatorController> keep = m_Data;
    // Only the outermost call clears the flag, so a nested Update does not end the protection
    // early.
    const bool outer = !m_Evaluating;
    m_Evaluating = true;
    const uint64_t gen = m_Generation;
    const float scaled = dt * m_Speed;
    // Stops at the first layer whose callbacks changed the controller; the new one starts at the
    // next update.
    for (size_t l = 0; l < m_Layers.size() && gen == m_Generation; ++l) UpdateLayer(static_cast<int>(l), scaled, dt);
    // After all layers, so listeners see the states this frame ended on.
    if (gen == m_Generation) RunIK();
    if (outer) m_Evaluating = false;
}

// ---- inverse kinematics ----

namespace
{
// Keeps the index within 0 to 3 for values outside the enum: -1 becomes 0 and 9 becomes 3.
size_t GoalIndex(EAvatarIKGoal g)
{
    const int i = static_cast<int>(g);
    return static_cast<size_t>(i < 0 ? 0 : (i > 3 ? 3 : i));
}
} // namespace

// Goals are only stored here, for whoever reads them back; no bone is moved.
void Animator::SetIKPosition(EAvatarIKGoal goal, Vector3 position) { m_IK[GoalIndex(goal)].Position = position; }
Vector3 Animator::GetIKPosition(EAvatarIKGoal goal) const { return m_IK[GoalIndex(goal)].Position; }
void Animator::SetIKRotation(EAvatarIKGoal goal, Quaternion rotation) { m_IK[GoalIndex(goal)].Rotation = rotation; }
Quaternion Animator::GetIKRotation(EAvatarIKGoal goal) const { return m_IK[GoalIndex(goal)].Rotation; }
void Animator::SetIKPositionWeight(EAvatarIKGoal goal, float weight)
{
    // Clamped to 0 to 1, so readers can blend with it directly.
    m_IK[GoalIndex(goal)].PositionWeight = Mathf::Clamp01(weight);
}
float Animator::GetIKPositionWeight(EAvatarIKGoal goal) const { return m_IK[GoalIndex(goal)].PositionWeight; }
void Animator::SetIKRotationWeight(EAvatarIKGoal goal, float weight)
{
    m_IK[GoalIndex(goal)].RotationWeight = Mathf::Clamp01(weight);
}
float Animator::GetIKRotationWeight(EAvatarIKGoal goal) const { return m_IK[GoalIndex(goal)].RotationWeight; }

} // namespace Engine
