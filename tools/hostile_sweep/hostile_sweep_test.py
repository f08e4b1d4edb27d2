"""The sweep's own tests: the mutation of one INI text and the classifier (no bench)."""

import os
import sys
import tempfile
import unittest

import hostile_sweep as sweep

FIXTURE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixture", "initial_values.ini")


def read_fixture():
    with open(FIXTURE, encoding="utf-8") as handle:
        return handle.read()


class MutationTest(unittest.TestCase):
    def test_keys_are_read_with_their_sections_and_comments_skipped(self):
        keys = [(section, key, value) for _, section, key, value in
                sweep.parse_keys(read_fixture())]
        self.assertEqual(keys, [
            ("GSM900 level, ramp", "TX power level", "325,375,425"),
            ("GSM900 level, ramp", "Subband max arfcn", "124"),
            ("DUT *", "Loss.Port1.Tx", "7000:0.8, 27000:2.1"),
            ("Bench", "Profile", "GsmEdge"),
            ("Bench", "Empty key", ""),
        ])

    def test_each_kind_of_value_gets_the_forms_that_fit_it(self):
        cases = [
            ("124", ["nan", "inf", "-inf", "1e300", "9999999999", "-1", "2147483647", "", "x7"]),
            ("0x1E", ["nan", "inf", "-inf", "1e300", "9999999999", "-1", "2147483647", "", "x7"]),
            ("GsmEdge", ["", "x7"]),
            ("325,375,425", ["325, 375, nan", "325, 375, inf", "325, 375, -inf",
                             "325, 375, 1e300", "325, 375, 9999999999", "325, 375, -1",
                             "325, 375, 2147483647", "", "x7", "325", "325, 375, 425, 425"]),
            ("7000:0.8, 27000:2.1", ["7000:0.8, 27000:nan", "7000:0.8, 27000:inf",
                                     "7000:0.8, 27000:-inf", "7000:0.8, 27000:1e300",
                                     "7000:0.8, 27000:9999999999", "7000:0.8, 27000:-1",
                                     "7000:0.8, 27000:2147483647", "", "x7", "7000:0.8",
                                     "7000:0.8, 27000:2.1, 27000:2.1"]),
        ]
        for value, expected in cases:
            with self.subTest(value=value):
                self.assertEqual([new for _, new in sweep.hostile_values(value)], expected)

    def test_the_reduced_set_keeps_nan_1e300_minus_one_empty_and_the_list_lengths(self):
        cases = [
            ("124", ["nan", "1e300", "-1", ""]),
            ("GsmEdge", [""]),
            ("325,375,425", ["325, 375, nan", "325, 375, 1e300", "325, 375, -1", "", "325",
                             "325, 375, 425, 425"]),
            ("7000:0.8, 27000:2.1", ["7000:0.8, 27000:nan", "7000:0.8, 27000:1e300",
                                     "7000:0.8, 27000:-1", "", "7000:0.8",
                                     "7000:0.8, 27000:2.1, 27000:2.1"]),
        ]
        for value, expected in cases:
            with self.subTest(value=value):
                self.assertEqual([new for _, new in sweep.hostile_values(value, "reduced")],
                                 expected)

    def test_a_key_step_takes_every_nth_key_of_the_file_from_the_first(self):
        sample = {"files": {"ini": FIXTURE}}

        def keys(step, pattern=None, offset=0):
            found = []
            for item in sweep.mutations(sample, pattern, "reduced", step, offset):
                if item[5] not in found:
                    found.append(item[5])
            return found
        self.assertEqual(keys(1), ["TX power level", "Subband max arfcn", "Loss.Port1.Tx",
                                   "Profile", "Empty key"])
        self.assertEqual(keys(2), ["TX power level", "Loss.Port1.Tx", "Empty key"])
        self.assertEqual(keys(3), ["TX power level", "Profile"])
        # An offset sweeps the keys a step from the first skipped.
        self.assertEqual(keys(2, offset=1), ["Subband max arfcn", "Profile"])
        self.assertEqual(keys(3, offset=2), ["Loss.Port1.Tx"])
        self.assertEqual(keys(1, offset=4), ["Empty key"])
        import re
        self.assertEqual(keys(2, re.compile("Loss|Profile|Subband")),
                         ["Subband max arfcn", "Profile"])

    def test_a_mutation_changes_that_one_value_and_keeps_every_other_byte(self):
        text = read_fixture().replace("\n", "\r\n")
        index = [i for i, _, key, _ in sweep.parse_keys(text) if key == "TX power level"][0]
        mutated = sweep.mutate(text, index, "325, 375, nan")
        expected = text.replace("TX power level = 325,375,425\r\n",
                                "TX power level = 325, 375, nan\r\n")
        self.assertEqual(mutated, expected)
        self.assertNotEqual(mutated, text)
        emptied = sweep.mutate(text, index, "")
        self.assertIn("\r\nTX power level =\r\nSubband max arfcn = 124\r\n", emptied)


