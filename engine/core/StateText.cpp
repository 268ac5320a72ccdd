#include "engine/core/StateText.h"

#include <memory>
#include <unordered_set>

namespace engine {

namespace {
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
}  // namespace

const std::string& StateText::intern(std::string_view text) {
    // Never destroyed: states of objects released during static destruction still point here.
    static auto* texts = new std::unordered_set<std::string, TextHash, std::equal_to<>>();
    auto it = texts->find(text);
    if (it == texts->end())
        it = texts->emplace(text).first;
    return *it;  // elements of an unordered set stay put
}

}  // namespace engine
