#pragma once
// What a simulated phone says about itself: its answer to the support query per function
// name and the capability records it sends. Each handle has its own profile; tests edit it
// with SetProfile and ResetBench restores the default one. The records are kept as the
// phone sends them: 32-bit words in which bit 0 marks an item valid and the value sits from
// bit 2 up.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace quorsim {
namespace capability {

// Support-query answers: 0 the phone has the function, 31 it lacks it, any other value a
// failed query.
inline constexpr std::int32_t kSupported = 0;
inline constexpr std::int32_t kNotSupported = 31;

inline constexpr std::size_t kMmrfWords = 130;  // three header words, then 127 items
inline constexpr std::size_t kMmrfFirstItem = 3;
inline constexpr std::size_t kLteWords = 84;  // 336 bytes
inline constexpr std::size_t kLteFirstCalibrationItem = 17;

struct CapabilityProfile {
    // Names without an answer here are answered by the phone's function list.
    std::map<std::string, std::int32_t> supportAnswers;
    std::array<std::uint32_t, kMmrfWords> mmrf{};
    std::array<std::uint32_t, kLteWords> lte{};
    std::array<std::uint32_t, 6> c2k{};
    std::array<std::uint32_t, 8> mmc2k{};
    // The answer of a fixed-layout command by its name, as the phone sends it; a command
    // without one answers zeros (capability_records.h builds them).
    std::map<std::string, std::vector<std::uint8_t>> records;
    // The V7 carrier-aggregation arrays of LTE (0) and NR (1), in the order of the dynamic
    // query, each the concatenated bytes of its entries; the fixed records are built from the
    // first nine.
    std::array<std::array<std::vector<std::uint8_t>, 12>, 2> caV7;
    bool caV7GainModeExtension = false;
    bool caV7BwPartExtension = false;
    // The carkit report: flag, block, then the eight lists as entry bytes (GSM, TD-SCDMA, C2K,
    // WCDMA: 4 bytes; LTE Tx, LTE Rx, NR Tx, NR Rx: 6 bytes).
    std::uint8_t carkitFlag = 0;
    std::array<std::uint8_t, 552> carkitBlock{};
    std::array<std::vector<std::uint8_t>, 8> carkitLists;
    // Multi-coupler routes of LTE (0) and NR (1), 8 bytes each.
    std::array<std::vector<std::uint8_t>, 2> multiCplRoutes;
    // Shared LTE/NR routes: {band, LTE route, NR route, NR index}.
    std::vector<std::array<std::uint16_t, 4>> shareRoutes;
    // The AFC setting the phone keeps in its NVRAM: values 1 to 5.
    std::array<std::uint32_t, 5> afcSetting{};
};

// A capability word: valid, with the value from bit 2 up.
constexpr std::uint32_t Capable(std::uint32_t value) {
    return (value << 2) | 1u;
}

// The default phone: the MMRF and LTE capability functions, an LTE RF generation 5 record,
// the calibration-data download query and the calibration-item checksum; the DPD phone's
// command generation (LTE 0x11, NR 0x5) and DPD special functions (0xD: route map and TR
// values) in the LTE words of bytes 256 and 264 and the NR record's bytes 40 and 56.
CapabilityProfile DefaultProfile();
void SetProfile(int handle, const CapabilityProfile& profile);
CapabilityProfile Profile(int handle);
void SetMmrfItem(int handle, std::size_t item, std::uint32_t word);
void SetLteCalibrationItem(int handle, std::size_t item, std::uint32_t word);
void SetSupportAnswer(int handle, const std::string& function, std::int32_t answer);

}  // namespace capability
}  // namespace quorsim
