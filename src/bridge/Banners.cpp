/*
 * Passes banner, advert and exit-prompt requests to the shell, either without arguments or with an
 * x, y pair. The six screen banners make no call when shown, and their hide functions share one
 * shell method. Battle starts go through countStart, which keeps its tally in two plain global
 * ints, so the counting functions belong on the main thread.
 */
#include "bridge/Bridge.h"
#include "bridge/Shell.h"

// Both counters start at zero as globals, so the tally begins afresh with each run.
int g_nCnt_Fullbanner_Game;
int g_nCnt_Fullbanner_Challenge;

namespace {

void callVoid(const char* method) {
    callShell({method, "()V", {}});
}

void callPosition(const char* method, int x, int y) {
    callShell({method, "(II)V", {javaInt(x), javaInt(y)}});
}

// Counts one battle start; every (limit + 1)th start of the run shows the advert.
void countStart(int& counter, int limit, void (*showAdvert)()) {
    const int previous = counter;
    counter = previous + 1;
    // With limit 4, the first four starts leave the counter at 1 to 4; the fifth finds 4, sets it
    // back to 0 and shows the advert.
    if (previous >= limit) {
        counter = 0;
        showAdvert();
    }
}

}  // namespace

void show_banner_MainMenu(int, int) {}
void show_banner_Game(int, int) {}
void show_banner_Title(int, int) {}
void show_banner_Guide(int, int) {}
void show_banner_Campaign(int, int) {}
void show_banner_SelectShop(int, int) {}

void hide_banner_MainMenu() {
    callVoid("hide_bannerView");
}
void hide_banner_Game() {
    callVoid("hide_bannerView");
}
void hide_banner_Title() {
    callVoid("hide_bannerView");
}
void hide_banner_Guide() {
    callVoid("hide_bannerView");
}
void hide_banner_Campaign() {
    callVoid("hide_bannerView");
}
void hide_banner_SelectShop() {
    callVoid("hide_bannerView");
}

void show_midbanner_GameEnd_Failed(int x, int y) {
    callPosition("show_midbannerView_GameEnd_Failed", x, y);
}
void show_midbanner_GameEnd_Pause(int x, int y) {
    callPosition("show_midbannerView_GameEnd_Pause", x, y);
}
void hide_midbanner_GameEnd_Failed() {
    callVoid("hide_midbannerView");
}
void hide_midbanner_GameEnd_Pause() {}

void show_fullbanner_Challenge() {
    callVoid("show_fullbannerView_Challenge");
}
void show_fullbanner_Game() {
    callVoid("show_fullbannerView_Game");
}

void countFullbanner_Game() {
    countStart(g_nCnt_Fullbanner_Game, 4, show_fullbanner_Game);
}
void countFullbanner_Challenge() {
    countStart(g_nCnt_Fullbanner_Challenge, 2, show_fullbanner_Challenge);
}

void callMsgPopupAppExit() {
    callVoid("MsgPopupAppExit");
}
