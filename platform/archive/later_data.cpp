/*
 * Stands between the game and a data folder that fills up while the game runs. withLaterData reads
 * the listing and wraps the folder; the constructor turns the listing into scene numbers and paths
 * with sizes. Lookups go to the wrapped source, and what it lacks is filled in from those paths.
 * All of it hangs on arrived(): once that has found the files present, the listing plays no
 * further part.
 */
#include "platform/archive/later_data.hpp"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace tw {

namespace {

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string{} : path.substr(0, slash);
}

// The number must be the entire word: "12x" stops short of the end and "" is refused, as is a
// value too large for the type. from_chars skips no spaces and takes no plus sign.
template <class Number>
bool parseWhole(const std::string& text, Number& out) {
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, out);
    return !text.empty() && error == std::errc{} && at == end;
}

}  // namespace

LaterData::LaterData(std::shared_ptr<const AssetSource> inner, const std::string& listing)
    : inner_(std::move(inner)) {
    std::istringstream lines(listing);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string kind, first, second, more;
        // `more` catches a word too many, so a path with a space in it ("file my art.png 120") is
        // refused rather than misread.
        words >> kind >> first >> second >> more;
        int scene = 0;
        AssetEntry entry;
        entry.kind = EntryKind::file;
        if (kind == "scene" && second.empty() && parseWhole(first, scene)) {
            waitingScenes_.insert(scene);
        } else if (kind == "file" && !first.empty() && more.empty() &&
                   parseWhole(second, entry.size)) {
            // Without a slash rfind gives npos, and npos + 1 is 0, so the whole path is the name.
            entry.name = first.substr(first.rfind('/') + 1);
            files_.emplace_back(first, entry);
        } else {
            throw AssetError(inner_->name(kListing) + ": line " + std::to_string(number) +
                             " is none of \"scene N\" or \"file PATH BYTES\": " + line);
        }
    }
    arrived_ = files_.empty();
}

bool LaterData::arrived() const {
    // Once true this stays true, which spares the later calls a stat of each file.
    if (!arrived_)
        arrived_ = std::all_of(files_.begin(), files_.end(), [this](const auto& file) {
            return inner_->stat(file.first).kind == EntryKind::file;
        });
    return arrived_;
}

bool LaterData::sceneReady(int index) const {
    return waitingScenes_.count(index) == 0 || arrived();
}

const AssetEntry* LaterData::pending(const std::string& path) const {
    if (arrived()) return nullptr;
    // The pointer handed out stays good as long as this object: files_ is not changed after the
    // constructor.
    for (const auto& [at, entry] : files_)
        if (at == path) return &entry;
    return nullptr;
}

std::vector<AssetEntry> LaterData::list(const std::string& folder) const {
    std::vector<AssetEntry> out = inner_->list(folder);
    if (arrived()) return out;
    std::string where = folder;  // "assets/art/" is "assets/art"
    while (!where.empty() && where.back() == '/') where.pop_back();
    for (const auto& file : files_) {
        const AssetEntry& coming = file.second;
        if (folderOf(file.first) != where) continue;
        // The files may come in one by one, so one already in the folder keeps its real entry and
        // is not listed twice.
        const bool listed = std::any_of(out.begin(), out.end(),
                                        [&](const AssetEntry& e) { return e.name == coming.name; });
        if (!listed) out.push_back(coming);
    }
    std::sort(out.begin(), out.end(),
              [](const AssetEntry& a, const AssetEntry& b) { return a.name < b.name; });
    return out;
}

AssetEntry LaterData::stat(const std::string& path) const {
    AssetEntry e = inner_->stat(path);
    if (e.kind == EntryKind::missing)
        if (const AssetEntry* coming = pending(path)) return *coming;
    return e;
}

bool LaterData::onItsWay(const std::string& path) const {
    return pending(path) && inner_->stat(path).kind == EntryKind::missing;
}

std::string LaterData::read(const std::string& path) const {
    if (onItsWay(path)) throw AssetError(name(path) + ": still on its way (the page's later data)");
    return inner_->read(path);
}

bool LaterData::staysInside(const std::string& folder, const std::string& path) const {
    // A file still to come lies where the listing says; the listing names no links.
    if (inner_->stat(path).kind == EntryKind::missing && pending(path))
        return path.rfind(folder + "/", 0) == 0;
    return inner_->staysInside(folder, path);
}

std::shared_ptr<const AssetSource> withLaterData(std::shared_ptr<const AssetSource> data) {
    if (data->stat(LaterData::kListing).kind != EntryKind::file) return data;
    // Read before `data` is moved into the wrapper below.
    const std::string listing = data->read(LaterData::kListing);
    return std::make_shared<LaterData>(std::move(data), listing);
}

}  // namespace tw
