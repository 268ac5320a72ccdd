#pragma once
// Keeps a label's text inside a box: the label shrinks (never above its usual scale) until its
// text fits; where that would make it smaller than it can be read, it stays at the smallest
// scale and loses whole characters behind an ellipsis instead. Works on any label, outline or
// bitmap font, through the label's public operations only.

#include <string>

#include "engine/core/Types.h"

namespace engine {

class Label;

enum class TextCut {
    End,    // "Kim Hyunwo…": the start of a name stays readable
    Start,  // "…m Hyunwoo": the end stays in view, where a field's caret is
};

struct LabelFitOptions {
    float maxScale = 1.f;  // the scale the label has when its text fits unshrunk
    float minScale = 0.5f;
    TextCut cut = TextCut::End;
};

struct LabelFitResult {
    float scale = 1.f;
    bool cut = false;  // characters were left out
};

// Sets `text` on `label` and fits it into `box` (design units at the label's parent scale).
LabelFitResult setFittedString(Label* label, const std::string& text, Size box,
                               LabelFitOptions options = {});

// The text, as shown, of `text` cut to `keep` whole characters behind (or before) an ellipsis.
std::string cutWithEllipsis(const std::string& text, size_t keep, TextCut cut,
                            const std::string& ellipsis);

}  // namespace engine