def run(status="0", errors=(), written=None, hang=False, sanitizer=""):
    return {"status": status, "errors": list(errors), "written": {"results/a": "1"} if written is None else written,
            "hang": hang, "sanitizer": sanitizer}


class ClassifierTest(unittest.TestCase):
    def test_each_run_lands_in_its_class(self):
        base = run()
        cases = [
            ("hang", run(hang=True, sanitizer="x")),
            ("sanitizer", run(sanitizer="a.cc:3:5: runtime error: nan is outside the range")),
            ("crash", run(status="signal 11")),
            ("refused", run(status="1", errors=["[DUT0] error [1002] Section:[A], Keyword:B"])),
            ("written", run(written={})),
            ("written", run(written={"results/a": "2"})),
            ("written", run(written={"results/a": "1", "phones/phone0.ini": "3"})),
            ("unchanged", run()),
        ]
        for expected, mutated in cases:
            with self.subTest(expected=expected, mutated=mutated):
                self.assertEqual(sweep.classify(mutated, base), expected)

    def test_a_failing_sample_is_refused_only_when_its_error_lines_change(self):
        base = run(status="1", errors=["[DUT0] error [3000] RF performance check failed"])
        same = run(status="1", errors=["[DUT0] error [3000] RF performance check failed"],
                   written={"results/a": "9"})
        other = run(status="1", errors=["[DUT0] error [2002] Section:[A], Keyword:B, value:x7"])
        self.assertEqual(sweep.classify(same, base), "written")
        self.assertEqual(sweep.classify(other, base), "refused")

    def test_files_the_unmutated_run_cannot_reproduce_are_not_compared(self):
        base = dict(run(written={"results/a": "1", "results/log": "5"}), unstable={"results/log"})
        self.assertEqual(sweep.classify(run(written={"results/a": "1", "results/log": "6"}), base),
                         "unchanged")
        self.assertEqual(sweep.classify(run(written={"results/a": "2", "results/log": "5"}), base),
                         "written")

    def test_the_checker_output_gives_the_host_status_and_error_lines(self):
        stdout = ("[DUT0] error [2002] Section:[X], Keyword:Y, value:nan\n"
                  "[DUT0] result 1 (FAIL)\n"
                  "  exit status 1, expected 0\n")
        self.assertEqual(sweep.outcome(stdout, 0),
                         ("1", ["[DUT0] error [2002] Section:[X], Keyword:Y, value:nan"]))
        self.assertEqual(sweep.outcome("[DUT0] result 0 (pass)\n", 0), ("0", []))
        stderr = "noise\nsrc/a.cc:10:7: runtime error: inf is outside the range of 'int'\nmore"
        self.assertEqual(sweep.first_sanitizer_line(stderr),
                         "src/a.cc:10:7: runtime error: inf is outside the range of 'int'")
        self.assertEqual(sweep.first_sanitizer_line("==1==ERROR: LeakSanitizer: detected"),
                         "==1==ERROR: LeakSanitizer: detected")
        self.assertEqual(sweep.first_sanitizer_line("all well"), "")

    def test_what_changes_from_run_to_run_is_masked_and_nothing_else(self):
        first = ("[Report Generation Time (2027/01/01 21:52:03.702 )]\n"
                 "Item    Time(s)\nParse Config    0.001\n====\n"
                 " Start Time:01/01/27 21:53:27.264\n    Total: 17 ms\n"
                 "File ID = 9E0E9488-8561-46B4-B6EC-26EAFB1C9B13\nCFG Binary = 78 DA CD\n"
                 "Initial value = 4064\n")
        second = ("[Report Generation Time (2027/01/02 08:00:00.001 )]\n"
                  "Item    Time(s)\nParse Config    0.250\n====\n"
                  " Start Time:02/01/27 08:00:00.000\n    Total: 3 ms\n"
                  "File ID = 1A05B8E5-5D26-4BCF-80EE-D80D66E4C53E\nCFG Binary = 78 DA 00\n"
                  "Initial value = 4064\n")
        self.assertEqual(sweep.normalised(first), sweep.normalised(second))
        self.assertNotEqual(sweep.normalised(first),
                            sweep.normalised(first.replace("4064", "4065")))
        self.assertNotEqual(sweep.normalised(first + "RX loss = 0.625\n"),
                            sweep.normalised(first + "RX loss = 0.750\n"))

    def test_step_rows_outside_a_time_table_are_masked_only_in_the_summary(self):
        # As the NR transceiver power sample writes them: after the previous item's End line,
        # the first label longer than its 30 columns.
        def summary(scan, check, gps):
            return ("[Report Generation Time (2027/01/02 05:25:34.807 )]\n[Summary]\n"
                    "=====[NR NSFT]     End=====\n"
                    f"Transceiver Power Scanning Procedure{scan}\n"
                    f"Check Result                  {check}\n"
                    f"GPS_C0, -1.000000, {gps}, 1.000000\n"
                    "[Report Generation Time (2027/01/02 05:25:34.807 )]\n"
                    f"Check Result                  {check}\n")
        self.assertEqual(sweep.normalised(summary("0.018", "0.005", "0.5")).split("\n")[:5],
                         sweep.normalised(summary("0.019", "0.004", "0.5")).split("\n")[:5])
        # What a result holds stays compared: a value of the summary that is not a step row,
        # and a row of the same form in the main part.
        self.assertNotEqual(sweep.normalised(summary("0.018", "0.005", "0.5")),
                            sweep.normalised(summary("0.018", "0.005", "0.7")))
        self.assertNotEqual(sweep.normalised(summary("0.018", "0.005", "0.5")).split("\n")[-1],
                            sweep.normalised(summary("0.018", "0.004", "0.5")).split("\n")[-1])
        # A label shorter than its columns is a value written, not a step row.
        self.assertNotEqual(sweep.normalised("[Summary]\nPower 0.018\n"),
                            sweep.normalised("[Summary]\nPower 0.019\n"))


