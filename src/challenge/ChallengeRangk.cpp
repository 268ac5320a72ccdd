/*
 * Runs the challenge ranking screen, from the loading animation to a board the player can drag.
 * After init, initWithData builds the nodes and sends the request; the reply passes through
 * onHttpRequestCompleted to connectionDidFinishLoading, which creates the board and, for a
 * submitted score, opens the player's own result box over it. Whether that box is visible decides
 * which buttons, drags and back key action count. Both ways out go through leave, whose flag makes
 * later replies and repeated exits do nothing.
 */
#include "challenge/ChallengeRangk.h"

#include <algorithm>

#include "app/AppGlobals.h"
#include "app/Navigation.h"
#include "app/UiFactory.h"
#include "app/Util2.h"
#include "battle/FaceSprite.h"
#include "bridge/Bridge.h"
#include "challenge/RankSprite.h"
#include "challenge/Rank_Board.h"
#include "challenge/RankingProtocol.h"
#include "challenge/RankingService.h"
#include "data/OptionFile.h"
#include "data/PList.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/Director.h"
#include "engine/event/Touch.h"
#include "engine/platform/Dialogs.h"
#include "engine/render/Animation.h"
#include "engine/render/Label.h"
#include "engine/render/LabelFit.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "menu/EffSound.h"
#include "menu/SoundManager.h"
#include "quest/RankingQuests.h"

namespace {

constexpr char kFont[] = "NotoSansKR-Medium.otf";
constexpr char kConnectionError[] = "Internet Connection Error";

// Drawing order, back to front: the board lies between the two backgrounds.
enum Z { kZBackground, kZBoard, kZFront, kZButton, kZLoading, kZBox, kZBoxContent };

struct Place {
    const char* picture;
    engine::Vec2 position;
    const char* name;
};
// Design coordinates, anchor (0, 0).
constexpr Place kBackground{"challenge_bg-hd.png", {0, 0}, "background"};
constexpr Place kFront{"challenge_frontbg_ad-hd.png", {0, 0}, "front"};
constexpr Place kMainButton{"challenge_mainBtn-hd.png", {300, 12}, "mainBtn"};
constexpr Place kTryButton{"challenge_tryBtn-hd.png", {500, 12}, "tryBtn"};
constexpr Place kMyRankBox{"challenge_myRanking_bg2-hd.png", {58, 0}, "myRanking"};
constexpr Place kCloseButton{"challenge_closeBtn-hd.png", {400, 140}, "closeBtn"};

// The loading animation: five 200 x 200 frames of the running soldier, 0.1 s each.
constexpr char kLoadingSheet[] = "man_1_2_texture-hd.png";
constexpr engine::Vec2 kLoadingAt{480, 380};
constexpr engine::Vec2 kLoadingLabelAt{480, 270};
constexpr float kLoadingFrame = 200.f;
constexpr float kLoadingDelay = 0.1f;

// The my-ranking box, anchor (0.5, 0.5), each text fitted into the room drawn for it.
struct BoxText {
    engine::Vec2 position;
    float size;
    engine::Color3B colour;
    engine::Size room;
};
constexpr BoxText kMyName{{670, 454}, 24.f, {106, 47, 47}, {320, 40}};
constexpr BoxText kMyScore{{670, 400}, 26.f, {255, 160, 0}, {320, 40}};
constexpr BoxText kMyRank{{270, 430}, 28.f, {233, 190, 46}, {290, 56}};
constexpr char kMyRankFont[] = "fonts/NotoSansKR-Medium.otf";
// The squad's faces in a row, centred on the box for each count.
constexpr float kFaceY = 220.f;
// The row is the face count minus 1, the column the face's place. Three faces use row 2: x 254,
// 404 and 554, which is 150 apart around 404. The unfilled columns are zero and are not read.
constexpr float kFaceX[ChallengeRangk::kMaxFaces][ChallengeRangk::kMaxFaces] = {
    {404}, {330, 480}, {254, 404, 554}, {180, 330, 480, 630}, {104, 254, 404, 554, 704},
};

// Where a touch starts a drag of the board.
constexpr float kBandLeft = 100, kBandRight = 860, kBandBottom = 140, kBandTop = 460;

// May return nullptr, which is why the members filled from it are checked before use.
engine::Sprite* build(const Place& place, engine::Node* parent, int z, bool visible) {
    engine::Sprite* sprite =
        UiSprite(place.picture, {0.f, 0.f}, at(place.position), 0, parent, z, visible);
    if (sprite)
        sprite->setName(place.name);
    return sprite;
}

// Created hidden: the box's texts are ready early but stay out of sight until myRankMake shows
// them together.
engine::Label* boxLabel(const BoxText& text, const std::string& value, const char* font,
                        engine::Node* parent, const char* name) {
    engine::Label* label = UiLabel("", font, text.size, text.colour, {0.5f, 0.5f},
                                   at(text.position), 0, parent, kZBoxContent, false);
    label->setName(name);
    engine::setFittedString(label, value, text.room);
    return label;
}

// The edges are outside: a touch at x = 100 exactly starts no drag.
bool inBand(engine::Vec2 p) {
    return kBandLeft < p.x && p.x < kBandRight && kBandBottom < p.y && p.y < kBandTop;
}

}  // namespace

