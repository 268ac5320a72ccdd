/*
 * Keeps the process's platform calls in one function-local list: record and note append to it,
 * while calls, find and toJsonLines read it in call order. Clearing moves entries into a second
 * list, and nextCall takes them back from there, so their string buffers serve again. While
 * recording is off, both ways of appending return before touching either list, and entries already
 * logged stay.
 */
#include "engine/platform/PlatformLog.h"

#include "engine/core/Director.h"
#include "engine/platform/JsonText.h"

namespace engine {

namespace {

std::vector<PlatformCall>& storage() {
    static std::vector<PlatformCall> calls;
    return calls;
}

// Calls cleared from the log, kept with their strings' storage for the next records.
std::vector<PlatformCall>& spares() {
    static std::vector<PlatformCall> calls;
    return calls;
}
// Bounds the storage held back by clear; entries past this count are destroyed instead.
constexpr size_t kMaxSpares = 4096;

// A reused entry still carries its old values, so the caller has to assign all four fields. The
// reference holds only until the next append, which may move the list.
PlatformCall& nextCall() {
    std::vector<PlatformCall>& calls = storage();
    std::vector<PlatformCall>& spare = spares();
    if (spare.empty()) {
        calls.emplace_back();
    } else {
        calls.push_back(std::move(spare.back()));
        spare.pop_back();
    }
    return calls.back();
}

bool& recording() {
    static bool on = true;
    return on;
}

}  // namespace

void PlatformLog::record(std::string kind, std::string name, std::vector<std::string> args) {
    if (!recording())
        return;
    PlatformCall& call = nextCall();
    call.frame = Director::getInstance()->getFrameCount();
    call.kind = std::move(kind);
    call.name = std::move(name);
    call.args = std::move(args);
}

void PlatformLog::note(std::string_view kind, std::string_view name,
                       std::initializer_list<std::string_view> args) {
    if (!recording())
        return;
    PlatformCall& call = nextCall();
    call.frame = Director::getInstance()->getFrameCount();
    call.kind.assign(kind);
    call.name.assign(name);
    // Shrinking or growing keeps the strings that remain, so assigning into them reuses their
    // buffers.
    call.args.resize(args.size());
    size_t i = 0;
    for (std::string_view arg : args)
        call.args[i++].assign(arg);
}

const std::vector<PlatformCall>& PlatformLog::calls() {
    return storage();
}

void PlatformLog::clear() {
    std::vector<PlatformCall>& calls = storage();
    std::vector<PlatformCall>& spare = spares();
    for (PlatformCall& call : calls) {
        if (spare.size() >= kMaxSpares)
            break;
        spare.push_back(std::move(call));
    }
    // Destroys the moved-from shells and whatever exceeded the cap.
    calls.clear();
}

void PlatformLog::setRecording(bool on) {
    recording() = on;
}

bool PlatformLog::isRecording() {
    return recording();
}

std::vector<PlatformCall> PlatformLog::find(const std::string& kind, const std::string& name) {
    std::vector<PlatformCall> out;
    // An empty name matches every name of that kind.
    for (const PlatformCall& c : storage())
        if (c.kind == kind && (name.empty() || c.name == name))
            out.push_back(c);
    return out;
}

std::string PlatformLog::toJsonLines() {
    std::string out;
    for (const PlatformCall& c : storage()) {
        out += "{\"frame\": " + std::to_string(c.frame) + ", \"kind\": " + jsonQuote(c.kind) +
               ", \"name\": " + jsonQuote(c.name) + ", \"args\": [";
        for (size_t i = 0; i < c.args.size(); ++i) {
            if (i)
                out += ", ";
            out += jsonQuote(c.args[i]);
        }
        out += "]}\n";
    }
    return out;
}

}  // namespace engine
