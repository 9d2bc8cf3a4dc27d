#pragma once
// Drawable widgets: images, raw images and text labels. Nothing is drawn headless; each keeps the
// state a renderer needs and a redraw mark that it sets on every visible change.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine::UI
{

class Canvas;
class RectTransform;

class Graphic : public Component
{
public:
    void Reflect(FieldVisitor& v) override;
    void OnEnable() override { MarkForRedraw(); }
    void OnDisable() override { MarkForRedraw(); }

    Color GetColor() const { return m_Color; }
    void SetColor(Color c);
    /// Only the alpha of the colour.
    void SetAlpha(float a);
    bool RaycastTarget() const { return m_RaycastTarget; }
    void SetRaycastTarget(bool v) { m_RaycastTarget = v; }

    /// The tint a selectable's colour transition applies on top of the colour.
    Color TintColor() const { return m_Tint; }
    void SetTintColor(Color c);
    /// The colour as drawn: colour x tint, alpha also x the canvas groups above.
    Color EffectiveColor() const;

    RectTransform* GetRectTransform() const;
    Canvas* GetCanvas() const;

    void MarkForRedraw() { m_NeedsRedraw = true; }
    bool NeedsRedraw() const { return m_NeedsRedraw; }
    void ClearRedraw() { m_NeedsRedraw = false; }

protected:
    Color m_Color = Color::White();
    bool m_RaycastTarget = true;

private:
    Color m_Tint = Color::White();
    bool m_NeedsRedraw = true;
};

enum class EImageType : int
{
    Simple = 0,
    Sliced = 1,
    Tiled = 2,
    Filled = 3
};

enum class EFillMethod : int
{
    Horizontal = 0,
    Vertical = 1,
    Radial90 = 2,
    Radial180 = 3,
    Radial360 = 4
};

class Image : public Graphic
{
public:
    void Reflect(FieldVisitor& v) override;

    /// Resource path of the sprite; empty for none.
    const std::string& Sprite() const { return m_Sprite; }
    void SetSprite(std::string path);
    EImageType Type() const { return m_Type; }
    void SetType(EImageType t);
    EFillMethod FillMethod() const { return m_FillMethod; }
    void SetFillMethod(EFillMethod m);
    float FillAmount() const { return m_FillAmount; }
    /// Clamped to 0..1.
    void SetFillAmount(float amount);
    int FillOrigin() const { return m_FillOrigin; }
    void SetFillOrigin(int origin);
    bool FillClockwise() const { return m_FillClockwise; }
    void SetFillClockwise(bool v);
    bool PreserveAspect() const { return m_PreserveAspect; }
    void SetPreserveAspect(bool v) { m_PreserveAspect = v; }

private:
    std::string m_Sprite;
    EImageType m_Type = EImageType::Simple;
    EFillMethod m_FillMethod = EFillMethod::Radial360;
    float m_FillAmount = 1.0f;
    int m_FillOrigin = 0;
    bool m_FillClockwise = true;
    bool m_PreserveAspect = false;
};

/// Shows a texture or a render target (a video's output) by path.
class RawImage : public Graphic
{
public:
    void Reflect(FieldVisitor& v) override;
    const std::string& Texture() const { return m_Texture; }
    void SetTexture(std::string path);

private:
    std::string m_Texture;
};

/// Character advances of a font, in ems; what the preferred width of a text is measured with.
struct FontMetrics
{
    float DefaultAdvance = 0.5f;
    float SpaceAdvance = 0.25f;
    float LineHeight = 1.15f;
    /// Bold text is this much wider.
    float BoldFactor = 1.1f;
    std::map<char32_t, float> Advances;
    float Advance(char32_t c) const;
};

/// Fonts by resource path. A path nobody registered measures with the default metrics, so layouts
/// stay deterministic before font assets exist.
class FontLibrary
{
public:
    static void Register(const std::string& path, FontMetrics metrics);
    static const FontMetrics& Get(const std::string& path);
    static void Clear();
};

enum class ETextAnchor : int
{
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8
};

enum class EFontStyle : int
{
    Normal = 0,
    Bold = 1,
    Italic = 2,
    BoldAndItalic = 3
};

class Text : public Graphic
{
public:
    void Reflect(FieldVisitor& v) override;

    /// The label's text property; labels with their own text logic override both.
    virtual std::string String() const { return m_Text; }
    virtual void SetString(std::string text);

    /// Resource path of the font.
    const std::string& Font() const { return m_Font; }
    void SetFont(std::string path);
    int FontSize() const { return m_FontSize; }
    void SetFontSize(int size);
    EFontStyle FontStyle() const { return m_FontStyle; }
    void SetFontStyle(EFontStyle s);
    ETextAnchor Alignment() const { return m_Alignment; }
    void SetAlignment(ETextAnchor a);
    float LineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float s);
    /// Markup tags (<b>, <i>, <color=...>, <size=...>) style the text instead of showing.
    bool SupportRichText() const { return m_RichText; }
    void SetSupportRichText(bool v);
    /// The text as shown: without its markup tags when rich text is on.
    std::string VisibleText() const;

    /// Width of the widest line at the font size, from the font's metrics.
    float PreferredWidth() const;
    /// Lines x line height x spacing x font size.
    float PreferredHeight() const;

    /// Upper case of UTF-8 text for Latin, Greek and Cyrillic letters, culture-independent.
    static std::string ToUpper(std::string_view utf8);

protected:
    std::string m_Text;

private:
    std::string m_Font;
    int m_FontSize = 14;
    EFontStyle m_FontStyle = EFontStyle::Normal;
    ETextAnchor m_Alignment = ETextAnchor::UpperLeft;
    float m_LineSpacing = 1.0f;
    bool m_RichText = true;
};

} // namespace Engine::UI
