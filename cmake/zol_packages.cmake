# Debian packages: `cpack -G DEB` in the build folder makes two packages from
# the two install components, each with everything under /usr:
#   zol_<version>_<arch>.deb      the programs (component runtime);
#   zol-dev_<version>_<arch>.deb  the library, header and CMake package
#                                 (component development).
# CPack's components rather than a debian/ folder: the packages come from the
# same build and install rules as `cmake --install`, with nothing kept twice.
set(CPACK_PACKAGE_NAME zol)
set(CPACK_PACKAGE_VENDOR "zol developers")
set(CPACK_PACKAGE_CONTACT "zol developers <zol-developers@users.noreply.invalid>")
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime development)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME zol)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION devel)
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
  "formatter for Pascal source code\n\
zol re-indents Pascal source from the nesting of the code, writes the\n\
standard identifiers in upper or mixed case, keeps the first spelling of\n\
every other identifier, spaces operators and breaks lines after statements.\n\
The package also holds zolfmt, which formats trees of Free Pascal and\n\
Turbo Pascal files in place, as a list or as a diff, with project settings,\n\
in the layout of today's Object Pascal code (its default) or in zol's own;\n\
zol-check, which lists the files zol would change; and zol-lsp, a language\n\
server that formats Pascal on save in any editor.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME zol-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
  "formatter for Pascal source code - C++ library\n\
The engine of zol as a static C++ library with its header <zol/zol.h> and\n\
a CMake package: find_package(zol) gives the target zol::engine, which\n\
formats Pascal source held in memory.")

set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/zol_cpack_options.cmake)
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build/" "/\\\\.cache/")
include(CPack)
