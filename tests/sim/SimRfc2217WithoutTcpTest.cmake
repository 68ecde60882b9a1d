# vqr30-sim --rfc2217 without --tcp: exit status 2, and the complaint says what it needs.
execute_process(COMMAND ${SIM} --rfc2217 RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 20)
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "vqr30-sim --rfc2217 exited with ${rc}, not 2: ${err}")
endif()
string(FIND "${err}" "--rfc2217 only goes with --tcp" at)
if(at EQUAL -1)
  message(FATAL_ERROR "vqr30-sim --rfc2217 does not say it needs --tcp:\n${err}")
endif()
