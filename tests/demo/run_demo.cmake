# Runs the demo game in its folder with a private per-user folder and checks what it says.
file(REMOVE_RECURSE ${HOME_FOLDER})
file(MAKE_DIRECTORY ${HOME_FOLDER})
set(ENV{XDG_DATA_HOME} ${HOME_FOLDER})
execute_process(
  COMMAND ${BRENVIK}
  WORKING_DIRECTORY ${GAME}
  RESULT_VARIABLE code
  ERROR_VARIABLE err
  OUTPUT_QUIET
  TIMEOUT 50)
set(expected "[message box] Bounce | The ball bounced 6 times, 6 with its sound, and stopped at 30.\n")
if(NOT code STREQUAL "0")
  message(FATAL_ERROR "the demo ended with ${code}; standard error:\n${err}")
endif()
if(NOT err STREQUAL expected)
  message(FATAL_ERROR "unexpected standard error:\n${err}\nexpected:\n${expected}")
endif()
message(STATUS "demo: ${err}")
