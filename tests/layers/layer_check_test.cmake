cmake_minimum_required(VERSION 3.25)
# Runs cmake/layer_check.cmake on small generated trees: a clean tree passes, and each kind of
# forbidden include fails with its file and line and is named in the last line; an include cycle
# between areas is named. A small project configured with cmake/layer_gate.cmake stops at
# configure time on a forbidden include.
# Called with CHECK (the check script), GATE (the gate module), GENERATOR and WORK (a scratch folder).

set(failures)

# write_tree(root table-text file=text ...): writes a table and a source tree under root/src.
function(write_tree root table)
  file(REMOVE_RECURSE ${root})
  file(WRITE ${root}/layers.cmake "${table}")
  foreach(entry ${ARGN})
    string(FIND "${entry}" "=" eq)
    string(SUBSTRING "${entry}" 0 ${eq} path)
    math(EXPR from "${eq} + 1")
    string(SUBSTRING "${entry}" ${from} -1 body)
    string(REPLACE "|" "\n" body "${body}")
    file(WRITE ${root}/src/${path} "${body}\n")
  endforeach()
endfunction()

# run_fixture(name table-text file=text ...): writes a tree and runs the check on it.
function(run_fixture name table)
  set(root ${WORK}/${name})
  write_tree(${root} "${table}" ${ARGN})
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_ROOT=${root}/src -DTABLE=${root}/layers.cmake
                  -P ${CHECK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(rc ${rc} PARENT_SCOPE)
  set(out "${out}${err}" PARENT_SCOPE)
endfunction()

# configure_fixture(name table-text file=text ...): writes a tree in a small project that sets up
# the gate as the program does, and only configures it.
function(configure_fixture name table)
  set(root ${WORK}/${name})
  write_tree(${root} "${table}" ${ARGN})
  file(WRITE ${root}/CMakeLists.txt
       "cmake_minimum_required(VERSION 3.25)\nproject(fixture LANGUAGES NONE)\ninclude(${GATE})\n"
       "davo_layer_gate(SOURCE_ROOT \${CMAKE_CURRENT_SOURCE_DIR}/src TABLE \${CMAKE_CURRENT_SOURCE_DIR}/layers.cmake)\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${root} -B ${root}/build -G ${GENERATOR}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(rc ${rc} PARENT_SCOPE)
  set(out "${out}${err}" PARENT_SCOPE)
endfunction()

function(expect name want_fail)
  set(msg "")
  if(want_fail AND rc EQUAL 0)
    set(msg "${name}: passed, should have failed")
  elseif(NOT want_fail AND NOT rc EQUAL 0)
    set(msg "${name}: failed, should have passed:\n${out}")
  endif()
  foreach(text ${ARGN})
    string(FIND "${out}" "${text}" at)
    if(at EQUAL -1)
      set(msg "${msg}\n${name}: output lacks \"${text}\":\n${out}")
    endif()
  endforeach()
  if(msg)
    set(failures ${failures} "${msg}" PARENT_SCOPE)
  endif()
endfunction()

# The check's last line, as the script prints it: which kinds of fault it found.
function(expect_last name want)
  string(STRIP "${out}" text)
  string(REGEX MATCH "[^\n]*$" last "${text}")
  string(STRIP "${last}" last)
  if(NOT last STREQUAL want)
    set(failures ${failures} "${name}: last line is \"${last}\", not \"${want}\"" PARENT_SCOPE)
  endif()
endfunction()

set(table "set(DAVO_LAYER_AREAS low high)\nset(DAVO_LAYER_DEPS_low \"\")\nset(DAVO_LAYER_DEPS_high low)\n")
set(clean
  "murv/box.h=#pragma once"
  "murv/box.cpp=#include \"murv/box.h\""
  "utils/text.h=#pragma once|#include \"murv/box.h\""
  "core/store.h=#pragma once|#include \"utils/text.h\""
  "ui/kit/card.h=#pragma once|#include <QWidget>|#include \"core/store.h\""
  "low/model.h=#pragma once|#include \"core/store.h\""
  "low/ui/screen.h=#pragma once|#include \"ui/kit/card.h\"|#include \"low/model.h\""
  "high/service.cpp=#include \"low/model.h\""
  "high/ui/screen.cpp=#include \"low/ui/screen.h\"|#include \"high/service.cpp\""
  "app/ui/shell/window.cpp=#include \"high/ui/screen.cpp\""
  "app/startup.cpp=#include \"high/service.cpp\""
  "app/ui/wiring.cpp=#include \"app/startup.cpp\"|#include \"app/ui/shell/window.cpp\""
  "main.cpp=#include \"app/ui/wiring.cpp\"")

run_fixture(clean "${table}" ${clean})
expect(clean FALSE)

run_fixture(core_up "${table}" ${clean} "core/health.cpp=// health|#include \"core/store.h\"|#include \"low/model.h\"")
expect(core_up TRUE "core/health.cpp:3: #include \"low/model.h\" (core may not include low)")
expect_last(core_up "Layer check failed: forbidden include (1)")

run_fixture(utils_up "${table}" ${clean} "utils/pdf.cpp=#include \"core/store.h\"")
expect(utils_up TRUE "utils/pdf.cpp:1: #include \"core/store.h\"")

# A header the table keeps for the engine is the engine's alone.
run_fixture(engine_own "${table}set(DAVO_LAYER_ENGINE_OWN murv/pool.h)\n" ${clean} "murv/pool.h=#pragma once"
            "murv/user.cpp=#include \"murv/pool.h\"" "low/diff.cpp=#include \"murv/box.h\"|#include \"murv/pool.h\"")
expect(engine_own TRUE "low/diff.cpp:2: #include \"murv/pool.h\" (the engine's own header, for the engine alone)")
expect_last(engine_own "Layer check failed: forbidden include (1)")

run_fixture(kit_area "${table}" ${clean} "ui/kit/dialogs.cpp=#include \"low/model.h\"")
expect(kit_area TRUE "ui/kit/dialogs.cpp:1:")

run_fixture(screen_shell "${table}" ${clean} "low/ui/menu.cpp=#include \"app/ui/shell/window.cpp\"")
expect(screen_shell TRUE "low/ui/menu.cpp:1: #include \"app/ui/shell/window.cpp\" (low/ui may not include app/ui)")

run_fixture(logic_widgets "${table}" ${clean} "low/logic.cpp=#include <QtWidgets/QLabel>|#include \"low/ui/screen.h\"")
expect(logic_widgets TRUE "low/logic.cpp:1: #include <QtWidgets/QLabel> (logic includes a widgets header)"
       "low/logic.cpp:2: #include \"low/ui/screen.h\" (low may not include low/ui)")
expect_last(logic_widgets "Layer check failed: widgets header in logic (1), forbidden include (1)")

run_fixture(app_down "${table}" ${clean} "high/ui/x.cpp=#include \"app/startup.cpp\"")
expect(app_down TRUE "high/ui/x.cpp:1: #include \"app/startup.cpp\"")

run_fixture(cycle "${table}" ${clean} "low/back.cpp=#include \"high/service.cpp\"")
expect(cycle TRUE "low/back.cpp:1: #include \"high/service.cpp\" (low may not include high)"
       "the areas' logic includes form a cycle: ")
expect_last(cycle "Layer check failed: forbidden include (1), cycle (1)")

# Our headers are named in quotes from src/: angle brackets or a climb with ../ hide the layer.
run_fixture(own_header_forms "${table}" ${clean}
            "high/paths.cpp=#include <low/model.h>|#include \"../low/model.h\"|#include \"high/../low/model.h\"")
expect(own_header_forms TRUE "high/paths.cpp:1: #include <low/model.h> (a header of ours goes in quotes)"
       "high/paths.cpp:2: #include \"../low/model.h\" (a header of ours is named from src/, not with ../)"
       "high/paths.cpp:3: #include \"high/../low/model.h\"")
expect_last(own_header_forms "Layer check failed: include form (3)")

# The table names what each area includes directly: a name no include uses fails, and what a
# named area names in turn is not reached through it.
set(three "set(DAVO_LAYER_AREAS low mid high)\nset(DAVO_LAYER_DEPS_low \"\")\nset(DAVO_LAYER_DEPS_mid low)\n")
run_fixture(unused_name "${three}set(DAVO_LAYER_DEPS_high low mid)\n" ${clean} "mid/part.h=#include \"low/model.h\"")
expect(unused_name TRUE "high names mid, but no file of high includes it")
expect_last(unused_name "Layer check failed: unused table name (1)")
run_fixture(no_reach "${three}set(DAVO_LAYER_DEPS_high mid)\n" ${clean} "mid/part.h=#include \"low/model.h\""
            "high/ui/more.cpp=#include \"mid/part.h\"")
expect(no_reach TRUE "high/service.cpp:1: #include \"low/model.h\" (high may not include low)"
       "high/ui/screen.cpp:1: #include \"low/ui/screen.h\" (high/ui may not include low/ui)")

run_fixture(bad_table "set(DAVO_LAYER_AREAS low high)\nset(DAVO_LAYER_DEPS_low high)\n" ${clean})
expect(bad_table TRUE "low names high, which is not an area listed below it")
expect_last(bad_table "Layer check failed: table out of order (1)")

run_fixture(unknown_folder "${table}" ${clean} "ui/loose.cpp=// nothing")
expect(unknown_folder TRUE "ui/loose.cpp: a folder the layer table does not know")
expect_last(unknown_folder "Layer check failed: unknown folder (1)")

# Configuring alone stops on a forbidden include, naming it and the kind of fault; a clean tree
# configures.
configure_fixture(configure_clean "${table}" ${clean})
expect(configure_clean FALSE)
configure_fixture(configure_up "${table}" ${clean} "core/health.cpp=#include \"low/model.h\"")
expect(configure_up TRUE "core/health.cpp:1: #include \"low/model.h\" (core may not include low)"
       "(message):\n   Layer check failed: forbidden include (1)\n")

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
message(STATUS "layer check: every fixture gave the expected answer")
