# vornhelm_embedded_texts(VAR): generates a source file that holds every file
# of src/ui/library/ as a string constant (see cmake/embed_texts.cmake) and
# names it in VAR, for a target's sources.
function(vornhelm_embedded_texts var)
  set(root ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/..)
  file(GLOB texts CONFIGURE_DEPENDS ${root}/src/ui/library/*)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/embedded_texts.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} "-DINPUTS=${texts}" -P ${root}/cmake/embed_texts.cmake
    DEPENDS ${texts} ${root}/cmake/embed_texts.cmake
    VERBATIM)
  set(${var} ${out} PARENT_SCOPE)
endfunction()

# vornhelm_message_numbers(TARGET): generates ui/message_numbers.h (the named
# message numbers of src/ui/library/vornlib) and puts it on TARGET's include
# path. A name the library lacks fails the compile.
function(vornhelm_message_numbers target)
  set(root ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/..)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/generated)
  set(out ${dir}/ui/message_numbers.h)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} -DINPUT=${root}/src/ui/library/vornlib -P ${root}/cmake/message_numbers.cmake
    DEPENDS ${root}/src/ui/library/vornlib ${root}/cmake/message_numbers.cmake
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
  target_include_directories(${target} PUBLIC ${dir})
endfunction()
