# Install and uninstall hooks of the shipped library on a staged machine,
# in both OS personalities.
if(HVX_WIN32 AND HVX_TESTS)
  add_executable(agtclean_hook_child ${CMAKE_CURRENT_LIST_DIR}/hooks_child.cpp)
  foreach(os nt40 win98)
    hvx_gtest(agtsetup_hooks_${os}
      SOURCES ${CMAKE_CURRENT_LIST_DIR}/hooks_test.cpp
      LIBS agtsetup_core
      OS ${os} LOCK agtsetup)
    # The collector's tests stage the alerter's keys (App Paths, service
    # key) in the same prefix: take their lock too.
    set_tests_properties(agtsetup_hooks_${os} PROPERTIES RESOURCE_LOCK "agtsetup;collect")
    target_include_directories(agtsetup_hooks_${os} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../core/include)
    add_dependencies(agtsetup_hooks_${os} agtclean_sleeper agtclean_hook_child agtsetup)
  endforeach()
endif()
