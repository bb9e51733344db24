# Runs the layer check (cmake/layer_check.cmake) twice over: once while the project is configured,
# so `cmake -S . -B build` alone stops on a forbidden include, and again in the build whenever a
# source or the table changes, as the target davo_layer_check.
#
#   davo_layer_gate(SOURCE_ROOT dir TABLE file [WIDGETS_INCLUDES dirs…])

set(DAVO_LAYER_CHECK_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/layer_check.cmake)

function(davo_layer_gate)
  cmake_parse_arguments(GATE "" "SOURCE_ROOT;TABLE" "WIDGETS_INCLUDES" ${ARGN})
  set(args -DSOURCE_ROOT=${GATE_SOURCE_ROOT} -DTABLE=${GATE_TABLE} "-DWIDGETS_INCLUDES=${GATE_WIDGETS_INCLUDES}")

  execute_process(COMMAND ${CMAKE_COMMAND} ${args} -P ${DAVO_LAYER_CHECK_SCRIPT}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    # The check's own lines first (file:line of each fault), then its last line as the error.
    string(STRIP "${out}" out)
    string(REGEX MATCH "[^\n]*$" last "${out}")
    string(STRIP "${last}" last)
    string(FIND "${out}" "CMake Error at" at)
    if(at GREATER 0)
      string(SUBSTRING "${out}" 0 ${at} out)
      message(NOTICE "${out}")
    endif()
    # The leading blank keeps CMake from wrapping the line.
    message(FATAL_ERROR " ${last}")
  endif()

  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/layer_check.stamp)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${GATE_SOURCE_ROOT}/*.cpp ${GATE_SOURCE_ROOT}/*.h)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} ${args} -DSTAMP=${stamp} -P ${DAVO_LAYER_CHECK_SCRIPT}
    DEPENDS ${sources} ${DAVO_LAYER_CHECK_SCRIPT} ${GATE_TABLE}
    COMMENT "Checking includes against the layer table" VERBATIM)
  add_custom_target(davo_layer_check DEPENDS ${stamp})
endfunction()
