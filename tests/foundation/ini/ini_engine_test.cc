#include "foundation/ini/ini_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ini_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using testing_ini::LoadText;
using testing_ini::SaveText;

std::string Value(CSimpleIniTempl& ini, const char* section, const char* key) {
    const char* v = ini.GetValue(section, key, "<default>");
    return v != nullptr ? v : "<null>";
}

std::vector<std::string> SectionNames(const CSimpleIniTempl& ini) {
    CSimpleIniTempl::EntryList list;
    ini.GetAllSections(list);
    std::vector<std::string> names;
    for (const auto& e : list) {
        names.emplace_back(e.pItem);
    }
    return names;
}

const char* const kConfig =
    "; a comment\n"
    "   # another comment\n"
    "[ Sec ]\n"
    "a = b = c\n"
    "x = 1 ; note\n"
    "empty =\n"
    "\tk\t= first  \r\n"
    "[sec]\n"
    "K = second\n"
    "m = 3\n"
    "k = third\n"
    "no equals sign here\n"
    "= starts with equals\n"
    "[Base]\n"
    "p = /root\n"
    "q = ${p}/sub\n"
    "r = ${C:z}\n"
    "[C]\n"
    "z = 7\n"
    "[Derived]\n"
    "${BASE} = Base\n"
    "p = /derived\n"
    "[Leaf]\n"
    "${base} = Derived\n"
    "own = mine\n"
    "[Header Without Keys]\n"
    "[Tail]\n"
    "t = ${nokey}x\n";

class IniEngineConfig : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(LoadText(ini, kConfig), INI_ENGINE_OK); }
    CSimpleIniTempl ini;
};

TEST_F(IniEngineConfig, ParsesNamesValuesAndMergesHeaders) {
    // A header without keys creates no section; "[ Sec ]" and "[sec]" are one section named
    // with the first spelling; listing is in case-insensitive name order.
    EXPECT_EQ(SectionNames(ini),
              (std::vector<std::string>{"Base", "C", "Derived", "Leaf", "Sec", "Tail"}));
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"SEC", "A", "b = c"},     // later "=" belong to the value
        {"sec", "x", "1 ; note"},  // no comments after a value
        {"Sec", "empty", ""},      // an empty value wins over the default
        {"Sec", "k", "first"},     // the first definition wins
        {"Sec", "m", "3"},         // keys under the second header join the section
        {"Sec", "no equals sign here", "<default>"},
        {"Sec", "", "<default>"},
        {"Nowhere", "k", "<default>"},
        {"Header Without Keys", "k", "<default>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Value(ini, c.section, c.key), c.expected) << c.section << "::" << c.key;
    }
    EXPECT_EQ(ini.GetValue(nullptr, "k", "d"), std::string("d"));
    EXPECT_EQ(ini.GetValue("Sec", nullptr, nullptr), nullptr);
}

TEST_F(IniEngineConfig, RecordsEachRepeatedKeyOnceUnderTheRepeatingHeader) {
    CSimpleIniTempl::DuplicateRecord record;
    ini.GetDuplicates(record);
    ASSERT_EQ(record.size(), 1u);
    EXPECT_EQ(record.begin()->first, "sec");
    EXPECT_EQ(record.begin()->second.size(), 1u);
    EXPECT_EQ(*record.begin()->second.begin(), "K");
}

TEST_F(IniEngineConfig, InheritsThroughBaseChainsAndExpandsWhereFound) {
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"Base", "q", "/root/sub"},
        {"Base", "r", "7"},
        {"Derived", "p", "/derived"},
        // Inherited values expand in the section that holds them, not the asking one.
        {"Derived", "q", "/root/sub"},
        {"Leaf", "p", "/derived"},
        {"Leaf", "r", "7"},
        {"Leaf", "own", "mine"},
        {"Leaf", "y", "<default>"},
        {"Tail", "t", "x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Value(ini, c.section, c.key), c.expected) << c.section << "::" << c.key;
    }
}

TEST(IniEngine, ExpandsReferenceForms) {
    CSimpleIniTempl ini;
    ASSERT_EQ(LoadText(ini, "[S]\nc = C\ncd = CD\n[c]\nd = D\n[b]\nc = BC\n[]\nk = E\n"),
              INI_ENGINE_OK);
    struct Case {
        const char* value;
        const char* expected;
    };
    const Case cases[] = {
        {"${nokey}x", "x"},  {"ab${cd", "abcd"},   {"ab${c:d", "abcd"}, {"ab${", "ab"},
        {"${a:b:c}", "BC"},  {"${c:d}${c}", "DC"}, {"a$", "a$"},        {"$", "$"},
        {"$x${cd}", "$xCD"}, {"${}", ""},          {"${:k}", "E"},      {"${nosec:d}", ""},
    };
    for (const Case& c : cases) {
        ASSERT_GE(ini.SetValue("S", "v", c.value), 0);
        EXPECT_EQ(Value(ini, "S", "v"), c.expected) << c.value;
    }
}

TEST(IniEngine, ExpansionFollowsLaterChanges) {
    CSimpleIniTempl ini;
    ASSERT_EQ(LoadText(ini, "[A]\np = 1\nq = <${p}>\n"), INI_ENGINE_OK);
    EXPECT_EQ(Value(ini, "A", "q"), "<1>");
    ini.SetValue("A", "p", "2");
    EXPECT_EQ(Value(ini, "A", "q"), "<2>");
    ini.Delete("A", "p");
    EXPECT_EQ(Value(ini, "A", "q"), "<>");
}

