// SPDX-License-Identifier: MIT
/*
 * End to end on Windows: starts compound.exe, drives its dialog from outside
 * through the window manager as a user would (texts into the fields, clicks
 * on the buttons), reads the result field and the message boxes, and closes
 * the dialog.  Prints "N passed, M failed" and exits non-zero on a failure.
 * Compiled with the execution character set CP932, like the program.
 */
#include <stdio.h>
#include <string.h>
#include <windows.h>

#define CAPTION "複利原価・終値"

static int passed, failed;
static HWND dialog;
static DWORD program_pid;

static void check(int ok, const char *what, const char *got) {
    if (ok) {
        ++passed;
    } else {
        ++failed;
        printf("FAILED: %s (got \"%s\")\n", what, got ? got : "");
    }
}

struct find {
    HWND skip, found;
};

static BOOL CALLBACK find_program_window(HWND w, LPARAM p) {
    struct find *f = (struct find *)p;
    DWORD pid = 0;
    char title[128];
    GetWindowThreadProcessId(w, &pid);
    if (pid != program_pid || w == f->skip || !IsWindowVisible(w)) return TRUE;
    GetWindowTextA(w, title, sizeof title);
    if (strcmp(title, CAPTION) != 0) return TRUE;
    f->found = w;
    return FALSE;
}

/* The program's visible window with the caption other than skip. */
static HWND wait_window(HWND skip, int timeout_ms) {
    for (int t = 0; t < timeout_ms; t += 20) {
        struct find f = {skip, NULL};
        EnumWindows(find_program_window, (LPARAM)&f);
        if (f.found) return f.found;
        Sleep(20);
    }
    return NULL;
}

static void settle(void) {
    DWORD_PTR r;
    SendMessageTimeoutA(dialog, WM_NULL, 0, 0, SMTO_NORMAL, 2000, &r);
}

static void set_field(int id, const char *text) { SetDlgItemTextA(dialog, id, text); }

static void field(int id, char *out, int size) {
    settle();
    out[0] = '\0';
    GetDlgItemTextA(dialog, id, out, size);
}

static void click(int id) {
    PostMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
    settle();
}

/* Waits for a message box, reads its text, presses OK. */
static int take_message(char *text, int size) {
    HWND box = wait_window(dialog, 5000);
    text[0] = '\0';
    if (!box) return 0;
    GetDlgItemTextA(box, 0xFFFF, text, size);
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    for (int t = 0; t < 5000 && IsWindow(box); t += 20) Sleep(20);
    return 1;
}

static void enter(const char *a, const char *rate, const char *years, const char *n) {
    set_field(1004, a);
    set_field(1005, rate);
    set_field(1006, years);
    set_field(1007, n);
}

/* The result field, read until it shows want or ten seconds have passed: a
 * click is posted, and the first calculation also loads the text library. */
static void expect_result(const char *want, const char *what) {
    char got[64];
    field(1008, got, sizeof got);
    for (int t = 0; t < 10000 && strcmp(got, want) != 0; t += 20) {
        Sleep(20);
        field(1008, got, sizeof got);
    }
    check(strcmp(got, want) == 0, what, got);
}

static void expect_message(const char *want, const char *what) {
    char got[256];
    check(take_message(got, sizeof got) && strcmp(got, want) == 0, what, got);
}

int main(int argc, char **argv) {
    const char *program = argc > 1 ? argv[1] : "compound.exe";
    const char *screenshot_done = argc > 2 ? argv[2] : NULL;
    STARTUPINFOA si;
    PROCESS_INFORMATION pi;
    char label[64];

    memset(&si, 0, sizeof si);
    si.cb = sizeof si;
    if (!CreateProcessA(program, NULL, NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi)) {
        printf("cannot start %s\n", program);
        return 2;
    }
    program_pid = pi.dwProcessId;
    dialog = wait_window(NULL, 30000);
    if (!dialog) {
        DWORD code = 0;
        GetExitCodeProcess(pi.hProcess, &code);
        printf("the dialog did not open (program state %lu)\n", code);
        TerminateProcess(pi.hProcess, 1);
        return 2;
    }

    field(1002, label, sizeof label);
    check(strcmp(label, "複利終値") == 0, "mode 0 amount label", label);
    field(1003, label, sizeof label);
    check(strcmp(label, "複利原価") == 0, "mode 0 result label", label);

    click(1001);
    field(1002, label, sizeof label);
    check(strcmp(label, "元金") == 0, "mode 1 amount label", label);
    enter("10000", "5", "10", "1");
    click(1009);
    expect_result("16289", "mode 1: 10000, 5, 10, 1");
    enter("2.5", "0", "1", "1");
    click(1009);
    expect_result("2", "mode 1: 2.5, 0, 1, 1 rounds to even");

    click(1000);
    enter("16289", "5", "10", "1");
    click(1009);
    expect_result("10000", "mode 0: 16289, 5, 10, 1");
    if (screenshot_done) {
        /* the caller takes a screenshot of the screen now */
        FILE *f = fopen(screenshot_done, "w");
        if (f) fclose(f);
        Sleep(1500);
    }

    set_field(1007, "0");
    click(1009);
    expect_message("演算でエラーが発生しました", "n = 0: arithmetic error");
    expect_result("10000", "result unchanged after the arithmetic error");

    enter("16289", "5%", "10", "1");
    click(1009);
    expect_message("利率の入力が正しくありません", "rate 5%");
    enter("16289", "5", "", "1");
    click(1009);
    expect_message("期間の入力が正しくありません", "empty years");
    enter("abc", "5", "10", "1");
    click(1009);
    expect_message("複利終値の入力が正しくありません", "invalid first field, mode 0");
    click(1001);
    click(1009);
    expect_message("元金の入力が正しくありません", "invalid first field, mode 1");
    expect_result("10000", "result unchanged after input errors");

    /* Escape does not close the dialog; the close command does. */
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    settle();
    check(IsWindow(dialog), "escape keeps the dialog", NULL);
    PostMessageA(dialog, WM_CLOSE, 0, 0);
    DWORD code = 1;
    if (WaitForSingleObject(pi.hProcess, 10000) == WAIT_OBJECT_0) GetExitCodeProcess(pi.hProcess, &code);
    check(code == 0, "exit code 0 after close", NULL);

    printf("%d passed, %d failed\n", passed, failed);
    return failed ? 1 : 0;
}
