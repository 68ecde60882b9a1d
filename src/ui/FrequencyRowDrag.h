// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A frequency list row dragged onto a preset button: the list window makes the data, the
// tables window reads it, and neither knows the other.
#include <optional>
#include <string>

class QMimeData;

// Our own type: the name's length in bytes, a line feed, the name, the frequency; UTF-8.
inline constexpr const char* kFrequencyRowMimeType = "application/x-vqr30-frequency-row";

struct DraggedFrequencyRow {
    std::string name;
    std::string frequency;  // MHz, the text as in the list
};

// Our type, and "name<TAB>frequency" as plain text for other programs.
QMimeData* FrequencyRowMimeData(const DraggedFrequencyRow& row);
// The row the data carries; none where it holds no row of ours.
std::optional<DraggedFrequencyRow> DraggedFrequencyRowOf(const QMimeData* data);
