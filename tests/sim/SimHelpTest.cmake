# SPDX-License-Identifier: GPL-3.0-or-later
# vqr30-sim --help: exit status 0 and every option named in the text.
execute_process(COMMAND ${SIM} --help RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 20)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "vqr30-sim --help exited with ${rc}: ${err}")
endif()
foreach(opt "--port N" "--dir D" "--quiet" "--mono-stamps" "--no-echo" "--no-reply" "--delay MS" "--cr-only" "--ng"
            "--noise RATE" "--hangup-after N" "--stay" "--seed S" "--help" "--version"
            "--tcp PORT" "--rfc2217" "--bind ADDR")
  string(FIND "${out}" "${opt}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "vqr30-sim --help does not list ${opt}:\n${out}")
  endif()
endforeach()
message(STATUS "vqr30-sim --help lists all options")
