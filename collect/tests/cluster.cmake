# Cluster and fibre-channel array collector.
file(GLOB COLLECT_CLUSTER_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/cluster/*_test.cpp)
hvx_gtest(collect_cluster_tests SOURCES ${COLLECT_CLUSTER_TESTS} LIBS collect_testkit)
