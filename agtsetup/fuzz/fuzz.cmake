# Fuzz targets of agtsetup (fuzz build only): agtsetup_<part>_fuzz of
# <part>_fuzz.cpp, seeds in corpus/agtsetup_<part>_fuzz.
#   bios     the BIOS table walks and probes
#   cleanup  the clean-up's text rules: AUTOEXEC.BAT rewrite and the path
#            rules applied to registry values
#   ini      the site INI reader and the INI defaults
#   wininit  the wininit.ini line rule, the UTF-16 reading of INI files, the
#            folder-value rules and the two system file rewrites
foreach(part bios cleanup ini wininit)
  hvx_fuzzer(agtsetup_${part}_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/${part}_fuzz.cpp
    LIBS agtsetup_core
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/agtsetup_${part}_fuzz)
endforeach()
if(HVX_FUZZ)
  # The stand-in's answers in process (tests/fakeport.h); the files in
  # memory of the rewrite tests (tests/memory_fs.h).
  target_link_libraries(agtsetup_bios_fuzz PRIVATE hvxsetup_server)
  target_include_directories(agtsetup_bios_fuzz PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests)
  target_include_directories(agtsetup_wininit_fuzz PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests)
endif()
