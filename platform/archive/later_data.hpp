#pragma once
// The browser's data comes in two packages (web/split_data.py): the first, with what the first
// scenes need, before the first frame; the later one, with the rest, fetched in the background
// after it. The first holds later.txt, which names the later package's files and the scenes that
// use them. Until those files are in, they are listed and stat'ed as they will be (so the scene
// files that name them load and check as usual) but cannot be read, and those scenes are not
// ready: the engine holds a load of one until they are (Engine::setSceneGate). A loop the first
// scenes play (the menu's music) may come later too: their sound waits for it (sdl::Audio).
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <tw/asset_source.hpp>

namespace tw {

class LaterData final : public AssetSource {
  public:
    static constexpr const char* kListing = "later.txt";

    // `inner` is the data folder, which holds the first package now and the later one once it
    // has come; `listing` is later.txt's text. Throws AssetError naming the listing and the line
    // for a line that is none of "# ...", "scene N" or "file PATH BYTES".
    LaterData(std::shared_ptr<const AssetSource> inner, const std::string& listing);

    // Whether every file of the later package is there, looked for until it is.
    bool arrived() const;
    // Whether scene `index` may be loaded now: it needs none of the later files, or they are in.
    bool sceneReady(int index) const;
    // Whether `path` is one of the later package's files and not there yet.
    bool onItsWay(const std::string& path) const;

    std::vector<AssetEntry> list(const std::string& folder) const override;
    AssetEntry stat(const std::string& path) const override;
    std::string read(const std::string& path) const override;
    std::string name(const std::string& path) const override { return inner_->name(path); }
    bool staysInside(const std::string& folder, const std::string& path) const override;

  private:
    // The entry of a file still to come, or null.
    const AssetEntry* pending(const std::string& path) const;

    std::shared_ptr<const AssetSource> inner_;
    std::set<int> waitingScenes_;
    std::vector<std::pair<std::string, AssetEntry>> files_;  // path, and its entry to come
    mutable bool arrived_ = false;
};

// The data folder as the browser has it: wrapped in LaterData when it holds later.txt.
std::shared_ptr<const AssetSource> withLaterData(std::shared_ptr<const AssetSource> data);

}  // namespace tw
