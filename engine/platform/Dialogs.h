#pragma once
// The platform message box and the yes/no prompt, recorded in the platform log as
// "messageBox". Neither stops the game: a box is shown and the call returns, and a prompt's
// answer comes later through its callback, once the player gives it. The window and the
// browser install the game's own box, drawn in its window; headless runs answer at once, from
// the script's choice.

#include <functional>
#include <memory>
#include <string>

namespace engine {

class DialogBackend {
public:
    virtual ~DialogBackend() = default;
    virtual void message(const std::string& text, const std::string& title) = 0;
    // Calls `answered` exactly once, with true for yes: at once, or when the player answers.
    virtual void ask(const std::string& text, const std::string& title,
                     std::function<void(bool)> answered) = 0;
    // Whether a box holds the player's input now.
    virtual bool isOpen() const { return false; }
};

// Shows nothing; every prompt is answered `yesAnswer` at once.
std::unique_ptr<DialogBackend> makeSilentDialogBackend(bool yesAnswer = false);

void setDialogBackend(std::unique_ptr<DialogBackend> backend);
void showMessageBox(const std::string& text, const std::string& title);
// The answer is recorded when it is given, with the title and "yes" or "no".
void askYesNo(const std::string& text, const std::string& title,
              std::function<void(bool yes)> answered);
// While a box is open, the keys and the typing go to it, not to the game's text field.
bool isMessageBoxOpen();

}  // namespace engine
