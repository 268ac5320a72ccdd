#pragma once
// The scene the application runs first; it stays at the bottom of the scene stack.

namespace engine {
class Scene;
}

engine::Scene* createFirstScene();
