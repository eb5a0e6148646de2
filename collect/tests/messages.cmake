# The message table as collect.exe reads it from its own resources, against
# the table compiled from collect/messages and against USER32's LoadStringA.
if(HVX_WIN32)
  file(GLOB COLLECT_MESSAGE_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/messages/*_test.cpp)
  hvx_gtest(collect_message_tests SOURCES ${COLLECT_MESSAGE_TESTS} LIBS collect_edge user32)
  add_dependencies(collect_message_tests collect)
endif()
