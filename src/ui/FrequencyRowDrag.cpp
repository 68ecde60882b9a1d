// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrequencyRowDrag.h"

#include <QMimeData>

#include <charconv>

// Packs a dragged row into MIME data under two formats and reads it back from the private one
// alone, treating a malformed length as no row.
QMimeData* FrequencyRowMimeData(const DraggedFrequencyRow& row)
{
    auto* data = new QMimeData;
    // A length, not a separator: a name may hold any byte, a line break too.
    const std::string bytes = std::to_string(row.name.size()) + '\n' + row.name + row.frequency;
    data->setData(QString::fromLatin1(kFrequencyRowMimeType), QByteArray::fromStdString(bytes));
    data->setText(QString::fromStdString(row.name + '\t' + row.frequency));
    return data;
}

std::optional<DraggedFrequencyRow> DraggedFrequencyRowOf(const QMimeData* data)
{
    if (!data || !data->hasFormat(QString::fromLatin1(kFrequencyRowMimeType)))
        return std::nullopt;
    const std::string bytes = data->data(QString::fromLatin1(kFrequencyRowMimeType)).toStdString();
    const std::size_t lineEnd = bytes.find('\n');
    if (lineEnd == std::string::npos)
        return std::nullopt;
    std::size_t nameSize = 0;
    const auto [end, error] = std::from_chars(bytes.data(), bytes.data() + lineEnd, nameSize);
    // The number must fill its line and fit what follows, which also keeps both substr starts in
    // range: "5\nTower118.100" has 12 bytes after the line feed, so 5 passes and splits into
    // "Tower" and "118.100"; 13 would be refused.
    if (error != std::errc() || end != bytes.data() + lineEnd || nameSize > bytes.size() - lineEnd - 1)
        return std::nullopt;
    return DraggedFrequencyRow{bytes.substr(lineEnd + 1, nameSize), bytes.substr(lineEnd + 1 + nameSize)};
}