TEST(IniEngine, LoopsAndDeepChainsEnd) {
    CSimpleIniTempl ini;
    std::string text =
        "[L1]\n${BASE} = L2\n[L2]\n${BASE} = L1\n"
        "[Self]\n${BASE} = Self\na = x${a}y\nb = ${c}\nc = ${b}-\n";
    // Forty keys that each name the next twice, the last naming the first: without a bound on
    // repeated work this is 2^40 lookups.
    text += "[Wide]\n";
    for (int i = 0; i < 40; ++i) {
        text += "k" + std::to_string(i) + " = ${k" + std::to_string((i + 1) % 40) + "}${k" +
                std::to_string((i + 1) % 40) + "}\n";
    }
    // Two hundred keys each naming the next: deeper than any lookup may go.
    text += "[Deep]\n";
    for (int i = 0; i < 200; ++i) {
        text += "d" + std::to_string(i) + " = ${d" + std::to_string(i + 1) + "}.\n";
    }
    text += "d200 = end\n";
    ASSERT_EQ(LoadText(ini, text), INI_ENGINE_OK);

    EXPECT_EQ(Value(ini, "L1", "missing"), "<default>");
    EXPECT_EQ(Value(ini, "Self", "missing"), "<default>");
    EXPECT_EQ(Value(ini, "Self", "a"), "xy");
    EXPECT_EQ(Value(ini, "Self", "b"), "-");
    EXPECT_EQ(Value(ini, "Wide", "k0"), "");
    // The bound cuts the chain after 64 levels; a later lookup nearer the end is not served
    // from what the cut-short lookup produced.
    EXPECT_EQ(Value(ini, "Deep", "d0"), std::string(64, '.'));
    EXPECT_EQ(Value(ini, "Deep", "d10"), std::string(64, '.'));
    EXPECT_EQ(Value(ini, "Deep", "d150"), "end" + std::string(50, '.'));
    EXPECT_EQ(Value(ini, "Deep", "d0"), std::string(64, '.'));
}

std::string Chain(const std::string& section, int keys, const std::string& link) {
    // d0 = <link d1>, d1 = <link d2>, ... and the last key plain.
    std::string text = "[" + section + "]\n";
    for (int i = 0; i + 1 < keys; ++i) {
        std::string value = link;
        value.replace(value.find('#'), 1, "d" + std::to_string(i + 1));
        text += "d" + std::to_string(i) + " = " + value + "\n";
    }
    return text + "d" + std::to_string(keys - 1) + " = end\n";
}

TEST(IniEngine, ReadsDependOnTheContentAloneNeverOnEarlierReads) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::pair<const char*, std::string>> expected;  // section::key, value
    };
    const Case cases[] = {
        {"loop through three keys",
         "[S]\ntop = T${y}${x}\ny = ${top}Y\nx = ${y}X\n",
         {{"S::x", "TYX"}, {"S::y", "TXY"}, {"S::top", "TYYX"}}},
        {"loop through a base section",
         "[A]\n${BASE} = B\na = <${b}>\n[B]\nb = ${a}!\nc = ${A:a}\n",
         {{"A::a", "<!>"}, {"B::b", "!"}, {"B::c", "<!>"}, {"A::b", "!"}}},
        {"chain deeper than the bound",
         Chain("D", 200, ".${#}"),
         {{"D::d0", std::string(64, '.')},
          {"D::d1", std::string(64, '.')},
          {"D::d134", std::string(64, '.')},
          {"D::d135", std::string(64, '.') + "end"},
          {"D::d198", ".end"}}},
        {"self references",
         "[S]\na = x${a}y\nb = ${c}\nc = ${b}-\nd = ${a}${b}${c}\n",
         {{"S::a", "xy"}, {"S::b", "-"}, {"S::c", "-"}, {"S::d", "xy--"}}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> sections;
        std::vector<std::string> keys;
        for (const auto& e : c.expected) {
            const std::string where = e.first;
            sections.push_back(where.substr(0, where.find("::")));
            keys.push_back(where.substr(where.find("::") + 2));
        }
        // Each key alone in a fresh engine gives the expected text.
        for (size_t i = 0; i < keys.size(); ++i) {
            CSimpleIniTempl fresh;
            ASSERT_EQ(LoadText(fresh, c.text), INI_ENGINE_OK);
            EXPECT_EQ(Value(fresh, sections[i].c_str(), keys[i].c_str()), c.expected[i].second)
                << c.name << " " << c.expected[i].first << " fresh";
        }
        // And so it does in any order of reads, read again, and after reading every d key of
        // a chain from its far end.
        CSimpleIniTempl ini;
        ASSERT_EQ(LoadText(ini, c.text), INI_ENGINE_OK);
        for (int i = 199; i >= 0; --i) {
            Value(ini, "D", ("d" + std::to_string(i)).c_str());
        }
        for (int pass = 0; pass < 2; ++pass) {
            for (size_t k = 0; k < keys.size(); ++k) {
                const size_t i = pass == 0 ? keys.size() - 1 - k : k;
                EXPECT_EQ(Value(ini, sections[i].c_str(), keys[i].c_str()), c.expected[i].second)
                    << c.name << " " << c.expected[i].first << " pass " << pass;
            }
        }
    }
}

