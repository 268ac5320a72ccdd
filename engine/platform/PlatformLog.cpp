#include "engine/platform/PlatformLog.h"

#include "engine/core/Director.h"
#include "engine/platform/JsonText.h"

namespace engine {

namespace {

std::vector<PlatformCall>& storage() {
    static std::vector<PlatformCall> calls;
    return calls;
}

bool& recording() {
    static bool on = true;
    return on;
}

}  // namespace

void PlatformLog::record(std::string kind, std::string name, std::vector<std::string> args) {
    if (!recording())
        return;
    PlatformCall call;
    call.frame = Director::getInstance()->getFrameCount();
    call.kind = std::move(kind);
    call.name = std::move(name);
    call.args = std::move(args);
    storage().push_back(std::move(call));
}

const std::vector<PlatformCall>& PlatformLog::calls() {
    return storage();
}

void PlatformLog::clear() {
    storage().clear();
}

void PlatformLog::setRecording(bool on) {
    recording() = on;
}

bool PlatformLog::isRecording() {
    return recording();
}

std::vector<PlatformCall> PlatformLog::find(const std::string& kind, const std::string& name) {
    std::vector<PlatformCall> out;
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
