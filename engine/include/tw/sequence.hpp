#pragma once
// Timed sequences: C++20 coroutines returned by behaviour methods.
//
//   Sequence clothgoes() { ...; co_await wait(1.0f); ...; }
//
// Calling the method runs the first step at once; each later step resumes on the first frame
// on which game time has passed its wait (counted from the frame of the wait), after every
// update of that frame. A sequence belongs to the behaviour whose method it is and ends when
// that behaviour is removed or its object or scene ends.
//
// A sequence may await another where it calls it, as one step of its own:
//
//   Sequence doorcomes() { co_await slide("door", 2.0f); find("bell").audio().play(); }
//
// The awaited one runs its first step inside the call, as always; the awaiting one goes on in
// the frame in which the awaited one finishes, exactly where its own code would have gone on had
// the awaited steps been written out in it. The two are one chain: if either ends early (its
// behaviour removed, or a missing object ending a step), the other ends with it, as a missing
// object ends the step that looked it up. Only a sequence just returned by its call can be
// awaited (`co_await` takes an rvalue), so no frame passes in which it could be freed first.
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
    struct promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    struct promise_type {
        Behaviour* owner;  // null once the sequence has ended early
        double resumeAt = 0;
        std::uint64_t waitFrame = 0;
        bool failed = false;  // ended by an exception (a missing object, or a bug)
        Handle awaiting{};    // the sequence this one awaits
        Handle awaitedBy{};   // the sequence awaiting this one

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

    struct Awaiter {
        Handle awaited;
        // A sequence that has already finished well is no step at all.
        bool await_ready() const noexcept { return awaited.done() && !awaited.promise().failed; }
        void await_suspend(Handle awaiting) const noexcept;
        void await_resume() const noexcept {}
    };

    explicit Sequence(Handle h) : handle_(h) {}
    Awaiter operator co_await() && noexcept { return Awaiter{handle_}; }

  private:
    Handle handle_;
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
    // The owner's sequences end now, with every sequence they await or are awaited by; their
    // frames are freed by collect().
    void endOwnedBy(const Behaviour* owner);
    // `awaiting` waits for `awaited` to finish (or ends at once if it has ended early).
    void link(Sequence::Handle awaiting, Sequence::Handle awaited);
    // Frees finished and ended sequences. Call when no sequence is running.
    void collect();
    void clear();
    std::size_t live() const;

  private:
    // Ends the chain of awaiting sequences `h` is part of.
    void endChain(Sequence::Handle h);
    template <class OnBug>
    void step(Sequence::Handle h, OnBug& onBug);

    std::vector<Sequence::Handle> entries_;
    bool pendingCollect_ = false;
};

template <class OnBug>
void SequenceScheduler::step(Sequence::Handle h, OnBug& onBug) {
    Behaviour* owner = h.promise().owner;
    try {
        h.resume();
    } catch (...) {
        onBug(owner, std::current_exception());
    }
}

template <class OnBug>
void SequenceScheduler::resumeDue(double now, std::uint64_t frame, OnBug&& onBug) {
    // New sequences may be appended while we resume; they waited this frame, so they are not due.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Sequence::Handle h = entries_[i];
        // An awaited sequence is resumed in the place of the one awaiting it, so that a chain
        // keeps the order its outermost sequence has among the others.
        if (h.done() || h.promise().awaitedBy) continue;
        while (h.promise().awaiting) h = h.promise().awaiting;
        auto& p = h.promise();
        if (!p.owner || p.waitFrame >= frame || now + 1e-9 < p.resumeAt) continue;
        step(h, onBug);
        // A finished sequence hands on to the one awaiting it, in this same frame.
        while (h.done()) {
            pendingCollect_ = true;
            const Sequence::Handle up = h.promise().awaitedBy;
            if (!up) break;
            if (h.promise().failed) {
                endChain(up);
                break;
            }
            h.promise().awaitedBy = {};
            up.promise().awaiting = {};
            if (!up.promise().owner) break;
            h = up;
            step(h, onBug);
        }
    }
}

}  // namespace tw
