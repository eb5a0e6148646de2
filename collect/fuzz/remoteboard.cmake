# Fuzz target of the remoteboard collector.
hvx_fuzzer(fuzz_collect_remoteboard SOURCES ${CMAKE_CURRENT_LIST_DIR}/remoteboard_fuzz.cpp LIBS collect_core
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/fuzz_collect_remoteboard)
