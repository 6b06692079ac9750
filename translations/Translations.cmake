# The plug-in's operator texts in Spanish and English. Portuguese is the source language and
# needs no file. The .ts files are edited by hand (or refreshed with the update_translations
# target, which runs lupdate); a normal build only compiles them, never rewrites them.
set(ZENTA_TS_FILES
  ${CMAKE_CURRENT_LIST_DIR}/producao_automatica_es.ts
  ${CMAKE_CURRENT_LIST_DIR}/producao_automatica_en.ts)
set(ZENTA_TS_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)

# Compiles the translations into `target` as resources under ":/i18n", where the language
# dispatcher loads "producao_automatica_<language>". With LUPDATE, also gives `target` the
# lupdate target that refreshes the .ts files from the plug-in's sources.
function(zenta_add_translations target)
  cmake_parse_arguments(T "LUPDATE" "" "" ${ARGN})
  qt_add_lrelease(${target} TS_FILES ${ZENTA_TS_FILES} QM_FILES_OUTPUT_VARIABLE qm_files
    NO_GLOBAL_TARGET)
  qt_add_resources(${target} "${target}_translations"
    PREFIX /i18n
    BASE ${CMAKE_CURRENT_BINARY_DIR}
    FILES ${qm_files})
  if(T_LUPDATE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
      ${ZENTA_TS_ROOT}/plugin/*.cpp ${ZENTA_TS_ROOT}/station/*.cpp
      ${ZENTA_TS_ROOT}/peripherals/*.cpp ${ZENTA_TS_ROOT}/labels/*.cpp
      ${ZENTA_TS_ROOT}/forms/*.cpp)
    qt_add_lupdate(${target} TS_FILES ${ZENTA_TS_FILES} SOURCES ${sources}
      INCLUDE_DIRECTORIES ${ZENTA_TS_ROOT}
      OPTIONS -locations none -source-language pt_BR)
  endif()
endfunction()
