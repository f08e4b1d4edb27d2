# Runs the INI fuzzer for SECONDS seconds from the seed folders; new inputs go to WORK, never
# into the repository. Any broken check or sanitizer report fails the test.
file(MAKE_DIRECTORY "${WORK}")
execute_process(
    COMMAND "${FUZZER}" "-max_total_time=${SECONDS}" -max_len=4096 -timeout=25
            -rss_limit_mb=2048 "-dict=${DICTIONARY}" -print_final_stats=1 "${WORK}" ${SEEDS}
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the INI fuzzer failed (${result})")
endif()
