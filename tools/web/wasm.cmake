# The web build: everything compiled to WebAssembly with Emscripten. Included by the top
# CMakeLists.txt when the toolchain is Emscripten's (the `web` preset).
#
# The libraries come from Debian's source packages, built once by build-wasm-libs.sh into
# the build folder (and a cache outside it); find_package and pkg-config look only there, so
# nothing of the host's own libraries can slip in.
set(ZEPHYR_WASM_LIBS ${CMAKE_BINARY_DIR}/wasm-libs)
set(ZEPHYR_WEB_DIR ${CMAKE_BINARY_DIR}/web)  # the page, ready for a web server
execute_process(COMMAND ${CMAKE_SOURCE_DIR}/tools/web/build-wasm-libs.sh ${ZEPHYR_WASM_LIBS}
                RESULT_VARIABLE wasm_libs_result)
if(NOT wasm_libs_result EQUAL 0)
  message(FATAL_ERROR "building the wasm libraries failed (tools/web/build-wasm-libs.sh)")
endif()
list(APPEND CMAKE_PREFIX_PATH ${ZEPHYR_WASM_LIBS})
list(APPEND CMAKE_FIND_ROOT_PATH ${ZEPHYR_WASM_LIBS})
set(ENV{PKG_CONFIG_LIBDIR} ${ZEPHYR_WASM_LIBS}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# The program's end unwinds as an exception, so every object needs them, at compile and
# link alike. (Emscripten's native wasm exceptions would be smaller, but do not survive the
# browser host's Asyncify transform in this version.)
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)
# Emscripten's JavaScript optimiser needs its modules from Debian's node packages.
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "env NODE_PATH=/usr/share/nodejs")

# A program that runs under node on the build machine's own files and ends with its exit
# code: the build-time tools and the node build of the magazine with the headless host.
function(zephyr_node_program target)
  target_link_options(${target} PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node
                      --pre-js=${CMAKE_SOURCE_DIR}/tools/web/node-env.js)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/tools/web/node-env.js)
endfunction()

# Every executable the tool folders made.
function(zephyr_node_tools)
  foreach(dir ${ARGN})
    if(NOT EXISTS ${dir}/CMakeLists.txt)
      continue()
    endif()
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "EXECUTABLE")
        zephyr_node_program(${target})
      endif()
    endforeach()
  endforeach()
endfunction()
