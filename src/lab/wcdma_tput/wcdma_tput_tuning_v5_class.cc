/*
 * Supplies the V5 steps that the V3 tuning flow calls through its virtual methods. The phone's
 * calibration information is fetched and stored first, because the gain query and the
 * received-power request both read a band's Rx and RxD gain tables from it. The gains confirmed
 * for a band go into its configuration, and the received-power command takes four gains as its
 * argument.
 */
#include "lab/wcdma_tput/wcdma_tput_tuning_v5_class.h"

#include <cstring>
#include <memory>

#include "foundation/log/quor_log.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

CWcdmaTPutTuningV5Class::CWcdmaTPutTuningV5Class(IItemHandle* owner, uint32_t handleId,
                                                 bool constructVirtualBases)
    : CWcdmaTPutTuningV3Class(owner, handleId, constructVirtualBases) {
    // The base constructor has already set the V3 layout, so this assignment replaces it. It has
    // to happen before StoreCalInfo or FieldsOfBand runs, since entries are read by this layout.
    m_layout = &wcdma_tput::kCalInfoV5;
}

CWcdmaTPutTuningV5Class::~CWcdmaTPutTuningV5Class() = default;

void CWcdmaTPutTuningV5Class::GetWcdmaConfig() {
    auto record = std::make_unique<WcdmaCalInfoRecord>();
    if (!GetWcdmaCalInfo(GetHandleId(), record.get())) {
        LogError(GetHandleId(),
                 "CWcdmaTPutTuningV5Class::GetWcdmaV5Config() GetWcdmaCalInfoV5 failed.");
        // Fail throws, so a record from a failed query never reaches StoreCalInfo.
        Fail(3000, "");
    }
    StoreCalInfo(*record, "GetWcdmaV5Config");
}

void CWcdmaTPutTuningV5Class::QueryBandGain(WcdmaTPutBandConfig& config) {
    config.cellPower = GetCellPower();
    const wcdma_tput::CalInfoFields fields = FieldsOfBand(config.band);
    WcdmaGainSelectRequest request = GainRequestOf(config.band);
    request.rx_gain_table = fields.rxGainTable;
    request.rxd_gain_table = fields.rxdGainTable;
    WcdmaGainSelectConfirm gains{};
    QueryGainFromTargetV5(GetHandleId(), request, &gains);
    TakeGains(config, gains);
}

void CWcdmaTPutTuningV5Class::BuildRssiRequestV5(uint8_t band, uint8_t antennaPath, uint16_t uarfcn,
                                                 const uint16_t gains[4],
                                                 WcdmaRssiRequestV5* request) const {
    // GetRssi passes an uninitialised structure, so the whole request is cleared before the V3
    // part and the two table bytes are filled.
    std::memset(request, 0, sizeof *request);
    BuildRssiRequestV3(band, antennaPath, uarfcn, gains, &request->v3);
    const wcdma_tput::CalInfoFields fields = FieldsOfBand(band);
    // The two bytes after the V3 part carry the Rx and RxD gain tables.
    request->reserved[0] = fields.rxGainTable;
    request->reserved[1] = fields.rxdGainTable;
}

void CWcdmaTPutTuningV5Class::GetRssi(uint8_t band, uint8_t antennaPath, uint16_t uarfcn,
                                      const uint16_t gains[4]) {
    WcdmaRssiRequestV5 request;
    BuildRssiRequestV5(band, antennaPath, uarfcn, gains, &request);
    WcdmaRssiConfirmV3 confirm{};
    PhoneCalls("QUOR_3Grf_GetRssiV5_r")
        .QUOR_3Grf_GetRssiV5_r(static_cast<int>(GetHandleId()), 3000, &request, &confirm);
}

}  // namespace QUORCalibrationLibrary
