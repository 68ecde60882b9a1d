# SPDX-License-Identifier: GPL-3.0-or-later
# vqr30-sim started with ARGS (a ;-list) must refuse them: exit status 2, and its complaint
# on standard error holds EXPECT.
execute_process(COMMAND ${SIM} ${ARGS} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 20)
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "vqr30-sim ${ARGS} exited with ${rc}, not 2: ${err}")
endif()
string(FIND "${err}" "${EXPECT}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "vqr30-sim ${ARGS} does not say \"${EXPECT}\":\n${err}")
endif()
