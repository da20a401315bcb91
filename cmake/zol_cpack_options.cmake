# Read by cpack when it runs, so the choice below follows the packaging
# machine rather than the one that configured the build.
if(CPACK_GENERATOR STREQUAL "DEB")
  # Compute the dependencies of the zol executable when dpkg-shlibdeps
  # (Debian's dpkg-dev) is there; name the three run-time libraries otherwise.
  find_program(ZOL_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(ZOL_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
  endif()
endif()
