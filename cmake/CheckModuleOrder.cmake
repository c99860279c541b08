# Run by the module_order test:
#   cmake -DPACTORA_SOURCE_DIR=<source> -DPACTORA_MODULE_GRAPH=<build>/module-graph.cmake -P CheckModuleOrder.cmake
# Every #include "<module>/..." in src/<module>, tests/<module> and tests/support must name the
# folder's own module or one its library links (directly or through another module), and that
# module must come before it in PACTORA_MODULES. Every module's library may link only modules
# before it. One message per offending line, then a failing exit.
cmake_minimum_required(VERSION 3.25)
include(${PACTORA_MODULE_GRAPH})

set(problems 0)
macro(report)
  string(CONCAT report_text ${ARGV})
  message("${report_text}")
  math(EXPR problems "${problems} + 1")
endmacro()

# The place of `module` in the order, or -1 for folders outside it (tests/support).
macro(position_of module out)
  list(FIND PACTORA_MODULES ${module} ${out})
endmacro()

# Modules reachable from `folder` through the link graph, in `reachable`.
macro(reachable_from folder)
  set(reachable)
  set(todo ${PACTORA_LINKS_${folder}})
  while(todo)
    list(POP_FRONT todo next)
    if(NOT next IN_LIST reachable)
      list(APPEND reachable ${next})
      list(APPEND todo ${PACTORA_LINKS_${next}})
    endif()
  endwhile()
endmacro()

list(JOIN PACTORA_MODULES " < " order_text)

foreach(module IN LISTS PACTORA_MODULES)
  position_of(${module} index)
  foreach(linked IN LISTS PACTORA_LINKS_${module})
    position_of(${linked} linked_index)
    if(linked_index GREATER_EQUAL index)
      report("src/${module}/CMakeLists.txt: ${PACTORA_TARGET_${module}} links pactora_${linked}, "
             "but ${linked} does not come before ${module} in the module order (${order_text})")
    endif()
  endforeach()
endforeach()

foreach(folder IN LISTS PACTORA_MODULES ITEMS support)
  if(folder STREQUAL "support")
    set(directories tests/support)
    set(index -1)
  else()
    set(directories src/${folder} tests/${folder})
    position_of(${folder} index)
  endif()
  set(links_known FALSE)
  if(DEFINED PACTORA_LINKS_${folder})
    set(links_known TRUE)
    reachable_from(${folder})
  endif()
  foreach(directory IN LISTS directories)
    file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${PACTORA_SOURCE_DIR}
      ${PACTORA_SOURCE_DIR}/${directory}/*.h ${PACTORA_SOURCE_DIR}/${directory}/*.hpp
      ${PACTORA_SOURCE_DIR}/${directory}/*.cpp ${PACTORA_SOURCE_DIR}/${directory}/*.in)
    foreach(file IN LISTS files)
      file(STRINGS ${PACTORA_SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][A-Za-z0-9_]+/")
      foreach(line IN LISTS includes)
        if(NOT line MATCHES "include[ \t]*[\"<](([A-Za-z0-9_]+)/[^\">]*)")
          continue()
        endif()
        set(header ${CMAKE_MATCH_1})
        set(included ${CMAKE_MATCH_2})
        if(included STREQUAL folder OR NOT included IN_LIST PACTORA_MODULES)
          continue()
        endif()
        position_of(${included} included_index)
        if(index GREATER_EQUAL 0 AND included_index GREATER index)
          report("${file}: ${folder} includes \"${header}\", but ${included} comes after ${folder} in the "
                 "module order (${order_text}), and a module may include only modules before it")
        elseif(links_known AND NOT included IN_LIST reachable)
          report("${file}: ${folder} includes \"${header}\", but ${PACTORA_TARGET_${folder}} does not link "
                 "pactora_${included}: link it, as the order allows, or move the code")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

if(problems GREATER 0)
  message(FATAL_ERROR "${problems} include(s) or link(s) break the module order")
endif()
message(STATUS "Module order holds: ${order_text}")
