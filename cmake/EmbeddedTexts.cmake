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
