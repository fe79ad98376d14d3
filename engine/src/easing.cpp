/*
 * Turns progress from 0 to 1 into an eased amount, and finds curves by enum value or by name. Each
 * curve is a plain function of t, and one table ties it to its name and its place in the enum.
 * Many of the out and in-out forms are built from the in form by mirroring; the rest have formulas
 * of their own. The back and elastic curves leave the range 0 to 1 on the way.
 */
#include <tw/easing.hpp>

#include <array>
#include <cctype>
#include <cmath>

#include <tw/math.hpp>

namespace tw {

namespace {

// Four parabolas, each shifted to its own part of the time and lifted so that they meet at 1. For
// t = 0.5 the second applies: t becomes about -0.045, and the result is about 0.766.
float bounceOut(float t) {
    constexpr float k = 7.5625f;
    if (t < 1 / 2.75f) return k * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return k * t * t + 0.984375f;
}

// Elastic with period 0.3 of the duration and the amplitude equal to the change, so the phase
// shift is a quarter period.
constexpr float kElasticPeriod = 0.3f;
// Sets how far the back curves overshoot: backIn(0.5) is about -0.088, below the start.
constexpr float kBack = 1.70158f;

float elasticOut(float t) {
    if (t <= 0) return 0;
    // The formula alone would end near 1.0005, so the ends are returned exactly.
    if (t >= 1) return 1;
    const float s = kElasticPeriod / 4;
    return std::exp2(-10 * t) * std::sin((t - s) * (2 * kPi) / kElasticPeriod) + 1;
}

float elasticIn(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    const float s = kElasticPeriod / 4;
    // Shifts time to run from -1 to 0, so the swing grows towards the end.
    t -= 1;
    return -(std::exp2(10 * t) * std::sin((t - s) * (2 * kPi) / kElasticPeriod));
}

float elasticInOut(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // Each half has only half the time, so the period is stretched to 0.45. Both halves give 0.5
    // in the middle.
    const float p = kElasticPeriod * 1.5f;
    const float s = p / 4;
    t = t * 2 - 1;
    if (t < 0) return -0.5f * std::exp2(10 * t) * std::sin((t - s) * (2 * kPi) / p);
    return std::exp2(-10 * t) * std::sin((t - s) * (2 * kPi) / p) * 0.5f + 1;
}

// Runs the curve backwards and upside down: quadIn at 0.25 is 0.0625, its out form 0.4375.
template <float (*In)(float)>
float outOf(float t) {
    return 1 - In(1 - t);
}
// The first half is the in curve at half size, the second its mirror: with quadIn, 0.25 gives
// 0.125 and 0.75 gives 0.875.
template <float (*In)(float)>
float inOutOf(float t) {
    return t < 0.5f ? In(2 * t) / 2 : 1 - In(2 - 2 * t) / 2;
}

float quadIn(float t) {
    return t * t;
}
float cubicIn(float t) {
    return t * t * t;
}
float quartIn(float t) {
    return t * t * t * t;
}
float quintIn(float t) {
    return t * t * t * t * t;
}
float sineIn(float t) {
    return 1 - std::cos(t * kPi / 2);
}
float expoIn(float t) {
    // The power would give about 0.001 at 0, so the start is set by hand.
    return t <= 0 ? 0 : std::exp2(10 * (t - 1));
}
float circIn(float t) {
    // The floor at zero keeps a t slightly past 1 from giving the root of a negative number.
    return 1 - std::sqrt(std::fmax(0.0f, 1 - t * t));
}
float backIn(float t) {
    return t * t * ((kBack + 1) * t - kBack);
}
float backInOut(float t) {
    // The in-out form has a larger overshoot than backIn, which is why it can't be built with
    // inOutOf.
    const float s = kBack * 1.525f;
    t *= 2;
    if (t < 1) return 0.5f * (t * t * ((s + 1) * t - s));
    t -= 2;
    return 0.5f * (t * t * ((s + 1) * t + s) + 2);
}
float bounceIn(float t) {
    return 1 - bounceOut(1 - t);
}
float bounceInOut(float t) {
    return t < 0.5f ? bounceIn(2 * t) / 2 : bounceOut(2 * t - 1) / 2 + 0.5f;
}
float expoOut(float t) {
    return t >= 1 ? 1 : 1 - std::exp2(-10 * t);
}
float expoInOut(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(-20 * t + 10)) / 2;
}
float sineOut(float t) {
    return std::sin(t * kPi / 2);
}
float sineInOut(float t) {
    return -0.5f * (std::cos(kPi * t) - 1);
}
float linear(float t) {
    return t;
}

struct Curve {
    std::string_view name;
    float (*fn)(float);
};

// In the order of the enum.
constexpr std::array<Curve, 31> kCurves{{
    {"linear", linear},
    {"easeInQuad", quadIn},
    {"easeOutQuad", outOf<quadIn>},
    {"easeInOutQuad", inOutOf<quadIn>},
    {"easeInCubic", cubicIn},
    {"easeOutCubic", outOf<cubicIn>},
    {"easeInOutCubic", inOutOf<cubicIn>},
    {"easeInQuart", quartIn},
    {"easeOutQuart", outOf<quartIn>},
    {"easeInOutQuart", inOutOf<quartIn>},
    {"easeInQuint", quintIn},
    {"easeOutQuint", outOf<quintIn>},
    {"easeInOutQuint", inOutOf<quintIn>},
    {"easeInSine", sineIn},
    {"easeOutSine", sineOut},
    {"easeInOutSine", sineInOut},
    {"easeInExpo", expoIn},
    {"easeOutExpo", expoOut},
    {"easeInOutExpo", expoInOut},
    {"easeInCirc", circIn},
    {"easeOutCirc", outOf<circIn>},
    {"easeInOutCirc", inOutOf<circIn>},
    {"easeInBack", backIn},
    {"easeOutBack", outOf<backIn>},
    {"easeInOutBack", backInOut},
    {"easeInBounce", bounceIn},
    {"easeOutBounce", bounceOut},
    {"easeInOutBounce", bounceInOut},
    {"easeInElastic", elasticIn},
    {"easeOutElastic", elasticOut},
    {"easeInOutElastic", elasticInOut},
}};

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

// Neither argument is checked: the curve must be a valid enum value, as it indexes the table, and
// linear, for one, passes a t beyond 1 straight through.
float ease(Ease curve, float t) {
    return kCurves[static_cast<std::size_t>(curve)].fn(t);
}

// The position in the table becomes the enum value, so a curve added to one must go to the same
// place in the other. An unknown name gives nullopt.
std::optional<Ease> easeFromName(std::string_view name) {
    for (std::size_t i = 0; i < kCurves.size(); ++i)
        if (equalsIgnoringCase(kCurves[i].name, name)) return static_cast<Ease>(i);
    return std::nullopt;
}

std::string_view easeName(Ease curve) {
    return kCurves[static_cast<std::size_t>(curve)].name;
}

}  // namespace tw
