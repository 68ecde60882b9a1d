# SPDX-License-Identifier: GPL-3.0-or-later
# Fails unless every test of the build carries exactly one of the labels unit, widget, e2e:
# all tests carry one of them, and the three selections add up to all tests (so none
# carries two).
#   cmake -DCTEST=<ctest> -DBUILD_DIR=<build> -P CheckLabels.cmake
function(count_tests out)
  execute_process(COMMAND ${CTEST} --test-dir ${BUILD_DIR} -N ${ARGN}
    RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT text MATCHES "Total Tests: ([0-9]+)")
    message(FATAL_ERROR "ctest -N ${ARGN} failed (${rc}): ${err}")
  endif()
  set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

count_tests(all)
count_tests(labelled -L "^(unit|widget|e2e)$")
count_tests(unit -L "^unit$")
count_tests(widget -L "^widget$")
count_tests(e2e -L "^e2e$")
math(EXPR sum "${unit} + ${widget} + ${e2e}")
if(NOT labelled EQUAL all)
  math(EXPR missing "${all} - ${labelled}")
  message(FATAL_ERROR "${missing} of ${all} tests carry none of unit, widget, e2e")
endif()
if(NOT sum EQUAL all)
  message(FATAL_ERROR "unit ${unit} + widget ${widget} + e2e ${e2e} = ${sum}, not ${all}: some test carries two")
endif()
message(STATUS "${all} tests: unit ${unit}, widget ${widget}, e2e ${e2e}")
