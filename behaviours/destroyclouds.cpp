#include "behaviours/destroyclouds.hpp"

namespace {
const bool registered = tw::registerBehaviour<destroyclouds>();
}
