# Which folder of src/ may include which: the one table of allowed dependencies.
# cmake/layer_check.cmake reads it at build time and fails on any other include of ours.
#
#   murv                 nothing of ours
#   utils                utils, murv
#   core                 core, utils, murv
#   ui/kit               ui/kit, core, utils, murv
#   <area>               its own logic, core, utils, murv, and the logic of the areas it names below
#   <area>/ui            its own logic and ui, ui/kit, core, utils, murv, and the logic and ui of the
#                        areas it names below
#   app                  every logic folder (the composition root: start-up, registrations)
#   app/ui, main.cpp     everything (the window, gate, shell, home and settings around the areas)
#
# Areas are listed from the lowest up; an area may name only areas listed before it, so the
# arrows between areas point one way. What an area names is what it really uses, read together
# with what those areas name in turn.

set(DAVO_LAYER_AREAS
  accounts kb drugs clinical calculators reminders agenda datapacks
  business finance sgk pharmacy backup patients feedback)

set(DAVO_LAYER_DEPS_accounts "")
set(DAVO_LAYER_DEPS_kb accounts)
set(DAVO_LAYER_DEPS_drugs kb)
set(DAVO_LAYER_DEPS_clinical drugs)
set(DAVO_LAYER_DEPS_calculators drugs)
set(DAVO_LAYER_DEPS_reminders kb)
set(DAVO_LAYER_DEPS_agenda reminders)
set(DAVO_LAYER_DEPS_datapacks clinical agenda)
set(DAVO_LAYER_DEPS_business calculators reminders)
set(DAVO_LAYER_DEPS_finance business)
set(DAVO_LAYER_DEPS_sgk business)
set(DAVO_LAYER_DEPS_pharmacy finance sgk)
set(DAVO_LAYER_DEPS_backup business)
set(DAVO_LAYER_DEPS_patients backup)
set(DAVO_LAYER_DEPS_feedback datapacks)
