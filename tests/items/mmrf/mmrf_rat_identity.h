#pragma once
// The identity an MMRF ET or DPD item takes from its RAT code: the start and done status codes,
// the display name and the RAT of its error status. `Face` opens the item's identity members.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "foundation/status/quor_status.h"

namespace QUORCalibrationLibrary {
namespace mmrf_testing {

struct RatIdentityCase {
    uint16_t rat;
    int start;
    int end;
    const char* name;
    E_RAT_INDEX_T statusRat;
};

template <class Face, class Owner>
void ExpectRatIdentities(Owner* handle, uint32_t id, std::initializer_list<RatIdentityCase> cases) {
    for (const RatIdentityCase& c : cases) {
        SCOPED_TRACE(c.rat);
        Face item(handle, id, c.rat);
        EXPECT_EQ(static_cast<int>(item.m_startStatusCode), c.start);
        EXPECT_EQ(static_cast<int>(item.m_endStatusCode), c.end);
        EXPECT_STREQ(item.m_displayName, c.name);
        EXPECT_EQ(item.ErrorStatus().GetRat(), c.statusRat);
    }
}

}  // namespace mmrf_testing
}  // namespace QUORCalibrationLibrary
