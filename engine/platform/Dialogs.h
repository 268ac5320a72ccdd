#pragma once
// The platform message box and the yes/no prompt. Recorded in the platform log as
// "messageBox"; the backend shows an SDL dialog in the window build and answers from a
// script headless.

#include <functional>
#include <memory>
#include <string>

namespace engine {

class DialogBackend {
public:
    virtual ~DialogBackend() = default;
    virtual void message(const std::string& text, const std::string& title) = 0;
    virtual bool askYesNo(const std::string& text, const std::string& title) = 0;
};

std::unique_ptr<DialogBackend> makeSdlDialogBackend();
// Shows nothing; askYesNo answers `yesAnswer`.
std::unique_ptr<DialogBackend> makeSilentDialogBackend(bool yesAnswer = false);

void setDialogBackend(std::unique_ptr<DialogBackend> backend);
void showMessageBox(const std::string& text, const std::string& title);
bool askYesNo(const std::string& text, const std::string& title);

}  // namespace engine
