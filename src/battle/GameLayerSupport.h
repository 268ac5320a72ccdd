#pragma once
// What the battle's .cpp files share and nothing else includes: the layout margins, the node
// factories in the battle's usual add mode, and the music and effect calls by base name.

#include <string>

#include "app/AppGlobals.h"
#include "app/UiFactory.h"
#include "app/Util2.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "menu/EffSound.h"
#include "menu/SoundManager.h"

namespace battle {

inline int marginX() {
    return g_nMargin_x;
}
inline int marginY() {
    return g_nMargin_y;
}
inline float scaleXReverse() {
    return Util2::scaleX_reverse;
}
inline float scaleYReverse() {
    return Util2::scaleY_reverse;
}
inline int deviceType() {
    return g_nIOSDeviceType;
}

// The battle adds its nodes with add mode 0 (a null parent leaves the node unattached).
inline engine::Sprite* sprite(const std::string& file, engine::Vec2 anchor, engine::Vec2 position,
                              engine::Node* parent, int z, bool visible) {
    return UiSprite(file, anchor, position, parent ? 0 : 2, parent, z, visible);
}

inline engine::Label* ttfLabel(const std::string& text, float size, engine::Vec2 anchor,
                               engine::Vec2 position, engine::Node* parent, int z, bool visible) {
    return UiLabel(text, "NotoSansKR-Medium.otf", size, engine::Color3B::WHITE, anchor, position,
                   parent ? 0 : 2, parent, z, visible);
}

inline engine::Label* bmLabel(const std::string& text, const std::string& font, engine::Vec2 anchor,
                              engine::Vec2 position, engine::Node* parent, int z, bool visible) {
    return UiLabel(text, font, 0.f, anchor, position, parent ? 0 : 2, parent, z, visible);
}

inline void playMusic(const std::string& name) {
    SoundManager::sharedAudioPlayer()->playAudio(name);
}
inline void stopMusic() {
    SoundManager::sharedAudioPlayer()->stopAudio();
}
inline void playEffect(const std::string& name) {
    EffSound::sharedSoundManager()->playSystemSound(name, "wav");
}

}  // namespace battle
