// The simulated primary network; the trace scheme is in simulated_networks.hpp.
#include <tw/engine.hpp>

#include "ads/simulated_networks.hpp"
#include "ads/simulation_support.hpp"

namespace ads {

namespace {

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

// A filled banner shows along the top of the screen, marked as a test ad, until destroyed.
class SimBanner : public BannerView, public SimAd {
  public:
    explicit SimBanner(std::shared_ptr<sim::Core> core) : SimAd(std::move(core), "banner") {}
    void loadAd(const AdRequest&) override { beginLoad(); }
    void destroy() override {
        if (shown_) core_->engine().overlay().hideBanner();
        shown_ = false;
        markDestroyed();
    }

  private:
    void loadFinished(bool filled) override {
        if (filled) {
            core_->engine().overlay().showBanner("Test Ad");
            shown_ = true;
            raise(events.loaded);
        } else {
            raise(events.failedToLoad, kNoFill);
        }
    }
    bool shown_ = false;
};

class SimInterstitial : public InterstitialAd, public SimAd {
  public:
    explicit SimInterstitial(std::shared_ptr<sim::Core> core)
        : SimAd(std::move(core), "interstitial") {}
    void loadAd(const AdRequest&) override { beginLoad(); }
    bool isLoaded() const override { return state_ == State::Loaded; }
    void show() override {
        if (putUpCard(sim::kInterstitialCloseAfter)) raise(events.opening);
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
        if (putUpCard(sim::kRewardedCloseAfter))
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
        if (!putUpCard(sim::kRewardedCloseAfter)) {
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

// What the network learns from a scene object registered with a native ad: when it is first
// seen on screen (the ad's view, counted once) and each press on it (a click).
struct NativeAdSeen {
    std::shared_ptr<sim::Core> core;
    bool viewed = false;
    NativeAd::ClickGuard guard;  // what a press goes through before it is a click
};

class NativeAdAsset : public tw::Behaviour {
    TW_BEHAVIOUR(NativeAdAsset)
    std::shared_ptr<NativeAdSeen> ad;  // the ad the object shows now

    void update() override {
        if (!ad || ad->viewed || !object().activeInHierarchy()) return;
        ad->viewed = true;
        ad->core->trace("view-native");
    }
    void press() override {
        if (!ad) return;
        auto click = [core = ad->core] { core->trace("click-native"); };
        if (ad->guard)
            ad->guard(click);
        else
            click();
    }
};

class SimNativeAd : public NativeAd {
  public:
    SimNativeAd(std::shared_ptr<sim::Core> core, bool withImage)
        : seen_(std::make_shared<NativeAdSeen>(NativeAdSeen{std::move(core), false, nullptr})),
          withImage_(withImage) {}
    std::string iconTexture() const override { return "ad_test_icon.svg"; }
    std::string adChoicesLogoTexture() const override { return "ad_choices.svg"; }
    std::vector<std::string> imageTextures() const override {
        if (!withImage_) return {};
        return {"ad_test_image.svg"};
    }
    std::string headlineText() const override { return "Test ad: Crayons"; }
    std::string callToActionText() const override { return "Install"; }
    std::string advertiserText() const override { return "Sample Advertiser"; }
    bool registerIconImage(tw::GameObject& o) override { return track(o); }
    bool registerAdChoicesLogo(tw::GameObject& o) override { return track(o); }
    bool registerHeadline(tw::GameObject& o) override { return track(o); }
    bool registerCallToAction(tw::GameObject& o) override { return track(o); }
    bool registerAdvertiser(tw::GameObject& o) override { return track(o); }
    std::size_t registerImages(const std::vector<tw::GameObject*>& objects) override {
        std::size_t taken = 0;
        for (tw::GameObject* o : objects) taken += o && track(*o);
        return taken;
    }
    void guardClicks(ClickGuard guard) override { seen_->guard = std::move(guard); }

  private:
    // An object shows one ad at a time: registering it again hands it to the newer ad.
    bool track(tw::GameObject& o) {
        if (o.destroyed()) return false;
        NativeAdAsset* asset = o.get<NativeAdAsset>();
        if (!asset) asset = &o.add<NativeAdAsset>();
        asset->ad = seen_;
        return true;
    }
    std::shared_ptr<NativeAdSeen> seen_;
    bool withImage_;
};

class SimNativeAdLoader : public NativeAdLoader, public SimAd {
  public:
    explicit SimNativeAdLoader(std::shared_ptr<sim::Core> core)
        : SimAd(std::move(core), "native") {}
    // The loader is kept by its own load until the answer: the game need not hold it.
    void loadAd(const AdRequest&) override { beginLoad(true); }

  private:
    void loadFinished(bool filled) override {
        if (!filled) {
            raise(events.failedToLoad, kNoFill);
            return;
        }
        const bool withImage = ++core_->nativeAdsServed % 4 != 0;
        raise(events.loaded,
              std::shared_ptr<NativeAd>(std::make_shared<SimNativeAd>(core_, withImage)));
    }
};

}  // namespace

SimulatedPrimaryNetwork::SimulatedPrimaryNetwork(tw::Behaviour& host)
    : core_(std::make_shared<sim::Core>(host, "primary", 0u)) {}

SimulatedPrimaryNetwork::~SimulatedPrimaryNetwork() = default;

void SimulatedPrimaryNetwork::setiOSAppPauseOnBackground(bool) {}

void SimulatedPrimaryNetwork::initialize(const std::string& appId) {
    core_->trace("initialise " + (appId.empty() ? std::string("(no app id)") : appId));
}

std::shared_ptr<NativeAdLoader> SimulatedPrimaryNetwork::createNativeAdLoader(const std::string&) {
    return std::make_shared<SimNativeAdLoader>(core_);
}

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
