#pragma once
// The LTE ET item tests of the route generations: a phone whose ET bands and compensation
// routes the test writes into its capability area, an INI file with a section for every
// route the walk takes; the rest is the linearisation items' fixture.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "items/lte/lte_et_sections.h"
#include "lte_linearisation_test_support.h"
#include "quorsim/lte_et.h"

namespace QUORCalibrationLibrary {
namespace lte_testing {

class LteEtRouteTest : public LteLinearisationTest {
  protected:
    static std::vector<uint16_t> Routes(uint16_t first, size_t count) {
        std::vector<uint16_t> routes;
        for (size_t i = 0; i < count; ++i) {
            routes.push_back(static_cast<uint16_t>(first + i));
        }
        return routes;
    }
    template <typename Values>
    static std::string Joined(const Values& values, size_t count) {
        std::string text;
        for (size_t i = 0; i < count; ++i) {
            text += (i ? "," : "") + std::to_string(values[i]);
        }
        return text;
    }
};

}  // namespace lte_testing
}  // namespace QUORCalibrationLibrary
