// The demo scene's wheel: turns for ever at a steady pace. Its button plays the demo again.
#include <tw/engine.hpp>

namespace {

class DemoSpin : public tw::Behaviour {
    TW_BEHAVIOUR(DemoSpin)
    float degrees = -360;  // one turn a lap; negative turns clockwise, as a wheel rolling right
    float seconds = 1.5f;  // per lap
    std::vector<tw::Field> fields() override {
        return {{"degrees", &degrees}, {"seconds", &seconds}};
    }
    void start() override {
        const tw::Vec3 now = object().transform().localEulerAngles();
        tweens().rotateTo(object(), {{"z", now.z + degrees},
                                     {"time", seconds},
                                     {"easetype", tw::Ease::linear},
                                     {"looptype", tw::LoopType::loop},
                                     {"islocal", true}});
    }
    void again() { loadScene(sceneIndex()); }
};

const bool demoSpinRegistered = tw::registerBehaviour<DemoSpin>({{"again", &DemoSpin::again}});

}  // namespace
