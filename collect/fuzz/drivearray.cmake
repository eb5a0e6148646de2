# Fuzz target of the drivearray collector.
hvx_fuzzer(fuzz_collect_drivearray SOURCES ${CMAKE_CURRENT_LIST_DIR}/drivearray_fuzz.cpp LIBS collect_core
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/fuzz_collect_drivearray)
