// Easing curves against Penner's own formulas, written here in their (t, b, c, d) form.
#include <tw/easing.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace tw {
namespace {

// The functions below compute reference curves in double precision, from elapsed time t, start b,
// change c and duration d. The first test samples each of them against the engine's ease(), which
// works on a 0 to 1 fraction. The other two tests need no reference: they check the end values,
// the name lookup and the elastic overshoot.
constexpr double kPiD = 3.14159265358979323846;

double pennerOutBounce(double t, double b, double c, double d) {
    if ((t /= d) < (1 / 2.75)) return c * (7.5625 * t * t) + b;
    if (t < (2 / 2.75)) {
        t -= (1.5 / 2.75);
        return c * (7.5625 * t * t + .75) + b;
    }
    if (t < (2.5 / 2.75)) {
        t -= (2.25 / 2.75);
        return c * (7.5625 * t * t + .9375) + b;
    }
    t -= (2.625 / 2.75);
    return c * (7.5625 * t * t + .984375) + b;
}
double pennerOutElastic(double t, double b, double c, double d) {
    if (t == 0) return b;
    // From here t is a fraction, so the sine multiplies by d again. Without this exit the end
    // would miss b + c by about c * 2^-10 / 2.
    if ((t /= d) == 1) return b + c;
    const double p = d * .3, a = c, s = p / 4;
    return a * std::pow(2, -10 * t) * std::sin((t * d - s) * (2 * kPiD) / p) + c + b;
}
double pennerInElastic(double t, double b, double c, double d) {
    if (t == 0) return b;
    if ((t /= d) == 1) return b + c;
    const double p = d * .3, a = c, s = p / 4;
    t -= 1;
    return -(a * std::pow(2, 10 * t) * std::sin((t * d - s) * (2 * kPiD) / p)) + b;
}
double pennerOutSine(double t, double b, double c, double d) {
    return c * std::sin(t / d * (kPiD / 2)) + b;
}
double pennerInOutQuad(double t, double b, double c, double d) {
    if ((t /= d / 2) < 1) return c / 2 * t * t + b;
    --t;
    return -c / 2 * (t * (t - 2) - 1) + b;
}
double pennerOutBack(double t, double b, double c, double d) {
    const double s = 1.70158;
    t = t / d - 1;
    return c * (t * t * ((s + 1) * t + s) + 1) + b;
}
double pennerInOutCirc(double t, double b, double c, double d) {
    if ((t /= d / 2) < 1) return -c / 2 * (std::sqrt(1 - t * t) - 1) + b;
    t -= 2;
    return c / 2 * (std::sqrt(1 - t * t) + 1) + b;
}
// At t = 0 the power is still 2^-10; with c = 3 that is about 0.003, well over the test's 1e-4
// tolerance.
double pennerInExpo(double t, double b, double c, double d) {
    return t == 0 ? b : c * std::pow(2, 10 * (t / d - 1)) + b;
}

TEST(Easing, MatchesPennersFormulas) {
    struct Case {
        Ease curve;
        std::function<double(double, double, double, double)> penner;
    };
    const Case cases[] = {
        {Ease::easeOutBounce, pennerOutBounce}, {Ease::easeOutElastic, pennerOutElastic},
        {Ease::easeInElastic, pennerInElastic}, {Ease::easeOutSine, pennerOutSine},
        {Ease::easeInOutQuad, pennerInOutQuad}, {Ease::easeOutBack, pennerOutBack},
        {Ease::easeInOutCirc, pennerInOutCirc}, {Ease::easeInExpo, pennerInExpo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(easeName(c.curve)));
        for (int i = 0; i <= 40; ++i) {
            const double t = i / 40.0;
            // Over b = 2, c = 3, d = 0.5, the way a tween of 0.5 s from 2 to 5 uses it.
            const double expected = c.penner(t * 0.5, 2, 3, 0.5);
            EXPECT_NEAR(2 + 3 * ease(c.curve, static_cast<float>(t)), expected, 1e-4) << "t=" << t;
        }
    }
}

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
    // Relies on the enum counting up from 0 with easeInOutElastic last; a curve added after it
    // would not be covered.
    for (int i = 0; i <= static_cast<int>(Ease::easeInOutElastic); ++i) {
        const auto curve = static_cast<Ease>(i);
        SCOPED_TRACE(std::string(easeName(curve)));
        EXPECT_NEAR(ease(curve, 0), 0, 1e-3);
        EXPECT_NEAR(ease(curve, 1), 1, 1e-3);
        EXPECT_EQ(easeFromName(easeName(curve)), curve);
    }
}

TEST(Easing, ElasticOvershootsAndNamesIgnoreCase) {
    float peak = 0;
    for (int i = 0; i <= 100; ++i)
        peak = std::max(peak, ease(Ease::easeOutElastic, static_cast<float>(i) / 100.0f));
    // At t = 0.15 the sine is 1 and the curve stands at 1 + 2^-1.5, about 1.35.
    EXPECT_GT(peak, 1.3f);
    EXPECT_EQ(easeFromName("EaseOutElastic"), Ease::easeOutElastic);
    EXPECT_EQ(easeFromName("easeoutbounce"), Ease::easeOutBounce);
    EXPECT_FALSE(easeFromName("easeOutWobble"));
}

}  // namespace
}  // namespace tw
