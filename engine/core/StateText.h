#pragma once
// A state named by a short text ("live", "hit", "attack"): the text is what code and the scene
// dump see, but each distinct text is kept once for the whole run, so a state holds a pointer
// to it; two states compare by that pointer, and a state and a literal compare by the length
// the compiler knows and a few bytes.

#include <cstring>
#include <string>
#include <string_view>

namespace engine {

class StateText {
public:
    StateText(const char* text) : text_(&intern(text)) {}
    StateText(const std::string& text) : text_(&intern(text)) {}
    StateText& operator=(const char* text) {
        text_ = &intern(text);
        return *this;
    }
    StateText& operator=(const std::string& text) {
        text_ = &intern(text);
        return *this;
    }

    operator const std::string&() const { return *text_; }
    const std::string& str() const { return *text_; }
    const char* c_str() const { return text_->c_str(); }

    bool operator==(const StateText& other) const { return text_ == other.text_; }
    // Inline, so a literal's length is known when compiling and the bytes compare in place.
    bool operator==(const char* text) const {
        const size_t n = std::char_traits<char>::length(text);
        return text_->size() == n && std::memcmp(text_->data(), text, n) == 0;
    }
    bool operator==(const std::string& text) const { return *text_ == text; }

    // The run's one copy of a text.
    static const std::string& intern(std::string_view text);

private:
    const std::string* text_;
};

}  // namespace engine
