#pragma once
// IGsmCalibrationInterface: the base of every GSM/EDGE calibration item. It joins the
// calibration driver with the GSM part: the item's status speaks of GSM, the item starts from
// the handle's AFC DAC and the common GSM settings before the driver runs, and the phone's
// GSM calibration-sequence information is at hand.

#include <cstdint>
#include <vector>

#include "items/base/calibration_interface.h"
#include "items/base/gsm/gsm_interface.h"
#include "items/base/rf_chip_id_output_interface.h"

namespace QUORCalibrationLibrary {

// One band of the GSM/EDGE calibration-sequence record; bytes 50 to 61 are the two six-byte
// groups the items read.
struct GsmCalSeqBandRecord {
    uint8_t bytes[162];
};
static_assert(sizeof(GsmCalSeqBandRecord) == 162, "calibration-sequence band record");
static_assert(sizeof(S_GGE_CAL_SEQ_INFO) == 4 * sizeof(GsmCalSeqBandRecord),
              "calibration-sequence record: GSM850, GSM900, DCS1800, PCS1900");

class IGsmCalibrationInterface : public ICalibrationInterface,
                                 public IGsmInterface,
                                 public IRfChipIdOutputInterface {
  public:
    IGsmCalibrationInterface(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases);
    ~IGsmCalibrationInterface() override;

    using ICalibrationInterface::RunCalibration;
    // The handle's AFC DAC, the GSM settings from the CFG object, then the driver. Never
    // throws: a failure is reported to the handle and gives 1.
    virtual uint32_t RunCalibration();
    // Writes "RF Chip ID" with the phone's text for its RF chip id into the section.
    virtual void OutputRfChipId(TIniFile* file, const char* section);
    // The same into the run's calibration-data file; nothing without one.
    void OutputRfChipId(const char* section) override;
    // Appends the four band records and fills the table from their bytes 50 to 61.
    virtual void GetCalSeqInfoV5();

    const std::vector<GsmCalSeqBandRecord>& CalSeqBandRecords() const { return m_calSeqBands; }
    // [band 0 to 4][group 0, 1][byte 0 to 5]
    const std::vector<std::vector<std::vector<uint8_t>>>& CalSeqTable() const {
        return m_calSeqTable;
    }

  protected:
    std::vector<GsmCalSeqBandRecord> m_calSeqBands;
    std::vector<std::vector<std::vector<uint8_t>>> m_calSeqTable;
};

}  // namespace QUORCalibrationLibrary
