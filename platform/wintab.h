// The pen tablet interface (Wintab), answered by an in-process driver of our own.
//
// There is no driver library to load here: the driver's function table is this file's
// emulation, which a caller resolves by ordinal (or name) from the handle of the "library"
// (load_wintab_library, wintab_proc_address), as it would from the driver's DLL.  A test switch
// makes the library missing, so every lookup fails and the callers' no-driver path runs.
//
// The emulated driver has one pen device with a pressure axis of 0 to 65535 and no
// extensions.  Packets come from an application-wide event filter, installed when the first
// context opens: every QTabletEvent press, move and release becomes one packet in the queue of
// the context on top of the overlap order (the queue drops its oldest packet when full).  The
// tablet event itself is left as it is (unaccepted unless a widget accepts it), so Qt
// synthesises the mouse event after the packet is queued.  Packet items:
//   status   TPS_INVERT (0x10) for the eraser end, else 0
//   time     timeGetTime() when the event arrived (the clock of message times)
//   cursor   1 for the pen tip, 2 for the eraser end
//   buttons  relative (press: tip down, release: tip up, move: none) when the context's packet
//            mode has PK_BUTTONS, else the bit mask of the pressed buttons (the tip is bit 0)
//   x, y     eighths of a pixel of the virtual screen: (global position + 0.5) x 8, y downward
//   normal pressure  the event's pressure (0 to 1) x 65535
//   orientation      azimuth (0 to 3599) and altitude (0 to 900, 900 upright) in tenths of a
//            degree from the tilt, twist (0 to 3599) from the rotation
// Proximity: Qt's enter and leave proximity events, a tablet event while the pen is out (X11
// often sends no enter event), and a mouse event that did not come from the pen while the pen
// is in (X11 often sends no leave event) become WT_PROXIMITY messages to the window of every
// open context.  GUI thread only.
#pragma once

#include "platform/windef.h"

typedef void* HMODULE;
typedef struct wintab_context* HCTX;
typedef DWORD WTPKT;
typedef DWORD FIX32;
// A function address as the driver hands it out: cast it to the function's type before calling.
typedef void (*FARPROC)();

// Information categories and indexes (WTInfoA).
constexpr UINT WTI_INTERFACE = 1;
constexpr UINT WTI_DEFCONTEXT = 3;
constexpr UINT WTI_DEFSYSCTX = 4;
constexpr UINT WTI_DEVICES = 100;
constexpr UINT WTI_CURSORS = 200;
constexpr UINT WTI_EXTENSIONS = 300;
constexpr UINT DVC_X = 12;
constexpr UINT DVC_Y = 13;
constexpr UINT DVC_NPRESSURE = 15;
constexpr UINT EXT_TAG = 2;
constexpr UINT EXT_MASK = 4;
constexpr UINT WTX_TOUCHSTRIP = 6;
constexpr UINT WTX_TOUCHRING = 7;

// Packet items (a context's packet data, packet mode and move mask).
constexpr WTPKT PK_CONTEXT = 0x0001;
constexpr WTPKT PK_STATUS = 0x0002;
constexpr WTPKT PK_TIME = 0x0004;
constexpr WTPKT PK_CHANGED = 0x0008;
constexpr WTPKT PK_SERIAL_NUMBER = 0x0010;
constexpr WTPKT PK_CURSOR = 0x0020;
constexpr WTPKT PK_BUTTONS = 0x0040;
constexpr WTPKT PK_X = 0x0080;
constexpr WTPKT PK_Y = 0x0100;
constexpr WTPKT PK_Z = 0x0200;
constexpr WTPKT PK_NORMAL_PRESSURE = 0x0400;
constexpr WTPKT PK_TANGENT_PRESSURE = 0x0800;
constexpr WTPKT PK_ORIENTATION = 0x1000;
constexpr WTPKT PK_ROTATION = 0x2000;

// Packet status bits.
constexpr UINT TPS_PROXIMITY = 0x0001;
constexpr UINT TPS_QUEUE_ERR = 0x0002;
constexpr UINT TPS_MARGIN = 0x0004;
constexpr UINT TPS_GRAB = 0x0008;
constexpr UINT TPS_INVERT = 0x0010;

// Relative button events (high word of the buttons item in relative mode).
constexpr UINT TBN_NONE = 0;
constexpr UINT TBN_UP = 1;
constexpr UINT TBN_DOWN = 2;

// Context options.
constexpr UINT CXO_SYSTEM = 0x0001;
constexpr UINT CXO_PEN = 0x0002;
constexpr UINT CXO_MESSAGES = 0x0004;

