# Language-model client: pure parsers on their own, everything else over real HTTP to the fake
# chat-completions service on 127.0.0.1 (tests/support/FakeChatService). Two tests wait in real
# time for a slow server (70 s before its first byte, 90 s of pieces 2 s apart).
pactora_add_test(engine_client_tests TIMEOUT 600
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/EngineTestSupport.h
    ${CMAKE_CURRENT_LIST_DIR}/StreamParsingTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EndpointAndCancellationTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SendRequestTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StreamingChatTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReviewRunTest.cpp
  DEPS pactora_engine)
