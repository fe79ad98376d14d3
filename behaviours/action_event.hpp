#pragma once
// An event without arguments: a list of callbacks that other code may add to and remove from.
#include <functional>
#include <utility>
#include <vector>

class ActionEvent {
  public:
    using Callback = std::function<void()>;
    // Returns a handle for remove().
    int add(Callback callback) {
        callbacks_.emplace_back(++lastId_, std::move(callback));
        return lastId_;
    }
    void remove(int handle) {
        std::erase_if(callbacks_, [handle](const auto& entry) { return entry.first == handle; });
    }
    bool empty() const { return callbacks_.empty(); }
    // Raised only if it has callbacks; a callback may remove itself.
    void raise() const {
        const auto snapshot = callbacks_;
        for (const auto& [id, callback] : snapshot) callback();
    }

  private:
    std::vector<std::pair<int, Callback>> callbacks_;
    int lastId_ = 0;
};
