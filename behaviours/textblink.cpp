/*
 * Runs a coroutine that sets three text colours in turn, then calls itself to begin the next
 * round.
 */
#include "behaviours/textblink.hpp"

namespace {
const bool textblinkRegistered = tw::registerBehaviour<textblink>();
}

tw::Sequence textblink::textcolor() {
    object().text().color = {0, 0, 1, 1};
    co_await wait(0.5f);
    object().text().color = {1, 0, 0, 1};
    co_await wait(0.5f);
    object().text().color = {1, 0.9215686f, 0.01568628f, 1};
    co_await wait(0.5f);
    textcolor();
}
