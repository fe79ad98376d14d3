#pragma once
// The game's own settings, read from settings.json beside the engine's and the ads'. A new
// setting of the game's (one that the menus, the flow or a stage reads) goes here: a field with
// its default, and one row in game_settings.cpp saying its name in the file and its type or
// range; a bad value in the file is then refused naming the file and the field. Read it as
// engine().settings().section<GameSettings>().
#include <string>

struct GameSettings {
    // The store page opened by the rate buttons: https://<storeHost>/store/apps/details?id=<id>
    std::string storeHost = "play.google.com";
    std::string applicationId = "com.truckworkshop.game";
    // Every way out (the rate buttons, a click on the native ad) opens a grown-up's gate first,
    // which asks for four digits written as words; off, each goes out on a tap.
    bool parentalGate = true;
};

// The forms the file's values must have, so that the rate buttons open the store and nothing
// else: a plain host name (letters, digits, hyphens; dot-separated parts, none empty; at most 253
// characters), and an application id as the stores take it (com.example.game: two or more
// dot-separated parts, each a letter followed by letters, digits or underscores).
bool isStoreHost(const std::string& host);
bool isApplicationId(const std::string& id);
