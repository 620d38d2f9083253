# Copies PROGRAM and the SAMPLES into FOLDER, whose name holds Chinese
# characters and blanks, and runs it there from another working folder
# without --data-dir (through RUN, the runner of a cross build, when given):
# it must find the samples in its own folder and print EXPECTED exactly.
file(REMOVE_RECURSE "${FOLDER}" "${FOLDER}-elsewhere")
file(MAKE_DIRECTORY "${FOLDER}" "${FOLDER}-elsewhere")
file(COPY "${PROGRAM}" ${SAMPLES} DESTINATION "${FOLDER}")
get_filename_component(name "${PROGRAM}" NAME)
execute_process(
  COMMAND ${RUN} "${FOLDER}/${name}" convert --group 範例群 --last 114 --this 115
          --scores 72.5,65,58.5,81,76.5 --json
  WORKING_DIRECTORY "${FOLDER}-elsewhere"
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
file(READ "${EXPECTED}" expected)
if(NOT status STREQUAL "0" OR NOT out STREQUAL expected)
  message(FATAL_ERROR "status ${status}\nstdout: ${out}\nstderr: ${err}\nexpected: ${expected}")
endif()
