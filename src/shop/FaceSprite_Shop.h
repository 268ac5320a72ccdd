#pragma once
// The icon of one stock slot of the soldier shop: the soldier's face, its two stats, "Lv.1" and
// the price tag under it.

#include <string>
#include <vector>

#include "engine/render/Sprite.h"

class FaceSprite_Shop final : public engine::Sprite {
public:
    static FaceSprite_Shop* create();
    const char* className() const override { return "FaceSprite_Shop"; }

    // A stock record of eight "/"-joined fields.
    void setData(const std::string& record);
    void pressIcon();
    void releaseIcon();
    const std::string& getImgNum() const { return heroId; }
    const std::string& getPrice() const { return price; }
    const std::string& returnData() const { return record; }

    bool hasRecord() const { return hasRecord_; }
    const std::string& getState() const { return state; }
    engine::Sprite* getFace() const { return face; }

private:
    std::string record;
    std::vector<std::string> fields;
    std::string heroId;
    std::string price;
    std::string state;
    bool hasRecord_ = false;
    engine::Sprite* face = nullptr;  // child
};
