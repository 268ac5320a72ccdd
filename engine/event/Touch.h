#pragma once
// One touch (or the mouse acting as one). Points arrive in view coordinates (origin top-left,
// design units); getLocation() answers canvas coordinates (origin bottom-left).

#include "engine/core/Types.h"

namespace engine {

class Touch {
public:
    Touch(int id, Vec2 viewPoint)
        : id_(id), view_(viewPoint), start_(viewPoint), prev_(viewPoint) {}
    int getId() const { return id_; }
    Vec2 getLocationInView() const { return view_; }
    Vec2 getLocation() const;  // canvas coordinates
    Vec2 getPreviousLocation() const;
    Vec2 getStartLocation() const;
    void moveTo(Vec2 viewPoint) {
        prev_ = view_;
        view_ = viewPoint;
    }

private:
    int id_;
    Vec2 view_, start_, prev_;
};

class Event {
public:
    enum class Type { Touch, Keyboard };
    explicit Event(Type t) : type_(t) {}
    Type getType() const { return type_; }
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

private:
    Type type_;
    bool stopped_ = false;
};

// Key codes the game sees. BACK is code 6: Escape on the desktop and the phone's back key. The
// arrow keys also stand for the mouse wheel (up or left: the previous page; down or right: the
// next), and P for pause; a phone sends none of these.
enum class KeyCode : int {
    NONE = 0,
    BACK = 6,
    LEFT_ARROW = 26,
    RIGHT_ARROW = 27,
    UP_ARROW = 28,
    DOWN_ARROW = 29,
    ENTER = 35,
    F11 = 57,
    SPACE = 59,
    P = 139,
    OTHER = 1000
};

}  // namespace engine
