#include "engine/backend/web/Browser.h"

#include <emscripten.h>

#include <vector>

// Everything the page shares with the game hangs off Module.vardelune.
// clang-format off
EM_JS(int, vd_page_text, (int which, const char* name, char* out, int capacity), {
    var text = null;
    if (which === 0) {
        text = location.origin;
    } else if (which === 2) {
        text = navigator.language || "";
    } else {
        // A name given without a value answers an empty text of length 0; only a name that is
        // absent answers -1. When a name is repeated, get() takes the first value.
        var params = new URLSearchParams(location.search);
        var key = UTF8ToString(name);
        text = params.has(key) ? params.get(key) : null;
    }
    if (text === null)
        return -1;
    var length = lengthBytesUTF8(text);
    if (length < capacity)
        stringToUTF8(text, out, capacity);
    return length;
});

// Answers 1 or 0 by comparing origins, that is scheme, host and port together, so the same host on
// another port counts as a different origin unless it is loopback or listed.
EM_JS(int, vd_page_allows, (const char* url, const char* metaName), {
    var target;
    try {
        // Without a base, URL throws on a relative path, so such a path is refused rather than
        // resolved against the page.
        target = new URL(UTF8ToString(url));
    } catch (e) {
        return 0;
    }
    if (target.protocol !== "http:" && target.protocol !== "https:")
        return 0;
    if (target.origin === location.origin)
        return 1;
    var host = target.hostname;
    var parts = host.split(".");
    var loopback4 = parts.length === 4 && parts[0] === "127" && parts.every(function (p) {
        // Each part must survive the trip to a number and back: "1" does, while "x" turns into
        // "NaN" and "01" into "1", so a host name that merely begins with 127 is no loopback
        // address.
        return p !== "" && String(Number(p)) === p;
    });
    if (host === "localhost" || host === "[::1]" || loopback4)
        return 1;
    var meta = document.querySelector("meta[name=\"" + UTF8ToString(metaName) + "\"]");
    var listed = meta ? meta.content.split(" ") : [];
    for (var i = 0; i < listed.length; i++) {
        // The try stands inside the loop so that one malformed entry is skipped and the entries
        // after it still count.
        try {
            // Two spaces in a row leave an empty entry, which is passed over. A path in an entry
            // has no effect, as only its origin is compared.
            if (listed[i] && new URL(listed[i]).origin === target.origin)
                return 1;
        } catch (e) {
            // not an address
        }
    }
    return 0;
});

// A second call returns at once; otherwise there would be two extra history entries and two
// listeners, and one press would count twice.
EM_JS(void, vd_trap_back, (), {
    var page = Module.vardelune = Module.vardelune || {};
    if (page.backTrapped)
        return;
    page.backTrapped = true;
    page.backPresses = 0;
    history.pushState({vardelune: true}, "");
    addEventListener("popstate", function () {
        // Once vd_leave_page has set this, a popstate must not put the extra entry back and hold
        // the player here.
        if (page.leaving)
            return;
        // The press has just used up the extra entry. It is counted for the game and the entry is
        // pushed again, so that the next press also stays on the page.
        page.backPresses++;
        history.pushState({vardelune: true}, "");
    });
});

// The first call builds the hidden box and its listeners, whatever `wanted` is; later calls only
// change the flag. Clearing the flag blurs the box, which lets the keyboard go, while setting it
// waits for a touch on the canvas to give the focus.
EM_JS(void, vd_set_text_wanted, (int wanted), {
    var page = Module.vardelune = Module.vardelune || {};
    var keyboard = page.keyboard;
    if (!keyboard) {
        // One character always stays in the box, so that Backspace has something to take.
        var keep = " ";
        var box = document.createElement("input");
        box.id = "vardelune-text";
        box.type = "text";
        box.autocomplete = "off";
        box.setAttribute("autocapitalize", "off");
        box.setAttribute("autocorrect", "off");
        box.spellcheck = false;
        box.setAttribute("aria-hidden", "true");
        // Transparent and tiny rather than display:none, because an element that is not rendered
        // cannot take the focus. A font of 16px keeps mobile Safari from zooming in on the box.
        box.style.cssText = "position:fixed;left:0;bottom:0;width:1px;height:1px;opacity:0;" +
                            "border:0;padding:0;font-size:16px;pointer-events:none";
        box.value = keep;
        document.body.appendChild(box);
        keyboard = page.keyboard = {box: box, keep: keep, text: "", deletions: 0,
                                    composing: false, wanted: false};
        // Turns the box's content into text or a deletion and refills it with the one space. " ab"
        // adds "ab" to the text; an empty box means that Backspace took the space and adds one
        // deletion.
        var take = function () {
            var value = box.value;
            if (value.indexOf(keep) === 0)
                keyboard.text += value.slice(keep.length);
            else
                keyboard.deletions += 1;
            box.value = keep;
        };
        // While a syllable is being composed the browser still fires input events. Taking the text
        // then would reset the box under the composition, so it waits for compositionend.
        box.addEventListener("compositionstart", function () { keyboard.composing = true; });
        box.addEventListener("compositionend", function () {
            keyboard.composing = false;
            take();
        });
        box.addEventListener("input", function () {
            if (!keyboard.composing)
                take();
        });
        // The flag is read when the touch ends, so this one listener serves every later change of
        // `wanted`. preventScroll keeps the page from jumping to the box.
        Module.canvas.addEventListener("touchend", function () {
            if (keyboard.wanted && document.activeElement !== box)
                box.focus({preventScroll: true});
        });
    }
    keyboard.wanted = !!wanted;
    if (!wanted && document.activeElement === keyboard.box)
        keyboard.box.blur();
});

