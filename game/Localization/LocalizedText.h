#pragma once
// A text label that shows a text identifier in the current language and can be told to show it again
// after the language changed.
#include <optional>
#include <string>
#include <string_view>

#include "engine/ui/Graphic.h"

namespace Game::Localization
{

class LocalizedText : public Engine::UI::Text
{
public:
    /// 0: the label shows its raw text.
    int m_TextID = 0;
    /// Texts given through SetText or SetTextID are shown in upper case.
    bool m_ToUpper = false;

    /// The shown text: the cache, else the text of m_TextID (or the raw text) with line breaks fixed.
    std::string String() const override;
    /// Sets the raw text and forgets the identifier.
    void SetString(std::string text) override;

    /// The cached shown text; empty when none.
    std::string Text() const { return m_DisplayText.value_or(std::string()); }
    /// Shows the text at once; the raw text and the identifier stay.
    void SetText(std::string_view text);
    int TextID() const { return m_TextID; }
    void SetTextID(int id);

    /// Shows the identifier's text in the now current language.
    void ReloadText();
    /// Forgets the shown text; it is computed again when next shown.
    void SetTextDirty() { m_DisplayText.reset(); }

    /// Turns each backslash-n pair into a line feed and a carriage return.
    static std::string FixText(std::string_view text);

    void Reflect(Engine::FieldVisitor& v) override;

private:
    mutable std::optional<std::string> m_DisplayText;
};

} // namespace Game::Localization
