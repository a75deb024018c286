#pragma once

// What a merge does with an incoming entry whose memory number the phonebook already uses. The values are
// the positions of the duplicate dialog's radio buttons.
enum class DuplicatePolicy {
    Overwrite = 0,    // the listed entry is deleted and the incoming one stored under its number
    AddElsewhere = 1, // the incoming entry gets the smallest free number at the end of the pass
    Skip = 2,         // the incoming entry is not stored
};
