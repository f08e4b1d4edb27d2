#include "bench/gsm/gsm_edge_phone.h"

#include <cstdlib>
#include <map>

#include "bench/c2k/c2k_phone_profile.h"
#include "bench/file/named_profile_parts.h"
#include "bench/mmrf/gen7_lte_routes.h"
#include "bench/mmrf/lte_phone_profile.h"
#include "bench/mmrf/nr_phone_profile.h"
#include "bench/model/bench.h"
#include "bench/model/phone_truth.h"
#include "bench/model/simulated_phone.h"
#include "bench/tdscdma/tdscdma_phone_profile.h"
#include "bench/wcdma/wcdma_phone_profile.h"
#include "platform/quor_core_gsm_apc_records.h"
#include "quorsim/capability.h"
#include "quorsim/capability_records.h"

namespace quorsim {
namespace {

constexpr const char* kBandNames[] = {"GSM850", "GSM900", "DCS1800", "PCS1900"};

// Capability bits: GPRS, EDGE Rx, EDGE 8PSK Tx, middle and low LNA calibration.
constexpr std::uint32_t kCapability = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 13);
constexpr std::uint32_t kQuadBand = 0x1E;

// The production PA: saturation above the drawn one, output at DAC 0 and gain per DAC step of
// the design (the drawn output at DAC 0 centres on kDrawnP0Dbm), 8PSK back-off.
constexpr double kPaHeadroomDb = 5.0;
constexpr double kDrawnP0Dbm = -12.0;
constexpr double kPaP0Dbm = -5.0;
constexpr double kPaDbPerCode = 0.04;
constexpr double kEpskBackoffDb = 3.0;
// The share of its drawn spread a production phone keeps, of the PA and the crystal offset.
constexpr double kSpreadShare = 0.3;

// The PA of the bad-PA phone gives out here, below the highest wanted power of every band.
constexpr double kBadPaSaturationDbm = 20.0;

// Ports of every band's connection: carkit 1; Tx on tester port 1, Rx on port 2.
constexpr int kCarkit = 1;
constexpr int kTxPortType = 0;
constexpr int kRxPortType = 1;
constexpr int kTxPort = 1;
constexpr int kRxPort = 2;

// The downlink fast-hopping capability (dts_gain_cmb): valid, sequence version 1.
constexpr std::size_t kDtsGainCombination = 18;
constexpr std::uint16_t kDtsVersion1 = (1u << 2) | 0x3;

// A set-point word of the Rx gain items: the level in dB, negative levels with the sign bit.
std::uint16_t SetPoint(int db) {
    return static_cast<std::uint16_t>((db < 0 ? 0x8000 : 0) | (std::abs(db) << 2) | 0x3);
}

// The generation-7 phone adds LTE to the RAT map of its multi-mode RF record, with an LTE
// record of RF generation 7, the GMSK open-loop TXPC feature and the factory-event notice.
constexpr std::uint32_t kGen7GmskOpenLoopTxpc = 1u << 10;
constexpr std::size_t kMmrfRatMapItem = 8;
constexpr std::uint32_t kGsmAndLteRats = 0x31;
constexpr std::size_t kMmrfNotifyFactoryEventItem = 100;
constexpr std::uint32_t kNotifyFactoryEvent = 0x3;
constexpr std::size_t kLteGenerationItem = 22;
constexpr std::uint32_t kLteGeneration7 = 7;

void DescribeCapability(int handle, bool fastHopping, bool generation7) {
    capability::GsmPhone phone;
    phone.capability = kCapability | (generation7 ? kGen7GmskOpenLoopTxpc : 0u);
    phone.bandSupport = kQuadBand;
    phone.capabilityItems = 0;
    phone.calibrationItems = {
        {14, SetPoint(-10)},  // high LNA
        {15, SetPoint(-20)},  // middle LNA
        {16, SetPoint(-25)},  // low LNA
    };
    if (fastHopping) {
        phone.calibrationItems[kDtsGainCombination] = kDtsVersion1;
    }
    capability::Describe(handle, phone);
    if (generation7) {
        capability::SetMmrfItem(handle, kMmrfRatMapItem, capability::Capable(kGsmAndLteRats));
        capability::SetMmrfItem(handle, kMmrfNotifyFactoryEventItem, kNotifyFactoryEvent);
        capability::SetLteCalibrationItem(handle, kLteGenerationItem,
                                          capability::Capable(kLteGeneration7));
    }
}

void DefineRecords(Bench& bench, int handle) {
    SimulatedPhone* phone = bench.Phone(handle);
    PhoneProfile profile = phone->Profile();
    const std::map<std::string, std::uint32_t> crystal = {
        {"NVRAM_EF_L1_AFCDATA_LID", 16},
        {"NVRAM_EF_L1_CRYSTAL_CAPDATA_LID", 8},
        {"NVRAM_EF_L1_AGCPATHLOSS_LID", 300},
        {"NVRAM_EF_L1_LNAPATHLOSS_LID", 160},
        {"NVRAM_EF_L1_GMSK_TXPC_LID", 300},
        {"NVRAM_EF_L1_EPSK_TXPC_LID", 300},
        {"NVRAM_EF_L1_RFSPECIALCOEF_LID", 700},
        // The temperature-ADC table: the phone reports the row its sensor falls in once written.
        {"NVRAM_EF_L1_TEMPERATURE_ADC_LID", 32},
    };
    for (const auto& [lid, length] : crystal) {
        profile.nvramRecords[lid].length = length;
    }
    for (const char* band : kBandNames) {
        const std::string name(band);
        profile.nvramRecords["NVRAM_EF_L1_RAMPTABLE_" + name + "_LID"].length =
            sizeof(QUORCalibrationLibrary::GsmRampTable);
        profile.nvramRecords["NVRAM_EF_L1_INTERSLOT_RAMP_" + name + "_LID"].length =
            QUORCalibrationLibrary::kGsmInterSlotProfileSize;
        profile.nvramRecords["NVRAM_EF_L1_EPSK_RAMPTABLE_" + name + "_LID"].length = 700;
        profile.nvramRecords["NVRAM_EF_L1_EPSK_INTERSLOT_RAMP_" + name + "_LID"].length = 80;
    }
    phone->Apply(profile);
}

void ConnectPorts(Bench& bench) {
    for (int band = 0; band < 4; ++band) {
        for (const auto& [type, port] :
             {std::pair{kTxPortType, kTxPort}, std::pair{kRxPortType, kRxPort}}) {
            WireProfilePort(bench, SimRat::kGsm, band, kCarkit, type, port);
        }
    }
}

}  // namespace

