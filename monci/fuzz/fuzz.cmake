# libFuzzer targets over the decoders of outside data (fuzz build only).
foreach(t fuzz_modes fuzz_command fuzz_query)
  hvx_fuzzer(monci_${t}
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/${t}.cpp
    LIBS monci_core
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/monci_${t})
endforeach()
