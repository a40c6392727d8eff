# Installing into the usual prefix layout, and a .deb of the same files.
include(GNUInstallDirs)

# The installed game finds its data from where its executable is, so a relocated prefix works.
file(RELATIVE_PATH VORNA_DATA_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/vorna)
target_compile_definitions(vorna_engine PUBLIC VORNA_DATA_FROM_BIN="${VORNA_DATA_FROM_BIN}")

# Players get a stripped program unless the packager says otherwise.
install(CODE "if(NOT DEFINED CMAKE_INSTALL_DO_STRIP)\n  set(CMAKE_INSTALL_DO_STRIP TRUE)\nendif()")
install(TARGETS vorna RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(program IN ITEMS vorna-server)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/vorna/assets)
install(DIRECTORY ${VORNA_GENERATED_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/vorna/generated
        PATTERN ".stamp" EXCLUDE PATTERN ".made-from" EXCLUDE PATTERN "icons" EXCLUDE)
install(DIRECTORY ${VORNA_GENERATED_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/vorna.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

set(CPACK_PACKAGE_NAME vorna)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Car-knowledge quiz game")
set(CPACK_PACKAGE_CONTACT "Vorna developers <dev@vorna.invalid>")
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The fonts are read at run time, so the linker cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-ipafont-gothic")
set(CPACK_STRIP_FILES ON)
include(CPack)

# The installed game plays a level from a prefix of its own, away from the source tree.
if(NOT VORNA_SANITIZE)
  add_test(NAME install.headless_level
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/installed_level.sh ${CMAKE_BINARY_DIR}
                   ${CMAKE_SOURCE_DIR}/tests/install/one_level.vs)
endif()
