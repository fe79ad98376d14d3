/*
 * Picks one of two fixed tints from the button's enabled state on each update.
 */
#include "behaviours/dimwhendisabled.hpp"

namespace {
const bool dimwhendisabledRegistered = tw::registerBehaviour<dimwhendisabled>();
}

void dimwhendisabled::update() {
    object().sprite().color = object().button().enabled() ? kLive : kDimmed;
}
