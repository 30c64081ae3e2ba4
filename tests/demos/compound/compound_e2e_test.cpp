// SPDX-License-Identifier: MIT
// End to end: the real dialog under X, driven as a user would drive it,
// while the program's own entry routine runs it.
#include <gdk/gdkkeysyms.h>

#include <functional>
#include <string>
#include <thread>

#include "compound.h"
#include "dialog_driver.h"
#include "fpu_test.h"

namespace {

constexpr int kTimeout = 20000;

std::string text_of(int id) {
    char buf[128];
    driver_get_text(id, buf, sizeof buf);
    return buf;
}

// What the message box said (and its caption), after pressing OK; empty if
// none came.
struct Message {
    std::string text, caption;
};

// state: 3 with the dialog open, 2 for a message box on its own.
Message take_message(int state = 3) {
    Message m;
    if (!driver_wait_state(state, kTimeout)) return m;
    char text[512], caption[128];
    driver_take_message(text, sizeof text, caption);
    m.text = text;
    m.caption = caption;
    if (state == 3) driver_wait_state(1, kTimeout);
    return m;
}

void enter(const char *a, const char *rate, const char *years, const char *n) {
    driver_set_text(IDC_AMOUNT, a);
    driver_set_text(IDC_RATE, rate);
    driver_set_text(IDC_YEARS, years);
    driver_set_text(IDC_SETTLEMENTS, n);
}

void calculate() { driver_click(IDC_CALCULATE); }

// Runs the program with a driver thread acting on its dialog; returns when
// the program has returned.
void with_program(const std::function<void()> &script) {
    bool opened = false;
    std::string early_message;
    std::thread driver([&] {
        for (int t = 0; t < kTimeout && !opened; t += 50) {
            opened = driver_wait_state(1, 50);
            if (!opened && driver_wait_state(2, 1)) {  // a message box instead of the dialog
                early_message = take_message(2).text;
                return;
            }
        }
        if (opened) {
            script();
            driver_close();
        }
    });
    EXPECT_EQ(compound_main(nullptr, nullptr, nullptr, 0), 0);
    driver.join();
    ASSERT_TRUE(opened) << "the dialog did not open; message: " << early_message;
}

class CompoundDialog : public FpuTest {};

TEST_F(CompoundDialog, FinalAndPresentValuesRoundedToIntegers) {
    with_program([] {
        driver_click(IDC_FINAL);
        enter("10000", "5", "10", "1");
        calculate();
        EXPECT_EQ(text_of(IDC_RESULT), "16289");
        enter("2.5", "0", "1", "1");  // exactly 2.5: ties to even
        calculate();
        EXPECT_EQ(text_of(IDC_RESULT), "2");
        driver_click(IDC_PRESENT);
        enter("16289", "5", "10", "1");
        calculate();
        EXPECT_EQ(text_of(IDC_RESULT), "10000");
        driver_screenshot(SCREENSHOT_PATH);
    });
}

TEST_F(CompoundDialog, ArithmeticErrorLeavesTheResultAsItWas) {
    with_program([] {
        enter("10000", "5", "10", "1");
        calculate();
        const std::string before = text_of(IDC_RESULT);
        EXPECT_EQ(before, "6139");
        driver_set_text(IDC_SETTLEMENTS, "0");
        driver_click(IDC_CALCULATE);
        const Message m = take_message();
        EXPECT_EQ(m.text, "演算でエラーが発生しました");
        EXPECT_EQ(m.caption, "複利原価・終値");
        EXPECT_EQ(text_of(IDC_RESULT), before);
        // the next calculation works again
        driver_set_text(IDC_SETTLEMENTS, "1");
        calculate();
        EXPECT_EQ(text_of(IDC_RESULT), "6139");
    });
}

TEST_F(CompoundDialog, InputErrorsNameTheField) {
    struct Case {
        int mode_button;
        const char *a, *rate, *years, *n;
        const char *message;
    };
    const Case cases[] = {
        {IDC_FINAL, "10000", "5%", "10", "1", "利率の入力が正しくありません"},
        {IDC_FINAL, "10000", "5", "", "1", "期間の入力が正しくありません"},
        {IDC_FINAL, "abc", "5", "10", "1", "元金の入力が正しくありません"},
        {IDC_PRESENT, "abc", "5", "10", "1", "複利終値の入力が正しくありません"},
        {IDC_PRESENT, "100 ", "5", "10", "1", "複利終値の入力が正しくありません"},
        {IDC_PRESENT, "100", "5", "10", "x", "決算回数の入力が正しくありません"},
    };
    with_program([&] {
        for (const Case &c : cases) {
            driver_set_text(IDC_RESULT, "unchanged");
            driver_click(c.mode_button);
            enter(c.a, c.rate, c.years, c.n);
            driver_click(IDC_CALCULATE);
            const Message m = take_message();
            EXPECT_EQ(m.text, c.message);
            EXPECT_EQ(text_of(IDC_RESULT), "unchanged");
        }
    });
}

TEST_F(CompoundDialog, ModeButtonsChangeOnlyTheLabels) {
    with_program([] {
        EXPECT_EQ(text_of(IDC_AMOUNT_LABEL), "複利終値");
        EXPECT_EQ(text_of(IDC_RESULT_LABEL), "複利原価");
        enter("1", "2", "3", "4");
        driver_click(IDC_FINAL);
        EXPECT_EQ(text_of(IDC_AMOUNT_LABEL), "元金");
        EXPECT_EQ(text_of(IDC_RESULT_LABEL), "複利終値");
        EXPECT_EQ(text_of(IDC_AMOUNT), "1");
        EXPECT_EQ(text_of(IDC_SETTLEMENTS), "4");
        driver_click(IDC_PRESENT);
        EXPECT_EQ(text_of(IDC_AMOUNT_LABEL), "複利終値");
        EXPECT_EQ(text_of(IDC_RATE), "2");
    });
}

TEST_F(CompoundDialog, EnterCalculatesAndEscapeDoesNotClose) {
    with_program([] {
        driver_click(IDC_FINAL);
        enter("10000", "5", "10", "1");
        driver_key(GDK_KEY_Return);
        EXPECT_EQ(text_of(IDC_RESULT), "16289");
        driver_key(GDK_KEY_Escape);
        EXPECT_TRUE(driver_wait_state(1, 500));
    });
}

}  // namespace
