#pragma once
// The game's side of the app shell: the requests screens make (banners, full-screen adverts,
// analytics, the exit prompt), the values the shell hands in (language, sign-in) and the
// native methods it calls to read values back. Every request that reaches the shell goes
// through callShell() (Shell.h).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// ---- values of the bridge, zeroed at load ----
// The native methods run on the shell's thread while the game runs on the main thread: the
// numbers the shell hands in are atomics, the texts are written and read under a lock.
// The shell's language code; screens use their Korean variants when it is "kr" or "ko". Read
// it through isKoreanLanguage() or shellLanguage(), which take the lock sendParam1 writes under.
extern char g_cNation[128];
extern std::atomic<int> g_nNation;
extern std::atomic<int> g_nGoogleSignedin;
// Main thread only.
extern int g_nCnt_Fullbanner_Game;
extern int g_nCnt_Fullbanner_Challenge;
// Staging of the text copied out by getParam100, under its own lock (getParam1's is in
// data/Identity.h).
extern char g_jbADUNITIDBuffer[512];

// True when the screens show Korean pictures and texts; safe on any thread.
bool isKoreanLanguage();
// A copy of g_cNation; safe on any thread.
std::string shellLanguage();

// ---- native methods the shell calls (on any thread) ----
void sendGoogleSignResult();
// Stores the language code in g_cNation (at most 127 bytes, cut at a character boundary);
// an empty code stores "NONE".
void sendParam1(const std::string& utf8);
void sendParam2(int value);
// getParam1, which reads the save files, is declared in data/Identity.h.
// Copies the advertising unit identifier of type 0..9 into the start of `out`; any other type
// writes nothing. Answers the number of bytes written.
size_t getParam100(std::span<uint8_t> out, int type);
// The desktop program's `--lang`: the same as the shell calling sendParam1.
void setShellLanguage(const std::string& code);

// ---- identity: getUUID and setFlurryUserID read the save files, see data/Identity.h ----

// ---- analytics ----
// `count` texts of (name, p1 ... p9) carry meaning; empty texts travel as null.
void sendFlurryEvent(int count, const std::string& name, const std::string& p1 = "",
                     const std::string& p2 = "", const std::string& p3 = "",
                     const std::string& p4 = "", const std::string& p5 = "",
                     const std::string& p6 = "", const std::string& p7 = "",
                     const std::string& p8 = "", const std::string& p9 = "");
void sendLog(int a, int b, int c, int d, int e, int f);
void flurry_stage(const std::string& stageName, bool won);
void flurry_useGold(const std::string& what);
void flurry_useGem(const std::string& what);
void flurry_setChallenge();
// phase 0 = shop opened, 1 = left; tag and spare carry no meaning.
void flurry_hero(int tag, int phase, int coins, int spare);
// Achievements are not reported anywhere yet.
void set_Google_Achievement(int index);

// ---- banners: the show requests make no call, each hide asks the shell to hide it ----
void show_banner_MainMenu(int x, int y);
void show_banner_Game(int x, int y);
void show_banner_Title(int x, int y);
void show_banner_Guide(int x, int y);
void show_banner_Campaign(int x, int y);
void show_banner_SelectShop(int x, int y);
void hide_banner_MainMenu();
void hide_banner_Game();
void hide_banner_Title();
void hide_banner_Guide();
void hide_banner_Campaign();
void hide_banner_SelectShop();
void show_midbanner_GameEnd_Failed(int x, int y);
void show_midbanner_GameEnd_Pause(int x, int y);
void hide_midbanner_GameEnd_Failed();
void hide_midbanner_GameEnd_Pause();

// ---- full-screen adverts ----
void show_fullbanner_Challenge();
void show_fullbanner_Game();
// A campaign battle starts (from the map once the tutorial is done, or replayed): every
// fifth start of the run shows the full-screen advert.
void countFullbanner_Game();
// A challenge battle starts (from the ranking screen, or replayed): every third start.
void countFullbanner_Challenge();

// The back key on the title screen and the main menu.
void callMsgPopupAppExit();
