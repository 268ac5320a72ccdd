#pragma once
// The create() of the battle's sprite classes that show a picture file: allocate, show the
// picture (a missing one shows the engine's placeholder), hand the object to the pool.

#include <string>

template <class T>
T* createSpriteWithFile(const std::string& file) {
    auto* sprite = new T();
    if (!sprite->initWithFile(file)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}
