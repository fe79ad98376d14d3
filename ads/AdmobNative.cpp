/*
 * Keeps asking the primary network for a native ad while the panel's card is hidden, then fills
 * the card with the ad that arrives. The work runs from awake, which settles the ids and makes the
 * network, through start, which begins the repeating Requestnative, to the load handlers and
 * DisplayAd. Whether the card is active decides if another request goes out. The counters
 * requests_ and shownAfter_ order the answers of overlapping loads, and the shared flag alive_
 * lets callbacks outlive the panel.
 */
#include "ads/AdmobNative.hpp"

#include <tw/game_info.hpp>

#include "ads/ad_networks.hpp"
#include "ads/ad_settings.hpp"
#include "ads/way_out.hpp"

namespace {

// The name given here is the one start passes to invokeRepeating, so the two strings must stay
// equal.
const bool admobNativeRegistered =
    tw::registerBehaviour<AdmobNative>({{"Requestnative", &AdmobNative::Requestnative}}) &&
    tw::registerRunState([] { AdmobNative::Instance = nullptr; });

}  // namespace

// A copy is a new panel: it gets its own network when it wakes.
AdmobNative::AdmobNative(const AdmobNative& other)
    : tw::Behaviour(other),
      AppId(other.AppId),
      NativeAdId(other.NativeAdId),
      adNativePanel(other.adNativePanel),
      adIcon(other.adIcon),
      BodyImage(other.BodyImage),
      adChoices(other.adChoices),
      adHeadline(other.adHeadline),
      adCallToAction(other.adCallToAction),
      adAdvertiser(other.adAdvertiser),
      NativePanelChild(other.NativePanelChild) {}

std::vector<tw::Field> AdmobNative::fields() {
    return {{"AppId", &AppId},
            {"NativeAdId", &NativeAdId},
            {"adNativePanel", &adNativePanel},
            {"adIcon", &adIcon},
            {"BodyImage", &BodyImage},
            {"adChoices", &adChoices},
            {"adHeadline", &adHeadline},
            {"adCallToAction", &adCallToAction},
            {"adAdvertiser", &adAdvertiser},
            {"NativePanelChild", &NativePanelChild}};
}

void AdmobNative::awake() {
    Instance = this;
    takeSetting(AppId, engine().settings().section<AdSettings>().primaryAppId);
    takeSetting(NativeAdId, engine().settings().section<AdSettings>().nativeId);
    network_ = ads::makeAdNetworks(*this).primary;
}

void AdmobNative::start() {
    if (!network_) return;
    network_->initialize(AppId);
    // A card already active at this point means the repetition never begins, so hiding it later
    // brings no requests.
    if (!find(NativePanelChild).active()) invokeRepeating("Requestnative", 0.5f, 2.0f);
}

void AdmobNative::destroyed() {
    *alive_ = false;  // a load still out answers nobody
    // Another panel may have woken since and taken Instance; the comparison leaves that one in
    // place.
    if (Instance == this) Instance = nullptr;
}

void AdmobNative::Requestnative() {
    if (find(NativePanelChild).active()) return;
    loader_ = network_->createNativeAdLoader(NativeAdId);
    // Captured by value below, so the failure handler still knows its own number after later
    // requests raise requests_.
    const int request = ++requests_;
    // The loader may answer after the panel is gone; then it finds nobody.
    loader_->events.loaded = [this, alive = alive_](std::shared_ptr<ads::NativeAd> ad) {
        if (*alive) engine().run(*this, [&] { HandleOnUnifiedNativeAdLoaded(std::move(ad)); });
    };
    loader_->events.failedToLoad = [this, alive = alive_, request](const std::string& message) {
        if (*alive) engine().run(*this, [&] { HandleNativeAdFailedToLoad(message, request); });
    };
    // Both handlers are in place before the load starts, so even an immediate answer finds them.
    loader_->loadAd(AdRequestBuild());
}

void AdmobNative::HandleOnUnifiedNativeAdLoaded(std::shared_ptr<ads::NativeAd> ad) {
    // DisplayAd ignores its argument and reads adNative, so the member must be set first.
    adNative = std::move(ad);
    DisplayAd(adNative);
}

void AdmobNative::HandleNativeAdFailedToLoad(const std::string& message, int request) {
    const std::string line = "Native ad failed to load: " + message;
    log(line);
    // Suppose requests 1 to 3 are out when the first one's ad arrives: shownAfter_ becomes 3, and
    // failures of 2 and 3 leave the card alone. With the card hidden, any failure writes its
    // message to the headline.
    if (request <= shownAfter_ && find(NativePanelChild).active()) return;
    find(adHeadline).text().text = line;
    find(NativePanelChild).setActive(false);
}

// A plain request: no test devices; whether the app is for children goes with every request.
ads::AdRequest AdmobNative::AdRequestBuild() const {
    return {{}, engine().settings().section<AdSettings>().childDirected};
}

void AdmobNative::DisplayAd(const std::shared_ptr<ads::NativeAd>&) {
    find(NativePanelChild).setActive(true);
    shownAfter_ = requests_;
    const std::string icon = adNative->iconTexture();
    const std::string logo = adNative->adChoicesLogoTexture();
    const std::vector<std::string> images = adNative->imageTextures();
    // Only the first picture is used; with none, the body object keeps its texture and is not
    // registered.
    if (!images.empty()) {
        tw::GameObject& body = find(BodyImage);
        body.image().texture = images.front();
        adNative->registerImages({&body});
    }
    const std::string headline = adNative->headlineText();
    const std::string callToAction = adNative->callToActionText();
    const std::string advertiser = adNative->advertiserText();
    find(adIcon).image().texture = icon;
    find(adChoices).image().texture = logo;
    find(adHeadline).text().text = headline;
    find(adAdvertiser).text().text = advertiser;
    find(adCallToAction).text().text = callToAction;
    adNative->registerIconImage(find(adIcon));
    adNative->registerAdChoicesLogo(find(adChoices));
    adNative->registerHeadline(find(adHeadline));
    adNative->registerCallToAction(find(adCallToAction));
    adNative->registerAdvertiser(find(adAdvertiser));
    // A click leaves the game: the way out asks the game's grown-up's gate first.
    adNative->guardClicks([this, alive = alive_](std::function<void()> click) {
        // The flag is tested before the panel is touched, because the ad can hold this guard
        // longer than the panel exists.
        if (*alive) ads::leaveGame(*this, std::move(click));
    });
}