TEST(IniEngine, PastTheWorkBoundAReadDoesNotUseTextsEarlierReadsLeft) {
    // d0 leads through a chain deeper than the bound, every level as long as the length bound
    // allows, so following it uses up the work of a read; c comes after it in b.
    std::string text = "[S]\nbig = " + std::string(600000, 'b') + "\n";
    for (int i = 0; i < 70; ++i) {
        text += "d" + std::to_string(i) + " = ${big}${d" + std::to_string(i + 1) + "}\n";
    }
    text += "d70 = end\np = P\nc = <${p}>\nb = ${d0}${c}\n";
    for (bool cFirst : {false, true}) {
        CSimpleIniTempl ini;
        ASSERT_EQ(LoadText(ini, text), INI_ENGINE_OK);
        testing_ini::DebugTexts texts;
        if (cFirst) {
            EXPECT_EQ(Value(ini, "S", "c"), "<P>");
        }
        // The reference to c is past the work bound whether or not c was read before.
        EXPECT_EQ(Value(ini, "S", "b"), std::string(600000, 'b')) << cFirst;
        EXPECT_EQ(Value(ini, "S", "c"), "<P>");
        ASSERT_EQ(texts.Get().size(), 1u) << cFirst;
        EXPECT_EQ(texts.Get()[0].rfind("Expansion of S::b cut short: ", 0), 0u) << texts.Get()[0];
    }
}

TEST(IniEngine, ExpansionIsBoundedInLengthAndWork) {
    // Thirty lines each naming the next twice: 2^29 bytes unbounded.
    std::string doubling = "[S]\n";
    for (int i = 0; i < 29; ++i) {
        const std::string next = "${k" + std::to_string(i + 1) + "}";
        doubling += "k" + std::to_string(i) + "=" + next + next + "\n";
    }
    doubling += "k29=x\n";
    // Forty keys that each name the next twice, the last naming the first: 2^40 lookups
    // unbounded, all cut short by the loop.
    std::string wide = "[S]\n";
    for (int i = 0; i < 40; ++i) {
        const std::string next = "${k" + std::to_string((i + 1) % 40) + "}";
        wide += "k" + std::to_string(i) + " = " + next + next + "\n";
    }
    // Big values and a loop: every level is cut short and as long as the bound allows.
    std::string big = "[S]\nb = " + std::string(600000, 'b') + "\n";
    for (int i = 0; i < 40; ++i) {
        const std::string next = "${k" + std::to_string((i + 1) % 40) + "}";
        big += "k" + std::to_string(i) + " = " + next + "${b}" + next + "\n";
    }
    struct Case {
        const char* name;
        std::string text;
        size_t length;  // of k0
        size_t debugTexts;
    };
    const Case cases[] = {
        {"doubling", doubling, size_t{1} << 20, 1},
        {"doubling loop", wide, 0, 0},
        {"big values in a loop", big, 600000, 30},  // every read is cut short
    };
    for (const Case& c : cases) {
        for (bool reverse : {false, true}) {
            CSimpleIniTempl ini;
            ASSERT_EQ(LoadText(ini, c.text), INI_ENGINE_OK);
            testing_ini::DebugTexts texts;
            testing_ini::AllocationMeter meter;
            std::string first;
            for (int k = 0; k < 30; ++k) {
                const int i = reverse ? 29 - k : k;
                const std::string v = Value(ini, "S", ("k" + std::to_string(i)).c_str());
                EXPECT_LE(v.size(), size_t{1} << 20) << c.name;
                if (i == 0) {
                    first = v;
                }
            }
            EXPECT_EQ(first.size(), c.length) << c.name << (reverse ? " reverse" : "");
            if (c.length != 0) {
                EXPECT_EQ(first.find_first_not_of(c.length == 600000 ? "b" : "x"),
                          std::string::npos);
            }
            if (!reverse) {
                EXPECT_EQ(texts.Get().size(), c.debugTexts) << c.name;
                for (const std::string& t : texts.Get()) {
                    EXPECT_EQ(t.rfind("Expansion of S::k", 0), 0u) << t;
                    EXPECT_NE(t.find(" cut short: "), std::string::npos) << t;
                }
            }
            EXPECT_LT(meter.PeakBytes(), size_t{128} << 20) << c.name;
            // Read again: the same text, nothing allocated, no further debug text.
            const size_t textsBefore = texts.Get().size();
            testing_ini::AllocationMeter again;
            const char* v = ini.GetValue("S", "k0", nullptr);
            EXPECT_EQ(again.Count(), 0u) << c.name;
            ASSERT_NE(v, nullptr);
            EXPECT_TRUE(first == v) << c.name;
            EXPECT_EQ(texts.Get().size(), textsBefore) << c.name;
        }
    }
}

