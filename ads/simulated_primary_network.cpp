// The simulated primary network; the trace scheme is in simulated_networks.hpp.
#include "ads/simulated_networks.hpp"
#include "ads/simulation_support.hpp"

namespace ads {

namespace {

// Seconds before a card's close button shows.
constexpr float kInterstitialCloseAfter = 3;
constexpr float kRewardedCloseAfter = 5;

// The reward every simulated rewarded ad grants.
const Reward kTestReward{"coins", 100};

// The life of one simulated ad object: loads that can be overtaken by a newer load or a destroy,
// and one show.
class SimAd : public std::enable_shared_from_this<SimAd> {
  public:
    virtual ~SimAd() = default;

  protected:
    enum class State { Idle, Loading, Loaded, Showing, Shown, Destroyed };

    SimAd(std::shared_ptr<sim::Core> core, std::string kind)
        : core_(std::move(core)), kind_(std::move(kind)) {}

    void trace(std::string_view action) const { core_->trace(std::string(action) + "-" + kind_); }

    // A load the game holds the ad for ends when the game drops the ad; one that `holds` keeps the
    // ad alive until it answers.
    void beginLoad(bool holds = false) {
        if (state_ == State::Destroyed || state_ == State::Showing) return;
        trace("load");
        state_ = State::Loading;
        const unsigned generation = ++generation_;
        std::shared_ptr<SimAd> held = holds ? shared_from_this() : nullptr;
        core_->afterLatency([weak = weak_from_this(), held, generation] {
            auto self = weak.lock();  // keeps the ad alive through its handlers
            if (!self || self->generation_ != generation || self->state_ != State::Loading) return;
            const bool filled = self->core_->fills();
            self->state_ = filled ? State::Loaded : State::Idle;
            self->trace(filled ? "loaded" : "failed");
            self->loadFinished(filled);
        });
    }
    virtual void loadFinished(bool filled) = 0;

    // Shows the loaded ad's card; false (and traced) when nothing is loaded or a card is up.
    bool putUpCard(float closeButtonAfter) {
        if (state_ == State::Loaded &&
            core_->showCard(kind_, closeButtonAfter,
                            [self = shared_from_this()] { self->closeCard(); })) {
            state_ = State::Showing;
            trace("show");
            return true;
        }
        trace("not-shown");
        return false;
    }
    void closeCard() {
        if (state_ == State::Destroyed) return;  // destroyed while up: it says nothing more
        state_ = State::Shown;
        cardClosed();
    }
    virtual void cardClosed() {}

    void markDestroyed() {
        if (state_ == State::Destroyed) return;
        state_ = State::Destroyed;
        trace("destroy");
    }

    std::shared_ptr<sim::Core> core_;
    std::string kind_;
    State state_ = State::Idle;
    unsigned generation_ = 0;
};

const std::string kNoFill = "No fill.";

template <class F, class... Args>
void raise(const F& handler, const Args&... args) {
    if (handler) handler(args...);
}

class SimBanner : public BannerView, public SimAd {
  public:
    explicit SimBanner(std::shared_ptr<sim::Core> core) : SimAd(std::move(core), "banner") {}
    void loadAd(const AdRequest&) override { beginLoad(); }
    void destroy() override { markDestroyed(); }

  private:
    void loadFinished(bool filled) override {
        if (filled)
            raise(events.loaded);
        else
            raise(events.failedToLoad, kNoFill);
    }
};

class SimInterstitial : public InterstitialAd, public SimAd {
  public:
    explicit SimInterstitial(std::shared_ptr<sim::Core> core)
        : SimAd(std::move(core), "interstitial") {}
    void loadAd(const AdRequest&) override { beginLoad(); }
    bool isLoaded() const override { return state_ == State::Loaded; }
    void show() override {
        if (putUpCard(kInterstitialCloseAfter)) raise(events.opening);
    }
    void destroy() override { markDestroyed(); }

