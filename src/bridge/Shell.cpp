#include "bridge/Shell.h"

#include <cstdio>
#include <fstream>

#include "engine/core/Director.h"
#include "engine/platform/Dialogs.h"
#include "engine/platform/JsonText.h"
#include "engine/platform/PlatformLog.h"

namespace {

// The static is built on first use, so a call made during another file's static initialisation
// still finds a shell.
std::unique_ptr<Shell>& installedShell() {
    static std::unique_ptr<Shell> shell = std::make_unique<SilentShell>();
    return shell;
}

// The log holds texts only: an int as its decimal text, null as the empty text (the game never
// passes an empty Java string, so the two cannot be confused).
std::string logText(const JavaArg& arg) {
    if (const int* value = std::get_if<int>(&arg))
        return std::to_string(*value);
    const auto& text = std::get<std::optional<std::string>>(arg);
    return text ? *text : std::string();
}

// DesktopShell writes only calls whose method matches one of these names exactly; a new analytics
// method must be added here to reach its file.
bool isAnalytics(const std::string& method) {
    return method == "setFlurryUserId" || method == "sendFlurryEvent" || method == "sendLog";
}

}  // namespace

JavaArg javaInt(int value) {
    return JavaArg(value);
}

JavaArg javaText(const std::string& text) {
    if (text.empty())
        return JavaArg(std::optional<std::string>());
    return JavaArg(std::optional<std::string>(text));
}

void setShell(std::unique_ptr<Shell> shell) {
    if (!shell)
        shell = std::make_unique<SilentShell>();
    // The assignment destroys the previous shell, so a reference obtained earlier from
    // currentShell() must not be used afterwards.
    installedShell() = std::move(shell);
}

Shell& currentShell() {
    return *installedShell();
}

void callShell(const ShellCall& call) {
    std::vector<std::string> args;
    args.reserve(call.args.size());
    for (const JavaArg& arg : call.args)
        args.push_back(logText(arg));
    engine::PlatformLog::record("bridge", call.method, std::move(args));
    currentShell().call(call);
}

DesktopShell::DesktopShell(std::string analyticsLogPath)
    : analyticsLogPath_(std::move(analyticsLogPath)) {}

void DesktopShell::call(const ShellCall& call) {
    if (call.method == "MsgPopupAppExit") {
        engine::askYesNo("Do you want to quit Vardelune?", "Vardelune", [](bool yes) {
            if (yes)
                engine::Director::getInstance()->end();
        });
        return;
    }
    if (!isAnalytics(call.method) || analyticsLogPath_.empty())
        return;  // adverts do not exist on the desktop
    std::ofstream out(analyticsLogPath_, std::ios::app | std::ios::binary);
    out << toJsonLine(call) << '\n';
    out.flush();
    if (!out && !reportedWriteFailure_) {
        reportedWriteFailure_ = true;
        std::fprintf(stderr, "vardelune: cannot write the analytics log %s\n",
                     analyticsLogPath_.c_str());
    }
}

// sendLog(1, 2, 3, 4, 5, 6) gives {"method":"sendLog","args":[1,2,3,4,5,6]}; an empty text appears
// as an unquoted null.
std::string DesktopShell::toJsonLine(const ShellCall& call) {
    std::string line = "{\"method\":" + engine::jsonQuote(call.method) + ",\"args\":[";
    for (size_t i = 0; i < call.args.size(); ++i) {
        if (i > 0)
            line += ',';
        const JavaArg& arg = call.args[i];
        if (const int* value = std::get_if<int>(&arg)) {
            line += std::to_string(*value);
        } else if (const auto& text = std::get<std::optional<std::string>>(arg)) {
            line += engine::jsonQuote(*text);
        } else {
            line += "null";
        }
    }
    line += "]}";
    return line;
}
