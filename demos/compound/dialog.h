// SPDX-License-Identifier: MIT
/*
 * The dialog operations compound uses.  On Windows they are the system's
 * own; elsewhere a small layer of ours (dialog_gtk.c) provides the same
 * operations with the same meaning on GTK 3, building dialog 101 from the
 * control table in dialog101.c.
 */
#ifndef COMPOUND_DIALOG_H
#define COMPOUND_DIALOG_H

#ifdef _WIN32
#include <windows.h>
#else

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct dialog_window *HWND;
typedef void *HINSTANCE;
typedef unsigned int UINT;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef intptr_t INT_PTR;
typedef int BOOL;
#define CALLBACK
typedef INT_PTR (*DLGPROC)(HWND, UINT, WPARAM, LPARAM);
typedef struct PAINTSTRUCT {
    int unused;
} PAINTSTRUCT;

#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BM_CLICK 0x00F5
#define BST_UNCHECKED 0
#define BST_CHECKED 1
#define IDOK 1
#define IDCANCEL 2
#define MB_OK 0x0000
#define MB_ICONERROR 0x0010
#define LOWORD(w) ((unsigned)((uintptr_t)(w) & 0xFFFF))
#define MAKEINTRESOURCEA(i) ((const char *)(uintptr_t)(unsigned short)(i))

HWND GetDesktopWindow(void);
INT_PTR DialogBoxParamA(HINSTANCE instance, const char *template_name, HWND owner, DLGPROC proc,
                        LPARAM param);
BOOL EndDialog(HWND dialog, INT_PTR result);
UINT GetDlgItemTextA(HWND dialog, int id, char *buffer, int max_count);
BOOL SetDlgItemTextA(HWND dialog, int id, const char *text);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam);
int MessageBoxA(HWND owner, const char *text, const char *caption, UINT type);
void *BeginPaint(HWND window, PAINTSTRUCT *ps);
BOOL EndPaint(HWND window, const PAINTSTRUCT *ps);

#ifdef __cplusplus
}
#endif

#endif /* _WIN32 */
#endif
