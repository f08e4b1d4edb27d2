#include "items/base/gsm/gsm_calibration_interface.h"

#include <cstring>
#include <exception>

#include "foundation/log/quor_log.h"
#include "platform/sibling_calls.h"
#include "target/call_failures.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr E_QUORCalibrationLibrary_STATUS_CODE kUnexpectedException =
    static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(30);
constexpr size_t kCalSeqGroupOffset = 50;
constexpr size_t kCalSeqGroupSize = 6;

}  // namespace

IGsmCalibrationInterface::IGsmCalibrationInterface(IItemHandle* owner, uint32_t handleId,
                                                   bool constructVirtualBases)
    : ICalibrationInterface(owner, handleId),
      IGsmInterface(owner, handleId, &m_errorStatus, constructVirtualBases) {
    m_displayName = nullptr;
    m_errorStatus.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_CALIBRATION, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_CALIBRATION, MODE_INDEX_NONE);
    m_downlinkPower = -60.0;
    m_bankMask = 4;
    m_trainingSequence = 5;
}

IGsmCalibrationInterface::~IGsmCalibrationInterface() = default;

uint32_t IGsmCalibrationInterface::RunCalibration() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    try {
        GetAfcDac(id);
        ParseGsmCalibrationConfig(id, Owner().GetCfg());
        return ICalibrationInterface::RunCalibration(true);
    } catch (const CQuorErrorStatus& status) {
        Owner().ReportErrorStatus(status);
    } catch (const E_QUORCalibrationLibrary_STATUS_CODE code) {
        Owner().ReportStatusCode(code);
    } catch (const std::exception& error) {
        Owner().ReportStatusCode(kUnexpectedException);
        LogFatal(id, "IGsmCalibrationInterface::RunCalibration() %s", error.what());
    } catch (...) {
        Owner().ReportStatusCode(kUnexpectedException);
        LogFatal(id, "IGsmCalibrationInterface::RunCalibration() Not handled exceptions!");
    }
    return 1;
}

void IGsmCalibrationInterface::OutputRfChipId(TIniFile* file, const char* section) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    const uint32_t rfChipId = m_ggeCapability.rfChipId;
    Log(id, "IGsmCalibrationInterface::OutputRfChipId(): section [%s], RF Chip ID(%d)", section,
        static_cast<int>(rfChipId));
    if (file == nullptr) {
        return;
    }
    // A text call carries no failure: an unknown chip is an empty name.
    const char* text = AnsweredCalls().QUOR_Rf_GetRfChipIdText(static_cast<int>(id), rfChipId);
    file->WriteString(section, "RF Chip ID", text != nullptr ? text : "");
}

void IGsmCalibrationInterface::OutputRfChipId(const char* section) {
    TIniFile* file = Owner().GetCalibrationResult();
    if (file != nullptr) {
        OutputRfChipId(file, section);
    }
}

void IGsmCalibrationInterface::GetCalSeqInfoV5() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "IGsmCalibrationInterface::GetCalSeqInfoV5");
    S_GGE_CAL_SEQ_INFO info{};
    Owner().GetGgeCalSeqInfo(&info);
    GsmCalSeqBandRecord bands[4];
    std::memcpy(bands, info.bytes, sizeof bands);

    m_calSeqTable.assign(kGsmBandCount, std::vector<std::vector<uint8_t>>(
                                            2, std::vector<uint8_t>(kCalSeqGroupSize, 0)));
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        m_calSeqBands.push_back(bands[band - 1]);
    }
    // A repeated call appends four more records; the table keeps coming from the first four.
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        const GsmCalSeqBandRecord& record = m_calSeqBands[band - 1];
        for (size_t group = 0; group < 2; ++group) {
            for (size_t i = 0; i < kCalSeqGroupSize; ++i) {
                m_calSeqTable[band][group][i] =
                    record.bytes[kCalSeqGroupOffset + kCalSeqGroupSize * group + i];
            }
        }
    }
}

}  // namespace QUORCalibrationLibrary
