// SPDX-License-Identifier: GPL-3.0-or-later
// The scroll bar drawn in bands looks exactly as Qt's own, at rest and held down.
#include "BandedScrollBar.h"

#include <QImage>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

// Paints a BandedScrollBar and a plain QScrollBar in the same state and requires equal images.
// Prepare gives both the same range, value and size and waits until they are on screen; grab then
// renders each for the comparison. The cases vary height, range and position, and a separate test
// compares the bars with the slider held and after its release.
struct BarCase {
    const char* name;
    int height;
    int maximum;
    int value;
};

class BandedScrollBarLook : public ::testing::TestWithParam<BarCase> {};

template <typename Bar> void Prepare(Bar& bar, const BarCase& c)
{
    // The range comes before the value, because a slider clamps its value to the current range:
    // 2000 would be cut to the default maximum of 99.
    bar.setRange(0, c.maximum);
    bar.setPageStep(20);
    bar.setValue(c.value);
    bar.resize(bar.sizeHint().width(), c.height);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
}

TEST_P(BandedScrollBarLook, PaintsAsAPlainScrollBar)
{
    const BarCase& c = GetParam();
    QScrollBar plain(Qt::Vertical);
    BandedScrollBar banded(Qt::Vertical);
    Prepare(plain, c);
    Prepare(banded, c);
    EXPECT_EQ(banded.grab().toImage(), plain.grab().toImage());
}

INSTANTIATE_TEST_SUITE_P(Bars, BandedScrollBarLook,
                         ::testing::Values(BarCase{"ShorterThanABand", 50, 100, 0},
                                           BarCase{"LineLogHeightFollowingTheEnd", 368, 2000, 2000},
                                           BarCase{"LineLogHeightMidway", 368, 2000, 777},
                                           BarCase{"NotAWholeNumberOfBands", 1001, 30, 1},
                                           BarCase{"NothingToScroll", 368, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BandedScrollBarPress, AHeldSliderPaintsAsAPlainScrollBarsHeldSlider)
{
    const BarCase c{"held", 368, 200, 100};
    QScrollBar plain(Qt::Vertical);
    BandedScrollBar banded(Qt::Vertical);
    Prepare(plain, c);
    Prepare(banded, c);
    // The bar's own initStyleOption is protected, so the option is filled by hand with the values
    // Prepare used. The style then tells where the slider lies.
    QStyleOptionSlider option;
    option.initFrom(&plain);
    option.orientation = Qt::Vertical;
    option.minimum = 0;
    option.maximum = c.maximum;
    option.sliderPosition = option.sliderValue = c.value;
    option.pageStep = 20;
    const QPoint slider =
        plain.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &plain).center();
    QTest::mousePress(&plain, Qt::LeftButton, {}, slider);
    // Both bars have the same geometry, so the point found on the plain one also hits the slider
    // of the banded one.
    QTest::mousePress(&banded, Qt::LeftButton, {}, slider);
    // Without this check, a press that missed the slider would leave two resting bars to compare.
    ASSERT_TRUE(plain.isSliderDown());
    EXPECT_EQ(banded.grab().toImage(), plain.grab().toImage());
    QTest::mouseRelease(&plain, Qt::LeftButton, {}, slider);
    QTest::mouseRelease(&banded, Qt::LeftButton, {}, slider);
    EXPECT_EQ(banded.grab().toImage(), plain.grab().toImage());
}

}  // namespace
