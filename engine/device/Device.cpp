/*
 * Holds the device's values in one static State that the Device, Screen and QualitySettings
 * functions share. Setters only store values for later reads; a link is logged and appended to a
 * list. The quality functions keep one rule between them: the name list is never empty and the
 * level is a valid index into it. Getters that return references point into the State, so a later
 * setter or Reset changes what the caller sees.
 */
#include "engine/device/Device.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace Engine
{

namespace
{
struct State
{
    DeviceFacts facts;
    std::string dataPath;
    std::vector<std::string> urls;
    int width = 1920, height = 1080;
    int sleepTimeout = Screen::SYSTEM_SETTING;
    int targetFrameRate = -1;
    std::vector<std::string> qualityNames = {"Low", "Medium", "High", "Ultra"};
    int quality = 2;
    bool lastExpensive = false;
    int qualityChanges = 0;
};

State& S()
{
    static State s;
    return s;
}

bool IsLanguageCode(std::string_view code)
{
    // Only the shape is tested: "EN" and "en-US" fail, so SystemLanguage answers "en", while "zz"
    // passes.
    return code.size() == 2 && code[0] >= 'a' && code[0] <= 'z' && code[1] >= 'a' && code[1] <= 'z';
}
} // namespace

void Device::Reset() { S() = State(); }

const DeviceFacts& Device::Facts() { return S().facts; }
void Device::SetFacts(DeviceFacts facts) { S().facts = std::move(facts); }

std::string Device::SystemLanguage()
{
    const std::string& code = S().facts.Language;
    return IsLanguageCode(code) ? code : std::string("en");
}

const std::string& Device::DataPath() { return S().dataPath; }
void Device::SetDataPath(std::string path) { S().dataPath = std::move(path); }

void Device::OpenUrl(std::string url)
{
    // Logged first, because the move below empties the string.
    Log::Info("Open link: " + url);
    S().urls.push_back(std::move(url));
}

const std::vector<std::string>& Device::OpenedUrls() { return S().urls; }

int Screen::Width() { return S().width; }
int Screen::Height() { return S().height; }
void Screen::SetResolution(int width, int height)
{
    S().width = std::max(1, width);
    S().height = std::max(1, height);
}
int Screen::SleepTimeout() { return S().sleepTimeout; }
void Screen::SetSleepTimeout(int timeout) { S().sleepTimeout = timeout; }
int Screen::TargetFrameRate() { return S().targetFrameRate; }
void Screen::SetTargetFrameRate(int fps) { S().targetFrameRate = fps; }

const std::vector<std::string>& QualitySettings::Names() { return S().qualityNames; }
void QualitySettings::SetNames(std::vector<std::string> names)
{
    // An empty list would leave no valid level, so the old names stay.
    if (names.empty()) return;
    S().qualityNames = std::move(names);
    // With level 2 and two new names, min(2, 1) gives 1; ChangeCount does not move.
    S().quality = std::min(S().quality, static_cast<int>(S().qualityNames.size()) - 1);
}
int QualitySettings::GetQualityLevel() { return S().quality; }
void QualitySettings::SetQualityLevel(int level, bool applyExpensiveChanges)
{
    const int last = static_cast<int>(S().qualityNames.size()) - 1;
    // With four names, 7 becomes 3 and -1 becomes 0; the call counts even when the level stays the
    // same.
    S().quality = std::clamp(level, 0, last);
    S().lastExpensive = applyExpensiveChanges;
    ++S().qualityChanges;
}
bool QualitySettings::LastChangeAppliedExpensive() { return S().lastExpensive; }
int QualitySettings::ChangeCount() { return S().qualityChanges; }

} // namespace Engine
