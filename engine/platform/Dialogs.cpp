#include "engine/platform/Dialogs.h"

#include "engine/platform/PlatformLog.h"

namespace engine {

namespace {

class SilentDialogBackend final : public DialogBackend {
public:
    explicit SilentDialogBackend(bool yes) : yes_(yes) {}
    void message(const std::string&, const std::string&) override {}
    void ask(const std::string&, const std::string&, std::function<void(bool)> answered) override {
        answered(yes_);
    }

private:
    bool yes_;
};

// Built on the first call, so use during static initialization still finds a backend.
std::unique_ptr<DialogBackend>& current() {
    static std::unique_ptr<DialogBackend> backend = makeSilentDialogBackend();
    return backend;
}

}  // namespace

std::unique_ptr<DialogBackend> makeSilentDialogBackend(bool yesAnswer) {
    return std::make_unique<SilentDialogBackend>(yesAnswer);
}

void setDialogBackend(std::unique_ptr<DialogBackend> backend) {
    // The old backend goes after the new one is in place: closing its boxes may ask for it.
    std::unique_ptr<DialogBackend> old = std::move(current());
    current() = backend ? std::move(backend) : makeSilentDialogBackend();
    old.reset();
}

void showMessageBox(const std::string& text, const std::string& title) {
    PlatformLog::record("messageBox", text, {title});
    current()->message(text, title);
}

void askYesNo(const std::string& text, const std::string& title,
              std::function<void(bool yes)> answered) {
    current()->ask(text, title, [text, title, answered = std::move(answered)](bool yes) {
        PlatformLog::record("messageBox", text, {title, yes ? "yes" : "no"});
        if (answered)
            answered(yes);
    });
}

bool isMessageBoxOpen() {
    return current()->isOpen();
}

}  // namespace engine
