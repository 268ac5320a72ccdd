#pragma once
// The application object the platform drives: three hooks, called by the window shell, the
// headless runner or (on the phone) the Java shell.

namespace engine {

class Application {
public:
    virtual ~Application();
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    // The one live application object, or nullptr.
    static Application* getInstance();

protected:
    Application();
};

}  // namespace engine
