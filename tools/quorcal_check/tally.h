#pragma once
// What a run's check found: every value compared, counted by the family it belongs to (the
// crystal, the Rx path loss, ...), with the worst deviation of each family against its
// tolerance, and the failures in words.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quorcal_check {

class Tally {
public:
    // Values compared from now on count in this family.
    void SetFamily(const std::string& family);
    // Failures from now on name this DUT.
    void SetDut(int dut) { dut_ = dut; }
    int Dut() const { return dut_; }

    // |a - b| within `tolerance`, all in thousandths; a missing value fails.
    bool Near(const std::string& what, std::optional<std::int64_t> a, std::optional<std::int64_t> b,
              std::int64_t tolerance);
    // One item that holds or not; `text` says what was wrong. With `report` false the failure
    // counts but is not listed (a caller that sums many alike up in one line).
    bool Expect(bool ok, const std::string& text, bool report = true);
    // One item that failed.
    void Fail(const std::string& text) { Expect(false, text); }
    // An item of the run as a whole, not of one DUT.
    bool ExpectRun(bool ok, const std::string& text);

    bool Passed() const { return failed_ == 0; }
    const std::vector<std::string>& Failures() const { return failures_; }

    struct Family {
        std::string name;
        int items = 0;
        int passed = 0;
        // The compared value whose deviation took the largest share of its tolerance.
        bool hasWorst = false;
        double worstShare = 0;
        std::int64_t worstDeviation = 0;
        std::int64_t worstTolerance = 0;
        std::string worstWhat;
    };
    const std::vector<Family>& Families() const { return families_; }
    // The row of family `name`; null when nothing counted in it.
    const Family* FindFamily(const std::string& name) const;

    // The table of the run: one row per family and one for all, each with the RAT, the DUTs,
    // the items, how many passed and the worst deviation against its tolerance.
    void PrintTable(std::ostream& out, const std::string& rat, int duts) const;

private:
    Family& Current();
    bool Count(bool ok, const std::string& failure, bool report);

    std::vector<Family> families_;
    std::size_t current_ = 0;
    int dut_ = 0;
    int failed_ = 0;
    std::vector<std::string> failures_;
};

}  // namespace quorcal_check
