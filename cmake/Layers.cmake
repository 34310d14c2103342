# SPDX-License-Identifier: GPL-3.0-or-later
# The layers are enforced by include paths. No target sees src/ as a whole:
# each library gets an include tree of its own, build/<preset>/include/<target>/,
# holding a link to every header the library lists, at the path the code
# includes it by ("dice/ui/DiceRollerDlg.h"). A target reaches its own tree and
# the trees of the libraries it links, nothing else, so including a header of
# a layer it does not link cannot compile. Before any of it compiles,
# scripts/check-layers names the rule such an include breaks.

# arvendo_library(<target> <file>...): a static library of the files named,
# paths from the current folder. To add a file, append it to the list in its
# folder's CMakeLists.txt; headers go in the list too.
function(arvendo_library name)
  add_library(${name} STATIC)
  file(REMOVE_RECURSE ${CMAKE_BINARY_DIR}/include/${name})
  target_include_directories(${name} PUBLIC ${CMAKE_BINARY_DIR}/include/${name})
  target_link_libraries(${name} PUBLIC arvendo_settings)
  set_property(GLOBAL APPEND PROPERTY ARVENDO_LIBRARIES ${name})
  if(ARGN)
    arvendo_sources(${name} ${ARGN})
  endif()
endfunction()

# arvendo_sources(<target> <file>...): more files for a library made in
# another folder (the logic's folders all build arvendo_core).
function(arvendo_sources name)
  target_sources(${name} PRIVATE ${ARGN})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(TARGET ${name} APPEND PROPERTY ARVENDO_FOLDERS ${folder})
  set(tree ${CMAKE_BINARY_DIR}/include/${name})
  foreach(file IN LISTS ARGN)
    if(file MATCHES "\\.h$")
      get_filename_component(dir ${tree}/${folder}/${file} DIRECTORY)
      file(MAKE_DIRECTORY ${dir})
      file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${file} ${tree}/${folder}/${file} SYMBOLIC)
    endif()
  endforeach()
endfunction()

# The libraries `name` reaches: those it links, and what they link publicly.
function(arvendo_reached name out)
  get_target_property(linked ${name} LINK_LIBRARIES)
  set(reached)
  set(queue ${linked})
  while(queue)
    list(POP_FRONT queue item)
    if(NOT TARGET ${item} OR item IN_LIST reached)
      continue()
    endif()
    list(APPEND reached ${item})
    get_target_property(public ${item} INTERFACE_LINK_LIBRARIES)
    if(public)
      # $<LINK_ONLY:...> marks a private link of a static library: it gives
      # no include path.
      list(FILTER public EXCLUDE REGEX "^\\$<LINK_ONLY:")
      list(APPEND queue ${public})
    endif()
  endwhile()
  set(${out} ${reached} PARENT_SCOPE)
endfunction()

# Writes, for every folder of src/, the folders its target reaches and
# whether it has Qt, to layers.txt, and checks every include against them:
# in the build, before the libraries compile, and as the test `layers`.
function(arvendo_check_layers)
  get_property(libraries GLOBAL PROPERTY ARVENDO_LIBRARIES)
  set(rules "# <folder>: the folders it may include from; qt when it has Qt\n")
  foreach(name IN LISTS libraries)
    arvendo_reached(${name} reached)
    get_target_property(allowed ${name} ARVENDO_FOLDERS)
    set(qt "")
    foreach(item IN LISTS reached)
      if(item MATCHES "^Qt6::")
        set(qt " qt")
      endif()
      get_target_property(more ${item} ARVENDO_FOLDERS)
      if(more)
        list(APPEND allowed ${more})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES allowed)
    list(SORT allowed)
    list(JOIN allowed " " allowed)
    get_target_property(folders ${name} ARVENDO_FOLDERS)
    foreach(folder IN LISTS folders)
      string(APPEND rules "${folder}: ${allowed}${qt}\n")
    endforeach()
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/layers.txt "${rules}")

  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(check ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/check-layers
    ${CMAKE_BINARY_DIR}/layers.txt)
  add_custom_target(arvendo_layers COMMAND ${check} ${PROJECT_SOURCE_DIR}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} VERBATIM)
  foreach(name IN LISTS libraries)
    add_dependencies(${name} arvendo_layers)
  endforeach()
  set(ARVENDO_LAYERS_CHECK ${check} PARENT_SCOPE)
endfunction()
