#pragma once
// The rules of the LTE two-uplink contiguous CA test that need no phone and no instrument: the
// test case's records, the secondary carrier's uplink of each bandwidth pair, the downlink of an
// uplink, which measurements a step runs, and the instrument's and the phone's requests of one
// measurement. Each is a value in, a value out.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/instrument_lte_2ulcca_records.h"
#include "platform/quor_core_lte_2ulcca_records.h"

namespace QUORCalibrationLibrary {

inline constexpr size_t kLte2UlCcaMaxSteps = 8;
inline constexpr int kLte2UlCcaMaxTestCases = 300;
// Path 2 is the CCA path (path mask bit 2), path 3 the filter CCA path (bit 3).
inline constexpr uint8_t kLte2UlCcaPathCca = 2;
inline constexpr uint8_t kLte2UlCcaPathFilterCca = 3;
inline constexpr uint16_t kLte2UlCcaAfcDac = 4096;

// The measurements of one step, in the order they run.
enum Lte2UlCcaMeasurement : uint8_t {
    kLte2UlCcaTxPower = 0,
    kLte2UlCcaAclr = 1,
    kLte2UlCcaSem = 2,
    kLte2UlCcaModulation = 3,
    kLte2UlCcaMeasurementCount = 4,
};

// What the phone is told of the test case.
struct Lte2UlCcaDutPart {
    uint8_t band = 0;
    uint16_t pccUlFrequency = 0;  // 100 kHz
    uint16_t sccUlFrequency = 0;  // 100 kHz
    uint8_t duplexMode = 1;       // 1 FDD, 0 TDD
    uint16_t cellId = 0;
    uint8_t mcsMode = 0;  // 0 QPSK .. 3 256QAM
    uint8_t pccBandwidth = 0;
    uint8_t sccBandwidth = 0;
    uint8_t txPowerMode = 0;
    uint8_t networkSelection = 0;
    uint8_t closeLoopDisable = 0;
    uint8_t carrierSearchEnable = 1;
    uint8_t bypassMpr = 0;
    int16_t bbBackoff = 0;  // x 256
    uint8_t rfGain = 0;
    uint8_t paMode = 0;
    uint8_t paVcc = 0;
    uint8_t vm0 = 0;
    uint8_t vm1 = 0;
    uint8_t multiClusterEnable = 0;
    uint8_t multiClusterVrbStart = 0;
    uint8_t multiClusterVrbLength = 0;
    uint16_t txRoute = 0;
    uint16_t pathMask = 0;
};

// What the instrument is told, and what each step sends and expects.
struct Lte2UlCcaMeasurePart {
    using Map = std::array<uint8_t, kLte2UlCcaMaxSteps>;
    Map txPowerMap{}, evmMap{}, aclrMap{}, semMap{}, gainErrorMap{}, phaseErrorMap{};
    uint16_t band = 0;
    uint16_t pccUlFrequency = 0;
    uint16_t sccUlFrequency = 0;
    uint32_t pccBandwidth = 0;
    uint32_t sccBandwidth = 0;
    uint8_t stepCount = 0;
    std::array<uint8_t, kLte2UlCcaMaxSteps> rbOffset{};
    std::array<uint8_t, kLte2UlCcaMaxSteps> pccRbLength{}, sccRbLength{};
    std::array<float, kLte2UlCcaMaxSteps> pccPowerDbm{}, sccPowerDbm{};
    std::array<float, kLte2UlCcaMaxSteps> expectedPowerDbm{};
};

// The section number is kept whole (sections run to 300).
struct Lte2UlCcaTestCase {
    uint16_t number = 0;
    uint8_t bandIndex = 0;
    Lte2UlCcaDutPart dut;
    Lte2UlCcaMeasurePart measure;
    double upperMarginDb = 0.0;
    double lowerMarginDb = 0.0;
};

struct Lte2UlCcaTxResult {
    uint16_t number = 0;
    uint8_t band = 0;
    uint16_t txRoute = 0;
    uint8_t path = 0;
    std::array<double, kLte2UlCcaMaxSteps> txPowerDbm{};
    std::array<LteNsftModulation, kLte2UlCcaMaxSteps> modulation{};
    std::array<LteNsftAclr, kLte2UlCcaMaxSteps> aclr{};
    std::array<LteNsftSem, kLte2UlCcaMaxSteps> sem{};
};

// The secondary carrier's uplink: the nominal spacing of contiguous CA for the pairs 20+20,
// 20+15, 20+5 and 15+15 MHz (PCC+SCC bandwidth index); none for any other pair or when the
// result leaves the 16-bit field.
std::optional<uint16_t> Lte2UlCcaSccFrequency(uint8_t pccBandwidth, uint8_t sccBandwidth,
                                              uint16_t pccUlFrequency);

// The downlink that pairs with an uplink (100 kHz): the uplink itself on a TDD band, else the
// uplink plus the band's duplex distance; none for an FDD band without a known distance or a
// downlink outside the 16-bit field.
std::optional<uint16_t> Lte2UlCcaDownlink(uint16_t band, bool tdd, uint16_t ulFrequency);

// Whether a step skips a measurement. The modulation measurement runs when the EVM, the gain
// error or the phase error is judged: each of them is read from it.
bool Lte2UlCcaMeasurementBypassed(const Lte2UlCcaMeasurePart& part, uint8_t measurement,
                                  uint8_t step);

// The instrument mask of a measurement: 1 power, 256 ACLR, 512 SEM, 2048 modulation.
uint16_t Lte2UlCcaMeasureMask(uint8_t measurement);

Lte2UlCcaPreSetting MakeLte2UlCcaPreSetting(double syncPowerDbm, const Lte2UlCcaMeasurePart& part,
                                            uint16_t dlFrequency);
Lte2UlCcaMeasureCmd MakeLte2UlCcaMeasureCmd(const Lte2UlCcaMeasurePart& part, uint8_t measurement,
                                            uint8_t step);

// How the downlink of a carrier entry is filled: only when the entry searches its carrier (the
// first form), or on every entry (the generation-3 form). Either way only for Tx power mode 0.
enum class Lte2UlCcaDownlinkFill { kWhenCarrierSearch, kAlways };

// The two-carrier PUSCH of one measurement of a step on a path. The secondary carrier sends no
// resource blocks in the modulation measurement, which reads the primary carrier alone.
ErfTxPusch2UlRequest MakeLte2UlCcaPusch(const Lte2UlCcaDutPart& dut,
                                        const Lte2UlCcaMeasurePart& part, uint8_t step,
                                        uint8_t measurement, uint8_t path,
                                        Lte2UlCcaDownlinkFill fill);

// The same request in the layout of generations 4 and later.
ErfTxPusch2UlV5Request ToLte2UlCcaV5Pusch(const ErfTxPusch2UlRequest& request);

}  // namespace QUORCalibrationLibrary
