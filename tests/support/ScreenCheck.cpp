#include "support/ScreenCheck.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>

#include "app/Screen.h"
#include "engine/backend/headless/OffscreenView.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/driver/Driver.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/BMFont.h"
#include "engine/render/Label.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

namespace screencheck {

namespace {

using engine::AffineTransform;
using engine::Color4B;
using engine::Label;
using engine::Node;
using engine::Rect;
using engine::Sprite;
using engine::Vec2;

constexpr int kWidth = 960, kHeight = 640;
// Alpha from which a picture counts as solid under a text, and a glyph pixel as its core.
constexpr int kSolid = 200;
constexpr int kCore = 200;
// Parts of a text allowed to miss their picture or to be covered (anti-aliased rims).
constexpr double kOffPictureAllowed = 0.03;
constexpr double kShownNeeded = 0.75;
// The share of a text's pixels that must stand out: the rest may be rims and accents.
constexpr double kContrastQuantile = 0.2;
// A text smaller than this (canvas units) is not there to be read yet.
constexpr float kSmallestText = 8.f;
// A veil dims all of the canvas by at least this alpha; the grid (canvas units) it is read on.
constexpr int kVeilLeast = 64;
constexpr int kVeilGrid = 8;

int& pauseDepth() {
    static int depth = 0;
    return depth;
}

// One frame's pixels as RGBA bytes, origin top-left.
struct Frame {
    std::vector<uint8_t> rgba;
    Color4B at(int x, int y) const {
        const uint8_t* p = &rgba[(size_t(y) * kWidth + size_t(x)) * 4];
        return Color4B{p[0], p[1], p[2], p[3]};
    }
};

Frame capture(engine::OffscreenView& view) {
    Frame f;
    if (view.getFrameSize().width == kWidth && view.getFrameSize().height == kHeight)
        f.rgba = view.frameBytes();
    if (f.rgba.size() == size_t(kWidth) * kHeight * 4)
        return f;
    // A frame of another size: its pixels where they overlap, transparent black elsewhere.
    f.rgba.assign(size_t(kWidth) * kHeight * 4, 0);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const Color4B c = view.framePixel(x, y);
            uint8_t* p = &f.rgba[(size_t(y) * kWidth + size_t(x)) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    return f;
}

// A node as the director draws it: where, at what opacity, and its path from the scene.
struct Placed {
    Node* node;
    AffineTransform parentWorld;
    AffineTransform world;
    uint8_t parentOpacity;
    uint8_t opacity;  // as shown
    std::string path;
    // Worked out at the first sample of a sprite's picture and kept for the others: a check
    // samples thousands of points, and the node does not change while it runs.
    mutable const struct Picture* picture = nullptr;
    mutable std::optional<AffineTransform> canvasToLocal = std::nullopt;
};

std::string childPath(const std::string& parent, size_t index) {
    return parent.empty() ? std::to_string(index) : parent + "/" + std::to_string(index);
}

// The director's drawing order: children below zero, the node, the other children; nodes with
// a global z-order are left for the topmost pass.
void visitOrder(Node* n, const AffineTransform& parentWorld, uint8_t parentOpacity,
                const std::string& path, bool topmostRoot, std::vector<Placed>& out) {
    if (!n->isVisible() || (n->getGlobalZOrder() != 0.f && !topmostRoot))
        return;
    const AffineTransform world = parentWorld.concat(n->getNodeToParentTransform());
    const auto shown = uint8_t(unsigned(n->getOpacity()) * parentOpacity / 255u);
    const uint8_t forChildren = n->isCascadeOpacityEnabled() ? shown : uint8_t(255);
    const std::vector<Node*>& children = n->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        visitOrder(children[i], world, forChildren, childPath(path, i), false, out);
    out.push_back({n, parentWorld, world, parentOpacity, shown, path});
    for (; i < children.size(); ++i)
        visitOrder(children[i], world, forChildren, childPath(path, i), false, out);
}

struct TopmostRoot {
    Node* node;
    AffineTransform parentWorld;
    uint8_t parentOpacity;
    std::string path;
};

void collectTopmost(Node* n, const AffineTransform& parentWorld, uint8_t parentOpacity,
                    const std::string& path, std::vector<TopmostRoot>& out) {
    if (!n->isVisible())
        return;
    if (n->getGlobalZOrder() != 0.f)
        out.push_back({n, parentWorld, parentOpacity, path});
    const AffineTransform world = parentWorld.concat(n->getNodeToParentTransform());
    const auto shown = uint8_t(unsigned(n->getOpacity()) * parentOpacity / 255u);
    const uint8_t forChildren = n->isCascadeOpacityEnabled() ? shown : uint8_t(255);
    for (size_t i = 0; i < n->getChildren().size(); ++i)
        collectTopmost(n->getChildren()[i], world, forChildren, childPath(path, i), out);
}

std::vector<Placed> drawingOrder(engine::Scene* scene) {
    std::vector<Placed> out;
    visitOrder(scene, AffineTransform::identity(), 255, "", false, out);
    std::vector<TopmostRoot> topmost;
    collectTopmost(scene, AffineTransform::identity(), 255, "", topmost);
    std::stable_sort(topmost.begin(), topmost.end(), [](const auto& l, const auto& r) {
        return l.node->getGlobalZOrder() < r.node->getGlobalZOrder();
    });
    for (const TopmostRoot& t : topmost)
        visitOrder(t.node, t.parentWorld, t.parentOpacity, t.path, true, out);
    return out;
}

std::string nodeName(const Placed& p) {
    Node* n = p.node;
    std::string s = *n->className() ? n->className() : n->typeName();
    if (auto* l = dynamic_cast<Label*>(n))
        s += " \"" + l->getString() + "\"";
    else if (auto* sprite = dynamic_cast<Sprite*>(n); sprite && sprite->getTexture())
        s += " \"" + sprite->getPictureName() + "\"";
    if (!n->getName().empty())
        s += " named \"" + n->getName() + "\"";
    return s + " at " + (p.path.empty() ? std::string("the scene") : p.path);
}

// The axis-aligned box of a node's content on the canvas.
Rect canvasBox(const Placed& p) {
    const engine::Size s = p.node->getContentSize();
    const Vec2 corners[4] = {p.world.apply({0, 0}), p.world.apply({s.width, 0}),
                             p.world.apply({0, s.height}), p.world.apply({s.width, s.height})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vec2& c : corners) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

double linear(uint8_t c) {
    const double v = c / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double luminance(Color4B c) {
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

int difference(Color4B a, Color4B b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// A label pixel drawn (alone, premultiplied over transparent) over `beneath`.
Color4B over(Color4B label, Color4B beneath) {
    auto mixChannel = [&](uint8_t l, uint8_t b) {
        return uint8_t(std::clamp(int(l) + int(b) * (255 - label.a) / 255, 0, 255));
    };
    return {mixChannel(label.r, beneath.r), mixChannel(label.g, beneath.g),
            mixChannel(label.b, beneath.b), 255};
}

// Pictures read back from their files, for the alpha under a text.
struct Picture {
    SDL_Surface* surface = nullptr;
    ~Picture() {
        if (surface)
            SDL_FreeSurface(surface);
    }
    int alpha(int x, int y) const {
        if (!surface || x < 0 || y < 0 || x >= surface->w || y >= surface->h)
            return 0;
        // RGBA32 (converted so when read): the alpha is the fourth byte on every machine.
        const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
        return row[x * 4 + 3];
    }
};

const Picture& picture(const std::string& file) {
    static std::map<std::string, std::unique_ptr<Picture>> cache;
    const std::string path = engine::FileUtils::getInstance()->fullPathForFilename(file);
    auto& slot = cache[path];
    if (!slot) {
        slot = std::make_unique<Picture>();
        if (SDL_Surface* loaded = path.empty() ? nullptr : IMG_Load(path.c_str())) {
            slot->surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
        }
    }
    return *slot;
}

// The alpha of a sprite's picture under a canvas point.
int spriteAlpha(const Placed& p, Vec2 canvasPoint) {
    auto* sprite = static_cast<Sprite*>(p.node);
    engine::Texture2D* texture = sprite->getTexture();
    if (!texture)
        return 0;
    if (!p.canvasToLocal)
        p.canvasToLocal = p.world.inverse();
    Vec2 local = p.canvasToLocal->apply(canvasPoint);
    const engine::Size size = sprite->getContentSize();
    if (local.x < 0 || local.y < 0 || local.x >= size.width || local.y >= size.height)
        return 0;
    if (sprite->isFlippedX())
        local.x = size.width - local.x;
    if (sprite->isFlippedY())
        local.y = size.height - local.y;
    const Rect& r = sprite->getTextureRect();
    const int tx = int(r.origin.x + local.x * r.size.width / size.width);
    const int ty = int(r.origin.y + (size.height - local.y) * r.size.height / size.height);
    if (!p.picture)
        p.picture = &picture(texture->getFileName());
    return p.picture->alpha(tx, ty) * p.opacity / 255;
}

TTF_Font* outlineFont(const std::string& file) {
    // Never closed: a few per run, kept for the whole run like the labels' own.
    static auto* fonts = new std::map<std::string, TTF_Font*>();
    const std::string path = engine::FileUtils::getInstance()->fullPathForFilename(file);
    auto it = fonts->find(path);
    if (it != fonts->end())
        return it->second;
    if (TTF_WasInit() == 0)
        TTF_Init();
    TTF_Font* font = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), 16);
    (*fonts)[path] = font;
    return font;
}

bool isBlank(uint32_t cp) {
    return cp == ' ' || cp == '\n' || cp == '\t' || cp == '\r' || cp == 0x3000 || cp == 0xA0;
}

class Checker {
public:
    Checker(engine::Driver& driver) : driver_(driver) {
        const auto stack = driver.stackClasses();
        screen_ = stack.empty() ? std::string("(no screen)") : stack.back();
    }

    std::vector<Fault> run() {
        engine::Scene* scene = driver_.runningScene();
        if (!scene)
            return faults_;
        order_ = drawingOrder(scene);
        beneathVeil_ = topmostVeilEnd();
        checkPictures();
        checkTouchTargets(scene);
        checkTexts();
        if (driver_.view().isValid() && driver_.view().getFrameSize() == engine::Size(960, 640))
            checkLabelPixels();
        return faults_;
    }

private:
    // An open box that dims the screen behind it (a picture over the entire canvas, nowhere
    // clear, see-through over most of it) leaves what is drawn before it as a screen beneath,
    // there to be seen dimmed, not read. The index just past the topmost veil, or 0.
    size_t topmostVeilEnd() const {
        for (size_t i = order_.size(); i-- > 0;)
            if (isVeil(order_[i]))
                return i + 1;
        return 0;
    }

    static bool isVeil(const Placed& p) {
        auto* sprite = dynamic_cast<Sprite*>(p.node);
        if (!sprite || !sprite->getTexture() || p.opacity == 0)
            return false;
        const Rect box = canvasBox(p);
        if (box.minX() > 0.5f || box.minY() > 0.5f || box.maxX() < kWidth - 0.5f ||
            box.maxY() < kHeight - 0.5f)
            return false;
        size_t samples = 0, seeThrough = 0;
        for (int y = kVeilGrid / 2; y < kHeight; y += kVeilGrid)
            for (int x = kVeilGrid / 2; x < kWidth; x += kVeilGrid) {
                const int a = spriteAlpha(p, {float(x), float(y)});
                if (a < kVeilLeast)
                    return false;
                ++samples;
                seeThrough += a < kSolid;
            }
        return 2 * seeThrough >= samples;
    }

    void fault(const Placed& p, const std::string& what) {
        faults_.push_back({screen_, nodeName(p), what});
    }

    void checkPictures() {
        for (const Placed& p : order_)
            if (auto* s = dynamic_cast<Sprite*>(p.node))
                if (s->getTexture() && s->getTexture()->isPlaceholder())
                    fault(p, "shows the placeholder of a missing picture");
    }

    void checkTouchTargets(engine::Scene* scene) {
        std::vector<TouchTarget> targets;
        for (Node* child : scene->getChildren())
            if (auto* screen = dynamic_cast<TouchTargets*>(child)) {
                const auto more = screen->touchTargets();
                targets.insert(targets.end(), more.begin(), more.end());
            }
        auto placedOf = [&](const Node* n) {
            for (const Placed& p : order_)
                if (p.node == n)
                    return p;
            return Placed{const_cast<Node*>(n), {}, {}, 255, 255, "(not drawn)"};
        };
        for (size_t i = 0; i < targets.size(); ++i)
            for (size_t j = i + 1; j < targets.size(); ++j) {
                const Rect& a = targets[i].area;
                const Rect& b = targets[j].area;
                const float w = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
                const float h = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
                if (w > 0.5f && h > 0.5f) {
                    char size[64];
                    std::snprintf(size, sizeof size, "%.0f x %.0f", double(w), double(h));
                    fault(placedOf(targets[i].node), "its touch area overlaps the one of " +
                                                         nodeName(placedOf(targets[j].node)) +
                                                         " by " + size);
                }
            }
    }

    void checkTexts() {
        for (const Placed& p : order_) {
            auto* label = dynamic_cast<Label*>(p.node);
            if (!label || p.opacity == 0)
                continue;
            const std::vector<uint32_t> cps = engine::decodeUtf8(label->getString());
            const size_t letters = size_t(
                std::count_if(cps.begin(), cps.end(), [](uint32_t c) { return !isBlank(c); }));
            if (label->isBitmapFont()) {
                if (label->getGlyphCount() < letters)
                    fault(p, std::to_string(letters - label->getGlyphCount()) + " of its " +
                                 std::to_string(letters) + " characters have no glyph in " +
                                 label->getFontFile());
                continue;
            }
            TTF_Font* font = outlineFont(label->getFontFile());
            if (!font) {
                fault(p, "its font " + label->getFontFile() + " cannot be opened");
                continue;
            }
            for (uint32_t cp : cps)
                if (!isBlank(cp) && !TTF_GlyphIsProvided32(font, cp)) {
                    char code[16];
                    std::snprintf(code, sizeof code, "U+%04X", unsigned(cp));
                    fault(p,
                          std::string("has no glyph for ") + code + " in " + label->getFontFile());
                    break;
                }
        }
    }

    // Draws the frame three ways: as shown, without the screen's labels, and the labels
    // alone; each label is then measured against what is beneath it.
    void checkLabelPixels() {
        std::vector<size_t> labels;
        for (size_t i = 0; i < order_.size(); ++i)
            if (auto* l = dynamic_cast<Label*>(order_[i].node))
                if (order_[i].opacity > 0 && l->getGlobalZOrder() == 0.f && !l->getString().empty())
                    labels.push_back(i);
        if (labels.empty())
            return;
        engine::OffscreenView& view = driver_.view();
        driver_.drawFrame();
        const Frame shown = capture(view);
        for (size_t i : labels)
            order_[i].node->setVisible(false);
        driver_.drawFrame();
        const Frame bare = capture(view);
        for (size_t i : labels)
            order_[i].node->setVisible(true);
        engine::Renderer& renderer = view.renderer();
        renderer.clear({0, 0, 0, 0});
        for (size_t i : labels)
            order_[i].node->visit(renderer, order_[i].parentWorld, order_[i].parentOpacity);
        const Frame ink = capture(view);
        for (size_t i : labels)
            measure(i, shown, bare, ink);
    }

    void measure(size_t index, const Frame& shown, const Frame& bare, const Frame& ink) {
        const Placed& p = order_[index];
        const Rect box = canvasBox(p);
        // Frame pixels the label's box covers (row 0 is the canvas top).
        const int x0 = std::max(0, int(std::floor(box.minX())));
        const int x1 = std::min(kWidth - 1, int(std::ceil(box.maxX())));
        const int y0 = std::max(0, int(std::floor(kHeight - box.maxY())));
        const int y1 = std::min(kHeight - 1, int(std::ceil(kHeight - box.minY())));
        if (x0 > x1 || y0 > y1)
            return;  // entirely off the canvas: not shown (a world scrolled away)
        if (box.size.height < kSmallestText || box.size.width < kSmallestText)
            return;  // growing in from nothing (the first frames of an animation)
        struct Pixel {
            int x, y;
        };
        std::vector<Pixel> all, core;
        int inkX0 = kWidth, inkX1 = -1, inkY0 = kHeight, inkY1 = -1;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const uint8_t a = ink.at(x, y).a;
                if (a == 0)
                    continue;
                all.push_back({x, y});
                if (a >= kCore)
                    core.push_back({x, y});
                inkX0 = std::min(inkX0, x), inkX1 = std::max(inkX1, x);
                inkY0 = std::min(inkY0, y), inkY1 = std::max(inkY1, y);
            }
        if (all.empty())
            return;  // nothing drawn
        if (core.size() < 4)
            core = all;

        // Inside the canvas.
        const bool boxOut =
            box.minX() < 0 || box.maxX() > kWidth || box.minY() < 0 || box.maxY() > kHeight;
        if (boxOut && (inkX0 == 0 || inkY0 == 0 || inkX1 == kWidth - 1 || inkY1 == kHeight - 1))
            fault(p, "runs off the canvas");
        if (index < beneathVeil_)
            return;  // dimmed behind an open box

        // Shown, and standing out from what is beneath it.
        std::vector<TextPixel> text;  // the text's colour over what is beneath
        size_t visible = 0;
        for (const Pixel& px : core) {
            const Color4B beneath = bare.at(px.x, px.y);
            const Color4B expected = over(ink.at(px.x, px.y), beneath);
            if (difference(shown.at(px.x, px.y), expected) > 28)
                continue;
            ++visible;
            text.push_back({px.x, px.y, luminance(expected), contrast(expected, beneath)});
        }
        if (double(visible) < kShownNeeded * double(core.size())) {
            fault(p, "is hidden under something drawn above it (" +
                         std::to_string(100 * visible / core.size()) + "% of its text shows)");
            return;
        }
        checkContrast(p, text);

        // Inside the picture it stands on: the picture it is a child of, else the topmost
        // picture solid under the middle of its text. Pictures drawn on that one, before the
        // text, count as part of it (a box on a panel).
        const Vec2 middle{float(inkX0 + inkX1) / 2.f + 0.5f,
                          float(kHeight) - float(inkY0 + inkY1) / 2.f - 0.5f};
        size_t home = index;
        for (Node* up = p.node->getParent(); up && home == index; up = up->getParent())
            if (auto* s = dynamic_cast<Sprite*>(up); s && s->getTexture())
                for (size_t i = 0; i < index; ++i)
                    if (order_[i].node == up)
                        home = i;
        for (size_t i = index; home == index && i-- > 0;)
            if (dynamic_cast<Sprite*>(order_[i].node) && spriteAlpha(order_[i], middle) >= kSolid)
                home = i;
        if (home == index)
            return;
        std::vector<size_t> ground;
        for (size_t i = home; i < index; ++i)
            if (dynamic_cast<Sprite*>(order_[i].node))
                ground.push_back(i);
        size_t off = 0;
        for (const Pixel& px : core) {
            const Vec2 at{float(px.x) + 0.5f, float(kHeight - px.y) - 0.5f};
            off += std::none_of(ground.begin(), ground.end(),
                                [&](size_t i) { return spriteAlpha(order_[i], at) >= kSolid; });
        }
        if (double(off) > kOffPictureAllowed * double(core.size()))
            fault(p, "runs out of the picture it stands on (" + nodeName(order_[home]) + "): " +
                         std::to_string(100 * off / core.size()) + "% of its text is off it");
    }

    struct TextPixel {
        int x, y;
        double luminance;
        double contrast;  // against what is beneath
    };

    // A text with an outline (its light and dark parts at 3:1 or more, each a real part of
    // it) reads on anything: where one part melts into what is beneath, the other stands out.
    // A text of one colour must stand out itself: most of its pixels at 3:1 or more.
    void checkContrast(const Placed& p, const std::vector<TextPixel>& text) {
        if (text.empty())
            return;
        std::vector<double> lum;
        for (const TextPixel& t : text)
            lum.push_back(t.luminance);
        std::sort(lum.begin(), lum.end());
        auto at = [&](double q) { return lum[std::min(lum.size() - 1, size_t(q * lum.size()))]; };
        const double dark = at(0.1), light = at(0.9);
        const double split = (dark + light) / 2;
        const auto darkCount =
            size_t(std::lower_bound(lum.begin(), lum.end(), split) - lum.begin());
        const double share =
            double(std::min(darkCount, lum.size() - darkCount)) / double(lum.size());
        if (share >= 0.15 && (light + 0.05) / (dark + 0.05) >= kMinContrast)
            return;
        std::vector<double> ratios;
        for (const TextPixel& t : text)
            ratios.push_back(t.contrast);
        std::sort(ratios.begin(), ratios.end());
        const double reached = ratios[size_t(kContrastQuantile * double(ratios.size()))];
        if (reached < kMinContrast) {
            char what[96];
            std::snprintf(what, sizeof what,
                          "reads at %.1f:1 against what is beneath it (needs %.0f:1)", reached,
                          kMinContrast);
            fault(p, what);
        }
    }

    engine::Driver& driver_;
    std::string screen_;
    std::vector<Placed> order_;
    size_t beneathVeil_ = 0;  // labels drawn before this index are behind a veil
    std::vector<Fault> faults_;
};

}  // namespace

std::string describe(const Fault& fault) {
    return "screen check: " + fault.screen + ": " + fault.node + ": " + fault.what;
}

double contrast(Color4B a, Color4B b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::vector<Fault> check(engine::Driver& driver) {
    return Checker(driver).run();
}

Pause::Pause() {
    ++pauseDepth();
}

Pause::~Pause() {
    --pauseDepth();
}

bool paused() {
    return pauseDepth() > 0;
}

}  // namespace screencheck
