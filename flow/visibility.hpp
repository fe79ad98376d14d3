#pragma once
// Showing and hiding a whole drawing, such as a truck with its wheels: the renderers of the
// object and of everything under it.
#include <tw/game_object.hpp>

inline void setShown(tw::GameObject& obj, bool shown) {
    if (auto* sprite = obj.findComponent<tw::Sprite>()) sprite->rendererOn = shown;
    for (tw::Transform* child : obj.transform().children()) setShown(child->object(), shown);
}
