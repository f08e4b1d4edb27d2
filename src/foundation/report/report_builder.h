#pragma once
// ReportBuilder: owns the S_REPORT_ITEM_T record of one report manager, fills it field by field
// as the row's properties are set, composes the row label and hands the record to the owner
// handle, which passes it on to the caller's report callback.

#include <cstdint>
#include <memory>

#include "QUORCalibrationLibraryTypes.h"
#include "foundation/report/report_owner.h"

namespace QUORCalibrationLibrary {

class ReportBuilder {
  public:
    // Size of the label field, terminator included.
    static constexpr uint32_t kLabelSize = sizeof(S_REPORT_ITEM_T::label);

    explicit ReportBuilder(IReportOwner* owner);
    // Same owner, a copy of the whole record, enabled, delivery mode 1.
    ReportBuilder(const ReportBuilder& other);
    // Takes the owner and the record bytes; keeps its own enabled flag and delivery mode.
    ReportBuilder& operator=(const ReportBuilder& other);
    virtual ~ReportBuilder();

    // Every field back to its "none" default; enabled again.
    ReportBuilder& Reset();
    // Composes the label and delivers the record; false when nothing was delivered or the
    // label had to be cut.
    bool build();
    // Writes the label from the fields; false when it did not fit (what fitted stays).
    bool FormatLabel();

    ReportBuilder& testCase(uint32_t value);
    ReportBuilder& band(uint32_t value);
    // Text fields: null or empty clears the field, a text too long for it leaves it empty.
    ReportBuilder& rat(const char* text);
    ReportBuilder& modulation(const char* text);
    ReportBuilder& carkit(const char* text);
    ReportBuilder& sx(const char* text);
    ReportBuilder& category(const char* text);
    ReportBuilder& uplinkChannel(int32_t value);
    ReportBuilder& downlinkChannel(int32_t value);
    ReportBuilder& uplinkFrequency(double value);
    ReportBuilder& downlinkFrequency(double value);
    ReportBuilder& power(double value, uint8_t index);
    void carkitIndex(uint8_t value);
    ReportBuilder& route(uint16_t value);
    ReportBuilder& path(uint16_t value);
    ReportBuilder& bandwidth(uint16_t value);
    ReportBuilder& calIndex(uint16_t value);
    ReportBuilder& bwIndex(uint16_t value);
    ReportBuilder& powerStep(uint16_t value);
    ReportBuilder& frontEnd(uint16_t value);
    ReportBuilder& antenna(uint16_t value);
    ReportBuilder& rxType2Path(uint16_t value);
    ReportBuilder& powerMode(uint16_t value);
    ReportBuilder& rxPowerMode(uint16_t value);
    void rbOffset(uint16_t value);
    void rbLength(uint16_t value);
    // Both values, or both fields "none" when either value is 0xFFFF.
    ReportBuilder& resourceBlocks(uint16_t offset, uint16_t length);
    ReportBuilder& scs(uint8_t value);
    ReportBuilder& tasState(uint8_t value);
    // Formats the item name, cut to 127 characters.
    ReportBuilder& item(const char* format, ...) __attribute__((format(printf, 2, 3)));
    ReportBuilder& value(double value);
    ReportBuilder& lowerLimit(double value);
    ReportBuilder& upperLimit(double value);
    void limits(double lower, double upper);
    // Empty gives "-", a unit starting with "%" gives "PERCENT".
    ReportBuilder& unit(const char* text);
    ReportBuilder& result(uint8_t value);
    ReportBuilder& anchor(bool value);
    void setEnabled(bool enabled);
    ReportBuilder& setDelivery(uint32_t mode);

    const S_REPORT_ITEM_T& GetRecord() const { return *m_record; }
    bool IsEnabled() const { return m_enabled; }

  private:
    IReportOwner* m_owner;
    std::unique_ptr<S_REPORT_ITEM_T> m_record;
    bool m_enabled = true;
    uint32_t m_delivery = 1;
};

}  // namespace QUORCalibrationLibrary
