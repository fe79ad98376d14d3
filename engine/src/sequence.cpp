/*
 * Keeps the books for coroutine sequences: creating one hands its handle to the engine's
 * scheduler, which destroys the frame later. Awaiting one sequence from another links their
 * promises both ways, so the chain can be ended as one. Ending clears the owners; the frames stay
 * until collect() or clear() runs.
 */
#include <tw/sequence.hpp>

#include <algorithm>

#include <tw/behaviour.hpp>
#include <tw/engine.hpp>
#include <tw/errors.hpp>

namespace tw {

Sequence Sequence::promise_type::get_return_object() {
    const Handle h = Handle::from_promise(*this);
    owner->engine().sequences().adopt(h);
    return Sequence{h};
}

// Swallows MissingObject; another exception leaves through the rethrow and reaches whoever resumed
// the coroutine.
void Sequence::promise_type::unhandled_exception() {
    failed = true;
    try {
        throw;
    } catch (const MissingObject&) {
        // The step that looked the object up ends, and with it the sequence.
    }
}

void Sequence::Awaiter::await_suspend(Handle awaiting) const noexcept {
    awaiting.promise().owner->engine().sequences().link(awaiting, awaited);
}

void Wait::await_suspend(Sequence::Handle h) const noexcept {
    auto& p = h.promise();
    const Engine& e = p.owner->engine();
    p.resumeAt = e.time() + static_cast<double>(seconds);
    p.waitFrame = e.frameNumber();
}

SequenceScheduler::~SequenceScheduler() {
    clear();
}

void SequenceScheduler::adopt(Sequence::Handle h) {
    entries_.push_back(h);
}

// endChain() doesn't touch entries_, so the loop's iterators stay valid.
void SequenceScheduler::endOwnedBy(const Behaviour* owner) {
    for (Sequence::Handle h : entries_)
        if (h.promise().owner == owner) endChain(h);
}

void SequenceScheduler::link(Sequence::Handle awaiting, Sequence::Handle awaited) {
    awaiting.promise().awaiting = awaited;
    awaited.promise().awaitedBy = awaiting;
    // Failed in its first step, or its behaviour went during it: the awaiting one ends too.
    if (awaited.done() || !awaited.promise().owner) endChain(awaiting);
}

// Climbs to the outermost awaiting sequence, then clears owners down to the innermost. With A
// awaiting B awaiting C, ending B ends A and C too.
void SequenceScheduler::endChain(Sequence::Handle h) {
    while (h.promise().awaitedBy) h = h.promise().awaitedBy;
    for (; h; h = h.promise().awaiting) h.promise().owner = nullptr;
    pendingCollect_ = true;
}

void SequenceScheduler::collect() {
    if (!pendingCollect_) return;
    pendingCollect_ = false;
    std::size_t kept = 0;
    // Compacts in place, keeping order: with the second of five entries ended, kept stops at 4.
    for (Sequence::Handle h : entries_) {
        if (h.done() || h.promise().owner == nullptr)
            h.destroy();
        else
            entries_[kept++] = h;
    }
    entries_.resize(kept);
}

void SequenceScheduler::clear() {
    for (Sequence::Handle h : entries_) h.destroy();
    entries_.clear();
}

std::size_t SequenceScheduler::live() const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [](auto h) {
        return !h.done() && h.promise().owner != nullptr;
    }));
}

}  // namespace tw
