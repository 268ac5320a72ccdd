#pragma once
// The one door to the app's shell: every call the game makes into the shell's `Natives` class
// goes through callShell(), which writes it to the platform log (kind "bridge", the Java
// method's name) and hands it to the installed shell. The phone build installs a shell that
// calls the static Java method; the desktop program installs the desktop shell; tests install
// the recording shell. Until one is installed, calls go to the silent shell.

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// One argument of a static Java method: an int, or a Java string where nullopt is null (the
// game passes every empty text as null).
using JavaArg = std::variant<int, std::optional<std::string>>;

JavaArg javaInt(int value);
// Empty text becomes null.
JavaArg javaText(const std::string& text);

struct ShellCall {
    std::string method;     // the static method of `Natives`, e.g. "hide_bannerView"
    std::string signature;  // its JNI signature, e.g. "()V"
    std::vector<JavaArg> args;
};

class Shell {
public:
    virtual ~Shell() = default;
    virtual void call(const ShellCall& call) = 0;
};

// Installs the shell every later call goes to; nullptr installs the silent shell.
void setShell(std::unique_ptr<Shell> shell);
// The installed shell (the silent shell until one is installed).
Shell& currentShell();
// Records the call in the platform log and forwards it to the installed shell.
void callShell(const ShellCall& call);

// Does nothing with a call, like a shell whose methods are missing, and keeps nothing: a
// process that never installs a shell (the balance and soak tools, a long headless session)
// plays for hours without its memory growing.
class SilentShell final : public Shell {
public:
    void call(const ShellCall&) override {}
};

// Keeps every call it receives and does nothing else, for tests that read the calls back.
class RecordingShell final : public Shell {
public:
    void call(const ShellCall& call) override { calls_.push_back(call); }
    const std::vector<ShellCall>& calls() const { return calls_; }
    void clear() { calls_.clear(); }

private:
    std::vector<ShellCall> calls_;
};

// The desktop program's shell: no adverts; the exit prompt is a yes/no box that ends the run
// when it is answered Yes (the game runs on meanwhile); analytics calls are appended as JSON lines
// to `analyticsLogPath`, or dropped when it is empty.
class DesktopShell final : public Shell {
public:
    explicit DesktopShell(std::string analyticsLogPath = "");
    void call(const ShellCall& call) override;

    // The JSON line written for one analytics call (without the line end).
    static std::string toJsonLine(const ShellCall& call);

private:
    std::string analyticsLogPath_;
    bool reportedWriteFailure_ = false;
};
