/*
 * Registers the behaviour during static initialisation; its handler is inline in the header.
 */
#include "behaviours/destroyclouds.hpp"

namespace {
const bool destroycloudsRegistered = tw::registerBehaviour<destroyclouds>();
}
