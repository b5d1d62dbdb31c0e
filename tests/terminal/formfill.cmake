# formfill on a real terminal, driven in tmux, on the example form.
if(TARGET formfill)
  add_executable(formfill_terminal_tests formfill_test.cc)
  target_link_libraries(formfill_terminal_tests PRIVATE GTest::gtest_main)
  target_compile_definitions(formfill_terminal_tests PRIVATE
    FORMFILL="$<TARGET_FILE:formfill>" EXAMPLE_FORM="${PROJECT_SOURCE_DIR}/examples/MEMBER.PNL")
  add_dependencies(formfill_terminal_tests formfill)
  gtest_discover_tests(formfill_terminal_tests DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 120)
endif()
