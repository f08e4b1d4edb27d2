/*
 * Counts checks by family, keeps the texts of failures and prints the table. Expect and ExpectRun
 * both end in Count, which books one item on the current family; Near first notes how much of its
 * tolerance a deviation used, then goes through Expect. SetFamily therefore has to come before the
 * checks it groups, and the DUT number must be set before Expect or Near puts it into a text.
 */
#include "tally.h"

#include <cstdlib>
#include <iomanip>
#include <limits>
#include <sstream>

namespace quorcal_check {
namespace {

// The sign is written apart because the whole part alone would lose it: -50 gives "-0.050". The
// remainder is padded to three digits, so 1005 gives "1.005".
std::string Thousandths(std::int64_t value) {
    std::ostringstream text;
    text << (value < 0 ? "-" : "") << std::llabs(value) / 1000 << '.' << std::setw(3)
         << std::setfill('0') << std::llabs(value) % 1000;
    return text.str();
}

std::string Shown(std::optional<std::int64_t> value) {
    return value ? std::to_string(*value) : "";
}

}  // namespace

// A known name is made current again with its counts kept; a new one is added at the end, which
// also sets its place in the table.
void Tally::SetFamily(const std::string& family) {
    for (std::size_t i = 0; i < families_.size(); ++i) {
        if (families_[i].name == family) {
            current_ = i;
            return;
        }
    }
    Family added;
    added.name = family;
    families_.push_back(added);
    current_ = families_.size() - 1;
}

// A check made before any SetFamily is booked on a family named "run".
Tally::Family& Tally::Current() {
    if (families_.empty())
        SetFamily("run");
    return families_[current_];
}

bool Tally::Near(const std::string& what, std::optional<std::int64_t> a,
                 std::optional<std::int64_t> b, std::int64_t tolerance) {
    // A missing value fails as an item but leaves the worst deviation alone, as there is no
    // distance to measure.
    if (!a || !b) {
        return Expect(false, what + ": missing (\"" + Shown(a) + "\", \"" + Shown(b) + "\")");
    }
    const std::int64_t deviation = std::llabs(*a - *b);
    Family& family = Current();
    // A share of an exact comparison is nothing when it holds and past every other when not.
    const double share = tolerance > 0    ? static_cast<double>(deviation) / tolerance
                         : deviation == 0 ? 0.0
                                          : std::numeric_limits<double>::infinity();
    // Shares are compared, not deviations: 300 of 500 (0.6) is worse than 400 of 1000 (0.4). Of
    // equal shares the first stays.
    if (!family.hasWorst || share > family.worstShare) {
        family.hasWorst = true;
        family.worstShare = share;
        family.worstDeviation = deviation;
        family.worstTolerance = tolerance;
        family.worstWhat = "DUT" + std::to_string(dut_) + ": " + what;
    }
    return Expect(deviation <= tolerance, what + ": " + std::to_string(*a) + " against " +
                                              std::to_string(*b) + " (thousandths), more than " +
                                              std::to_string(tolerance) + " apart");
}

// With `report` false a failure still counts in the family and in failed_; only its text is not
// kept.
bool Tally::Count(bool ok, const std::string& failure, bool report) {
    Family& family = Current();
    ++family.items;
    if (ok) {
        ++family.passed;
        return true;
    }
    ++failed_;
    if (report)
        failures_.push_back(failure);
    return false;
}

bool Tally::Expect(bool ok, const std::string& text, bool report) {
    return Count(ok, ok ? std::string() : "DUT" + std::to_string(dut_) + ": " + text, report);
}

bool Tally::ExpectRun(bool ok, const std::string& text) {
    return Count(ok, text, true);
}

// Null for a name that no SetFamily call has added.
const Tally::Family* Tally::FindFamily(const std::string& name) const {
    for (const auto& family : families_) {
        if (family.name == name)
            return &family;
    }
    return nullptr;
}

void Tally::PrintTable(std::ostream& out, const std::string& rat, int duts) const {
    const auto row = [&](const std::string& rowRat, const std::string& name, int items, int passed,
                         const std::string& worst) {
        out << "  " << std::left << std::setw(9) << rowRat << std::setw(5) << duts << std::setw(20)
            << name << std::right << std::setw(7) << items << std::setw(8) << passed << "  "
            << worst << '\n';
    };
    const auto worstText = [](const Family& family) -> std::string {
        if (!family.hasWorst)
            return "-";
        std::ostringstream text;
        text << Thousandths(family.worstDeviation) << " of " << Thousandths(family.worstTolerance);
        if (family.worstTolerance > 0) {
            // A share beyond what an int holds (a value the run wrote far off) prints as a real.
            const double percent = family.worstShare * 100 + 0.5;
            if (percent > -2147483648.0 && percent < 2147483647.0) {
                text << " (" << static_cast<int>(percent) << " %)";
            } else {
                text << " (" << family.worstShare * 100 << " %)";
            }
        }
        return text.str();
    };
    out << "  " << std::left << std::setw(9) << "RAT" << std::setw(5) << "DUTs" << std::setw(20)
        << "checked" << std::right << std::setw(7) << "items" << std::setw(8) << "passed"
        << "  worst deviation of its tolerance\n";
    Family all;
    all.name = "all";
    for (const auto& family : families_) {
        // A family the run's parts did not reach has no row.
        if (family.items == 0)
            continue;
        row(rat, family.name, family.items, family.passed, worstText(family));
        all.items += family.items;
        all.passed += family.passed;
        // The total takes over the family's whole worst record, so the share, the figures and the
        // text below the table belong to the same comparison.
        if (family.hasWorst && (!all.hasWorst || family.worstShare > all.worstShare)) {
            all.hasWorst = true;
            all.worstShare = family.worstShare;
            all.worstDeviation = family.worstDeviation;
            all.worstTolerance = family.worstTolerance;
            all.worstWhat = family.worstWhat;
        }
    }
    row(rat, all.name, all.items, all.passed, worstText(all));
    if (all.hasWorst)
        out << "  worst: " << all.worstWhat << '\n';
    out << "  " << (Passed() ? "PASS" : "FAIL") << '\n';
}

}  // namespace quorcal_check
