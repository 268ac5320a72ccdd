/*
 * Defines the shared layout globals with the values held before launch.
 */
#include "app/AppGlobals.h"

float g_fBaseImageWidth = 960.f;
float g_fBaseImageHeight = 640.f;
int g_nIOSDeviceType = 1;
int g_nMargin_x = 0;
int g_nMargin_y = 0;
bool g_bEnterBackground = false;
