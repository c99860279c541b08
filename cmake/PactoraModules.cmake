# The modules, in order: a module includes headers only of modules listed before it, and only of
# those it links. src/ and tests/ add their folders from this list, and the module_order test
# (cmake/CheckModuleOrder.cmake) checks every #include of src/<module> and tests/<module> against it.
set(PACTORA_MODULES core flowchart findings playbook look persistence documents recognition reporting engine appstate workflow conversation settings rendering findingsview exporting submission results ui app)
# Modules that need Qt WebEngine: left out when PACTORA_WITH_WEB is off.
set(PACTORA_WEB_ONLY_MODULES rendering exporting results ui app)

# The modules this build configures, in order.
set(PACTORA_BUILD_MODULES ${PACTORA_MODULES})
if(NOT PACTORA_WITH_WEB)
  list(REMOVE_ITEM PACTORA_BUILD_MODULES ${PACTORA_WEB_ONLY_MODULES})
endif()

# pactora_add_module_order_test(): once every module target exists, writes which modules each one
# links and adds the `module_order` test, which reads that and every #include under src/<module>,
# tests/<module> and tests/support. It fails, naming the file and both modules, when code includes
# a module to its right, or one its library does not link. Labelled `lint`, not `nonweb`: it reads
# sources only, so the sanitizer build does not run it again.
function(pactora_add_module_order_test)
  set(graph "set(PACTORA_MODULES ${PACTORA_MODULES})\n")
  foreach(folder IN LISTS PACTORA_MODULES ITEMS support)
    set(target pactora_${folder})
    if(folder STREQUAL "support")
      set(target pactora_test_support)
    endif()
    if(NOT TARGET ${target})
      continue() # not built here (web pages off, or no such folder yet): the order is checked alone
    endif()
    get_target_property(libraries ${target} LINK_LIBRARIES)
    set(linked)
    foreach(library IN LISTS libraries)
      if(library MATCHES "^pactora_(.+)$" AND CMAKE_MATCH_1 IN_LIST PACTORA_MODULES)
        list(APPEND linked ${CMAKE_MATCH_1})
      endif()
    endforeach()
    string(APPEND graph "set(PACTORA_LINKS_${folder} \"${linked}\")\nset(PACTORA_TARGET_${folder} ${target})\n")
  endforeach()
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/module-graph.cmake CONTENT "${graph}")
  add_test(NAME module_order
    COMMAND ${CMAKE_COMMAND} -DPACTORA_SOURCE_DIR=${PROJECT_SOURCE_DIR}
      -DPACTORA_MODULE_GRAPH=${CMAKE_BINARY_DIR}/module-graph.cmake
      -P ${PROJECT_SOURCE_DIR}/cmake/CheckModuleOrder.cmake)
  set_tests_properties(module_order PROPERTIES LABELS lint)
endfunction()
