#pragma once
// UTF-8 decoding shared by the text field and the JSON writer.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine {

// Length in bytes of the well-formed UTF-8 sequence that starts at s[i] (overlong forms,
// surrogates and values above U+10FFFF are not well formed), or 0 when there is none. The code
// point goes to *codePoint when given.
size_t utf8SequenceLength(std::string_view s, size_t i, uint32_t* codePoint = nullptr);

}  // namespace engine
