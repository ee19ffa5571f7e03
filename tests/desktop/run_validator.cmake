# Runs a validator on FILE; it passes only when the tool exits 0 and has
# nothing to say (no errors, warnings or hints).
execute_process(COMMAND ${TOOL} ${FILE} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT code EQUAL 0)
  message(FATAL_ERROR "${TOOL} ${FILE}: exit ${code}")
endif()
string(REGEX MATCH "(^|\n)[^\n]*(error|warning|hint|W:|E:|I:)" complaint "${out}${err}")
if(complaint)
  message(FATAL_ERROR "${TOOL} ${FILE} complains")
endif()
