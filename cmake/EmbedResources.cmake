# brenvik_embed_resources(<name> RESOURCES <id> <type> <file> [<id> <type> <file> ...]
#                         [DEPENDS targets...])
# Builds each file into the program as a byte array registered under (id, type) with
# platform::system's resource table, where LoadResourceData finds it. <name> is a target
# to link: it brings the generated archive whole, since nothing refers to its registrars
# by name and a plain archive member would be left out by the linker. Files may be
# outputs of other build steps; DEPENDS names the targets that make them.
function(brenvik_embed_resources name)
  cmake_parse_arguments(A "" "" "RESOURCES;DEPENDS" ${ARGN})
  list(LENGTH A_RESOURCES count)
  math(EXPR rest "${count} % 3")
  if(count EQUAL 0 OR NOT rest EQUAL 0)
    message(FATAL_ERROR "brenvik_embed_resources(${name}): RESOURCES takes id, type and file triples")
  endif()
  set(sources)
  set(index 0)
  while(index LESS count)
    list(GET A_RESOURCES ${index} id)
    math(EXPR index "${index} + 1")
    list(GET A_RESOURCES ${index} type)
    math(EXPR index "${index} + 1")
    list(GET A_RESOURCES ${index} file)
    math(EXPR index "${index} + 1")
    if(NOT id MATCHES "^[0-9]+$" OR NOT type MATCHES "^[A-Za-z0-9_]+$")
      message(FATAL_ERROR "brenvik_embed_resources(${name}): bad id or type '${id}' '${type}'")
    endif()
    get_filename_component(file ${file} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    set(out ${CMAKE_CURRENT_BINARY_DIR}/${name}/${type}_${id}.cpp)
    add_custom_command(
      OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${file} -DOUTPUT=${out} -DID=${id} -DTYPE=${type}
              -P ${PROJECT_SOURCE_DIR}/cmake/embed_resource_file.cmake
      DEPENDS ${file} ${PROJECT_SOURCE_DIR}/cmake/embed_resource_file.cmake ${A_DEPENDS}
      COMMENT "Embedding resource ${type} ${id}"
      VERBATIM)
    list(APPEND sources ${out})
  endwhile()
  add_library(${name}_bytes STATIC ${sources})
  # Each generated file names its table alike; they only compile apart.
  set_target_properties(${name}_bytes PROPERTIES UNITY_BUILD OFF)
  target_link_libraries(${name}_bytes PRIVATE brenvik_base platform)
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}_bytes>" platform)
endfunction()
