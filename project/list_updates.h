#pragma once
// The resident program's list-update notification. Every window that shows project data (the
// editor, the program properties, …) subscribes while it is open and is called after every
// reload of the project list; a window opened over another one subscribes beside it, so that
// neither stops hearing reloads when the other closes.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace orv {

class ListUpdateSubscribers {
  public:
    // Unsubscribes when it goes.
    class Subscription {
      public:
        Subscription() = default;
        Subscription(ListUpdateSubscribers* owner, uint64_t id) : owner_(owner), id_(id) {}
        Subscription(Subscription&& o) noexcept
            : owner_(std::exchange(o.owner_, nullptr)), id_(o.id_) {}
        Subscription& operator=(Subscription&& o) noexcept {
            if (this != &o) {
                Reset();
                owner_ = std::exchange(o.owner_, nullptr);
                id_ = o.id_;
            }
            return *this;
        }
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        ~Subscription() { Reset(); }
        void Reset() {
            if (owner_) owner_->Unsubscribe(id_);
            owner_ = nullptr;
        }
        bool Active() const { return owner_ != nullptr; }

      private:
        ListUpdateSubscribers* owner_ = nullptr;
        uint64_t id_ = 0;
    };

    [[nodiscard]] Subscription Subscribe(std::function<void()> update) {
        subscribers_.emplace_back(++lastId_, std::move(update));
        return Subscription(this, lastId_);
    }

    // Calls every subscriber, in the order they came. One that subscribes during the round is
    // called from the next round on; one that leaves during it is not called any more.
    void Notify() {
        std::vector<uint64_t> ids;
        for (const auto& s : subscribers_)
            ids.push_back(s.first);
        for (uint64_t id : ids) {
            for (const auto& s : subscribers_) {
                if (s.first != id) continue;
                // A copy: the subscriber may leave while it runs.
                std::function<void()> update = s.second;
                if (update) update();
                break;
            }
        }
    }

    size_t Count() const { return subscribers_.size(); }

  private:
    void Unsubscribe(uint64_t id) {
        std::erase_if(subscribers_, [&](const auto& s) { return s.first == id; });
    }

    uint64_t lastId_ = 0;
    std::vector<std::pair<uint64_t, std::function<void()>>> subscribers_;
};

} // namespace orv
