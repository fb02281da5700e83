cmake_minimum_required(VERSION 3.25)
# Checks that every source folder includes only its own headers and those of the layers
# below it. Run as: cmake -DROOT=<source tree> -P check_layering.cmake
#
# Layers, lowest first; folders sharing a layer may not include each other. A sub-folder
# named as a layer of its own ("parts/core", "parts/sprites", "parts/construction") is a layer below the rest of
# its folder. A folder's library/ sub-folder, which holds a script library, belongs to the folder
# ("parts/library" to "parts", "media/nembo/library" to "media", "app/library" to "app").
set(layers
  "platform"
  "foundation"
  "contracts"
  "services"
  "vm"
  "datafiles"
  "graphics media"
  "parts/core"
  "parts/sprites"
  "parts/construction"
  "parts/flat parts/controls"
  "parts/engine"
  "parts scenario engine3d"
  "devtools"
  "shell"
  "app")
# The folders inside graphics/, lowest first, under the same rule: the surfaces, the
# software pixel operations and the shader archive reader; the picture decoders and the
# text pictures; the encoder and the CG manager; the OpenGL renderer; the transitions;
# the sprite engine. A folder's library/ sub-folder belongs to the folder.
set(graphics_layers
  "surfacefactory graph shaderarchive"
  "decodecg textsurface"
  "encodecg cgmanager"
  "glrenderer"
  "viewtrans"
  "spriteengine")
# The rooms inside parts/core/, lowest first: the geometry of points, quads and curves,
# the projection, the transform stacks, the draw states and the blocks parts are made in;
# the events and the input a frame brings; the part tree with its update and controllers;
# the scene with its activities and save data.
set(parts_core_layers
  "geometry"
  "events"
  "tree"
  "scene")
# The folders inside engine3d/, lowest first: the data layer (archive, resource manager and
# caches, textures, light parameters); the geometry and the models built on it; the
# skeletons and motions over both; the renderer; the drawables that turn models into
# draws; the particle effects and the 3D screen transitions; the application object with
# its plug-in library; the script library.
set(engine3d_layers
  "data"
  "geometry models"
  "skeleton"
  "renderer"
  "drawables"
  "particles transitions"
  "core"
  "library")
# The folders inside services/, lowest first: the user notices, with the debug queries,
# the interface registry and the text input beside them; the start-up file, the presenter
# and the message skip store, which tell the player through the notices.
set(services_layers
  "usernotice debugqueries registry textinput"
  "startup present msgskip")
# Files allowed one include above their layer until the code moves to its owner.
set(exceptions)

if(NOT ROOT)
  message(FATAL_ERROR "ROOT is not set")
endif()

set(all_folders "")
foreach(layer ${layers})
  separate_arguments(folders UNIX_COMMAND "${layer}")
  list(APPEND all_folders ${folders})
endforeach()

# The most specific folder of the list that holds a path; "" for none.
function(owning_folder path out)
  set(best "")
  foreach(folder ${all_folders})
    string(LENGTH "${folder}" length)
    string(LENGTH "${best}" best_length)
    string(FIND "${path}/" "${folder}/" at)
    if(at EQUAL 0 AND length GREATER best_length)
      set(best "${folder}")
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

set(below "")
set(failures 0)
foreach(layer ${layers})
  separate_arguments(folders UNIX_COMMAND "${layer}")
  foreach(folder ${folders})
    set(allowed ${below} ${folder})
    file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
    foreach(source ${sources})
      owning_folder("${source}" home)
      if(source IN_LIST exceptions OR NOT home STREQUAL folder)
        continue()
      endif()
      file(STRINGS ${ROOT}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z0-9_]+/")
      foreach(line ${lines})
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([a-z0-9_/]+)/[^/]*\".*$" "\\1" included "${line}")
        owning_folder("${included}" target)
        if(target AND NOT target IN_LIST allowed)
          string(STRIP "${line}" line)
          message(SEND_ERROR "${source}: ${line} reaches above ${folder} (allowed: ${allowed})")
          math(EXPR failures "${failures} + 1")
        endif()
      endforeach()
    endforeach()
  endforeach()
  list(APPEND below ${folders})
endforeach()

# check_inner_order(<top folder> <layers...>): the same check among the folders of one
# top folder, on their "<top>/<folder>/" include lines.
function(check_inner_order top)
  set(inner "")
  foreach(layer ${ARGN})
    separate_arguments(folders UNIX_COMMAND "${layer}")
    list(APPEND inner ${folders})
  endforeach()
  set(below "")
  set(count 0)
  foreach(layer ${ARGN})
    separate_arguments(folders UNIX_COMMAND "${layer}")
    foreach(folder ${folders})
      set(allowed ${below} ${folder})
      file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/${top}/${folder}/*.h ${ROOT}/${top}/${folder}/*.cpp)
      foreach(source ${sources})
        file(STRINGS ${ROOT}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"${top}/[a-z0-9_]+/")
        foreach(line ${lines})
          string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"${top}/([a-z0-9_]+)/.*$" "\\1" target "${line}")
          if(target IN_LIST inner AND NOT target IN_LIST allowed)
            string(STRIP "${line}" line)
            message(SEND_ERROR "${source}: ${line} reaches above ${top}/${folder} (allowed: ${allowed})")
            math(EXPR count "${count} + 1")
          endif()
        endforeach()
      endforeach()
    endforeach()
    list(APPEND below ${folders})
  endforeach()
  set(inner_failures ${count} PARENT_SCOPE)
endfunction()

check_inner_order(services ${services_layers})
math(EXPR failures "${failures} + ${inner_failures}")
check_inner_order(graphics ${graphics_layers})
math(EXPR failures "${failures} + ${inner_failures}")
check_inner_order(engine3d ${engine3d_layers})
math(EXPR failures "${failures} + ${inner_failures}")
check_inner_order(parts/core ${parts_core_layers})
math(EXPR failures "${failures} + ${inner_failures}")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} include(s) break the layering")
endif()
