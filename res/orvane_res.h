/* Resource ids of Orvane.exe. */
#pragma once

#define IDI_ORVANE 1
#define IDI_TRAY_AUTOMATIC 101
#define IDI_TRAY_MANUAL 102
#define IDI_TRAY_FAILURE 103
#define IDI_TRAY_FRAME0 110 /* seven frames: 110 to 116 */
#define IDB_TRAY_MENU 120   /* the tray menu's images, 16 x 16 each, side by side */
