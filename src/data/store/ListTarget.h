#pragma once

#include <array>
#include <string>

// A list that FillList fills with the rows of one query: the view's list controls implement it.
class ListTarget {
public:
    // The seven cell texts of a row: memory number "%04d", name, reading, phone 1 to 3, group "%d".
    using RowTexts = std::array<std::string, 7>;

    virtual ~ListTarget() = default;

    // False while the list has no window to show rows in; FillList then leaves it alone.
    virtual bool HasWindow() const = 0;
    // Turns redrawing off and deletes every row.
    virtual void BeginFill() = 0;
    // Appends one row.
    virtual void AppendRow(RowTexts&& row) = 0;
    // Turns redrawing on and repaints the whole list once.
    virtual void EndFill() = 0;
};
