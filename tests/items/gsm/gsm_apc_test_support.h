#pragma once
// The bench of the GMSK Tx power items' tests: ramp-table and inter-slot records of every
// band, the bands' Tx ports, and the ramp record as the phone keeps it.

#include <cmath>
#include <cstring>
#include <vector>

#include "items/base/gsm/gsm_test_support.h"
#include "items/gsm/gsm_apc_class.h"

namespace QUORCalibrationLibrary {
namespace gsm_testing {

inline constexpr const char* kRampLid[5] = {
    nullptr, "NVRAM_EF_L1_RAMPTABLE_GSM850_LID", "NVRAM_EF_L1_RAMPTABLE_GSM900_LID",
    "NVRAM_EF_L1_RAMPTABLE_DCS1800_LID", "NVRAM_EF_L1_RAMPTABLE_PCS1900_LID"};
inline constexpr const char* kInterSlotLid[5] = {
    nullptr, "NVRAM_EF_L1_INTERSLOT_RAMP_GSM850_LID", "NVRAM_EF_L1_INTERSLOT_RAMP_GSM900_LID",
    "NVRAM_EF_L1_INTERSLOT_RAMP_DCS1800_LID", "NVRAM_EF_L1_INTERSLOT_RAMP_PCS1900_LID"};

// The phone's ramp and inter-slot records of bands 1 to 4, and their Tx path: carkit 1,
// port 3.
inline void PrepareGsmTxBench(int id) {
    quorsim::PhoneProfile profile = quorsim::phone::Profile(id);
    for (uint32_t band = 1; band <= 4; ++band) {
        profile.nvramRecords[kRampLid[band]].length = sizeof(GsmRampTable);
        profile.nvramRecords[kInterSlotLid[band]].length = kGsmInterSlotProfileSize;
    }
    quorsim::phone::SetProfile(id, profile);
    for (int index = 0; index < 4; ++index) {
        quorsim::ports::SetBandCarkit(quorsim::SimRat::kGsm, index, RF_PORT_TYPE_TX, 1);
        quorsim::ports::SetPort(quorsim::SimRat::kGsm, index, 1, RF_PORT_TYPE_TX, 3);
    }
}

// The band's ramp record as the phone keeps it; zeros when it holds none.
inline GsmRampTable ReadRampRecord(int id, uint32_t band) {
    GsmRampTable table{};
    const auto bytes = quorsim::phone::NvramRecord(id, kRampLid[band]);
    if (bytes && bytes->size() == sizeof table) {
        std::memcpy(&table, bytes->data(), sizeof table);
    }
    return table;
}

// A band's GMSK wanted power of a level as a CFG text gives it in "TX PCL table"; NaN (and
// a failure) when the text has none.
inline double CfgGmskWanted(TIniFile& cfg, uint32_t band, size_t level) {
    static const char* const kKeys[] = {"", "GSM850_WANTED_P", "GSM900_WANTED_P",
                                        "DCS1800_WANTED_P", "PCS1900_WANTED_P"};
    const char* key = band >= 1 && band <= 4 ? kKeys[band] : "";
    const std::vector<double> wanted =
        testing_support::NumberList(cfg.ReadString("TX PCL table", key, ""));
    EXPECT_LT(level, wanted.size()) << key;
    return level < wanted.size() ? wanted[level] : NAN;
}

// What the phone's truth makes of a GMSK code on an ARFCN of the band, at its antenna.
inline double ModelGmskPowerDbm(uint32_t id, uint32_t band, uint32_t arfcn, int code) {
    double uplink = 0.0;
    EXPECT_EQ(BenchGsmCarrierMHz(band, arfcn, false, &uplink), 0);
    quorsim::TxCommand command;
    command.code = code;
    return quorsim::rf::AntennaTxDbm(int(id), quorsim::SimRat::kGsm, int(band), command, uplink);
}

// A failure of the nth call of the function on this DUT, alone: the result 7 and the error
// code the instrument's last-error record gives.
struct InjectedFailure {
    const char* function;
    int32_t code;
    uint32_t nth;
};
inline void InjectAlone(int id, const InjectedFailure& failure) {
    quorsim::failures::Clear();
    quorsim::FailureSpec spec;
    spec.function = failure.function;
    spec.handle = id;
    spec.nthCall = failure.nth;
    spec.result = 7;
    spec.errorCode = static_cast<uint32_t>(failure.code);
    quorsim::failures::Inject(spec);
}

}  // namespace gsm_testing
}  // namespace QUORCalibrationLibrary
