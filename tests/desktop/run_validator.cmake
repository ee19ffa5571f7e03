# Runs a validator on FILE; it passes only when the tool exits 0 and reports
# no error or warning. Hints are shown but pass: the entry's three main
# categories (Education, Geography, Science) are meant.
execute_process(COMMAND ${TOOL} ${FILE} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT code EQUAL 0)
  message(FATAL_ERROR "${TOOL} ${FILE}: exit ${code}")
endif()
string(REGEX MATCH "(error|warning|W:|E:)" complaint "${out}${err}")
if(complaint)
  message(FATAL_ERROR "${TOOL} ${FILE} complains")
endif()
