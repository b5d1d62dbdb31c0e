# textpager on a real terminal, driven in tmux.
if(TARGET textpager)
  add_executable(textpager_terminal_tests textpager_test.cc)
  target_link_libraries(textpager_terminal_tests PRIVATE GTest::gtest_main)
  target_compile_definitions(textpager_terminal_tests PRIVATE TEXTPAGER="$<TARGET_FILE:textpager>")
  add_dependencies(textpager_terminal_tests textpager)
  gtest_discover_tests(textpager_terminal_tests DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 120)
endif()