// ---- scene and building ----

engine::Scene* ChallengeRangk::scene() {
    return namedScreenScene<ChallengeRangk>("ChallengeRangk");
}

bool ChallengeRangk::init() {
    if (!Layer::init())
        return false;
    addEvents();
    Util2::setScaleNode(this);
    return true;
}

void ChallengeRangk::initWithData(const std::string& text, int challengeMode) {
    if (built)
        return;  // one request per opening of the screen
    // Set before any work, so a second call cannot add the nodes again or send another request.
    built = true;
    // 1.
    show_banner_Guide(0, 0);
    mode = challengeMode;
    // 2.
    buildLoading();
    // 3.
    const OptionFile options = OptionFile::load();
    // Read once per opening; playEffect and the music at the end use these copies, so they must be
    // set before either runs.
    musicOn = options.music();
    soundOn = options.sound();
    vibrationOn = options.vibration();
    // 4.
    buildPictures();
    // 5. Submitting a score completes that daily quest's count.
    submission = ranking::isSubmission(text);
    if (submission) {
        // Fills the box from the submitted text alone. The rank is still unknown and gets its
        // label when the answer arrives.
        buildMyRanking(text);
        if (!quest::markScoreSubmitted())
            saveNotice.tell();
    }
    // 6.
    request = ranking::sendRankingRequest(mode, text, [this](const engine::HttpResponse& response) {
        // The callback holds a bare this, so the request must not outlive the screen; leave
        // cancels it.
        onHttpRequestCompleted(response);
    });
    // 7.
    if (musicOn)
        SoundManager::sharedAudioPlayer()->playAudio("Intro");
}

void ChallengeRangk::buildLoading() {
    std::vector<engine::SpriteFrame*> frames;
    // Counting starts at 1, so the frames begin at x 200 and end with the one at x 1000; the
    // sheet's first 200 pixels are skipped.
    for (int i = 1; i <= 5; ++i)
        frames.push_back(engine::SpriteFrame::create(
            kLoadingSheet,
            engine::Rect(kLoadingFrame * float(i), 0.f, kLoadingFrame, kLoadingFrame)));
    loading = UiSprite("", {0.5f, 0.5f}, at(kLoadingAt), 0, this, kZLoading, true);
    loading->setName("loading");
    loading->setSpriteFrame(frames.front());
    loading->setScaleX(-1.f);  // mirrored: he runs to the left
    // Repeats every 0.5 s and does not end by itself; stopLoading has to stop it.
    loading->runAction(engine::RepeatForever::create(
        engine::Animate::create(engine::Animation::createWithSpriteFrames(frames, kLoadingDelay))));
    loadingLabel = UiLabel("Loading...", kFont, 32.f, engine::Color3B::WHITE, {0.5f, 0.5f},
                           at(kLoadingLabelAt), 0, this, kZLoading, true);
    loadingLabel->setName("loadingLabel");
}

void ChallengeRangk::buildPictures() {
    build(kBackground, this, kZBackground, true);
    build(kFront, this, kZFront, true);
    mainButton = build(kMainButton, this, kZButton, true);
    tryButton = build(kTryButton, this, kZButton, true);
    // The box and its close button start hidden, since boxShown reads the box's visibility as the
    // screen's state.
    myRankBox = build(kMyRankBox, this, kZBox, false);
    closeButton = build(kCloseButton, this, kZBoxContent, false);
}

void ChallengeRangk::buildMyRanking(const std::string& text) {
    const std::vector<std::string> pieces = ranking::splitSubmission(text);
    // A missing piece reads as empty text, so a short submission does not index past the end.
    // Piece 0 is the id, 1 the name, 2 the score, and the soldiers follow from 3.
    auto piece = [&pieces](size_t i) { return i < pieces.size() ? pieces[i] : std::string(); };
    myNameLabel = boxLabel(kMyName, piece(1), kFont, this, "myName");
    myScoreLabel = boxLabel(kMyScore, piece(2), kFont, this, "myScore");

    // The squad's faces, at most five; a record whose face the game lacks is left out.
    std::vector<std::string> records;
    // The limit counts accepted records, not examined ones: with six soldiers of whom one has no
    // picture, five faces are still shown.
    for (size_t i = 3; i < pieces.size() && records.size() < size_t(kMaxFaces); ++i) {
        const std::vector<std::string> fields = Util2::split(pieces[i], "/", true);
        if (!fields.empty() &&
            RankSprite::imgCheck(format_string("face_%s-hd.png", fields[0].c_str())))
            records.push_back(pieces[i]);
    }
    for (size_t i = 0; i < records.size(); ++i) {
        FaceSprite* face = FaceSprite::create();
        if (!face)
            continue;
        face->setData(records[i]);
        // The row lookup needs 1 to kMaxFaces records. The loop above caps the number, and with
        // none this body does not run, so size() - 1 cannot wrap.
        face->setPosition(at({kFaceX[records.size() - 1][i], kFaceY}));
        face->setVisible(false);
        face->setName("myHero");
        addChild(face, kZBoxContent);
        myHeroes.push_back(face);
    }
}

