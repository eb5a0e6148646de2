# Fuzz target of the health collector.
hvx_fuzzer(fuzz_collect_health SOURCES ${CMAKE_CURRENT_LIST_DIR}/health_fuzz.cpp LIBS collect_core
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/fuzz_collect_health)
