# Fuzz target of the equipment collector.
hvx_fuzzer(fuzz_collect_equipment SOURCES ${CMAKE_CURRENT_LIST_DIR}/equipment_fuzz.cpp LIBS collect_core
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/fuzz_collect_equipment)
