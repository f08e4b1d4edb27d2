#pragma once
// ReportManager: collects the properties of the result row an item is building, checks a value
// against its limits and writes each finished row to the handle's log, the two report files,
// the caller's report callback (as an S_REPORT_ITEM_T record) and a UT report callback. Every
// calibration item and test framework owns one. A check never throws and returns its verdict.

#include <cstdarg>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "foundation/report/report_builder.h"
#include "foundation/report/report_owner.h"
#include "foundation/report/report_property.h"
#include "foundation/status/status_tables.h"

namespace QUORCalibrationLibrary {

class ReportManager {
  public:
    using UtReportCallback = void (*)(char* text);

    // Size of the text buffer of free lines and UT rows, terminator included.
    static constexpr uint32_t kTextBufferSize = 10000;

    ReportManager(IReportOwner* owner, uint32_t handleId);
    ~ReportManager();
    ReportManager(const ReportManager&) = delete;
    ReportManager& operator=(const ReportManager&) = delete;

    void SetReportTypeEnable(E_REPORT_TYPE type, bool enable);
    bool IsReportTypeEnabled(E_REPORT_TYPE type) const;
    // True when some output would receive a row now.
    bool IsAnyReportEnabled() const;
    void PrintReportTypeInformation() const;
    void SetReportSection(std::string section);
    // "[<RAT name> <item name>]".
    void SetReportSection(E_RAT_INDEX_T rat, E_ITEM_INDEX_T item);
    const char* GetReportSection() const;
    void SetErrorInfoEnable(bool enable);
    void SetUtReportCallback(UtReportCallback callback);

    // Stores a property as text (nothing while no output is on) and copies it into the record.
    // The text "REMOVEPROPERTY" resets the key's record field instead.
    void SetProperty(int key, const char* text);
    void SetProperty(int key, char* text);
    void SetProperty(int key, int value);
    void SetProperty(int key, unsigned int value);
    void SetProperty(int key, short value);
    void SetProperty(int key, unsigned short value);
    void SetProperty(int key, unsigned char value);
    void SetProperty(int key, char value);
    void SetProperty(int key, bool value);
    void SetProperty(int key, float value);
    void SetProperty(int key, double value);
    // Like SetProperty for a float with the given number of decimals, stored even when no
    // output is on.
    void SetPropertyWithPrecision(int key, float value, uint8_t precision);
    // Copies one property text into the builder's record.
    void ApplyProperty(int key, const char* text);
    void RemoveProperty(int key);
    bool HasProperty(int key) const;
    // Empties the map; with the record output on, also resets the whole record.
    void ResetProperties();
    // Drops the per-row result keys and resets the record's value, limits, unit and result.
    void ClearItemProperties();

    // Range check (fails above upper or below lower), one row, per-row keys cleared.
    bool CheckAndReport(const char* item, const char* unit, int value, int upper, int lower);
    bool CheckAndReport(const char* item, const char* unit, unsigned short value,
                        unsigned short upper, unsigned short lower);
    bool CheckAndReport(const char* item, const char* unit, short value, short upper, short lower);
    bool CheckAndReport(const char* item, const char* unit, double value, double upper,
                        double lower);
    bool CheckUpperAndReport(const char* item, const char* unit, int value, int upper);
    bool CheckUpperAndReport(const char* item, const char* unit, unsigned short value,
                             unsigned short upper);
    bool CheckUpperAndReport(const char* item, const char* unit, short value, short upper);
    bool CheckUpperAndReport(const char* item, const char* unit, double value, double upper);
    bool CheckLowerAndReport(const char* item, const char* unit, int value, int lower);
    bool CheckLowerAndReport(const char* item, const char* unit, unsigned short value,
                             unsigned short lower);
    bool CheckLowerAndReport(const char* item, const char* unit, short value, short lower);
    bool CheckLowerAndReport(const char* item, const char* unit, double value, double lower);
    // A row without limits or verdict.
    void ReportValue(const char* item, const char* unit, double value);
    // A row for a fail flag: 1 fails, -1 reports without a verdict, anything else passes.
    bool ReportFailFlag(const char* item, signed char flag);

    // Emits the current row to every active output; layout selects the result columns.
    void WriteReport(uint32_t layout);
    // One "%-135s %s" row line to the second report file only.
    void WriteReportFileOnly(uint32_t layout);
    // One free line to the log, the first report file and the UT callback.
    void WriteText(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // One free line to the log under the owner's id and to the second report file.
    void WriteVelmarionText(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // The label columns: the row's test conditions joined, ending with the item name.
    std::string FormatHeaderColumns() const;
    // The result columns of layout 1, layout 2 or (any other value) the comma layout.
    std::string FormatResultColumns(uint32_t layout) const;
    // The comma-separated lower limit, value and upper limit with the marks.
    std::string FormatResultColumnsCsv(uint32_t layout) const;

    const ReportBuilder& GetBuilder() const { return *m_builder; }

  private:
    template <typename T>
    bool CheckAndReportImpl(const char* item, const char* unit, T value, const T* upper,
                            const T* lower);
    // The value's property text stored under the key, while some output is on.
    template <typename T>
    void SetPropertyIfEnabled(int key, T value);
    // Stores the text under the key and copies it into the record.
    void StoreProperty(int key, const std::string& text);
    // The error text that follows a verdict: removed on a pass, added on a failure.
    void MarkVerdict(bool pass);
    // Writes the row with the check layout and clears the per-row keys.
    void WriteRowAndClear();
    // Formats into the text buffer, at most kTextBufferSize - 1 characters; false, with the
    // buffer empty, when the text does not fit or the format fails. The buffer holds the last
    // line only (a manager is built for every item, and most lines are short).
    bool FormatTextBufferV(const char* format, va_list args);
    bool FormatTextBuffer(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // One free line from the text buffer: to the log and the first report file and the UT
    // callback, or (secondFile) to the log under the owner's id and the second report file.
    void WriteTextLine(bool secondFile, const char* format, va_list args);
    bool RecordFollowsProperties() const;
    // The property text, or null when the key is absent.
    const std::string* FindProperty(int key) const;
    // The retry, error and NVRAM marks that follow the result columns.
    std::string FormatMarks() const;
    uint32_t OwnerHandleId() const;

    IReportOwner* m_owner;
    uint32_t m_handleId;
    std::unique_ptr<ReportBuilder> m_builder;
    std::map<int, std::string> m_properties;
    bool m_outputs[REPORT_TYPE_COUNT] = {false, false, false, false};
    std::string m_reportSection;
    std::string m_textBuffer;
    bool m_errorInfoEnable = false;
    UtReportCallback m_utReportCallback = nullptr;
};

}  // namespace QUORCalibrationLibrary
