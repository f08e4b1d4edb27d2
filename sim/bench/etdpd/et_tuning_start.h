#pragma once
// What one staged ET tuning start does to the phone (quorsim/etdpd.h has the rule): the
// descriptors and block records checked as a whole, then the supply, delays and candidate of
// every route taking part. All or nothing, as the phone applies a start.

#include <cstdint>
#include <vector>

#include "platform/quor_core_records.h"

namespace quorsim {
namespace etdpd {

enum class TuningStage { kEtm, kPaBias, kGc };

struct TuningStart {
    TuningStage stage = TuningStage::kEtm;
    std::uint32_t ratSel = 0;  // 0 LTE, 1 NR
    std::uint16_t bwNum = 0;
    const QUORCalibrationLibrary::EtDelayTuningBwInfo* bwInfo = nullptr;
    const QUORCalibrationLibrary::EtTuningBlockInfo* blocks = nullptr;
    std::uint16_t candidate = 0;              // ETM and PA-bias starts
    const std::int8_t (*gcLut)[2] = nullptr;  // GC start: codes per descriptor and LUT
};

// One error entry (band, route, bandwidth) of a descriptor that names no route of the phone,
// while the status record has room.
void NoteMissingRoute(const QUORCalibrationLibrary::EtDelayTuningBwInfo& info,
                      QUORCalibrationLibrary::EtCalStatusRecord* record);

// Applies the start and fills the confirm; the answer is the cal_status it reports.
std::uint8_t ApplyTuningStart(int handle, const TuningStart& start,
                              QUORCalibrationLibrary::EtTuningStartCnf* confirm);

// The GC answer of a start the phone took: its descriptors and each block's de-trough.
void FillGcAnswer(int handle, const TuningStart& start,
                  QUORCalibrationLibrary::EtGcTuningCnf* answer);

}  // namespace etdpd
}  // namespace quorsim
