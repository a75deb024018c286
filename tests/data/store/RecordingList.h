/*
 * Records what FillList does: BeginFill clears the earlier rows and counts fills, AppendRow keeps
 * each row, and HasWindow returns whatever a test sets.
 */
#pragma once

#include "data/store/ListTarget.h"

#include <vector>

// A list target that records what FillList did to it.
class RecordingList : public ListTarget {
public:
    bool hasWindow = true;
    std::vector<RowTexts> rows;
    // Counts BeginFill calls; rows holds only the latest fill.
    int fills = 0;

    bool HasWindow() const override { return hasWindow; }
    void BeginFill() override {
        rows.clear();
        ++fills;
    }
    void AppendRow(RowTexts&& row) override { rows.push_back(std::move(row)); }
    void EndFill() override {}

    // Gives column c of every row, in the order the rows were appended.
    std::vector<std::string> Column(std::size_t c) const {
        std::vector<std::string> out;
        for (const auto& r : rows) {
            out.push_back(r[c]);
        }
        return out;
    }
};
