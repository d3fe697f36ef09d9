// LiveList: the components of one class that are live (enabled on an active object), kept by
// the components themselves as they are enabled and disabled, so the renderer never walks the
// object tree to find what to draw.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine::render {

template <typename T>
class LiveList {
  public:
    void add(T* item) {
        if (std::find(items_.begin(), items_.end(), item) == items_.end()) {
            items_.push_back(item);
            ++revision_;
        }
    }
    /// Keeps the order of the others: cameras of equal depth draw in enabling order.
    void remove(T* item) {
        auto found = std::find(items_.begin(), items_.end(), item);
        if (found != items_.end()) {
            items_.erase(found);
            ++revision_;
        }
    }
    const std::vector<T*>& items() const { return items_; }
    /// Changes whenever the set changes, so caches built from it know when to rebuild.
    std::size_t revision() const { return revision_; }

  private:
    std::vector<T*> items_;
    std::size_t revision_ = 0;
};

}  // namespace engine::render
