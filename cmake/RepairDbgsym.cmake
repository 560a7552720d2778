# Run by CPack after the packages are made (CPACK_POST_BUILD_SCRIPTS). CMake 3.25's -dbgsym .ddeb lists its
# file in md5sums under the staging folder's absolute path and has no documentation folder; this unpacks it,
# writes md5sums relative to the root, links usr/share/doc/modavel-dbgsym to the game's own (as Debian's
# dbgsym packages do; it depends on that exact version) and packs it again.
foreach(ddeb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT ddeb MATCHES "-dbgsym_.*\\.ddeb$")
    continue()
  endif()
  set(tree ${ddeb}.tree)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND dpkg-deb -R ${ddeb} ${tree} COMMAND_ERROR_IS_FATAL ANY)
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${tree} ${tree}/usr/*)
  set(sums "")
  foreach(f IN LISTS files)
    file(MD5 ${tree}/${f} md5)
    string(APPEND sums "${md5}  ${f}\n")
  endforeach()
  file(WRITE ${tree}/DEBIAN/md5sums "${sums}")
  file(MAKE_DIRECTORY ${tree}/usr/share/doc)
  file(CREATE_LINK modavel ${tree}/usr/share/doc/modavel-dbgsym SYMBOLIC)
  execute_process(COMMAND dpkg-deb --root-owner-group -Zxz -b ${tree} ${ddeb} OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()
