# libFuzzer target of the wininit.ini line rule, the UTF-16 reading of INI
# files, the folder-value rules and the two system file rewrites.
hvx_fuzzer(agtsetup_wininit_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/wininit_fuzz.cpp
  LIBS agtsetup_core
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/agtsetup_wininit_fuzz)
if(TARGET agtsetup_wininit_fuzz)
  # The files in memory of the rewrite tests.
  target_include_directories(agtsetup_wininit_fuzz PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests)
endif()
