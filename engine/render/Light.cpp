/*
 * Registers the light, post-processing and portal components by type name and shows their fields
 * to a visitor, with the Component base visited before a type's own fields.
 */
#include "engine/render/Light.h"
#include "engine/wiring/Operations.h"

#include "engine/core/SceneObject.h"

namespace Engine
{

NJ_REGISTER_TYPE(Light, "Engine.Light", Component);
NJ_REGISTER_TYPE(PostProcessVolume, "Engine.PostProcessVolume", Component);
NJ_REGISTER_TYPE(PostProcessLayer, "Engine.PostProcessLayer", Component);
NJ_REGISTER_TYPE(OcclusionPortal, "Engine.OcclusionPortal", Component);
// Bound to the setter rather than the field, so a call by name still turns a negative intensity
// into 0.
NJ_REGISTER_OPERATION(Light, "SetIntensity", &Light::SetIntensity);
NJ_REGISTER_OPERATION(OcclusionPortal, "SetOpen", &OcclusionPortal::SetOpen);

void Light::Reflect(FieldVisitor& v)
{
    Component::Reflect(v);
    NJ_FIELD(v, m_Type);
    NJ_FIELD(v, m_Color);
    NJ_FIELD(v, m_Intensity);
    NJ_FIELD(v, m_Range);
    NJ_FIELD(v, m_SpotAngle);
    NJ_FIELD(v, m_Shadows);
}

void PostProcessVolume::Reflect(FieldVisitor& v)
{
    Component::Reflect(v);
    NJ_FIELD(v, m_Kind);
    NJ_FIELD(v, m_IsGlobal);
    NJ_FIELD(v, m_Weight);
    v.VisitReference("m_Profile", m_Profile, "asset", nullptr);
}

bool PostProcessLayer::IsOn(const SceneObject* object)
{
    // A null object, or one without the component, counts as off; otherwise the member overload
    // decides.
    const PostProcessLayer* l = object ? object->GetComponent<PostProcessLayer>() : nullptr;
    return l && l->IsOn();
}

void OcclusionPortal::Reflect(FieldVisitor& v)
{
    Component::Reflect(v);
    NJ_FIELD(v, m_Open);
}

} // namespace Engine
