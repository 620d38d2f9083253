# Copies PROGRAM and the SAMPLES into FOLDER, without the drawing module, and
# runs each command there (through RUN, the runner of a cross build, when
# given): every command that draws nothing works as it does beside the
# module, and plot and table --pdf exit 1, name the module they cannot find
# and write nothing. Then the same plot beside a file of the module's name
# (MODULE) that is no module, and beside OTHER_VERSION_MODULE, a module
# whose entry point refuses the caller.
file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}")
file(COPY "${PROGRAM}" ${SAMPLES} DESTINATION "${FOLDER}")
file(WRITE "${FOLDER}/class.csv" "座號,國文,英文,數學,專一,專二\n1,72,65,58,81,77\n")
get_filename_component(name "${PROGRAM}" NAME)
set(group "--group|範例群|--last|114|--this|115")

# Each case: a name, the exit status and a text its output must hold, then
# the arguments, all separated by "|".
set(cases
  "version|0|tesselin-cli|--version"
  "convert|0|加權|convert|${group}|--scores|72,65,58,81,77"
  "table|0|分數對照表|table|${group}"
  "table --csv|0|分數|table|${group}|--csv"
  "check|0|最高分 97|check|115學年度原始成績(範例群).txt"
  "list|0|範例群|list"
  "batch|0|,73,63,57,82,75,|batch|${group}|class.csv"
  "plot|1|找不到繪圖模組 ${MODULE}|plot|${group}|--scores|72,65,58,81,77|-o|picture.png"
  "table --pdf|1|找不到繪圖模組 ${MODULE}|table|${group}|--pdf|-o|table.pdf")
set(failed "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(POP_FRONT fields label status text)
  execute_process(
    COMMAND ${RUN} "${FOLDER}/${name}" ${fields}
    WORKING_DIRECTORY "${FOLDER}"
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE got)
  string(FIND "${out}${err}" "${text}" at)
  if(NOT got STREQUAL status OR at EQUAL -1)
    string(APPEND failed "${label}: status ${got} (expected ${status}), no \"${text}\" in\n${out}${err}\n")
  endif()
endforeach()
foreach(file IN ITEMS picture.png table.pdf)
  if(EXISTS "${FOLDER}/${file}")
    string(APPEND failed "${file} was written without the drawing module\n")
  endif()
endforeach()
# Beside a file of the module's name that is not a module, and beside the
# module of another version, plot says so, naming the file, and draws
# nothing.
file(WRITE "${FOLDER}/${MODULE}" "not a module\n")
execute_process(
  COMMAND ${RUN} "${FOLDER}/${name}" plot --group 範例群 --last 114 --this 115
          --scores 72,65,58,81,77 -o picture.png
  WORKING_DIRECTORY "${FOLDER}" OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE got)
string(FIND "${err}" "無法載入繪圖模組 " broken)
string(FIND "${err}" "${MODULE}：" named)
if(NOT got STREQUAL "1" OR broken EQUAL -1 OR named EQUAL -1 OR EXISTS "${FOLDER}/picture.png")
  string(APPEND failed "beside a file that is no module: status ${got}\n${out}${err}\n")
endif()
file(COPY_FILE "${OTHER_VERSION_MODULE}" "${FOLDER}/${MODULE}")
execute_process(
  COMMAND ${RUN} "${FOLDER}/${name}" plot --group 範例群 --last 114 --this 115
          --scores 72,65,58,81,77 -o picture.png
  WORKING_DIRECTORY "${FOLDER}" OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE got)
string(FIND "${err}" " 不是 tesselin-cli " other)
if(NOT got STREQUAL "1" OR other EQUAL -1 OR EXISTS "${FOLDER}/picture.png")
  string(APPEND failed "beside the module of another version: status ${got}\n${out}${err}\n")
endif()
if(failed)
  message(FATAL_ERROR "${failed}")
endif()
