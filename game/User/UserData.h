#pragma once
// Base of the profile's sections: plain data the profile writes to its file, with one callback that
// each section calls after a change that must reach the file.
#include <functional>

#include "engine/core/Object.h"

namespace Game::User
{

class UserData : public Engine::Object
{
public:
    using ChangedCallback = std::function<void(UserData*)>;

    explicit UserData(ChangedCallback dataChanged) : m_DataChanged(std::move(dataChanged)) {}
    UserData(const UserData&) = delete;
    UserData& operator=(const UserData&) = delete;

    /// Empties the section before a cloud import; reports no change.
    virtual void Clear() = 0;
    /// Corrects, after reading, values that no content can make valid.
    virtual void Sanitize() {}

protected:
    void OnDataChanged()
    {
        if (m_DataChanged) m_DataChanged(this);
    }

private:
    ChangedCallback m_DataChanged;
};

} // namespace Game::User
