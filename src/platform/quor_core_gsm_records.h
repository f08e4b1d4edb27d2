#pragma once
// Records of the GSM/EDGE commands of QuorCore: band selection, bursts, ramp levels, the
// received-power measurement and its path-loss table, and the phone's AFC measurement. Bands
// are numbered 0 GSM450, 1 GSM850, 2 GSM900, 3 DCS1800, 4 PCS1900; powers and gains in phone
// records are in 1/8 dB.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

// One PCL's APC DAC of the EPSK ramp table in the phone's memory.
struct RfEpskSetRampApcLevelReq {
    std::uint32_t band;
    std::uint32_t pcl;
    std::uint32_t apcDac;
};

// EPSK multi-slot transmission: slot selection is a bit mask of the four slots.
struct RfMultiSlotTxExReq {
    std::uint16_t arfcn;
    std::uint8_t tsc;
    std::uint8_t slotSelection;
    std::uint16_t powerLevel[4];
    std::uint32_t codingScheme[4];
    std::uint8_t reserved0;
    std::uint8_t reserved1[3];
    std::int32_t frames;  // -99: continuous
    std::uint16_t afcDac;
    std::uint16_t reserved2;
    std::uint32_t pattern;
    std::uint16_t patternData;
    std::uint16_t reserved3;
};
static_assert(offsetof(RfMultiSlotTxExReq, codingScheme) == 12, "coding schemes at 12");
static_assert(offsetof(RfMultiSlotTxExReq, frames) == 32, "frames at 32");
static_assert(offsetof(RfMultiSlotTxExReq, afcDac) == 36, "AFC DAC at 36");
static_assert(offsetof(RfMultiSlotTxExReq, patternData) == 44, "pattern data at 44");

// GMSK normal-burst transmission; bit 15 of the AFC DAC asks for TRx mode.
struct RfNbTxExReq {
    std::uint16_t arfcn;
    std::uint8_t tsc;
    std::uint8_t reserved0;
    std::int16_t pcl;
    std::int16_t frames;
    std::uint16_t afcDac;
    std::uint16_t reserved1;
    std::uint32_t burst;
};
static_assert(sizeof(RfNbTxExReq) == 16, "the normal-burst request is 16 bytes");

// Received-power measurement: gain is the expected gain (set point minus cell power).
struct RfPmExReq {
    std::uint16_t arfcn;
    std::uint8_t sampleCount;
    std::uint8_t reserved;
    std::int16_t gain;
    std::uint16_t frameCount;
};

struct RfPmExCnf {
    std::int32_t rssi;  // 1/8 dBm
    std::uint8_t ok;    // 1: measured
    std::uint8_t reserved[3];
};

// Rx gain offsets per band (0 to 4) and sub-band: an entry covers the channels up to its
// maximum ARFCN; offsets per LNA state in 1/8 dB.
struct GsmRxPathLossEntry {
    std::uint16_t maxArfcn;
    std::int8_t high;
    std::int8_t middle;
    std::int8_t middleSawless;
    std::int8_t low;
};
inline constexpr std::size_t kGsmRxPathLossBands = 5;
inline constexpr std::size_t kGsmRxPathLossEntries = 13;
struct GsmRxPathLossTableEx {
    GsmRxPathLossEntry entry[kGsmRxPathLossBands][kGsmRxPathLossEntries];
};
static_assert(sizeof(GsmRxPathLossTableEx) == 390, "the path-loss table is 390 bytes");

struct RfSetRxPathLossReq {
    std::uint8_t flag;
    std::uint8_t reserved;
    GsmRxPathLossTableEx table;
};

// One step of the 33-step crystal AFC table: the frequency error (Hz at 900 MHz) at an AFC
// DAC code; a DAC of -1 marks an empty step.
struct CrystalAfcTableEntry {
    std::int32_t min_freq;
    std::int16_t min_dac;
    std::uint8_t reserved[6];
};
inline constexpr std::size_t kCrystalAfcSteps = 33;
static_assert(sizeof(CrystalAfcTableEntry) == 12, "a crystal AFC step is 12 bytes");

// The phone's measurement of the downlink frequency error at an AFC DAC.
struct RfAfcExReq {
    std::uint16_t arfcn;
    std::int16_t afcDac;
    std::int16_t gain;
    std::uint16_t testNumber;
};

struct RfAfcExCnf {
    std::int16_t fcbOkNumber;
    std::uint16_t reserved0;
    std::int32_t frequencyErrorHz;
    std::uint32_t reserved1;
    std::uint8_t ok;
    std::uint8_t reserved2[3];
};
static_assert(offsetof(RfAfcExCnf, frequencyErrorHz) == 4, "frequency error at 4");
static_assert(offsetof(RfAfcExCnf, ok) == 12, "ok byte at 12");

// The phone's closed-loop power detector at one EPSK PCL of a band.
struct RfTxpcDetectorByPclReq {
    std::uint8_t band;
    std::uint8_t reserved;
    std::uint16_t pcl;
};
static_assert(offsetof(RfTxpcDetectorByPclReq, pcl) == 2, "PCL at 2");

struct RfTxpcDetectorByPclCnf {
    std::int16_t pdValue;
};

}  // namespace QUORCalibrationLibrary
