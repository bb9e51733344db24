# Copies assets/ next to the binary and adds the fonts taken from Debian's font packages.
set(DAVO_ASSETS_OUT ${CMAKE_BINARY_DIR}/assets)
set(DAVO_FONT_SOURCES
  /usr/share/fonts/truetype/noto/NotoSans-Regular.ttf
  /usr/share/fonts/truetype/noto/NotoSans-Bold.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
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
add_custom_target(davo_assets ALL DEPENDS ${DAVO_ASSET_OUTPUTS})
add_dependencies(davo davo_assets)
