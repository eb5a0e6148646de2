# libFuzzer target of the wininit.ini line rule and the UTF-16 reading of
# INI files.
hvx_fuzzer(agtsetup_wininit_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/wininit_fuzz.cpp
  LIBS agtsetup_core
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/agtsetup_wininit_fuzz)
