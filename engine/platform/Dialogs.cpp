/*
 * Passes message boxes and yes/no questions to one replaceable backend and notes them in the
 * platform log. The silent backend serves until setDialogBackend installs another. The free
 * functions reach whichever is installed through current().
 */
#include "engine/platform/Dialogs.h"

#include <SDL.h>

#include <cstdio>

#include "engine/platform/PlatformLog.h"

namespace engine {

namespace {

class SdlDialogBackend final : public DialogBackend {
public:
    void message(const std::string& text, const std::string& title) override {
        // If SDL cannot show the box, the text goes to stderr so that it is not lost.
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(),
                                     nullptr) != 0)
            std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    }

    bool askYesNo(const std::string& text, const std::string& title) override {
        // The numbers 0 and 1 are the ids SDL writes to pressed: Escape gives 0, Return gives 1.
        const SDL_MessageBoxButtonData buttons[] = {
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
        };
        SDL_MessageBoxData data{};
        data.flags = SDL_MESSAGEBOX_INFORMATION;
        data.window = nullptr;
        data.title = title.c_str();
        data.message = text.c_str();
        data.numbuttons = SDL_arraysize(buttons);
        data.buttons = buttons;
        int pressed = 0;
        // A dialog that cannot be shown counts as "No": never act on an answer nobody gave.
        if (SDL_ShowMessageBox(&data, &pressed) != 0)
            return false;
        // SDL reports -1 when the dialog is closed without a button, so testing for 1 counts that
        // as "No" too.
        return pressed == 1;
    }
};

class SilentDialogBackend final : public DialogBackend {
public:
    explicit SilentDialogBackend(bool yes) : yes_(yes) {}
    void message(const std::string&, const std::string&) override {}
    bool askYesNo(const std::string&, const std::string&) override { return yes_; }

private:
    bool yes_;
};

// Built on the first call, so use during static initialization still finds a backend.
std::unique_ptr<DialogBackend>& current() {
    static std::unique_ptr<DialogBackend> backend = makeSilentDialogBackend();
    return backend;
}

}  // namespace

std::unique_ptr<DialogBackend> makeSdlDialogBackend() {
    return std::make_unique<SdlDialogBackend>();
}

std::unique_ptr<DialogBackend> makeSilentDialogBackend(bool yesAnswer) {
    return std::make_unique<SilentDialogBackend>(yesAnswer);
}

void setDialogBackend(std::unique_ptr<DialogBackend> backend) {
    // Null brings back the silent backend, which keeps current() non-null for the unchecked calls
    // below.
    current() = backend ? std::move(backend) : makeSilentDialogBackend();
}

void showMessageBox(const std::string& text, const std::string& title) {
    PlatformLog::record("messageBox", text, {title});
    current()->message(text, title);
}

bool askYesNo(const std::string& text, const std::string& title) {
    const bool yes = current()->askYesNo(text, title);
    // Recorded after the call, unlike showMessageBox, because the entry includes the answer.
    PlatformLog::record("messageBox", text, {title, yes ? "yes" : "no"});
    return yes;
}

}  // namespace engine
