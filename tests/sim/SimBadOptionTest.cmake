# vqr30-sim with an option it does not know: exit status 2, and the complaint names it.
execute_process(COMMAND ${SIM} --no-such-option RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 20)
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "vqr30-sim --no-such-option exited with ${rc}, not 2: ${err}")
endif()
string(FIND "${err}" "--no-such-option" at)
if(at EQUAL -1)
  message(FATAL_ERROR "vqr30-sim --no-such-option does not name the option:\n${err}")
endif()
