// SPDX-License-Identifier: MIT
// What the recording stand-in for the companion reports of each call.
#pragma once

#include <cstdint>

struct FakeCall {
    char name[24];        // the companion function called
    int index;            // 1 for the first call after the stand-in was loaded
    uint16_t control;     // x87 control word, status word and tag word at the call
    uint16_t status;
    uint16_t tags;
    const void *value;    // value / text argument
    const char *format;
    char text[16];        // copy of the format or text argument
    int32_t n;
    int32_t size;
    const void *dst;      // buffer or destination argument
    bool end_null;        // strtold: the end-pointer address was null
};

// Exported by the test program; the stand-in looks it up by name.
using FakeRecorder = void (*)(const FakeCall *);
#define FAKE_RECORDER_NAME "bridge_fake_record"

// Results the stand-in returns, so that tests see them passed through.
constexpr int32_t kFakeLdtoaResult = 11;
constexpr int32_t kFakeLdtoaFResult = 22;
constexpr int32_t kFakeStrtoldResult = 33;
constexpr int32_t kFakeVersion = 0x00020003;