class BuildFolderTest(unittest.TestCase):
    def test_only_a_build_configured_with_the_sanitizers_is_swept(self):
        cases = [
            ("QUORCAL_BUILD_TESTS:BOOL=ON\nQUORCAL_SANITIZE:BOOL=ON\n", True),
            ("QUORCAL_SANITIZE:BOOL=on\n", True),
            ("QUORCAL_SANITIZE:BOOL=OFF\n", False),
            ("//QUORCAL_SANITIZE:BOOL=ON is what the sweep needs\nQUORCAL_SANITIZE:BOOL=OFF\n",
             False),
            ("CMAKE_BUILD_TYPE:STRING=Debug\n", False),
        ]
        for cache, expected in cases:
            with self.subTest(cache=cache), tempfile.TemporaryDirectory() as build:
                with open(os.path.join(build, "CMakeCache.txt"), "w") as handle:
                    handle.write(cache)
                self.assertEqual(sweep.sanitised(build), expected)
        with tempfile.TemporaryDirectory() as empty:
            self.assertFalse(sweep.sanitised(empty))
            self.assertFalse(sweep.sanitised(os.path.join(empty, "missing")))


class RunTest(unittest.TestCase):
    # A stand-in phone whose shell folder keeps a file across runs: it counts its runs there and
    # writes the count into the result folder.
    SCRIPT = ("import os, sys\n"
              "adb = os.environ['QUORSIM_ADB_DIR']\n"
              "path = os.path.join(adb, 'runs')\n"
              "runs = int(open(path).read()) + 1 if os.path.exists(path) else 1\n"
              "open(path, 'w').write(str(runs))\n"
              "out = [a.split('=', 1)[1] for a in sys.argv if a.startswith('--output=')][0]\n"
              "os.makedirs(os.path.join(out, 'results'))\n"
              "open(os.path.join(out, 'results', 'r.txt'), 'w').write(str(runs))\n")

    def test_each_run_has_a_phone_shell_folder_of_its_own(self):
        with tempfile.TemporaryDirectory() as scratch:
            shared = os.path.join(scratch, "shared.adb")
            os.makedirs(shared)
            sample = {"command": [sys.executable, "-c", self.SCRIPT], "files": {
                "cfg": "a.cfg", "ini": "a.ini"}, "env": {"QUORSIM_ADB_DIR": shared},
                "cwd": scratch, "expected_exit": 0}
            first = sweep.run_once(sample, os.path.join(scratch, "one"), {}, 30)
            second = sweep.run_once(sample, os.path.join(scratch, "two"), {}, 30)
            self.assertEqual(os.listdir(shared), [], "the sample's own folder is left alone")
            self.assertEqual(first["written"], second["written"])
            self.assertIn("adb/runs", first["written"])
            with open(os.path.join(scratch, "two", "out", "results", "r.txt")) as handle:
                self.assertEqual(handle.read(), "1")


if __name__ == "__main__":
    unittest.main()
