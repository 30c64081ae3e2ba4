// SPDX-License-Identifier: MIT
/*
 * End to end on Windows: starts compound.exe, drives its dialog from outside
 * through the window manager as a user would (texts into the fields, clicks
 * on the buttons), reads the result field and the message boxes, and closes
 * the dialog.  Prints "N passed, M failed" and exits non-zero on a failure.
 * Compiled with the execution character set CP932, like the program.
 *
 * A click is posted, as a user's is, and handled later on the dialog's
 * thread: every check after one waits, up to a deadline, for the state it
 * checks (a label, the result, a message box), and on failure says what it
 * waited for and what it saw.  A check that the dialog did not change (it
 * stays open, the result stays) first waits for a later posted click to
 * show its effect: the dialog's thread handles posted messages in order.
 */
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "compound.h" /* the control ids */

#define CAPTION "複利原価・終値"

/* How long a check waits for the state it checks: the first calculation
 * also loads the text library, and the machine may be busy. */
#define DEADLINE_MS 20000

static int passed, failed;
static HWND dialog;
static DWORD program_pid;

static void check(int ok, const char *what, const char *got) {
    if (ok) {
        ++passed;
    } else {
        ++failed;
        printf(got ? "FAILED: %s (got \"%s\")\n" : "FAILED: %s\n", what, got);
    }
}

