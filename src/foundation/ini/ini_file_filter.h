#pragma once
// TIniFileFilter: the CFG file of a run. Besides everything TIniFile offers it narrows the
// loaded text to the non-signalling test cases a caller asks for: for each RAT named in a
// list of (RAT, band, channel or frequency) entries it keeps the RAT's test-case sections that
// match an entry and deletes the others; for traditional GSM NSFT it rewrites the bank and
// ARFCN keys of "NSFT Common" instead. Every change is made to the text in memory; the file
// on disk is never written. What the filter has collected and marked only grows during its
// life, so a new filter is built for each fresh load.

#include <cstdint>
#include <string>
#include <vector>

#include "QUORCalibrationLibraryStart.h"
#include "foundation/ini/ini_file.h"
#include "foundation/status/status_tables.h"

namespace QUORCalibrationLibrary {

class TIniFileFilter : public TIniFile {
  public:
    // GSM bands of the traditional NSFT keys: 1 GSM850, 2 GSM900, 3 DCS1800, 4 PCS1900.
    static constexpr uint16_t kGsmBandCount = 4;
    // ARFCNs one GSM band can hold.
    static constexpr uint32_t kGsmArfcnCapacity = 25;

    explicit TIniFileFilter(const wchar_t* path);
    explicit TIniFileFilter(const char* path);
    TIniFileFilter();
    ~TIniFileFilter() override;

    // Narrows the test cases to the entries; a count below 1 or no entries changes nothing.
    // `listMode` selects the GSM list-mode test cases instead of the traditional GSM keys.
    // Throws std::runtime_error when the file cannot be loaded, when no test case of the
    // RATs collected so far exists, when "NSFT Common" is missing for traditional GSM, and
    // for a GSM band outside 1 to 4 or a 26th ARFCN of one band; what was changed before the
    // failure stays changed.
    void FilterTestCases(int count, const S_TEST_FREQUENCY* entries, bool listMode);

    // Adds the ARFCN to the band's list and writes "NSFT_bank" and "TCH_ARFCN_<band name>".
    void ModifyGsmSetions(uint16_t band, uint32_t arfcn);
    // ORs the band's bit into the bank mask and writes "NSFT_bank" as "0x%02X".
    void SetGsmNsftBank(uint16_t band);
    // Appends every section whose name begins with one of the prefixes (ignoring case) to
    // the section list, unmarked, and marks the RAT collected.
    void GetOneRatAllTestCaseSetions(E_RAT_INDEX_T rat, const std::vector<std::string>& prefixes);
    // Collects the RAT on its first use and marks every listed section that matches (band,
    // channel) by this RAT's rule.
    void ModifyOneTestCase(E_RAT_INDEX_T rat, uint16_t band, uint32_t channel,
                           const std::vector<std::string>& prefixes);
    // Deletes every listed section that no entry marked, with all its keys.
    void DeleteSections();

    uint32_t GetGsmBankMask() const { return m_gsmBankMask; }

  private:
    struct CollectedSection {
        std::string section;
        bool keep;
    };

    bool MatchesRat(E_RAT_INDEX_T rat, const std::string& section, uint16_t band, uint32_t channel);

    uint32_t m_gsmBankMask = 0;
    uint32_t m_gsmArfcns[kGsmBandCount][kGsmArfcnCapacity] = {};
    uint32_t m_gsmArfcnCounts[kGsmBandCount] = {};
    std::vector<CollectedSection> m_sections;
    bool m_collected[RAT_INDEX_COUNT] = {};
};

}  // namespace QUORCalibrationLibrary
