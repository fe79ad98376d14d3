#pragma once
// Timed sequences: C++20 coroutines returned by behaviour methods.
//
//   Sequence clothgoes() { ...; co_await wait(1.0f); ...; }
//
// Calling the method runs the first step at once; each later step resumes on the first frame
// on which game time has passed its wait (counted from the frame of the wait), after every
// update of that frame. A sequence belongs to the behaviour whose method it is and ends when
// that behaviour is removed or its object or scene ends.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>  // libc++ 13 (the web build's) keeps them here
#endif
#include <cstdint>
#include <exception>
#include <type_traits>
#include <vector>

namespace tw {

namespace coro {
#if __has_include(<coroutine>)
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
#else
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
#endif
}  // namespace coro

class Behaviour;

class Sequence {
  public:
    struct promise_type {
        Behaviour* owner;
        double resumeAt = 0;
        std::uint64_t waitFrame = 0;

        // Only methods of behaviours can be sequences: the behaviour comes first.
        // (g++ 12 only finds this constructor unconstrained and not explicit.)
        template <class Self, class... Args>
        promise_type(Self& self, Args&...) : owner(&self) {}

        Sequence get_return_object();
        coro::suspend_never initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        // A missing named object ends the sequence quietly; anything else is a bug and goes to
        // whoever resumed the step.
        void unhandled_exception();
    };
    using Handle = coro::coroutine_handle<promise_type>;
};

struct Wait {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Owns every live sequence of the engine and resumes the ones whose wait has passed.
class SequenceScheduler {
  public:
    SequenceScheduler() = default;
    SequenceScheduler(const SequenceScheduler&) = delete;
    SequenceScheduler& operator=(const SequenceScheduler&) = delete;
    ~SequenceScheduler();

    void adopt(Sequence::Handle h);
    // Resumes due sequences; a bug thrown by a step is passed to onBug with the owner.
    template <class OnBug>
    void resumeDue(double now, std::uint64_t frame, OnBug&& onBug);
    // The owner's sequences end now; their frames are freed by collect().
    void endOwnedBy(const Behaviour* owner);
    // Frees finished and ended sequences. Call when no sequence is running.
    void collect();
    void clear();
    std::size_t live() const;

  private:
    std::vector<Sequence::Handle> entries_;
    bool pendingCollect_ = false;
};

template <class OnBug>
void SequenceScheduler::resumeDue(double now, std::uint64_t frame, OnBug&& onBug) {
    // New sequences may be appended while we resume; they waited this frame, so they are not due.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Sequence::Handle h = entries_[i];
        if (h.done()) continue;
        auto& p = h.promise();
        if (!p.owner || p.waitFrame >= frame || now + 1e-9 < p.resumeAt) continue;
        try {
            h.resume();
        } catch (...) {
            onBug(p.owner, std::current_exception());
        }
        if (h.done()) pendingCollect_ = true;
    }
}

}  // namespace tw
