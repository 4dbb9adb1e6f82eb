# Run by ctest (cmake -P): lists the suites of PROGRAM and writes OUTPUT, one add_test a suite.
# Arguments: PROGRAM, PREFIX, WORKING_DIRECTORY, PROPERTIES (name/value pairs, "%%" between the
# items), LAUNCHER (the command that runs the program, "%%" between its words; may be empty),
# OUTPUT.
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIRECTORY}"
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${result}): ${errors}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
foreach(line IN LISTS lines)
  # A suite line starts in the first column and ends with a dot (typed suites carry a comment).
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.")
    list(APPEND suites "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(REMOVE_DUPLICATES suites)
string(REPLACE "%%" ";" properties "${PROPERTIES}")
set(props "")
foreach(p IN LISTS properties)
  string(APPEND props " [==[${p}]==]")
endforeach()
string(REPLACE "%%" ";" launcher "${LAUNCHER}")
set(command "")
foreach(word IN LISTS launcher)
  string(APPEND command "[==[${word}]==] ")
endforeach()
set(text "")
foreach(s IN LISTS suites)
  string(APPEND text "add_test([==[${PREFIX}${s}]==] ${command}[==[${PROGRAM}]==] [==[--gtest_filter=${s}.*]==])\n")
  string(APPEND text "set_tests_properties([==[${PREFIX}${s}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]")
  if(props)
    string(APPEND text "${props}")
  endif()
  string(APPEND text ")\n")
endforeach()
file(WRITE "${OUTPUT}" "${text}")
