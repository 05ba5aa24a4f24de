# The installed tree, laid out as the programs look for their parts by their
# own location (so neither the prefix nor a variable has to be given):
#   bin/                         larkspur, larkcfg, larknode, rbbstool
#   libexec/larkspur/doscmds/    the DOS-command programs the door runs
#   share/larkspur/              sample configuration; home/ is what
#                                `larkcfg init` copies into a new door home
#   share/man/man1/, share/doc/larkspur/
# Install what the build made: `cmake --build` first.  (This also keeps
# cpack from building the whole tree, tests included, before packing.)
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS larkspur larkcfg larknode rbbstool RUNTIME DESTINATION bin)
install(TARGETS ${doscmds_targets} RUNTIME DESTINATION libexec/larkspur/doscmds)
install(FILES ${CMAKE_SOURCE_DIR}/tools/larkcfg/sample.cfg.txt DESTINATION share/larkspur)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/share/home DESTINATION share/larkspur)
file(GLOB lark_man_pages ${CMAKE_SOURCE_DIR}/docs/man/*.1)
install(FILES ${lark_man_pages} DESTINATION share/man/man1)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/docs/sysop-guide.md
        DESTINATION share/doc/larkspur)

# The build tree answers like an installed one: larkcfg (in tools/larkcfg)
# finds the shared files two folders up, in share/larkspur.
add_custom_target(lark_share ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/share/home
          ${CMAKE_BINARY_DIR}/share/larkspur/home
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/tools/larkcfg/sample.cfg.txt
          ${CMAKE_BINARY_DIR}/share/larkspur/sample.cfg.txt)
add_dependencies(larkcfg lark_share)

# The Debian package of the same tree: cpack -G DEB in the build folder.
set(CPACK_PACKAGE_NAME larkspur)
set(CPACK_PACKAGE_VERSION 4.00a)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "offline-mail (QWK) door for RBBS-PC")
set(CPACK_PACKAGE_DESCRIPTION
    "LARKSPUR packs a caller's new mail from RBBS-PC message files and FidoNet *.MSG\n"
    "areas into QWK packets, sends them with a real transfer protocol and posts\n"
    "the replies; with its configuration program, nodelist compiler and the tools\n"
    "that make RBBS-PC message and user files.")
set(CPACK_PACKAGE_CONTACT "LARKSPUR maintainers <larkspur@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
# The door links its C++ runtime in; the companion programs use the shared one.
# zip, unzip, arj, lha (jlha-utils packs, lhasa only unpacks) and lrzsz are
# what the DOS-command programs and the shipped LKSP.ARL and LKSP.PRO run.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6, libstdc++6, libgcc-s1, zip, unzip, lrzsz, arj, jlha-utils | lhasa")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "arc, multimail, crashmail, binkd")
include(CPack)

# The package test runs cpack on this build tree: what it packs is built first.
if(TARGET install_tests)
  add_dependencies(install_tests larkspur larkcfg rbbstool larknode doscmds lark_share)
endif()
