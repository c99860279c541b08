# One INTERFACE target carries the language level, warnings and strict Qt defines for every
# target of ours, so that no module can quietly build with looser rules than the others.
add_library(pactora_options INTERFACE)
target_compile_features(pactora_options INTERFACE cxx_std_20)
# GCC 12 reports "maybe-uninitialized" for engaged std::optional values at -O2 (a known false
# positive); it stays a warning so release builds are not blocked by it.
target_compile_options(pactora_options INTERFACE -Wall -Wextra -Werror -Wno-error=deprecated-declarations
  -Wno-error=maybe-uninitialized)
target_compile_definitions(pactora_options INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_TO_ASCII
  QT_NO_CAST_FROM_BYTEARRAY
  QT_NO_URL_CAST_FROM_STRING
  QT_USE_QSTRINGBUILDER
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_NO_KEYWORDS)

if(PACTORA_SANITIZE)
  set(_pactora_san -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_compile_options(pactora_options INTERFACE ${_pactora_san})
  target_link_options(pactora_options INTERFACE ${_pactora_san})
endif()

# pactora_add_module(name SOURCES ... DEPS ...): one static library per source folder.
function(pactora_add_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(pactora_${name} STATIC ${ARG_SOURCES})
  target_include_directories(pactora_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(pactora_${name} PUBLIC pactora_options ${ARG_DEPS})
endfunction()

# pactora_add_test(name SOURCES ... DEPS ... [LABELS ...] [WEB]): a GoogleTest executable run by
# CTest. Tests without web pages run on the offscreen platform; WEB tests need a display (xvfb-run).
function(pactora_add_test name)
  cmake_parse_arguments(ARG "WEB;KEYRING" "TIMEOUT" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE pactora_test_support ${ARG_DEPS})
  add_test(NAME ${name} COMMAND ${name})
  set(_labels ${ARG_LABELS})
  set(_env "PACTORA_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data")
  if(ARG_WEB)
    list(APPEND _labels web)
    list(APPEND _env "QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox --disable-gpu")
  else()
    list(APPEND _labels nonweb)
    list(APPEND _env "QT_QPA_PLATFORM=offscreen")
  endif()
  if(ARG_KEYRING)
    list(APPEND _labels keyring)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${_labels}" ENVIRONMENT "${_env}" TIMEOUT ${ARG_TIMEOUT})
endfunction()
