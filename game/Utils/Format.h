#pragma once
// Composite formatting of texts with placeholders: "{0}", "{1:00}", "{0:N0}", "{0,5}", "{{" and "}}".
// Invariant culture: "." decimal point, "," group separator. Floats in "{0}" are written as the
// shortest text that reads back as the same value; numeric formats round half away from zero on
// that decimal text, so 2.5 with "0" gives "3" and 0.145 with "0.00" gives "0.15".
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace Game::Utils
{

/// One argument of a composite format: a number, a boolean, a text or nothing.
class FormatArg
{
public:
    enum class EKind : int
    {
        None = 0,
        Bool = 1,
        Int = 2,
        UInt = 3,
        Float = 4,
        Double = 5,
        Text = 6
    };

    FormatArg() = default;
    FormatArg(std::nullptr_t) {}
    FormatArg(bool v) : m_Kind(EKind::Bool), m_Int(v ? 1 : 0) {}
    template <class T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
    FormatArg(T v)
    {
        if constexpr (std::is_signed_v<T>)
        {
            m_Kind = EKind::Int;
            m_Int = static_cast<int64_t>(v);
        }
        else
        {
            m_Kind = EKind::UInt;
            m_UInt = static_cast<uint64_t>(v);
        }
    }
    FormatArg(char c) : m_Kind(EKind::Text), m_Text(1, c) {}
    FormatArg(float v) : m_Kind(EKind::Float), m_Float(v) {}
    FormatArg(double v) : m_Kind(EKind::Double), m_Double(v) {}
    /// A null text formats like a missing argument: as nothing.
    FormatArg(const char* text)
    {
        if (text)
        {
            m_Kind = EKind::Text;
            m_Text = text;
        }
    }
    FormatArg(std::string_view text) : m_Kind(EKind::Text), m_Text(text) {}
    FormatArg(const std::string& text) : m_Kind(EKind::Text), m_Text(text) {}
    /// Enumerations have no text of their own here: pass their name or their value explicitly.
    template <class T>
        requires std::is_enum_v<T>
    FormatArg(T) = delete;

    EKind Kind() const { return m_Kind; }
    /// The argument formatted with a format specifier ("" for the default form).
    std::string ToText(std::string_view formatText) const;

private:
    EKind m_Kind = EKind::None;
    int64_t m_Int = 0;
    uint64_t m_UInt = 0;
    float m_Float = 0;
    double m_Double = 0;
    std::string m_Text;
};

/// Fills the placeholders of `format` from `args`. A malformed placeholder, or one whose index has
/// no argument, is copied to the result as it stands, so a faulty text never stops the game.
std::string FormatComposite(std::string_view format, std::span<const FormatArg> args);

template <class... Args>
std::string Format(std::string_view format, const Args&... args)
{
    if constexpr (sizeof...(Args) == 0)
        return FormatComposite(format, {});
    else
    {
        const FormatArg list[] = {FormatArg(args)...};
        return FormatComposite(format, list);
    }
}

/// The shortest text that reads back as the same float ("15", "2.5", "0.1", "1E+20").
std::string ShortestText(float value);
std::string ShortestText(double value);

} // namespace Game::Utils
