// SPDX-License-Identifier: GPL-3.0-or-later
// The program installs its font substitutes at start; so do the window tests, once the
// QApplication of the test main exists.
#include "UiFonts.h"

#include <gtest/gtest.h>

namespace {
class FontEnvironment : public ::testing::Environment {
public:
    void SetUp() override { InstallFontSubstitutes(); }
};
[[maybe_unused]] ::testing::Environment* const kFonts = ::testing::AddGlobalTestEnvironment(new FontEnvironment);
}  // namespace
