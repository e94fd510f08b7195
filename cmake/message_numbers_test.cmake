cmake_minimum_required(VERSION 3.22)
# Runs message_numbers.cmake on small libraries: a good one must give its
# names, and each faulty one must stop the build with its reason.
set(dir ${WORK}/message_numbers_test)
file(MAKE_DIRECTORY ${dir})

function(generate name text result_var output_var)
  file(WRITE ${dir}/${name}.lib "${text}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DINPUT=${dir}/${name}.lib -DOUT=${dir}/${name}.h
            -P ${CMAKE_CURRENT_LIST_DIR}/message_numbers.cmake
    RESULT_VARIABLE result ERROR_VARIABLE output)
  set(${result_var} ${result} PARENT_SCOPE)
  set(${output_var} "${output}" PARENT_SCOPE)
endfunction()

generate(good "# comment\nmessage 7:Seven text\n  message 12:TwelveQuestion Ask?\nsystem 1 Yes\n" result output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "a good library was refused: ${output}")
endif()
file(READ ${dir}/good.h header)
foreach(expected "inline constexpr int kSeven = 7;" "inline constexpr int kTwelveQuestion = 12;")
  string(FIND "${header}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "`${expected}` missing from:\n${header}")
  endif()
endforeach()

foreach(case
    "unnamed|message 7 text\n|message 7 has no name"
    "name twice|message 7:Same a\nmessage 8:Same b\n|the name Same is given to more than one message"
    "number twice|message 7:First a\nmessage 7:Second b\n|message 7 is defined more than once")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 label)
  list(GET parts 1 text)
  list(GET parts 2 reason)
  string(REPLACE "\\n" "\n" text "${text}")
  string(MAKE_C_IDENTIFIER "${label}" name)
  generate(${name} "${text}" result output)
  # CMake wraps long error lines: any run of blanks may be a line break.
  string(REGEX REPLACE " +" "[ \t\n]+" pattern "${reason}")
  if(result EQUAL 0 OR NOT output MATCHES "${pattern}")
    message(FATAL_ERROR "${label}: expected a failure naming '${reason}', got ${result}: ${output}")
  endif()
endforeach()
