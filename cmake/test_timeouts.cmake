# Time limits of the tests. velkor_default_test_timeout(SECONDS) in a folder
# gives every test of that folder which sets no TIMEOUT of its own that
# limit, once the folder's file has been read (so tests added after the
# call get it too). Tests that GoogleTest discovers are not known then:
# their programs pass TIMEOUT among the discovered tests' properties.
function(velkor_default_test_timeout seconds)
  # A deferred call reads its arguments when it runs: the value goes in now.
  cmake_language(EVAL CODE "cmake_language(DEFER CALL velkor_apply_default_test_timeout ${seconds})")
endfunction()

function(velkor_apply_default_test_timeout seconds)
  get_property(names DIRECTORY PROPERTY TESTS)
  foreach(name IN LISTS names)
    get_test_property(${name} TIMEOUT limit)
    if(NOT limit)
      set_tests_properties(${name} PROPERTIES TIMEOUT ${seconds})
    endif()
  endforeach()
endfunction()
