#pragma once
// The test paths an LTE or NR non-signalling test leaves out by the CFG's bypass keys on the
// phones whose routes are verify indexes: by front end and default path (Dorn), or by front
// end and layout group (Elva). One rule for both RATs; the keys and the log texts are the
// caller's rows.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "foundation/config/config_rows.h"
#include "foundation/ini/ini_file.h"
#include "target/mmrf_rf_v7_cap_class.h"

namespace QUORCalibrationLibrary {

class CMmrfNsftRouteAgent;

namespace lte_nr {

// A RAT's bypass keys ("%s" the band) and what its log lines call things.
struct TestPathBypassRows {
    ConfigRow txBypassFe, rxBypassFe, txDefaultSxOnly, rxDefaultSxOnly;
    const char* layoutLine;     // the Elva removal line: direction, index, band, attributes
    const char* defaultLabel;   // the default-path attribute's label, "...:("
    uint32_t tokenText = 2048;  // the bytes of token text the Elva walk reads
};

// Attribute keys of a test path.
enum TestPathAttributeKey : int32_t {
    kTestPathFe = 2,
    kTestPathSx = 3,
    kTestPathRfRoute = 4,
    kTestPathLayoutGroup = 5,
    kTestPathIsDefault = 10,
};

// "FE:(1) SX:(0) <default label>1) ": FE, SX, RF route, layout group and default path in key
// order, each followed by a blank; other keys add nothing.
std::string DescribeTestPath(const std::map<int32_t, uint16_t*>& request, const char* defaultLabel);
std::string DescribeTestPath(const std::map<int32_t, uint32_t*>& request, const char* defaultLabel);

// Throws the caller's 4005 for a path whose attributes the agent cannot answer.
using TestPathQueryFailed = std::function<void(bool isRx, uint16_t testPath)>;

struct TestPathBypass {
    uint32_t logId;
    TIniFile& cfg;
    ConfigReader& reader;
    CMmrfNsftRouteAgent& agent;
    const TestPathBypassRows& rows;
    TestPathQueryFailed failed;

    // Dorn: with "default SX only" every path but the default one goes, and any path whose FE
    // the band's key lists; a band without a key is left as it is unless the switch is on.
    void BySx(bool isRx, MmrfCompensationRouteList& list);
    // Elva: each token "FE" or "FE.group" of the band's key removes the paths of that FE (in
    // that layout group).
    void ByLayoutGroup(bool isRx, MmrfCompensationRouteList& list);
};

}  // namespace lte_nr
}  // namespace QUORCalibrationLibrary
