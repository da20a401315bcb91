# Installation helpers: manual pages compressed as Debian wants them, the
# bash completion under each command's name, and the copyright and changelog
# that every package carries in its documentation folder.

find_program(ZOL_GZIP gzip REQUIRED)

# zol_install_manual_pages(PAGE...): each page (a path below the source
# folder) gzipped at the highest compression, without a name or time stamp
# in the header, so that the same page always gives the same bytes.
function(zol_install_manual_pages)
  foreach(page ${ARGN})
    get_filename_component(name ${page} NAME)
    set(packed ${PROJECT_BINARY_DIR}/man/${name}.gz)
    add_custom_command(OUTPUT ${packed}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
      COMMAND ${ZOL_GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/${page} > ${packed}
      DEPENDS ${PROJECT_SOURCE_DIR}/${page}
      COMMENT "Compressing ${name}" VERBATIM)
    string(MAKE_C_IDENTIFIER ${name} target)
    add_custom_target(zol_man_${target} ALL DEPENDS ${packed})
    install(FILES ${packed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()
endfunction()

# zol_install_completion(COMMAND...): bash-completion loads a command's
# completion from a file named after it; one script serves every command.
function(zol_install_completion)
  set(dir ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
  foreach(command ${ARGN})
    install(FILES ${PROJECT_SOURCE_DIR}/completion/zol DESTINATION ${dir} RENAME ${command})
  endforeach()
endfunction()

# zol_install_package_docs(PACKAGE COMPONENT): the copyright file and the
# compressed changelog in share/doc/PACKAGE.
function(zol_install_package_docs package component)
  set(changelog ${PROJECT_BINARY_DIR}/doc/changelog)
  set(packed ${PROJECT_BINARY_DIR}/doc/${package}/changelog.gz)
  if(NOT TARGET zol_changelog_${component})
    configure_file(${PROJECT_SOURCE_DIR}/cmake/changelog.in ${changelog} @ONLY)
    add_custom_command(OUTPUT ${packed}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/doc/${package}
      COMMAND ${ZOL_GZIP} -9 -n -c ${changelog} > ${packed}
      DEPENDS ${changelog} VERBATIM)
    add_custom_target(zol_changelog_${component} ALL DEPENDS ${packed})
  endif()
  set(dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package})
  install(FILES ${packed} DESTINATION ${dir} COMPONENT ${component})
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/copyright DESTINATION ${dir}
    COMPONENT ${component})
endfunction()
