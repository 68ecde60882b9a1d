// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a user sees of a rendered line of text, read from its pixels: where the ink is and
// how it falls into glyphs. The background is the image's most common colour.
#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

// A run of neighbouring columns that hold ink: one glyph of a line in a fixed-pitch font.
struct InkRun {
    int left = 0, right = 0;  // columns
    int top = 0, bottom = 0;  // first and last row with ink in those columns
    int height() const { return bottom - top + 1; }
};

struct InkScan {
    QRect ink;                 // all ink; empty when there is none
    std::vector<InkRun> runs;  // left to right
    QSize size;

    bool touchesEdge() const
    {
        return !ink.isEmpty()
            && (ink.left() == 0 || ink.top() == 0 || ink.right() == size.width() - 1
                || ink.bottom() == size.height() - 1);
    }
};

inline InkScan ScanInk(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    InkScan scan;
    scan.size = image.size();
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    if (counts.empty())
        return scan;
    const QRgb background =
        std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    // Clearly unlike the background: a glyph's body and its darker edges, not faint smoothing.
    const auto isInk = [&](int x, int y) {
        const QRgb p = image.pixel(x, y);
        const int d = std::max({std::abs(qRed(p) - qRed(background)), std::abs(qGreen(p) - qGreen(background)),
                                std::abs(qBlue(p) - qBlue(background))});
        return d > 48;
    };
    InkRun run;
    bool inRun = false;
    for (int x = 0; x < image.width(); ++x) {
        int top = -1, bottom = -1;
        for (int y = 0; y < image.height(); ++y)
            if (isInk(x, y)) {
                if (top < 0)
                    top = y;
                bottom = y;
                scan.ink |= QRect(x, y, 1, 1);
            }
        if (top >= 0) {
            if (!inRun)
                run = InkRun{x, x, top, bottom};
            run.right = x;
            run.top = std::min(run.top, top);
            run.bottom = std::max(run.bottom, bottom);
            inRun = true;
        } else if (inRun) {
            scan.runs.push_back(run);
            inRun = false;
        }
    }
    if (inRun)
        scan.runs.push_back(run);
    return scan;
}

// Every glyph of `text` (one without blanks) shows whole: one run of ink per character, no
// ink at the image's edges, digits of one height, and each point a small mark down at the
// digits' foot between its neighbours.
inline ::testing::AssertionResult ShowsEveryGlyph(const InkScan& scan, const QString& text)
{
    if (scan.ink.isEmpty())
        return ::testing::AssertionFailure() << "no ink at all";
    if (scan.touchesEdge())
        return ::testing::AssertionFailure()
            << "ink touches an edge: ink rows " << scan.ink.top() << ".." << scan.ink.bottom() << ", columns "
            << scan.ink.left() << ".." << scan.ink.right() << " in " << scan.size.width() << "x" << scan.size.height();
    if (scan.runs.size() != static_cast<size_t>(text.size()))
        return ::testing::AssertionFailure() << scan.runs.size() << " glyphs seen for the " << text.size()
                                             << " characters of \"" << text.toStdString() << "\"";
    int digitTop = scan.size.height(), digitBottom = -1, tallest = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i].isDigit()) {
            const InkRun& r = scan.runs[static_cast<size_t>(i)];
            digitTop = std::min(digitTop, r.top);
            digitBottom = std::max(digitBottom, r.bottom);
            tallest = std::max(tallest, r.height());
        }
    for (qsizetype i = 0; i < text.size(); ++i) {
        const InkRun& r = scan.runs[static_cast<size_t>(i)];
        if (text[i].isDigit() && r.height() * 5 < tallest * 4)
            return ::testing::AssertionFailure()
                << "digit " << i << " is " << r.height() << " rows high, the tallest " << tallest;
        if (text[i] == QLatin1Char('.') && (r.bottom < digitBottom - 2 || r.top < digitTop + tallest / 2))
            return ::testing::AssertionFailure()
                << "the point's ink, rows " << r.top << ".." << r.bottom << ", is not at the foot of digits at rows "
                << digitTop << ".." << digitBottom;
    }
    return ::testing::AssertionSuccess();
}