// Messages (the default message base).
constexpr UINT WT_DEFBASE = 0x7FF0;
constexpr UINT WT_PACKET = WT_DEFBASE + 0;
constexpr UINT WT_CTXOPEN = WT_DEFBASE + 1;
constexpr UINT WT_CTXCLOSE = WT_DEFBASE + 2;
constexpr UINT WT_PROXIMITY = WT_DEFBASE + 5;

constexpr int LCNAMELEN = 40;

struct AXIS {
    LONG axMin;
    LONG axMax;
    UINT axUnits;
    FIX32 axResolution;
};

struct ORIENTATION {
    int orAzimuth;
    int orAltitude;
    int orTwist;
};

struct LOGCONTEXTA {
    char lcName[LCNAMELEN];
    UINT lcOptions;
    UINT lcStatus;
    UINT lcLocks;
    UINT lcMsgBase;
    UINT lcDevice;
    UINT lcPktRate;
    WTPKT lcPktData;
    WTPKT lcPktMode;
    WTPKT lcMoveMask;
    DWORD lcBtnDnMask;
    DWORD lcBtnUpMask;
    LONG lcInOrgX;
    LONG lcInOrgY;
    LONG lcInOrgZ;
    LONG lcInExtX;
    LONG lcInExtY;
    LONG lcInExtZ;
    LONG lcOutOrgX;
    LONG lcOutOrgY;
    LONG lcOutOrgZ;
    LONG lcOutExtX;
    LONG lcOutExtY;
    LONG lcOutExtZ;
    FIX32 lcSensX;
    FIX32 lcSensY;
    FIX32 lcSensZ;
    BOOL lcSysMode;
    int lcSysOrgX;
    int lcSysOrgY;
    int lcSysExtX;
    int lcSysExtY;
    FIX32 lcSysSensX;
    FIX32 lcSysSensY;
};
typedef LOGCONTEXTA* LPLOGCONTEXTA;

// The driver's functions as a caller declares the addresses it resolves.
typedef UINT (*WTINFOA)(UINT category, UINT index, LPVOID output);
typedef HCTX (*WTOPENA)(HWND window, LPLOGCONTEXTA context, BOOL enable);
typedef BOOL (*WTCLOSE)(HCTX context);
typedef int (*WTPACKETSGET)(HCTX context, int max_packets, LPVOID packets);
typedef BOOL (*WTPACKET)(HCTX context, UINT serial, LPVOID packet);
typedef BOOL (*WTOVERLAP)(HCTX context, BOOL to_top);
typedef BOOL (*WTQUEUESIZESET)(HCTX context, int size);
typedef BOOL (*WTCONFIG)(HCTX context, HWND window);
typedef BOOL (*WTGETA)(HCTX context, LPLOGCONTEXTA record);
typedef BOOL (*WTEXTGET)(HCTX context, UINT extension, LPVOID data);
typedef BOOL (*WTEXTSET)(HCTX context, UINT extension, LPVOID data);
typedef HANDLE (*WTMGREXT)(HANDLE manager, UINT extension, FARPROC procedure);
typedef BOOL (*WTMGRCSRBUTTONMAP)(HANDLE manager, UINT cursor, BYTE* logical, BYTE* system);
typedef BOOL (*WTMGRCONFIGREPLACEEXA)(HANDLE manager, BOOL install, LPSTR module, LPSTR procedure);
typedef BOOL (*WTMGRCONFIGREPLACEEXW)(HANDLE manager, BOOL install, LPVOID module, LPSTR procedure);

namespace platform {

// The driver's "library": its handle, or null while the driver is switched off (tests).
HMODULE load_wintab_library();
// Nothing to unload: the driver lives as long as the process.  Answers TRUE for the library's
// handle.
BOOL free_wintab_library(HMODULE module);
// The address of a driver function, by ordinal when it is not 0, else by name; null for an
// unknown ordinal or name, or a handle that is not the library's.
FARPROC wintab_proc_address(HMODULE module, int ordinal, LPCSTR name);

// Switches the driver on (the default) or off: while off, load_wintab_library answers null.
void set_wintab_driver_present(bool present);

// Installs the application-wide event filter that makes packets and proximity messages (once a
// QCoreApplication exists; later calls do nothing).  Opening a context installs it.
void install_wintab_filter();

// The pen's proximity as the emulation believes it (tests).
bool wintab_pen_in_proximity();
// Open contexts (tests).
int wintab_context_count();

} // namespace platform
