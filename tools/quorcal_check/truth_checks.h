#pragma once
// The truth checks of one DUT of a sample run: what its phone holds (the phone record file the
// stand-ins write when the DUT's run ends, beside the phone's truth) against that truth and the
// run's CFG and INI files, and what the DUT's result file holds against what the phone holds.
// The tolerances are the items' own; numbers are compared in thousandths, as the record file
// writes them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ini_text.h"
#include "tally.h"

namespace quorcal_check {

struct DutTexts {
    const IniText& record;  // the phone record file
    const IniText& result;  // the DUT's result file
    const IniText& cfg;     // the run's CFG file
    const IniText& ini;     // the run's INI file of initial values
};

// What the phone record holds under a key, in thousandths.
std::optional<std::int64_t> Held(const DutTexts& texts, const std::string& section,
                                 const std::string& key);
// Element `index` of a comma list of the result file, in thousandths times `scale` (the record's
// codes per unit the result file writes).
std::optional<std::int64_t> Filed(const DutTexts& texts, const std::string& section,
                                  const std::string& key, std::size_t index,
                                  std::int64_t scale = 1);

// The crystal, Rx path loss and Tx power of NV bands named `bands` (the result sections' band
// names, NV band 0 first).
void CheckTdscdmaTruth(const DutTexts& texts, const std::vector<std::string>& bands, Tally& tally);
// The shared crystal, both Rx paths and the Tx power of the bands (numbers).
void CheckWcdmaTruth(const DutTexts& texts, const std::vector<std::string>& bands, Tally& tally);
// A multi-mode C2K phone, or a legacy one of the Quassa transceiver (told by its records).
void CheckC2kTruth(const DutTexts& texts, Tally& tally);

// The connectivity radios of a phone: its WiFi crystal and Tx compensations, its Bluetooth
// crystal and Tx power, against the truth and the CFG's cases.
void CheckWcnTruth(const DutTexts& texts, Tally& tally);
// The WiFi NVRAM file the run pulled from the phone (when its CFG asks for it): it carries what
// the phone holds, each calibrated channel's Tx compensation as the phone record has it.
void CheckWcnNvramFile(const DutTexts& texts, const std::string& pulledText, Tally& tally);

struct LteParts {
    std::vector<std::string> bands;  // 3GPP band numbers
    bool ca = false;                 // first CA generation: the Rx data are route blocks
    bool caV3 = false;      // third CA generation's driver: route records and Tx route tables
    bool dpd = false;       // DPD of each band's Tx route
    bool firstDpd = false;  // DPD of the first command generation
    bool cim3 = false;      // CIM3 of each band
    bool et = false;        // ET of the third command set
};
void CheckLteTruth(const DutTexts& texts, const LteParts& parts, Tally& tally);

// An NR phone of the first NR generation: its crystal, and the Rx path loss and Tx power of
// every route of the bands.
struct NrParts {
    std::vector<std::string> bands;  // NR band numbers (n1: "1")
    bool capId = false;              // the crystal's CAP ID searched (not only its AFC DAC fitted)
};
void CheckNrTruth(const DutTexts& texts, const NrParts& parts, Tally& tally);

}  // namespace quorcal_check
