# Prompt catalogue: every assembled prompt is frozen byte for byte in tests/engine/expected/.
pactora_add_test(prompt_templates_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PromptTemplatesTest.cpp ${CMAKE_CURRENT_LIST_DIR}/AmendmentDraftsTest.cpp
  DEPS pactora_engine)
target_compile_definitions(prompt_templates_tests PRIVATE
  PACTORA_EXPECTED_PROMPTS_DIR="${CMAKE_CURRENT_LIST_DIR}/expected")
