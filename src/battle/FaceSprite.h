#pragma once
// The face icon of one inn slot: the soldier's face with its stats and level, or an empty or
// locked slot.

#include <string>
#include <vector>

#include "engine/render/Sprite.h"

namespace engine {
class Label;
}

class FaceSprite final : public engine::Sprite {
public:
    static FaceSprite* create();
    const char* className() const override { return "FaceSprite"; }

    // A soldier record of eight "/"-joined fields.
    void setData(const std::string& record);
    // An empty slot; "1" marks it open, anything else locked.
    void empty(const std::string& unlockedFlag);
    void pressIcon();
    void releaseIcon();
    // Chosen as squad place `order` (1..5).
    void useIcon(int order);
    bool isIN() const { return state == "in"; }
    bool Enabled() const { return enabled; }
    const std::string& getImgNum() const { return heroId; }
    const std::string& getPrice() const { return price; }
    const std::string& returnData() const { return record; }
    int getLevel() const { return level; }

    const std::string& getState() const { return state; }
    engine::Sprite* getPicture() const { return picture; }
    engine::Label* getOrderLabel() const { return orderLabel; }
    // "Lv.%s": kept by empty(), so a screen that empties a slot hides it itself.
    engine::Label* getLevelLabel() const { return levelLabel; }

private:
    void removeContent();

    std::string record;
    std::vector<std::string> fields;
    std::string heroId;
    std::string price;
    int level = 0;
    bool enabled = false;
    std::string state = "out";
    engine::Sprite* picture = nullptr;    // child
    engine::Label* statALabel = nullptr;  // child
    engine::Label* statBLabel = nullptr;  // child
    engine::Label* levelLabel = nullptr;  // child
    engine::Label* orderLabel = nullptr;  // child
};
