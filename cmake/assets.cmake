# Copies assets/ next to the binary and adds the fonts taken from Debian's font packages.
set(DAVO_ASSETS_OUT ${CMAKE_BINARY_DIR}/assets)
set(DAVO_FONT_SOURCES
  /usr/share/fonts/truetype/noto/NotoSans-Regular.ttf
  /usr/share/fonts/truetype/noto/NotoSans-Bold.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
  /usr/share/fonts/truetype/noto/NotoColorEmoji.ttf
  /usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf)
set(DAVO_MATERIAL_CSS /usr/share/fonts-material-design-icons-iconfont/css/material-design-icons.css)

file(GLOB_RECURSE DAVO_ASSET_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set(DAVO_ASSET_OUTPUTS)
foreach(f ${DAVO_ASSET_FILES})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/assets ${f})
  add_custom_command(OUTPUT ${DAVO_ASSETS_OUT}/${rel}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${f} ${DAVO_ASSETS_OUT}/${rel}
    DEPENDS ${f} VERBATIM)
  list(APPEND DAVO_ASSET_OUTPUTS ${DAVO_ASSETS_OUT}/${rel})
endforeach()
foreach(f ${DAVO_FONT_SOURCES})
  get_filename_component(n ${f} NAME)
  add_custom_command(OUTPUT ${DAVO_ASSETS_OUT}/fonts/${n}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${f} ${DAVO_ASSETS_OUT}/fonts/${n}
    DEPENDS ${f} VERBATIM)
  list(APPEND DAVO_ASSET_OUTPUTS ${DAVO_ASSETS_OUT}/fonts/${n})
endforeach()
add_custom_command(OUTPUT ${DAVO_ASSETS_OUT}/fonts/MaterialIcons.codepoints
  COMMAND ${CMAKE_COMMAND} -DCSS=${DAVO_MATERIAL_CSS} -DOUT=${DAVO_ASSETS_OUT}/fonts/MaterialIcons.codepoints
          -P ${CMAKE_SOURCE_DIR}/tools/material_codepoints.cmake
  DEPENDS ${DAVO_MATERIAL_CSS} ${CMAKE_SOURCE_DIR}/tools/material_codepoints.cmake VERBATIM)
list(APPEND DAVO_ASSET_OUTPUTS ${DAVO_ASSETS_OUT}/fonts/MaterialIcons.codepoints)
# The shipped data pack, its bundled extras and its manifest, written by make_data_pack from the
# sample knowledge base of tools/sample-pack/ and, in the full pack, the drug records converted
# from the published product lists (tools/drug-data/, made by tools/make_drug_data.py). The extra
# that is only published on a data host is built beside them (outside the assets) so that the
# manifest can name its size and digest.
set(DAVO_SAMPLE_DIR ${CMAKE_SOURCE_DIR}/tools/sample-pack)
set(DAVO_DRUG_DATA ${CMAKE_SOURCE_DIR}/tools/drug-data/drugs.ndjson.gz)
set(DAVO_REMOTE_SAMPLE ${CMAKE_BINARY_DIR}/sample-pack-remote)
set(DAVO_SAMPLE_PACKS)
foreach(pair "sample_pack|${DAVO_ASSETS_OUT}/data/davo_data_pack.ndjson.gz"
             "sample_ek_ornek_klinik|${DAVO_ASSETS_OUT}/data/ek_ornek_klinik.ndjson.gz"
             "sample_ek_ornek_alt|${DAVO_ASSETS_OUT}/data/ek_ornek_alt.ndjson.gz"
             "sample_ek_ornek_uzak|${DAVO_REMOTE_SAMPLE}/ek/ek_ornek_uzak.ndjson.gz")
  string(REPLACE "|" ";" parts "${pair}")
  list(GET parts 0 source)
  list(GET parts 1 output)
  get_filename_component(dir ${output} DIRECTORY)
  set(inputs ${DAVO_SAMPLE_DIR}/${source}.ndjson)
  if(source STREQUAL "sample_pack")
    list(APPEND inputs ${DAVO_DRUG_DATA})
  endif()
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND make_data_pack -o ${output} ${inputs}
    DEPENDS make_data_pack ${inputs} VERBATIM)
  list(APPEND DAVO_SAMPLE_PACKS ${output})
endforeach()
add_custom_command(OUTPUT ${DAVO_ASSETS_OUT}/data/manifest.json
  COMMAND make_data_pack --manifest ${DAVO_SAMPLE_DIR}/manifest.template.json
          --files ${DAVO_ASSETS_OUT}/data --files ${DAVO_REMOTE_SAMPLE} -o ${DAVO_ASSETS_OUT}/data/manifest.json
  DEPENDS make_data_pack ${DAVO_SAMPLE_PACKS} ${DAVO_SAMPLE_DIR}/manifest.template.json VERBATIM)
list(APPEND DAVO_ASSET_OUTPUTS ${DAVO_SAMPLE_PACKS} ${DAVO_ASSETS_OUT}/data/manifest.json)

# The rows each area adds to the tool catalogue, kept in its own folder (src/<area>/tools.json):
# checked and shipped as assets/catalogue/<area>.json. A file that is not sound stops the build.
file(GLOB DAVO_CATALOGUE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*/tools.json)
set(DAVO_CATALOGUE_OUTPUTS)
foreach(f ${DAVO_CATALOGUE_FILES})
  get_filename_component(dir ${f} DIRECTORY)
  get_filename_component(area ${dir} NAME)
  set(out ${DAVO_ASSETS_OUT}/catalogue/${area}.json)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DIN=${f} -DOUT=${out} -P ${CMAKE_SOURCE_DIR}/tools/check_catalogue_file.cmake
    DEPENDS ${f} ${CMAKE_SOURCE_DIR}/tools/check_catalogue_file.cmake VERBATIM)
  list(APPEND DAVO_CATALOGUE_OUTPUTS ${out})
endforeach()
# The file of an area that no longer has one must not be read on.
file(GLOB DAVO_SHIPPED_CATALOGUE ${DAVO_ASSETS_OUT}/catalogue/*.json)
foreach(f ${DAVO_SHIPPED_CATALOGUE})
  if(NOT f IN_LIST DAVO_CATALOGUE_OUTPUTS)
    file(REMOVE ${f})
  endif()
endforeach()
list(APPEND DAVO_ASSET_OUTPUTS ${DAVO_CATALOGUE_OUTPUTS})

add_custom_target(davo_assets ALL DEPENDS ${DAVO_ASSET_OUTPUTS})
add_dependencies(davo davo_assets)