// ---- the answer ----

void ChallengeRangk::onHttpRequestCompleted(const engine::HttpResponse& response) {
    // A reply that arrives after the screen was left must not build nodes or open a message box.
    if (left)
        return;
    switch (ranking::classify(response.succeeded, response.status, response.body)) {
        case ranking::Reply::KeepLoading:
            return;  // 404: the screen stays as it is
        case ranking::Reply::ConnectionError:
            // No board is created on this path and the result box stays closed, so the main and
            // try buttons keep working.
            engine::showMessageBox(kConnectionError, "");
            stopLoading();
            return;
        case ranking::Reply::Answer:
            received.push_back(response.body);
            connectionDidFinishLoading();
            return;
    }
}

void ChallengeRangk::connectionDidFinishLoading() {
    std::string text;
    for (const std::string& chunk : received)
        text += chunk;
    // Emptied so that a later answer is not joined to this one.
    received.clear();

    // Only the first answer builds the board and the rank label; a further one would leave the
    // rows as they are.
    if (!board) {
        const ranking::Answer answer = ranking::parseAnswer(text);
        board = Rank_Board::create();
        board->setName("board");
        board->setAnchorPoint({0.f, 0.f});
        board->setPosition(at({0.f, 0.f}));
        board->setData(answer.rows);
        addChild(board, kZBoard);
        myRankLabel = boxLabel(kMyRank, answer.ownResult, kMyRankFont, this, "myRank");
        // The one-time quest for reaching the top 50.
        if (ranking::marksTopRankQuest(answer) && !quest::markTopRank())
            saveNotice.tell();
    }
    // Kept for onTouchMoved, which needs the number of rows to limit the scroll.
    rowCount = board->getTotalCount();
    // Moves nothing, but going through setBoardY applies the text visibility for the starting
    // position.
    setBoardY(board->getPositionY());
    stopLoading();
    if (submission)
        myRankMake();
}

void ChallengeRangk::stopLoading() {
    // Null checks let goBack call this at any time, even before the loading nodes exist, and
    // calling it twice does no harm.
    if (loading) {
        loading->stopAllActions();
        loading->setVisible(false);
    }
    if (loadingLabel)
        loadingLabel->setVisible(false);
}

// ---- the my-ranking box ----

void ChallengeRangk::myRankMake() {
    if (!submission)
        return;  // a look at the board has no own result to show
    // The casts give the list one element type. Null entries are skipped, as myRankLabel does not
    // exist until an answer was read.
    for (engine::Node* node :
         {static_cast<engine::Node*>(myRankBox), static_cast<engine::Node*>(closeButton),
          static_cast<engine::Node*>(myNameLabel), static_cast<engine::Node*>(myScoreLabel),
          static_cast<engine::Node*>(myRankLabel)})
        if (node)
            node->setVisible(true);
    for (FaceSprite* face : myHeroes)
        face->setVisible(true);
    // The box covers the board; what would peek out around it is no help.
    if (board)
        board->setVisible(false);
}

void ChallengeRangk::myRankHide() {
    for (engine::Node* node :
         {static_cast<engine::Node*>(myRankBox), static_cast<engine::Node*>(closeButton),
          static_cast<engine::Node*>(myNameLabel), static_cast<engine::Node*>(myScoreLabel),
          static_cast<engine::Node*>(myRankLabel)})
        if (node)
            node->setVisible(false);
    for (FaceSprite* face : myHeroes)
        face->setVisible(false);
    // The board was only hidden, so it comes back at the position it was scrolled to.
    if (board)
        board->setVisible(true);
}

bool ChallengeRangk::boxShown() const {
    return myRankBox && myRankBox->isVisible();
}

// ---- scrolling ----

int ChallengeRangk::scrollLimit(int rows) {
    // The last row sits at kFirstRowY - kRowGap * (rows - 1); the board may rise until that
    // row stands on the bottom of the list band.
    const float lastRowY = Rank_Board::kFirstRowY - Rank_Board::kRowGap * float(rows - 1);
    // A last row at y -260 gives 140 + 260 = 400 units of travel. When the last row already stands
    // above the band's bottom the difference is negative, and 0 keeps the board still.
    return std::max(0, int(kBandBottom - lastRowY));
}

