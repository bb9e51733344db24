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

set(DAVO_LAYER_AREAS
  accounts kb drugs clinical calculators reminders agenda datapacks
  business finance sgk pharmacy backup patients feedback)

set(DAVO_LAYER_DEPS_accounts "")
set(DAVO_LAYER_DEPS_kb accounts)
set(DAVO_LAYER_DEPS_drugs accounts kb)
set(DAVO_LAYER_DEPS_clinical accounts kb drugs)
set(DAVO_LAYER_DEPS_calculators accounts kb drugs)
set(DAVO_LAYER_DEPS_reminders accounts kb)
set(DAVO_LAYER_DEPS_agenda accounts kb reminders)
set(DAVO_LAYER_DEPS_datapacks accounts kb drugs reminders agenda)
set(DAVO_LAYER_DEPS_business kb drugs calculators reminders)
set(DAVO_LAYER_DEPS_finance kb calculators reminders business)
set(DAVO_LAYER_DEPS_sgk kb business)
set(DAVO_LAYER_DEPS_pharmacy accounts kb calculators reminders business finance sgk)
set(DAVO_LAYER_DEPS_backup accounts kb business)
set(DAVO_LAYER_DEPS_patients accounts kb backup)
set(DAVO_LAYER_DEPS_feedback accounts kb)
