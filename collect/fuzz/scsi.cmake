# Fuzz target of the scsi collectors (both modes).
hvx_fuzzer(fuzz_collect_scsi SOURCES ${CMAKE_CURRENT_LIST_DIR}/scsi_fuzz.cpp LIBS collect_core
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/fuzz_collect_scsi)
