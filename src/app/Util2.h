#pragma once
// Layout globals and small helpers every screen uses.

#include <string>
#include <vector>

namespace engine {
class Node;
}

class Util2 {
public:
    // Multipliers applied to touch points before every hit test (1.0 on every device).
    static float scaleX_reverse;
    static float scaleY_reverse;

    // Sets the margins to 0 and records the drawing view's frame size in pixels.
    static void setDefinition();
    static int frameWidth();
    static int frameHeight();
    // The hook through which a screen would scale its root node; it has no effect.
    static void setScaleNode(engine::Node* node);

    // Splits on a literal delimiter; an empty delimiter gives the whole text as one token.
    static std::vector<std::string> split(const std::string& text, const std::string& delimiter,
                                          bool keepEmpty = true);
    // Replaces every occurrence of target, left to right without overlap. Answers the input
    // unchanged when target is empty.
    static std::string stringByReplacingOccurrencesOfString(const std::string& text,
                                                            const std::string& target,
                                                            const std::string& replacement);
    // Today's local date as month, day (two digits each) and the four-digit year: "03072016".
    static std::string getStringFromDate();

private:
    // The drawing view's frame size in pixels, as recorded by setDefinition().
    static int frameWidth_;
    static int frameHeight_;
};
