// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListEdits.h"

#include <algorithm>

// Each step records in its constructor what it needs to go both ways and changes nothing there;
// QUndoStack calls redo() once when the step is pushed. The row numbers stay right because the
// stack undoes steps in reverse order, so undo() meets the list as its redo() left it.
EditFieldStep::EditFieldStep(FrequencyListModel& model, std::size_t row, FrequencyListModel::Column column,
                             std::string value)
    : QUndoCommand(QStringLiteral("edit")), model_(model), row_(row), column_(column),
      before_(FrequencyListModel::field(model.list().rows[row], column)), after_(std::move(value))
{
}

void EditFieldStep::redo() { model_.setField(row_, column_, after_); }
void EditFieldStep::undo() { model_.setField(row_, column_, before_); }

// The size before the insertion is the place past the last row, so redo() appends.
AddRowStep::AddRowStep(FrequencyListModel& model, FrequencyRow row)
    : QUndoCommand(QStringLiteral("add")), model_(model), row_(std::move(row)), at_(model.list().rows.size())
{
}

void AddRowStep::redo() { model_.insertListRow(at_, row_); }
void AddRowStep::undo() { row_ = model_.removeListRow(at_); }

DeleteRowsStep::DeleteRowsStep(FrequencyListModel& model, std::vector<std::size_t> rows)
    : QUndoCommand(QStringLiteral("delete")), model_(model), rows_(std::move(rows))
{
    std::sort(rows_.begin(), rows_.end());
    // Rows 5, 2, 5 become 2, 5; a number left in twice would take out a second, unrelated row.
    rows_.erase(std::unique(rows_.begin(), rows_.end()), rows_.end());
}

void DeleteRowsStep::redo()
{
    removed_.clear();
    // From the last, so the earlier ones keep their places.
    for (auto it = rows_.rbegin(); it != rows_.rend(); ++it)
        removed_.push_back(model_.removeListRow(*it));
    // Collected from the last row down; reversed, removed_[i] belongs to rows_[i], as undo()
    // expects.
    std::reverse(removed_.begin(), removed_.end());
}

// Ascending order matters: with 2 and 5 deleted, 5 is the right place only once 2 is back.
void DeleteRowsStep::undo()
{
    // Back where they were, with their bytes as read: an undone delete leaves the file as it was.
    for (std::size_t i = 0; i < rows_.size(); ++i)
        model_.insertListRow(rows_[i], std::move(removed_[i]));
    removed_.clear();
}

ReplaceListStep::ReplaceListStep(FrequencyListModel& model, FrequencyList after, const QString& text)
    : QUndoCommand(text), model_(model), before_(model.list()), after_(std::move(after))
{
}

void ReplaceListStep::redo() { model_.replaceList(after_); }
void ReplaceListStep::undo() { model_.replaceList(before_); }
