// Threads, events, critical sections and the processor count, under their Windows names.
//
// Handles name kernel objects of this layer (threads and events); WaitForSingleObject,
// CloseHandle and the event calls accept only handles made here and answer an unknown or
// closed handle with failure.
#pragma once

#include "platform/win_types.h"

#include <cstddef>

#ifndef WINAPI
#define WINAPI
#endif

typedef size_t SIZE_T;
typedef ULONG_PTR DWORD_PTR;

typedef DWORD(WINAPI* LPTHREAD_START_ROUTINE)(LPVOID lpThreadParameter);

#define INFINITE 0xFFFFFFFFu
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu
#define STILL_ACTIVE 259u

// Threads.  The routine runs at once (creation flags other than 0 are refused); the handle
// is signalled when the routine has returned, its value becoming the exit code.  Closing the
// handle of a running thread leaves the thread running.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES lpThreadAttributes, SIZE_T dwStackSize,
                    LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                    DWORD dwCreationFlags, LPDWORD lpThreadId);
BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode);
DWORD GetCurrentThreadId();

// Events.  Names are not supported (a named event is refused).  PulseEvent releases exactly
// the threads waiting at that instant (one of them for an auto-reset event) and leaves the
// event not signalled; a thread that starts waiting a moment later is not released.
HANDLE CreateEventA(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset, BOOL bInitialState,
                    LPCSTR lpName);
BOOL SetEvent(HANDLE hEvent);
BOOL ResetEvent(HANDLE hEvent);
BOOL PulseEvent(HANDLE hEvent);

// Waits for a thread to end or an event to be signalled; WAIT_OBJECT_0, WAIT_TIMEOUT or
// WAIT_FAILED (unknown handle).
DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);

// Critical sections: a mutex that its owner may enter again (each enter needs its leave).
// The record is only a reference to the lock that InitializeCriticalSection makes and
// DeleteCriticalSection frees; it must not be copied while initialised.
namespace platform {
struct critical_section_lock;
}
typedef struct _CRITICAL_SECTION {
    platform::critical_section_lock* lock;
} CRITICAL_SECTION, *LPCRITICAL_SECTION;

void InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
void EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
void LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
void DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection);

// System information.  dwNumberOfProcessors is the number of processors this process may run
// on (its CPU affinity), or the value of the environment variable QV_PROCESSORS when that is
// a whole number from 1 to 1024 (tests use it to run the one-processor and the threaded paths).
#define PROCESSOR_ARCHITECTURE_INTEL 0
#define PROCESSOR_ARCHITECTURE_ARM64 12
#define PROCESSOR_ARCHITECTURE_AMD64 9
#define PROCESSOR_ARCHITECTURE_UNKNOWN 0xFFFF

typedef struct _SYSTEM_INFO {
    WORD wProcessorArchitecture;
    WORD wReserved;
    DWORD dwPageSize;
    LPVOID lpMinimumApplicationAddress;
    LPVOID lpMaximumApplicationAddress;
    DWORD_PTR dwActiveProcessorMask;
    DWORD dwNumberOfProcessors;
    DWORD dwProcessorType;
    DWORD dwAllocationGranularity;
    WORD wProcessorLevel;
    WORD wProcessorRevision;
} SYSTEM_INFO, *LPSYSTEM_INFO;

void GetSystemInfo(LPSYSTEM_INFO lpSystemInfo);

namespace platform {
// Threads waiting on an event at this instant (tests use it to pulse only once every
// waiter is inside its wait); -1 for an unknown handle.
int event_waiter_count(HANDLE event);
}
