#include "QuestTabs.h"

#include <algorithm>
#include <string>

#include "Icons.h"
#include "MenuArt.h"

namespace assetgen {

namespace {

struct QuestText {
    const char* english;
    const char* korean;
};

// Rows 2 to 5 of each tab, in the order of the quest lists.
constexpr QuestText kAsks[2][4] = {
    {{"Defeat 100 teleporting enemies in the campaign", "캠페인에서 순간이동하는 적 100마리 처치"},
     {"Defeat 100 spiked enemies in the campaign", "캠페인에서 가시 달린 적 100마리 처치"},
     {"Send a challenge score to the ranking", "도전 모드 점수를 랭킹에 등록"},
     {"Defeat 3500 enemies in any battle", "아무 전투에서나 적 3500마리 처치"}},
    {{"Raise a soldier to level 9", "병사 한 명을 9레벨로 강화"},
     {"Reach rank 50 or better in a challenge", "도전 모드 랭킹 50위 안에 들기"},
     {"Win all 150 stars of maps 1 to 5", "1~5번 지도의 별 150개 모두 얻기"},
     {"Own three grade-2 heroes", "2등급 영웅 세 명 보유"}},
};

struct Pay {
    int coins;
    int gems;
};
constexpr Pay kPays[2][4] = {{{500, 0}, {500, 0}, {0, 10}, {500, 10}},
                             {{3000, 0}, {0, 50}, {3000, 0}, {0, 50}}};

// Where the screen centres each daily row's progress label (canvas y, origin bottom left).
constexpr double kProgressX = 724;
constexpr double kProgressY[4] = {366, 270, 176, 82};

void tabs(cairo_t* cr, const Art& art, int tab, bool korean) {
    const Lettering l = korean ? art.korean() : art.sans();
    // The screen's touch areas: (256, 500) and (490, 500), 220 x 70.
    for (int t = 0; t < 2; ++t) {
        roundRect(cr, 256 + 234 * t, 70, 220, 74, 16);
        fillInked(cr, t == tab ? hex(0xffd060) : hex(0xa09080),
                  t == tab ? hex(0xe09020) : hex(0x706050), 70, 144, 4);
        TextStyle s;
        s.outlineWidth = 3;
        const std::string word =
            t == 0 ? (korean ? "일일 퀘스트" : "DAILY") : (korean ? "일회 퀘스트" : "ONCE");
        text(cr, l, 28, word, 366 + 234 * t, 104, s, 200);
    }
}

std::string payText(const Pay& pay, bool korean) {
    const std::string coins = std::to_string(pay.coins), gems = std::to_string(pay.gems);
    std::string out;
    if (pay.gems)
        out += korean ? "보석 " + gems : gems + " gems";
    if (pay.gems && pay.coins)
        out += " + ";
    if (pay.coins)
        out += korean ? "코인 " + coins : coins + " coins";
    return out;
}

// What each one-time quest asks for, shown where the daily rows show their progress.
constexpr QuestText kGoals[4] = {
    {"Lv.9", "Lv.9"}, {"TOP 50", "50위"}, {"150 STARS", "별 150"}, {"3 HEROES", "영웅 3"}};

// One size for every row's title: the largest up to 24 at which the longest fits.
double titleSize(cairo_t* cr, const Art& art, int tab, bool korean) {
    const Lettering l = korean ? art.korean() : art.sans();
    double size = 24;
    for (const QuestText& ask : kAsks[tab]) {
        const double w = textWidth(cr, l, 24, korean ? ask.korean : ask.english);
        if (w > 540)
            size = std::min(size, 24 * 540 / w);
    }
    return size;
}

// The band under the tabs: the tab's heading and a tag over each column of the rows.
void heading(cairo_t* cr, const Art& art, int tab, bool korean) {
    const Lettering l = korean ? art.korean() : art.sans();
    roundRect(cr, 60, 156, 880, 62, 16);
    fillInked(cr, hex(0x7a4a24), hex(0x4a2810), 156, 218, 3);
    TextStyle title;
    title.outlineWidth = 3;
    title.top = hex(0xfff080);
    title.bottom = hex(0xf0a020);
    text(cr, korean ? art.korean() : art.serif(), 30,
         tab == 0 ? (korean ? "오늘의 퀘스트" : "Today's quests")
                  : (korean ? "한 번뿐인 퀘스트" : "One-time quests"),
         300, 187, title, 420);
    TextStyle note;
    note.top = note.bottom = hex(0xffe6b0);
    text(cr, l, 17,
         tab == 0 ? (korean ? "매일 새로운 퀘스트" : "New quests every day")
                  : (korean ? "보상은 한 번만" : "Each pays once"),
         720, 187, note, 360);
    tagPlate(cr, art, korean ? "퀘스트" : "QUEST", 350, 236, 90, korean);
    tagPlate(cr, art, tab == 0 ? (korean ? "진행" : "PROGRESS") : (korean ? "목표" : "GOAL"),
             kProgressX, 236, 100, korean);
    tagPlate(cr, art, korean ? "보상 받기" : "CLAIM", 871, 236, 90, korean);
}

void row(cairo_t* cr, const Art& art, int tab, bool korean, int index, double size) {
    const Lettering l = korean ? art.korean() : art.sans();
    const double y = 640 - (314 - index * 94) - 74;  // the row's top, 84 high
    roundRect(cr, 60, y, 880, 84, 16);
    fillInked(cr, hex(0xfff4dc), hex(0xf0d8a8), y, y + 84, 3);
    TextStyle s;
    s.top = s.bottom = hex(0x4a2a10);
    const QuestText& ask = kAsks[tab][index];
    text(cr, l, size, korean ? ask.korean : ask.english, 350, y + 30, s, 540);

    // What it pays, with the icon of the first currency.
    const Pay& pay = kPays[tab][index];
    const std::string paid = (korean ? "보상: " : "Reward: ") + payText(pay, korean);
    TextStyle small;
    small.top = small.bottom = hex(0x8a5a20);
    const double width = textWidth(cr, l, 18, paid);
    text(cr, l, 18, paid, 362, y + 62, small, 520);
    if (pay.gems)
        gem(cr, 362 - width / 2 - 16, y + 62, 10, hex(0x38c8e8));
    else
        coin(cr, 362 - width / 2 - 16, y + 62, 10);

    // The claim button's place (806..936, 70 high, from its row's button corner): a sunk slot,
    // so that a row without a button yet shows where its reward will be claimed.
    const double by = y + 4;
    roundRect(cr, 810, by + 4, 122, 62, 16);
    setRgb(cr, hex(0x8a5a30), 0.18);
    cairo_fill_preserve(cr);
    setRgb(cr, hex(0x8a5a30), 0.45);
    cairo_set_line_width(cr, 2);
    double dash[2] = {6, 5};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);

    // A dark well under the white progress count of the daily rows; the one-time rows show
    // their goal in the same place.
    const double cy = 640 - kProgressY[index];
    numberWell(cr, kProgressX - 66, cy - 15, 132, 30);
    if (tab == 1) {
        TextStyle goal;
        goal.top = goal.bottom = hex(0xffe080);
        text(cr, l, 15, korean ? kGoals[index].korean : kGoals[index].english, kProgressX, cy, goal,
             120);
    }
}

}  // namespace

void drawQuestTab(cairo_t* cr, const Art& art, int tab, bool korean) {
    tabs(cr, art, tab, korean);
    // Beside the screen's coin and gem labels at (70, 592) and (70, 554).
    coin(cr, 44, 640 - 592 - 13, 14);
    gem(cr, 44, 640 - 554 - 13, 13, hex(0x38c8e8));
    heading(cr, art, tab, korean);
    const double size = titleSize(cr, art, tab, korean);
    for (int index = 0; index < 4; ++index)
        row(cr, art, tab, korean, index, size);
}

}  // namespace assetgen
