// The windows name fonts of another platform; map them before any window is built.
#include "UiFonts.h"

#include <gtest/gtest.h>

namespace {
class FontsEnvironment : public ::testing::Environment {
public:
    void SetUp() override { InstallFontSubstitutes(); }
};
const auto* const kFonts = ::testing::AddGlobalTestEnvironment(new FontsEnvironment);
}  // namespace
