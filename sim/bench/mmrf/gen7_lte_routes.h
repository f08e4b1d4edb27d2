#pragma once
// The LTE part of the "GsmEdgeGen7Lte" phone: the LTE routes of the bench's V9 phone
// (quorsim::dynamic::UseElvaPhone) with the carkits of band 1 (Tx verify index 10 on carkit
// 0, Rx verify index 20 on carkits 1 and 2), one gain mode of nine steps per power mode on
// the band's eLNA pair (step s on NV index s, mLNA s % 3, iLNA s / 3), the per-command
// calibration-data exchange, and the band 1 records a calibration left: the Rx base block of
// 16 channels whose path losses are the route's truth, and per bandwidth the V9r Tx block of
// eight channels whose PA gains (entry e on PA level e in PA mode e * 3 / 10 at 23 - 2e dBm)
// and coupler losses are the route's truth at its middle channel, all rounded to 1/32 dB.

namespace quorsim {

class Bench;

void DescribeGen7LteRoutes(Bench& bench, int handle);

}  // namespace quorsim
