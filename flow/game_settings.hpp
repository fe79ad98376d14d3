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
