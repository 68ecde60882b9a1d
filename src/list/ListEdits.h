// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The list's changes as undo steps: a field edited, a row added, rows deleted, the whole
// list replaced by an import. Each acts on the model only; the window saves after each.
#include "FrequencyListModel.h"

#include <QUndoCommand>

#include <string>
#include <utility>
#include <vector>

class EditFieldStep : public QUndoCommand {
public:
    EditFieldStep(FrequencyListModel& model, std::size_t row, FrequencyListModel::Column column, std::string value);
    void redo() override;
    void undo() override;

private:
    FrequencyListModel& model_;
    std::size_t row_;
    FrequencyListModel::Column column_;
    std::string before_, after_;
};

class AddRowStep : public QUndoCommand {
public:
    AddRowStep(FrequencyListModel& model, FrequencyRow row);
    void redo() override;
    void undo() override;
    std::size_t row() const { return at_; }

private:
    FrequencyListModel& model_;
    FrequencyRow row_;
    std::size_t at_;
};

class DeleteRowsStep : public QUndoCommand {
public:
    // rows: list rows, any order.
    DeleteRowsStep(FrequencyListModel& model, std::vector<std::size_t> rows);
    void redo() override;
    void undo() override;

private:
    FrequencyListModel& model_;
    std::vector<std::size_t> rows_;  // ascending
    std::vector<FrequencyRow> removed_;
};

class ReplaceListStep : public QUndoCommand {
public:
    ReplaceListStep(FrequencyListModel& model, FrequencyList after, const QString& text);
    void redo() override;
    void undo() override;

private:
    FrequencyListModel& model_;
    FrequencyList before_, after_;
};
