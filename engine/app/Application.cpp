/*
 * Keeps one process-wide pointer to the application: construction registers the object, and
 * destruction clears the pointer only if it still names that object.
 */
#include "engine/app/Application.h"

namespace engine {

namespace {

Application*& liveApplication() {
    static Application* app = nullptr;
    return app;
}

}  // namespace

Application::Application() {
    liveApplication() = this;
}

Application::~Application() {
    if (liveApplication() == this)
        liveApplication() = nullptr;
}

Application* Application::getInstance() {
    return liveApplication();
}

}  // namespace engine