TEST(IniEngine, ALongChainCostsLinearly) {
    // A 100,000-key chain read from its far end, then again from its near end.
    constexpr int kKeys = 100000;
    CSimpleIniTempl ini;
    ASSERT_EQ(LoadText(ini, Chain("D", kKeys, ".${#}")), INI_ENGINE_OK);
    testing_ini::AllocationMeter meter;
    for (int i = kKeys - 1; i >= 0; --i) {
        const std::string v = Value(ini, "D", ("d" + std::to_string(i)).c_str());
        const size_t dots = std::min(kKeys - 1 - i, 64);
        ASSERT_EQ(v.size(), dots + (i >= kKeys - 65 ? 3 : 0)) << i;
    }
    EXPECT_EQ(Value(ini, "D", "d0"), std::string(64, '.'));
    // Each read keeps at most its own text and a small record.
    EXPECT_LT(meter.PeakBytes(), size_t{kKeys} * 512);
    testing_ini::AllocationMeter again;
    for (int i = 0; i < kKeys; i += 97) {
        ASSERT_NE(ini.GetValue("D", ("d" + std::to_string(i)).c_str(), nullptr), nullptr);
    }
    EXPECT_EQ(again.Count(), 0u);
}

TEST(IniEngine, ReadsOfLoopingAndDeepValuesAllocateOnlyOnce) {
    CSimpleIniTempl ini;
    ASSERT_EQ(LoadText(ini, Chain("D", 100, ".${#}") + "[L]\na = x${b}\nb = ${a}y\nc = ${a}${b}\n"),
              INI_ENGINE_OK);
    const std::pair<const char*, const char*> keys[] = {
        {"L", "a"}, {"L", "b"}, {"L", "c"}, {"D", "d0"}, {"D", "d5"}};
    for (const auto& k : keys) {
        const std::string first = Value(ini, k.first, k.second);
        testing_ini::AllocationMeter meter;
        for (int i = 0; i < 1000; ++i) {
            const char* v = ini.GetValue(k.first, k.second, nullptr);
            ASSERT_TRUE(v != nullptr && first == v) << k.first << "::" << k.second;
        }
        EXPECT_EQ(meter.Count(), 0u) << k.first << "::" << k.second;
    }
    // A change of the content is seen by the next read.
    ASSERT_EQ(ini.SetValue("L", "b", "B"), INI_ENGINE_UPDATED);
    EXPECT_EQ(Value(ini, "L", "a"), "xB");
    EXPECT_EQ(Value(ini, "L", "c"), "xBB");
}

TEST(IniEngine, InheritanceFollowsLaterChanges) {
    CSimpleIniTempl ini;
    ASSERT_EQ(LoadText(ini, "[A]\nx = a\n[B]\nx = b\n[C]\n${BASE} = A\nown = c\n"), INI_ENGINE_OK);
    EXPECT_EQ(Value(ini, "C", "x"), "a");
    ini.SetValue("C", "${base}", "B");
    EXPECT_EQ(Value(ini, "C", "x"), "b");
    ini.Delete("B", nullptr);
    EXPECT_EQ(Value(ini, "C", "x"), "<default>");
    ini.SetValue("B", "x", "new b");
    EXPECT_EQ(Value(ini, "C", "x"), "new b");
    ini.Delete("C", "${BASE}");
    EXPECT_EQ(Value(ini, "C", "x"), "<default>");
}

TEST(IniEngine, BaseNameIsTakenAsWritten) {
    // The "${BASE}" value names a section literally; references in it are not expanded.
    CSimpleIniTempl ini;
    ASSERT_EQ(LoadText(ini,
                       "[D]\n${BASE} = ${t}\nt = Base\n[Base]\np = base\n"
                       "[${t}]\np = literal\n[E]\n${BASE} = ${t}\n"),
              INI_ENGINE_OK);
    EXPECT_EQ(Value(ini, "D", "p"), "literal");
    ini.Delete("${t}", nullptr);
    EXPECT_EQ(Value(ini, "E", "p"), "<default>");
    EXPECT_EQ(Value(ini, "D", "${BASE}"), "Base");  // read as a key, the value expands
}

TEST(IniEngine, LongBaseChainStopsAtTheBound) {
    CSimpleIniTempl ini;
    std::string text;
    for (int i = 0; i < 100; ++i) {
        text += "[S" + std::to_string(i) + "]\n${BASE} = S" + std::to_string(i + 1) + "\n";
    }
    text += "[S100]\nv = found\n";
    ASSERT_EQ(LoadText(ini, text), INI_ENGINE_OK);
    EXPECT_EQ(Value(ini, "S90", "v"), "found");
    EXPECT_EQ(Value(ini, "S36", "v"), "found");  // 64 hops
    EXPECT_EQ(Value(ini, "S35", "v"), "<default>");
}

