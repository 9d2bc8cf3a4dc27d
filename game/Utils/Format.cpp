/*
 * Every number is first turned into a Decimal, a string of decimal digits with a point position,
 * and scaling, rounding and layout then work on those digits instead of on binary values.
 * FormatComposite scans the format text, has ParsePlaceholder split each placeholder, and asks the
 * argument for its text. ToText builds the Decimal for numeric kinds, and NumberText chooses
 * between the default form, a standard letter and a custom pattern. The functions keep no state
 * between calls.
 */
#include "game/Utils/Format.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace Game::Utils
{

namespace
{

// A finite number as decimal digits: value = digits x 10^(point - digits.size()), the first `point`
// digits being the integer part. No leading zeros; empty digits mean zero.
struct Decimal
{
    bool Negative = false;
    std::string Digits;
    int Point = 0;

    // Empty digits count as zero, so WithSign drops the minus of a value that was rounded away:
    // -0.04 with one decimal gives "0.0".
    bool IsZero() const
    {
        for (char c : Digits)
            if (c != '0') return false;
        return true;
    }

    /// Rounds half away from zero to `decimals` digits after the point.
    void Round(int decimals)
    {
        // Number of leading digits that survive. It can be zero and still round up: 0.5 without
        // decimals has Point 0, keeps nothing, and the carry below makes it 1.
        long keep = static_cast<long>(Point) + decimals;
        if (keep >= static_cast<long>(Digits.size())) return;
        if (keep < 0)
        {
            Digits.clear();
            return;
        }
        bool up = Digits[static_cast<size_t>(keep)] >= '5';
        Digits.resize(static_cast<size_t>(keep));
        if (!up) return;
        // Carries the round-up leftwards through nines.
        long i = keep - 1;
        while (i >= 0 && Digits[static_cast<size_t>(i)] == '9')
        {
            Digits[static_cast<size_t>(i)] = '0';
            --i;
        }
        // The carry ran past the first digit, so the number gains an integer place: 9.99 to one
        // decimal goes from "99" to "00" to "100", with Point moving from 1 to 2.
        if (i < 0)
        {
            Digits.insert(Digits.begin(), '1');
            ++Point;
        }
        else
            ++Digits[static_cast<size_t>(i)];
    }

    std::string IntegerPart() const
    {
        if (Point <= 0) return {};
        std::string s = Digits.substr(0, std::min(Digits.size(), static_cast<size_t>(Point)));
        // Digits hold no trailing zeros for floating values, so 1000.0 is "1" with Point 4 and
        // needs three zeros appended.
        if (static_cast<size_t>(Point) > Digits.size()) s.append(static_cast<size_t>(Point) - Digits.size(), '0');
        // Rounding can leave zeros in front when the value was below one.
        size_t first = s.find_first_not_of('0');
        return first == std::string::npos ? std::string() : s.substr(first);
    }

    std::string FractionDigits(int count) const
    {
        std::string s;
        for (int i = 0; i < count; ++i)
        {
            // A negative index is a zero between the point and the first digit: 0.05 is "5" with
            // Point -1, which gives "05" for two digits.
            long idx = static_cast<long>(Point) + i;
            s.push_back(idx >= 0 && idx < static_cast<long>(Digits.size()) ? Digits[static_cast<size_t>(idx)] : '0');
        }
        return s;
    }
};

Decimal FromUnsigned(uint64_t magnitude, bool negative)
{
    Decimal d;
    d.Negative = negative;
    if (magnitude != 0) d.Digits = std::to_string(magnitude);
    d.Point = static_cast<int>(d.Digits.size());
    return d;
}

Decimal FromSigned(int64_t v)
{
    // Negating in unsigned arithmetic keeps the smallest int64 defined, since its magnitude does
    // not fit the signed type.
    uint64_t mag = v < 0 ? static_cast<uint64_t>(0) - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    return FromUnsigned(mag, v < 0);
}

// Shortest round-trip digits of a finite float or double.
template <class F>
Decimal FromFloating(F v)
{
    // The value must be finite, because the parsing below relies on an 'e' in the text;
    // FloatingText filters the rest. For example, 2.5 becomes "2.5e+00", hence digits "25" and
    // Point 1.
    Decimal d;
    d.Negative = std::signbit(v);
    if (v == 0) return d;
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof(buf), std::fabs(v), std::chars_format::scientific);
    std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
    size_t e = text.find('e');
    for (size_t i = 0; i < e; ++i)
        if (text[i] != '.') d.Digits.push_back(text[i]);
    int exponent = 0;
    std::string_view expText = text.substr(e + 1);
    // from_chars does not accept a leading plus sign.
    if (!expText.empty() && expText[0] == '+') expText.remove_prefix(1);
    std::from_chars(expText.data(), expText.data() + expText.size(), exponent);
    while (d.Digits.size() > 1 && d.Digits.back() == '0') d.Digits.pop_back();
    d.Point = exponent + 1;
    return d;
}

std::string Group(const std::string& digits)
{
    std::string out;
    size_t n = digits.size();
    for (size_t i = 0; i < n; ++i)
    {
        // Counts the digits still to come, so the short group falls at the front: "1234567" gets
        // commas before 2 and 5.
        if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

std::string WithSign(const Decimal& d, std::string body)
{
    if (d.Negative && !d.IsZero()) body.insert(body.begin(), '-');
    return body;
}

// Default text: decimal point only where needed, exponent form for very large or small values.
std::string DefaultText(const Decimal& d)
{
    if (d.IsZero()) return "0";
    int exponent = d.Point - 1;
    std::string body;
    // The exponent belongs to the first digit: 0.00001 is still written out, while 0.000001
    // becomes "1E-06" and 1e15 becomes "1E+15".
    if (exponent >= 15 || exponent < -5)
    {
        body.push_back(d.Digits[0]);
        if (d.Digits.size() > 1)
        {
            body.push_back('.');
            body.append(d.Digits, 1, std::string::npos);
        }
        body.push_back('E');
        body.push_back(exponent < 0 ? '-' : '+');
        std::string e = std::to_string(exponent < 0 ? -exponent : exponent);
        if (e.size() < 2) e.insert(e.begin(), '0');
        body += e;
    }
    else
    {
        std::string ip = d.IntegerPart();
        body = ip.empty() ? "0" : ip;
        // Digits to the right of the point; zero or negative for a whole number, which then gets
        // no point.
        int decimals = static_cast<int>(d.Digits.size()) - d.Point;
        if (decimals > 0)
        {
            body.push_back('.');
            body += d.FractionDigits(decimals);
        }
    }
    return WithSign(d, body);
}

std::string FixedText(Decimal d, int decimals, bool group)
{
    // Rounding must precede reading the integer part, because a carry can lengthen it: 999.995
    // with two grouped decimals gives "1,000.00".
    d.Round(decimals);
    std::string ip = d.IntegerPart();
    if (ip.empty()) ip.push_back('0');
    if (group) ip = Group(ip);
    if (decimals > 0)
    {
        ip.push_back('.');
        ip += d.FractionDigits(decimals);
    }
    return WithSign(d, ip);
}

// A custom pattern of '0' and '#' placeholders, '.', ',' (grouping, or scaling before the point),
// '%', quoted and escaped literals. Literal text inside the digits is put after the digits of its
// part (integer or fraction); a pattern is read up to its first ';'.
std::string CustomText(Decimal d, std::string_view formatText)
{
    std::string prefix, intTail, fracTail;
    // firstZeroInt and lastZeroFrac mark the outermost '0' on each side of the point; they set how
    // many digits are written even when they are zeros.
    int intCount = 0, firstZeroInt = -1, fracCount = 0, lastZeroFrac = 0;
    int pendingCommas = 0, scale = 0, percent = 0;
    bool sawPoint = false, grouping = false;
    auto literal = [&](char c) {
        if (intCount == 0 && fracCount == 0 && !sawPoint) prefix.push_back(c);
        else if (!sawPoint) intTail.push_back(c);
        else fracTail.push_back(c);
    };
    for (size_t i = 0; i < formatText.size(); ++i)
    {
        char c = formatText[i];
        if (c == ';') break;
        if (c == '\\')
        {
            if (i + 1 < formatText.size()) literal(formatText[++i]);
            continue;
        }
        if (c == '\'' || c == '"')
        {
            size_t end = formatText.find(c, i + 1);
            if (end == std::string_view::npos) end = formatText.size();
            for (size_t k = i + 1; k < end; ++k) literal(formatText[k]);
            // Leaves i on the closing quote, which the loop's increment then skips; an unclosed
            // quote takes the rest of the pattern.
            i = end;
            continue;
        }
        if (c == '0' || c == '#')
        {
            if (!sawPoint)
            {
                // A comma's meaning depends on what follows. Another integer placeholder makes it
                // grouping, as in "#,##0"; if the point or the end comes first, each comma divides
                // by 1000, so 1500 with "0,.0" gives "1.5".
                if (pendingCommas > 0) grouping = true;
                pendingCommas = 0;
                if (c == '0' && firstZeroInt < 0) firstZeroInt = intCount;
                ++intCount;
            }
            else
            {
                ++fracCount;
                if (c == '0') lastZeroFrac = fracCount;
            }
            continue;
        }
        if (c == '.' && !sawPoint)
        {
            sawPoint = true;
            scale += pendingCommas;
            pendingCommas = 0;
            continue;
        }
        if (c == ',')
        {
            if (!sawPoint && intCount > 0) ++pendingCommas;
            continue;
        }
        if (c == '%')
        {
            // Each percent sign multiplies by 100 and is also written where it stands.
            ++percent;
            literal(c);
            continue;
        }
        literal(c);
    }
    scale += pendingCommas;

    // Scaling only moves the point, and comes before rounding so that the digits shown are the
    // ones rounded: 0.125 with "0%" gives "13%".
    if (!d.Digits.empty()) d.Point += 2 * percent - 3 * scale;
    d.Round(fracCount);
    std::string body = prefix;
    if (intCount > 0 || fracCount > 0)
    {
        std::string ip = d.IntegerPart();
        // Counts from the leftmost '0', so "#00" needs two digits. Without any '0' the integer
        // part may vanish: 0.5 with "#.##" gives ".5".
        int minInt = firstZeroInt < 0 ? 0 : intCount - firstZeroInt;
        if (static_cast<int>(ip.size()) < minInt) ip.insert(0, static_cast<size_t>(minInt) - ip.size(), '0');
        // Padding is already in place, so its zeros are grouped too: 12 with "0,000" gives
        // "0,012".
        if (grouping) ip = Group(ip);
        std::string fd = d.FractionDigits(fracCount);
        while (static_cast<int>(fd.size()) > lastZeroFrac && fd.back() == '0') fd.pop_back();
        body += ip;
        body += intTail;
        // The point goes when no fraction digits remain: 2 with "0.##" gives "2".
        if (!fd.empty())
        {
            body.push_back('.');
            body += fd;
        }
        body += fracTail;
    }
    else
    {
        body += intTail;
        body += fracTail;
    }
    // The minus lands before the literal prefix, not next to the digits.
    return WithSign(d, body);
}

// Accepts one letter with at most two digits, and folds the letter to upper case. Precision -1
// means none was given, which differs from "N0". On false the caller treats the text as a custom
// pattern.
bool ParseStandard(std::string_view formatText, char& letter, int& precision)
{
    if (formatText.empty() || !((formatText[0] >= 'A' && formatText[0] <= 'Z') || (formatText[0] >= 'a' && formatText[0] <= 'z'))) return false;
    if (formatText.size() > 3) return false;
    precision = -1;
    if (formatText.size() > 1)
    {
        precision = 0;
        for (size_t i = 1; i < formatText.size(); ++i)
        {
            if (formatText[i] < '0' || formatText[i] > '9') return false;
            precision = precision * 10 + (formatText[i] - '0');
        }
    }
    letter = static_cast<char>(formatText[0] >= 'a' ? formatText[0] - 'a' + 'A' : formatText[0]);
    return true;
}

std::string NumberText(const Decimal& d, bool integral, std::string_view formatText)
{
    // Integers are always written in full, never in exponent form.
    if (formatText.empty()) return integral ? FixedText(d, 0, false) : DefaultText(d);
    char letter = 0;
    int precision = -1;
    if (ParseStandard(formatText, letter, precision))
    {
        switch (letter)
        {
        case 'N':
            return FixedText(d, precision < 0 ? 2 : precision, true);
        case 'F':
            return FixedText(d, precision < 0 ? 2 : precision, false);
        case 'P':
        {
            Decimal p = d;
            // Moving the point two places multiplies by 100 without a floating-point step: 0.256
            // with "P0" gives "26 %".
            if (!p.Digits.empty()) p.Point += 2;
            return FixedText(p, precision < 0 ? 2 : precision, true) + " %";
        }
        case 'D':
            if (integral)
            {
                // Zeros are padded before the sign is added, so the precision counts digits alone:
                // -5 with "D3" gives "-005".
                std::string ip = d.IntegerPart();
                if (ip.empty()) ip.push_back('0');
                if (static_cast<int>(ip.size()) < precision)
                    ip.insert(0, static_cast<size_t>(precision) - ip.size(), '0');
                return WithSign(d, ip);
            }
            return DefaultText(d);
        default:
            // Other standard letters fall back to the default text.
            return integral ? FixedText(d, 0, false) : DefaultText(d);
        }
    }
    return CustomText(d, formatText);
}

template <class F>
std::string FloatingText(F v, std::string_view formatText)
{
    // These values have no digits to lay out, so the format is ignored.
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
    return NumberText(FromFloating(v), false, formatText);
}

} // namespace

// The float overload must not widen to double: the shortest digits depend on the type, and 0.1f as
// a double would show many more.
std::string ShortestText(float value) { return FloatingText(value, {}); }
std::string ShortestText(double value) { return FloatingText(value, {}); }

std::string FormatArg::ToText(std::string_view formatText) const
{
    // Just the numeric kinds use the format; booleans and texts ignore it.
    switch (m_Kind)
    {
    case EKind::None:
        return {};
    case EKind::Bool:
        return m_Int ? "True" : "False";
    case EKind::Int:
        return NumberText(FromSigned(m_Int), true, formatText);
    case EKind::UInt:
        return NumberText(FromUnsigned(m_UInt, false), true, formatText);
    case EKind::Float:
        return FloatingText(m_Float, formatText);
    case EKind::Double:
        return FloatingText(m_Double, formatText);
    case EKind::Text:
        return m_Text;
    }
    return {};
}

namespace
{
// Checked after every digit, so the running value cannot overflow an int, and padding stays
// bounded.
constexpr int MAX_ALIGNMENT = 1000000;

// Reads "{index[,alignment][:formatText]}" from `pos` (at the '{'); false when malformed.
bool ParsePlaceholder(std::string_view f, size_t pos, size_t& end, size_t& index, int& alignment,
                      std::string_view& formatText)
{
    size_t i = pos + 1;
    auto digit = [&](size_t k) { return k < f.size() && f[k] >= '0' && f[k] <= '9'; };
    if (!digit(i)) return false;
    index = 0;
    while (digit(i))
    {
        index = index * 10 + static_cast<size_t>(f[i] - '0');
        if (index > 1000000) return false;
        ++i;
    }
    while (i < f.size() && f[i] == ' ') ++i;
    alignment = 0;
    if (i < f.size() && f[i] == ',')
    {
        ++i;
        while (i < f.size() && f[i] == ' ') ++i;
        bool left = false;
        if (i < f.size() && f[i] == '-')
        {
            left = true;
            ++i;
        }
        if (!digit(i)) return false;
        while (digit(i))
        {
            alignment = alignment * 10 + (f[i] - '0');
            if (alignment > MAX_ALIGNMENT) return false;
            ++i;
        }
        if (left) alignment = -alignment;
        while (i < f.size() && f[i] == ' ') ++i;
    }
    if (i < f.size() && f[i] == ':')
    {
        // The format text ends at the first closing brace, so it cannot contain one, even quoted.
        // It is a view into f and lives no longer than f does.
        size_t close = f.find('}', i + 1);
        if (close == std::string_view::npos) return false;
        formatText = f.substr(i + 1, close - i - 1);
        if (formatText.find('{') != std::string_view::npos) return false;
        end = close + 1;
        return true;
    }
    formatText = {};
    if (i >= f.size() || f[i] != '}') return false;
    end = i + 1;
    return true;
}
} // namespace

std::string FormatComposite(std::string_view format, std::span<const FormatArg> args)
{
    std::string out;
    out.reserve(format.size() + 16);
    size_t i = 0;
    while (i < format.size())
    {
        char c = format[i];
        if (c == '{')
        {
            // Must be tested before the placeholder, or the second brace would be read as a
            // malformed index.
            if (i + 1 < format.size() && format[i + 1] == '{')
            {
                out.push_back('{');
                i += 2;
                continue;
            }
            size_t end = 0, index = 0;
            int alignment = 0;
            std::string_view formatText;
            // Only the brace is copied here; scanning resumes right after it, so the remaining
            // characters pass through the ordinary rules.
            if (!ParsePlaceholder(format, i, end, index, alignment, formatText) || index >= args.size())
            {
                out.push_back('{');
                ++i;
                continue;
            }
            std::string text = args[index].ToText(formatText);
            // The width counts bytes, and longer text is never cut. A positive alignment pads on
            // the left: "{0,5}" turns 42 into three spaces and "42".
            size_t width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
            if (text.size() < width)
            {
                if (alignment > 0) text.insert(0, width - text.size(), ' ');
                else text.append(width - text.size(), ' ');
            }
            // The argument's text is not scanned again, so braces inside it stay as they are.
            out += text;
            i = end;
            continue;
        }
        if (c == '}' && i + 1 < format.size() && format[i + 1] == '}')
        {
            out.push_back('}');
            i += 2;
            continue;
        }
        out.push_back(c);
        ++i;
    }
    return out;
}

} // namespace Game::Utils
