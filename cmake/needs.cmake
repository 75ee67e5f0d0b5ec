# Stops the configure step with the Debian or Ubuntu package that brings what
# is missing, instead of CMake's own words for a file it did not find.
function(kestrimo_needs what package)
  message(FATAL_ERROR "${what} is missing: install it with\n"
          "  sudo apt-get install ${package}\n"
          "(tools/debian-packages lists all that building and testing need, and "
          "tools/run-tests installs it).")
endfunction()
