# Fuzz target of the desktop collectors over HVXHCI (standard equipment with
# the portable parts, IDE devices, video monitors).
hvx_fuzzer(fuzz_collect_desktop SOURCES ${CMAKE_CURRENT_LIST_DIR}/desktop_fuzz.cpp LIBS collect_core
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/fuzz_collect_desktop)
