/*
 * Applies one of two named profiles to a simulated phone and wires the tester ports to match. It
 * rejects an unknown name or an absent phone first, then describes the phone's capability records,
 * sizes its NVRAM records, connects the ports and sets the PA. The band list from WcdmaBands
 * drives the capability masks, the per-band records and the wiring, so these three stay in step
 * when a band is added or removed.
 */
#include "bench/wcdma/wcdma_phone_profile.h"

#include "bench/file/named_profile_parts.h"
#include "bench/model/bench.h"
#include "bench/wcdma/wcdma_bands.h"
#include "platform/quor_core_wcdma_rf_records.h"
#include "platform/quor_core_wcdma_tx_records.h"
#include "quorsim/capability_records.h"
#include "quorsim/wcdma_prach.h"

namespace quorsim {
namespace {

constexpr std::uint32_t kRxDiversityCapability = 1u << 6;
constexpr double kBadPaSaturationDbm = 20.0;

constexpr int kCarkit = 1;
// Port types and the tester ports they are wired to: Tx, Rx main, Rx diversity.
constexpr std::pair<int, int> kPorts[] = {{0, 1}, {1, 2}, {2, 3}};

// Band n takes bit n - 1: bands 1, 2, 4, 5 and 8 give 1 + 2 + 8 + 16 + 128 = 155.
std::uint32_t BandMask() {
    std::uint32_t mask = 0;
    for (const WcdmaBand& band : WcdmaBands()) {
        mask |= 1u << (band.number - 1);
    }
    return mask;
}

void DescribeCapability(int handle) {
    capability::WcdmaPhone phone;
    phone.capability |= kRxDiversityCapability;
    phone.bandSupport = BandMask();
    phone.rxdBandSupport = BandMask();
    capability::Describe(handle, phone);
}

// The phone must exist, as the pointer is used unchecked; ApplyWcdmaPhoneProfile tests it first.
// The edits go to a copy of the profile and take effect only through Apply at the end.
void DefineRecords(Bench& bench, int handle) {
    SimulatedPhone* phone = bench.Phone(handle);
    PhoneProfile profile = phone->Profile();
    profile.nvramRecords["NVRAM_EF_UL1_AFCDAC_LID"].length = 16;
    profile.nvramRecords["NVRAM_EF_UL1_TEMP_DAC_LID"].length = 32;
    profile.nvramRecords["NVRAM_EF_UL1_AFCCAP_LID"].length = 8;
    profile.nvramRecords["NVRAM_EF_L1_CRYSTAL_CAPDATA_LID"].length = 8;
    // The GSM side's crystal record, which the phone's WCDMA side shares unless it has its own.
    profile.nvramRecords["NVRAM_EF_L1_AFCDATA_LID"].length = 16;
    for (const WcdmaBand& band : WcdmaBands()) {
        const std::string number = std::to_string(band.number);
        // The sizes come from the structures themselves, so a stored record is long enough for the
        // readers that refuse one shorter than its structure.
        profile.nvramRecords["NVRAM_EF_UL1_PATHLOSS_BAND" + number + "_LID"].length =
            sizeof(QUORCalibrationLibrary::WcdmaRxPathLossRows);
        profile.nvramRecords["NVRAM_EF_UL1_PATHLOSS2_BAND" + number + "_LID"].length =
            sizeof(QUORCalibrationLibrary::WcdmaRxPathLossBand);
        profile.nvramRecords["NVRAM_EF_UL1_TXPAOCTLEV_BAND" + number + "_LID"].length =
            sizeof(QUORCalibrationLibrary::WcdmaPaOctLevelData);
        profile.nvramRecords["NVRAM_EF_UL1_TXDAC_BAND" + number + "_LID"].length =
            sizeof(QUORCalibrationLibrary::WcdmaTxDacRecord);
        profile.nvramRecords["NVRAM_EF_UL1_TXPRACHTMCOMP_BAND" + number + "_LID"].length =
            kPrachRecordLength;
    }
    phone->Apply(profile);
}

// The ports are those of band indices (band number - 1), as the library names them.
void ConnectPorts(Bench& bench) {
    for (const WcdmaBand& band : WcdmaBands()) {
        for (const auto& [type, port] : kPorts) {
            WireProfilePort(bench, SimRat::kWcdma, band.number - 1, kCarkit, type, port);
        }
    }
}

}  // namespace

bool ApplyWcdmaPhoneProfile(Bench& bench, int handle, const std::string& name) {
    // Both conditions are tested before the first change, so a false return leaves phone and ports
    // untouched.
    if ((name != "Wcdma" && name != "WcdmaBadPa") || bench.Phone(handle) == nullptr) {
        return false;
    }
    DescribeCapability(handle);
    DefineRecords(bench, handle);
    ConnectPorts(bench);
    SetProfilePa(bench, handle,
                 name == "WcdmaBadPa" ? std::optional<double>(kBadPaSaturationDbm) : std::nullopt);
    return true;
}

}  // namespace quorsim
