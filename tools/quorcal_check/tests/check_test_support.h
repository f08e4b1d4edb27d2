#pragma once
// What the checker's rule tests share: a text with one part changed, and a failure that says
// what a case expects.

#include <gtest/gtest.h>

#include <string>

#include "tally.h"

namespace quorcal_check {

// `text` with its one occurrence of `from` replaced by `to`.
inline std::string With(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

inline bool AnyFailureHas(const Tally& tally, const std::string& text) {
    for (const auto& failure : tally.Failures()) {
        if (failure.find(text) != std::string::npos)
            return true;
    }
    return false;
}

}  // namespace quorcal_check
