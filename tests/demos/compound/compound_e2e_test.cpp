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

// Every driver operation first waits for the input queued before it to be
// handled (or to have opened a message box), so a text read after a click
// is the text the click left; a driver operation that fails says so.
std::string text_of(int id) {
    char buf[128];
    EXPECT_GE(driver_get_text(id, buf, sizeof buf), 0) << "reading control " << id;
    return buf;
}

void set_text(int id, const char *text) {
    EXPECT_EQ(driver_set_text(id, text), 1) << "setting control " << id << " to " << text;
}

void click(int id) { EXPECT_EQ(driver_click(id), 1) << "clicking control " << id; }

// What the message box said (and its caption), after pressing OK; empty if
// none came.
struct Message {
    std::string text, caption;
};

// state: 3 with the dialog open, 2 for a message box on its own.
Message take_message(int state = 3) {
    Message m;
    if (!driver_wait_state(state, kTimeout)) {
        ADD_FAILURE() << "waited " << kTimeout << " ms for a message box (state " << state << ")";
        return m;
    }
    char text[512], caption[128];
    EXPECT_EQ(driver_take_message(text, sizeof text, caption), 1) << "reading the message box";
    m.text = text;
    m.caption = caption;
    if (state == 3) {
        EXPECT_TRUE(driver_wait_state(1, kTimeout))
            << "waited " << kTimeout << " ms for the message box to close, the dialog staying";
    }
    return m;
}

void enter(const char *a, const char *rate, const char *years, const char *n) {
    set_text(IDC_AMOUNT, a);
    set_text(IDC_RATE, rate);
    set_text(IDC_YEARS, years);
    set_text(IDC_SETTLEMENTS, n);
}

void calculate() { click(IDC_CALCULATE); }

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
        click(IDC_FINAL);
        enter("10000", "5", "10", "1");
        calculate();
        EXPECT_EQ(text_of(IDC_RESULT), "16289");
        enter("2.5", "0", "1", "1");  // exactly 2.5: ties to even
        calculate();
        EXPECT_EQ(text_of(IDC_RESULT), "2");
        click(IDC_PRESENT);
        enter("16289", "5", "10", "1");
        calculate();
        EXPECT_EQ(text_of(IDC_RESULT), "10000");
        EXPECT_EQ(driver_screenshot(SCREENSHOT_PATH), 1) << SCREENSHOT_PATH;
    });
}

TEST_F(CompoundDialog, ArithmeticErrorLeavesTheResultAsItWas) {
    with_program([] {
        enter("10000", "5", "10", "1");
        calculate();
        const std::string before = text_of(IDC_RESULT);
        EXPECT_EQ(before, "6139");
        set_text(IDC_SETTLEMENTS, "0");
        calculate();
        const Message m = take_message();
        EXPECT_EQ(m.text, "演算でエラーが発生しました");
        EXPECT_EQ(m.caption, "複利原価・終値");
        EXPECT_EQ(text_of(IDC_RESULT), before);
        // the next calculation works again
        set_text(IDC_SETTLEMENTS, "1");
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
            set_text(IDC_RESULT, "unchanged");
            click(c.mode_button);
            enter(c.a, c.rate, c.years, c.n);
            calculate();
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
        click(IDC_FINAL);
        EXPECT_EQ(text_of(IDC_AMOUNT_LABEL), "元金");
        EXPECT_EQ(text_of(IDC_RESULT_LABEL), "複利終値");
        EXPECT_EQ(text_of(IDC_AMOUNT), "1");
        EXPECT_EQ(text_of(IDC_SETTLEMENTS), "4");
        click(IDC_PRESENT);
        EXPECT_EQ(text_of(IDC_AMOUNT_LABEL), "複利終値");
        EXPECT_EQ(text_of(IDC_RATE), "2");
    });
}

TEST_F(CompoundDialog, EnterCalculatesAndEscapeDoesNotClose) {
    with_program([] {
        click(IDC_FINAL);
        enter("10000", "5", "10", "1");
        EXPECT_EQ(driver_key(GDK_KEY_Return), 1);
        EXPECT_EQ(text_of(IDC_RESULT), "16289");
        EXPECT_EQ(driver_key(GDK_KEY_Escape), 1);
        // A close that Escape might have set off comes before a click queued
        // after it: the click's effect shows that the dialog is still there.
        click(IDC_PRESENT);
        EXPECT_EQ(text_of(IDC_AMOUNT_LABEL), "複利終値") << "the dialog after Escape";
        EXPECT_TRUE(driver_wait_state(1, kTimeout)) << "the dialog is open after Escape";
    });
}

}  // namespace
