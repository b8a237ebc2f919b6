# cmake -DPROGRAM=PATH -P listed_params.cmake
# Fails when the GoogleTest program lists a test parameter as raw bytes
# ("N-byte object <...>"): such bytes hold pointers, so the listing and the
# results would differ from build to build. A row type prints by a PrintTo of
# its own (tests/table_rows.h says how).
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests ended with ${status}\n${errors}")
endif()
string(REGEX MATCHALL "[^\n]*GetParam\\(\\) = [0-9]+-byte object[^\n]*" raw "${listing}")
if(raw)
  list(JOIN raw "\n" lines)
  message(FATAL_ERROR "parameters listed as raw bytes (give their row type a PrintTo):\n${lines}")
endif()
