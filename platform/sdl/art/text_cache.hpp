#pragma once
// Text widgets' lines rendered with SDL2_ttf, white, so the widget colour tints them. Kept per
// (text, pixel height); fonts are opened once per size.
#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include <tw/asset_source.hpp>

namespace tw::sdl {

class TextCache {
  public:
    // The font is the file `fontPath` of the data, read on first use.
    TextCache(SDL_Renderer* renderer, std::shared_ptr<const AssetSource> data,
              std::string fontPath);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // `lineHeight` in pixels: the font's line spacing comes out at that height. Newlines break
    // lines, and so do spaces where a line would pass `wrapWidth` pixels (0: no wrapping).
    // Null for empty text or when the font cannot be read.
    SDL_Texture* texture(const std::string& text, float lineHeight, int wrapWidth = 0);
    void clear();
    // The renderer's textures are gone, or with `remade` the renderer with them (the new one
    // takes its place): the lines are rendered again as they are asked for.
    void texturesLost(SDL_Renderer* remade = nullptr);

  private:
    TTF_Font* font(int pointSize);

    SDL_Renderer* renderer_;
    std::shared_ptr<const AssetSource> data_;
    std::string fontPath_;
    std::string fontBytes_;   // every open size reads from these, for as long as it is open
    float skipPerPoint_ = 0;  // line spacing per point size, measured once
    bool broken_ = false;
    std::map<int, TTF_Font*> fonts_;
    std::map<std::tuple<std::string, int, int>, SDL_Texture*> textures_;  // text, points, wrap
};

}  // namespace tw::sdl
