# The catalog's pictures are drawn at build time by tools/picture_renderer from the catalog itself
# (each entry names its emoji, caption and backdrop); the list of files comes from the same JSON.
add_subdirectory(${PROJECT_SOURCE_DIR}/tools ${PROJECT_BINARY_DIR}/tools)

set(mj_catalog_json ${CMAKE_CURRENT_SOURCE_DIR}/catalog/DayMoodAsset.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${mj_catalog_json})
file(READ ${mj_catalog_json} mj_catalog)

set(mj_pictures)
macro(mj_collect_pictures list member)
  string(JSON count LENGTH "${mj_catalog}" ${list})
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      string(JSON type ERROR_VARIABLE missing TYPE "${mj_catalog}" ${list} ${i} ${member})
      if(type STREQUAL "STRING")
        string(JSON file GET "${mj_catalog}" ${list} ${i} ${member})
        list(APPEND mj_pictures ${MJ_BUILD_ASSETS_DIR}/${file})
      endif()
    endforeach()
  endif()
endmacro()
mj_collect_pictures(dayMoodData image)
mj_collect_pictures(dayMoodData imageEnglish)
mj_collect_pictures(imageData image)
mj_collect_pictures(drawn file)
list(REMOVE_DUPLICATES mj_pictures)

# The tool is run with leak checks off: the font libraries keep caches until exit by design.
add_custom_command(OUTPUT ${mj_pictures}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
    $<TARGET_FILE:mj_picture_renderer> --catalog ${mj_catalog_json} --out ${MJ_BUILD_ASSETS_DIR}
  DEPENDS mj_picture_renderer ${mj_catalog_json}
  COMMENT "Drawing the catalog's pictures"
  VERBATIM)
add_custom_target(mj_pictures ALL DEPENDS ${mj_pictures})
