#pragma once
// A list of subscribed callbacks, raised in subscription order; subscribers leave by their token.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace Engine
{

template <class... Args> class CallbackList
{
public:
    using Callback = std::function<void(Args...)>;

    /// Returns the token for `Unsubscribe`; an empty callback is not added and gets 0.
    int Subscribe(Callback callback)
    {
        if (!callback) return 0;
        m_Entries.emplace_back(m_NextToken, std::move(callback));
        return m_NextToken++;
    }
    void Unsubscribe(int token)
    {
        std::erase_if(m_Entries, [token](const auto& e) { return e.first == token; });
    }
    size_t Count() const { return m_Entries.size(); }
    /// Calls every subscriber. One subscribed during the call is called from the next one on; one that
    /// leaves during the call is not called after it left, as its owner may be gone.
    void Invoke(Args... args) const
    {
        const auto entries = m_Entries;
        for (const auto& e : entries)
        {
            // Tokens only grow and leaving keeps the order, so the live list is sorted by token.
            auto it = std::lower_bound(m_Entries.begin(), m_Entries.end(), e.first,
                                       [](const auto& live, int token) { return live.first < token; });
            if (it != m_Entries.end() && it->first == e.first) e.second(args...);
        }
    }

private:
    std::vector<std::pair<int, Callback>> m_Entries;
    int m_NextToken = 1;
};

} // namespace Engine
