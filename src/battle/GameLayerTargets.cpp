// The buttons the battle's touch handler tests, as a check of the screen sees them.

#include "battle/FaceSprite.h"
#include "battle/GameLayer.h"
#include "engine/render/Sprite.h"

// Collects the buttons that can be touched right now, leaving out null or hidden ones and giving
// each of the rest the centre or corner hit rule of its kind.
std::vector<TouchTarget> GameLayer::touchTargets() const {
    std::vector<TouchTarget> out;
    auto shown = [](const engine::Node* n) { return n && n->isVisible(); };
    for (const engine::Node* button : {static_cast<const engine::Node*>(startButton),
                                       static_cast<const engine::Node*>(pauseButton)})
        if (shown(button))
            out.push_back(centreRuleTarget(button));
    if (!started) {
        for (const FaceSprite* face : innFaces)
            if (shown(face))
                out.push_back(cornerRuleTarget(face));
        // Until the battle has started the list ends here, so a magic button is not reported even
        // if it is visible; after the start the inn faces are the ones left out.
        return out;
    }
    for (const engine::Node* button : {static_cast<const engine::Node*>(lightButton),
                                       static_cast<const engine::Node*>(iceButton),
                                       static_cast<const engine::Node*>(speedButton)})
        if (shown(button))
            out.push_back(centreRuleTarget(button));
    return out;
}
