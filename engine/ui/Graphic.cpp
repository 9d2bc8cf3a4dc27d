/*
 * Holds the state of the drawable widgets and measures text without drawing anything. A setter
 * stores its value and raises the redraw mark, many of them first returning early when nothing
 * changed. Text measuring takes the label's string, strips the markup tags, decodes the UTF-8 to
 * code points and adds up advances from a font table shared by the whole process. Fonts must be
 * registered before a label is measured, or the default metrics are used; widths and heights are
 * computed afresh on each call, so nothing needs invalidating.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Engine::UI
{

NJ_REGISTER_TYPE(Graphic, "Engine.UI.Graphic", Component);
NJ_REGISTER_TYPE(Image, "Engine.UI.Image", Graphic);
NJ_REGISTER_TYPE(RawImage, "Engine.UI.RawImage", Graphic);
NJ_REGISTER_TYPE(Text, "Engine.UI.Text", Graphic);

// --- Graphic --------------------------------------------------------------------------------------

void Graphic::Reflect(FieldVisitor& v)
{
    // The tint and the redraw mark are not visited, so they stay run-time state.
    NJ_FIELD(v, m_Color);
    NJ_FIELD(v, m_RaycastTarget);
}

void Graphic::SetColor(Color c)
{
    if (c == m_Color) return;
    m_Color = c;
    MarkForRedraw();
}

void Graphic::SetAlpha(float a)
{
    // Goes through SetColor, so an unchanged alpha sets no redraw mark.
    Color c = m_Color;
    c.a = a;
    SetColor(c);
}

void Graphic::SetTintColor(Color c)
{
    if (c == m_Tint) return;
    m_Tint = c;
    MarkForRedraw();
}

Color Graphic::EffectiveColor() const
{
    // Tint and colour multiply per channel: alpha 0.5 with tint alpha 0.5 gives 0.25, and a group
    // alpha of 0.5 brings it to 0.125. Neither stored colour is changed.
    Color c{m_Color.r * m_Tint.r, m_Color.g * m_Tint.g, m_Color.b * m_Tint.b, m_Color.a * m_Tint.a};
    c.a *= CanvasGroup::EffectiveAlpha(GetSceneObject());
    return c;
}

RectTransform* Graphic::GetRectTransform() const { return GetComponent<RectTransform>(); }
Canvas* Graphic::GetCanvas() const { return GetComponentInParent<Canvas>(true); }

// --- Image ----------------------------------------------------------------------------------------

void Image::Reflect(FieldVisitor& v)
{
    // The base fields are visited first; without this call the colour and raycast flag would be
    // left out for images.
    Graphic::Reflect(v);
    v.VisitReference("m_Sprite", m_Sprite, "asset", nullptr);
    NJ_FIELD(v, m_Type);
    NJ_FIELD(v, m_FillMethod);
    NJ_FIELD(v, m_FillAmount);
    NJ_FIELD(v, m_FillOrigin);
    NJ_FIELD(v, m_FillClockwise);
    NJ_FIELD(v, m_PreserveAspect);
}

void Image::SetSprite(std::string path)
{
    if (path == m_Sprite) return;
    m_Sprite = std::move(path);
    MarkForRedraw();
}

void Image::SetType(EImageType t)
{
    // Marks a redraw even when the type is unchanged, unlike SetSprite.
    m_Type = t;
    MarkForRedraw();
}

void Image::SetFillMethod(EFillMethod m)
{
    m_FillMethod = m;
    MarkForRedraw();
}

void Image::SetFillAmount(float amount)
{
    // Clamped before the comparison, so setting 1.5 on a full image counts as no change.
    const float a = Mathf::Clamp01(amount);
    if (a == m_FillAmount) return;
    m_FillAmount = a;
    MarkForRedraw();
}

void Image::SetFillOrigin(int origin)
{
    m_FillOrigin = origin;
    MarkForRedraw();
}

void Image::SetFillClockwise(bool v)
{
    m_FillClockwise = v;
    MarkForRedraw();
}

// --- RawImage -------------------------------------------------------------------------------------

void RawImage::Reflect(FieldVisitor& v)
{
    Graphic::Reflect(v);
    v.VisitReference("m_Texture", m_Texture, "asset", nullptr);
}

void RawImage::SetTexture(std::string path)
{
    if (path == m_Texture) return;
    m_Texture = std::move(path);
    MarkForRedraw();
}

// --- Fonts ----------------------------------------------------------------------------------------

float FontMetrics::Advance(char32_t c) const
{
    // An explicit entry wins, even for space and tab. Otherwise a tab is four spaces wide, 1 em
    // with the default 0.25.
    if (auto it = Advances.find(c); it != Advances.end()) return it->second;
    if (c == U' ') return SpaceAdvance;
    if (c == U'\t') return SpaceAdvance * 4.0f;
    return DefaultAdvance;
}

namespace
{
std::map<std::string, FontMetrics>& Fonts()
{
    // Built on first use, so a Register call made during static initialisation finds a constructed
    // map.
    static std::map<std::string, FontMetrics> fonts;
    return fonts;
}

/// Decodes UTF-8; a malformed byte reads as U+FFFD and decoding goes on with the next byte.
std::vector<char32_t> Decode(std::string_view s)
{
    std::vector<char32_t> out;
    size_t i = 0;
    while (i < s.size())
    {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the sequence length. A stray continuation byte (0x80 to
        // 0xBF) gets 0, as does any other byte that cannot lead.
        int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        // The length test keeps the loop below from reading past the end. A sequence cut short
        // gives one U+FFFD per remaining byte.
        if (len == 0 || i + static_cast<size_t>(len) > s.size())
        {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte; each continuation byte then adds six. E2 82 AC
        // goes 0x2, 0x82, 0x20AC.
        char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k)
        {
            const auto cb = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cb & 0xC0) != 0x80) ok = false;
            c = (c << 6) | (cb & 0x3F);
        }
        if (!ok)
        {
            out.push_back(0xFFFD);
            // Skips only the lead byte, so a valid character after it survives: C3 41 gives U+FFFD
            // and then "A".
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<size_t>(len);
    }
    return out;
}

// Appends the code point in the shortest UTF-8 form, the reverse of Decode: U+20AC becomes E2 82
// AC.
void Encode(char32_t c, std::string& out)
{
    if (c < 0x80)
        out += static_cast<char>(c);
    else if (c < 0x800)
    {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Maps one code point to one code point, so letters whose upper case needs several, such as
// U+00DF, stay as they are.
char32_t Upper(char32_t c)
{
    if (c >= U'a' && c <= U'z') return c - 0x20;
    if (c == 0xB5) return 0x39C;                              // micro sign
    // 0xF7 is the division sign; subtracting 0x20 would turn it into the multiplication sign.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20; // Latin-1
    if (c == 0xFF) return 0x178;
    // Capitals are even in these ranges and odd in the next two: 0x101 becomes 0x100, while 0x13A
    // becomes 0x139.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return (c & 1) ? c - 1 : c;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c : c - 1;
    // Must come before the Greek range, which would map it to 0x3A2, not a letter.
    if (c == 0x3C2) return 0x3A3;                  // final sigma
    if (c >= 0x3B1 && c <= 0x3C9) return c - 0x20; // Greek
    if (c >= 0x430 && c <= 0x44F) return c - 0x20; // Cyrillic
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    if (c >= 0x460 && c <= 0x4FF && (c & 1)) return c - 1;
    return c;
}
} // namespace

void FontLibrary::Register(const std::string& path, FontMetrics metrics)
{
    Fonts()[path] = std::move(metrics);
}

const FontMetrics& FontLibrary::Get(const std::string& path)
{
    // The returned reference stays valid as other fonts are registered, but Clear ends it for a
    // registered font. Registering the same path again changes the metrics it refers to.
    static const FontMetrics defaults;
    auto it = Fonts().find(path);
    return it != Fonts().end() ? it->second : defaults;
}

void FontLibrary::Clear() { Fonts().clear(); }

// --- Text -----------------------------------------------------------------------------------------

void Text::Reflect(FieldVisitor& v)
{
    Graphic::Reflect(v);
    NJ_FIELD(v, m_Text);
    v.VisitReference("m_Font", m_Font, "asset", nullptr);
    NJ_FIELD(v, m_FontSize);
    NJ_FIELD(v, m_FontStyle);
    NJ_FIELD(v, m_Alignment);
    NJ_FIELD(v, m_LineSpacing);
    NJ_FIELD(v, m_RichText);
}

void Text::SetString(std::string text)
{
    if (text == m_Text) return;
    m_Text = std::move(text);
    MarkForRedraw();
}

void Text::SetFont(std::string path)
{
    if (path == m_Font) return;
    m_Font = std::move(path);
    MarkForRedraw();
}

void Text::SetFontSize(int size)
{
    if (size == m_FontSize) return;
    m_FontSize = size;
    MarkForRedraw();
}

void Text::SetFontStyle(EFontStyle s)
{
    m_FontStyle = s;
    MarkForRedraw();
}

void Text::SetAlignment(ETextAnchor a)
{
    m_Alignment = a;
    MarkForRedraw();
}

void Text::SetLineSpacing(float s)
{
    m_LineSpacing = s;
    MarkForRedraw();
}

void Text::SetSupportRichText(bool v)
{
    m_RichText = v;
    MarkForRedraw();
}

std::string Text::VisibleText() const
{
    // Reads through the virtual String, so labels that override it are measured by their own text.
    std::string s = String();
    if (!m_RichText) return s;
    static const char* TAGS[] = {"b", "i", "color", "size", "material"};
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size())
    {
        if (s[i] == '<')
        {
            const size_t close = s.find('>', i);
            if (close != std::string::npos)
            {
                // Takes what lies between the brackets, drops a leading slash and compares the
                // part before "=". The match is case-sensitive and needs no matching partner:
                // "<color=red>Hi</color>" gives "Hi", and a lone "</b>" is removed too.
                std::string_view tag(s.data() + i + 1, close - i - 1);
                if (!tag.empty() && tag.front() == '/') tag.remove_prefix(1);
                const size_t nameEnd = tag.find('=');
                const std::string_view name = tag.substr(0, nameEnd);
                bool known = false;
                for (const char* t : TAGS)
                    known = known || name == t;
                // A value belongs only to opening tags; "</b=1>" is text.
                if (known && !(nameEnd != std::string_view::npos && s[i + 1] == '/'))
                {
                    i = close + 1;
                    continue;
                }
            }
        }
        // Copies one byte and scans on, so a tag inside an unknown one is still found: "<x<b>"
        // gives "<x".
        out += s[i++];
    }
    return out;
}

float Text::PreferredWidth() const
{
    const FontMetrics& f = FontLibrary::Get(m_Font);
    const std::string s = VisibleText();
    float widest = 0, line = 0;
    for (char32_t c : Decode(s))
    {
        // "\r\n" ends a line twice here; the extra empty line cannot raise the maximum.
        if (c == U'\n' || c == U'\r')
        {
            widest = std::max(widest, line);
            line = 0;
            continue;
        }
        line += f.Advance(c);
    }
    // The last line has no break after it, so it is compared here.
    widest = std::max(widest, line);
    const bool bold = m_FontStyle == EFontStyle::Bold || m_FontStyle == EFontStyle::BoldAndItalic;
    // Sums are in ems until this point. With default metrics at size 14, "ab\nabc" has a widest
    // line of 1.5 ems, giving 21, or 23.1 in bold.
    return widest * static_cast<float>(m_FontSize) * (bold ? f.BoldFactor : 1.0f);
}

float Text::PreferredHeight() const
{
    const std::string s = VisibleText();
    // Tested after stripping, so "<b></b>" has no height.
    if (s.empty()) return 0.0f;
    // "\r\n" and "\n\r" count as one break.
    int lines = 1;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] == '\n' || s[i] == '\r')
        {
            ++lines;
            // Only two different break characters pair up: "a\r\nb" is two lines, 32.2 high at
            // size 14 with the defaults, while "a\n\nb" is three. A trailing break adds a line.
            if (i + 1 < s.size() && (s[i + 1] == '\n' || s[i + 1] == '\r') && s[i + 1] != s[i]) ++i;
        }
    const FontMetrics& f = FontLibrary::Get(m_Font);
    return static_cast<float>(lines) * f.LineHeight * m_LineSpacing * static_cast<float>(m_FontSize);
}

std::string Text::ToUpper(std::string_view utf8)
{
    std::string out;
    // Only a starting size: a malformed byte comes out as U+FFFD, which takes three bytes.
    out.reserve(utf8.size());
    for (char32_t c : Decode(utf8))
        Encode(Upper(c), out);
    return out;
}

} // namespace Engine::UI
