// Focus in a real window with no window manager (Xvfb alone), where the focus may never come
// back by itself: a focus loss shows a running battle's pause panel at once, and a click in the
// window brings the game back, so the panel's resume button works again.

#include <cstdlib>

#include "window_harness.h"

namespace {

using namespace window_harness;

// Canvas points (origin bottom left) of the 960x640 window and the colours shown there.
struct Probe {
    int x, y;
    Rgb colour;
};
constexpr Probe kInnEdge = {508, 290, {117, 73, 37}};     // the inn's right frame, in place
constexpr Probe kStartGreen = {915, 110, {76, 147, 67}};  // START, once a soldier has joined
constexpr Probe kHeart = {33, 615, {229, 67, 92}};        // the battle's lives, after the pan
constexpr Probe kPauseStrip = {95, 392, {106, 60, 24}};   // the pause panel's brown strip
constexpr int kInnFaceX = 54, kInnFaceY = 374;
constexpr int kStartX = 850, kStartY = 110;
constexpr int kResumeX = 780, kResumeY = 182;

TEST_F(WindowTest, WithoutAWindowManagerAFocusLossShowsThePausePanelAndAClickComesBack) {
    const auto at = [&](int x, int y) {
        return "mousemove --window " + window_ + " " + std::to_string(x) + " " +
               std::to_string(640 - y);
    };
    const auto shows = [&](const Probe& p) {
        const std::vector<Rgb> px = screen(p.x, 640 - p.y, 1, 1);
        return !px.empty() && std::abs(px[0].r - p.colour.r) <= 18 &&
               std::abs(px[0].g - p.colour.g) <= 18 && std::abs(px[0].b - p.colour.b) <= 18;
    };
    const auto waitFor = [&](const Probe& p) { return waitUntil([&] { return shows(p); }); };

    ASSERT_NO_FATAL_FAILURE(startGame({"--window", "960x640", "--stage", "1_1"}));
    ASSERT_EQ(width_, 960);
    ASSERT_TRUE(waitFor(kInnEdge)) << "no inn";
    for (int slot = 0; slot < 3; ++slot)
        xdotool(at(kInnFaceX + 154 * slot, kInnFaceY) + " mousedown 1 " + at(600, 300) +
                " mouseup 1");
    ASSERT_TRUE(waitFor(kStartGreen)) << "nobody joined the squad";
    xdotool(at(kStartX, kStartY) + " click 1");
    ASSERT_TRUE(waitFor(kHeart)) << "the battle never began";

    // The focus goes to the game and then to the root window: the panel shows by itself.
    xdotool("windowfocus --sync " + window_);
    const std::string root = xdotool("search --maxdepth 0 --name ''");
    xdotool("windowfocus " + root.substr(0, root.find('\n')));
    ASSERT_TRUE(waitFor(kPauseStrip)) << "no pause panel after the focus loss";

    // No window manager gives the focus back. The first click brings the game back (and does
    // nothing else); a click on the resume button then closes the panel, which a game left in
    // the background could not do.
    EXPECT_TRUE(waitUntil([&] {
        xdotool(at(kResumeX, kResumeY) + " click 1");
        return waitUntil([&] { return !shows(kPauseStrip); }, 1s);
    })) << "the panel stayed: the game never came back";
}

}  // namespace
