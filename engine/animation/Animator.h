#pragma once
// Runs an animator controller on a scene object: parameters, one current state per layer, transitions,
// events and state behaviours, evaluated once a frame after the components' frame updates. No pose is
// computed; state time is what advances.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/animation/StateMachineBehaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine
{

enum class EAvatarIKGoal : int
{
    LeftFoot = 0,
    RightFoot = 1,
    LeftHand = 2,
    RightHand = 3
};

/// Components on the animator's object that take part in the inverse-kinematics pass of IK layers.
class IAnimatorIKListener
{
public:
    virtual ~IAnimatorIKListener() = default;
    virtual void OnAnimatorIK(int layerIndex) = 0;
};

class Animator : public Component
{
public:
    Animator();
    ~Animator() override;

    /// The controller's resource path (content/Animators/...), loaded when the animator wakes.
    const std::string& ControllerPath() const { return m_Controller; }
    void SetControllerPath(std::string path);
    const AnimatorController* Controller() const { return m_Data.get(); }
    /// Runs a controller: behaviours are copied, parameters take their defaults, layers restart.
    void SetController(std::shared_ptr<const AnimatorController> controller);

    float Speed() const { return m_Speed; }
    void SetSpeed(float speed) { m_Speed = speed; }
    /// Whether parameters and states survive a disable (otherwise they restart on the next enable).
    bool KeepStateOnDisable() const { return m_KeepStateOnDisable; }
    void SetKeepStateOnDisable(bool keep) { m_KeepStateOnDisable = keep; }

    // Parameters, by name or by hash; unknown ones are ignored and read as zero.
    bool HasParameter(std::string_view name) const;
    bool HasParameter(int nameHash) const;
    const std::vector<AnimatorControllerParameter>& Parameters() const;
    size_t ParameterCount() const { return Parameters().size(); }
    void SetFloat(std::string_view name, float value);
    void SetFloat(int nameHash, float value);
    float GetFloat(std::string_view name) const;
    float GetFloat(int nameHash) const;
    void SetInteger(std::string_view name, int value);
    void SetInteger(int nameHash, int value);
    int GetInteger(std::string_view name) const;
    int GetInteger(int nameHash) const;
    void SetBool(std::string_view name, bool value);
    void SetBool(int nameHash, bool value);
    bool GetBool(std::string_view name) const;
    bool GetBool(int nameHash) const;
    /// A trigger stays set until a transition that tests it is taken, or it is reset.
    void SetTrigger(std::string_view name);
    void SetTrigger(int nameHash);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int nameHash);
    /// Whether a trigger is set and not yet consumed.
    bool GetTrigger(std::string_view name) const;
    /// The place in the parameter list that a name's hash sets (the first parameter of that name), or
    /// -1; valid while `Generation()` stays the same.
    int ParameterIndex(int nameHash) const { return ParamIndex(nameHash); }
    /// Counts controller changes and rebinds: whoever keeps parameter places looks them up again after.
    uint64_t Generation() const { return m_Generation; }
    // By place (ParameterIndex), for callers that set the same parameters every frame; ignored out of
    // range or for a parameter of another kind, as by name.
    void SetFloatAt(int index, float value) { SetValue(index, EAnimatorControllerParameterType::Float, {value, 0, false}); }
    void SetIntegerAt(int index, int value) { SetValue(index, EAnimatorControllerParameterType::Int, {0, value, false}); }
    void SetBoolAt(int index, bool value) { SetValue(index, EAnimatorControllerParameterType::Bool, {0, 0, value}); }

    static int StringToHash(std::string_view name) { return AnimatorStringToHash(name); }

    size_t LayerCount() const;
    int GetLayerIndex(std::string_view name) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);

    /// Switches a layer (-1: the first) to a state at the next evaluation, at a normalised time (0: its
    /// start, also when it is the current state). An unknown state is reported and changes nothing.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0);
    /// The same, by the hash of the state's name (StringToHash).
    void Play(int stateNameHash, int layer = -1, float normalizedTime = 0);
    bool HasState(int layer, std::string_view stateName) const;
    bool HasState(int layer, int stateNameHash) const;
    /// The layer's current state; a default info when the layer has not started.
    AnimatorStateInfo GetCurrentStateInfo(int layer) const;

    template <class T>
    std::vector<T*> GetBehaviours() const
    {
        std::vector<T*> out;
        for (auto& l : m_Layers)
            for (auto& s : l.States)
                for (auto& b : s.Behaviours)
                    if (T* t = dynamic_cast<T*>(b.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetBehaviour() const
    {
        auto all = GetBehaviours<T>();
        return all.empty() ? nullptr : all.front();
    }

    // Inverse-kinematics goals, kept for whoever draws the pose.
    void SetIKPosition(EAvatarIKGoal goal, Vector3 position);
    Vector3 GetIKPosition(EAvatarIKGoal goal) const;
    void SetIKRotation(EAvatarIKGoal goal, Quaternion rotation);
    Quaternion GetIKRotation(EAvatarIKGoal goal) const;
    void SetIKPositionWeight(EAvatarIKGoal goal, float weight);
    float GetIKPositionWeight(EAvatarIKGoal goal) const;
    void SetIKRotationWeight(EAvatarIKGoal goal, float weight);
    float GetIKRotationWeight(EAvatarIKGoal goal) const;

    /// Evaluates now by `dt` seconds (times the speed); the frame loop calls it once a frame.
    void Update(float dt);
    /// Parameters back to their defaults and every layer back to its default state.
    void Rebind();

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct ParamValue
    {
        float Float = 0;
        int Int = 0;
        bool Bool = false;
    };
    struct StateRun
    {
        std::vector<std::unique_ptr<StateMachineBehaviour>> Behaviours;
    };
    struct LayerRun
    {
        std::vector<StateRun> States;
        int Current = -1;
        double Time = 0; // seconds in the current state, times its speed (double: long loops stay exact)
        bool FreshEntry = false; // entered this evaluation or not yet advanced since
        int PendingPlay = -1;
        float PendingTime = 0;
        float Weight = 1;
    };
    struct IKGoal
    {
        Vector3 Position;
        Quaternion Rotation;
        float PositionWeight = 0;
        float RotationWeight = 0;
    };

    int ParamIndex(std::string_view name) const;
    int ParamIndex(int hash) const;
    // Here rather than out of line: an agent's animation layer writes its parameters every frame.
    void SetValue(int index, EAnimatorControllerParameterType type, ParamValue v)
    {
        // The values follow the controller's list (both are replaced together).
        if (!m_Data || index < 0 || static_cast<size_t>(index) >= m_Values.size()) return;
        if (m_Data->m_Parameters[static_cast<size_t>(index)].m_Type != type) return;
        m_Values[static_cast<size_t>(index)] = v;
    }
    void ResetParameters();
    void ResetLayers();
    void PlayState(int layer, int state, float normalizedTime, const std::string& asked);
    AnimatorStateInfo MakeInfo(int layer) const;
    void EnterState(int layer, int state, float normalizedTime);
    void ExitState(int layer);
    void UpdateLayer(int layer, float dt, float frameDt);
    void FireEvents(int layer, double from, double to, bool inclusiveFrom);
    double Normalized(int layer) const;
    bool ConditionsHold(const AnimatorTransition& t) const;
    bool ExitTimeReached(const AnimatorTransition& t, const AnimatorState& s, double prev, double now,
                         bool inclusive) const;
    void TakeTransition(int layer, const AnimatorTransition& t);
    void RunIK();
    bool LoadController();

    std::string m_Controller;
    float m_Speed = 1;
    bool m_KeepStateOnDisable = false;

    std::shared_ptr<const AnimatorController> m_Data;
    std::vector<ParamValue> m_Values;
    std::vector<LayerRun> m_Layers;
    IKGoal m_IK[4];
    bool m_NeedsRestart = false;
    bool m_LoadTried = false;
    uint64_t m_Generation = 0;
    bool m_Evaluating = false;
    std::vector<std::vector<LayerRun>> m_Retired;
};

} // namespace Engine
