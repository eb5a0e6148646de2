# libFuzzer target of the site INI reader and the INI defaults.
hvx_fuzzer(agtsetup_ini_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ini_fuzz.cpp
  LIBS agtsetup_core
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/agtsetup_ini_fuzz)
