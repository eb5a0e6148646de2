# Fuzz target of the cluster collector.
hvx_fuzzer(fuzz_collect_cluster SOURCES ${CMAKE_CURRENT_LIST_DIR}/cluster_fuzz.cpp LIBS collect_core
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/fuzz_collect_cluster)
