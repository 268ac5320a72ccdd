#pragma once
// The ranking screen of a challenge mode. It sends one request to the mode's ranking script
// (a look at the board, or a score to submit), shows a loading animation until the answer is
// in, then the board of rows, which the player scrolls with a finger; after a submission it
// also shows the player's own result in a box. Try starts a challenge battle of the mode,
// main goes back to the mode select. Back and try work in every state.
//
// The request belongs to the screen: it is cancelled when the screen leaves, so its answer
// never reaches a screen that is gone.

#include <string>
#include <vector>

#include "app/Screen.h"
#include "data/SaveNotice.h"
#include "engine/platform/HttpClient.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

class FaceSprite;
class Rank_Board;

class ChallengeRangk final : public engine::Layer, public TouchTargets {
public:
    static constexpr int kMaxFaces = 5;
    // The board's opening in "challenge_frontbg_ad-hd.png": a row's texts show only inside it.
    static constexpr float kOpeningBottom = 130.f;
    static constexpr float kOpeningTop = 500.f;

    // A new scene whose only child is a ChallengeRangk layer named "ChallengeRangk"; the
    // screen is built and its request sent by initWithData.
    static engine::Scene* scene();
    bool init() override;
    void onExit() override;
    const char* className() const override { return "ChallengeRangk"; }

    // Builds the screen for challenge mode `mode` (1..4) and sends the request: `text` is
    // "view" for a look at the board, or the challenge panel's submission text.
    void initWithData(const std::string& text, int mode);
    // The answer, on the main thread.
    void onHttpRequestCompleted(const engine::HttpResponse& response);
    // Reads the received answer into the board.
    void connectionDidFinishLoading();
    void myRankMake();
    void myRankHide();
    // Starts a challenge battle of the mode.
    void tryGame();
    // Back to the mode select.
    void goBack();

    // How far up the board can be dragged: far enough that the last row reaches the bottom of
    // the list band, never below 0.
    static int scrollLimit(int rows);

private:
    friend struct ChallengeRangkProbe;  // the tests read the screen's state through it

    void addEvents();
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void onKeyReleased(engine::KeyCode key, engine::Event* event);
    bool isTouchInside(const engine::Node* button, engine::Touch* touch) const;
    std::vector<TouchTarget> touchTargets() const override;
    bool boxShown() const;
    void buildLoading();
    void buildPictures();
    void buildMyRanking(const std::string& text);
    void stopLoading();
    void playEffect(const char* name) const;
    void setBoardY(float y);
    // Cancels the request and pops this screen, once.
    bool leave();

    // Fields in the order of the screen's data model.
    Rank_Board* board = nullptr;
    int dragStartY = 0;
    int boardStartY = 0;
    int lastDragY = 0;
    int rowCount = 0;
    engine::Sprite* mainButton = nullptr;
    engine::Sprite* tryButton = nullptr;
    engine::Sprite* myRankBox = nullptr;
    engine::Sprite* closeButton = nullptr;
    bool musicOn = false;
    bool soundOn = false;
    bool vibrationOn = false;
    engine::Sprite* loading = nullptr;
    std::vector<std::string> received;
    engine::Label* loadingLabel = nullptr;
    bool submission = false;
    engine::Label* myNameLabel = nullptr;
    engine::Label* myScoreLabel = nullptr;
    engine::Label* myRankLabel = nullptr;
    std::vector<FaceSprite*> myHeroes;
    int mode = 0;

    // A drag counts only from a touch that went down in the list band.
    bool dragging = false;
    bool built = false;
    bool left = false;
    engine::HttpRequestHandle request;
    SaveFailureNotice saveNotice;
};
