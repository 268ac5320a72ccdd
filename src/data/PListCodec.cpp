#include "data/PListCodec.h"

#include <plist/plist.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/platform/NumberText.h"
#include "engine/platform/Utf8.h"

namespace {

struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

// Converts the items of `array` into `out`; false when nesting goes too deep.
bool readItems(plist_t array, int depth, std::vector<PValue>& out) {
    if (depth > kMaxPListDepth)
        return false;
    const uint32_t count = plist_array_get_size(array);
    out.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        plist_t item = plist_array_get_item(array, i);
        switch (plist_get_node_type(item)) {
            case PLIST_STRING: {
                char* text = nullptr;
                plist_get_string_val(item, &text);
                out.emplace_back(std::string(text ? text : ""));
                std::free(text);
                break;
            }
            case PLIST_ARRAY: {
                PValue nested = PValue::array();
                if (!readItems(item, depth + 1, nested.items()))
                    return false;
                out.push_back(std::move(nested));
                break;
            }
            case PLIST_UINT: {
                // libplist keeps every integer as 64 bits; negative ones come back two's
                // complement, and those are far likelier in a foreign file than values >= 2^63.
                uint64_t value = 0;
                plist_get_uint_val(item, &value);
                char buffer[32];
                std::snprintf(buffer, sizeof buffer, "%" PRId64, static_cast<int64_t>(value));
                out.emplace_back(std::string(buffer));
                break;
            }
            case PLIST_REAL: {
                double value = 0;
                plist_get_real_val(item, &value);
                char buffer[64];
                const auto result = engine::toChars(buffer, buffer + sizeof buffer, value);
                out.emplace_back(std::string(buffer, result.ptr));
                break;
            }
            case PLIST_BOOLEAN: {
                uint8_t value = 0;
                plist_get_bool_val(item, &value);
                out.emplace_back(value ? "1" : "0");
                break;
            }
            default:
                // dict, data, date, uid, key: nothing a save file of ours holds. An empty
                // string keeps the positions of the elements after it.
                out.emplace_back("");
                break;
        }
    }
    return true;
}

// Length of the UTF-8 sequence at s[i] that XML can carry, or 0 when there is none.
std::size_t utf8Length(const std::string& s, std::size_t i) {
    uint32_t cp = 0;
    const std::size_t n = engine::utf8SequenceLength(s, i, &cp);
    // U+FFFE and U+FFFF are well-formed UTF-8 but not XML characters.
    return cp == 0xFFFE || cp == 0xFFFF ? 0 : n;
}

// `text` with every character XML 1.0 cannot carry replaced by U+FFFD.
std::string xmlSafe(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const std::size_t n = utf8Length(text, i);
        if (n == 0 || (c < 0x20 && c != '\t' && c != '\n' && c != '\r')) {
            out += "\xEF\xBF\xBD";
            i += n == 0 ? 1 : n;
        } else {
            out.append(text, i, n);
            i += n;
        }
    }
    return out;
}

plist_t toNode(const PValue& value) {
    if (!value.isArray())
        return plist_new_string(xmlSafe(value.asString()).c_str());
    plist_t array = plist_new_array();
    for (const PValue& item : value.items())
        plist_array_append_item(array, toNode(item));
    return array;
}

}  // namespace

PArray parsePListBytes(const std::string& bytes, bool* ok) {
    *ok = false;
    std::string_view text = bytes;
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);  // libplist does not skip a byte-order mark itself
    if (text.empty() || bytes.size() > kMaxPListBytes || text.find('\0') != std::string_view::npos)
        return {};
    plist_t raw = nullptr;
    plist_from_xml(text.data(), static_cast<uint32_t>(text.size()), &raw);
    const PlistPtr root(raw);
    if (!root || plist_get_node_type(root.get()) != PLIST_ARRAY)
        return {};
    PArray result;
    if (!readItems(root.get(), 1, result))
        return {};
    *ok = true;
    return result;
}

std::string writePListBytes(const PArray& array) {
    const PlistPtr root(plist_new_array());
    for (const PValue& item : array)
        plist_array_append_item(root.get(), toNode(item));
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &xml, &length);
    std::string out;
    out.reserve(length);
    // The writer's own formatting uses line feeds only, so a carriage return is always text.
    for (uint32_t i = 0; i < length; ++i) {
        if (xml[i] == '\r')
            out += "&#13;";
        else
            out += xml[i];
    }
    plist_to_xml_free(xml);
    return out;
}

namespace {

// Depth of the deepest array among `items`, which sit at `depth` (the root's items at 1).
bool withinDepth(const std::vector<PValue>& items, int depth) {
    if (depth > kMaxPListDepth)
        return false;
    for (const PValue& item : items)
        if (item.isArray() && !withinDepth(item.items(), depth + 1))
            return false;
    return true;
}

}  // namespace

bool encodeSaveBytes(const PArray& array, std::string& bytes) {
    bytes.clear();
    if (!withinDepth(array, 1)) {
        errno = EFBIG;
        return false;
    }
    bytes = writePListBytes(array);
    if (bytes.size() > kMaxPListBytes) {
        bytes.clear();
        errno = EFBIG;
        return false;
    }
    return true;
}

PValue PValue::array(std::vector<PValue> items) {
    PValue value;
    value.isArray_ = true;
    value.items_ = std::move(items);
    return value;
}

int PValue::asInt() const {
    return isArray_ ? 0 : str2int(text_);
}
