#include "flow/gamamanger.hpp"

namespace {
const bool registered = tw::registerBehaviour<gamamanger>();
}
