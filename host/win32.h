// The Win32 subset the module calls. On Windows this is the system's own header; elsewhere the
// host provides these declarations and their implementation.
#pragma once

#if defined(_WIN32)
#include <windows.h>
#include <commctrl.h>
#else

#include <cstdint>

#include "export.h"

#define WINAPI
#define CALLBACK

using BOOL = int;
using UINT = unsigned int;
using DWORD = uint32_t;
using WORD = uint16_t;
using LONG = int32_t;
using LONG_PTR = intptr_t;
using INT_PTR = intptr_t;
using UINT_PTR = uintptr_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using LPVOID = void*;
using LPSTR = char*;
using LPCSTR = const char*;

// Opaque handles; the host defines what they point at.
using HINSTANCE = struct HostModule*;
using HWND = struct HostWindow*;
using HCURSOR = struct HostCursor*;

using DLGPROC = INT_PTR(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);

struct RECT {
  LONG left, top, right, bottom;
};

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define LOWORD(l) (static_cast<WORD>(static_cast<uintptr_t>(l) & 0xFFFF))
#define HIWORD(l) (static_cast<WORD>((static_cast<uintptr_t>(l) >> 16) & 0xFFFF))
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(static_cast<WORD>(i))))

// DLL entry reasons.
constexpr DWORD DLL_PROCESS_DETACH = 0;
constexpr DWORD DLL_PROCESS_ATTACH = 1;
constexpr DWORD DLL_THREAD_ATTACH = 2;
constexpr DWORD DLL_THREAD_DETACH = 3;

// Window messages.
constexpr UINT WM_PAINT = 15;
constexpr UINT WM_INITDIALOG = 272;
constexpr UINT WM_COMMAND = 273;
constexpr UINT WM_MOUSEMOVE = 512;
constexpr UINT WM_LBUTTONDOWN = 513;
constexpr UINT WM_LBUTTONUP = 514;

// Button notification in the high word of WM_COMMAND's wParam.
constexpr WORD BN_CLICKED = 0;

// Message box styles and answers.
constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr int IDOK = 1;

// Window user data index of SetWindowLongPtrA and GetWindowLongPtrA.
constexpr int GWLP_USERDATA = -21;

// System cursors.
#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_WAIT MAKEINTRESOURCEA(32514)

extern "C" {
// Copies string-table row id of module into buffer (at most size - 1 characters and a 0).
// Answers the number of characters copied; 0 when the row is missing or empty.
HOST_API int WINAPI LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int size);
HOST_API void WINAPI InitCommonControls();
HOST_API int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR title, UINT style);
// printf-style formatting into buffer, which must hold 1024 characters.
HOST_API int wsprintfA(LPSTR buffer, LPCSTR format, ...);
HOST_API HCURSOR WINAPI LoadCursorA(HINSTANCE module, LPCSTR name);
// Makes cursor the current one; answers the one before.
HOST_API HCURSOR WINAPI SetCursor(HCURSOR cursor);

HOST_API BOOL WINAPI CheckRadioButton(HWND dialog, int first, int last, int check);
HOST_API BOOL WINAPI EnableWindow(HWND window, BOOL enable);
HOST_API HWND WINAPI GetDlgItem(HWND dialog, int id);
HOST_API BOOL WINAPI SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
HOST_API BOOL WINAPI InvalidateRect(HWND window, const RECT* rect, BOOL erase);
HOST_API LONG_PTR WINAPI SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
HOST_API LONG_PTR WINAPI GetWindowLongPtrA(HWND window, int index);
}

#endif