// Answers the length of the collected text in bytes. `deletions` is a byte address, hence the
// shift by 2 to index 32-bit integers. Before the box exists nothing is written, so the caller
// must set its count to 0 first.
EM_JS(int, vd_soft_text, (char* out, int capacity, int* deletions), {
    var keyboard = Module.vardelune && Module.vardelune.keyboard;
    if (!keyboard)
        return 0;
    HEAP32[deletions >> 2] = keyboard.deletions;
    var length = lengthBytesUTF8(keyboard.text);
    if (length < capacity) {
        // Text and count are cleared only together with a successful copy; a call with too small a
        // buffer loses nothing and can be repeated.
        stringToUTF8(keyboard.text, out, capacity);
        keyboard.text = "";
        keyboard.deletions = 0;
    }
    return length;
});

EM_JS(int, vd_take_back_presses, (), {
    var page = Module.vardelune;
    if (!page || !page.backPresses)
        return 0;
    var n = page.backPresses;
    page.backPresses = 0;
    return n;
});

// With the trap set, one step back would only leave the extra entry, so two are needed to pass the
// page's own entry as well.
EM_JS(void, vd_leave_page, (), {
    var page = Module.vardelune = Module.vardelune || {};
    page.leaving = true;
    history.go(page.backTrapped ? -2 : -1);
});

EM_JS(void, vd_mark_first_frame, (), {
    var page = Module.vardelune = Module.vardelune || {};
    page.firstFrameMs = performance.now();
    if (Module.onFirstFrame)
        Module.onFirstFrame();
});

// The first call has no earlier frame to measure from, so intervalMs starts one entry behind
// frameMs. Both lists keep their last 3600 entries, a minute at 60 frames a second, while the two
// counts run on.
EM_JS(void, vd_publish_frame, (double workMs, int steps), {
    var page = Module.vardelune = Module.vardelune || {};
    if (!page.frameMs)
        page.frameMs = [];
    if (!page.intervalMs)
        page.intervalMs = [];
    var now = performance.now();
    if (page.lastFrameAt)
        page.intervalMs.push(now - page.lastFrameAt);
    page.lastFrameAt = now;
    page.frames = (page.frames || 0) + 1;
    page.steps = (page.steps || 0) + steps;
    page.frameMs.push(workMs);
    if (page.frameMs.length > 3600)
        page.frameMs.splice(0, page.frameMs.length - 3600);
    if (page.intervalMs.length > 3600)
        page.intervalMs.splice(0, page.intervalMs.length - 3600);
});

EM_JS(void, vd_publish_stack, (const char* stack), {
    var page = Module.vardelune = Module.vardelune || {};
    page.stack = UTF8ToString(stack);
});

EM_JS(void, vd_publish_volume, (int percent), {
    var page = Module.vardelune = Module.vardelune || {};
    page.volume = percent;
});

EM_JS(int, vd_dump_requested, (), {
    var page = Module.vardelune;
    return page && page.wantDump ? 1 : 0;
});

// Clearing wantDump here makes one request yield one dump.
EM_JS(void, vd_publish_dump, (const char* json), {
    var page = Module.vardelune = Module.vardelune || {};
    page.dump = UTF8ToString(json);
    page.wantDump = false;
});
// clang-format on

namespace engine::web {

namespace {

// Asks until the text fits. A value of 300 bytes does not fit the first 256, so the buffer becomes
// 301 and the second call copies it. The extra byte is for the closing zero, which is why a length
// equal to the size does not fit either.
std::optional<std::string> pageText(int which, const std::string& name) {
    std::vector<char> buffer(256);
    for (;;) {
        const int length = vd_page_text(which, name.c_str(), buffer.data(), int(buffer.size()));
        if (length < 0)
            return std::nullopt;
        if (size_t(length) < buffer.size())
            return std::string(buffer.data(), size_t(length));
        buffer.resize(size_t(length) + 1);
    }
}

}  // namespace

std::string pageOrigin() {
    return pageText(0, "").value_or("");
}

std::string browserLanguage() {
    return pageText(2, "").value_or("");
}

std::optional<std::string> queryParameter(const std::string& name) {
    return pageText(1, name);
}

bool pageAllows(const std::string& url, const std::string& metaName) {
    return vd_page_allows(url.c_str(), metaName.c_str()) != 0;
}

void trapBackButton() {
    vd_trap_back();
}

int takeBackPresses() {
    return vd_take_back_presses();
}

void setTextWanted(bool wanted) {
    vd_set_text_wanted(wanted ? 1 : 0);
}

// `deletions` is set only in the round that copied the text, so the count belongs to the text
// returned with it.
std::string takeSoftText(int& deletions) {
    std::vector<char> buffer(256);
    for (;;) {
        int taken = 0;
        const int length = vd_soft_text(buffer.data(), int(buffer.size()), &taken);
        if (size_t(length) < buffer.size()) {
            deletions = taken;
            return std::string(buffer.data(), size_t(length));
        }
        buffer.resize(size_t(length) + 1);
    }
}

void leavePage() {
    vd_leave_page();
}

void markFirstFrame() {
    vd_mark_first_frame();
}

void publishFrame(double workMs, int steps) {
    vd_publish_frame(workMs, steps);
}

void publishStack(const std::string& stack) {
    vd_publish_stack(stack.c_str());
}

void publishVolume(int percent) {
    vd_publish_volume(percent);
}

bool dumpRequested() {
    return vd_dump_requested() != 0;
}

void publishDump(const std::string& json) {
    vd_publish_dump(json.c_str());
}

}  // namespace engine::web