  private:
    void loadFinished(bool filled) override {
        if (filled)
            raise(events.loaded);
        else
            raise(events.failedToLoad, kNoFill);
    }
    void cardClosed() override {
        trace("closed");
        raise(events.closed);
    }
};

class SimRewarded : public RewardedAd, public SimAd {
  public:
    explicit SimRewarded(std::shared_ptr<sim::Core> core) : SimAd(std::move(core), "rewarded") {}
    void loadAd(const AdRequest&) override { beginLoad(); }
    void show() override {
        const bool wasLoaded = state_ == State::Loaded;
        if (putUpCard(kRewardedCloseAfter))
            raise(events.opening);
        else
            raise(events.failedToShow,
                  std::string(wasLoaded ? "Another ad is showing." : "The ad is not loaded."));
    }

  private:
    void loadFinished(bool filled) override {
        if (filled)
            raise(events.loaded);
        else
            raise(events.failedToLoad, kNoFill);
    }
    void cardClosed() override {
        trace("reward");
        raise(events.earnedReward, kTestReward);
        trace("closed");
        raise(events.closed);
    }
};

class SimRewardedInterstitial : public RewardedInterstitialAd, public SimAd {
  public:
    SimRewardedInterstitial(std::shared_ptr<sim::Core> core, RewardedInterstitialLoaded done)
        : SimAd(std::move(core), "rewarded-interstitial"), done_(std::move(done)) {}
    void load() { beginLoad(true); }
    void show(std::function<void(const Reward&)> earnedReward) override {
        if (!putUpCard(kRewardedCloseAfter)) {
            raise(events.failedToPresent);
            return;
        }
        earnedReward_ = std::move(earnedReward);
        raise(events.presented);
        trace("paid");
        raise(events.paid, AdValue{0, "USD"});
    }

  private:
    void loadFinished(bool filled) override {
        // The network lets go of its request here: from now on only the game holds the ad.
        auto done = std::move(done_);
        done_ = nullptr;
        if (!done) return;
        if (filled) {
            done(std::static_pointer_cast<SimRewardedInterstitial>(shared_from_this()), nullptr);
        } else {
            const AdError error{kNoFill};
            done(nullptr, &error);
        }
    }
    void cardClosed() override {
        trace("reward");
        raise(earnedReward_, kTestReward);
        trace("closed");
        raise(events.dismissed);
    }

    RewardedInterstitialLoaded done_;
    std::function<void(const Reward&)> earnedReward_;
};

}  // namespace

SimulatedPrimaryNetwork::SimulatedPrimaryNetwork(tw::Behaviour& host)
    : core_(std::make_shared<sim::Core>(host, "primary", 0u)) {}

SimulatedPrimaryNetwork::~SimulatedPrimaryNetwork() = default;

void SimulatedPrimaryNetwork::setiOSAppPauseOnBackground(bool) {}

void SimulatedPrimaryNetwork::setRequestConfiguration(const RequestConfiguration& configuration) {
    core_->trace(configuration.childDirected ? "configure child-directed"
                                             : "configure not-child-directed");
}

std::shared_ptr<BannerView> SimulatedPrimaryNetwork::createBanner(const std::string&, AdSize,
                                                                  AdPosition) {
    return std::make_shared<SimBanner>(core_);
}

std::shared_ptr<InterstitialAd> SimulatedPrimaryNetwork::createInterstitial(const std::string&) {
    return std::make_shared<SimInterstitial>(core_);
}

std::shared_ptr<RewardedAd> SimulatedPrimaryNetwork::createRewarded(const std::string&) {
    return std::make_shared<SimRewarded>(core_);
}

void SimulatedPrimaryNetwork::loadRewardedInterstitial(const std::string&, const AdRequest&,
                                                       RewardedInterstitialLoaded done) {
    std::make_shared<SimRewardedInterstitial>(core_, std::move(done))->load();
}

}  // namespace ads
