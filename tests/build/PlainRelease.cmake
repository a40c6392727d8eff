# A packager's build: plain cmake, Release, none of our options. Configures the tree
# apart and compiles the sources newer compilers have warned about at -O3; warnings
# must not stop such a build.
#   cmake -DSOURCE=<tree> -DBINARY=<scratch folder> -P PlainRelease.cmake
file(REMOVE_RECURSE ${BINARY})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -G Ninja
                        -DCMAKE_BUILD_TYPE=Release -DVORNA_BENCH=OFF
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "a plain Release configure failed")
endif()
file(READ ${BINARY}/compile_commands.json commands)
if(commands MATCHES "-Werror")
  message(FATAL_ERROR "a plain build turns warnings into errors")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY} --target
                        CMakeFiles/vorna_engine.dir/src/engine/scene/TypeRegistry.cpp.o
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "a plain Release build failed")
endif()
file(REMOVE_RECURSE ${BINARY})
