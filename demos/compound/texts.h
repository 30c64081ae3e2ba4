// SPDX-License-Identifier: MIT
/*
 * The program's texts.  The source is UTF-8; the Windows build compiles it
 * with the execution character set CP932, so there the strings are the
 * Shift-JIS bytes that the ANSI functions expect.
 */
#ifndef COMPOUND_TEXTS_H
#define COMPOUND_TEXTS_H

#define TEXT_CAPTION "複利原価・終値"
#define TEXT_PRESENT_VALUE "複利原価"
#define TEXT_FINAL_VALUE "複利終値"
#define TEXT_PRINCIPAL "元金"
#define TEXT_RATE "利率"
#define TEXT_YEARS "期間"
#define TEXT_SETTLEMENTS "決算回数"
#define TEXT_INPUT_ERROR_FORMAT "%sの入力が正しくありません"
#define TEXT_ARITHMETIC_ERROR "演算でエラーが発生しました"
#define TEXT_WINDOW_FAILED "ウインドウの作成に失敗しました。"
#ifdef _WIN32
#define TEXT_NO_COMPANION "numtext.dll が見つかりませんでした。exe の場所に numtext.dll を置いてください。"
#else
#define TEXT_NO_COMPANION \
    "libnumtext.so.1 が見つかりませんでした。libtenreal.so.1 と同じ場所に libnumtext.so.1 を置いてください。"
#endif

#endif
