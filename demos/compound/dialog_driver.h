// SPDX-License-Identifier: MIT
/*
 * Drives the open dialog of the Linux dialog layer from another thread, as a
 * user would: every operation runs on the dialog's own thread.  For the
 * end-to-end tests.  States: 1 a dialog is open, 2 a message box is open
 * (3 both).  Clicks and keys are queued as a user's are; every operation
 * first waits (at most 20 s) until the queued ones have been handled or have
 * opened a message box, and returns -1, saying so on stderr, when they have
 * not.  driver_wait_state gives 1 when the state is reached within the time,
 * else 0.
 */
#ifndef COMPOUND_DIALOG_DRIVER_H
#define COMPOUND_DIALOG_DRIVER_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

int driver_wait_state(int state, int timeout_ms);
int driver_set_text(int id, const char *text);
int driver_get_text(int id, char *out, size_t size);
int driver_click(int id);
int driver_key(unsigned keyval);
/* Reads the open message box's text (and caption, up to 128 bytes) and
 * presses its OK button. */
int driver_take_message(char *text, size_t size, char *caption128);
int driver_close(void);
int driver_screenshot(const char *png_path);

#ifdef __cplusplus
}
#endif

#endif
