#include "engine/driver/SceneDump.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/JsonText.h"
#include "engine/platform/TextField.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {

// The path is the child indices from the scene down, joined by '/': "0/2" is the third child of
// the scene's first child. The node is not retained.
struct Entry {
    Node* node;
    std::string path;
};

// The order the renderer visits a subtree in: children below z 0, then the node itself, then
// the other children. The scene itself is not listed. Nodes with a global z-order are left for
// the topmost pass, as the director draws them (unless they start that pass).
void collectInDrawingOrder(Node* node, const std::string& path, bool listSelf,
                           std::vector<Entry>& out) {
    const auto& children = node->getChildren();
    auto visitChild = [&](size_t i) {
        // Skips the node with its whole subtree. Only children are tested, so a raised node passed
        // in as the root is still walked, while a raised node further down waits for its own turn;
        // that way no node is listed twice.
        if (children[i]->getGlobalZOrder() != 0.f)
            return;
        collectInDrawingOrder(children[i],
                              path.empty() ? std::to_string(i) : path + "/" + std::to_string(i),
                              true, out);
    };
    size_t i = 0;
    // Relies on getChildren() being sorted by local z: the first child at 0 or above ends the
    // loop. With z -1, 0, 2 the order is child 0, the node, child 1, child 2.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        visitChild(i);
    if (listSelf)
        out.push_back({node, path});
    for (; i < children.size(); ++i)
        visitChild(i);
}

// Every node with a global z-order, in tree order, with its path.
void collectRaised(Node* node, const std::string& path, std::vector<Entry>& out) {
    const auto& children = node->getChildren();
    for (size_t i = 0; i < children.size(); ++i) {
        const std::string childPath =
            path.empty() ? std::to_string(i) : path + "/" + std::to_string(i);
        if (children[i]->getGlobalZOrder() != 0.f)
            out.push_back({children[i], childPath});
        // Descends below raised nodes too, since a raised node may hold another one that the
        // drawing-order walk will skip.
        collectRaised(children[i], childPath, out);
    }
}

std::string pictureOf(Node* node) {
    if (auto* sprite = dynamic_cast<Sprite*>(node))
        return sprite->getPictureName();
    // A batch without a texture gives an empty string, as does a node that is neither kind.
    if (auto* batch = dynamic_cast<SpriteBatchNode*>(node))
        return batch->getTexture() ? batch->getTexture()->getFileName() : std::string();
    return {};
}

std::string textOf(Node* node) {
    if (auto* label = dynamic_cast<Label*>(node))
        return label->getString();
    if (auto* field = dynamic_cast<TextField*>(node))
        return field->getString();
    return {};
}

Size sizeOf(Node* node) {
    if (auto* label = dynamic_cast<Label*>(node))
        return label->getLaidOutSize();
    return node->getContentSize();
}

std::string nodeJson(const Entry& e) {
    Node* n = e.node;
    const Size size = sizeOf(n);
    // The first field has no comma and each later piece brings its own in front, so a new field
    // can go anywhere before the closing brace.
    std::string s = "{\"path\": " + jsonQuote(e.path);
    s += ", \"type\": " + jsonQuote(n->typeName());
    s += ", \"class\": " + jsonQuote(n->className());
    s += ", \"name\": " + jsonQuote(n->getName());
    s += ", \"tag\": " + std::to_string(n->getTag());
    s += ", \"picture\": " + jsonQuote(pictureOf(n));
    s += ", \"text\": " + jsonQuote(textOf(n));
    s += ", \"x\": " + jsonNumber(n->getPositionX());
    s += ", \"y\": " + jsonNumber(n->getPositionY());
    s += ", \"anchorX\": " + jsonNumber(n->getAnchorPoint().x);
    s += ", \"anchorY\": " + jsonNumber(n->getAnchorPoint().y);
    s += ", \"width\": " + jsonNumber(size.width);
    s += ", \"height\": " + jsonNumber(size.height);
    s += ", \"rotation\": " + jsonNumber(n->getRotation());
    s += ", \"scaleX\": " + jsonNumber(n->getScaleX());
    s += ", \"scaleY\": " + jsonNumber(n->getScaleY());
    s += ", \"opacity\": " + std::to_string(int(n->getOpacity()));
    s += std::string(", \"visible\": ") + (n->isVisible() ? "true" : "false");
    s += ", \"z\": " + std::to_string(n->getLocalZOrder());
    s += "}";
    return s;
}

// Names a scene by its first child, the one with the lowest local z. A scene without children
// answers with its own type name.
std::string layerClass(Scene* scene) {
    const auto& children = scene->getChildren();
    if (children.empty())
        return scene->typeName();
    const Node* layer = children.front();
    // Tests the first character: an empty class name falls back to the type name.
    return *layer->className() ? layer->className() : layer->typeName();
}

// The entries as the elements of a JSON array, and its closing bracket.
void appendNodes(const std::vector<Entry>& entries, std::string& out) {
    for (size_t i = 0; i < entries.size(); ++i) {
        out += i ? ",\n  " : "\n  ";
        out += nodeJson(entries[i]);
    }
    out += entries.empty() ? "]" : "\n]";
}

}  // namespace

std::string dumpSceneJson() {
    Director* director = Director::getInstance();
    std::string out = "{\"stack\": [";
    const auto& stack = director->getSceneStack();
    for (size_t i = 0; i < stack.size(); ++i) {
        if (i)
            out += ", ";
        out += jsonQuote(layerClass(stack[i]));
    }
    out += "], \"nodes\": [";
    std::vector<Entry> entries;
    if (Scene* scene = director->getRunningScene()) {
        collectInDrawingOrder(scene, "", false, entries);
        // Nodes raised to a global z-order draw after the whole tree, each with its subtree,
        // lowest first; the sort keeps tree order among equals.
        std::vector<Entry> raised;
        collectRaised(scene, "", raised);
        std::stable_sort(raised.begin(), raised.end(), [](const Entry& a, const Entry& b) {
            return a.node->getGlobalZOrder() < b.node->getGlobalZOrder();
        });
        for (const Entry& r : raised)
            collectInDrawingOrder(r.node, r.path, true, entries);
    }
    appendNodes(entries, out);
    // What is shown over every screen (a message box), only while there is something.
    if (director->hasOverlayNodes()) {
        entries.clear();
        collectInDrawingOrder(director->getOverlay(), "", false, entries);
        out += ", \"overlay\": [";
        appendNodes(entries, out);
    }
    out += "}\n";
    return out;
}

}  // namespace engine
