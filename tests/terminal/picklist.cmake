# picklist on a real terminal, driven in tmux.
if(TARGET picklist)
  add_executable(picklist_terminal_tests picklist_test.cc)
  target_link_libraries(picklist_terminal_tests PRIVATE GTest::gtest_main)
  target_compile_definitions(picklist_terminal_tests PRIVATE PICKLIST="$<TARGET_FILE:picklist>")
  add_dependencies(picklist_terminal_tests picklist)
  gtest_discover_tests(picklist_terminal_tests DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 120)
endif()