bool ApplyNamedPhoneProfile(Bench& bench, int handle, const std::string& name) {
    if (ApplyWcdmaPhoneProfile(bench, handle, name) ||
        ApplyTdscdmaPhoneProfile(bench, handle, name) ||
        ApplyC2kPhoneProfile(bench, handle, name) || ApplyLtePhoneProfile(bench, handle, name) ||
        ApplyNrPhoneProfile(bench, handle, name)) {
        return true;
    }
    const bool lteRoutes = name == "GsmEdgeGen7Lte";
    const bool generation7 = name == "GsmEdgeGen7" || lteRoutes;
    if ((name != "GsmEdge" && name != "GsmEdgeBadPa" && name != "GsmEdgeFhc" && !generation7) ||
        bench.Phone(handle) == nullptr) {
        return false;
    }
    DescribeCapability(handle, name == "GsmEdgeFhc", generation7);
    DefineRecords(bench, handle);
    ConnectPorts(bench);
    PhoneTruth truth = bench.Rf().Truth(handle);
    // The drawn PA tops out below the highest GMSK powers. The production PA is a design
    // with headroom above them (the gain and slope the sample's initial EPSK ramp tables are
    // made for), each phone off it by a share of its drawn spread, and backs off for 8PSK.
    for (int band = 1; band <= 4; ++band) {
        TxChainTruth& tx = truth.tx[{SimRat::kGsm, band}];
        tx.saturationDbm += kPaHeadroomDb;
        tx.p0Dbm = kPaP0Dbm + kSpreadShare * (tx.p0Dbm - kDrawnP0Dbm);
        tx.dbPerCode = kPaDbPerCode * (1.0 + kSpreadShare * (tx.dbPerCode / kPaDbPerCode - 1.0));
        tx.epskBackoffDb = kEpskBackoffDb;
    }
    // The drawn crystal may sit up to 3 ppm off, beyond the AFC DAC range the items accept;
    // a production crystal is a share of that off.
    truth.crystal.offsetPpb *= kSpreadShare;
    truth.faults.paSaturationDbm.reset();
    if (name == "GsmEdgeBadPa") {
        truth.faults.paSaturationDbm = kBadPaSaturationDbm;
    }
    bench.Rf().SetTruth(handle, truth);
    if (lteRoutes) {
        DescribeGen7LteRoutes(bench, handle);
    }
    return true;
}

}  // namespace quorsim

namespace quorsim {
namespace phone {

bool ApplyNamedProfile(int handle, const std::string& name) {
    return ApplyNamedPhoneProfile(Bench::Instance(), handle, name);
}

}  // namespace phone
}  // namespace quorsim
