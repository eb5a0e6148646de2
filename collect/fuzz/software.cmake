# Fuzz target of the software collector.
hvx_fuzzer(fuzz_collect_software SOURCES ${CMAKE_CURRENT_LIST_DIR}/software_fuzz.cpp LIBS collect_core
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/fuzz_collect_software)
