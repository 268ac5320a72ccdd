#pragma once
// The process-wide layout values every screen reads. They are written at launch and by the
// background and foreground hooks only.

// Design canvas in units: 960 x 640.
extern float g_fBaseImageWidth;
extern float g_fBaseImageHeight;
// Device class from the frame width (1 until launch); screens use it to place ad banners.
extern int g_nIOSDeviceType;
// Offsets every screen adds to every position it lays out (0 on every device).
extern int g_nMargin_x;
extern int g_nMargin_y;
// True between entering the background and returning to the foreground.
extern bool g_bEnterBackground;
