#pragma once
// What the named phone profiles share: a band's tester ports, wired for its carkit and for the
// carkit 14 that the library asks for when it lets the tester choose, and the PA the profile
// gives the phone (the production one, or one that saturates at a given power).

#include <optional>

#include "quorsim/control.h"

namespace quorsim {

class Bench;

void WireProfilePort(Bench& bench, SimRat rat, int band, int carkit, int portType, int port);
void SetProfilePa(Bench& bench, int handle, std::optional<double> saturationDbm);

}  // namespace quorsim
