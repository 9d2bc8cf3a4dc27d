#pragma once
// Alpha changes on user-interface graphics (images, texts): any widget with a colour that can be
// read and set. A missing widget is ignored.
#include "engine/core/Math.h"

namespace Game::ImageExtensions
{

template <class G>
concept ColoredGraphic = requires(G& g, Engine::Color c) {
    g.SetColor(c);
    requires requires { g.GetColor(); } || requires { g.Color(); };
};

namespace Detail
{
template <ColoredGraphic G>
Engine::Color ColorOf(const G& g)
{
    if constexpr (requires { g.GetColor(); }) return g.GetColor();
    else return g.Color();
}
} // namespace Detail

/// Sets the alpha to the value clamped to 0..1, keeping red, green and blue.
template <ColoredGraphic G>
void SetAlpha(G* graphic, float alpha)
{
    if (!graphic) return;
    Engine::Color c = Detail::ColorOf(*graphic);
    c.a = Engine::Mathf::Clamp01(alpha);
    graphic->SetColor(c);
}

/// Steps the alpha by deltaTime x speed towards the target. The step is not limited to the target:
/// it may pass it, and the next call steps back.
template <ColoredGraphic G>
void UpdateAlpha(G* graphic, float targetAlpha, float deltaTime, float speed)
{
    if (!graphic) return;
    Engine::Color c = Detail::ColorOf(*graphic);
    if (c.a == targetAlpha) return;
    float step = deltaTime * speed;
    float alpha = targetAlpha < c.a ? c.a - step : c.a + step;
    c.a = Engine::Mathf::Clamp01(alpha);
    graphic->SetColor(c);
}

} // namespace Game::ImageExtensions
