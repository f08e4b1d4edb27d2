#pragma once
// The one key table of the connectivity bench: every noise-free truth override and every
// fault knob of a [WCN n] section, with its range and default. The fake ADB reads its knob
// file through the same table, so a knob means the same in both places.

#include <string>
#include <vector>

#include "quorsim/wcn.h"

namespace quorsim {
namespace wcn {

struct KeyRow {
    const char* key;
    double minimum;
    double maximum;
    double defaultValue;
    bool integer;
    // The field the key sets, in the truth or the knobs.
    double* (*truthField)(Truth&);
    int Knobs::*knobField;
    // A truth that is not one double field (a word, an enumeration, several fields at once):
    // set through this instead.
    void (*setTruth)(Truth&, double) = nullptr;
};

const std::vector<KeyRow>& KeyRows();

// Sets the field of `key` from `text`; false and "<key> = <text>" with the reason when the
// key is unknown, the text no number, or the value outside the row's range.
bool ApplyKey(const std::string& key, const std::string& text, Truth* truth, Knobs* knobs,
              std::string* error);

}  // namespace wcn
}  // namespace quorsim
