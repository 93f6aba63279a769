# ferrovane_install_gzipped(NAME SOURCE DESTINATION): SOURCE compressed as
# Debian installs man pages and changelogs (gzip -9n: no name, no time, so
# that the same text gives the same bytes), built by the target NAME and
# installed into DESTINATION.
function(ferrovane_install_gzipped name source destination)
  get_filename_component(file ${source} NAME)
  set(gzipped ${CMAKE_CURRENT_BINARY_DIR}/${file}.gz)
  add_custom_command(
    OUTPUT ${gzipped}
    COMMAND gzip -9n -c ${source} > ${gzipped}
    DEPENDS ${source}
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${gzipped})
  install(FILES ${gzipped} DESTINATION ${destination})
endfunction()
