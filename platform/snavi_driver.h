/* The 3D-mouse driver's interface: the message record its filter entry receives, the motion
 * record and the entry points the program binds by name from "plugin64/qv_snavi.so".  Plain C,
 * shared by the program and the drivers.
 *
 *   void snavi_init(void* window)                  the first main window's handle
 *   int  snavi_event_filter(MSG* message, long* result)
 *                                                  non-zero: the message was a 3D-mouse event
 *   int  snavi_get_event_type(void)                1 button, 2 motion (of the event just taken)
 *   snavi_motion snavi_get_motion_data(void)       the motion event's seven values
 *   int  snavi_get_button_number(void)
 *
 * Messages: the program hands the driver every native event as a record whose message number
 * is QV_NATIVE_EVENT_MESSAGE (the driver answers 0 to those), and polls it once an idle pass
 * with a WM_INPUT record without a window, again while it answers non-zero (up to 64 times).
 * Motion fields, as the program reads them: 6 left-right (horizontal pan), 4 forward-back
 * (vertical pan), 2 up-down (zoom), 5 twist (rotation); 1, 3 and 7 carry the other axes. */
#ifndef QV_SNAVI_DRIVER_H
#define QV_SNAVI_DRIVER_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#define QV_SNAVI_STATIC_ASSERT(c, m) static_assert(c, m)
#else
#define QV_SNAVI_STATIC_ASSERT(c, m) _Static_assert(c, m)
#endif

/* The Windows message record, in its x86-64 layout. */
typedef struct tagMSG {
    void* hwnd;
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
    uint32_t time;
    int32_t pt_x;
    int32_t pt_y;
    uint32_t lPrivate;
} MSG;

#define WM_INPUT 0x00FF
/* A native event of the window system; lParam points at the event. */
#define QV_NATIVE_EVENT_MESSAGE 0xC0DE

/* Fields 1 to 7 of the motion record. */
typedef struct snavi_motion {
    int32_t m1;
    int32_t m2;
    int32_t m3;
    int32_t m4;
    int32_t m5;
    int32_t m6;
    int32_t m7;
} snavi_motion;

typedef void (*snavi_init_fn)(void* window);
typedef int (*snavi_event_filter_fn)(MSG* message, long* result);
typedef int (*snavi_get_event_type_fn)(void);
typedef snavi_motion (*snavi_get_motion_data_fn)(void);
typedef int (*snavi_get_button_number_fn)(void);

QV_SNAVI_STATIC_ASSERT(sizeof(MSG) == 48, "MSG is 48 bytes");
QV_SNAVI_STATIC_ASSERT(offsetof(MSG, message) == 8 && offsetof(MSG, wParam) == 16 && offsetof(MSG, lParam) == 24 &&
                           offsetof(MSG, time) == 32 && offsetof(MSG, pt_x) == 36 && offsetof(MSG, lPrivate) == 44,
                       "MSG layout");
QV_SNAVI_STATIC_ASSERT(sizeof(snavi_motion) == 28, "the motion record is seven 32-bit values");

#ifdef __cplusplus
}
#endif

#endif