TEST(IniEngine, FirstLineAndLineForms) {
    struct Case {
        const char* name;
        std::string text;
        const char* section;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"byte-order mark", "\xEF\xBB\xBF[A]\nk=1\n", "A", "k", "1"},
        {"only a byte-order mark", "\xEF\xBB\xBF", "A", "k", "<default>"},
        {"empty up to a NUL", std::string("\0[A]\nk=1\n", 9), "A", "k", "<default>"},
        {"NUL ends its line", std::string("[A]\nk=1\0tail\nm=2\n", 17), "A", "k", "1"},
        {"CRLF lines", "[A]\r\nk = 1\r\n", "A", "k", "1"},
        {"text after a CR without =", "[A]\njunk\rk2 = v\n", "A", "k2", "v"},
        {"text after a CR of a key line", "[A]\nk = v\rk4 = w\n", "A", "k4", "<default>"},
        {"value after a CR", "[A]\nk = v\rk4 = w\n", "A", "k", "v"},
        {"unclosed header drops its keys", "[A]\nk=1\n[B\nk2=2\n", "A", "k2", "<default>"},
        {"keys before any header", "k=1\n[A]\nm=2\n", "A", "k", "<default>"},
        {"empty section name", "[]\nk=1\n", "", "k", "1"},
        {"blanks inside a key", "[A]\n my key  = v\n", "A", "my key", "v"},
        {"text after ]", "[A] trailing\nk=1\n", "A", "k", "1"},
        {"invalid byte", "[A]\nk = caf\xE9!\nm = 2\n", "A", "k", "caf\xEF\xBF\xBD!"},
        {"invalid byte keeps loading", "[A]\nk = caf\xE9!\nm = 2\n", "A", "m", "2"},
        {"invalid byte in a name", "[caf\xE9]\nk = 1\n", "caf\xEF\xBF\xBD", "k", "1"},
        {"same stray byte asked", "[caf\xE9]\nk = 1\n", "caf\xE9", "k", "1"},
        {"blank first line", "\n[A]\nk=1\n", "A", "k", "1"},
        // A byte-order mark counts only at the start of the file.
        {"mark on a later line", "[A]\n\xEF\xBB\xBFk=1\n", "A", "k", "<default>"},
        {"mark kept in the key", "[A]\n\xEF\xBB\xBFk=1\n", "A", "\xEF\xBB\xBFk", "1"},
        {"header broken by a CR", "[A]\nk=1\n[B\r]\nm=2\n", "B", "m", "<default>"},
    };
    for (const Case& c : cases) {
        CSimpleIniTempl ini;
        EXPECT_EQ(LoadText(ini, c.text), INI_ENGINE_OK) << c.name;
        EXPECT_EQ(Value(ini, c.section, c.key), c.expected) << c.name;
    }
}

TEST(IniEngine, LongLinesAreReadWhole) {
    // Lines far longer than any read buffer: the rest of a line always belongs to it.
    const std::string xs(204799, 'x');
    struct Case {
        const char* name;
        std::string text;
        const char* section;
        const char* key;
        std::string expected;
    };
    const Case cases[] = {
        {"long value", "[A]\nk = " + xs + "j = 5\nm = 6\n", "A", "k", xs + "j = 5"},
        {"line after a long value", "[A]\nk = " + xs + "j = 5\nm = 6\n", "A", "m", "6"},
        {"no key from its tail", "[A]\nk = " + xs + "j = 5\nm = 6\n", "A", "j", "<default>"},
        {"long comment", "[A]\n; " + xs + "IpAddress=INJECTED::FROM::COMMENT\nm = 1\n", "A",
         "IpAddress", "<default>"},
        {"line after a long comment", "[A]\n; " + xs + "IpAddress=X\nm = 1\n", "A", "m", "1"},
        {"long header", "[" + xs + "]\nk = 1\n", xs.c_str(), "k", "1"},
        {"long last line", "[A]\nk = " + xs + xs, "A", "k", xs + xs},
    };
    for (const Case& c : cases) {
        CSimpleIniTempl ini;
        ASSERT_EQ(LoadText(ini, c.text), INI_ENGINE_OK) << c.name;
        const std::string value = Value(ini, c.section, c.key);
        EXPECT_EQ(value.size(), c.expected.size()) << c.name;
        EXPECT_TRUE(value == c.expected) << c.name;
    }
}

// Every section with its keys and raw values, in creation order: what a save writes.
std::string Content(CSimpleIniTempl& ini) {
    return SaveText(ini);
}

TEST(IniEngine, ReloadingASaveGivesTheSameContent) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> sections;  // after the reload
    };
    const Case cases[] = {
        {"empty section name alone", "[]\nk = 1\n", {""}},
        {"empty section name after another", "[A]\nx = 1\n[]\nk = 1\n", {"", "A"}},
        {"empty section name first", "[]\nk = 1\n[A]\nk = 2\n", {"", "A"}},
        {"names load can give", "[[a; #b=]\nk]x = 1\n${BASE} = [a; #b=\n", {"[a; #b="}},
        {"value holding a header", "[A]\nk = [B]\n", {"A"}},
        {"long value", "[A]\nk = " + std::string(300000, 'v') + "\n", {"A"}},
    };
    for (const Case& c : cases) {
        CSimpleIniTempl first;
        ASSERT_EQ(LoadText(first, c.text), INI_ENGINE_OK) << c.name;
        const std::string saved = Content(first);
        CSimpleIniTempl second;
        ASSERT_EQ(LoadText(second, saved), INI_ENGINE_OK) << c.name;
        EXPECT_TRUE(Content(second) == saved) << c.name;
        EXPECT_EQ(SectionNames(second), c.sections) << c.name;
    }

    // Values written near and past the old line limit come back whole.
    for (size_t length : {size_t{204795}, size_t{204797}, size_t{204799}, size_t{409600}}) {
        CSimpleIniTempl written;
        const std::string value(length, 'w');
        ASSERT_EQ(written.SetValue("A", "k", (value + "tail = 1").c_str()), INI_ENGINE_INSERTED);
        CSimpleIniTempl reloaded;
        ASSERT_EQ(LoadText(reloaded, SaveText(written)), INI_ENGINE_OK);
        EXPECT_TRUE(Value(reloaded, "A", "k") == value + "tail = 1") << length;
        EXPECT_EQ(Value(reloaded, "A", "tail"), "<default>") << length;
    }
}