void ChallengeRangk::setBoardY(float y) {
    if (!board)
        return;
    // Every move of the board should come through here: the row texts are shown by position, so
    // moving the node alone would leave the wrong ones visible.
    board->setPositionY(y);
    board->showTextsWithin(kOpeningBottom, kOpeningTop);
}

// ---- touches and keys ----

void ChallengeRangk::addEvents() {
    addScreenEvents(
        this, [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); },
        [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); },
        [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); },
        [this](engine::KeyCode k, engine::Event* e) { onKeyReleased(k, e); });
}

bool ChallengeRangk::isTouchInside(const engine::Node* button, engine::Touch* touch) const {
    return button && isTouchInsideCorner(button, touch);
}

std::vector<TouchTarget> ChallengeRangk::touchTargets() const {
    std::vector<TouchTarget> out;
    // Has to agree with onTouchBegan: while the box is open, its close button is the sole target.
    if (boxShown()) {
        if (closeButton && closeButton->isVisible())
            out.push_back(cornerRuleTarget(closeButton));
        return out;
    }
    for (const engine::Sprite* button : {mainButton, tryButton})
        if (button)
            out.push_back(cornerRuleTarget(button));
    return out;
}

bool ChallengeRangk::onTouchBegan(engine::Touch* touch, engine::Event*) {
    const engine::Vec2 p = hitTestPoint(touch);
    dragging = false;
    // Buttons act on the press, not the release. The main button plays no click here because
    // goBack plays it.
    if (!boxShown() && isTouchInside(mainButton, touch)) {
        goBack();
    } else if (!boxShown() && isTouchInside(tryButton, touch)) {
        playEffect("btnClick");
        tryGame();
    } else if (closeButton && closeButton->isVisible() && isTouchInside(closeButton, touch)) {
        playEffect("btnClick");
        myRankHide();
    } else if (inBand(p) && !boxShown() && board) {
        // The finger and the board are both recorded at the press, so onTouchMoved can work from
        // the total distance.
        dragStartY = int(p.y);
        lastDragY = int(p.y);
        boardStartY = int(board->getPositionY());
        dragging = true;
    } else if (board) {
        boardStartY = int(board->getPositionY());
    }
    // Claims the touch, without which the move and end events would not be delivered.
    return true;
}

void ChallengeRangk::onTouchMoved(engine::Touch* touch, engine::Event*) {
    const engine::Vec2 p = hitTestPoint(touch);
    // Leaving the band pauses a drag without ending it; when the finger returns, the board follows
    // again from the same starting values.
    if (!dragging || !inBand(p) || !board || boxShown())
        return;
    lastDragY = int(p.y);
    // A press at y 200 with the board at 50, moved to y 260, gives 50 + 60 = 110. Measuring from
    // the start avoids adding up rounding errors from each move.
    const int offset = boardStartY + (int(p.y) - dragStartY);
    setBoardY(float(std::clamp(offset, 0, scrollLimit(rowCount))));
}

void ChallengeRangk::onTouchEnded(engine::Touch*, engine::Event*) {
    dragging = false;
}

void ChallengeRangk::onKeyReleased(engine::KeyCode key, engine::Event*) {
    if (key != engine::KeyCode::BACK)
        return;
    // The first press of the back key closes an open box, the next one leaves the screen.
    if (boxShown())
        myRankHide();
    else
        goBack();
}

// ---- leaving ----

void ChallengeRangk::playEffect(const char* name) const {
    if (soundOn)
        EffSound::sharedSoundManager()->playSystemSound(name, "wav");
}

bool ChallengeRangk::leave() {
    if (left)
        return false;
    // Set before cancelling and popping, so anything these calls trigger already finds the screen
    // left.
    left = true;
    request.cancel();
    // The callers push the next scene right after this, so the ranking screen does not remain
    // below it on the stack.
    engine::Director::getInstance()->popScene();
    return true;
}

void ChallengeRangk::tryGame() {
    if (left)
        return;
    playEffect("fire");
    flurry_setChallenge();
    hide_banner_Guide();
    leave();
    countFullbanner_Challenge();
    // Passes on the mode the ranking was opened with, so the new battle is of the same challenge.
    engine::Director::getInstance()->pushScene(nav::battle(0, mode));
}

void ChallengeRangk::goBack() {
    if (left)
        return;
    stopLoading();
    playEffect("btnClick");
    hide_banner_Title();
    leave();
    engine::Director::getInstance()->pushScene(nav::challengeSelect());
}

void ChallengeRangk::onExit() {
    engine::Layer::onExit();
    // Runs after the base class's exit. Frames still held elsewhere stay in the cache.
    engine::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
}
