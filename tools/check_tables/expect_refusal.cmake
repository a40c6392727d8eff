# Passes when CHECKER run on ASSETS exits 1 and prints EXPECT.
execute_process(COMMAND ${CHECKER} ${ASSETS} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "exit code ${rc}, expected 1\n${out}${err}")
endif()
string(FIND "${err}" "${EXPECT}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "missing \"${EXPECT}\" in:\n${err}")
endif()
