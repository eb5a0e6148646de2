# libFuzzer target of the clean-up's text rules: AUTOEXEC.BAT rewrite and
# the path rules applied to registry values.
hvx_fuzzer(agtsetup_cleanup_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/cleanup_fuzz.cpp
  LIBS agtsetup_core
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/agtsetup_cleanup_fuzz)
