# Which folder of src/ may include which: the one table of allowed dependencies.
# cmake/layer_check.cmake reads it at build time and fails on any other include of ours.
#
#   murv                 nothing of ours
#   utils                utils, murv
#   core                 core, utils, murv
#   ui/kit               ui/kit, core, utils, murv
#   <area>               its own logic, core, utils, murv, and the logic of the areas it names below
#   <area>/ui            its own logic and ui, ui/kit, core, utils, murv, and the logic and ui of the
#                        areas it names below (only those: what they name is not reached through them)
#   app                  every logic folder (the composition root: start-up, registrations)
#   app/ui, main.cpp     everything (the window, gate, shell, home and settings around the areas)
#
# Areas are listed from the lowest up; an area may name only areas listed before it, so the
# arrows between areas point one way. An area names exactly the areas its files (logic and ui)
# include directly, no more: the check fails on a name that no include uses, so the table shows
# what each area really leans on.

# Headers of the engine that serve only the engine: no file outside murv includes them. The
# program's own work off the window's thread goes through utils/work_lanes.h.
set(DAVO_LAYER_ENGINE_OWN murv/util/worker_pool.h)

set(DAVO_LAYER_AREAS
  catalogue accounts kb drugs clinical calculators reminders agenda datapacks
  business finance sgk pharmacy backup patients feedback)

set(DAVO_LAYER_DEPS_catalogue "")
set(DAVO_LAYER_DEPS_accounts catalogue)
set(DAVO_LAYER_DEPS_kb catalogue accounts)
set(DAVO_LAYER_DEPS_drugs catalogue accounts kb)
set(DAVO_LAYER_DEPS_clinical catalogue accounts kb drugs)
set(DAVO_LAYER_DEPS_calculators catalogue accounts kb drugs)
set(DAVO_LAYER_DEPS_reminders catalogue accounts)
set(DAVO_LAYER_DEPS_agenda catalogue accounts kb reminders)
set(DAVO_LAYER_DEPS_datapacks accounts kb drugs reminders agenda)
set(DAVO_LAYER_DEPS_business catalogue drugs calculators reminders)
set(DAVO_LAYER_DEPS_finance catalogue calculators reminders business)
set(DAVO_LAYER_DEPS_sgk catalogue business)
set(DAVO_LAYER_DEPS_pharmacy catalogue accounts calculators reminders business finance sgk)
set(DAVO_LAYER_DEPS_backup catalogue accounts kb business)
set(DAVO_LAYER_DEPS_patients catalogue accounts kb backup)
set(DAVO_LAYER_DEPS_feedback catalogue accounts kb)
