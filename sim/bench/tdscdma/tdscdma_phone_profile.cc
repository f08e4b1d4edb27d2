/*
 * Turns a plain simulated phone into one of the named TD-SCDMA phones. The name is resolved into
 * two independent choices, open loop and bad PA, and then the capability records, NVRAM records,
 * tester ports and PA are set in turn. An unknown name or a missing phone is refused before the
 * first of these steps.
 */
#include "bench/tdscdma/tdscdma_phone_profile.h"

#include "bench/file/named_profile_parts.h"
#include "bench/model/bench.h"
#include "bench/tdscdma/tdscdma_bands.h"
#include "bench/tdscdma/tdscdma_phone_state.h"
#include "quorsim/capability_records.h"

namespace quorsim {
namespace {

constexpr double kBadPaSaturationDbm = 20.0;
constexpr std::uint16_t kOpenLoopRfChip = 1;
constexpr int kCarkit = 1;
constexpr std::pair<int, int> kPorts[] = {{0, 1}, {1, 2}};  // Tx, Rx

void DefineRecords(Bench& bench, int handle) {
    SimulatedPhone* phone = bench.Phone(handle);
    // Works on a copy of the phone's present profile, so records and functions it already has are
    // kept. The phone sees none of the changes until Apply.
    PhoneProfile profile = phone->Profile();
    profile.nvramRecords["NVRAM_EF_ZEB_TL1_AFC_DATA_LID"].length = 4;
    profile.nvramRecords["NVRAM_EF_ZEB_TL1_CAP_DATA_LID"].length = 4;
    // The temperature-ADC table whose row chooses the Tx compensation once written.
    profile.nvramRecords["NVRAM_EF_ZEB_TL1_TEMP_DAC_LID"].length = 24;
    for (int band = 0; band < kTdscdmaBandCount; ++band) {
        // The lengths equal the record structs, which is the least the loaders of the phone state
        // accept.
        profile.nvramRecords[TdscdmaTxDacLid(band)].length = sizeof(TdscdmaTxDacRecord);
        profile.nvramRecords[TdscdmaTxPdLid(band)].length =
            sizeof(QUORCalibrationLibrary::TdscdmaTxPdRecord);
        profile.nvramRecords[TdscdmaPathLossLid(band)].length =
            sizeof(QUORCalibrationLibrary::TdscdmaPathLossData);
    }
    // Its received-power reports come in 1/8 dB.
    profile.supportedFunctions.insert("ZEB_CAL_agc_ex_r");
    phone->Apply(profile);
}

void ConnectPorts(Bench& bench) {
    for (int band = 0; band < kTdscdmaBandCount; ++band) {
        for (const auto& [type, port] : kPorts) {
            WireProfilePort(bench, SimRat::kTdscdma, band, kCarkit, type, port);
        }
    }
}

}  // namespace

bool ApplyTdscdmaPhoneProfile(Bench& bench, int handle, const std::string& name) {
    const bool openLoop = name == "TdscdmaOpenLoop" || name == "TdscdmaOpenLoopBadPa";
    const bool badPa = name == "TdscdmaBadPa" || name == "TdscdmaOpenLoopBadPa";
    if ((name != "Tdscdma" && name != "TdscdmaBadPa" && !openLoop) ||
        bench.Phone(handle) == nullptr) {
        return false;
    }
    capability::TdscdmaPhone phone;
    // One bit per NV band from bit 0: five bands give 0x1F.
    phone.bandSupport = (1u << kTdscdmaBandCount) - 1;
    if (openLoop) {
        phone.rfChipId = kOpenLoopRfChip;
    }
    capability::Describe(handle, phone);
    DefineRecords(bench, handle);
    ConnectPorts(bench);
    // Without a saturation value the phone gets its regular production PA.
    SetProfilePa(bench, handle, badPa ? std::optional<double>(kBadPaSaturationDbm) : std::nullopt);
    return true;
}

}  // namespace quorsim
