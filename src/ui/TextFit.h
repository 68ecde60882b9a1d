// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Stepping a font down until a text fits: for frequencies of 1 GHz and more, which are
// wider than the fields made for "145.500000", and for fonts whose glyphs are taller than
// the fields were drawn for.
#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>

// How a text's width is taken: its advance (where a line edit puts its cursor) or its
// ink (what a label shows; the last glyph's spacing may be cut without loss).
enum class TextFit { Advance, Ink };

// The largest size of `base`, down to minPointSize in half points, at which `text` is no
// wider than `width`; the smallest when none is.
QFont FontFitting(const QFont& base, const QString& text, int width, TextFit by = TextFit::Advance,
                  qreal minPointSize = 6.0);
int TextWidth(const QFont& font, const QString& text, TextFit by);

// The ink of `text` together with that of the digits, relative to the start of its
// baseline: every line of digits has the same height, whatever its own glyphs.
QRect LineInk(const QFont& font, const QString& text);

// The largest size of `base`, as above, at which LineInk fits `room`.
QFont FontFittingInk(const QFont& base, const QString& text, QSize room, qreal minPointSize = 6.0);
