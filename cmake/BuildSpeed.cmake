# Compile time: most of it went into parsing the same standard, json, fmt and gtest headers
# in every file and into compiling their inline code again per file. Precompiled headers
# parse them once per library (once for all test programs), and unity builds compile a
# few sources of one target as one file. The presets turn both on; a plain build keeps
# one object per source, as a packager expects.
option(VORNA_PCH "Precompile the common headers" OFF)
option(VORNA_UNITY "Compile each target's sources in batches (unity build)" OFF)
# Larger batches save little more and make more names meet.
set(VORNA_UNITY_BATCH 8 CACHE STRING "Sources per unity batch")

set(VORNA_PCH_DIR ${CMAKE_CURRENT_LIST_DIR}/pch)

# Sources that do not compile next to others of their target (names that clash once the
# files share one translation unit) are kept out of the batches here, not renamed.
# GCC takes every file of a batch for a header, so a class with a member of a type from an
# anonymous namespace trips -Wsubobject-linkage there: those files stay out too, the
# warning stays on.
# Checked with each target's sources all in one batch, so that a file added elsewhere,
# which moves the others between batches, does not bring two of these together.
set(VORNA_UNITY_SKIP
  # names that clash
  src/duel/PvPQuestionManager.cpp
  src/economy/Purchases.cpp
  src/engine/assets/Resources.cpp
  src/engine/audio/AudioSource.cpp
  src/engine/core/Log.cpp
  src/engine/locale/Localization.cpp
  src/engine/net/WebRequest.cpp
  src/engine/platform/Analytics.cpp
  src/engine/prefs/SecureStore.cpp
  src/engine/render/DrawListBuilder.cpp
  src/engine/render/Rasterizer.cpp
  src/engine/render/TextRenderer.cpp
  src/engine/render/TextureCache.cpp
  src/menus/LevelSelect.cpp
  src/race/GarageManager.cpp
  src/race/RaceManager.cpp
  src/server/Service.cpp
  src/server/LogWriteVfs.cpp
  src/server/SqliteStorage.cpp
  src/services/ReportQueue.cpp
  src/state/PlayerStats.cpp
  tests/anim/Effects_test.cpp
  tests/anim/ReducedMotion_test.cpp
  tests/quiz/FourAnswer_test.cpp
  tests/quiz/MaskQuiz_test.cpp
  tests/quiz/PowerQuiz_test.cpp
  tests/render/FullBleed_test.cpp
  tests/render/ImageDrawing_test.cpp
  tests/render/MaskDrawing_test.cpp
  tests/render/TextDrawing_test.cpp
  tests/services/Reports_test.cpp
  # the picture libraries' headers define macros (TRUE, LOCAL, GLOBAL) that others may use
  src/engine/assets/PictureDecoder.cpp
  # -Wsubobject-linkage
  src/engine/net/BackendClient.cpp
  src/engine/prefs/PrefStore.cpp
  src/quiz/compare/AnswerManager.cpp)

function(vorna_unity target batch)
  if(VORNA_UNITY AND TARGET ${target})
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
  endif()
endfunction()

# Called once every target exists: the test programs, then the benchmark programs.
function(vorna_speed_up_build tests benches)
  foreach(lib vorna_engine vorna_game vorna_server)
    vorna_unity(${lib} ${VORNA_UNITY_BATCH})
  endforeach()
  foreach(test ${tests})
    vorna_unity(${test} ${VORNA_UNITY_BATCH})
  endforeach()
  foreach(src ${VORNA_UNITY_SKIP})
    set_source_files_properties(${CMAKE_SOURCE_DIR}/${src} DIRECTORY ${CMAKE_SOURCE_DIR}
      ${CMAKE_SOURCE_DIR}/tools/check_tables PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()

  if(NOT VORNA_PCH)
    return()
  endif()
  target_precompile_headers(vorna_engine PRIVATE ${VORNA_PCH_DIR}/Library.h)
  target_precompile_headers(vorna_game PRIVATE ${VORNA_PCH_DIR}/Library.h)
  target_precompile_headers(vorna_server PRIVATE ${VORNA_PCH_DIR}/Server.h)

  # One precompiled header for all test programs: a target of its own with the flags they
  # share (warnings, include folders, the game's and gtest's usage requirements). A test
  # program may add definitions of its own; they do not reach the precompiled headers.
  set(host_src ${CMAKE_BINARY_DIR}/vorna_test_pch.cpp)
  file(CONFIGURE OUTPUT ${host_src} CONTENT "// Hosts the test programs' precompiled header.\n")
  add_library(vorna_test_pch OBJECT ${host_src})
  target_compile_options(vorna_test_pch PRIVATE ${VORNA_WARNINGS})
  target_include_directories(vorna_test_pch PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(vorna_test_pch PRIVATE vorna_game vorna_engine GTest::gtest GTest::gmock)
  target_compile_definitions(vorna_test_pch PRIVATE VORNA_TEST_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures")
  target_precompile_headers(vorna_test_pch PRIVATE ${VORNA_PCH_DIR}/Tests.h)
  foreach(test ${tests})
    if(TARGET ${test})
      target_precompile_headers(${test} REUSE_FROM vorna_test_pch)
    endif()
  endforeach()
  # The benchmarks have no gtest definitions (a precompiled header made with them is
  # refused), and their flags are the game library's.
  foreach(bench ${benches})
    target_precompile_headers(${bench} REUSE_FROM vorna_game)
  endforeach()
endfunction()
