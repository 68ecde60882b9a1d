// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's words to the user: the title of its boxes and the link's two messages.
inline constexpr const char* kProgramTitle = "VARIMO VQ-R30 Control Panel";
inline constexpr const char* kPortUnusableMessage = "このポートは使用できません。";
inline constexpr const char* kNoPortMessage =
    "Please set COM-PORT No. by menu of Settings. SettingsメニューでMKC-3のポート番号を選択して下さい。";