static void check_waited(int ok, const char *what, const char *waited_for, const char *got) {
    if (ok) {
        ++passed;
    } else {
        ++failed;
        printf("FAILED: %s: waited %d ms for %s; got \"%s\"\n", what, DEADLINE_MS, waited_for, got ? got : "");
    }
    fflush(stdout);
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

/* The program's visible window with the caption other than skip, waited for. */
static HWND wait_window(HWND skip, int timeout_ms) {
    const DWORD start = GetTickCount();
    for (;;) {
        struct find f = {skip, NULL};
        EnumWindows(find_program_window, (LPARAM)&f);
        if (f.found) return f.found;
        if ((int)(GetTickCount() - start) >= timeout_ms) return NULL;
        Sleep(10);
    }
}

/* Returns once the dialog's thread has handled the messages sent to it
 * before (not those posted: sent messages are handled first). */
static void sync_sent(void) {
    DWORD_PTR r;
    SendMessageTimeoutA(dialog, WM_NULL, 0, 0, SMTO_NORMAL, DEADLINE_MS, &r);
}

static void set_field(int id, const char *text) { SetDlgItemTextA(dialog, id, text); }

static void read_field(int id, char *out, int size) {
    out[0] = '\0';
    GetDlgItemTextA(dialog, id, out, size);
}

static void click(int id) { PostMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

/* Waits until field id reads want; the last text read is left in got. */
static int wait_field(int id, const char *want, char *got, int size) {
    const DWORD start = GetTickCount();
    for (;;) {
        read_field(id, got, size);
        if (strcmp(got, want) == 0) return 1;
        if ((int)(GetTickCount() - start) >= DEADLINE_MS) return 0;
        Sleep(10);
    }
}

static void expect_field(int id, const char *want, const char *what) {
    char got[128], waited[160];
    const int ok = wait_field(id, want, got, sizeof got);
    snprintf(waited, sizeof waited, "control %d to read \"%s\"", id, want);
    check_waited(ok, what, waited, got);
}

/* Waits for a message box, reads its text, presses OK and waits for the box
 * to close and the dialog's thread to be back in its own loop. */
static void expect_message(const char *want, const char *what) {
    char got[256] = "";
    HWND box = wait_window(dialog, DEADLINE_MS);
    if (!box) {
        check_waited(0, what, "a message box", "no message box");
        return;
    }
    const DWORD start = GetTickCount();
    while (GetDlgItemTextA(box, 0xFFFF, got, sizeof got) == 0 && (int)(GetTickCount() - start) < DEADLINE_MS)
        Sleep(10);
    check_waited(strcmp(got, want) == 0, what, "the message box's text", got);
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    while (IsWindow(box) && (int)(GetTickCount() - start) < DEADLINE_MS) Sleep(10);
    check_waited(!IsWindow(box), what, "the message box to close after OK", "still open");
    sync_sent();
}

static void enter(const char *a, const char *rate, const char *years, const char *n) {
    set_field(IDC_AMOUNT, a);
    set_field(IDC_RATE, rate);
    set_field(IDC_YEARS, years);
    set_field(IDC_SETTLEMENTS, n);
}

/* The screenshot handshake with run_e2e.sh: the driver asks for a picture
 * by making the file READY once the dialog has been painted, and waits for
 * the script to make READY.taken (or to say it could not). */
static void screenshot(const char *ready) {
    char taken[MAX_PATH];
    snprintf(taken, sizeof taken, "%s.taken", ready);
    RedrawWindow(dialog, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    sync_sent();
    FILE *f = fopen(ready, "w");
    if (!f) {
        printf("note: cannot ask for a screenshot (%s)\n", ready);
        return;
    }
    fclose(f);
    const DWORD start = GetTickCount();
    while (GetFileAttributesA(taken) == INVALID_FILE_ATTRIBUTES) {
        if ((int)(GetTickCount() - start) >= DEADLINE_MS) {
            printf("note: waited %d ms for the screenshot (%s); none taken\n", DEADLINE_MS, taken);
            return;
        }
        Sleep(10);
    }
}

int main(int argc, char **argv) {
    const char *program = argc > 1 ? argv[1] : "compound.exe";
    const char *screenshot_ready = argc > 2 ? argv[2] : NULL;
    STARTUPINFOA si;
    PROCESS_INFORMATION pi;
    char got[128];

    setvbuf(stdout, NULL, _IONBF, 0);
    memset(&si, 0, sizeof si);
    si.cb = sizeof si;
    if (!CreateProcessA(program, NULL, NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi)) {
        printf("cannot start %s\n", program);
        return 2;
    }
    program_pid = pi.dwProcessId;
    dialog = wait_window(NULL, 60000);
    if (!dialog) {
        DWORD code = 0;
        GetExitCodeProcess(pi.hProcess, &code);
        printf("FAILED: waited 60000 ms for the dialog to open (program state %lu)\n", code);
        TerminateProcess(pi.hProcess, 1);
        return 2;
    }

    expect_field(IDC_AMOUNT_LABEL, "複利終値", "mode 0 amount label");
    expect_field(IDC_RESULT_LABEL, "複利原価", "mode 0 result label");

    click(IDC_FINAL);
    expect_field(IDC_AMOUNT_LABEL, "元金", "mode 1 amount label");
    expect_field(IDC_RESULT_LABEL, "複利終値", "mode 1 result label");
    enter("10000", "5", "10", "1");
    click(IDC_CALCULATE);
    expect_field(IDC_RESULT, "16289", "mode 1: 10000, 5, 10, 1");
    enter("2.5", "0", "1", "1");
    click(IDC_CALCULATE);
    expect_field(IDC_RESULT, "2", "mode 1: 2.5, 0, 1, 1 rounds to even");

    click(IDC_PRESENT);
    expect_field(IDC_AMOUNT_LABEL, "複利終値", "mode 0 again: amount label");
    enter("16289", "5", "10", "1");
    click(IDC_CALCULATE);
    expect_field(IDC_RESULT, "10000", "mode 0: 16289, 5, 10, 1");
    if (screenshot_ready) screenshot(screenshot_ready);

    set_field(IDC_SETTLEMENTS, "0");
    click(IDC_CALCULATE);
    expect_message("演算でエラーが発生しました", "n = 0: arithmetic error");
    read_field(IDC_RESULT, got, sizeof got);
    check(strcmp(got, "10000") == 0, "result unchanged after the arithmetic error", got);

    enter("16289", "5%", "10", "1");
    click(IDC_CALCULATE);
    expect_message("利率の入力が正しくありません", "rate 5%");
    enter("16289", "5", "", "1");
    click(IDC_CALCULATE);
    expect_message("期間の入力が正しくありません", "empty years");
    enter("abc", "5", "10", "1");
    click(IDC_CALCULATE);
    expect_message("複利終値の入力が正しくありません", "invalid first field, mode 0");
    click(IDC_FINAL);
    expect_field(IDC_AMOUNT_LABEL, "元金", "mode 1 before the last input error");
    click(IDC_CALCULATE);
    expect_message("元金の入力が正しくありません", "invalid first field, mode 1");
    read_field(IDC_RESULT, got, sizeof got);
    check(strcmp(got, "10000") == 0, "result unchanged after input errors", got);

    /* Escape does not close the dialog: a click posted after it shows its
     * effect in a dialog still open.  The close command does close it. */
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    click(IDC_PRESENT);
    expect_field(IDC_AMOUNT_LABEL, "複利終値", "a click handled after escape");
    check(IsWindow(dialog) && IsWindowVisible(dialog), "escape keeps the dialog", NULL);
    PostMessageA(dialog, WM_CLOSE, 0, 0);
    DWORD code = 1;
    if (WaitForSingleObject(pi.hProcess, DEADLINE_MS) == WAIT_OBJECT_0) {
        GetExitCodeProcess(pi.hProcess, &code);
        check(code == 0, "exit code 0 after close", NULL);
    } else {
        check_waited(0, "close", "the program to end after WM_CLOSE", "still running");
        TerminateProcess(pi.hProcess, 1);
    }

    printf("%d passed, %d failed\n", passed, failed);
    return failed ? 1 : 0;
}
