# Fuzz targets of monci (fuzz build only): monci_<part>_fuzz of
# <part>_fuzz.cpp over the decoders of outside data (the EDID and mode
# table, command blocks, the query interface), seeds in
# corpus/monci_<part>_fuzz.
foreach(part modes command query)
  hvx_fuzzer(monci_${part}_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/${part}_fuzz.cpp
    LIBS monci_core
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/monci_${part}_fuzz)
endforeach()