TEST(IniEngine, WrittenNamesReadBackOrAreRefused) {
    struct Case {
        const char* section;
        const char* key;
        int result;
        const char* storedSection;  // what a reload of the save holds (null: nothing)
        const char* storedKey;
    };
    const Case cases[] = {
        // Line breaks in names become one blank each, as in values.
        {"A", "k\r\n[Evil]\r\nz", INI_ENGINE_INSERTED, "A", "k [Evil] z"},
        {"Sec\ntion", "k", INI_ENGINE_INSERTED, "Sec tion", "k"},
        {"", "k", INI_ENGINE_INSERTED, "", "k"},
        {"[A", "k", INI_ENGINE_INSERTED, "[A", "k"},
        {";A#=", "k]", INI_ENGINE_INSERTED, ";A#=", "k]"},
        {"A", "${BASE}", INI_ENGINE_INSERTED, "A", "${BASE}"},
        {"A", "mid;dle#", INI_ENGINE_INSERTED, "A", "mid;dle#"},
        // Names a file cannot give back.
        {"A]", "k", INI_ENGINE_FAIL, nullptr, nullptr},
        {" A", "k", INI_ENGINE_FAIL, nullptr, nullptr},
        {"A\t", "k", INI_ENGINE_FAIL, nullptr, nullptr},
        {"A\r\n", "k", INI_ENGINE_FAIL, nullptr, nullptr},
        {"A", "", INI_ENGINE_FAIL, nullptr, nullptr},
        {"A", "k=v", INI_ENGINE_FAIL, nullptr, nullptr},
        {"A", "[k", INI_ENGINE_FAIL, nullptr, nullptr},
        {"A", ";k", INI_ENGINE_FAIL, nullptr, nullptr},
        {"A", "#k", INI_ENGINE_FAIL, nullptr, nullptr},
        {"A", " k", INI_ENGINE_FAIL, nullptr, nullptr},
        {"A", "k ", INI_ENGINE_FAIL, nullptr, nullptr},
        {"A", "k\n", INI_ENGINE_FAIL, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.section) + "::" + c.key;
        EXPECT_EQ(CSimpleIniTempl::CanWriteNames(c.section, c.key), c.result >= 0) << label;
        CSimpleIniTempl ini;
        EXPECT_EQ(ini.SetValue(c.section, c.key, "v"), c.result) << label;
        CSimpleIniTempl reloaded;
        ASSERT_EQ(LoadText(reloaded, SaveText(ini)), INI_ENGINE_OK);
        CSimpleIniTempl::EntryList keys;
        if (c.storedSection == nullptr) {
            EXPECT_TRUE(SectionNames(ini).empty()) << label;  // a refusal creates nothing
            EXPECT_TRUE(SectionNames(reloaded).empty()) << label;
            continue;
        }
        EXPECT_EQ(SectionNames(reloaded), std::vector<std::string>{c.storedSection}) << label;
        ASSERT_TRUE(reloaded.GetAllKeys(c.storedSection, keys)) << label;
        ASSERT_EQ(keys.size(), 1u) << label;
        EXPECT_STREQ(keys[0].pItem, c.storedKey) << label;
    }
    // A section alone is refused the same way.
    CSimpleIniTempl ini;
    EXPECT_EQ(ini.SetValue("A]", nullptr, nullptr), INI_ENGINE_FAIL);
    EXPECT_FALSE(ini.HasSection("A]"));
}

TEST(IniEngine, SavesSectionsAndKeysInCreationOrder) {
    CSimpleIniTempl ini;
    ASSERT_EQ(LoadText(ini, "[A]\nk = 1\n[B]\nm = 2\n"), INI_ENGINE_OK);
    EXPECT_EQ(SaveText(ini), "[A]\r\nk = 1\r\n\r\n\r\n[B]\r\nm = 2\r\n");

    EXPECT_EQ(ini.SetValue("a", "n", "3"), INI_ENGINE_INSERTED);
    EXPECT_EQ(ini.SetValue("A", "K", "10"), INI_ENGINE_UPDATED);
    EXPECT_EQ(ini.SetValue("New", "z", ""), INI_ENGINE_INSERTED);
    EXPECT_EQ(ini.SetValue("", "top", "t"), INI_ENGINE_INSERTED);
    EXPECT_EQ(SaveText(ini, true),
              "\xEF\xBB\xBF[A]\r\nk = 10\r\nn = 3\r\n\r\n\r\n[B]\r\nm = 2\r\n\r\n\r\n"
              "[New]\r\nz = \r\n\r\n\r\n[]\r\ntop = t\r\n");

    // Deleting the only key leaves a bare header; a deleted key comes back last.
    EXPECT_TRUE(ini.Delete("b", "M"));
    EXPECT_FALSE(ini.Delete("B", "m"));
    EXPECT_TRUE(ini.Delete("A", "k"));
    EXPECT_EQ(ini.SetValue("A", "k", "again"), INI_ENGINE_INSERTED);
    EXPECT_TRUE(ini.Delete("New", nullptr));
    EXPECT_FALSE(ini.Delete("New", nullptr));
    EXPECT_TRUE(ini.Delete("", nullptr));
    EXPECT_EQ(SaveText(ini), "[A]\r\nn = 3\r\nk = again\r\n\r\n\r\n[B]\r\n");
    EXPECT_TRUE(ini.HasSection("b"));
    EXPECT_FALSE(ini.HasSection("New"));
}

