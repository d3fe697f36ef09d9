// ListenerList: callbacks registered under an id that removes them again. A listener may add
// or remove listeners while being notified: removed ones are not called any more in that
// round, added ones are called from the next round on.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

/// Handle of a registered listener; 0 is never handed out.
using ListenerId = std::uint64_t;

template <typename... Args>
class ListenerList {
  public:
    using Callback = std::function<void(Args...)>;

    ListenerId add(Callback callback) {
        entries_.push_back(Entry{++lastId_, std::move(callback)});
        return lastId_;
    }

    /// False when the id is unknown or already removed.
    bool remove(ListenerId id) {
        const auto it = std::find_if(entries_.begin(), entries_.end(),
                                     [id](const Entry& e) { return e.id == id; });
        if (it == entries_.end()) {
            return false;
        }
        entries_.erase(it);
        return true;
    }

    void notify(Args... args) const {
        std::vector<ListenerId> ids;
        ids.reserve(entries_.size());
        for (const Entry& e : entries_) {
            ids.push_back(e.id);
        }
        for (ListenerId id : ids) {
            const auto it = std::find_if(entries_.begin(), entries_.end(),
                                         [id](const Entry& e) { return e.id == id; });
            if (it != entries_.end()) {
                // A copy, so the callback may remove itself while it runs.
                const Callback callback = it->callback;
                callback(args...);
            }
        }
    }

    std::size_t size() const { return entries_.size(); }

  private:
    struct Entry {
        ListenerId id;
        Callback callback;
    };

    std::vector<Entry> entries_;
    ListenerId lastId_ = 0;
};

}  // namespace engine
