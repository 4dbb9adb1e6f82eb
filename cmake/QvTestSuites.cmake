# One ctest test per GoogleTest suite: qv_add_test_suites(<target> PREFIX <p> WORKING_DIRECTORY
# <dir> [LAUNCHER <command...>] [PROPERTIES <ctest properties>...]) registers "<p><Suite>", which
# runs the program with --gtest_filter=<Suite>.* (after the launcher's command when one is given,
# as the screen tests run under scripts/xvfb.sh).  A suite's cases share one process, so a test program of 200 cases
# starts some 40 times and not 200; a suite's cases stay in the order they are written.
#
# The suites are listed when ctest runs (as gtest_discover_tests' PRE_TEST mode does): the list
# is kept beside the program and written again whenever the program is newer than it.

set(QV_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/QvTestSuitesList.cmake)

function(qv_add_test_suites target)
  cmake_parse_arguments(QA "" "PREFIX;WORKING_DIRECTORY" "LAUNCHER;PROPERTIES" ${ARGN})
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  # The properties as one argument, "%%" between the items; the list script splits it again.
  string(REPLACE ";" "%%" props "${QA_PROPERTIES}")
  string(REPLACE ";" "%%" launcher "${QA_LAUNCHER}")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(program \"$<TARGET_FILE:${target}>\")
if(EXISTS \"\${program}\")
  if(NOT EXISTS \"${list_file}\" OR \"\${program}\" IS_NEWER_THAN \"${list_file}\")
    execute_process(COMMAND \"${CMAKE_COMMAND}\"
      \"-DPROGRAM=\${program}\" \"-DPREFIX=${QA_PREFIX}\" \"-DWORKING_DIRECTORY=${QA_WORKING_DIRECTORY}\"
      \"-DPROPERTIES=${props}\" \"-DLAUNCHER=${launcher}\" \"-DOUTPUT=${list_file}\"
      -P \"${QV_TEST_SUITES_SCRIPT}\" RESULT_VARIABLE listed)
    if(NOT listed EQUAL 0)
      add_test(\"${QA_PREFIX}LIST_SUITES_OF_${target}\" \"\${program}\" --gtest_list_tests)
    endif()
  endif()
  if(EXISTS \"${list_file}\")
    include(\"${list_file}\")
  endif()
else()
  add_test(\"${QA_PREFIX}NOT_BUILT_${target}\" \"\${program}\")
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