TEST(IniEngine, ListsEntriesWithOrderNumbers) {
    CSimpleIniTempl ini;
    ASSERT_EQ(LoadText(ini, "[Z]\nb = 1\na = 2\n[y]\nc = 3\n"), INI_ENGINE_OK);
    CSimpleIniTempl::EntryList list;
    ini.GetAllSections(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_STREQ(list[0].pItem, "y");
    EXPECT_EQ(list[0].nOrder, 4);
    EXPECT_STREQ(list[1].pItem, "Z");
    EXPECT_EQ(list[1].nOrder, 1);

    ASSERT_TRUE(ini.GetAllKeys("z", list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_STREQ(list[0].pItem, "a");
    EXPECT_EQ(list[0].nOrder, 3);
    EXPECT_STREQ(list[1].pItem, "b");
    EXPECT_EQ(list[1].nOrder, 2);
    EXPECT_FALSE(ini.GetAllKeys("none", list));
    EXPECT_TRUE(list.empty());

    ini.SetValue("Z", "b", "new");  // keeps its order number
    ASSERT_TRUE(ini.GetAllValues("Z", "B", list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_STREQ(list[0].pItem, "new");
    EXPECT_EQ(list[0].nOrder, 2);
    EXPECT_FALSE(ini.GetAllValues("y", "b", list));

    // Replacing a value still draws an order number, in a write and in a merge load alike;
    // a repeated key that a normal load skips draws none.
    ini.SetValue("Z", "n", "x");
    ini.SetMerge(true);
    ASSERT_EQ(LoadText(ini, "[z]\na = 9\nq = 1\n"), INI_ENGINE_OK);
    ini.SetMerge(false);
    ASSERT_EQ(LoadText(ini, "[y]\nc = 0\nr = 1\n"), INI_ENGINE_OK);
    struct Order {
        const char* section;
        const char* key;
        int order;
    };
    const Order orders[] = {{"Z", "n", 7}, {"Z", "a", 3}, {"Z", "q", 9}, {"y", "r", 10}};
    for (const Order& o : orders) {
        ASSERT_TRUE(ini.GetAllValues(o.section, o.key, list)) << o.key;
        EXPECT_EQ(list[0].nOrder, o.order) << o.key;
    }
    EXPECT_EQ(Value(ini, "y", "c"), "3");

    ini.Reset();
    ini.GetAllSections(list);
    EXPECT_TRUE(list.empty());
    ini.SetValue("Q", "k", "v");
    ASSERT_TRUE(ini.GetAllKeys("Q", list));
    EXPECT_EQ(list[0].nOrder, 2);  // the counter restarted
}

TEST(IniEngine, MergeLoadReplacesValuesAndTouchesSections) {
    CSimpleIniTempl ini;
    ASSERT_EQ(LoadText(ini, "[A]\nk = 1\n[Other]\no = 1\n"), INI_ENGINE_OK);
    ini.SetMerge(true);
    ASSERT_EQ(LoadText(ini, "[a]\nk = 2\nk = 3\nn = 4\n[New]\nq = 1\n"), INI_ENGINE_OK);
    ini.SetMerge(false);
    EXPECT_EQ(Value(ini, "A", "k"), "3");
    EXPECT_EQ(Value(ini, "A", "n"), "4");
    CSimpleIniTempl::DuplicateRecord record;
    ini.GetDuplicates(record);
    EXPECT_TRUE(record.empty());
    ini.SetSaveOnlyTouched(true);
    EXPECT_EQ(SaveText(ini), "[A]\r\nk = 3\r\nn = 4\r\n\r\n\r\n[New]\r\nq = 1\r\n");
}

TEST(IniEngine, SaveOfTouchedSectionsMatchesNamesLikeLookups) {
    CSimpleIniTempl ini;
    ASSERT_EQ(LoadText(ini, "[LTE]\nk = 1\n[GSM]\ng = 1\n"), INI_ENGINE_OK);
    ini.SetValue("lte", "k", "2");
    ini.SetSaveOnlyTouched(true);
    EXPECT_EQ(SaveText(ini), "[LTE]\r\nk = 2\r\n");

    // Only written sections are separated: a skipped first section leaves no empty lines.
    CSimpleIniTempl second;
    ASSERT_EQ(LoadText(second, "[LTE]\nk = 1\n[GSM]\ng = 1\n"), INI_ENGINE_OK);
    second.SetValue("gsm", "g", "2");
    second.SetSaveOnlyTouched(true);
    EXPECT_EQ(SaveText(second), "[GSM]\r\ng = 2\r\n");
}

TEST(IniEngine, WrittenLineBreaksBecomeSpaces) {
    CSimpleIniTempl ini;
    ini.SetValue("A", "k", "x\r\n[Evil]\r\ny = 1\nz\rw");
    EXPECT_EQ(Value(ini, "A", "k"), "x [Evil] y = 1 z w");
    const std::string saved = SaveText(ini);
    EXPECT_EQ(saved, "[A]\r\nk = x [Evil] y = 1 z w\r\n");
    CSimpleIniTempl reloaded;
    ASSERT_EQ(LoadText(reloaded, saved), INI_ENGINE_OK);
    EXPECT_EQ(SectionNames(reloaded), std::vector<std::string>{"A"});
}

TEST(IniEngine, SetValueWithoutKeyOnlyCreatesTheSection) {
    CSimpleIniTempl ini;
    EXPECT_EQ(ini.SetValue("A", nullptr, "v"), INI_ENGINE_INSERTED);
    EXPECT_EQ(ini.SetValue("a", "k", nullptr), INI_ENGINE_UPDATED);
    EXPECT_EQ(ini.SetValue(nullptr, "k", "v"), INI_ENGINE_FAIL);
    EXPECT_EQ(SaveText(ini), "[A]\r\n");
}

TEST(IniEngine, FileErrors) {
    testing_ini::ScratchFolder folder;
    CSimpleIniTempl ini;
    const std::wstring missing = L"/nonexistent-folder/x.ini";
    EXPECT_EQ(ini.LoadFile(missing.c_str()), INI_ENGINE_FILE);
    EXPECT_EQ(ini.SaveFile(missing.c_str()), INI_ENGINE_FILE);
    EXPECT_EQ(ini.LoadFile(static_cast<std::FILE*>(nullptr)), INI_ENGINE_OK);
    // A folder opens for reading but cannot be read: that is no empty file.
    const std::string folderText = folder.File("");
    const std::wstring folderPath(folderText.begin(), folderText.end());
    EXPECT_EQ(ini.LoadFile(folderPath.c_str()), INI_ENGINE_FILE);
}

TEST(IniEngine, ContentGrowingPastEachBlockSizeKeepsEveryText) {
    // Values of sizes around each block size the records' storage passes through, small and
    // large ones in turns, one value larger than any block: every text stays as written while
    // the later ones are added, and the content costs about its own size.
    CSimpleIniTempl engine;
    std::vector<std::pair<std::string, std::string>> written;
    size_t textBytes = 0;
    for (int i = 0; i < 400; ++i) {
        const size_t size =
            i == 200 ? size_t{300} << 10 : static_cast<size_t>(1 + (i * 997) % 9000);
        const std::string key = "k" + std::to_string(i);
        written.emplace_back(key, std::string(size, static_cast<char>('a' + i % 26)));
        textBytes += size;
        ASSERT_EQ(engine.SetValue(i % 2 == 0 ? "Even" : "Odd", key.c_str(),
                                  written.back().second.c_str()),
                  INI_ENGINE_INSERTED);
    }
    for (size_t i = 0; i < written.size(); ++i) {
        const char* value =
            engine.GetValue(i % 2 == 0 ? "Even" : "Odd", written[i].first.c_str(), nullptr);
        ASSERT_NE(value, nullptr) << i;
        EXPECT_TRUE(written[i].second == value) << i;
    }
    testing_ini::AllocationMeter meter;
    {
        CSimpleIniTempl copy;
        for (size_t i = 0; i < written.size(); ++i) {
            copy.SetValue("S", written[i].first.c_str(), written[i].second.c_str());
        }
    }
    EXPECT_LT(meter.PeakBytes(), textBytes + textBytes / 2);
}

TEST(IniEngine, AResultFileOfManySmallKeysCostsLittleBeyondItsText) {
    // A calibration result: thousands of short keys of numbers, section after section, all
    // held for reads until the run ends. Each key costs its text, its record of pointers and
    // lengths, and its share of the name index; beyond its text that stays under 80 bytes a
    // key, besides the storage the records' last block keeps for later keys (a block is at
    // most 256 KB).
    testing_ini::AllocationMeter meter;
    size_t textBytes = 0;
    size_t keys = 0;
    {
        CSimpleIniTempl engine;
        for (int band = 0; band < 100; ++band) {
            const std::string section = "LTE_BAND_" + std::to_string(band) + "_RESULT";
            for (int step = 0; step < 50; ++step) {
                const std::string key = "Route" + std::to_string(step % 4) + "_GainStep" +
                                        std::to_string(step) + "_Offset";
                const std::string value = std::to_string(-1200 + band * 7 + step) + "," +
                                          std::to_string(band * 100 + step * 3) + ",0";
                ASSERT_EQ(engine.SetValue(section.c_str(), key.c_str(), value.c_str()),
                          INI_ENGINE_INSERTED);
                textBytes += key.size() + value.size();
                ++keys;
            }
        }
        EXPECT_STREQ(engine.GetValue("lte_band_42_result", "Route1_GainStep9_Offset", nullptr),
                     "-897,4227,0");
        EXPECT_EQ(engine.GetValue("LTE_BAND_42_RESULT", "Route1_GainStep9_Offse", nullptr),
                  nullptr);
    }
    EXPECT_LT(meter.PeakBytes(), textBytes + keys * 80 + 256 * 1024);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
