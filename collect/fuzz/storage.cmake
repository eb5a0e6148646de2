# Fuzz target of the storage collector.
hvx_fuzzer(fuzz_collect_storage SOURCES ${CMAKE_CURRENT_LIST_DIR}/storage_fuzz.cpp LIBS collect_core
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/fuzz_collect_storage)
