// Sprite toolkit model: the tint is stored as written, collections switch by name, animators
// play their frames; sounds and particles show in the trace.
#include "engine_fixture.hpp"

namespace tw::test {
namespace {

class SpriteTest : public EngineFixture {};

TEST_F(SpriteTest, TintAlphaIsKeptAboveOneAndBelowZero) {
    Sprite& s = make("dust").addComponent<Sprite>();
    // An alpha of 1.7 must come back as the same float; a clamp to the range 0 to 1 would return
    // 1.
    s.color = {1, 1, 1, 1.7f};
    EXPECT_EQ(s.color.a, 1.7f);
    // The dust stage's loop: 0.001 off per contact until at or below 0.
    s.color.a = 0.0005f;
    // The right side reads the old alpha before the assignment replaces it: 0.0005 - 0.001 is
    // about -0.0005.
    s.color = {1, 1, 1, s.color.a - 0.001f};
    EXPECT_LT(s.color.a, 0);
    EXPECT_EQ(s.color.a, 0.0005f - 0.001f);
}

TEST_F(SpriteTest, ACollectionSwitchesByNameAndRejectsUnknownNames) {
    Sprite& s = make("batterybig").addComponent<Sprite>();
    s.image = "battery_off.svg";
    s.collection = {{"batterycharging", "battery_on.svg"},
                    {"batterynotcharging", "battery_off.svg"}};
    s.setSprite("batterycharging");
    EXPECT_EQ(s.image, "battery_on.svg");
    EXPECT_THROW(s.setSprite("batteryfull"), ProgrammingError);
    // The unknown name threw before the image was touched, so the last good one stays.
    EXPECT_EQ(s.image, "battery_on.svg");
}

TEST_F(SpriteTest, TheAnimatorsDefaultClipPlaysItsFramesOnce) {
    GameObject& tire = make("tire1");
    tire.addComponent<Sprite>().image = "tire_flat.svg";
    SpriteAnimator& a = tire.addComponent<SpriteAnimator>();
    a.frames = {"tire_a.svg", "tire_b.svg", "tire_c.svg"};
    // At 10 fps each image lasts 0.1 s, so the clip takes 0.3 s. Seven engine frames reach the
    // second image; 60 more run far past the end, where the last image stays and playing turns
    // false.
    a.fps = 10;
    a.play();
    // play() puts up the first image at once, before any engine frame has run.
    EXPECT_EQ(tire.sprite().image, "tire_a.svg");
    frames(7);  // 0.117 s
    EXPECT_EQ(tire.sprite().image, "tire_b.svg");
    frames(60);
    EXPECT_EQ(tire.sprite().image, "tire_c.svg");
    EXPECT_FALSE(a.playing);
}

TEST_F(SpriteTest, SoundsParticlesAndUrlsAreTraced) {
    GameObject& obj = make("excellent");
    obj.addComponent<AudioSource>().clip = "excellent.ogg";
    obj.addComponent<ParticleEmitter>();
    // One frame moves the clock to 1/60 s, which gives the first trace line its "0.017 " stamp.
    frames(1);
    obj.audio().play();
    obj.particles().play();
    obj.audio().stop();
    engine.openUrl("https://example.test/x");
    // traced() returns one channel's lines without their time stamps, so order is checked within a
    // channel only.
    EXPECT_EQ(traced("audio"), (std::vector<std::string>{"excellent play", "excellent stop"}));
    EXPECT_EQ(traced("particles"), (std::vector<std::string>{"excellent play"}));
    EXPECT_EQ(traced("url"), (std::vector<std::string>{"https://example.test/x"}));
    EXPECT_EQ(trace.front().substr(0, 6), "0.017 ");
}

}  // namespace
}  // namespace tw::test

namespace tw::test {
namespace {

TEST_F(SpriteTest, ABurstStopsAfterItsDurationAndPlaysAgainWhileALoopGoesOn) {
    GameObject& burst = make("taskparticles");
    burst.addComponent<ParticleEmitter>().settings.duration = 0.5f;
    GameObject& spray = make("waterParticles");
    spray.addComponent<ParticleEmitter>().settings.loop = true;
    burst.particles().play();
    spray.particles().play();
    spray.particles().play();  // already playing: goes on, nothing new to see
    // 40 frames are about 0.67 s, past the burst's 0.5 s: it ends by itself and traces a stop,
    // while the loop goes on.
    frames(40);
    EXPECT_FALSE(burst.particles().playing);
    EXPECT_TRUE(spray.particles().playing);
    burst.particles().play();
    EXPECT_EQ(traced("particles"),
              (std::vector<std::string>{"taskparticles play", "waterParticles play",
                                        "taskparticles stop", "taskparticles play"}));
}

}  // namespace
}  // namespace tw::test
