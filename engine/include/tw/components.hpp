#pragma once
// The optional parts an object can carry. Each knows its object so that the actions that reach
// the machine (sound, particles, buttons) go through the engine and show in the trace.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <tw/math.hpp>

class b2Body;

namespace tw {

class GameObject;

struct Component {
    GameObject* owner = nullptr;
};

// A toolkit sprite: an SVG image with a tint. The tint is stored exactly as written.
struct Sprite : Component {
    std::string image;                              // file under assets/art/
    std::map<std::string, std::string> collection;  // sprite name -> image, for switching
    Color color{};
    bool rendererOn = true;
    int order = 0;  // higher draws on top and is hit first
    Vec2 size{};    // world size; zero means the image's own size

    // Shows the collection's sprite of that name; an unknown name is a programming error.
    void setSprite(const std::string& name);
};

struct BoxCollider : Component {
    Vec2 size{1, 1};
    Vec2 offset{};
    bool trigger = false;
    bool enabled() const { return enabled_; }
    // Disabling ends the collider's contacts without exit events.
    void setEnabled(bool on);
    bool enabled_ = true;
};

enum class BodyType { Kinematic, Dynamic };

struct Body : Component {
    BodyType type = BodyType::Kinematic;
    bool startAsleep = false;
    // While the pointer holds its object (the object pressed, until the release), the body rests
    // as if moved on every step: it stays awake and so do the bodies it touches, and their trigger
    // contacts go on raising stay. For a tool that works by resting on its target; a tool that
    // works by being rubbed leaves it off, so that held still it falls asleep with its target.
    bool awakeWhileHeld = false;
    b2Body* handle = nullptr;  // owned by the physics world
    // Kept by the physics adapter: what the body was last synced to, and how long it has rested.
    Vec2 syncedPosition{};
    float syncedAngle = 0;
    Vec2 syncedHalfSize{};
    Vec2 syncedOffset{};
    float restTime = 0;
    std::size_t slot = 0;  // index in the adapter's list of bodies
    bool isSleeping() const;
    void sleep();
    void wake();
};

struct AudioSource : Component {
    std::string clip;  // file under assets/sounds/
    bool loop = false;
    bool playOnStart = false;
    float volume = 1;
    bool music = false;  // played on the music channel
    bool playing = false;
    void play();  // from the start
    void stop();
};

struct ParticleSettings {
    float rate = 30;     // particles per second while playing
    int burst = 0;       // particles emitted at once when play starts
    float duration = 1;  // seconds of emission per play, unless looping
    bool loop = false;
    float lifetime = 1;
    float speed = 2;
    float spread = 360;    // degrees around the direction
    float direction = 90;  // degrees, 90 is up
    float gravity = 0;     // world units per second squared, downwards
    float sizeStart = 0.2f, sizeEnd = 0.05f;
    Color colorStart{}, colorEnd{1, 1, 1, 0};
    std::string image;  // optional sprite; a soft round dot when empty
};

struct ParticleEmitter : Component {
    ParticleSettings settings;
    bool playOnStart = false;
    bool playing = false;  // emitting; a burst that is not looping stops after its duration
    float clock = 0;
    void play();
    void stop();
    // A burst that does not loop stops by itself after its duration, traced like any stop.
    void step(float dt) {
        clock += dt;
        if (!settings.loop && clock >= settings.duration) stop();
    }
};

// A toolkit button: while enabled, a press calls the named method of a behaviour.
struct Button : Component {
    std::string targetObject;  // empty: this object
    std::string behaviour;
    std::string method;
    std::optional<std::string> argument;  // given to a method that takes text
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Calls the wired method, only while enabled.
    void press();
    bool enabled_ = true;
};

// Plays the default clip's frames on the object's sprite.
struct SpriteAnimator : Component {
    std::vector<std::string> frames;  // images
    float fps = 12;
    bool loop = false;
    bool playOnStart = false;
    bool playing = false;
    float clock = 0;
    void play();
    void stop() { playing = false; }
    void step(float dt);
};

struct TextWidget : Component {
    std::string text;
    Color color{};
    float size = 0.5f;  // world units of line height
    // The panel it must stay inside, in world units at the object's scale 1, centred on the
    // object: the text wraps at its width and is set smaller where it would still pass its
    // edges. Zero: no panel (the text is set at its size, on its own lines).
    Vec2 box{};
};

struct ImageWidget : Component {
    std::string texture;  // image name, or a texture handed over by an ad
    Color color{};
    Vec2 size{1, 1};
};

}  // namespace tw
