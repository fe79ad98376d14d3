#pragma once
// The native ad panel: a card of the screen that shows a native ad of the primary network (icon,
// body image, AdChoices mark, headline, advertiser, call to action), each part registered with
// the ad so the network counts its view and clicks. A scene carries it on the panel's object;
// no code of the game refers to it. Its widgets are named objects of the scene, given by name
// in the fields.
#include <memory>
#include <string>

#include <tw/engine.hpp>
#include "ads/primary_ad_network.hpp"

class AdmobNative : public tw::Behaviour {
    TW_BEHAVIOUR(AdmobNative)
    AdmobNative() = default;
    AdmobNative(const AdmobNative& other);

    std::string AppId;       // empty: the primaryAppId setting
    std::string NativeAdId;  // empty: the nativeId setting
    std::shared_ptr<ads::NativeAd> adNative;
    std::string adNativePanel;  // nothing reads it
    std::string adIcon = "adicon";
    std::string BodyImage = "adimage";
    std::string adChoices = "adchoices";
    std::string adHeadline = "adheadline";
    std::string adCallToAction = "adcalltoaction";
    std::string adAdvertiser = "adadvertiser";
    std::string NativePanelChild = "adcard";
    static inline AdmobNative* Instance = nullptr;  // nothing reads it

    std::vector<tw::Field> fields() override;
    void awake() override;
    void start() override;
    void destroyed() override;

    void Requestnative();
    void HandleOnUnifiedNativeAdLoaded(std::shared_ptr<ads::NativeAd> ad);
    // The failure of a request sent before the ad on show came in is only logged: with a
    // latency above the 2 s between requests the loads overlap, and it must not hide that ad.
    void HandleNativeAdFailedToLoad(const std::string& message, int request);
    ads::AdRequest AdRequestBuild() const;
    void DisplayAd(const std::shared_ptr<ads::NativeAd>& ad);

  private:
    std::shared_ptr<ads::PrimaryAdNetwork> network_;
    std::shared_ptr<ads::NativeAdLoader> loader_;  // the latest; each call makes a new one
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    int requests_ = 0;    // requests sent so far; each answer knows its number
    int shownAfter_ = 0;  // the ad on show came in when this many requests had been sent
};
