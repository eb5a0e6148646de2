# The shared edge's HVXHCI binding over the stand-in libraries: the one with
# both entry points and the one without HHCIRequest.
if(HVX_WIN32)
  file(GLOB COLLECT_EDGE_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/edge/*_test.cpp)
  hvx_gtest(collect_hci_binding_tests SOURCES ${COLLECT_EDGE_TESTS} LIBS hvx_edge)
  add_dependencies(collect_hci_binding_tests hvxhci noreqhci)
endif()
